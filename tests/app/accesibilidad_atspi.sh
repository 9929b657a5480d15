#!/usr/bin/env bash
# Accessibility check of the window program through AT-SPI, on a virtual X server with a
# private D-Bus session (the accessibility bus starts on demand inside it). Needs the build
# (build/suite) and the packages xvfb, xauth, dbus, at-spi2-core and python3-pyatspi.
# Run by hand: tests/app/accesibilidad_atspi.sh   (exits non-zero when something is missing)
set -euo pipefail
cd "$(dirname "$0")"
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- /usr/bin/python3 ./accesibilidad_atspi.py "$@"
