// Text made safe for an XML document: the five markup characters escaped, and the bytes XML 1.0
// forbids (C0 controls other than tab, line feed and carriage return) and DEL dropped, so that
// no page's text can break the document it lands in.
#pragma once

#include <string>
#include <string_view>

namespace vazoz {

// Appends `utf8` to `out`, escaped as above.
void AppendXmlText(std::string& out, std::string_view utf8);
std::string XmlText(std::string_view utf8);

// The bytes of the GBK text in UTF-8, every byte kept (a zero byte too: the XML escaping drops
// it later, instead of the conversion cutting the text there).
std::string GbkTextToUtf8(std::string_view gbk);

}  // namespace vazoz
