#!/usr/bin/env bash
# The spreadsheet (CSV) import against the fixed-width import of the same records, and the
# export of a large declaration.
#
#   bench/planilla.sh N          (BUILD=<build folder>, default ./build)
#
# Makes a valid fixed-width file of N subjects and one of N retributions for them
# (genera_importacion.py), imports both into a scratch copy of the built program folder, then:
#   1. times `exportar` of the subjects and of the retributions (peak memory too): the CSV files
#      the spreadsheet import reads, holding the very records stored;
#   2. times, for each type, the fixed-width import replacing the period's records and the CSV
#      import replacing them with the same records, and prints the ratio CSV / fixed width;
#   3. checks that the records after the CSV import are the ones the fixed-width import stored.
# Needs a build with quelnor-lote, python3, sqlcipher and /usr/bin/time.
set -euo pipefail

N=${1:?"Uso: bench/planilla.sh N"}
source "$(dirname "$0")/comun.sh"

TRABAJO=$(mktemp -d "${TMPDIR:-/tmp}/quelnor-planilla.XXXXXX")
trap 'rm -rf "$TRABAJO"' EXIT
mkdir -p "$TRABAJO/Quelnor"
cp "$SUITE/kavrel.mdb" "$SUITE/sistema.mdb" "$TRABAJO/"
cp "$PROGRAMA/SI010000.MDB" "$PROGRAMA/Quelnor.ini" "$TRABAJO/Quelnor/"
genero_archivos "$N"

lote() { "$LOTE" --cuit "$CUIT" --carpeta "$TRABAJO/Quelnor" "$@"; }
lote declarar --periodo "$PERIODO" 2> "$TRABAJO/declarar.txt"

segundos() { awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0;
  for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"; }
memoria() { awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$1"; }
mido() {  # mido NOMBRE orden...: runs the order under /usr/bin/time -v
  local nombre=$1; shift
  if ! /usr/bin/time -v -o "$TRABAJO/$nombre.tiempo" "$@" > "$TRABAJO/$nombre.out" \
      2> "$TRABAJO/$nombre.err"; then
    echo "Falló $nombre:" >&2; cat "$TRABAJO/$nombre.err" >&2; exit 1
  fi
}
huella() {  # huella TABLA: a digest of every stored column of the period's rows, in order
  shell "$TRABAJO/Quelnor/Quelnor.MDB" <<EOF2 | sha1sum | cut -d' ' -f1
.mode list
SELECT * FROM $1 WHERE CUIT = $CUIT AND Periodo = $PERIODO ORDER BY rowid;
EOF2
}

echo "Cargando los registros de ancho fijo ..."
lote importar --periodo "$PERIODO" --tipo 1 --archivo "$TRABAJO/sujetos.txt" 2> /dev/null
lote importar --periodo "$PERIODO" --tipo 2 --archivo "$TRABAJO/retribuciones.txt" 2> /dev/null

for t in 1:sujetos:R2_Sujetos 2:retribuciones:R3_Retribuciones; do
  IFS=: read -r TIPO NOMBRE TABLA <<< "$t"
  echo "Tipo $TIPO ($NOMBRE): exportar, importar ancho fijo, importar CSV ..."
  mido "exp_$NOMBRE" "$LOTE" --cuit "$CUIT" --carpeta "$TRABAJO/Quelnor" exportar \
    --periodo "$PERIODO" --tipo "$TIPO" --archivo "$TRABAJO/$NOMBRE.planilla.csv"
  mido "fijo_$NOMBRE" "$LOTE" --cuit "$CUIT" --carpeta "$TRABAJO/Quelnor" importar \
    --periodo "$PERIODO" --tipo "$TIPO" --archivo "$TRABAJO/$NOMBRE.txt" --reemplazar
  ANTES=$(huella "$TABLA")
  mido "csv_$NOMBRE" "$LOTE" --cuit "$CUIT" --carpeta "$TRABAJO/Quelnor" importar \
    --periodo "$PERIODO" --tipo "$TIPO" --archivo "$TRABAJO/$NOMBRE.planilla.csv" \
    --formato csv --reemplazar
  DESPUES=$(huella "$TABLA")
  [ "$ANTES" = "$DESPUES" ] || { echo "Los registros de $NOMBRE difieren tras la planilla." >&2; exit 1; }
done

echo
printf "N = %d\n" "$N"
for NOMBRE in sujetos retribuciones; do
  TF=$(segundos "$TRABAJO/fijo_$NOMBRE.tiempo")
  TC=$(segundos "$TRABAJO/csv_$NOMBRE.tiempo")
  TE=$(segundos "$TRABAJO/exp_$NOMBRE.tiempo")
  printf "%-40s %8s s   pico %7s MB\n" "importar ancho fijo ($NOMBRE)" "$TF" \
    "$(memoria "$TRABAJO/fijo_$NOMBRE.tiempo")"
  printf "%-40s %8s s   pico %7s MB\n" "importar --formato csv ($NOMBRE)" "$TC" \
    "$(memoria "$TRABAJO/csv_$NOMBRE.tiempo")"
  printf "%-40s %8.2f\n" "cociente csv / ancho fijo" "$(echo "$TC / $TF" | bc -l)"
  printf "%-40s %8s s   pico %7s MB   %s bytes\n" "exportar ($NOMBRE)" "$TE" \
    "$(memoria "$TRABAJO/exp_$NOMBRE.tiempo")" "$(stat -c %s "$TRABAJO/$NOMBRE.planilla.csv")"
done
