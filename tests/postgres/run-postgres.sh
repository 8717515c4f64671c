#!/bin/sh
# Runs a command against a private PostgreSQL server: a cluster made by
# initdb in a temporary folder, listening on a socket in that folder only (no
# TCP), never the machine's own server. The server runs as an unprivileged
# user (nobody when started as root: PostgreSQL refuses root). Its user and
# database are made by the set-up commands of the README's section "Several
# PCs: the office server", and the command logs in through a password file, as
# an office PC does. The command gets:
#
#   KESTRIN_TEST_DATABASE         the connection string (no password in it)
#   KESTRIN_TEST_DATABASE_SERVER  a command: "stop" or "start" the server
#   PGPASSFILE                    the password file holding the password
#
#   run-postgres.sh command [arguments...]
#
# Exits 77 (skipped) with the reason when this tier cannot run here.
set -u

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

[ $# -ge 1 ] || {
  echo "usage: $0 command [arguments...]" >&2
  exit 2
}
here=$(cd "$(dirname "$0")" && pwd)
readme=$here/../../README.md

# Debian keeps each version's programs in its own folder; the newest wins.
bindir=
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -t/ -k5,5n -r); do
  [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ] && bindir=$candidate && break
done
if [ -z "$bindir" ] && command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
  bindir=$(dirname "$(command -v initdb)")
fi
[ -n "$bindir" ] || skip "the PostgreSQL server is not installed (postgresql)"
for tool in createuser createdb; do
  [ -x "$bindir/$tool" ] || command -v "$tool" >/dev/null ||
    skip "$tool is not installed (postgresql-client)"
done
command -v setsid >/dev/null || skip "setsid is not installed (util-linux)"

if [ "$(id -u)" -eq 0 ]; then
  id nobody >/dev/null 2>&1 || skip "there is no user nobody to run the server as"
  command -v setpriv >/dev/null || skip "setpriv is not installed (util-linux)"
  as_server="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
else
  as_server=
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-pg.XXXXXX") || exit 1
cleanup() {
  [ -f "$work/data/postmaster.pid" ] && "$work/server" stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Only the server's own folders are the server user's; the rest stays ours.
mkdir -p "$work/data" "$work/socket" "$work/log"
chmod 755 "$work"
chmod 700 "$work/data"
[ -n "$as_server" ] && chown nobody: "$work/data" "$work/socket" "$work/log"

admin=kestrin_admin
(cd "$work" && $as_server "$bindir/initdb" -D "$work/data" -U "$admin" --auth=trust \
  --encoding=UTF8 --locale=C) >"$work/log/initdb.log" 2>&1 ||
  { cat "$work/log/initdb.log" >&2; skip "initdb could not make a cluster"; }
cat >>"$work/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$work/socket'
port = 5432
fsync = off
CONF
# The set-up's user logs in with a password, the administrator without.
cat >"$work/data/pg_hba.conf" <<CONF
local all $admin trust
local all all scram-sha-256
CONF

cat >"$work/server" <<SCRIPT
#!/bin/sh
# Stops or starts the private server: server stop|start
cd "$work" && exec $as_server "$bindir/pg_ctl" -D "$work/data" -l "$work/log/server.log" -w -t 60 -m fast "\$1" >/dev/null
SCRIPT
chmod 755 "$work/server"
"$work/server" start ||
  { cat "$work/log/server.log" >&2; skip "the private PostgreSQL server did not start"; }

# The README's set-up commands, as the administrator of this server; their
# password prompts read from standard input, as there is no terminal.
setup=$(sed -n '/^## Several PCs: the office server/,/^## /s/^    sudo -u postgres \(create.*\)$/\1/p' "$readme")
[ -n "$setup" ] || {
  echo "The README's section \"Several PCs: the office server\" names no set-up commands" >&2
  exit 1
}
password=kestrin-test-password
printf '%s\n%s\n' "$password" "$password" >"$work/password-answers"
echo "$setup" | while read -r command; do
  PATH=$bindir:$PATH PGHOST=$work/socket PGPORT=5432 PGUSER=$admin \
    setsid -w sh -c "$command" <"$work/password-answers" >>"$work/log/setup.log" 2>&1 ||
    { cat "$work/log/setup.log" >&2; echo "The README's set-up command failed: $command" >&2; exit 1; }
done || exit 1

# A socket outside the default folder is named by its folder, not localhost.
printf '%s:5432:kestrin:kestrin:%s\n' "$work/socket" "$password" >"$work/pgpass"
chmod 600 "$work/pgpass"
export PGPASSFILE=$work/pgpass
export KESTRIN_TEST_DATABASE="host=$work/socket port=5432 dbname=kestrin user=kestrin"
export KESTRIN_TEST_DATABASE_SERVER=$work/server
"$@"
status=$?
[ $status -ne 0 ] && [ $status -ne 77 ] && tail -n 40 "$work/log/server.log" >&2
exit $status
