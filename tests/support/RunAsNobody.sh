#!/bin/sh
# Runs a test program as the user nobody, since root ignores permission bits.
# Exits 77 (skipped) with the reason when that user is missing or cannot
# reach the program.
program=$1
shift
skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}
id nobody >/dev/null 2>&1 || skip "there is no user nobody to run as"
as_nobody="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
$as_nobody test -x "$program" || skip "the user nobody cannot reach $program"
exec $as_nobody "$program" "$@"
