#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs each on its
# corpus, one after the other, each on one process.
#
#   fuzz/corre.sh                 every target 20 seconds (what ./test.sh runs)
#   fuzz/corre.sh 600             every target 10 minutes, then the corpus minimised
#   fuzz/corre.sh 600 fuzz_plantilla fuzz_rutinas    only those targets
#
# A short run (under 300 seconds) leaves fuzz/corpus as it is: new inputs go to a scratch
# folder. A long run then merges (-merge=1) the committed corpus and its new inputs into the
# smallest set with the same coverage, which replaces fuzz/corpus/<target>; the hand-made
# seeds (semilla-*) and the inputs that once found a fault (crash-*, leak-*, timeout-*) are
# always kept. Its log, with libFuzzer's figures, is build-fuzz/registros/<target>.log.
#
# A crash, a leak, undefined behaviour or a violated property stops the target: the input is
# written to build-fuzz/hallazgos/ and the script ends with status 1 after the other targets.
set -uo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUELNOR_BUILD_FUZZ_DIR:-$RAIZ/build-fuzz}"
SEGUNDOS="${1:-20}"
shift || true
OBJETIVOS=("$@")
[ "${#OBJETIVOS[@]}" -gt 0 ] ||
  OBJETIVOS=(fuzz_rutinas fuzz_cuit_linea fuzz_plantilla fuzz_linea_importacion fuzz_lector_planilla)

CC=clang CXX=clang++ cmake -S "$RAIZ" -B "$BUILD" -G Ninja \
  -DQUELNOR_BUILD_FUZZ=ON -DQUELNOR_BUILD_TESTS=OFF >/dev/null || exit 2
cmake --build "$BUILD" --target "${OBJETIVOS[@]}" || exit 2

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$BUILD/hallazgos" "$BUILD/registros"

fallas=0
for objetivo in "${OBJETIVOS[@]}"; do
  corpus="$RAIZ/fuzz/corpus/$objetivo"
  nuevo="$BUILD/nuevo/$objetivo"
  rm -rf "$nuevo" && mkdir -p "$nuevo" "$corpus"
  registro="$BUILD/registros/$objetivo.log"
  # The longest input worth trying: a routine's text or a command line is short; a template
  # is a few KiB; an import file of a dozen lines.
  case "$objetivo" in
    fuzz_rutinas | fuzz_cuit_linea) largo=256 ;;
    fuzz_plantilla) largo=16384 ;;
    *) largo=4096 ;;
  esac
  echo "== $objetivo: $SEGUNDOS s sobre $(ls "$corpus" | wc -l) entradas"
  # New inputs are written to the first folder, so the committed corpus is only read.
  # Under ASan a long run holds about 1 GiB (the quarantine of freed memory): room up to 4.
  "$BUILD/fuzz/$objetivo" -max_total_time="$SEGUNDOS" -max_len="$largo" -timeout=30 \
    -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$BUILD/hallazgos/$objetivo-" "$nuevo" "$corpus" >"$registro" 2>&1
  estado=$?
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::|^Done' "$registro" | tail -8
  if [ "$estado" -ne 0 ]; then
    echo "FALLA en $objetivo (estado $estado): el registro es $registro"
    grep -E 'Propiedad violada|runtime error|ERROR: |SUMMARY|Test unit written' "$registro" | head -10
    fallas=$((fallas + 1))
    continue
  fi
  if [ "$SEGUNDOS" -ge 300 ]; then
    minimo="$BUILD/minimo/$objetivo"
    rm -rf "$minimo" && mkdir -p "$minimo"
    "$BUILD/fuzz/$objetivo" -merge=1 -max_len="$largo" "$minimo" "$corpus" "$nuevo" \
      >>"$registro" 2>&1 || {
      echo "FALLA al minimizar $objetivo: el registro es $registro"
      fallas=$((fallas + 1))
      continue
    }
    find "$corpus" -maxdepth 1 -type f \( -name 'semilla-*' -o -name 'crash-*' -o -name 'leak-*' \
      -o -name 'timeout-*' \) -exec cp {} "$minimo/" \;
    # One copy of each input: a kept seed may also have been chosen under its hash name.
    (cd "$minimo" && for f in semilla-* crash-* leak-* timeout-*; do
      [ -f "$f" ] || continue
      h="$(sha1sum "$f" | cut -d' ' -f1)"
      [ -f "$h" ] && rm -f "$h"
    done)
    rm -rf "$corpus" && mv "$minimo" "$corpus"
    echo "   corpus minimizado: $(ls "$corpus" | wc -l) entradas, $(cat "$corpus"/* | wc -c) bytes"
  fi
done

# The closing line, in the form test runners are read by.
echo "fuzzing: $((${#OBJETIVOS[@]} - fallas)) passed, $fallas failed"
[ "$fallas" -eq 0 ]
