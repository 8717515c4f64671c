#!/bin/sh
# Runs a test program on a private X display (Xvfb) with the openbox window
# manager, on Qt's xcb platform, so that windows are really mapped, activated
# and given keys and mouse buttons through the X server.
#
#   run-live.sh [--input-method] program [arguments...]
#
# With --input-method the program runs as an unprivileged user (nobody when
# started as root) on a private D-Bus session with fcitx5 and Mozc running and
# Mozc in the input method group; Mozc refuses to run as root.
#
# Exits 77 (skipped) with the reason when this tier cannot run here.
set -u

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

input_method=
if [ "${1:-}" = "--input-method" ]; then
  input_method=1
  shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--input-method] program [arguments...]" >&2; exit 2; }

for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-live.XXXXXX") || exit 1
xvfb_pid=
wm_pid=
session=
cleanup() {
  [ -n "$session" ] && kill -- -"$session" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and writes its number to fd 3; it does not
# reset when its first client (the check below) leaves. Local connections
# need no cookie, so another user on this machine can connect.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
# The number is whole once its line has ended; the display is ready once a
# client gets through.
for _ in $(seq 100); do
  grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && [ "$(wc -l <"$work/display")" -ge 1 ] &&
    DISPLAY=:$(cat "$work/display") xprop -root >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
DISPLAY=:$(cat "$work/display" 2>/dev/null)
export DISPLAY
xprop -root >/dev/null 2>&1 || { cat "$work/xvfb.log" >&2; skip "Xvfb did not start"; }

# Openbox's own settings (Alt+F4 closes a window), not a user's.
HOME=$work XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { cat "$work/openbox.log" >&2; skip "openbox did not start"; }

export QT_QPA_PLATFORM=xcb
# A desktop's input method must not take the keys of this display.
unset QT_IM_MODULE GTK_IM_MODULE XMODIFIERS

if [ -z "$input_method" ]; then
  "$@"
  exit $?
fi

# --- input method ----------------------------------------------------------
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (dbus)"
command -v fcitx5 >/dev/null || skip "fcitx5 is not installed"
command -v fcitx5-remote >/dev/null || skip "fcitx5-remote is not installed (fcitx5)"
[ -f /usr/share/fcitx5/addon/mozc.conf ] || skip "Mozc for fcitx5 is not installed (fcitx5-mozc)"
ls /usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so \
  >/dev/null 2>&1 || skip "the fcitx5 module for Qt 6 is not installed (fcitx5-frontend-qt6)"

as_user=
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "setpriv is not installed, cannot leave root"
  id nobody >/dev/null 2>&1 || skip "there is no user nobody to run Mozc as"
  as_user="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
  chmod 755 "$work"
fi

program=$(realpath "$1")
shift
# A build tree under a private home cannot be reached by the other user: the
# program (linked statically to the project's libraries) runs from a copy.
if [ -n "$as_user" ] && ! $as_user test -x "$program"; then
  cp "$program" "$work/" || skip "cannot copy $program for the user nobody"
  program=$work/$(basename "$program")
  chmod 755 "$program"
  $as_user test -x "$program" || skip "the user nobody cannot run $program"
fi

# A private home for the input method's settings: Mozc in the group, second,
# so that fcitx5-remote -o turns it on.
home=$work/home
mkdir -p "$home/.config/fcitx5/conf" "$home/run"
cat >"$home/.config/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
# No pop-up hints that would take the keys of the first window shown.
printf '[Behavior]\nShowInputMethodInformation=False\nShowFirstInputMethodInformation=False\n' \
  >"$home/.config/fcitx5/config"
[ -n "$as_user" ] && chown -R nobody "$home"
chmod 700 "$home/run"

cd "$work" || exit 1 # a directory the other user may be in
# In a session of its own, so that what the input method leaves running (the
# Mozc server) ends with it.
setsid $as_user env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" \
  QT_IM_MODULE=fcitx GTK_IM_MODULE=fcitx XMODIFIERS=@im=fcitx \
  dbus-run-session -- sh -c '
    fcitx5 --disable=all --enable=keyboard,mozc,dbus,dbusfrontend,xcb >"$HOME/fcitx5.log" 2>&1 &
    fcitx=$!
    # Asked on the bus without starting a second copy through D-Bus activation.
    running() {
      dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q true
    }
    for _ in $(seq 100); do
      running && break
      sleep 0.1
    done
    if ! running; then
      cat "$HOME/fcitx5.log" >&2
      kill $fcitx 2>/dev/null
      echo "SKIPPED: fcitx5 did not start" >&2
      exit 77
    fi
    "$@"
    result=$?
    kill $fcitx 2>/dev/null
    wait $fcitx 2>/dev/null
    exit $result
  ' live-session "$program" "$@" &
session=$!
wait "$session"
result=$?
kill -- -"$session" 2>/dev/null
session=
exit "$result"
