#!/usr/bin/env bash
# Installs and prepares everything the two builds and their tests need. Idempotent: a second run only
# checks and costs seconds.
#   - Debian packages (installed with --no-upgrade, only those missing)
#   - a deb-src entry for bookworm main (for yaml-cpp's source package)
#   - the triple-prefixed ld.lld link that lets mingw GCC use lld
#   - fmt, yaml-cpp and GoogleTest built for mingw into a cached prefix (rebuilt when versions or the
#     toolchain file change)
#   - a Wine prefix of the project's own
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PACKAGES=(
  build-essential cmake ninja-build pkg-config dpkg-dev python3 ccache
  googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
  libtomlplusplus-dev nlohmann-json3-dev libfmt-dev libyaml-cpp-dev unicode-data libpcre2-dev libre2-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 lld
  wine wine64 xvfb xauth xdotool imagemagick
  libglfw3-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-droid-fallback
  fonts-liberation fonts-noto-mono fonts-noto-color-emoji
  libegl-dev libgles-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  clang libclang-rt-14-dev clang-format
  golang-github-burntsushi-toml-dev
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f '${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
      printf '%s\n' "$p"
    fi
  done
}

apt_updated=0
apt_update_once() {
  if [ "$apt_updated" -eq 0 ]; then
    log "apt-get update"
    as_root apt-get update -qq >"$VOZIZU_CACHE/apt.log" 2>&1 || { tail -n 30 "$VOZIZU_CACHE/apt.log"; die "apt-get update failed"; }
    apt_updated=1
  fi
}

install_packages() {
  mapfile -t missing < <(missing_packages)
  if [ "${#missing[@]}" -eq 0 ]; then
    return
  fi
  log "installing: ${missing[*]}"
  apt_update_once
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-upgrade "${missing[@]}" \
    >"$VOZIZU_CACHE/apt.log" 2>&1 || { tail -n 50 "$VOZIZU_CACHE/apt.log"; die "installing packages failed"; }
}

# The Signed-By that apt already uses for a repository URI (apt refuses two different values).
signed_by_of() {
  local uri="${1%/}"
  # deb822 stanzas (*.sources)
  awk -v uri="$uri" '
    BEGIN { RS = ""; FS = "\n" }
    {
      has = 0; key = ""
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^URIs:/) { n = split(substr($i, 6), u, /[ \t]+/); for (j = 1; j <= n; j++) { sub(/\/$/, "", u[j]); if (u[j] == uri) has = 1 } }
        if ($i ~ /^Signed-By:/) { key = substr($i, 11); gsub(/^[ \t]+|[ \t]+$/, "", key) }
      }
      if (has && key != "") { print key; exit }
    }' /etc/apt/sources.list.d/*.sources 2>/dev/null
  # one-line entries with options
  grep -hoE "^deb[[:space:]]+\[[^]]*signed-by=[^] ]+[^]]*\][[:space:]]+${uri}/?[[:space:]]" \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed -E 's/.*signed-by=([^] ]+).*/\1/' | head -n 1
  true
}

# apt-get source needs a deb-src entry; take the mirror the machine already uses for bookworm main.
ensure_deb_src() {
  if apt-get indextargets 'Created-By: Sources' 'Release: bookworm' 'Component: main' 2>/dev/null | grep -q .; then
    return
  fi
  local uri key
  uri="$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Release: bookworm' 'Component: main' | head -n 1)"
  [ -n "$uri" ] || die "no apt source for bookworm main found; cannot add its deb-src entry"
  key="$(signed_by_of "$uri" | head -n 1)"
  log "adding deb-src entry for $uri bookworm main"
  {
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\n' "$uri"
    [ -z "$key" ] || printf 'Signed-By: %s\n' "$key"
  } | as_root tee /etc/apt/sources.list.d/vozizu-deb-src.sources >/dev/null
  apt_updated=0
  apt_update_once
}

