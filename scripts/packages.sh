# Installs the Debian packages that are missing (sourced by run.sh and test.sh).
# Uses apt-get as root and sudo otherwise; does nothing when everything is there.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# What building the program needs.
# qt6-translations-l10n: Qt's own dialog texts (file dialog, standard buttons) in Dutch.
# libxss-dev: the X11 screen saver extension, which tells how long the session has had no input.
BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libsqlite3-dev libsodium-dev fonts-liberation2 qt6-translations-l10n libxss-dev)
# What the tests need besides: the end-to-end test runs the real window under a virtual X server.
# poppler-utils: pdftotext and pdfinfo read back the timesheet PDF. python3: the include rules.
# clang-format: the house format.
TEST_PACKAGES=(xvfb xauth xdotool sqlite3 xclip clang libclang-rt-14-dev poppler-utils python3 clang-format)

configure_and_build() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIMOSTO_WERROR=ON >/dev/null
    cmake --build build -j2
}
