# Paths and helpers shared by the project's scripts. Sourced, not run.

VOZIZU_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VOZIZU_CACHE="${VOZIZU_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vozizu}"
VOZIZU_WINEPREFIX="${VOZIZU_WINEPREFIX:-$VOZIZU_CACHE/wineprefix}"
# The mingw-built libraries: one prefix per toolchain file and library versions (see setup.sh).
VOZIZU_MINGW_PREFIX_FILE="$VOZIZU_CACHE/mingw-prefix"

log() { printf '[vozizu] %s\n' "$*"; }
die() { printf '[vozizu] error: %s\n' "$*" >&2; exit 1; }

# Environment for running Windows programs under the project's own Wine prefix.
wine_env() {
  export WINEPREFIX="$VOZIZU_WINEPREFIX"
  export WINEARCH=win64
  export WINEDEBUG="${WINEDEBUG:--all,err+module}"
  # No Mono/Gecko installers: the tests need neither.
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
}

# ccache (when installed, see cmake/project_options.cmake): a clone in another folder still hits the
# cache of an earlier one.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$VOZIZU_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
# Depend mode takes the included files from the compiler's own dependency file (every build here is
# Ninja, which asks for one): a miss then costs one compile instead of a preprocessor run and a compile.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
