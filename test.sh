#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
# Exits non-zero when anything fails.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

quelnor_install
quelnor_build -DQUELNOR_BUILD_TESTS=ON

export QT_QPA_PLATFORM=offscreen
cd "$QUELNOR_BUILD"
ctest --output-on-failure --timeout 600 -j "$(nproc)"

# The libFuzzer targets (fuzz/), each for a short time on its committed corpus, built with
# clang in build-fuzz/; `fuzz/corre.sh 600` reruns the long runs.
"$QUELNOR_ROOT/fuzz/corre.sh" 20
