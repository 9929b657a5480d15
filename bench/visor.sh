#!/usr/bin/env bash
# The file viewer on a large import file: the time until the screen shows its first lines,
# the time until every line is indexed, 10 000 random rows read back, and the peak memory.
#
#   bench/visor.sh [N]         (N lines, default 1 000 000; BUILD=<build folder>, default ./build)
#
# Makes a valid subjects file of N lines (bench/genera_importacion.py, with the layout of the
# built SI010000.MDB) in a scratch copy of the built program folder, removed at the end.
set -euo pipefail

N=${1:-1000000}
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$RAIZ/build}
cmake -S "$RAIZ" -B "$BUILD" -G Ninja -DQUELNOR_BUILD_BENCH=ON > /dev/null
cmake --build "$BUILD" --target suite bench_visor > /dev/null
SUITE=$BUILD/suite
PROGRAMA=$SUITE/Quelnor
command -v sqlcipher > /dev/null || { echo "Falta el programa sqlcipher." >&2; exit 2; }

TRABAJO=$(mktemp -d "${TMPDIR:-/tmp}/quelnor-visor.XXXXXX")
trap 'rm -rf "$TRABAJO"' EXIT
mkdir -p "$TRABAJO/Quelnor"
cp "$SUITE/kavrel.mdb" "$SUITE/sistema.mdb" "$TRABAJO/"
cp "$PROGRAMA/SI010000.MDB" "$PROGRAMA/Quelnor.ini" "$TRABAJO/Quelnor/"
CLAVE=${QUELNOR_CLAVE_BD:-$(sed -n 's/^Clave=//p' "$PROGRAMA/Quelnor.ini" | tr -d '\r')}

echo "Generando $N líneas ..."
{ printf "PRAGMA key = '%s';\n" "${CLAVE//\'/\'\'}"; cat <<'SQL'; } | sqlcipher "$PROGRAMA/SI010000.MDB" > "$TRABAJO/disenio.tsv"
.mode tabs
SELECT Tipo, Desde, Longitud FROM DisenioImportacion WHERE Orden > 0 ORDER BY Tipo, Orden;
SQL
sed -i '/^ok$/d' "$TRABAJO/disenio.tsv"
python3 "$RAIZ/bench/genera_importacion.py" "$N" "$TRABAJO/disenio.tsv" "$TRABAJO"
echo "sujetos.txt: $(( $(stat -c %s "$TRABAJO/sujetos.txt") / 1048576 )) MiB"
cat "$TRABAJO/sujetos.txt" > /dev/null
/usr/bin/time -f 'tiempo total %e s, memoria pico %M KiB' \
  "$BUILD/bench/bench_visor" "$TRABAJO/Quelnor" "$TRABAJO/sujetos.txt"
