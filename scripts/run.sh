#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo installation (once) and opens Vardel on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
DEMO="${VARDEL_DEMO:-$PWD/demo}"
export LANG="${LANG:-pt_BR.UTF-8}"
case "$LANG" in C|C.*|POSIX) export LANG=pt_BR.UTF-8 ;; esac
if ! ls "$DEMO"/ARQ*/LUMET*.FDB >/dev/null 2>&1; then
  build/bin/vardel-cli criar-base-demo "$DEMO"
fi
exec build/bin/vardel --instalacao "$DEMO"
