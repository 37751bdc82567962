// Where a download's books go and in which format, from the settings of [下载器] and the
// overrides of the environment.
#pragma once

#include "download/download_environment.h"
#include "settings/book_format.h"
#include "text/text.h"

namespace vazoz {

// 储存目录, or the environment's folder when it names one; the default folder when neither does.
Text DownloadFolder(const DownloadEnvironment& env);

struct ChosenFormat {
    BookFormat format = BookFormat::kGbkText;
    // The setting's value when it named no format (the text file is written instead); empty
    // when the value was fine or absent.
    Text invalidSetting;
};

// The environment's format, else the setting 输出格式 ("TXT" when it is absent or empty).
ChosenFormat ChooseBookFormat(const DownloadEnvironment& env);

}  // namespace vazoz
