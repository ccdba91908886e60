#!/usr/bin/env bash
# Configures and builds Vardel into build/ (programs in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
# A compiler cache, when the machine has one, as the sanitizer and fuzz builds use.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# CMake's own output stays in build/configure.log; it is shown when the configuration fails.
if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >build/configure.log 2>&1; then
  cat build/configure.log >&2
  echo "build: the configuration failed (above); nothing was built." >&2
  exit 1
fi
cmake --build build --parallel "$(nproc)"
