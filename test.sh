#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
# Exits non-zero when anything fails.
#   ./test.sh               builds in build/ with the Debian package, runs every test, then
#                           each fuzz target briefly
#   ./test.sh --sanitizers  builds in build-asan/ with AddressSanitizer and
#                           UndefinedBehaviorSanitizer and runs every test there; any sanitizer
#                           report fails it (tests/sanitizers/sanitizers.sh)
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

if [ "${1:-}" = "--sanitizers" ]; then
  exec "$QUELNOR_ROOT/tests/sanitizers/sanitizers.sh"
fi

quelnor_install
quelnor_build -DQUELNOR_BUILD_TESTS=ON
# The Debian package, which the test `paquete` unpacks and runs.
cmake --build "$QUELNOR_BUILD" --target package

export QT_QPA_PLATFORM=offscreen
cd "$QUELNOR_BUILD"
ctest --output-on-failure --timeout 600 -j "$(nproc)"

# The libFuzzer targets (fuzz/), each for a short time on its committed corpus, built with
# clang in build-fuzz/; `fuzz/corre.sh 600` reruns the long runs.
"$QUELNOR_ROOT/fuzz/corre.sh" 20
