# Shared by the scripts in this folder: packages, build trees and Wine. Source it from bash.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Each Debian package that the project needs, and the command or file that shows it is there.
declare -A evidence=(
  [g++-mingw-w64-x86-64-posix]=x86_64-w64-mingw32-g++-posix
  [cmake]=cmake
  [ninja-build]=ninja
  [wine]=wine
  [wine64]=wineserver
  [libgnutls30]='/usr/lib*/libgnutls.so.30 /usr/lib/*/libgnutls.so.30'
  [googletest]=/usr/src/googletest/CMakeLists.txt
  [openssl]=openssl
  [osslsigncode]=osslsigncode
  [python3]=python3
  [clang-format-14]=clang-format-14
  [clang-tidy-14]=clang-tidy-14
)
build_packages=(g++-mingw-w64-x86-64-posix cmake ninja-build)
run_packages=(wine wine64 libgnutls30 openssl osslsigncode python3)

on_debian_12() {
  [[ -r /etc/os-release ]] && (. /etc/os-release && [[ $ID == debian && ${VERSION_ID:-} == 12 ]])
}

# Without its preloader, Wine now and then exits before the program runs, because the kernel has put
# the heap on an address that Wine needs. Debian packages it apart; elsewhere it comes with Wine.
if on_debian_12; then run_packages+=(wine64-preloader); fi

is_installed() {
  if on_debian_12; then
    [[ $(dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null) =~ (^|$'\n')installed ]]
    return
  fi
  local item
  for item in ${evidence[$1]}; do
    if [[ -e $item ]] || command -v "$item" >/dev/null; then return 0; fi
  done
  return 1
}

# require PACKAGE...: installs the missing ones on Debian 12, and names them anywhere else.
require() {
  local package missing=() as_root=()
  for package in "$@"; do
    is_installed "$package" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  if ! on_debian_12; then
    echo "Please install your system's equivalent of these Debian 12 packages:" >&2
    for package in "${missing[@]}"; do
      echo "  $package (not found: ${evidence[$package]})" >&2
    done
    exit 1
  fi
  echo "Installing ${missing[*]}"
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# configure FOLDER [CMAKE_OPTION...]
configure() {
  cmake -S "$root" -B "$1" -G Ninja --toolchain "$root/cmake/mingw-w64.cmake" \
    --log-level=WARNING "${@:2}" >/dev/null
}

# build_extra TARGET: an example or the benchmark, on a release build. Speaks only if it fails.
extras=$root/build/extras
build_extra() {
  configure "$extras" -DCMAKE_BUILD_TYPE=Release -DBRUX_EXTRAS=ON
  local log
  log=$(cmake --build "$extras" --target "$1" 2>&1) || {
    echo "$log" >&2
    exit 1
  }
}

stop_wine() {
  wineserver -k || true
  wineserver -w
}

# Brings Wine up in the project's own prefix until the script exits. A process starts some fifty
# times faster when the server is running already.
start_wine() {
  export WINEPREFIX=$root/build/wine WINEDEBUG=-all
  # No offers to download add-ons, no desktop entries, and no debugger that waits after a crash.
  export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
  mkdir -p "$WINEPREFIX"

  # Scripts take turns, since the first to exit would stop the server under the other.
  exec {wine_turn}>"$WINEPREFIX.lock"
  flock "$wine_turn"
  trap stop_wine EXIT
  stop_wine # whatever a killed script left running
  # The server opens all files, and with root's privilege it would write to read-only ones.
  local server=(wineserver -p)
  ((EUID != 0)) || server=(setpriv --{bounding-set,inh-caps}=-dac_override "${server[@]}")
  # Both leave processes running, which would hold our streams and the lock open.
  if ! { "${server[@]}" && wine wineboot; } </dev/null &>"$WINEPREFIX.log" {wine_turn}>&-; then
    echo "Wine does not start: see $WINEPREFIX.log" >&2
    exit 1
  fi
}
