#!/bin/sh
# The real program on the live display: help opened with F1, then the main
# window closed by the window manager (Alt+F4) or with 終了 from its menu.
# The process must end, no message box may come up, and the next start must
# not be refused.
#
#   close-with-help.sh path/to/kestrin     (inside run-live.sh)
set -u
kestrin=$1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A home of its own: settings with a company name (so no first-run notice),
# its own lock directory and documents folder.
home=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-close.XXXXXX") || exit 1
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.config/kestrin" "$home/run" "$home/Documents"
chmod 700 "$home/run"
printf '[Option]\r\nMeisyo=Kestrin\r\n' >"$home/.config/kestrin/Kestrin.INI"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" \
  XDG_DOCUMENTS_DIR="$home/Documents"

# The program's windows that are on the screen.
windows() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null
}

# How many of them are message boxes or other dialogs.
dialogs() {
  n=0
  for window in $(windows); do
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG &&
      n=$((n + 1))
  done
  echo $n
}

# Waits until `condition` holds, for at most ten seconds.
wait_for() {
  for _ in $(seq 100); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the program and waits for its main window (the only window, and no
# dialog: a refused start shows only its message box).
start() {
  "$kestrin" >"$home/kestrin.log" 2>&1 &
  pid=$!
  wait_for '[ -n "$(windows)" ]' || fail "$1: no window came up"
  sleep 0.5
  [ "$(dialogs)" -eq 0 ] || fail "$1: a message box came up: the start was refused"
  main=$(windows)
  [ "$(echo "$main" | wc -l)" -eq 1 ] || fail "$1: more than the main window came up"
}

# Brings the main window to the front through the window manager.
activate_main() {
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowactivate --sync "$main" ||
    fail "the window manager did not activate the main window"
}

# Closes the main window with the keys given (to the main window) and waits
# for the process to end; its exit status must be 0.
close_main() {
  what=$1
  shift
  activate_main
  xdotool key --delay 100 "$@"
  wait_for '! kill -0 "$pid" 2>/dev/null' ||
    fail "$what: the program still runs after its main window was closed ($(windows | wc -l) windows open)"
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || fail "$what: the program ended with status $status"
}

open_help() {
  activate_main
  xdotool key F1
  wait_for '[ "$(windows | wc -l)" -ge 2 ]' || fail "F1 opened no help window"
  [ "$(dialogs)" -eq 0 ] || fail "a message box came up with the help window"
}

start "first start"
open_help
close_main "Alt+F4 with the help window open" alt+F4

start "start after Alt+F4"
open_help
close_main "終了 with the help window open" alt+f x

start "start after 終了"
close_main "closed once more" alt+F4
echo "PASS: closed by the window manager and by 終了 with the help window open; each next start ran"
