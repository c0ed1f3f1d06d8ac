#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: its own folder, a Unix socket only (no TCP
# port), trust for the socket's owner alone. Not for production: it exists while a run does.
#   scripts/pg-cluster.sh start DIR   creates and starts it, prints its connection string
#   scripts/pg-cluster.sh stop DIR    stops it and removes DIR
# As root the server runs as the `postgres` user (PostgreSQL refuses to run as root).
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[[ -n "$cmd" && -n "$dir" ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [[ -z "$bindir" || ! -x "$bindir/initdb" ]]; then
  echo "PostgreSQL's server programs are not installed (Debian package postgresql-15)" >&2
  exit 1
fi

as_owner() {
  if ((EUID == 0)); then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  if ((EUID == 0)) && ! id postgres >/dev/null 2>&1; then
    echo "the user 'postgres' is missing: the package postgresql-common creates it" >&2
    exit 1
  fi
  mkdir -p "$dir"
  chmod 0755 "$dir"
  if ((EUID == 0)); then
    chown postgres: "$dir"
    runuser -u postgres -- test -x "$dir" ||
      { echo "the user 'postgres' cannot reach $dir: a folder above it is closed to others" >&2; exit 1; }
  fi
  as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
    >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; echo "initdb failed" >&2; exit 1; }
  # Enough connections for the load test; fsync off because the cluster dies with the run.
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=60 -c fsync=off -c full_page_writes=off" \
    start >/dev/null || { cat "$dir/server.log" >&2; echo "the PostgreSQL server did not start" >&2; exit 1; }
  echo "host=$dir port=5432 user=postgres dbname=postgres"
  ;;
stop)
  if [[ -d "$dir/data" ]]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
