#!/usr/bin/env bash
# Generation benchmark: a declaration of February 2015 with N subjects, N retributions and
# N placements, generated (checks included) by the batch command's order `generar`, timed side
# by side with the sqlcipher shell writing the same rows of the three tables to /dev/null.
# Prints both times, their ratio and the peak memory of each. Run by hand:
#
#   bench/generate.sh [N]          (N defaults to 100000)
#
# Uses the build folder $QUELNOR_BUILD (default build/), configured with the benchmarks on,
# and works on a copy of its demo host suite in a temporary folder, removed at the end.
# When quelnor-lote does not offer `generar` yet, the helper bench_generacion runs the same
# generation flow.
set -euo pipefail

N="${1:-100000}"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUELNOR_BUILD:-$ROOT/build}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DQUELNOR_BUILD_BENCH=ON > /dev/null
cmake --build "$BUILD" --target suite bench_generacion > /dev/null
# The batch command, when it builds; without it the helper generates.
cmake --build "$BUILD" --target quelnor-lote > /dev/null 2>&1 || true

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD/suite/." "$WORK/"
PROGRAMA="$WORK/Quelnor"
rm -f "$PROGRAMA/Quelnor.MDB" "$PROGRAMA"/*F4500.*
HELPER="$BUILD/bench/bench_generacion"
CUIT=30712345671
PERIODO=201502

echo "Datos: $N sujetos, $N retribuciones y $N colocaciones (período $PERIODO) ..."
"$HELPER" datos "$PROGRAMA" "$N"
echo "Quelnor.MDB: $(( $(stat -c %s "$PROGRAMA/Quelnor.MDB") / 1048576 )) MiB"

if [ -n "${QUELNOR_CLAVE_BD:-}" ]; then
  CLAVE="$QUELNOR_CLAVE_BD"
else
  CLAVE="$(sed -n 's/^Clave=//p' "$PROGRAMA/Quelnor.ini" | head -n 1 | tr -d '\r')"
fi

# Runs a command with its output discarded; leaves "seconds peak_KiB" in $MEDIDA.
mido() {
  local t
  t="$(mktemp)"
  /usr/bin/time -f '%e %M' -o "$t" "$@" > /dev/null
  MEDIDA="$(tail -n 1 "$t")"
  rm -f "$t"
}

# The page cache holds the database for both runs alike: one untimed read first.
cat "$PROGRAMA/Quelnor.MDB" > /dev/null

LOTE="$PROGRAMA/quelnor-lote"
# The usage text is read whole first: grep -q closing the pipe early would fail it.
USO=""
[ -x "$LOTE" ] && USO=$("$LOTE" --help 2>&1 || true)
if [[ "$USO" == *generar* ]]; then
  GENERADOR=("$LOTE" --cuit "$CUIT" --carpeta "$PROGRAMA" generar --periodo "$PERIODO")
  QUIEN="quelnor-lote generar"
else
  GENERADOR=("$HELPER" generar "$PROGRAMA")
  QUIEN="bench_generacion generar (quelnor-lote no ofrece 'generar' todavía)"
fi

SQL="$WORK/volcado.sql"
{
  printf "PRAGMA key = '%s';\n" "${CLAVE//\'/\'\'}"
  for t in R2_Sujetos R3_Retribuciones R4_Colocaciones; do
    printf "SELECT * FROM %s WHERE CUIT = %s AND Periodo = %s;\n" "$t" "$CUIT" "$PERIODO"
  done
} > "$SQL"

mido "${GENERADOR[@]}"
read -r T_GEN M_GEN <<< "$MEDIDA"
mido sh -c "sqlcipher '$PROGRAMA/Quelnor.MDB' < '$SQL'"
read -r T_SQL M_SQL <<< "$MEDIDA"

ARCHIVO="$(ls "$PROGRAMA"/*F4500.TXT)"
LINEAS="$(wc -l < "$ARCHIVO")"
echo
echo "Generador:          $QUIEN"
echo "Presentación:       $(basename "$ARCHIVO"), $LINEAS líneas, $(( $(stat -c %s "$ARCHIVO") / 1048576 )) MiB"
printf 'Generación:         %8.2f s   memoria máxima %6d MiB\n' "$T_GEN" "$(( M_GEN / 1024 ))"
printf 'Volcado sqlcipher:  %8.2f s   memoria máxima %6d MiB\n' "$T_SQL" "$(( M_SQL / 1024 ))"
awk -v g="$T_GEN" -v s="$T_SQL" 'BEGIN { if (s > 0) printf "Relación:           %8.2f (generación / volcado)\n", g / s }'
