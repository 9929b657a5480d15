#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a temporary root (dpkg-deb -x), its
# programs run from there with a temporary HOME and XDG_DATA_HOME. Checks the installed layout,
# the help, an informant added, a declaration made, files imported and a presentation generated
# with its form; every datum under XDG_DATA_HOME/quelnor, owner-only; nothing written into the
# unpacked tree; and a second unpacking (an upgrade) keeping every declaration.
#   paquete.sh PAQUETE.deb CARPETA_EJEMPLOS
set -euo pipefail
DEB=$1
EJEMPLOS=$2
[ -f "$DEB" ] || { echo "No está el paquete $DEB: cmake --build build --target package" >&2; exit 1; }

T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
RAIZ=$T/raiz
export HOME=$T/home XDG_DATA_HOME=$T/datos QT_QPA_PLATFORM=offscreen
unset QUELNOR_CLAVE_BD
mkdir -p "$HOME"
dpkg-deb -x "$DEB" "$RAIZ"

falla() { echo "FALLA: $*" >&2; exit 1; }
for f in usr/bin/quelnor usr/bin/quelnor-suite usr/bin/quelnor-lote \
         usr/share/quelnor/SI010000.MDB usr/share/quelnor/f4500.Rpt \
         usr/share/quelnor/QuelnorAyuda.html usr/share/quelnor/Quelnor.ini \
         usr/share/man/man1/quelnor.1.gz usr/share/man/man1/quelnor-suite.1.gz \
         usr/share/man/man1/quelnor-lote.1.gz \
         usr/share/applications/ar.gob.kavrel.Quelnor.desktop \
         usr/share/metainfo/ar.gob.kavrel.Quelnor.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/quelnor.svg \
         usr/share/icons/hicolor/48x48/apps/quelnor.png \
         usr/share/icons/hicolor/256x256/apps/quelnor.png usr/share/doc/quelnor/copyright; do
  [ -e "$RAIZ/$f" ] || falla "el paquete no tiene /$f"
done
grep -q '^Exec=quelnor-suite$' "$RAIZ/usr/share/applications/ar.gob.kavrel.Quelnor.desktop" ||
  falla "la entrada del menú no inicia quelnor-suite"

huella() { find "$RAIZ" -printf '%p %s %m %T@\n' | sort; }
ANTES=$(huella)

L=$RAIZ/usr/bin/quelnor-lote
C=(--cuit 20-12345678-6)
# Read whole first: grep -q closing the pipe early would end the writer with SIGPIPE.
AYUDA=$("$L" --ayuda) || falla "quelnor-lote --ayuda"
grep -q '^Uso: quelnor-lote' <<< "$AYUDA" || falla "quelnor-lote --ayuda"
"$L" agregar-informante "${C[@]}" --nombre "Pérez, Ana" --calle "Av. de Mayo" --nro 1370 \
  --localidad "Ciudad Autónoma de Buenos Aires" --codigo-postal C1085ABD 2> /dev/null ||
  falla "agregar-informante"
"$L" "${C[@]}" declarar --periodo 201402 || falla "declarar"
"$L" "${C[@]}" importar --periodo 201402 --tipo 1 --formato csv \
  --archivo "$EJEMPLOS/sujetos.csv" 2> /dev/null || falla "importar sujetos"
"$L" "${C[@]}" importar --periodo 201402 --tipo 2 --formato csv \
  --archivo "$EJEMPLOS/retribuciones.csv" 2> /dev/null || falla "importar retribuciones"
SALIDA=$("$L" "${C[@]}" generar --periodo 201402 --sin-colocaciones \
  --formulario "$XDG_DATA_HOME/quelnor/Quelnor/F4500.pdf" 2> /dev/null) || falla "generar"
PRESENTACION=$(head -1 <<< "$SALIDA")
case "$PRESENTACION" in
  "$XDG_DATA_HOME/quelnor/Quelnor/"*F4500.TXT) ;;
  *) falla "el archivo de presentación no está en la carpeta del usuario: $PRESENTACION" ;;
esac
grep -a -q 'Av. de Mayo 1370' "$PRESENTACION" || falla "el domicilio no está en la presentación"
LISTA=$("$L" informantes) || falla "informantes"
[ "$(cut -f4-6 <<< "$LISTA")" = "$(printf '201402\t00\tS')" ] || falla "informantes"

# The suite starts on the same data and shows the informant.
SUITE=$(QUELNOR_SUITE_MEDIR=1 "$RAIZ/usr/bin/quelnor-suite" 2>&1) ||
  falla "quelnor-suite no arrancó: $SUITE"
grep -q ', 1 contribuyentes' <<< "$SUITE" || falla "quelnor-suite no mostró al contribuyente: $SUITE"

D=$XDG_DATA_HOME/quelnor
for f in "$D/kavrel.mdb" "$D/sistema.mdb" "$D/Quelnor/Quelnor.MDB" "$D/Quelnor/Quelnor.ini" \
         "$PRESENTACION" "$D/Quelnor/F4500.pdf"; do
  [ -f "$f" ] || falla "falta $f"
  [ "$(stat -c %a "$f")" = 600 ] || falla "$f no es sólo del usuario ($(stat -c %a "$f"))"
done
[ "$(stat -c %a "$D")" = 700 ] || falla "la carpeta de datos no es sólo del usuario"
[ "$ANTES" = "$(huella)" ] || { diff <(echo "$ANTES") <(huella) >&2; falla "se escribió en el árbol instalado"; }

# An upgrade: the package unpacked anew over the old tree keeps the user's declarations.
rm -rf "$RAIZ" && dpkg-deb -x "$DEB" "$RAIZ"
HISTORIAL=$("$L" "${C[@]}" historial) || falla "historial tras actualizar"
[ "$(wc -l <<< "$HISTORIAL")" = 1 ] || falla "la presentación no sobrevivió a la actualización"
"$L" "${C[@]}" declarar --periodo 201403 --sin-movimientos || falla "declarar tras actualizar"
echo "paquete: correcto"
