// vazoz-cli: the catalogue and download logic of the desktop program, from a terminal.
#include "cli/cli_program.h"

int main(int argc, char** argv) {
    return vazoz::cli::RunCliProgram(argc, argv);
}
