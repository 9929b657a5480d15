#!/usr/bin/env bash
# Writes the example spreadsheets of this folder with the program itself: imports a few valid
# records of each type from the hand-written sheets below (`importar --formato csv`, with every
# check) into a scratch copy of the built program folder, then writes each type back with
# `exportar`, which is what lands here.
#
#   ejemplos/genera.sh          (BUILD=<build folder>, default ./build)
set -euo pipefail
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$RAIZ/build}
SUITE=$BUILD/suite
LOTE=$SUITE/Quelnor/quelnor-lote
[ -x "$LOTE" ] || { echo "Falta $LOTE: compile primero." >&2; exit 2; }
TRABAJO=$(mktemp -d "${TMPDIR:-/tmp}/quelnor-ejemplos.XXXXXX")
trap 'rm -rf "$TRABAJO"' EXIT
mkdir -p "$TRABAJO/Quelnor"
cp "$SUITE/kavrel.mdb" "$SUITE/sistema.mdb" "$TRABAJO/"
cp "$SUITE/Quelnor/SI010000.MDB" "$SUITE/Quelnor/Quelnor.ini" "$TRABAJO/Quelnor/"
lote() { "$LOTE" --cuit 30712345671 --carpeta "$TRABAJO/Quelnor" "$@"; }

printf '%s\r\n' \
  'TipoPersona;NIF;ApynRsoc;TipoDoc_Ent;NroDoc_Descripcion;PaisExpidio;Nacionalidad;PaisResidencia;EstadoProvincia;CiudadLocalidad;Direccion;LugarNacimiento_Constitucion;FechaNacimiento_Constitucion;ResidenciaTributaria;CDI;ApynRepresentante;CUITRepresentante' \
  '1;0012345678;García Núñez, José;01;AB123456;840;724;840;New York;New York;5th Avenue 1234;76;12/04/1975;840;;;' \
  '2;US-77-0001;Empresa Extranjera SA;01;;0;0;840;Delaware;Wilmington;Orange Street 1209;840;15/03/2001;840;;;' \
  > "$TRABAJO/sujetos.csv"
printf '%s\r\n' \
  'NIF;TipoRetribucion;FechaPago;MontoPesos;TipoMoneda;MontoMonedaOriginal;ImpuestoRetenido;DenominacionEntidad;TipoCuenta;NumeroCuenta;PaisDestino' \
  '0012345678;1;15/02/2014;"123.456,78";USD;"15.432,10";"12.345,68";Bank of America;Corriente;ACC-0012345678;840' \
  'US-77-0001;1;28/02/2014;1500,5;USD;187,56;0;Citibank;Corriente;0001-2345;840' \
  > "$TRABAJO/retribuciones.csv"
printf '%s\r\n' \
  'NIF;TipoInversion;DescripcionTenencia;DetalleOtrosActivos;ClaveIdentificacionInversion;ValorFinal;ValorRenta;ValorDividendos;ValorOtrasRentas' \
  '0012345678;01;00;;CUENTA-0012345678;1000,00;5,00;0;0' \
  'US-77-0001;01;00;;CUENTA-US-77-0001;25000;120,50;0;0' \
  > "$TRABAJO/colocaciones.csv"

lote declarar --periodo 201402 2> /dev/null
for t in 1:sujetos 2:retribuciones 3:colocaciones; do
  IFS=: read -r TIPO NOMBRE <<< "$t"
  if ! lote importar --periodo 201402 --tipo "$TIPO" --formato csv --archivo "$TRABAJO/$NOMBRE.csv" \
      2> "$TRABAJO/err.txt"; then
    cat "$TRABAJO/err.txt" >&2; lote errores --detalle >&2 || true; exit 1
  fi
  lote exportar --periodo 201402 --tipo "$TIPO" --archivo "$RAIZ/ejemplos/$NOMBRE.csv" > /dev/null 2>&1
done
echo "Escritos: ejemplos/sujetos.csv, ejemplos/retribuciones.csv, ejemplos/colocaciones.csv"
