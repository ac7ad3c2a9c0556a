# Sourced by the project's scripts: `need_packages NAME...` installs the Debian
# packages among NAME that are not installed yet (as root with apt-get, through
# sudo otherwise), after saying which. Names with an architecture (wine32:i386)
# add it first. With LAUNCH_NO_INSTALL=1 it installs nothing: it lists what is
# missing and fails when anything is.

# The name of a package on this system: NAME itself, or, where Debian has
# renamed it between releases, the name this release gives it.
package_name() {
  local name=$1
  if apt-cache show --no-all-versions "$name" >/dev/null 2>&1; then
    echo "$name"
    return
  fi
  case "$name" in
    libclang-rt-*-dev)
      # The sanitizer and fuzzer runtimes of the clang that `clang` installs.
      local version
      version=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9]\+\)$/\1/p' |
        head -n 1)
      if [ -n "$version" ] && apt-cache show "libclang-rt-$version-dev" >/dev/null 2>&1; then
        echo "libclang-rt-$version-dev"
        return
      fi ;;
  esac
  echo "$name"
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

need_packages() {
  local missing=() name resolved
  for name in "$@"; do
    package_installed "$name" && continue
    # A Node.js from elsewhere brings its own npm (and conflicts with Debian's).
    [ "$name" = npm ] && command -v npm >/dev/null && continue
    resolved=$(package_name "$name")
    package_installed "$resolved" || missing+=("$resolved")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  if [ "${LAUNCH_NO_INSTALL:-0}" = 1 ]; then
    echo "Missing Debian packages (not installed, as asked): ${missing[*]}"
    return 1
  fi
  echo "Installing the Debian packages that are missing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  for name in "${missing[@]}"; do
    case "$name" in
      *:i386)
        dpkg --print-foreign-architectures | grep -qx i386 ||
          "${sudo[@]}" dpkg --add-architecture i386 ;;
    esac
  done
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# What building and testing the launcher needs (zlib: to read back what the
# PNG writer compresses; clang-format: to hold the sources to their layout;
# ccache: to compile again only what changed, in any clone).
LAUNCH_BUILD_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev g++-mingw-w64-i686 python3
  nlohmann-json3-dev zlib1g-dev clang-format ccache)
# What running launch.exe under Wine needs: Wine with its 32-bit half and its
# fonts (the kit's window drawn as Windows draws it), the locales' sources,
# from which the suite builds the locales that give Wine other code pages, a
# virtual display, for the tools in windows of their own, and a reader of PE
# files that no one here wrote, to judge what launch-stamp.exe writes, and a
# maker of pictures of every kind, for the logos it is given.
LAUNCH_WINE_PACKAGES=(wine wine32:i386 fonts-wine locales xvfb python3-pefile python3-pil)
# What signing the kit in its test needs.
LAUNCH_SIGN_PACKAGES=(osslsigncode openssl)
# What the fuzzer needs: clang and its sanitizer and libFuzzer runtimes.
LAUNCH_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# What the web page needs: Debian's emscripten (and the Node.js it brings),
# and real browsers to work the page in its tests: Chromium (headless, and
# with a window on a virtual display, answered by xdotool, for its folder
# dialog) and Firefox, driven by npm's puppeteer-core.
LAUNCH_WEB_PACKAGES=(emscripten chromium chromium-driver python3-selenium firefox-esr npm xdotool
  xvfb python3-pil)
