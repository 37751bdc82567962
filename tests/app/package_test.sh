#!/usr/bin/env bash
# The Debian package of this build, as `cpack -G DEB` makes it: lintian reports no error and no
# warning on it, and it says what the program does, who answers for it and which version it is.
#   package_test.sh BUILD_DIR
set -euo pipefail
build_dir=$1

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vazoz-package-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Made apart from the build's own package folder; cpack installs, it does not build.
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.out" 2>&1 ||
    { cat "$scratch/cpack.out" >&2; fail "cpack could not make the package"; }
debs=("$scratch"/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

# Every tag is shown; an error or a warning fails the test.
lintian --display-info --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

field() {
    dpkg-deb --field "$deb" "$1"
}
file_of_package() {
    dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$1"
}
description=$(field Description)
comment=$(file_of_package usr/share/applications/vazoz.desktop | grep '^Comment=')
for text in TXT EPUB bookshelf; do
    grep -q "$text" <<<"$description" || fail "the description does not say $text: $description"
    grep -q "$text" <<<"$comment" || fail "the desktop entry's comment does not say $text: $comment"
done
# Book sources' scripts run in SpiderMonkey, linked from Debian's package.
grep -q 'libmozjs-102' <<<"$(field Depends)" || fail "the package does not depend on libmozjs-102: $(field Depends)"
grep -qw fonts-noto-cjk <<<"$(field Recommends)" || fail "the package does not recommend fonts-noto-cjk"
grep -q '^[^<]*[^ <][^<]* <[^@>]*@[^>]*>$' <<<"$(field Maintainer)" ||
    fail "the maintainer is no name with an address: $(field Maintainer)"

# One version everywhere: the package's, the changelog's latest entry and the program's own.
version=$(field Version)
changelog_version=$(file_of_package usr/share/doc/vazoz/changelog.gz | gzip -dc |
    sed -n '1s/^vazoz (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's latest version is '$changelog_version', the package's $version"
file_of_package usr/bin/vazoz-cli >"$scratch/vazoz-cli"
chmod +x "$scratch/vazoz-cli"
program_version=$("$scratch/vazoz-cli" --version)
[ "$program_version" = "vazoz-cli $version" ] ||
    fail "the packaged vazoz-cli says '$program_version', the package is $version"
echo "the package $(basename "$deb") passes lintian"
