#!/bin/sh
# Runs a test program as the user nobody, since root ignores permission bits.
# Exits 77 (skipped) when that user cannot reach the program.
program=$1
shift
as_nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups"
$as_nobody test -x "$program" || exit 77
exec $as_nobody "$program" "$@"
