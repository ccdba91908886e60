#!/usr/bin/env bash
# Runs the core test programs under the sanitizers, each program once as a whole process.
#
#   scripts/test-sanitizers.sh asan   AddressSanitizer + UndefinedBehaviorSanitizer (build-asan):
#                                     every test program but the LibreOffice workbook tests
#   scripts/test-sanitizers.sh tsan   ThreadSanitizer (build-tsan): the programs that start
#                                     threads (analytics, workflow, file manager and its windows)
#   scripts/test-sanitizers.sh all    both (the default)
#
# Both folders are built with clang (clang++-14) and only the targets the run needs. The first
# fault a sanitizer finds stops that program. Suppressions: tests/sanitizers/*.supp, only for
# libraries that are not built here (Qt, Firebird, LibreOffice), each entry with its reason.
# A program's whole output goes to <folder>/sanitizers/<program>.log; one line per program says
# PASS or FAIL. Exit status 0 only when every program passed.
#
# The Firebird server on loopback: when VARDEL_FB_SERVIDOR is already in the environment (the
# caller started it, as scripts/test.sh does) it is used as it is (an empty value skips the
# server's tests); otherwise the server is started as scripts/test.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."

modo="${1:-all}"
case "$modo" in
  asan | tsan | all) ;;
  *)
    echo "usage: scripts/test-sanitizers.sh [asan|tsan|all]" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh

SUPP="$PWD/tests/sanitizers"
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 QT_QPA_PLATFORM=offscreen
if [ -z "${VARDEL_FB_SERVIDOR+x}" ]; then
  bash scripts/firebird-server.sh start
  VARDEL_FB_SERVIDOR="$(bash scripts/firebird-server.sh endereco)"
  export VARDEL_FB_SERVIDOR VARDEL_FB_SERVIDOR_OBRIGATORIO=1
  if [ -z "${VARDEL_SENHA_BD:-}" ]; then
    VARDEL_SENHA_BD="$(cat build/firebird/senha-bd)"
    export VARDEL_SENHA_BD
  fi
fi

# Program, then the gtest filter of its cases left out ("" for none).
ASAN_PROGRAMAS=(
  "base_tests" ""
  "texto_tests" ""
  "firebird_tests" ""
  "tabelas_tests" ""
  "tabelas_ui_tests" ""
  "instalacao_tests" ""
  "modulodados_tests" ""
  "relatorio_tests" ""
  "errors_tests" ""
  "errors_servidor_tests" ""
  "errors_ui_tests" ""
  "components_tests" ""
  "analytics_tests" ""
  "analytics_ui_tests" ""
  "workflow_tests" ""
  "ponte_tests" ""
  "filemanager_tests" ""
  "filemanager_gerente_tests" ""
  "filemanager_ui_tests" ""
  # The workbook tests start LibreOffice Calc, whose libraries are not instrumented.
  "exports_tests" "PlanilhaTest.*:Casos/PlanilhaFalhaTest.*:PlanilhaCalcTest.*"
  "exports_ui_tests" ""
  "comum_tests" ""
  "demo_tests" ""
  "cli_tests" "ComandosAdiantamentosTest.Anexo1PreencheECopiaAPlanilhaSemTocarNaOriginal"
  "app_ui_tests" ""
)
TSAN_PROGRAMAS=(
  "analytics_tests" ""
  "analytics_ui_tests" ""
  # The TLS case makes its certificates with openssl through QProcess, which starts the child
  # with clone(): ThreadSanitizer 14's own check fails there ("tsan_rtl.cpp:234"), in any program.
  "workflow_tests" "Requisicao.TlsComAutoridadePropriaSoComOArquivoDaConfiguracao"
  "filemanager_tests" ""
  "filemanager_gerente_tests" ""
  "filemanager_ui_tests" ""
)

configura() { # folder sanitizers
  if [ ! -f "$1/build.ninja" ] || ! grep -q "^VARDEL_SANITIZERS:STRING=$2\$" "$1/CMakeCache.txt"; then
    local ccache=()
    if command -v ccache >/dev/null; then ccache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    CC=clang-14 CXX=clang++-14 cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${ccache[@]}" \
      -DVARDEL_SANITIZERS="$2" >/dev/null
  fi
}

