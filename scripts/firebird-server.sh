#!/usr/bin/env bash
# Firebird 3 server on loopback, for the "host/port:path" form of database locations.
#
#   scripts/firebird-server.sh start    starts fbguard (as user firebird) when port 3050 does
#                                       not answer, waits for it, creates or updates the
#                                       suite's user DOAOYGXHP4
#   scripts/firebird-server.sh stop     ends the guard, then the server, by their process ids
#   scripts/firebird-server.sh status   says whether the server answers on 3050
#
# The suite user's password is VARDEL_SENHA_BD when set; otherwise one generated on the
# first start and kept (readable by its owner only) in build/firebird/senha-bd. It is never
# printed. The server listens on localhost only (RemoteBindAddress of firebird.conf).
# Databases it serves must be readable and writable by the user firebird.
set -euo pipefail
cd "$(dirname "$0")/.."

PORTA=3050
USUARIO=DOAOYGXHP4
PASTA="${VARDEL_FB_ESTADO:-$PWD/build/firebird}"
ARQ_SENHA="$PASTA/senha-bd"
SYSDBA_ARQ=/etc/firebird/3.0/SYSDBA.password

responde() {
  (exec 3<>"/dev/tcp/127.0.0.1/$PORTA") 2>/dev/null
}

senha_usuario() {
  if [ -n "${VARDEL_SENHA_BD:-}" ]; then
    printf '%s' "$VARDEL_SENHA_BD"
    return
  fi
  if [ ! -s "$ARQ_SENHA" ]; then
    mkdir -p "$PASTA"
    (umask 077; head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20 >"$ARQ_SENHA")
  fi
  cat "$ARQ_SENHA"
}

senha_sysdba() {
  # The file is a shell fragment: ISC_USER=sysdba, ISC_PASSWORD=...
  local ISC_PASSWORD=""
  # shellcheck disable=SC1090
  . "$SYSDBA_ARQ"
  printf '%s' "$ISC_PASSWORD"
}

# SQL that creates or updates the suite's user (a quote in the password is doubled).
sql_usuario() {
  local senha
  senha="$(senha_usuario)"
  printf "create or alter user %s password '%s' using plugin Srp;\n" "$USUARIO" "${senha//\'/\'\'}"
}

# Before the server starts: straight on the security database (embedded, as the server's
# user, so that every file stays its own), which also allows the grant of CREATE DATABASE.
prepara_usuario_local() {
  local seguranca=/var/lib/firebird/3.0/system/security3.fdb
  { sql_usuario; printf 'grant create database to user %s;\ncommit;\n' "$USUARIO"; } |
    su -s /bin/sh firebird -c "isql-fb -q -user SYSDBA $seguranca" >/dev/null
}

# A server that was already running: through it (the security database takes no remote
# connections, so through a scratch database of its own).
prepara_usuario_remoto() {
  local sysdba base
  sysdba="$(senha_sysdba)"
  mkdir -p "$PASTA/dados"
  chown firebird:firebird "$PASTA/dados"
  chmod 0770 "$PASTA/dados"
  base="$PASTA/dados/usuarios.fdb"
  if [ ! -f "$base" ]; then
    printf "create database 'localhost/%s:%s';\n" "$PORTA" "$base" |
      ISC_USER=SYSDBA ISC_PASSWORD="$sysdba" isql-fb -q >/dev/null
  fi
  { sql_usuario; printf 'commit;\n'; } |
    ISC_USER=SYSDBA ISC_PASSWORD="$sysdba" isql-fb -q "localhost/$PORTA:$base" >/dev/null
}

inicia() {
  if responde; then
    prepara_usuario_remoto
  else
    prepara_usuario_local
    su -s /bin/sh firebird -c '/usr/sbin/fbguard -daemon -forever'
    for _ in $(seq 1 100); do
      responde && break
      sleep 0.2
    done
    if ! responde; then
      echo "firebird-server: the server does not answer on port $PORTA" >&2
      exit 1
    fi
  fi
  echo "firebird-server: listening on localhost/$PORTA"
}

para() {
  local pid
  for nome in fbguard firebird; do
    for pid in $(pgrep -x -u firebird "$nome" || true); do
      kill "$pid" 2>/dev/null || true
    done
    for _ in $(seq 1 50); do
      pgrep -x -u firebird "$nome" >/dev/null || break
      sleep 0.1
    done
  done
  echo "firebird-server: stopped"
}

case "${1:-}" in
  start) inicia ;;
  stop) para ;;
  status)
    if responde; then echo "firebird-server: listening on localhost/$PORTA"; else echo "firebird-server: not running"; exit 3; fi
    ;;
  *)
    echo "usage: $0 start|stop|status" >&2
    exit 2
    ;;
esac
