#!/usr/bin/env bash
# Installs every Debian package Vardel needs to build, run and test.
# Idempotent: on a ready machine it only asks dpkg and returns in seconds.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils firebird3.0-server
  xvfb xauth imagemagick poppler-utils fonts-dejavu-core
  dpkg-dev lintian hyperfine locales python3 valgrind
  clang-14 libclang-rt-14-dev clang-tidy clang-format
  libreoffice-calc-nogui libreoffice-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # The server package must not start anything by itself: tests start it on loopback when they need it.
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests and the scripts run under Brazilian regional settings: the C library needs the
# locale generated, or every program started with LANG=pt_BR.UTF-8 warns about it.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf8'; then
  echo "setup: generating the pt_BR.UTF-8 locale"
  $SUDO sed -i -E 's/^# *(pt_BR\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
