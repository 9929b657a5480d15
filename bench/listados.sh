#!/usr/bin/env bash
# The batch order `listar` on a large declaration: N subjects and N retributions imported
# with quelnor-lote (the files made by bench/genera_importacion.py), then an error list of
# N rows (an import of the subjects' file as retributions: one error a line), and each of
# the three listings written to PDF by `quelnor-lote listar`, with its time, pages, pages per
# second and peak memory (/usr/bin/time -v).
#
#   bench/listados.sh N          (BUILD=<build folder>, default ./build)
#
# Needs a build with quelnor-lote, python3, sqlcipher and /usr/bin/time. The preview's
# figures come from bench_reportes (bench/bench_reportes.cpp).
set -euo pipefail

N=${1:?"Uso: bench/listados.sh N"}
source "$(dirname "$0")/comun.sh"

TRABAJO=$(mktemp -d "${TMPDIR:-/tmp}/quelnor-listados.XXXXXX")
trap 'rm -rf "$TRABAJO"' EXIT
mkdir -p "$TRABAJO/Quelnor"
cp "$SUITE/kavrel.mdb" "$SUITE/sistema.mdb" "$TRABAJO/"
cp "$PROGRAMA/SI010000.MDB" "$PROGRAMA/Quelnor.ini" "$PROGRAMA"/*.rpt "$PROGRAMA"/*.Rpt "$TRABAJO/Quelnor/"
genero_archivos "$N"

lote() { "$LOTE" --cuit "$CUIT" --carpeta "$TRABAJO/Quelnor" "$@"; }
lote declarar --periodo "$PERIODO" 2> /dev/null
lote importar --periodo "$PERIODO" --tipo 1 --archivo "$TRABAJO/sujetos.txt" 2> /dev/null
lote importar --periodo "$PERIODO" --tipo 2 --archivo "$TRABAJO/retribuciones.txt" 2> /dev/null
TAMANIO=$(stat -c %s "$TRABAJO/Quelnor/Quelnor.MDB")

segundos() { awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0;
  for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"; }
memoria() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }
paginas() { python3 -c "import re,sys; print(len(re.findall(rb'/Type\s*/Page[^s]', open(sys.argv[1],'rb').read())))" "$1"; }

listo() {  # listo LISTADO
  local l=$1
  /usr/bin/time -v -o "$TRABAJO/$l.tiempo" "$LOTE" --cuit "$CUIT" --carpeta "$TRABAJO/Quelnor" \
    listar --periodo "$PERIODO" --listado "$l" --pdf "$TRABAJO/$l.pdf" > /dev/null 2> "$TRABAJO/$l.err" \
    || { echo "Falló listar $l:" >&2; cat "$TRABAJO/$l.err" >&2; exit 1; }
  local s p
  s=$(segundos "$TRABAJO/$l.tiempo"); p=$(paginas "$TRABAJO/$l.pdf")
  printf "listar %-14s %8s s  %7s páginas  %6.0f páginas/s  pico %6d kB  PDF %s bytes\n" "$l" "$s" "$p" \
    "$(echo "$p / $s" | bc -l)" "$(memoria "$TRABAJO/$l.tiempo")" "$(stat -c %s "$TRABAJO/$l.pdf")"
  if command -v pdftotext > /dev/null; then
    /usr/bin/time -v -o "$TRABAJO/$l.lectura" pdftotext "$TRABAJO/$l.pdf" /dev/null
    printf "  pdftotext lo lee en %s s\n" "$(segundos "$TRABAJO/$l.lectura")"
  fi
}
listo sujetos
listo retribuciones
echo "Quelnor.MDB: $TAMANIO bytes antes de listar, $(stat -c %s "$TRABAJO/Quelnor/Quelnor.MDB") bytes después"

# One error a line: the subjects' file imported as retributions.
lote importar --periodo "$PERIODO" --tipo 2 --archivo "$TRABAJO/sujetos.txt" --reemplazar > /dev/null 2>&1 || true
listo errores
