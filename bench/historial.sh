#!/usr/bin/env bash
# The filed versions at scale: a declaration of February 2015 with N subjects, N retributions
# and N placements generated twice by `quelnor-lote generar` (the original, then a rectifying
# declaration with one amount in a thousand changed and one subject in a thousand renamed),
# then `historial`, `diferencias` and `exportar-presentacion` timed with their peak memory,
# beside the public tools doing the nearest thing on the two files on disk:
#   diferencias            sort of both files and comm -3 (the lines only in one of them)
#   exportar-presentacion  cp of the file and sha256sum of the copy
# Run by hand:
#
#   bench/historial.sh [N]          (N defaults to 100000)
#
# Uses the build folder $QUELNOR_BUILD (default build/), configured with the benchmarks on, and
# works on a copy of its demo host suite in a temporary folder, removed at the end.
set -euo pipefail

N="${1:-100000}"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUELNOR_BUILD:-$ROOT/build}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DQUELNOR_BUILD_BENCH=ON > /dev/null
cmake --build "$BUILD" --target suite bench_generacion quelnor-lote > /dev/null

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD/suite/." "$WORK/"
PROGRAMA="$WORK/Quelnor"
rm -f "$PROGRAMA/Quelnor.MDB" "$PROGRAMA"/*F4500.*
CUIT=30712345671
PERIODO=201502
LOTE=("$PROGRAMA/quelnor-lote" --cuit "$CUIT" --carpeta "$PROGRAMA")
if [ -n "${QUELNOR_CLAVE_BD:-}" ]; then
  CLAVE="$QUELNOR_CLAVE_BD"
else
  CLAVE="$(sed -n 's/^Clave=//p' "$PROGRAMA/Quelnor.ini" | head -n 1 | tr -d '\r')"
fi
sql() {
  printf "PRAGMA key = '%s';\n%s\n" "${CLAVE//\'/\'\'}" "$1" | sqlcipher "$PROGRAMA/Quelnor.MDB" > /dev/null
}

# Runs a command with its output to $2; prints "seconds peak_MiB".
mido() {
  local t salida="$1"
  shift
  t="$(mktemp)"
  /usr/bin/time -f '%e %M' -o "$t" "$@" > "$salida"
  awk '{ printf "%8.2f s  %6d MiB", $1, $2 / 1024 }' < "$t"
  rm -f "$t"
}

echo "Datos: $N sujetos, $N retribuciones y $N colocaciones (período $PERIODO) ..."
"$BUILD/bench/bench_generacion" datos "$PROGRAMA" "$N"

echo "generar (original):            $(mido /dev/null "${LOTE[@]}" generar --periodo "$PERIODO")"
ORIGINAL="$(ls "$PROGRAMA"/*F4500.TXT)"
mv "$ORIGINAL" "$WORK/original.txt"
sql "UPDATE Cabecera SET Secuencia = '01', FechaGeneracion = '00000000';
UPDATE R3_Retribuciones SET MontoPesos = MontoPesos + 1 WHERE rowid % 1000 = 0;
UPDATE R2_Sujetos SET ApynRsoc = 'CAMBIADO' WHERE rowid % 1000 = 0;"
echo "generar (rectificativa):       $(mido /dev/null "${LOTE[@]}" generar --periodo "$PERIODO")"
RECTIFICATIVA="$(ls "$PROGRAMA"/*F4500.TXT)"
echo "Presentación: $(( $(stat -c %s "$RECTIFICATIVA") / 1048576 )) MiB, $(wc -l < "$RECTIFICATIVA") líneas"
echo "Quelnor.MDB:  $(( $(stat -c %s "$PROGRAMA/Quelnor.MDB") / 1048576 )) MiB"

echo "historial:                     $(mido "$WORK/historial.txt" "${LOTE[@]}" historial)"
echo "diferencias:                   $(mido "$WORK/diferencias.txt" "${LOTE[@]}" diferencias --periodo "$PERIODO")  ($(wc -l < "$WORK/diferencias.txt") líneas)"
echo "  sort + comm -3 (referencia): $(mido "$WORK/comm.txt" sh -c "LC_ALL=C sort '$WORK/original.txt' > '$WORK/a.txt' && LC_ALL=C sort '$RECTIFICATIVA' > '$WORK/b.txt' && LC_ALL=C comm -3 '$WORK/a.txt' '$WORK/b.txt'")  ($(wc -l < "$WORK/comm.txt") líneas)"
mkdir "$WORK/destino" "$WORK/cp"
echo "exportar-presentacion:         $(mido /dev/null "${LOTE[@]}" exportar-presentacion --periodo "$PERIODO" --secuencia 01 --destino "$WORK/destino")"
echo "  cp + sha256sum (referencia): $(mido /dev/null sh -c "cp '$RECTIFICATIVA' '$WORK/cp/' && sha256sum '$WORK/cp/'*")"
cmp "$RECTIFICATIVA" "$WORK/destino/$(basename "$RECTIFICATIVA")" && echo "El archivo exportado es idéntico al generado."
