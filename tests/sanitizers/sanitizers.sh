#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer (leak check included) and
# UndefinedBehaviorSanitizer, in build-asan/ beside the normal build. Run as
# `./test.sh --sanitizers`; ends non-zero when a test fails or any sanitizer reported.
#
# The options below reach every process the project builds: the build-time tools (they run
# during the build), the tests, and the programs the tests start themselves (quelnor-lote,
# Quelnor under Xvfb), which inherit the environment.
#   - AddressSanitizer and the leak check write each report to a file in
#     build-asan/sanitizers/, so a report from a program whose output a test keeps to itself
#     is still seen; the files are listed at the end and any file fails the run.
#   - UndefinedBehaviorSanitizer reports on the process's error output (built by gcc it keeps
#     its own runtime, which takes no report file of its own here).
#   - Both end the process with status 86, which no program of the project uses, so a test
#     that checks a program's status sees the fault even when it hides the program's output.
# A process killed by a signal (the crash check, a test giving up on a program) writes no
# report and is no sanitizer failure.
# A leak inside a system library the project does not own may go to lsan.supp, with its
# reason; a leak or error in the project's own code is a fault to fix.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"

QUELNOR_BUILD="$QUELNOR_ROOT/build-asan"
informes="$QUELNOR_BUILD/sanitizers"
mkdir -p "$informes"
rm -f "$informes"/asan.*

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=86:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$informes/asan:log_exe_name=1"
export LSAN_OPTIONS="suppressions=$QUELNOR_ROOT/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"

informo() {
  local archivos=("$informes"/asan.*)
  [ -e "${archivos[0]}" ] || return 0
  echo "Informes de los sanitizers (${#archivos[@]}):" >&2
  for a in "${archivos[@]}"; do
    echo "=== $(basename "$a")" >&2
    cat "$a" >&2
  done
  return 1
}
trap 'informo || exit 1' EXIT

quelnor_install
quelnor_build -DQUELNOR_BUILD_TESTS=ON -DQUELNOR_SANITIZERS=ON

export QT_QPA_PLATFORM=offscreen
cd "$QUELNOR_BUILD"
ctest --output-on-failure --timeout 1800 -j "$(nproc)"
