#!/usr/bin/env bash
# The host suite's board at scale: N informants (default 1000) with a year of declarations
# each (12 headers, 12 filed versions), in a scratch copy of the built suite. Times the batch
# order `informantes`, which builds the board the window "Contribuyentes" shows with the same
# code, and, with a display (DISPLAY or xvfb-run), the window program from its start until its
# board is on screen.
#   bench/suite.sh [N]       BUILD=<build folder> as the other benchmarks
set -euo pipefail
N=${1:-1000}
source "$(dirname "$0")/comun.sh"
TRABAJO=$(mktemp -d)
trap 'rm -rf "$TRABAJO"' EXIT
mkdir -p "$TRABAJO/Quelnor"
cp -r "$PROGRAMA/." "$TRABAJO/Quelnor/"
cp "$SUITE/quelnor-suite" "$TRABAJO/"
rm -f "$TRABAJO/Quelnor/Quelnor.MDB"*
L="$TRABAJO/Quelnor/quelnor-lote"

# The registry made by the suite itself, and Quelnor.MDB made by a start (refused, since the
# new registry has no such informant, but a start makes the database first).
"$L" informantes > /dev/null
"$L" --carpeta "$TRABAJO/Quelnor" --cuit 30-71234567-1 errores 2> /dev/null || true
echo "Registrando $N contribuyentes con 12 declaraciones cada uno ..."
shell "$TRABAJO/kavrel.mdb" <<FIN > /dev/null
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $N)
INSERT INTO contribs (cuit, descrip, ncontrib)
  SELECT '20-' || printf('%08d', i) || '-0', 'Contribuyente ' || i, i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $N)
INSERT INTO domicilio (ncontrib, calle, nro, localidad, codPostal)
  SELECT i, 'Calle ' || i, '100', 'Rosario', 'S2000' FROM n;
FIN
shell "$TRABAJO/Quelnor/Quelnor.MDB" <<FIN > /dev/null
CREATE TABLE IF NOT EXISTS Presentaciones (Id INTEGER PRIMARY KEY, CUIT DOUBLE NOT NULL,
  Periodo DOUBLE NOT NULL, Secuencia TEXT(2) NOT NULL, FechaHora TEXT(19) NOT NULL,
  NroVerificador TEXT(60) NOT NULL, Archivo TEXT(255) NOT NULL, Tamanio INTEGER NOT NULL,
  Sha256 TEXT(64) NOT NULL, Sujetos INTEGER NOT NULL, Retribuciones INTEGER NOT NULL,
  Colocaciones INTEGER NOT NULL, ConMovimientos INTEGER NOT NULL, MontoPesos INTEGER NOT NULL,
  ImpuestoRetenido INTEGER NOT NULL, ValorFinal INTEGER NOT NULL, ValorRenta INTEGER NOT NULL,
  ValorDividendos INTEGER NOT NULL, ValorOtrasRentas INTEGER NOT NULL, Contenido BLOB NOT NULL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $N),
     m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 12)
INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, SinMovimientos)
  SELECT 20000000000 + i * 10, 202500 + k, '00', '20260101', 'S' FROM n, m;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $N),
     m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 12)
INSERT INTO Presentaciones (CUIT, Periodo, Secuencia, FechaHora, NroVerificador, Archivo,
  Tamanio, Sha256, Sujetos, Retribuciones, Colocaciones, ConMovimientos, MontoPesos,
  ImpuestoRetenido, ValorFinal, ValorRenta, ValorDividendos, ValorOtrasRentas, Contenido)
  SELECT 20000000000 + i * 10, 202500 + k, '00', '2026-01-0' || (k % 9 + 1) || ' 10:00:00', '1',
         'x.TXT', 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, zeroblob(2000) FROM n, m;
FIN

echo "informantes ($N contribuyentes), tres corridas:"
for _ in 1 2 3; do
  /usr/bin/time -f "  %e s, pico %M KB" "$L" informantes > "$TRABAJO/lista.tsv"
done
echo "  $(wc -l < "$TRABAJO/lista.tsv") líneas"
if [ -n "${DISPLAY:-}" ]; then
  echo "quelnor-suite hasta mostrar la grilla (QUELNOR_SUITE_MEDIR=1), tres corridas:"
  for _ in 1 2 3; do
    QUELNOR_SUITE_MEDIR=1 "$TRABAJO/quelnor-suite" 2>&1 | grep -E "^grilla" | sed 's/^/  /'
  done
fi
