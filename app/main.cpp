// vazoz: the desktop program.
#include <QApplication>
#include <iostream>

#include "app/command_line.h"
#include "app/startup.h"
#include "book/file_size_signal.h"

int main(int argc, char** argv) {
    if (const std::optional<int> answered = vazoz::AnswerOwnOptions(argc, argv, std::cout)) {
        return *answered;
    }
    vazoz::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    return vazoz::RunDesktopProgram(app);
}
