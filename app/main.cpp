// vazoz: the desktop program.
#include <QApplication>

#include "app/startup.h"
#include "download/file_size_signal.h"

int main(int argc, char** argv) {
    vazoz::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    return vazoz::RunDesktopProgram(app);
}
