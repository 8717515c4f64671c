#!/bin/sh
# kestrin --pdf into a full disk says that the disk is full and leaves nothing
# there. The folder of FILE is a 16 KiB tmpfs (a printed slip takes some
# 30 KiB) in a mount namespace of the command's own; skipped (77) where no
# such mount can be made.
kestrin=$1
slot=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$work/config/kestrin" "$work/data" "$work/run" "$work/full" || exit 1
chmod 700 "$work/run"
printf '[Option]\r\nSyohi=10\r\nDrive=%s\r\n' "$work/data" >"$work/config/kestrin/Kestrin.INI"
cp "$slot" "$work/data/SAVE001.DAT" || exit 1

mount_full='mount -t tmpfs -o size=16k kestrin-full "$1"'
if ! unshare --mount sh -c "$mount_full" sh "$work/full" 2>/dev/null; then
  echo "SKIPPED: no tmpfs can be mounted in a mount namespace here"
  exit 77
fi

# The exit status and what is left in the full folder, seen inside the namespace.
seen=$(unshare --mount sh -c "$mount_full"' || exit 1
  "$2" --pdf 001 seikyu "$1/out.pdf" 2>"$3/err"
  echo "status $?"
  ls -A "$1"' sh "$work/full" "$kestrin" "$work")
expected_err=$(printf 'kestrin: ファイル %s に書き込めません。\nディスクの空き容量が足りません。' \
  "$work/full/out.pdf")
status=0
if [ "$seen" != "status 1" ]; then
  echo "expected status 1 and an empty folder, got: $seen"
  status=1
fi
if [ "$(cat "$work/err")" != "$expected_err" ]; then
  echo "expected on standard error: $expected_err"
  echo "got: $(cat "$work/err")"
  status=1
fi
exit $status
