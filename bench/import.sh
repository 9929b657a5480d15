#!/usr/bin/env bash
# The import on large files, against the database shell's bare bulk load.
#
#   bench/import.sh N          (BUILD=<build folder>, default ./build)
#
# Makes a valid file of N subjects (and one of N retributions for them) with the layout of the
# built SI010000.MDB, then, in a scratch copy of the built program folder and host suite:
#   1. times `quelnor-lote importar` of the subjects (full validation, staging, duplicates,
#      replacing the period's records);
#   2. times the sqlcipher shell's `.import` of the same rows as CSV into a keyed database
#      with the columns of R2_Sujetos (the bare bulk load: no validation);
#   3. times `quelnor-lote importar` of the retributions (every line looked up among the N
#      subjects);
# and prints the times, the ratio of 1 to 2 and the peak memory of each run (/usr/bin/time -v).
# Needs a build with quelnor-lote, python3, sqlcipher and /usr/bin/time.
set -euo pipefail

N=${1:?"Uso: bench/import.sh N"}
source "$(dirname "$0")/comun.sh"

TRABAJO=$(mktemp -d "${TMPDIR:-/tmp}/quelnor-bench.XXXXXX")
trap 'rm -rf "$TRABAJO"' EXIT
mkdir -p "$TRABAJO/Quelnor"
cp "$SUITE/kavrel.mdb" "$SUITE/sistema.mdb" "$TRABAJO/"
cp "$PROGRAMA/SI010000.MDB" "$PROGRAMA/Quelnor.ini" "$TRABAJO/Quelnor/"
genero_archivos "$N"

lote() { "$LOTE" --cuit "$CUIT" --carpeta "$TRABAJO/Quelnor" "$@"; }
lote declarar --periodo "$PERIODO" 2> "$TRABAJO/declarar.txt"

# seconds and peak kilobytes from a /usr/bin/time -v report
segundos() { awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0;
  for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"; }
memoria() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }

mido() {  # mido NOMBRE orden...: runs the order under /usr/bin/time -v
  local nombre=$1; shift
  if ! /usr/bin/time -v -o "$TRABAJO/$nombre.tiempo" "$@" 2> "$TRABAJO/$nombre.err"; then
    echo "Falló $nombre:" >&2; cat "$TRABAJO/$nombre.err" >&2; exit 1
  fi
}

echo "Importando $N sujetos con quelnor-lote ..."
mido sujetos "$LOTE" --cuit "$CUIT" --carpeta "$TRABAJO/Quelnor" importar --periodo "$PERIODO" \
  --tipo 1 --archivo "$TRABAJO/sujetos.txt"

echo "Cargando las mismas filas con .import de sqlcipher ..."
DEFINICION=$(shell "$TRABAJO/Quelnor/Quelnor.MDB" <<'EOF'
SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'R2_Sujetos';
EOF
)
{ printf "PRAGMA key = '%s';\n%s;\n.mode csv\n.import %s R2_Sujetos\n" \
    "$CLAVE_SQL" "$DEFINICION" "$TRABAJO/sujetos.csv"; } > "$TRABAJO/carga.sql"
mido shell sh -c "sqlcipher '$TRABAJO/bare.db' < '$TRABAJO/carga.sql'"
if [ -s "$TRABAJO/shell.err" ]; then
  echo "El shell informó:" >&2; head -5 "$TRABAJO/shell.err" >&2; exit 1
fi
FILAS=$(shell "$TRABAJO/bare.db" <<< "SELECT count(*) FROM R2_Sujetos;")
[ "$FILAS" = "$N" ] || { echo "El shell cargó $FILAS filas de $N." >&2; exit 1; }

echo "Importando $N retribuciones con quelnor-lote ..."
mido retribuciones "$LOTE" --cuit "$CUIT" --carpeta "$TRABAJO/Quelnor" importar \
  --periodo "$PERIODO" --tipo 2 --archivo "$TRABAJO/retribuciones.txt"

T_IMP=$(segundos "$TRABAJO/sujetos.tiempo")
T_SHELL=$(segundos "$TRABAJO/shell.tiempo")
T_RET=$(segundos "$TRABAJO/retribuciones.tiempo")
M_IMP=$(memoria "$TRABAJO/sujetos.tiempo")
M_SHELL=$(memoria "$TRABAJO/shell.tiempo")
M_RET=$(memoria "$TRABAJO/retribuciones.tiempo")
echo
printf "N = %d\n" "$N"
printf "%-44s %8s s   pico %7.1f MB\n" "quelnor-lote importar (sujetos)" "$T_IMP" \
  "$(echo "$M_IMP / 1024" | bc -l)"
printf "%-44s %8s s   pico %7.1f MB\n" "sqlcipher .import (mismas filas, sin validar)" "$T_SHELL" \
  "$(echo "$M_SHELL / 1024" | bc -l)"
printf "%-44s %8.2f\n" "cociente importar / .import" "$(echo "$T_IMP / $T_SHELL" | bc -l)"
printf "%-44s %8s s   pico %7.1f MB\n" "quelnor-lote importar (retribuciones)" "$T_RET" \
  "$(echo "$M_RET / 1024" | bc -l)"
