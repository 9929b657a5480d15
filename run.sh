#!/usr/bin/env bash
# Installs what is missing, builds, lays out the demo host suite and starts the program
# for the demo informant, as the host suite would.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

quelnor_install
quelnor_build

SUITE="$QUELNOR_BUILD/suite"
PROGRAMA="$SUITE/Quelnor"
INFORMANTE="30-71234567-1"

if [ ! -x "$PROGRAMA/Quelnor" ]; then
  echo "No se encuentra el programa $PROGRAMA/Quelnor: la compilación no lo generó." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "Quelnor es un programa de ventanas y no hay una pantalla disponible (DISPLAY)." >&2
  echo "Para probarlo sin pantalla: xvfb-run -a $0" >&2
  exit 1
fi

cd "$PROGRAMA"
exec ./Quelnor "$INFORMANTE"
