# The beginning the benchmarks on generated import files share, sourced by bench/import.sh,
# bench/planilla.sh, bench/listados.sh and bench/bases_grandes.sh after they read N: the build's program folder and batch command
# (BUILD=<build folder>, default ./build), checked to be there with sqlcipher, the database
# password, the demo informant and period, and the shell() helper that runs SQL on a keyed
# database. The caller makes its own work folder (TRABAJO) and then may call genero_archivos.

RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$RAIZ/build}
SUITE=$BUILD/suite
PROGRAMA=$SUITE/Quelnor
LOTE=$PROGRAMA/quelnor-lote
for f in "$LOTE" "$PROGRAMA/SI010000.MDB" "$PROGRAMA/Quelnor.ini" "$SUITE/kavrel.mdb"; do
  [ -e "$f" ] || { echo "Falta $f: compile primero (cmake --build $BUILD)." >&2; exit 2; }
done
command -v sqlcipher > /dev/null || { echo "Falta el programa sqlcipher." >&2; exit 2; }

CLAVE=${QUELNOR_CLAVE_BD:-$(sed -n 's/^Clave=//p' "$PROGRAMA/Quelnor.ini" | tr -d '\r')}
CLAVE_SQL=${CLAVE//\'/\'\'}
CUIT=30712345671
PERIODO=201402

shell() {  # shell DB: runs standard input in the sqlcipher shell on a keyed database
  { printf "PRAGMA key = '%s';\n" "$CLAVE_SQL"; cat; } | sqlcipher "$1"
}

genero_archivos() {  # genero_archivos N: valid import files of N subjects in $TRABAJO
  echo "Generando $1 registros ..."
  shell "$PROGRAMA/SI010000.MDB" > "$TRABAJO/disenio.tsv" <<'FIN'
.mode tabs
SELECT Tipo, Desde, Longitud FROM DisenioImportacion WHERE Orden > 0 ORDER BY Tipo, Orden;
FIN
  python3 "$RAIZ/bench/genera_importacion.py" "$1" "$TRABAJO/disenio.tsv" "$TRABAJO"
}
