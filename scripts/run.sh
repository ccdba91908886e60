#!/usr/bin/env bash
# Installs what is missing, builds, and opens Vardel on the demo installation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
DEMO="${VARDEL_DEMO:-$PWD/demo}"
mkdir -p "$DEMO"
export LANG="${LANG:-pt_BR.UTF-8}"
exec build/bin/vardel --instalacao "$DEMO"
