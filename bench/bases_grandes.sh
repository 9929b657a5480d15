#!/usr/bin/env bash
# Large declarations: every figure beside its reference, measured in the same run.
#
#   bench/bases_grandes.sh N [VECES]      (BUILD=<build folder>, default ./build)
#
# In a scratch copy of the built program folder and host suite, with a valid file of N
# subjects (bench/genera_importacion.py), times with /usr/bin/time, each pair A and B in turn
# VECES times (default 1) and quoting the median of each side and of the ratios A/B:
#   1. `quelnor-lote importar` of the N subjects into an empty period, against the sqlcipher
#      shell's `.import` of the same rows as CSV into a bare keyed table (no validation);
#   2. the same file imported again with --reemplazar, against the first import, and the size
#      of Quelnor.MDB after each;
#   3. `quelnor-lote errores` on that database, against the same order on an empty database
#      (the cost of a start), once after a clean close and once after an unclean one;
#   4. `quelnor-lote verificar` on that database, against the shell's `PRAGMA quick_check`;
#   5. `quelnor-lote compactar` of that database after a clean close, against the shell's
#      `sqlcipher_export` of the same file into a new keyed file;
# and the peak memory of every run of the program. Needs a build with quelnor-lote, python3,
# sqlcipher and /usr/bin/time. Nothing is asserted: it prints.
set -euo pipefail

N=${1:?"Uso: bench/bases_grandes.sh N [VECES]"}
VECES=${2:-1}
source "$(dirname "$0")/comun.sh"

TRABAJO=$(mktemp -d "${TMPDIR:-/tmp}/quelnor-bench.XXXXXX")
trap 'rm -rf "$TRABAJO"' EXIT
CARPETA=$TRABAJO/Quelnor
VACIA=$TRABAJO/vacia/Quelnor
mkdir -p "$CARPETA" "$VACIA"
cp "$SUITE/kavrel.mdb" "$SUITE/sistema.mdb" "$TRABAJO/"
cp "$SUITE/kavrel.mdb" "$SUITE/sistema.mdb" "$TRABAJO/vacia/"
cp "$PROGRAMA/SI010000.MDB" "$PROGRAMA/Quelnor.ini" "$CARPETA/"
cp "$PROGRAMA/SI010000.MDB" "$PROGRAMA/Quelnor.ini" "$VACIA/"
BASE=$CARPETA/Quelnor.MDB
genero_archivos "$N"

lote() { "$LOTE" --cuit "$CUIT" --carpeta "$CARPETA" "$@"; }
lote declarar --periodo "$PERIODO" 2> /dev/null
"$LOTE" --cuit "$CUIT" --carpeta "$VACIA" declarar --periodo "$PERIODO" 2> /dev/null

# mido NOMBRE orden...: runs the order under /usr/bin/time; appends "seconds peak_KiB" to
# $TRABAJO/NOMBRE.medidas. A failing order stops the benchmark with its messages.
mido() {
  local nombre=$1; shift
  if ! /usr/bin/time -f '%e %M' -o "$TRABAJO/tiempo" "$@" > "$TRABAJO/$nombre.out" \
      2> "$TRABAJO/$nombre.err"; then
    echo "Falló $nombre:" >&2; cat "$TRABAJO/$nombre.err" >&2; exit 1
  fi
  tail -n 1 "$TRABAJO/tiempo" >> "$TRABAJO/$nombre.medidas"
}
mediana() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
  else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
segundos() { cut -d' ' -f1 "$TRABAJO/$1.medidas" | mediana; }
pico() { cut -d' ' -f2 "$TRABAJO/$1.medidas" | sort -n | tail -n 1 | awk '{ printf "%.0f", $1 / 1024 }'; }
cociente() {  # median of the ratios A/B, pair by pair
  paste -d' ' "$TRABAJO/$1.medidas" "$TRABAJO/$2.medidas" |
    awk '{ if ($3 > 0) printf "%.3f\n", $1 / $3 }' | mediana
}
tamanio() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1048576 }'; }
linea() {  # linea TEXTO A TEXTO_REFERENCIA B: one figure beside its reference
  printf "%-46s %8.2f s  pico %4s MB | %-44s %8.2f s | %5.2fx\n" "$1" "$(segundos "$2")" \
    "$(pico "$2")" "$3" "$(segundos "$4")" "$(cociente "$2" "$4")"
}

DEFINICION=$(shell "$BASE" <<< "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'R2_Sujetos';")
printf "PRAGMA key = '%s';\n%s;\n.mode csv\n.import %s R2_Sujetos\n" \
  "$CLAVE_SQL" "$DEFINICION" "$TRABAJO/sujetos.csv" > "$TRABAJO/carga.sql"
vacio() {  # a new database with the period declared, so the next import is a first one
  rm -f "$BASE" "$BASE-cierre" "$BASE-journal"
  lote declarar --periodo "$PERIODO" 2> /dev/null
}

