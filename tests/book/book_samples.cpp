#include "tests/book/book_samples.h"

#include "book/chapter_record.h"
#include "net/encoding.h"
#include "net/iconv_converter.h"

namespace vazoz::test {

std::vector<SampleChapter> SampleChapters(int count, int first, int paragraphs) {
    std::vector<SampleChapter> chapters;
    for (int i = first; i < first + count; ++i) {
        SampleChapter chapter;
        chapter.title = Gbk("第") + IntToText(i + 1) + Gbk("章 风起云涌");
        chapter.text = "\r\n";
        for (int p = 0; p < paragraphs; ++p) {
            chapter.text += (p % 2 == 0 ? Gbk("　　") : Text()) + Gbk("他抬头望向远方的群山，") +
                            IntToText(i) + "-" + IntToText(p) + Gbk("老者捋了捋胡须！") +
                            "\r\n\r\n";
        }
        chapters.push_back(std::move(chapter));
    }
    return chapters;
}

std::vector<SampleChapter> HostileChapters() {
    return {
        {Gbk("第一章 <b>粗体</b> & \"引号\""),
         Gbk("　　甲<乙&丙>丁]]>戊\r\n<![CDATA[己]]>\r\n&amp;&nbsp;&#0;\r\n")},
        {Text("   "), Gbk("只有空格的标题\r\n")},
        {Gbk("控制") + Text("\x01\x07\x1B\x7F", 4) + Gbk("字符"),
         Text("\x02", 1) + Gbk("前\x0B后") + Text("\x1F\t", 2) + Gbk("尾") + Text("\0x", 2)},
        {Gbk("　　"), Text()},
    };
}

BookInfo SampleInfo(Bytes cover) {
    BookInfo info;
    info.title = Gbk("九州风云录");
    info.author = Gbk("陆一笑");
    info.novelUrl = "http://127.0.0.1/45xs/1/1001/";
    info.cover = std::move(cover);
    return info;
}

bool WriteBook(BookWriter& writer, const std::vector<SampleChapter>& chapters, bool continuing,
               const BookCheckpoint& committed, std::optional<BookCheckpoint>* last) {
    if (!(continuing ? writer.Continue(committed) : writer.BeginNew())) {
        return false;
    }
    for (const SampleChapter& chapter : chapters) {
        const ChapterAdded added = writer.AddChapter(chapter.title, chapter.text);
        if (!added) {
            return false;
        }
        if (last != nullptr) {
            *last = *added;
        }
    }
    return writer.Finish().has_value();
}

Text Records(const std::vector<SampleChapter>& chapters) {
    Text records;
    for (const SampleChapter& chapter : chapters) {
        records += ChapterRecord(chapter.title, chapter.text);
    }
    return records;
}

std::vector<std::string> ExpectedParagraphs(const Text& gbkText) {
    const std::string utf8 = detail::Recode(gbkText, "GBK", "UTF-8").value_or(std::string());
    std::vector<std::string> paragraphs;
    std::string line;
    bool leading = true;
    const auto endLine = [&] {
        if (!line.empty()) {
            paragraphs.push_back(line);
        }
        line.clear();
        leading = true;
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r' || c == '\n') {
            endLine();
            continue;
        }
        if (leading && (c == ' ' || c == '\t')) {
            continue;
        }
        if (leading && utf8.compare(i, 3, "\xE3\x80\x80") == 0) {
            i += 2;
            continue;
        }
        leading = false;
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 || c == '\t') && byte != 0x7F) {
            line.push_back(c);
        }
    }
    endLine();
    return paragraphs;
}

EpubReader::EpubReader(const std::filesystem::path& book) {
    int error = 0;
    zip_ = zip_open(book.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
}

EpubReader::~EpubReader() {
    if (zip_ != nullptr) {
        zip_discard(zip_);
    }
}

std::vector<std::string> EpubReader::Names() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_ == nullptr ? 0 : zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        names.emplace_back(zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0));
    }
    return names;
}

std::optional<zip_stat_t> EpubReader::Stat(const std::string& name) const {
    zip_stat_t status;
    if (zip_ == nullptr || zip_stat(zip_, name.c_str(), 0, &status) != 0) {
        return std::nullopt;
    }
    return status;
}

std::optional<std::string> EpubReader::Entry(const std::string& name) const {
    const std::optional<zip_stat_t> status = Stat(name);
    if (!status) {
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen(zip_, name.c_str(), 0);
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string bytes(status->size, '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

std::vector<std::pair<std::string, std::string>> BookContents(const std::filesystem::path& path) {
    const EpubReader book(path);
    std::vector<std::pair<std::string, std::string>> contents;
    for (const std::string& name : book.Names()) {
        std::string bytes = book.Entry(name).value_or("(unreadable)");
        const std::string modified = "<meta property=\"dcterms:modified\">";
        if (const std::size_t at = bytes.find(modified); at != std::string::npos) {
            const std::size_t from = at + modified.size();
            bytes.erase(from, bytes.find('<', from) - from);
        }
        contents.emplace_back(name, std::move(bytes));
    }
    return contents;
}

std::vector<std::string> ElementTexts(const std::string& document, const std::string& start,
                                      const std::string& end) {
    static const std::vector<std::pair<std::string, std::string>> kEntities = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    std::vector<std::string> texts;
    std::size_t from = 0;
    while ((from = document.find(start, from)) != std::string::npos) {
        from += start.size();
        const std::size_t to = document.find(end, from);
        if (to == std::string::npos) {
            break;
        }
        std::string text;
        for (std::size_t i = from; i < to;) {
            bool decoded = false;
            for (const auto& [entity, character] : kEntities) {
                if (document.compare(i, entity.size(), entity) == 0) {
                    text += character;
                    i += entity.size();
                    decoded = true;
                    break;
                }
            }
            if (!decoded) {
                text.push_back(document[i++]);
            }
        }
        texts.push_back(std::move(text));
        from = to + end.size();
    }
    return texts;
}

}  // namespace vazoz::test
