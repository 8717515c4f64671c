#!/bin/sh
# Runs a command against a private CUPS server: its own configuration folder,
# spool, logs and socket in a temporary folder, never the machine's own CUPS.
# Two queues default to A4, each writing what it prints to a file:
# "kestrin-pdf" (the generic PDF printer of cups-filters) to
# $KESTRIN_CUPS_DIR/out/kestrin-pdf.pdf and "kestrin-ps" (the generic
# PostScript driver) to $KESTRIN_CUPS_DIR/out/kestrin-ps.ps. (The cups-pdf
# backend is not used: it reads its settings from /etc/cups and writes into
# the user's home, which this tier never touches.) The command finds the server through
# CUPS_SERVER and the page log at $KESTRIN_CUPS_DIR/log/page_log.
#
#   run-cups.sh command [arguments...]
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
cupsd=
for candidate in /usr/sbin/cupsd "$(command -v cupsd 2>/dev/null)"; do
  [ -x "$candidate" ] && cupsd=$candidate && break
done
[ -n "$cupsd" ] || skip "cupsd is not installed (cups)"
for tool in lpadmin lpstat cupsenable cupsaccept; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (cups-client)"
done
ppd_pdf=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -r "$ppd_pdf" ] || skip "the generic PDF printer driver is not installed (cups-filters)"

# Filters run as an unprivileged user; root's server hands them to nobody.
if [ "$(id -u)" -eq 0 ]; then
  id nobody >/dev/null 2>&1 || skip "there is no user nobody to run the print filters as"
  user=nobody
else
  user=$(id -un)
fi
group=$(id -gn "$user")

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-cups.XXXXXX") || exit 1
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/root" "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/out"
chmod 755 "$work"
chmod 1777 "$work/spool/tmp" "$work/out"
cat >"$work/root/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel info
PageLogFormat %p %j job-name=%{job-name} media=%{media} sides=%{sides} orientation=%{orientation-requested} source=%{media-source} InputSlot=%{InputSlot} PageSize=%{PageSize}
WebInterface No
Browsing No
DefaultAuthType None
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$work/root/cups-files.conf" <<CONF
ServerRoot $work/root
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
FileDevice Yes
User $user
Group $group
SystemGroup $(id -gn)
CONF

"$cupsd" -f -c "$work/root/cupsd.conf" -s "$work/root/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
server=$!
export CUPS_SERVER="$work/cups.sock"
i=0
# lpstat -r succeeds either way; only its words tell (in the C locale).
until LC_ALL=C lpstat -r 2>/dev/null | grep -qx "scheduler is running"; do
  i=$((i + 1))
  if [ $i -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
    cat "$work/log/cupsd.out" "$work/log/error_log" >&2 2>/dev/null
    server=
    skip "the private cupsd did not start"
  fi
  sleep 0.1
done

add_queue() {
  lpadmin -p "$1" -E -v "$2" "$3" "$4" -o PageSize=A4 -o media=A4 2>"$work/log/lpadmin.err" ||
    { cat "$work/log/lpadmin.err" >&2; skip "lpadmin could not add the queue $1"; }
}
add_queue kestrin-ps "file://$work/out/kestrin-ps.ps" -m drv:///sample.drv/generic.ppd
add_queue kestrin-pdf "file://$work/out/kestrin-pdf.pdf" -P "$ppd_pdf"

export KESTRIN_CUPS_DIR="$work"
"$@"
status=$?
[ $status -ne 0 ] && [ $status -ne 77 ] && tail -n 40 "$work/log/error_log" >&2
exit $status