echo "1. Primera importación y .import del shell ($VECES vez/veces) ..."
for _ in $(seq "$VECES"); do
  vacio
  mido importar "$LOTE" --cuit "$CUIT" --carpeta "$CARPETA" importar --periodo "$PERIODO" \
    --tipo 1 --archivo "$TRABAJO/sujetos.txt"
  rm -f "$TRABAJO/bare.db"
  mido shell_import sh -c "sqlcipher '$TRABAJO/bare.db' < '$TRABAJO/carga.sql'"
done
FILAS=$(shell "$TRABAJO/bare.db" <<< "SELECT count(*) FROM R2_Sujetos;")
[ "$FILAS" = "$N" ] || { echo "El shell cargó $FILAS filas de $N." >&2; exit 1; }

echo "2. Importación que reemplaza contra la primera ..."
: > "$TRABAJO/primera.medidas"
for _ in $(seq "$VECES"); do
  vacio
  mido primera "$LOTE" --cuit "$CUIT" --carpeta "$CARPETA" importar --periodo "$PERIODO" \
    --tipo 1 --archivo "$TRABAJO/sujetos.txt"
  T_PRIMERA=$(tamanio "$BASE")
  mido reemplazo "$LOTE" --cuit "$CUIT" --carpeta "$CARPETA" importar --periodo "$PERIODO" \
    --tipo 1 --archivo "$TRABAJO/sujetos.txt" --reemplazar
  T_REEMPLAZO=$(tamanio "$BASE")
done
cat "$BASE" > /dev/null  # both sides below read it from the page cache

echo "3. Arranque de una orden en la base grande contra una base vacía ..."
for _ in $(seq "$VECES"); do
  mido errores_grande "$LOTE" --cuit "$CUIT" --carpeta "$CARPETA" errores
  mido errores_vacia "$LOTE" --cuit "$CUIT" --carpeta "$VACIA" errores
  # After an unclean close (no mark of a clean one) the start reads the whole file once.
  rm -f "$BASE-cierre"
  mido errores_sin_cierre "$LOTE" --cuit "$CUIT" --carpeta "$CARPETA" errores
done

VERIFICA=0
USO=$("$LOTE" --ayuda 2>&1 || true)
[[ "$USO" == *verificar* ]] && VERIFICA=1
echo "4. Verificación contra quick_check del shell ..."
for _ in $(seq $((VERIFICA * VECES))); do
  mido verificar "$LOTE" --cuit "$CUIT" --carpeta "$CARPETA" verificar
  mido shell_check sh -c "printf \"PRAGMA key = '%s';\nPRAGMA quick_check;\n\" '$CLAVE_SQL' | sqlcipher '$BASE'"
done

echo "5. Compactación contra sqlcipher_export del shell ..."
lote errores > /dev/null 2>&1 || true  # a clean close, as a user's file has
for _ in $(seq "$VECES"); do
  # The same file for both: a copy of the replaced database, compacted by each.
  cp "$BASE" "$TRABAJO/original.mdb"
  rm -f "$TRABAJO/exportada.db"
  mido shell_export sh -c "printf \"PRAGMA key = '%s';\nATTACH DATABASE '%s' AS c KEY '%s';\nSELECT sqlcipher_export('c');\nDETACH DATABASE c;\n\" '$CLAVE_SQL' '$TRABAJO/exportada.db' '$CLAVE_SQL' | sqlcipher '$TRABAJO/original.mdb'"
  mido compactar "$LOTE" --cuit "$CUIT" --carpeta "$CARPETA" compactar
  T_COMPACTA=$(tamanio "$BASE")
  cp "$TRABAJO/original.mdb" "$BASE"
  # The copy put back has no valid mark of a clean close: one order closes it cleanly, so the
  # next compaction starts as it does for a user (the check after an unclean close is
  # measured in 3).
  lote errores > /dev/null 2>&1 || true
done

echo
printf "N = %d sujetos, %d vez/veces cada par (medianas)\n" "$N" "$VECES"
linea "importar (sujetos, validados)" importar ".import del shell (mismas filas, CSV)" shell_import
linea "importar --reemplazar (mismo período)" reemplazo "la primera importación" primera
printf "%-46s %8s MB            | %-44s %8s MB | %5.2fx\n" "Quelnor.MDB tras reemplazar" \
  "$T_REEMPLAZO" "tras la primera importación" "$T_PRIMERA" \
  "$(awk -v a="$T_REEMPLAZO" -v b="$T_PRIMERA" 'BEGIN { printf "%.2f", a / b }')"
linea "errores en la base grande (cierre limpio)" errores_grande "la misma orden en una base vacía" errores_vacia
linea "errores en la base grande (tras una caída)" errores_sin_cierre "la misma orden en una base vacía" errores_vacia
[ "$VERIFICA" = 1 ] && linea "verificar" verificar "PRAGMA quick_check del shell" shell_check
linea "compactar" compactar "sqlcipher_export del shell" shell_export
printf "%-46s %8s MB\n" "Quelnor.MDB compactada" "$T_COMPACTA"
