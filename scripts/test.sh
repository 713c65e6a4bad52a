#!/usr/bin/env bash
# Builds both targets and runs every test: the native build (with AddressSanitizer and
# UndefinedBehaviorSanitizer), the concurrency suites under ThreadSanitizer (clang, which also checks
# the thread-safety annotations), the fuzz targets (clang, libFuzzer) for a bounded time each, and the
# Windows cross build, whose tests run under Wine with Xvfb.
# Warnings are errors in the native and Windows builds (VOZIZU_WERROR). A file that differs from
# .clang-format fails the run (scripts/format.sh rewrites it).
# Exits non-zero when anything fails; every stage runs and prints its summary regardless.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$VOZIZU_ROOT"

failed=()
# CPU seconds (user + system, in hundredths) of the children this script has waited for.
children_cpu() {
  local stat
  read -r -a stat <"/proc/$$/stat"
  local ticks=$(( stat[15] + stat[16] )) hz
  hz="$(getconf CLK_TCK)"
  echo $(( ticks * 100 / hz ))
}
stage_start=0
stage_cpu=0
begin_stage() { stage_start=$SECONDS; stage_cpu="$(children_cpu)"; log "== $1"; }
end_stage() {
  local cpu=$(( $(children_cpu) - stage_cpu ))
  log "== $1: $(( SECONDS - stage_start )) s wall, $(( cpu / 100 )).$(printf '%02d' $(( cpu % 100 ))) s CPU"
}

# Our own X server, on a display it picks itself: sets xvfb_pid and xvfb_display.
xvfb_pid=""
xvfb_display=""
start_xvfb() {
  local display_file
  display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || die "Xvfb did not start"
  xvfb_display=":$(head -n 1 "$display_file")"
  rm -f "$display_file"
}
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=""
}
# A configuration as a user keeps it, put where the program looks for the user's own file while the
# native and the Windows tests run: every test starts the program with a configuration of its own, and
# this one shows that none of them reads the user's.
user_config="$VOZIZU_ROOT/vozizu/app/tests/user_config.toml"
# The native tests run with a home folder of this run's own (build/home, removed at its end) that holds
# it as ~/.config/vozizu/vozizu.toml.
run_home="$VOZIZU_ROOT/build/home"
make_run_home() {
  rm -rf "$run_home"
  mkdir -p "$run_home/.config/vozizu" && cp "$user_config" "$run_home/.config/vozizu/vozizu.toml"
}
# The Windows tests run in a Wine prefix of this run's own (build/wineprefix), a copy of the one setup.sh
# prepared: a terminal that scripts/run.sh started in that one, its wineserver or its end cannot disturb
# them, and no state of an earlier run carries over.
run_wine_prefix="$VOZIZU_ROOT/build/wineprefix"
copy_wine_prefix() {
  rm -rf "$run_wine_prefix"
  mkdir -p "$run_wine_prefix"
  # Files in the user's Temp folder come and go while programs run in the prefix: they are left out, and
  # so is the user's configuration folder (%APPDATA%\vozizu), whatever scripts/run.sh was used with.
  tar -C "$VOZIZU_WINEPREFIX" --exclude='./drive_c/users/*/Temp/*' \
    --exclude='./drive_c/users/*/AppData/Roaming/vozizu' -cf - . | tar -C "$run_wine_prefix" -xf -
  local status=("${PIPESTATUS[@]}")
  # tar ends with 1 when a file changed while it was read (a program running there): the copy still serves.
  [ "${status[0]}" -le 1 ] && [ "${status[1]}" -eq 0 ]
}
# The Windows tests under Wine, in the run's own prefix, with a persistent wineserver warmed up with stdio
# detached (so that ctest's pipes are not inherited). Wine's own processes start as the tests' do,
# without address randomisation where the system allows it (tools/wine_test_launcher says why).
run_windows_tests() {
  copy_wine_prefix || { log "could not copy the Wine prefix $VOZIZU_WINEPREFIX to $run_wine_prefix"; return 1; }
  VOZIZU_WINEPREFIX="$run_wine_prefix"
  wine_env
  local no_randomisation=() status=0
  if setarch -R true 2>/dev/null; then no_randomisation=(setarch -R); fi
  "${no_randomisation[@]}" wineserver -p || { log "could not start a wineserver for $WINEPREFIX"; return 1; }
  "${no_randomisation[@]}" wine cmd /c exit </dev/null >/dev/null 2>&1
  # The user's configuration file in the run's prefix: %APPDATA%\vozizu\vozizu.toml.
  local appdata
  appdata="$("${no_randomisation[@]}" wine cmd /c echo %APPDATA% </dev/null 2>/dev/null | tr -d '\r')"
  appdata="$("${no_randomisation[@]}" winepath -u "$appdata" 2>/dev/null)"
  if [ -z "$appdata" ] || ! mkdir -p "$appdata/vozizu" || ! cp "$user_config" "$appdata/vozizu/vozizu.toml"; then
    log "could not put a user configuration into $WINEPREFIX"
    return 1
  fi
  ctest --preset windows --timeout 300 -j "$(nproc)" </dev/null || status=1
  # Programs that Wine failed to start were started again by the test launcher: said here too.
  grep -h "^wine_test_launcher: Wine failed to start" build/windows/Testing/Temporary/LastTest.log 2>/dev/null \
    | while IFS= read -r line; do log "${line#wine_test_launcher: }"; done
  return "$status"
}
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; fi
  if [ "${WINEPREFIX:-}" = "$run_wine_prefix" ]; then rm -rf "$run_wine_prefix"; fi
  rm -rf "$run_home"
  stop_xvfb
}
trap cleanup EXIT

