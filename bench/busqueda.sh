#!/usr/bin/env bash
# Search and sort benchmark of the entry grids: a declaration of February 2015 with N
# subjects (default 1 000 000), then each keystroke of a search typed into the subjects grid,
# a sort by name both ways and by NIF, with the peak memory of the process. Run by hand:
#
#   bench/busqueda.sh [N]
#
# Uses the build folder $QUELNOR_BUILD (default build/), configured with the benchmarks on,
# and works on a copy of its demo host suite in a temporary folder, removed at the end.
set -euo pipefail

N="${1:-1000000}"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUELNOR_BUILD:-$ROOT/build}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DQUELNOR_BUILD_BENCH=ON > /dev/null
cmake --build "$BUILD" --target suite bench_busqueda > /dev/null

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD/suite/." "$WORK/"
PROGRAMA="$WORK/Quelnor"
rm -f "$PROGRAMA/Quelnor.MDB"
HELPER="$BUILD/bench/bench_busqueda"

"$HELPER" datos "$PROGRAMA" "$N"
echo "Quelnor.MDB: $(( $(stat -c %s "$PROGRAMA/Quelnor.MDB") / 1048576 )) MiB"
cat "$PROGRAMA/Quelnor.MDB" > /dev/null
/usr/bin/time -f 'tiempo total %e s, memoria pico %M KiB' "$HELPER" medir "$PROGRAMA"
