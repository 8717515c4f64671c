#!/bin/sh
# Runs the layer check on one tree and compares its exit status and report
# with what is expected: CheckLayers.sh CHECK TREE EXPECTED_REPORT STATUS
set -u
check=$1 tree=$2 expected=$3 status=$4
report=$(sh "$check" "$tree")
got=$?
if [ "$got" -ne "$status" ]; then
    echo "exit status $got, expected $status"
    failed=1
fi
printf '%s\n' "$report" | diff -u "$expected" - || failed=1
exit ${failed:-0}
