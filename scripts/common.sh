# Shared by run.sh and test.sh: installs what is missing and builds.
# Sourced, not run.

QUELNOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUELNOR_BUILD="${QUELNOR_BUILD:-$QUELNOR_ROOT/build}"

# Debian packages the build, the tests and the program need.
QUELNOR_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-translations-l10n libqt6svg6
  libsqlcipher-dev sqlcipher libzip-dev libzstd-dev libssl-dev
  iso-codes libgtest-dev xvfb xauth
  # the definitions the locale test generates en_US.UTF-8 and es_AR.UTF-8 from (tests/locale)
  locales
  # the picture buttons' icons, where the desktop names no icon theme of its own
  adwaita-icon-theme
  # the accessibility bus and the AT-SPI check (tests/app/accesibilidad_atspi.sh)
  dbus at-spi2-core python3-pyatspi
  # the libFuzzer targets (fuzz/): clang and its fuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # the manual page quelnor-lote.1, rendered by a test with `man -l`
  man-db
  # the Debian package (cmake --build build --target package) and its checks: the libraries'
  # dependencies (dpkg-shlibdeps), lintian, the menu entry and the AppStream metadata
  dpkg-dev file lintian desktop-file-utils appstream
)

quelnor_install() {
  local missing=()
  for p in "${QUELNOR_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Instalando paquetes: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

quelnor_build() {
  # One compiler cache for every build folder and clone of the repository on this machine.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$QUELNOR_ROOT")}"
  export CCACHE_NOHASHDIR=1
  cmake -S "$QUELNOR_ROOT" -B "$QUELNOR_BUILD" -G Ninja "$@"
  cmake --build "$QUELNOR_BUILD"
}
