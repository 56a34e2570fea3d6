# Shared by run.sh and test.sh: install what the build needs, then configure.
# Sourced, not run.
#
# KW_BUILD_DIR     the build folder (build/)
# KW_BUILD_TYPE    the CMake build type (Release)
# KW_CMAKE_ARGS    further CMake options, e.g. "-DKW_WERROR=ON"

KW_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libxml2-dev zlib1g-dev libpng-dev
             libvorbis-dev libogg-dev libfreetype-dev libgtest-dev libbenchmark-dev)
KW_BUILD_DIR="${KW_BUILD_DIR:-$PWD/build}"

kw_missing_packages() {
  local p missing=()
  for p in "${KW_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

kw_install_packages() {
  local missing
  missing="$(kw_missing_packages)"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing packages: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq $missing >/dev/null
  else
    echo "Kip Wren needs these Debian packages: $missing" >&2
    echo "Install them with:  sudo apt-get install $missing" >&2
    exit 1
  fi
}

kw_build() {
  kw_install_packages
  local args=()
  [ -n "${KW_CMAKE_ARGS:-}" ] && read -r -a args <<<"$KW_CMAKE_ARGS"
  # A new folder is configured; options given for an existing one are set in it.
  if [ ! -f "$KW_BUILD_DIR/build.ninja" ] || [ "${#args[@]}" -gt 0 ]; then
    cmake -S . -B "$KW_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${KW_BUILD_TYPE:-Release}" "${args[@]}"
  fi
  cmake --build "$KW_BUILD_DIR" --target "$1" -j "$(nproc)"
}