ensure_lld_link() {
  local link=/usr/bin/x86_64-w64-mingw32-ld.lld
  if [ ! -e "$link" ] && [ -x /usr/bin/ld.lld ]; then
    as_root ln -s /usr/bin/ld.lld "$link"
  fi
}

# Builds one CMake project for mingw and installs it into the prefix.
mingw_cmake_install() {
  local src="$1" build="$2" prefix="$3"
  shift 3
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$VOZIZU_ROOT/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$build.log" 2>&1 \
    || { cat "$build.log"; die "configuring $src for mingw failed"; }
  cmake --build "$build" --target install >>"$build.log" 2>&1 \
    || { tail -n 50 "$build.log"; die "building $src for mingw failed"; }
}

# Downloads and unpacks a Debian source package (the installed version when it is still offered).
unpack_source_package() {
  local work="$1" package="$2" version="$3" dest="$4"
  (cd "$work" && apt-get source --download-only "$package=${version%+b*}" >/dev/null 2>&1) \
    || (cd "$work" && apt-get source --download-only "$package" >/dev/null) \
    || die "could not download $package's source package"
  (cd "$work" && dpkg-source -x ./"${package}"_*.dsc "$dest" >/dev/null 2>&1) \
    || die "could not unpack $package's source package"
}

build_mingw_dependencies() {
  local fmt_version yaml_version gtest_version toolchain_hash key prefix
  fmt_version="$(dpkg-query -W -f '${Version}' libfmt-dev)"
  yaml_version="$(dpkg-query -W -f '${Version}' libyaml-cpp-dev)"
  gtest_version="$(dpkg-query -W -f '${Version}' googletest)"
  toolchain_hash="$(sha256sum "$VOZIZU_ROOT/cmake/mingw-w64.cmake" | cut -c1-12)"
  key="$(printf '%s %s %s %s' "$fmt_version" "$yaml_version" "$gtest_version" "$toolchain_hash" | sha256sum | cut -c1-16)"
  prefix="$VOZIZU_CACHE/mingw-$key"
  if [ -f "$prefix/.stamp" ]; then
    printf '%s\n' "$prefix" >"$VOZIZU_MINGW_PREFIX_FILE"
    return
  fi
  log "building mingw dependencies into $prefix"
  local work
  work="$(mktemp -d)"
  rm -rf "$prefix"
  mkdir -p "$prefix"

  # fmt is compiled once here rather than used header-only: its implementation costs seconds in
  # every translation unit that formats.
  unpack_source_package "$work" fmtlib "$fmt_version" fmt-src
  mingw_cmake_install "$work/fmt-src" "$work/fmt-build" "$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON

  unpack_source_package "$work" yaml-cpp "$yaml_version" yaml-cpp-src
  mingw_cmake_install "$work/yaml-cpp-src" "$work/yaml-cpp-build" "$prefix" \
    -DYAML_BUILD_SHARED_LIBS=OFF -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF

  mingw_cmake_install /usr/src/googletest "$work/googletest-build" "$prefix" \
    -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF

  printf '%s\n' "$key" >"$prefix/.stamp"
  printf '%s\n' "$prefix" >"$VOZIZU_MINGW_PREFIX_FILE"
  rm -rf "$work"
}

prepare_wine_prefix() {
  wine_env
  if [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/.vozizu-ready" ]; then
    return
  fi
  log "creating Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  env -u DISPLAY wineboot -i </dev/null >/dev/null 2>&1 || die "wineboot failed"
  # Without a window manager every hide or destroy of a window waits 2 s; unmanaged windows do not.
  env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 \
    || die "could not configure the Wine prefix"
  wineserver -w
  touch "$WINEPREFIX/.vozizu-ready"
}

main() {
  mkdir -p "$VOZIZU_CACHE"
  install_packages
  ensure_deb_src
  ensure_lld_link
  build_mingw_dependencies
  prepare_wine_prefix
  log "setup complete"
}

main "$@"
