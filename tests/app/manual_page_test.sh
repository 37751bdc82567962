#!/usr/bin/env bash
# A manual page follows its program: every command that `PROGRAM --help` lists has an entry of
# its own, every option of the usage is described, and the synopsis shows the commands (and a
# command's subcommands) in the usage's order, each with the options of its usage line, before
# the lines of --help and --version. A program without commands shows the options of its
# usage line in the synopsis.
#   manual_page_test.sh MANUAL_PAGE PROGRAM
set -euo pipefail
page=$1
program=$2
name=$(basename "$program")

# Roff writes a minus sign as \-.
roff() {
    sed 's/-/\\-/g' <<<"$1"
}
# The options (--name) in a text, one a line, in their order.
options_in() {
    grep -o -- '--[a-z][a-z-]*' <<<"$1" || true
}
missing=()
wrong=()
usage=$("$program" --help)
# The synopsis as the page shows it, one entry a line.
synopsis=$(groff -Kutf8 -man -Tutf8 -rLL=2000n -rHY=0 -P-cbou "$page" 2>/dev/null |
    sed 's/−/-/g' | sed -n '/^SYNOPSIS$/,/^[^ ]/s/^  *//p')
[ -n "$synopsis" ] || { echo "FAIL: the manual page shows no synopsis" >&2; exit 1; }

# A command's usage lines are indented by two spaces and begin with its name.
usage_lines=$(sed -n 's/^  \([a-z][a-z]*\( .*\)\{0,1\}\)$/\1/p' <<<"$usage")
commands=$(cut -d' ' -f1 <<<"$usage_lines")
for command in $commands; do
    # A command's entry begins a paragraph with its name in bold.
    grep -q "^\\\\fB$(roff "$command")\\\\fR\|^\.BI\{0,1\} $(roff "$command")\( \|$\)" "$page" ||
        missing+=("the command $command")
    for option in $(options_in "$("$program" "$command" --help)" | sort -u); do
        grep -qF -- "$(roff "$option")" "$page" || missing+=("$option of $command")
    done
done
for option in $(options_in "$usage" | sort -u); do
    grep -qF -- "$(roff "$option")" "$page" || missing+=("$option")
done

if [ -n "$commands" ]; then
    # The synopsis: the commands first, in the usage's order (a command may take several
    # lines), then the lines that are no command's (--help, --version).
    listed=()
    others_begun=
    while read -r _ word _; do
        case $word in
            [a-z]*)
                [ -z "$others_begun" ] || wrong+=("the command $word comes after --help or --version")
                [ ${#listed[@]} -gt 0 ] && [ "${listed[-1]}" = "$word" ] || listed+=("$word")
                ;;
            *) others_begun=1 ;;
        esac
    done < <(grep "^$name " <<<"$synopsis")
    [ "${listed[*]}" = "$(echo $commands)" ] ||
        wrong+=("the commands in the order ${listed[*]}, the usage's is $(echo $commands)")
    help_line=$(grep -n -- '--help' <<<"$(grep "^$name " <<<"$synopsis")" | head -1 | cut -d: -f1)
    version_line=$(grep -n -- '--version' <<<"$(grep "^$name " <<<"$synopsis")" | head -1 | cut -d: -f1)
    [ -n "$help_line" ] && [ -n "$version_line" ] && [ "$help_line" -lt "$version_line" ] ||
        wrong+=("--help and --version as the usage has them, --help first")

    # The options of download stand in the synopsis as [download-options].
    download_options=$(options_in "$(grep '^download ' <<<"$usage_lines" || true)")
    while read -r command rest; do
        lines=$(grep "^$name $command\( \|$\)" <<<"$synopsis" || true)
        # Subcommands (a|b|c) in the usage's order.
        first=${rest%% *}
        if [[ $first == *"|"* && $first =~ ^[a-z|]+$ ]]; then
            shown=$(sed "s/^$name $command //; s/ .*//; s/[()]//g" <<<"$lines" | tr '\n' '|')
            [ "${shown%|}" = "$first" ] ||
                wrong+=("the subcommands of $command in the order ${shown%|}, the usage's is $first")
        fi
        for option in $(options_in "$rest"); do
            grep -qF -- "$option" <<<"$lines" && continue
            grep -qF -- 'download-options' <<<"$lines" &&
                grep -qxF -- "$option" <<<"$download_options" && continue
            wrong+=("$option of $command not in its synopsis")
        done
    done <<<"$usage_lines"
else
    # The options of the usage's first line, in the synopsis.
    lines=$(grep "^$name\( \|$\)" <<<"$synopsis" || true)
    for option in $(options_in "$(head -1 <<<"$usage")"); do
        grep -qF -- "$option" <<<"$lines" || wrong+=("$option not in the synopsis")
    done
fi

if [ ${#missing[@]} -gt 0 ] || [ ${#wrong[@]} -gt 0 ]; then
    [ ${#missing[@]} -eq 0 ] || printf 'FAIL: the manual page does not describe %s\n' "${missing[@]}" >&2
    [ ${#wrong[@]} -eq 0 ] || printf 'FAIL: the synopsis shows %s\n' "${wrong[@]}" >&2
    exit 1
fi
echo "the manual page of $name follows its usage${commands:+: $(echo $commands)}"
