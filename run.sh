#!/usr/bin/env bash
# Installs what is missing, builds, lays out the demo host suite and starts the program
# for the demo informant.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

quelnor_install
quelnor_build

SUITE="$QUELNOR_BUILD/suite"
PROGRAMA="$SUITE/Quelnor"
INFORMANTE="30-71234567-1"

if [ -x "$PROGRAMA/Quelnor" ]; then
  cd "$PROGRAMA"
  exec ./Quelnor "$INFORMANTE"
fi

echo "Suite de demostración lista en: $SUITE"
echo "  Carpeta del programa: $PROGRAMA (SI010000.MDB, Quelnor.ini)"
echo "  Bases de la suite:    $SUITE/kavrel.mdb, $SUITE/sistema.mdb"
echo "El programa de ventanas todavía no forma parte de la compilación."
