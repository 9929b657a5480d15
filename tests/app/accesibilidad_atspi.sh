#!/usr/bin/env bash
# Accessibility check of the window program through AT-SPI, on a virtual X server with a
# private D-Bus session (the accessibility bus starts on demand inside it). Needs the build
# (build/suite) and the packages xvfb, xauth, dbus, at-spi2-core and python3-pyatspi.
# Run by hand: tests/app/accesibilidad_atspi.sh   (exits non-zero when something is missing)
#
# xvfb-run picks the first free display; when another virtual server starts at the same
# moment the program may find no display, so the check is tried up to three times.
set -uo pipefail
cd "$(dirname "$0")"
for intento in 1 2 3; do
  xvfb-run -a -s "-screen 0 1280x800x24" \
    dbus-run-session -- /usr/bin/python3 ./accesibilidad_atspi.py "$@"
  codigo=$?
  [ "$codigo" -eq 0 ] && exit 0
  echo "Intento $intento sin éxito (código $codigo)." >&2
done
exit "$codigo"
