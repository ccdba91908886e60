#!/usr/bin/env bash
# The Debian package, as a workstation gets it: builds it (scripts/package.sh), checks it
# with lintian (no error; every warning must be one the README lists with its reason),
# installs it with apt-get, runs the installed programs from a folder outside the source
# tree on a demo installation, removes it and checks that nothing of it is left but the
# Lumet.ini this test wrote into /opt/lumet (which it then deletes itself).
#
# It installs and removes the package "vardel" on this machine (as root, or with sudo), so
# it refuses to run where vardel is already installed or /opt/lumet already has a Lumet.ini.
# VARDEL_PACOTE=FILE tests that package file instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ="$PWD"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PASTA=/opt/lumet

falha() {
  echo "test-package: $*" >&2
  exit 1
}

if dpkg-query -W -f='${Status}' vardel 2>/dev/null | grep -q "installed"; then
  falha "the package vardel is already installed here; remove it first (the test installs and removes it)"
fi
if [ -e "$PASTA/Lumet.ini" ]; then
  falha "$PASTA/Lumet.ini already exists (an installation of the suite); the test would write it"
fi

if [ -n "${VARDEL_PACOTE:-}" ]; then
  DEB="$(realpath "$VARDEL_PACOTE")"
else
  bash scripts/package.sh >/dev/null
  DEB="$(ls "$RAIZ"/build/pacote/vardel_*.deb)"
fi
VERSAO="$(dpkg-deb -f "$DEB" Version)"
echo "test-package: $(basename "$DEB")"

# lintian: no error; each warning must be listed in the README's section on the package.
LINTIAN="$(lintian --fail-on error "$DEB")" || { echo "$LINTIAN" >&2; falha "lintian reports errors"; }
if [ -n "$LINTIAN" ]; then echo "$LINTIAN"; fi
for tag in $(printf '%s\n' "$LINTIAN" | awk '$1 == "W:" { print $3 }' | sort -u); do
  grep -q -- "\`$tag\`" README.md || falha "lintian warning $tag is not listed in the README"
done

TMP="$(mktemp -d /tmp/vardel-pacote-XXXXXX)"
chmod 755 "$TMP"
INSTALADO=0
limpa() {
  local codigo=$?
  if [ "$INSTALADO" = 1 ]; then
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vardel >/dev/null 2>&1 || true
  fi
  $SUDO rm -f "$PASTA/Lumet.ini"
  $SUDO rmdir "$PASTA" 2>/dev/null || true
  rm -rf "$TMP"
  exit "$codigo"
}
trap limpa EXIT

INSTALADO=1
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$DEB" >/dev/null
dpkg-query -L vardel >"$TMP/arquivos"

# Layout: the programs in /opt/lumet, links in /usr/bin, the example file and no Lumet.ini.
for p in vardel vardel-cli; do
  [ -x "$PASTA/$p" ] || falha "$PASTA/$p missing"
  [ "$(readlink "/usr/bin/$p")" = "$PASTA/$p" ] || falha "/usr/bin/$p is not a link to $PASTA/$p"
done
[ -f "$PASTA/Lumet.ini.exemplo" ] || falha "$PASTA/Lumet.ini.exemplo missing"
! grep -qx "$PASTA/Lumet.ini" "$TMP/arquivos" || falha "the package ships Lumet.ini"
zcat /usr/share/man/man1/vardel-cli.1.gz | grep -q "Vardel $VERSAO" || falha "manual page of another version"
COMPLETA=/usr/share/bash-completion/completions/vardel-cli
[ -f "$COMPLETA" ] || falha "$COMPLETA missing"
[ "$(bash -c "source $COMPLETA; COMP_WORDS=(vardel-cli sisoc); COMP_CWORD=1; _vardel_cli; echo \${COMPREPLY[*]}")" = sisocp ] \
  || falha "the bash completion of vardel-cli does not complete sisoc"

# The installed programs, from a folder outside the source tree, with a plain environment.
cd "$TMP"
roda() {
  env -i PATH=/usr/bin:/bin HOME="$TMP" LANG=pt_BR.UTF-8 "$@"
}
[ "$(roda vardel-cli --version)" = "vardel-cli $VERSAO" ] || falha "vardel-cli --version is not $VERSAO"
roda vardel-cli criar-base-demo "$TMP/demo" --empenhos 200 >/dev/null
roda vardel-cli --instalacao "$TMP/demo" sisocp --semestre 1 --saida "$TMP/sisocp1.txt" --pdf "$TMP/sisocp1.pdf" >/dev/null
[ -s "$TMP/sisocp1.txt" ] || falha "sisocp wrote no file"
[ "$(head -c 4 "$TMP/sisocp1.pdf")" = "%PDF" ] || falha "sisocp wrote no PDF report"

# Without --instalacao, through the link in /usr/bin: the installation is /opt/lumet.
$SUDO cp "$TMP/demo/Lumet.ini" "$PASTA/Lumet.ini"
roda vardel-cli diagnostico >"$TMP/diagnostico" || { cat "$TMP/diagnostico" >&2; falha "diagnostico failed"; }
grep -q "$PASTA/Lumet.ini" "$TMP/diagnostico" || { cat "$TMP/diagnostico" >&2; falha "the installation is not $PASTA"; }
roda vardel-cli sisocp --semestre 2 --saida "$TMP/sisocp2.txt" >/dev/null
[ -s "$TMP/sisocp2.txt" ] || falha "sisocp on $PASTA wrote no file"
cd "$RAIZ"

# Removal: nothing of the package is left; the Lumet.ini the test wrote stays.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vardel >/dev/null
INSTALADO=0
if dpkg-query -W -f='${Status}' vardel 2>/dev/null | grep -q "installed"; then
  falha "vardel is still installed"
fi
while IFS= read -r f; do
  if [ -L "$f" ] || { [ -e "$f" ] && [ ! -d "$f" ]; }; then falha "$f left after removal"; fi
done <"$TMP/arquivos"
[ -f "$PASTA/Lumet.ini" ] || falha "the removal took the installation's Lumet.ini"
[ "$(ls -A "$PASTA")" = "Lumet.ini" ] || falha "$PASTA holds more than Lumet.ini after removal"
[ ! -e /usr/share/doc/vardel ] || falha "/usr/share/doc/vardel left after removal"
echo "test-package: installed, ran and removed $(basename "$DEB")"
