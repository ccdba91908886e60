#!/usr/bin/env bash
# Whole processes on the 100000-commitment demonstration installation, each next to what
# isql-fb does with the same database in the same run, compared by CPU time (user + system)
# with the two sides run alternately: on a machine loaded by other work the ratios, not the
# times, are what to compare:
#   - vardel-cli diagnostico (the whole start-up and its checks) next to isql-fb connecting
#     and answering one query;
#   - vardel-cli sisadi (a year of 100000 advance payments) next to isql-fb fetching the
#     SISADI statement into /dev/null.
# The installation is <build>/bench/inicio100k (VARDEL_BENCH_INICIO), created once, with the
# advances topped up to 100000. Needs isql-fb (scripts/setup.sh installs it); valgrind for the
# instruction counts of VARDEL_BENCH_INSTRUCOES=1.
set -euo pipefail
cd "$(dirname "$0")/../.."
BIN="${VARDEL_BIN:-build/bin}"
DIR="${VARDEL_BENCH_INICIO:-build/bench/inicio100k}"
RODADAS="${VARDEL_BENCH_RODADAS:-20}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

if ! ls "$DIR"/ARQ*/LUMET*.FDB >/dev/null 2>&1; then
  "$BIN/vardel-cli" criar-base-demo "$DIR" --ano 2025 --empenhos 100000 --substituir
fi
BASE="$(ls "$DIR"/ARQ*/LUMET*.FDB | head -1)"
ANO="$(basename "$BASE" .FDB | sed 's/LUMET//')"

# A year of 100000 advance payments (the demo has a few thousand).
echo "select count(*) from DESPES where TPEM = 'AD';" >"$TMP/conta.sql"
ADIANTAMENTOS="$(isql-fb -q -i "$TMP/conta.sql" "$BASE" | awk 'NF && $1 ~ /^[0-9]+$/ { print $1 }')"
if [ "$ADIANTAMENTOS" -lt 100000 ]; then
  cat >"$TMP/adiantamentos.sql" <<SQL
set term ^;
execute block as
declare i integer = 0;
declare n integer = $((100000 - ADIANTAMENTOS));
begin
  while (i < n) do begin
    insert into DESPES (PKEMP, NEMPG, TPEM, CODIF, CATEC, VADEM, VAPAG, DTPAG, SUBEM)
    values (1000000 + :i, 100000 + :i, 'AD', mod(:i, 40) + 1,
            iif(mod(:i, 3) = 0, '3.3.90.30.96', '3.3.90.14.96'), 100 + mod(:i, 99700) / 100.0,
            100 + mod(:i, 99700) / 100.0,
            dateadd(mod(:i, 525600) minute to timestamp '$ANO-01-01 00:00'), 0);
    if (mod(:i, 2) = 0) then
      insert into DESPESAD (PKEMP, FINALIDADE, DTPRESTACAO) values (1000000 + :i, 'Viagem',
        dateadd(mod(:i, 360) day to timestamp '$ANO-01-02 00:00'));
    i = i + 1;
  end
end^
set term ;^
commit;
SQL
  isql-fb -q -i "$TMP/adiantamentos.sql" "$BASE"
fi

echo "select count(*) from CADCLI;" >"$TMP/consulta.sql"
cat >"$TMP/sisadi.sql" <<SQL
select a.pkemp,a.nempg,a.numsub,desfor.nome,desfor.insmf, desfor.inest,a.vapag vadem,a.dtpag,despes.catec,ad.dtprestacao as ate
from viewvapag a
inner join despes on despes.pkemp=a.pkemp
left join desfor  on despes.codif=desfor.codif
left join despesad ad on ad.pkemp=despes.pkemp
where despes.tpem='AD'    and a.vapag>0
and a.dtpag >= timestamp '$ANO-01-01 00:00' and a.dtpag < timestamp '$((ANO + 1))-01-01 00:00'
order by A.dtpag, a.pkemp, a.numsub;
SQL

# CPU time (user + system, from the shell's own accounting of its children) of each pair,
# run alternately so that both sides see the same load; the medians and their ratio.
mede() {
  local nome="$1" rodadas="$2" ta=() tb=() i t ca cb
  local TIMEFORMAT='%3U %3S'
  read -ra ca <<<"$3"
  read -ra cb <<<"$4"
  for ((i = 0; i < rodadas; i++)); do
    t=$( { time "${ca[@]}" >/dev/null 2>&1; } 2>&1 )
    ta+=("$(awk '{ printf "%.0f", ($1 + $2) * 1000 }' <<<"$t")")
    t=$( { time "${cb[@]}" >/dev/null 2>&1; } 2>&1 )
    tb+=("$(awk '{ printf "%.0f", ($1 + $2) * 1000 }' <<<"$t")")
  done
  local ma mb
  ma="$(printf '%s\n' "${ta[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
  mb="$(printf '%s\n' "${tb[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
  printf '%s: %s ms / %s ms de CPU (medianas de %s rodadas) = %sx\n' "$nome" "$mb" "$ma" "$rodadas" \
    "$(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.2f", b / a }')"
}

mede "vardel-cli diagnostico / isql-fb conecta e consulta" "$RODADAS" \
  "isql-fb -q -i $TMP/consulta.sql $BASE" "$BIN/vardel-cli --instalacao $DIR diagnostico"
mede "vardel-cli sisadi / isql-fb busca do SISADI" "$(( (RODADAS + 3) / 4 ))" \
  "isql-fb -q -i $TMP/sisadi.sql -o /dev/null $BASE" \
  "$BIN/vardel-cli --instalacao $DIR sisadi --saida $TMP/sisadi.txt"

# VARDEL_BENCH_INSTRUCOES=1: also the instructions of the start-up pair (valgrind's callgrind
# counts them exactly on a busy machine; a few seconds each).
if [ "${VARDEL_BENCH_INSTRUCOES:-0}" = 1 ] && command -v valgrind >/dev/null; then
  conta() {
    valgrind --tool=callgrind --callgrind-out-file="$TMP/cg.out" "$@" 2>&1 >/dev/null \
      | awk '/Collected :/ { printf "%.1f", $NF / 1e6 }'
  }
  a="$(conta isql-fb -q -i "$TMP/consulta.sql" "$BASE")"
  b="$(conta "$BIN/vardel-cli" --instalacao "$DIR" diagnostico)"
  printf 'vardel-cli diagnostico / isql-fb conecta e consulta: %s M / %s M instruções = %sx\n' "$b" "$a" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", b / a }')"
fi