begin_stage "setup"
"$VOZIZU_ROOT/scripts/setup.sh" || die "setup failed"
end_stage "setup"

# --- format ----------------------------------------------------------------------------------------
begin_stage "format check"
"$VOZIZU_ROOT/scripts/format.sh" --check || failed+=("format check")
end_stage "format check"

# --- native ----------------------------------------------------------------------------------------
begin_stage "native build"
if cmake --preset native-asan -DVOZIZU_WERROR=ON >build-native-configure.log 2>&1 || { cat build-native-configure.log; false; }; then
  rm -f build-native-configure.log
  if cmake --build --preset native-asan; then
    end_stage "native build"
    begin_stage "native tests"
    # The window tests of the Linux stand-in open windows on an X server of their own; the program finds
    # the user configuration in the run's home folder.
    start_xvfb
    if make_run_home; then
      HOME="$run_home" DISPLAY="$xvfb_display" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1 env -u XDG_CONFIG_HOME \
        ctest --preset native-asan --timeout 600 -j "$(nproc)" </dev/null || failed+=("native tests")
    else
      log "could not make the home folder $run_home"
      failed+=("native tests")
    fi
    rm -rf "$run_home"
    stop_xvfb
    end_stage "native tests"
  else
    failed+=("native build")
  fi
else
  failed+=("native configure")
fi

# --- tsan (clang + ThreadSanitizer, the suites labelled "concurrency" alone) -------------------------
begin_stage "tsan build"
if cmake --preset tsan -DVOZIZU_WERROR=ON >build-tsan-configure.log 2>&1 || { cat build-tsan-configure.log; false; }; then
  rm -f build-tsan-configure.log
  if cmake --build --preset tsan; then
    end_stage "tsan build"
    begin_stage "tsan tests"
    start_xvfb
    DISPLAY="$xvfb_display" ctest --preset tsan --timeout 300 -j "$(nproc)" </dev/null || failed+=("tsan tests")
    stop_xvfb
    end_stage "tsan tests"
  else
    failed+=("tsan build")
  fi
else
  failed+=("tsan configure")
fi

# --- fuzz (clang + libFuzzer, each target for VOZIZU_FUZZ_SECONDS) -----------------------------------
begin_stage "fuzz build"
if cmake --preset fuzz -DVOZIZU_FUZZ_SECONDS="${VOZIZU_FUZZ_SECONDS:-30}" >build-fuzz-configure.log 2>&1 \
    || { cat build-fuzz-configure.log; false; }; then
  rm -f build-fuzz-configure.log
  if cmake --build --preset fuzz --target vozizu_fuzzers; then
    end_stage "fuzz build"
    begin_stage "fuzz runs"
    if ctest --preset fuzz -N | grep -q 'Total Tests: 0'; then
      log "no fuzz targets"
    else
      ctest --preset fuzz -j "$(nproc)" || failed+=("fuzz runs")
    fi
    end_stage "fuzz runs"
  else
    failed+=("fuzz build")
  fi
else
  failed+=("fuzz configure")
fi

# --- windows ---------------------------------------------------------------------------------------
begin_stage "windows build"
export VOZIZU_MINGW_PREFIX
VOZIZU_MINGW_PREFIX="$(cat "$VOZIZU_MINGW_PREFIX_FILE")"
if cmake --preset windows -DVOZIZU_MINGW_PREFIX="$VOZIZU_MINGW_PREFIX" -DVOZIZU_WERROR=ON >build-windows-configure.log 2>&1 \
    || { cat build-windows-configure.log; false; }; then
  rm -f build-windows-configure.log
  if cmake --build --preset windows; then
    end_stage "windows build"
    begin_stage "windows tests (Wine)"
    start_xvfb
    export DISPLAY="$xvfb_display"
    run_windows_tests || failed+=("windows tests")
    end_stage "windows tests (Wine)"
  else
    failed+=("windows build")
  fi
else
  failed+=("windows configure")
fi

if [ "${#failed[@]}" -ne 0 ]; then
  log "FAILED: ${failed[*]}"
  exit 1
fi
log "all builds and tests passed"
