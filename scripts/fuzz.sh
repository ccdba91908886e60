#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# into build-asan and runs each for SECONDS (default 60) over a copy of its corpus
# (fuzz/corpus/<target>). Prints per target the executions and the findings; exits non-zero
# when any target crashed, leaked, hung or broke one of its checks. The inputs that did are
# kept in build-asan/fuzz-achados/<target>/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#   VARDEL_FUZZ_PARALELO=2 scripts/fuzz.sh 300      # two targets at a time
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$(pwd)

SEGUNDOS=${1:-60}
if [ $# -gt 0 ]; then shift; fi
if ! [[ "$SEGUNDOS" =~ ^[0-9]+$ ]] || [ "$SEGUNDOS" -lt 1 ]; then
  echo "uso: scripts/fuzz.sh [SEGUNDOS] [ALVO...]" >&2
  exit 2
fi
PARALELO=${VARDEL_FUZZ_PARALELO:-1}
BUILD=${VARDEL_BUILD_ASAN:-build-asan}

scripts/setup.sh

LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  "${LAUNCHER[@]}" -DVARDEL_SANITIZERS=address,undefined -DVARDEL_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j2 --target vardel_fuzz

if [ $# -gt 0 ]; then
  ALVOS=("$@")
else
  ALVOS=()
  for d in fuzz/corpus/*/; do ALVOS+=("$(basename "$d")"); done
fi

# The program's users' settings; the sanitizers stop at the first fault.
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

TRABALHO=$(mktemp -d)
trap 'rm -rf "$TRABALHO"' EXIT
ACHADOS="$RAIZ/$BUILD/fuzz-achados"

roda() {
  local alvo=$1
  local corpus="$TRABALHO/$alvo" achados="$ACHADOS/$alvo"
  rm -rf "$achados"
  mkdir -p "$corpus" "$achados"
  cp fuzz/corpus/"$alvo"/* "$corpus"/
  local rc=0
  "$RAIZ/$BUILD/fuzz/$alvo" -max_total_time="$SEGUNDOS" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$achados/" "$corpus" >"$TRABALHO/$alvo.log" 2>&1 || rc=$?
  echo "$rc" >"$TRABALHO/$alvo.rc"
}

ativos=0
for alvo in "${ALVOS[@]}"; do
  if [ ! -x "$BUILD/fuzz/$alvo" ]; then
    echo "fuzz: alvo desconhecido: $alvo" >&2
    exit 2
  fi
  roda "$alvo" &
  ativos=$((ativos + 1))
  if [ "$ativos" -ge "$PARALELO" ]; then
    wait -n || true
    ativos=$((ativos - 1))
  fi
done
wait

falhou=0
printf '%-26s %12s %8s  %s\n' alvo execucoes achados resultado
for alvo in "${ALVOS[@]}"; do
  rc=$(cat "$TRABALHO/$alvo.rc")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$TRABALHO/$alvo.log" | tail -1)
  achados=$(find "$ACHADOS/$alvo" -type f | wc -l)
  if [ "$rc" -eq 0 ] && [ "$achados" -eq 0 ]; then
    resultado=ok
  else
    resultado="FALHOU (saída $rc; registro: $ACHADOS/$alvo.log)"
    cp "$TRABALHO/$alvo.log" "$ACHADOS/$alvo.log"
    falhou=1
  fi
  printf '%-26s %12s %8s  %s\n' "$alvo" "${execs:-?}" "$achados" "$resultado"
done
exit $falhou
