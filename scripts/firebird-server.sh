#!/usr/bin/env bash
# The tests' own Firebird 3 server on loopback, for the "host/port:path" form of database
# locations. It is a server of their own, apart from any server the machine runs: its own root
# folder (configuration, security database, lock and temporary folders) in the temporary
# folder, its own port, and it is started and stopped by its process id.
#
#   scripts/firebird-server.sh start      creates the root folder and its security database
#                                         (with the suite's user DOAOYGXHP4) when missing,
#                                         starts the server (as user firebird) and waits for it
#   scripts/firebird-server.sh stop       ends that server, by the process id it was started with
#   scripts/firebird-server.sh status     says whether it runs and where it listens
#   scripts/firebird-server.sh endereco   prints its location for VARDEL_FB_SERVIDOR
#                                         ("localhost/PORT")
#
# The port is VARDEL_FB_PORTA when set; otherwise the first free one from 3051 on, chosen at the
# first start and kept in build/firebird/porta. Port 3050 (a machine's usual server) is never
# chosen. The suite user's password is VARDEL_SENHA_BD when set; otherwise one generated on the
# first start and kept (readable by its owner only) in build/firebird/senha-bd. It is never
# printed nor passed as an argument. Databases the server opens must be readable and writable by
# the user firebird.
set -euo pipefail
cd "$(dirname "$0")/.."

USUARIO=DOAOYGXHP4
PASTA="${VARDEL_FB_ESTADO:-$PWD/build/firebird}"
# The root folder must be reachable by the user firebird, which a clone under a private home
# folder is not: it lives in the temporary folder, one per state folder.
RAIZ="${TMPDIR:-/tmp}/vardel-firebird-$(printf '%s' "$PASTA" | sha256sum | cut -c1-12)"
ARQ_SENHA="$PASTA/senha-bd"
ARQ_PORTA="$PASTA/porta"
ARQ_PID="$RAIZ/firebird.pid"
BIBLIOTECAS=/usr/lib/x86_64-linux-gnu/firebird/3.0
SERVIDOR=/usr/sbin/firebird

responde() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

porta() {
  if [ -n "${VARDEL_FB_PORTA:-}" ]; then
    printf '%s' "$VARDEL_FB_PORTA"
    return
  fi
  if [ -s "$ARQ_PORTA" ]; then
    cat "$ARQ_PORTA"
    return
  fi
  local p
  for p in $(seq 3051 3099); do
    if ! responde "$p"; then
      mkdir -p "$PASTA"
      printf '%s' "$p" >"$ARQ_PORTA"
      printf '%s' "$p"
      return
    fi
  done
  echo "firebird-server: no free port between 3051 and 3099" >&2
  exit 1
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

# Runs a command as the user firebird with the environment of our root folder: the engine
# reads its configuration from there and keeps its locks and temporary files there.
como_servidor() {
  setpriv --reuid firebird --regid firebird --init-groups \
    env FIREBIRD="$RAIZ" FIREBIRD_LOCK="$RAIZ/lock" FIREBIRD_TMP="$RAIZ/tmp" "$@"
}

# The process id of our server, when it runs: the one written at its start, still the server
# binary, and still with our root folder in its environment (a reused id is not ours).
pid_nosso() {
  [ -s "$ARQ_PID" ] || return 1
  local pid
  pid="$(cat "$ARQ_PID")"
  [ -d "/proc/$pid" ] || return 1
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$SERVIDOR" ] || return 1
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "FIREBIRD=$RAIZ" || return 1
  printf '%s' "$pid"
}

# The root folder: the configuration (our port, loopback only, our security database), links to
# the engine's plugins and messages, and a security database with the suite's user.
prepara_raiz() {
  local p="$1"
  mkdir -p "$PASTA" "$RAIZ/lock" "$RAIZ/tmp"
  printf '%s\n' "$RAIZ" >"$PASTA/raiz-servidor"
  # The engine's files are copied, not linked: the engine finds its modules from its own
  # location, and through links it would look for the character sets under the system's root
  # while reading our configuration (every character set but the built-in ones "not installed").
  local n
  for n in plugins lib UDF intl firebird.msg; do
    rm -rf "${RAIZ:?}/$n"
    cp -rL "$BIBLIOTECAS/$n" "$RAIZ/$n"
  done
  cp /etc/firebird/3.0/plugins.conf "$RAIZ/plugins.conf"
  cat >"$RAIZ/firebird.conf" <<EOF
# The tests' own server (scripts/firebird-server.sh): written at every start.
RemoteServicePort = $p
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $RAIZ/security3.fdb
UdfAccess = None
EOF
  : >"$RAIZ/databases.conf"
  chown -R firebird:firebird "$RAIZ"
  chmod 0770 "$RAIZ"
  if [ ! -f "$RAIZ/security3.fdb" ]; then
    printf "create database '%s';\n" "$RAIZ/security3.fdb" | (cd "$RAIZ" && como_servidor isql-fb -q -user SYSDBA) >/dev/null
  fi
  # The user's password goes through standard input only (a quote in it is doubled).
  local senha
  senha="$(senha_usuario)"
  {
    printf "create or alter user %s password '%s' using plugin Srp;\n" "$USUARIO" "${senha//\'/\'\'}"
    printf 'grant create database to user %s;\ncommit;\n' "$USUARIO"
  } | (cd "$RAIZ" && como_servidor isql-fb -q -user SYSDBA "$RAIZ/security3.fdb") >/dev/null
}

inicia() {
  local p
  p="$(porta)"
  if pid_nosso >/dev/null; then
    echo "firebird-server: listening on localhost/$p"
    return
  fi
  if responde "$p"; then
    echo "firebird-server: port $p is taken by another program; set VARDEL_FB_PORTA to a free one" >&2
    exit 1
  fi
  prepara_raiz "$p"
  # exec all the way down: the id the shell gets is the server's own.
  (cd "$RAIZ" && exec setpriv --reuid firebird --regid firebird --init-groups \
    env FIREBIRD="$RAIZ" FIREBIRD_LOCK="$RAIZ/lock" FIREBIRD_TMP="$RAIZ/tmp" \
    setsid "$SERVIDOR" </dev/null >>"$RAIZ/servidor.log" 2>&1) &
  echo $! >"$ARQ_PID"
  for _ in $(seq 1 100); do
    responde "$p" && break
    sleep 0.1
  done
  if ! responde "$p" || ! pid_nosso >/dev/null; then
    echo "firebird-server: the server does not answer on port $p (see $RAIZ/servidor.log)" >&2
    exit 1
  fi
  echo "firebird-server: listening on localhost/$p"
}

para() {
  local pid
  if pid="$(pid_nosso)"; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      [ -d "/proc/$pid" ] && [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" != Z ] || break
      sleep 0.1
    done
  fi
  rm -f "$ARQ_PID"
  echo "firebird-server: stopped"
}

case "${1:-}" in
  start) inicia ;;
  stop) para ;;
  endereco) printf 'localhost/%s\n' "$(porta)" ;;
  status)
    if pid_nosso >/dev/null; then
      echo "firebird-server: listening on localhost/$(porta)"
    else
      echo "firebird-server: not running"
      exit 3
    fi
    ;;
  *)
    echo "usage: $0 start|stop|status|endereco" >&2
    exit 2
    ;;
esac
