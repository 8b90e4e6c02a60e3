#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses the programs from there, away from
# the source and build trees: the CLI must find the dictionary in the data folder,
# the desktop entry and its icon must be where the desktop menu looks.
set -euo pipefail
build=$1
book=$2
with_gui=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/akcentum-cli" ] || fail "akcentum-cli not installed"
[ -f "$prefix/share/akcentum/all_omographs.hmg" ] || fail "dictionary not in share/akcentum"
[ ! -e "$prefix/bin/all_omographs.hmg" ] || fail "dictionary left beside the executable"

# Started from another folder with an empty home: the default dictionary is found.
mkdir -p "$prefix/home" "$prefix/elsewhere"
out=$(cd "$prefix/elsewhere" && HOME="$prefix/home" XDG_CONFIG_HOME="" "$prefix/bin/akcentum-cli" homographs "$book")
grep -q $'^замок\t' <<<"$out" || fail "installed CLI found no homographs: $out"
# The stressed-form lists of the suggestions are found there too.
printf 'Он пришёл потом.\n' >"$prefix/elsewhere/potom.txt"
out=$(cd "$prefix/elsewhere" && HOME="$prefix/home" XDG_CONFIG_HOME="" "$prefix/bin/akcentum-cli" suggest potom.txt)
grep -qE $'\tпотом\t.*\tпото́м\t(уверенно|вероятно)$' <<<"$out" || fail "installed CLI made no suggestion: $out"

# A recording on two workers finds its speech helper beside the installed program.
[ -x "$prefix/bin/akcentum-speech-worker" ] || fail "speech helper not installed beside akcentum-cli"
printf 'Первая строка.\n\n Вторая, после паузы.\nТретья.\n' >"$prefix/elsewhere/rec.txt"
(cd "$prefix/elsewhere" && HOME="$prefix/home" XDG_CONFIG_HOME="" ASAN_OPTIONS=detect_leaks=0 \
   "$prefix/bin/akcentum-cli" record rec.txt -o rec.wav --jobs 2 >/dev/null) || fail "recording on two workers failed"
[ -s "$prefix/elsewhere/rec.wav" ] || fail "recording on two workers wrote no WAV"

if [ "$with_gui" = ON ]; then
  [ -x "$prefix/bin/akcentum" ] || fail "akcentum not installed"
  desktop="$prefix/share/applications/akcentum.desktop"
  [ -f "$desktop" ] || fail "no desktop entry"
  grep -qx 'Exec=akcentum' "$desktop" || fail "desktop entry does not start akcentum"
  grep -qx 'Icon=akcentum' "$desktop" || fail "desktop entry names no icon"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/akcentum.svg" ] || fail "no icon"
  # The installed program starts and keeps running until stopped.
  rc=0
  (cd "$prefix/elsewhere" && HOME="$prefix/home" XDG_CONFIG_HOME="" QT_QPA_PLATFORM=offscreen \
     ASAN_OPTIONS=detect_leaks=0 timeout 8 "$prefix/bin/akcentum") || rc=$?
  [ "$rc" -eq 124 ] || fail "installed program ended by itself with status $rc"
fi
echo "installed into $prefix: ok"
