#!/usr/bin/env bash
# The manual page of vazoz-cli follows the program: every command that `vazoz-cli --help` lists
# has an entry of its own, and every option of every command's usage is described.
#   manual_page_test.sh MANUAL_PAGE VAZOZ_CLI
set -euo pipefail
page=$1
cli=$2

# Roff writes a minus sign as \-.
roff() {
    sed 's/-/\\-/g' <<<"$1"
}
missing=()
commands=$("$cli" --help | sed -n 's/^  \([a-z][a-z]*\)\( .*\)\{0,1\}$/\1/p')
[ -n "$commands" ] || { echo "FAIL: vazoz-cli --help lists no command" >&2; exit 1; }
for command in $commands; do
    # A command's entry begins a paragraph with its name in bold.
    grep -q "^\\\\fB$(roff "$command")\\\\fR\|^\.BI\{0,1\} $(roff "$command")\( \|$\)" "$page" ||
        missing+=("the command $command")
    for option in $("$cli" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -qF -- "$(roff "$option")" "$page" || missing+=("$option of $command")
    done
done
for option in --help --version; do
    grep -qF -- "$(roff "$option")" "$page" || missing+=("$option")
done
if [ ${#missing[@]} -gt 0 ]; then
    printf 'FAIL: the manual page does not describe %s\n' "${missing[@]}" >&2
    exit 1
fi
echo "the manual page describes the commands: $(echo $commands)"
