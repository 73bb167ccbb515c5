#!/usr/bin/env bash
# Installs the build into a throw-away folder as the Debian package would
# (prefix /usr) and checks every file a desktop user needs; then builds the
# package itself and checks its contents and dependencies.
# Arguments: build folder, application id, programs that must be installed.
set -euo pipefail
BUILD="$1"
APP_ID="$2"
shift 2
PROGRAMS=("$@")

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
ROOT="$WORK/root"
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { [ -f "$ROOT/$1" ] || fail "not installed: /$1"; }

DESTDIR="$ROOT" cmake --install "$BUILD" --prefix /usr >"$WORK/install.log"

for p in "${PROGRAMS[@]}"; do
  [ -x "$ROOT/usr/bin/$p" ] || fail "program not installed: /usr/bin/$p"
done
# Every program has its manual page in English and in Japanese, compressed.
for p in "${PROGRAMS[@]}"; do
  for page in usr/share/man/man1/$p.1.gz usr/share/man/ja/man1/$p.1.gz; do
    need "$page"
    gzip -t "$ROOT/$page" || fail "/$page is not gzip"
  done
done
# groff sets every page without a complaint (a Japanese line it cannot break
# runs past the margin).
for page in "$ROOT"/usr/share/man/man1/*.1.gz "$ROOT"/usr/share/man/ja/man1/*.1.gz; do
  warnings="$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page: $warnings"
done
need usr/share/doc/minatoboard/copyright
need usr/share/doc/minatoboard/changelog.gz
head -n 1 "$ROOT/usr/share/doc/minatoboard/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
SAMPLE=usr/share/minatoboard/sample
for f in 1.hy3 1.csv 1tp.csv readings.csv minato.4SP sounds/routeset.wav sounds/step.mp3 sounds/keyclick.wav \
         sounds/preannounce.mid; do
  need "$SAMPLE/$f"
done
# The place-name readings, made at build time from skkdic, found by the
# installed programs beside them.
need usr/share/minatoboard/placenames.tsv
[ "$(LANG=C.UTF-8 LC_ALL= LANGUAGE= "$ROOT/usr/bin/minatoboard-speak" --reading --explain 住吉町 | head -1 | cut -f1-3)" = \
  "住吉町	スミヨシチョー	place-name dictionary" ] ||
  fail "the installed minatoboard-speak does not read place names with the installed dictionary"
DESKTOP="usr/share/applications/$APP_ID.desktop"
METAINFO="usr/share/metainfo/$APP_ID.metainfo.xml"
need "$DESKTOP"
need "$METAINFO"
for size in 16 22 24 32 48 64 128 256; do
  need "usr/share/icons/hicolor/${size}x${size}/apps/minatoboard.png"
  # Width and height, big-endian, in the PNG header.
  [ "$(od -An -tu4 --endian=big -j16 -N8 "$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/minatoboard.png" |
        tr -s ' ')" = " $size $size" ] || fail "icon ${size}x${size} has another size"
done
need usr/share/icons/hicolor/scalable/apps/minatoboard.svg

# The desktop entry starts the program in the installed sample folder.
entry() { sed -n "s/^$1=//p" "$ROOT/$DESKTOP"; }
[ "$(entry Path)" = "/$SAMPLE" ] || fail "desktop entry Path is '$(entry Path)'"
[ -x "$ROOT/usr/bin/$(entry Exec | cut -d' ' -f1)" ] || fail "desktop entry runs no installed program"
[ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$(entry Icon).svg" ] || fail "desktop entry icon missing"
for key in Name Comment Keywords; do
  [ -n "$(entry "$key")" ] && [ -n "$(entry "$key\\[ja\\]")" ] || fail "desktop entry lacks $key or $key[ja]"
done
grep -q '<summary xml:lang="ja">' "$ROOT/$METAINFO" || fail "no Japanese summary"
grep -q '<screenshot type="default">' "$ROOT/$METAINFO" || fail "no screenshot"

for other in "$ROOT"/usr/share/applications/*.desktop; do
  program="$(sed -n 's/^Exec=//p' "$other" | cut -d' ' -f1)"
  [ -x "$ROOT/usr/bin/$program" ] || fail "$(basename "$other") runs no installed program"
  [ "$(sed -n 's/^StartupWMClass=//p' "$other")" = "$program" ] ||
    fail "$(basename "$other") does not name the window class of $program"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$other"
  fi
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --no-color "$ROOT/$METAINFO" >"$WORK/appstream.log" ||
    { cat "$WORK/appstream.log" >&2; fail "appstreamcli validate"; }
fi

# The installed tool reads the installed sample route.
"$ROOT/usr/bin/minatoboard-data" check "$ROOT/$SAMPLE/1.hy3" >/dev/null ||
  fail "the installed minatoboard-data does not read the installed sample route"

# The package: the same files, and a dependency on the package of every
# shared library its programs load.
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log") ||
  { cat "$WORK/cpack.log" >&2; fail "cpack"; }
DEB="$(ls "$WORK"/pkg/minatoboard_*.deb)"
dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./||' | grep -v '/$' | sort >"$WORK/deb.list"
(cd "$ROOT" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$WORK/destdir.list"
diff "$WORK/destdir.list" "$WORK/deb.list" || fail "the package holds other files than the install"
# The package goes by the project's own name, and by no other.
for field in Homepage Maintainer; do
  dpkg-deb -f "$DEB" "$field" | grep -q minatoboard || fail "the package's $field is not the project's"
done
if dpkg-deb -f "$DEB" | grep -qi 'c[-_]seed' || grep -rIqi 'c[-_]seed' "$ROOT"; then
  fail "the package names a placeholder instead of the project"
fi
grep -q "<id>$APP_ID</id>" "$ROOT/$METAINFO" || fail "the AppStream id is not $APP_ID"
DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
if command -v dpkg-shlibdeps >/dev/null; then
  mkdir -p "$WORK/shl/debian" "$WORK/shl/x"
  touch "$WORK/shl/debian/control"
  dpkg-deb -x "$DEB" "$WORK/shl/x"
  needed="$(cd "$WORK/shl" && dpkg-shlibdeps -O x/usr/bin/* 2>/dev/null | sed 's/^shlibs:Depends=//')"
  for dep in $(echo "$needed" | tr ',' '\n' | sed 's/(.*)//; s/ //g'); do
    echo "$DEPENDS" | tr ',|' '\n\n' | sed 's/ //g' | grep -qx "$dep" ||
      fail "the package does not depend on $dep"
  done
fi

# Debian's own checks of the package: no error and no warning, each
# remaining one overridden beside the one line that explains it.
if ! command -v lintian >/dev/null; then
  fail "lintian is not installed (scripts/setup.sh installs it)"
fi
lintian --fail-on error,warning --no-tag-display-limit "$DEB" >"$WORK/lintian.log" 2>&1 ||
  { cat "$WORK/lintian.log" >&2; fail "lintian"; }
awk '/^#/ { explained = 1; next } /^[^[:space:]]/ { if (!explained) bad = 1; explained = 0 }
     END { exit bad }' "$ROOT/usr/share/lintian/overrides/minatoboard" ||
  fail "a lintian override without its explanation"
echo "installed and packaged: $(wc -l <"$WORK/deb.list") files; lintian finds nothing"
