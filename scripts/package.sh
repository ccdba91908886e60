#!/usr/bin/env bash
# Builds the Debian package build/pacote/vardel_<version>_<arch>.deb (CPack; the version is
# the project's VERSION in CMakeLists.txt). Install it with
#   sudo apt-get install ./build/pacote/vardel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
rm -f build/pacote/vardel_*.deb
(cd build && cpack -G DEB --config CPackConfig.cmake >/dev/null)
ls build/pacote/vardel_*.deb
