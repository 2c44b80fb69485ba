# The Debian packages Merchora builds and tests with. Sourced by test.sh and run.sh.
MERCHORA_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev ccache mold pkg-config
  libgtest-dev libgmock-dev
  libsqlite3-dev libexpat1-dev libjsoncpp-dev libcjson-dev
  libcurl4-openssl-dev libssl-dev liblog4cpp5-dev libxml2-dev libvips-dev libpcre2-dev
  qt6-base-dev qt6-webengine-dev fonts-noto-cjk xdg-utils
  adwaita-icon-theme qt6-translations-l10n
  # A desktop with a window manager, for the tests of which window comes up in front.
  xvfb xauth openbox x11-utils xdotool
  # The benches' work counts (instructions, which a busy machine does not change).
  valgrind
)

install_missing_packages() {
  local missing=()
  local p
  for p in "${MERCHORA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
