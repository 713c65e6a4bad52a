# Paths and helpers shared by the project's scripts. Sourced, not run.

VOZIZU_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A relative path given in the environment names a place in the caller's folder: the scripts source
# this file before they change folder.
VOZIZU_CACHE="$(realpath -m -s -- "${VOZIZU_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vozizu}")"
VOZIZU_WINEPREFIX="$(realpath -m -s -- "${VOZIZU_WINEPREFIX:-$VOZIZU_CACHE/wineprefix}")"
# The mingw-built libraries: one prefix per toolchain file and library versions (see setup.sh).
VOZIZU_MINGW_PREFIX_FILE="$VOZIZU_CACHE/mingw-prefix"

log() { printf '[vozizu] %s\n' "$*"; }
die() { printf '[vozizu] error: %s\n' "$*" >&2; exit 1; }

# Environment for running Windows programs under the project's own Wine prefix; VOZIZU_WINE is the
# command that starts one.
wine_env() {
  export WINEPREFIX="$VOZIZU_WINEPREFIX"
  export WINEARCH=win64
  export WINEDEBUG="${WINEDEBUG:--all,err+module}"
  # No Mono/Gecko installers: the tests need neither.
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
  # Nor winemenubuilder, which each new Wine session starts to put the prefix's programs into the
  # Linux desktop's menus: it opens Wine's desktop with the display of the program that began the
  # session, and a desktop opened without DISPLAY (run.sh migrate) cannot draw, so a window started
  # while it lasted failed ("Error creating GL context"). Without it the first window opens the
  # desktop, on its own display.
  case ";$WINEDLLOVERRIDES;" in
    *";winemenubuilder.exe=d;"*) ;;
    *) WINEDLLOVERRIDES+=";winemenubuilder.exe=d" ;;
  esac
  # Debian's wine command starts the 64-bit loader when the 32-bit one (package wine32) is missing and
  # then says on every call, unless WINEDEBUG turns all of Wine's messages off, that wine32 should be
  # installed. The project's programs are all 64-bit: the loader is started directly, as that command
  # would start it, and Wine's own messages stay as WINEDEBUG asks.
  VOZIZU_WINE=wine
  if [ ! -x /usr/lib/wine/wine ] && [ -x /usr/lib/wine/wine64 ]; then
    VOZIZU_WINE=/usr/lib/wine/wine64
    export WINELOADER="${WINELOADER:-$VOZIZU_WINE}"
  fi
}

# ccache (when installed, see cmake/project_options.cmake): a clone in another folder still hits the
# cache of an earlier one.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$VOZIZU_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
# Depend mode takes the included files from the compiler's own dependency file (every build here is
# Ninja, which asks for one): a miss then costs one compile instead of a preprocessor run and a compile.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
