#!/usr/bin/env bash
# Runs the checks of .clang-tidy over the project's sources.
#
#   scripts/clang-tidy.sh [-p BUILD] [FILE|FOLDER...]
#
# BUILD is a configured build folder whose compile_commands.json is used (default: build-asan,
# else build); its generated sources (moc, UNO headers) must exist, so build it first. Without
# FILE or FOLDER every .cpp under src/ is checked. Prints the findings and a last line with their
# count; exit status 1 when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."

pasta=""
if [ "${1:-}" = "-p" ]; then
  pasta="$2"
  shift 2
fi
if [ -z "$pasta" ]; then
  if [ -f build-asan/compile_commands.json ]; then pasta=build-asan; else pasta=build; fi
fi
if [ ! -f "$pasta/compile_commands.json" ]; then
  echo "clang-tidy: no $pasta/compile_commands.json; configure and build a folder first" >&2
  exit 2
fi
TIDY="$(command -v clang-tidy-14 || command -v clang-tidy)"

alvos=("$@")
if [ ${#alvos[@]} -eq 0 ]; then alvos=(src); fi
mapfile -t arquivos < <(find "${alvos[@]}" -name '*.cpp' | sort)
# Only files the build compiles (a file of an absent optional part has no command).
conhecidos=()
for a in "${arquivos[@]}"; do
  if grep -qF "\"file\": \"$PWD/$a\"" "$pasta/compile_commands.json"; then conhecidos+=("$a"); fi
done

saida="$(mktemp)"
trap 'rm -f "$saida"' EXIT
printf '%s\n' "${conhecidos[@]}" |
  xargs -P "$(nproc)" -n 4 "$TIDY" -p "$pasta" --quiet 2>/dev/null >"$saida" || true
# (grep finds nothing on a clean run: its status must not end the script)
achados=$( (grep -E '^[^ ].*: (warning|error): ' "$saida" || true) | sort -u | wc -l)
# Header findings repeat once per file that includes the header: each is printed once.
grep -E '^[^ ].*: (warning|error): ' "$saida" | sort -u || true
echo "clang-tidy: ${#conhecidos[@]} file(s), $achados finding(s)"
[ "$achados" -eq 0 ]
