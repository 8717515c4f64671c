#!/bin/sh
# Runs a test program as the user nobody, since root ignores permission bits.
# Exits 77 (skipped) when that user is missing or cannot reach the program.
program=$1
shift
id nobody >/dev/null 2>&1 || exit 77
as_nobody="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
$as_nobody test -x "$program" || exit 77
exec $as_nobody "$program" "$@"
