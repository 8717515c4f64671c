#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, unpacks it into a fresh
# root and checks its files, its metadata, that its program starts and that a
# program at its place finds the packaged help pages.
#   CheckPackage.sh BUILD_DIR WORK_DIR HELP_DIR_PROBE
# Exits 77 (skipped) when the Debian tools are not installed.
set -euo pipefail
build=$1 work=$2 probe=$3

for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/out/kestrin_${version}_amd64.deb"
[ -f "$deb" ] || fail "no package $deb; made: $(ls "$work/out")"

# No errors and no warnings; the notes lintian gives for information only
# (help pages outside /usr/share/doc: the program reads them) stay allowed.
lintian --allow-root --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }

depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-ipafont-mincho fonts-ipafont-gothic qt6-translations-l10n libqt6widgets6 \
               libqt6printsupport6 libc6; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
app_id=$(basename "$(ls "$root"/usr/share/metainfo/*.metainfo.xml)" .metainfo.xml)
for path in usr/bin/kestrin usr/share/kestrin/help/index.html usr/share/applications/kestrin.desktop \
            usr/share/icons/hicolor/scalable/apps/kestrin.svg usr/share/icons/hicolor/64x64/apps/kestrin.png \
            "usr/share/metainfo/$app_id.metainfo.xml" usr/share/doc/kestrin/copyright \
            usr/share/doc/kestrin/changelog.gz usr/share/man/man1/kestrin.1.gz; do
  [ -f "$root/$path" ] || fail "not in the package: $path"
done
[ -x "$root/usr/bin/kestrin" ] || fail "usr/bin/kestrin is not executable"
# The window, a module the program loads to open it.
[ -f "$root/usr/libexec/kestrin/kestrin-window.so" ] ||
  fail "not in the package: usr/libexec/kestrin/kestrin-window.so"
stray=$(cd "$root" && find . -type f ! -path './usr/bin/*' ! -path './usr/share/*' \
          ! -path ./usr/libexec/kestrin/kestrin-window.so)
[ -z "$stray" ] || fail "files outside /usr/bin and /usr/share: $stray"

# Every page the contents page links to is in the package.
for page in $(grep -o 'href="[^"#]*"' "$root/usr/share/kestrin/help/index.html" | cut -d'"' -f2 | sort -u); do
  [ -f "$root/usr/share/kestrin/help/$page" ] || fail "help page $page is missing"
done

# The metadata names the desktop entry and says what the program is in
# Japanese and in English, with a screenshot.
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
for line in "<id>$app_id</id>" '<launchable type="desktop-id">kestrin.desktop</launchable>' \
            '<name>Kestrin</name>' '<name xml:lang="ja">' '<summary xml:lang="ja">' \
            '<screenshot type="default">' '<image>https://' "<release version=\"$version\""; do
  grep -qF "$line" "$metainfo" || fail "the metadata lacks $line"
done

desktop-file-validate "$root/usr/share/applications/kestrin.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli validate"

# A program file in the package's bin folder finds the package's help pages,
# not those of the source tree or of another installation.
cp "$probe" "$root/usr/bin/"
found=$("$root/usr/bin/$(basename "$probe")")
[ "$found" = "$(realpath "$root/usr/share/kestrin/help")" ] ||
  fail "the packaged program would read its help from $found"

# Every library the program needs resolves, and it starts and keeps running.
missing=$(ldd "$root/usr/bin/kestrin" "$root/usr/libexec/kestrin/kestrin-window.so" |
          grep 'not found' || true)
[ -z "$missing" ] || fail "libraries not found: $missing"
home="$work/home"
mkdir -p "$home/config/kestrin" "$home/run"
chmod 700 "$home/run"
printf '[Option]\r\nMeisyo=Kestrin\r\n' >"$home/config/kestrin/Kestrin.INI"
status=0
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
  timeout 3 "$root/usr/bin/kestrin" >"$work/run.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/run.log"; fail "the packaged program ended by itself ($status)"; }
echo "package $(basename "$deb") checked"