falhas=0
roda() { # name folder programs...
  local nome="$1" pasta="$2"
  shift 2
  local alvos=() filtros=()
  while [ $# -gt 0 ]; do
    alvos+=("$1")
    filtros+=("$2")
    shift 2
  done
  cmake --build "$pasta" --parallel "$(nproc)" --target "${alvos[@]}" ${EXTRA_ALVOS:-}
  mkdir -p "$pasta/sanitizers"
  local i
  for i in "${!alvos[@]}"; do
    local p="${alvos[$i]}" args=() inicio fim rc
    if [ -n "${filtros[$i]}" ]; then args=("--gtest_filter=-${filtros[$i]}"); fi
    # Window tests: allocations made inside Qt (built without frame pointers) are traced by
    # the slow unwinder, so that the suppressions can see Qt's frames.
    local opcoes="${ASAN_OPTIONS:-}"
    if [[ "$p" == *_ui_tests && -n "$opcoes" ]]; then opcoes="$opcoes:fast_unwind_on_malloc=0"; fi
    inicio=$(date +%s)
    set +e
    ASAN_OPTIONS="$opcoes" timeout 3600 "$pasta/bin/$p" "${args[@]}" >"$pasta/sanitizers/$p.log" 2>&1
    rc=$?
    # LeakSanitizer's own tracer sometimes dies while it stops the threads a program leaves
    # running at exit (the analytics client's free-running hits, the Firebird client's network
    # threads): "LeakSanitizer has encountered a fatal error" is the tool failing, not a leak
    # report. The program then runs again the same way, and a third time without the leak
    # check (every other check stays); the line says so.
    local nota="" tentativa
    for tentativa in 2 3; do
      if [ $rc -eq 0 ] || ! grep -q 'LeakSanitizer has encountered a fatal error' "$pasta/sanitizers/$p.log" \
        || grep -q -E 'ERROR: (Address|Leak)Sanitizer: |runtime error:|\[  FAILED  \]' "$pasta/sanitizers/$p.log"; then
        break
      fi
      mv "$pasta/sanitizers/$p.log" "$pasta/sanitizers/$p.rastreador$tentativa.log"
      local opcoes_vez="$opcoes"
      if [ $tentativa -eq 3 ]; then
        opcoes_vez="${opcoes:+$opcoes:}detect_leaks=0"
        nota=" sem LeakSanitizer: o rastreador falhou duas vezes"
      fi
      ASAN_OPTIONS="$opcoes_vez" timeout 3600 "$pasta/bin/$p" "${args[@]}" >"$pasta/sanitizers/$p.log" 2>&1
      rc=$?
    done
    set -e
    fim=$(date +%s)
    if [ $rc -eq 0 ]; then
      printf '%s %-28s PASS (%ss)%s\n' "$nome" "$p" $((fim - inicio)) "$nota"
    else
      printf '%s %-28s FAIL (exit %s, %ss): %s\n' "$nome" "$p" "$rc" $((fim - inicio)) "$pasta/sanitizers/$p.log"
      grep -m1 -E 'ERROR: (Address|Leak|Thread)Sanitizer|WARNING: ThreadSanitizer|runtime error:|\[  FAILED  \]' \
        "$pasta/sanitizers/$p.log" || true
      falhas=$((falhas + 1))
    fi
  done
}

if [ "$modo" = asan ] || [ "$modo" = all ]; then
  configura build-asan address,undefined
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
  export LSAN_OPTIONS="suppressions=$SUPP/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:suppressions=$SUPP/ubsan.supp"
  # vardel-cli: some command tests run the program itself.
  EXTRA_ALVOS=vardel-cli roda asan build-asan "${ASAN_PROGRAMAS[@]}"
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
fi
if [ "$modo" = tsan ] || [ "$modo" = all ]; then
  configura build-tsan thread
  # No deadlock detector: Firebird's engine holds more locks at once than it can count (64);
  # its own check then fails and the program hangs instead of ending.
  export TSAN_OPTIONS="suppressions=$SUPP/tsan.supp:detect_deadlocks=0:halt_on_error=1"
  roda tsan build-tsan "${TSAN_PROGRAMAS[@]}"
fi

if [ $falhas -ne 0 ]; then
  echo "sanitizers: $falhas program(s) failed"
  exit 1
fi
echo "sanitizers: every program passed"
