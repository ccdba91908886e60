#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Every #include reached by a link of its library, and no cycle between the libraries.
python3 scripts/dependency-check.py
# Every C++ file follows .clang-format (scripts/format-check.sh --fix formats them).
bash scripts/format-check.sh
python3 -m unittest discover -s tests/scripts -p '*_test.py'
# Warnings are errors here: the build must stay free of them.
bash scripts/build.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 QT_QPA_PLATFORM=offscreen
# The tests' own Firebird server on loopback (its own port and folders) for the tests of the
# "host/port:path" form; stopped at the end when this run started it.
if ! bash scripts/firebird-server.sh status >/dev/null; then
  trap 'bash scripts/firebird-server.sh stop >/dev/null' EXIT
fi
bash scripts/firebird-server.sh start
VARDEL_FB_SERVIDOR="$(bash scripts/firebird-server.sh endereco)"
export VARDEL_FB_SERVIDOR VARDEL_FB_SERVIDOR_OBRIGATORIO=1
if [ -z "${VARDEL_SENHA_BD:-}" ]; then
  VARDEL_SENHA_BD="$(cat build/firebird/senha-bd)"
  export VARDEL_SENHA_BD
fi
ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)"
# The same core tests under AddressSanitizer + UndefinedBehaviorSanitizer (clang, build-asan),
# after a short run of every fuzz target over its seed and regression inputs (same folder).
bash scripts/fuzz.sh 5
bash scripts/test-sanitizers.sh asan
# The Debian package: built, checked with lintian, installed, run, removed.
bash scripts/test-package.sh
