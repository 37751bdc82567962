# Debian packages, shared by the set-up scripts. Source it, then call `install_packages LIST...`.
VAZOZ_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config clang-format
    libcurl4-openssl-dev libssl-dev libpcre2-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev qt6-svg-dev qt6-translations-l10n
    appstream desktop-file-utils dpkg-dev file
    xvfb x11-utils lintian
    openbox fonts-noto-cjk
    libsqlite3-dev
    libzip-dev zlib1g-dev epubcheck
    libxml2-dev nlohmann-json3-dev libmozjs-102-dev
    util-linux mount groff-base
)
# Only for scripts/test --fuzz: libFuzzer and the sanitizer runtimes come with clang's runtime.
VAZOZ_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}
