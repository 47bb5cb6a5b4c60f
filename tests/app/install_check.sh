#!/bin/sh
# cmake --install places the program, its resources, the desktop entry, the MIME type of ".fenz"
# and the icon under a prefix; the installed program finds its resources in share/fenzsynth and
# starts; the MIME database built from the entry knows "*.fenz".
# Usage: install_check.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/fenzsynth share/fenzsynth/wave_0.bin share/fenzsynth/DefaultBank0 share/fenzsynth/back_main-iPad.png \
         share/applications/fenzsynth.desktop share/mime/packages/fenzsynth.xml \
         share/icons/hicolor/256x256/apps/fenzsynth.png share/icons/hicolor/512x512/apps/fenzsynth.png; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done

desktop="$prefix/share/applications/fenzsynth.desktop"
grep -qx 'Exec=fenzsynth %u' "$desktop" || fail "the desktop entry does not start fenzsynth with the URL"
grep -q '^MimeType=.*application/x-fenzsynth-patch;' "$desktop" || fail "the desktop entry lacks the .fenz type"
grep -q '^MimeType=.*x-scheme-handler/fenzmidi;' "$desktop" || fail "the desktop entry lacks the fenzmidi: scheme"
grep -qx 'Icon=fenzsynth' "$desktop" || fail "the desktop entry names no icon"

if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database refuses the MIME entry"
  grep -q 'application/x-fenzsynth-patch:\*\.fenz' "$prefix/share/mime/globs2" || fail "the MIME database has no *.fenz"
fi

# The installed program on its installed resources (no FENZ_RESOURCE_DIR), without a display.
data=$prefix/run
env -u FENZ_RESOURCE_DIR QT_QPA_PLATFORM=offscreen FENZ_DATA_DIR="$data" FENZ_MEDIA_DIR="$data/media" \
    FENZ_CONFIG_DIR="$data/config" FENZ_AUDIO_API=null "$prefix/bin/fenzsynth" --midi none >"$prefix/out.txt" 2>&1 &
pid=$!
i=0
until grep -q 'Start-up:' "$data/KelvanePrivate/log.txt" 2>/dev/null; do
  i=$((i + 1))
  if [ $i -gt 200 ] || ! kill -0 $pid 2>/dev/null; then
    kill $pid 2>/dev/null || true
    cat "$prefix/out.txt" >&2
    fail "the installed program did not reach its main screen"
  fi
  sleep 0.1
done
kill -TERM $pid
wait $pid || fail "the installed program did not end cleanly"
echo "install_check: ok"
