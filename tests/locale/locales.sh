#!/usr/bin/env bash
# The amounts under three system locales: the test programs that show, type, list and compare
# amounts through the real screens (offscreen) and the batch command run once under each of
# C.UTF-8 (decimal point), en_US.UTF-8 (decimal point, comma grouping) and es_AR.UTF-8, and
# must pass alike: the program writes "1.234,56" whatever the locale.
#
#   locales.sh BUILD_DIR TEST_PROGRAM...      (paths relative to BUILD_DIR)
#
# A locale the machine lacks is generated for this run only, into a temporary folder named
# by LOCPATH (localedef from the Debian package `locales`; no root needed).
set -euo pipefail
construccion="$1"
shift

locpath="$(mktemp -d)"
trap 'rm -rf "$locpath"' EXIT
for l in en_US es_AR; do
  if ! locale -a 2>/dev/null | grep -qi "^${l}\.utf-\?8$"; then
    localedef -i "$l" -f UTF-8 "$locpath/$l.UTF-8" >/dev/null 2>&1 || {
      echo "No se pudo generar la configuración regional $l.UTF-8 (paquete locales)." >&2
      exit 1
    }
  fi
done
export LOCPATH="$locpath"

falla=0
for regional in C.UTF-8 en_US.UTF-8 es_AR.UTF-8; do
  # The locale really applies: its decimal mark and grouping, as the C library reads them.
  marcas="$(LC_ALL="$regional" locale decimal_point thousands_sep | tr '\n' ' ')"
  echo "== $regional (separador decimal y de miles: $marcas)"
  for programa in "$@"; do
    if ! LC_ALL="$regional" LANG="$regional" LC_NUMERIC="$regional" \
        "$construccion/$programa" --gtest_brief=1; then
      echo "FALLA: $programa con $regional" >&2
      falla=1
    fi
  done
done
exit "$falla"
