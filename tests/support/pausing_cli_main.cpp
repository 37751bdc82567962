// vazoz-cli-pausing: vazoz-cli itself, whose downloads pause after the chapter that
// VAZOZ_TEST_PAUSE_AFTER_WRITE names, for the tests that kill it there.
#include "cli/cli_program.h"
#include "cli/download_flags.h"
#include "tests/support/pause_after_write.h"

int main(int argc, char** argv) {
    const vazoz::PauseAfterWriteHook hook;
    if (hook.Armed()) {
        vazoz::cli::SetChapterWrittenHook([hook](int position) { hook.AfterWrite(position); });
    }
    return vazoz::cli::RunCliProgram(argc, argv);
}
