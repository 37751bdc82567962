#!/usr/bin/env bash
# The source folder's benchmark: `vazoz-cli source import` of a collection of source files into a
# new home, then `vazoz-cli source list` of what it stored, each beside the Python reading of the
# same folder (read_sources.py: every file read, parsed and its sources printed), in one run.
# Prints the best of RUNS runs of each, in seconds and peak kilobytes, and the ratios.
#
#   bench/source_folder_bench.sh build/cli/vazoz-cli FOLDER_OF_SOURCE_FILES [RUNS]
set -euo pipefail

cli=$(realpath "$1")
corpus=$(realpath "$2")
runs=${3:-5}
here=$(dirname "$(realpath "$0")")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# "<seconds> <kilobytes>" of one run of the command, its output thrown away.
measure() {
    local figures
    figures=$(mktemp)
    command time -o "$figures" -f '%e %M' "$@" >/dev/null 2>&1 || true
    cat "$figures"
    rm -f "$figures"
}

# The best time and the lowest peak of the lines read.
best() {
    sort -n -k1,1 | awk 'NR == 1 { t = $1 } { if (m == "" || $2 < m) m = $2 } END { print t, m }'
}

in_home() {
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$@"
}

stored() {
    find "$home" -type d -name '书源' -print -quit
}

import_runs=""
import_base=""
for ((i = 0; i < runs; i++)); do
    rm -rf "${home:?}"/* "${home:?}"/.[!.]* 2>/dev/null || true
    import_runs+="$(measure env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        "$cli" source import "$corpus"/*.json)"$'\n'
    import_base+="$(measure python3 "$here/read_sources.py" "$corpus")"$'\n'
done
folder=$(stored)
list_runs=""
list_base=""
for ((i = 0; i < runs; i++)); do
    list_runs+="$(measure env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        "$cli" source list)"$'\n'
    list_base+="$(measure python3 "$here/read_sources.py" "$folder")"$'\n'
done

report() {
    local name=$1 ours theirs
    ours=$(printf '%s' "$2" | best)
    theirs=$(printf '%s' "$3" | best)
    awk -v name="$name" -v ours="$ours" -v theirs="$theirs" 'BEGIN {
        split(ours, o, " "); split(theirs, t, " ");
        printf "%-14s %6.2f s %7d KB   python %6.2f s %7d KB   ratio %.2fx time %.2fx memory\n",
               name, o[1], o[2], t[1], t[2], o[1] / t[1], o[2] / t[2] }'
}

echo "$(find "$folder" -name '*.json' | wc -l) stored source files, best of $runs runs"
report "source import" "$import_runs" "$import_base"
report "source list" "$list_runs" "$list_base"
