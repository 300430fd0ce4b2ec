#!/usr/bin/env bash
# Runs every test of Vokta: native unit tests, the Windows build's unit tests under Wine, the sanitizer build,
# and the stages below. Installs what it needs first. Usage: scripts/test.sh [stage...]
# Stages: native windows sanitize tsan e2e fuzz (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}"

# The C++ sources as .clang-format lays them out.
check_format() {
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
}

stage_native() {
  check_format
  cmake --preset native >/dev/null
  cmake --build --preset native -j "$jobs"
  ctest --preset native -j "$jobs"
}

stage_windows() {
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  ctest --preset windows -j "$jobs"
}

stage_sanitize() {
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j "$jobs"
}

# The tests that run the triangle search and the reader on several threads, under ThreadSanitizer.
stage_tsan() {
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target test_triangle_search test_reader
  TSAN_OPTIONS=halt_on_error=1 ctest --preset tsan -R '^(test_triangle_search|test_reader)$'
}

# The real vokta.exe under Wine in a private X server, its answers compared with the native library's.
stage_e2e() {
  cmake --preset native >/dev/null
  cmake --build --preset native -j "$jobs" --target vokta-cli
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs" --target vokta
  bash tests/e2e/run.sh build/windows build/native
}

# Every libFuzzer harness for 60 seconds (clang); a crash, a sanitizer report, a hang or a broken property fails.
stage_fuzz() {
  cmake --preset fuzz -DVOKTA_FUZZ_SECONDS=60 >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target fuzz-run
}

stages=("$@")
((${#stages[@]})) || stages=(native windows sanitize tsan e2e fuzz)
for stage in "${stages[@]}"; do
  echo "==> $stage"
  "stage_$stage"
done
echo "All test stages passed: ${stages[*]}"
