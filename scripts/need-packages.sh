# Sourced by the project's scripts: `need_packages NAME...` installs the Debian
# packages among NAME that are not installed yet (as root with apt-get, through
# sudo otherwise). Names with an architecture (wine32:i386) add it first.
need_packages() {
  local missing=() name
  for name in "$@"; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  for name in "${missing[@]}"; do
    case "$name" in
      *:i386)
        dpkg --print-foreign-architectures | grep -qx i386 ||
          "${sudo[@]}" dpkg --add-architecture i386 ;;
    esac
  done
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# What building and testing the launcher needs.
LAUNCH_BUILD_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev g++-mingw-w64-i686 python3
  nlohmann-json3-dev)
# What running launch.exe under Wine needs: Wine with its 32-bit half, and the
# locales' sources, from which the suite builds the locales that give Wine
# other code pages.
LAUNCH_WINE_PACKAGES=(wine wine32:i386 locales)
# What the fuzzer needs: clang and its sanitizer and libFuzzer runtimes.
LAUNCH_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
