#!/usr/bin/env bash
# Runs a command with a private PostgreSQL server and a private ODBC setup:
#
#   scripts/with-postgres.sh ctest --test-dir build --output-on-failure
#
# The server lives in a temporary folder on a free loopback port (run by
# "nobody" when this script runs as root) and is stopped, and the folder
# removed, when the command ends, whatever its result. The command sees:
#   ODBCSYSINI, ODBCINI        the private driver and data-source lists
#   BRINDLEMARK_PG_DSN         data-source name of the test database
#   BRINDLEMARK_PG_CONN        a driver connection string for it
#   BRINDLEMARK_PG_USER, BRINDLEMARK_PG_PASSWORD, BRINDLEMARK_PG_PORT
# The exit status is the command's.
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 64
fi

here=$(cd "$(dirname "$0")" && pwd)

find_pg_bin() {
  local d
  for d in /usr/lib/postgresql/15/bin $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && [ -x "$d/psql" ]; then
      echo "$d"
      return 0
    fi
  done
  return 1
}

find_driver() { # psqlodbcw.so or psqlodbca.so
  local arch f
  arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
  for f in "/usr/lib/$arch/odbc/$1" "/usr/lib/odbc/$1" "/usr/local/lib/$1"; do
    [ -f "$f" ] && { echo "$f"; return 0; }
  done
  f=$(find /usr/lib /usr/local/lib -name "$1" -print -quit 2>/dev/null)
  [ -n "$f" ] && { echo "$f"; return 0; }
  return 1
}

# Install the server and drivers the project lists, when they are missing.
if ! find_pg_bin >/dev/null || ! find_driver psqlodbcw.so >/dev/null; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    wanted=$(grep -E '^(postgresql|odbc-postgresql|unixodbc)$' "$here/packages.txt" 2>/dev/null)
    echo "with-postgres: installing $wanted" >&2
    apt-get install -y -q $wanted >&2 || { apt-get update -q >&2 && apt-get install -y -q $wanted >&2; }
  fi
fi
pgbin=$(find_pg_bin) || { echo "with-postgres: PostgreSQL server programs not found (package postgresql)" >&2; exit 70; }
driverw=$(find_driver psqlodbcw.so) || { echo "with-postgres: PostgreSQL ODBC driver not found (package odbc-postgresql)" >&2; exit 70; }
drivera=$(find_driver psqlodbca.so || echo "$driverw")

dir=$(mktemp -d "${TMPDIR:-/tmp}/brindlemark-pg-XXXXXX") || exit 70
chmod 755 "$dir"
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$dir"
  as_server=(runuser -u nobody --)
fi

cleanup() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_server[@]}" "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 ||
      "${as_server[@]}" "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Local socket logins are trusted (to set the server up); TCP logins need
# the password, so a wrong one is refused as on a real server.
"${as_server[@]}" "$pgbin/initdb" -D "$dir/data" -U postgres -A trust \
  --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
  "${as_server[@]}" "$pgbin/initdb" -D "$dir/data" -U postgres -A trust \
    --auth-host=scram-sha-256 -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 70; }

started=
for attempt in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 40000))
  port_free "$port" || continue
  if "${as_server[@]}" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1" start >/dev/null 2>&1; then
    started=1
    break
  fi
done
[ -n "$started" ] || { echo "with-postgres: the server did not start" >&2; cat "$dir/server.log" >&2; exit 70; }

user=bmtest
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
database=bmtest
psql_admin() { "${as_server[@]}" "$pgbin/psql" -h "$dir" -p "$port" -U postgres -X -q -v ON_ERROR_STOP=1 "$@"; }
psql_admin -d postgres -c "create user $user password '$password'" &&
  psql_admin -d postgres -c "create database $database owner $user" ||
  { echo "with-postgres: setting up the test database failed" >&2; exit 70; }

mkdir -p "$dir/odbc"
cat >"$dir/odbc/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=$driverw

[PostgreSQL ANSI]
Description=PostgreSQL ODBC driver (ANSI)
Driver=$drivera
INI
cat >"$dir/odbc/odbc.ini" <<INI
[bmtest]
Description=Brindlemark test database
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$port
Database=$database
INI

export ODBCSYSINI="$dir/odbc"
export ODBCINSTINI=odbcinst.ini
export ODBCINI="$dir/odbc/odbc.ini"
export BRINDLEMARK_PG_DSN=bmtest
export BRINDLEMARK_PG_USER=$user
export BRINDLEMARK_PG_PASSWORD=$password
export BRINDLEMARK_PG_PORT=$port
export BRINDLEMARK_PG_CONN="DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=$port;Database=$database;UID=$user;PWD=$password;"

"$@"
status=$?
exit $status
