#!/bin/sh
# cmake --install places the program and the renderer, their resources, the desktop entry, the MIME
# type of sounds, the icon, the README and the licence under a prefix, and refreshes the prefix's
# MIME and desktop databases (not for a staged install with DESTDIR); the desktop entry passes
# desktop-file-validate and the MIME type xmllint where they are installed; the MIME database takes
# the file names the program loads as sounds; the installed programs find their resources in
# share/fenzsynth and start.
# Usage: install_check.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
# cmake --install writes the build's install_manifest.txt, which a user's uninstall reads: the one
# of the user's own install is put back afterwards.
manifest=$build/install_manifest.txt
restore() {
  if [ -f "$prefix/manifest.saved" ]; then cp "$prefix/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$prefix"
}
[ -f "$manifest" ] && cp "$manifest" "$prefix/manifest.saved"
trap restore EXIT
fail() { echo "install_check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/fenzsynth bin/fenzsynth-render share/fenzsynth/wave_0.bin share/fenzsynth/DefaultBank0 \
         share/fenzsynth/back_main-iPad.png share/fenzsynth/README.md \
         share/applications/fenzsynth.desktop share/mime/packages/fenzsynth.xml \
         share/icons/hicolor/256x256/apps/fenzsynth.png share/icons/hicolor/512x512/apps/fenzsynth.png \
         share/doc/fenzsynth/README.md share/doc/fenzsynth/COPYING; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
grep -q "GNU GENERAL PUBLIC LICENSE" "$prefix/share/doc/fenzsynth/COPYING" || fail "COPYING is not the GPL"
grep -q "Version 3, 29 June 2007" "$prefix/share/doc/fenzsynth/COPYING" || fail "COPYING is not version 3"

desktop="$prefix/share/applications/fenzsynth.desktop"
grep -qx 'Exec=fenzsynth %u' "$desktop" || fail "the desktop entry does not start fenzsynth with the URL"
grep -q '^MimeType=.*application/x-fenzsynth-patch;' "$desktop" || fail "the desktop entry lacks the .fenz type"
grep -q '^MimeType=.*x-scheme-handler/fenzmidi;' "$desktop" || fail "the desktop entry lacks the fenzmidi: scheme"
grep -qx 'Icon=fenzsynth' "$desktop" || fail "the desktop entry names no icon"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate refuses the entry: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$prefix/share/mime/packages/fenzsynth.xml" || fail "xmllint refuses the MIME type"
fi

# The install refreshed the databases of the prefix.
if command -v update-mime-database >/dev/null; then
  globs="$prefix/share/mime/globs2"
  [ -f "$globs" ] || fail "the install did not refresh the MIME database"
  patterns=$(sed -n 's/^[0-9]*:application\/x-fenzsynth-patch:\([^:]*\).*/\1/p' "$globs")
  [ -n "$patterns" ] || fail "the MIME database has no pattern of application/x-fenzsynth-patch"
  # Matched as the desktop matches them (fnmatch, case as written): the names the program loads as sounds.
  takes() {
    for p in $patterns; do
      # shellcheck disable=SC2254
      case "$1" in $p) return 0 ;; esac
    done
    return 1
  }
  for name in Warm.fenz Warm.fenzbank x.fenzabcdefgh; do takes "$name" || fail "the MIME type misses $name"; done
  for name in Warm.fenz.wav Warm.FENZ take.wav Warm.xfenz; do ! takes "$name" || fail "the MIME type takes $name"; done
fi
if command -v update-desktop-database >/dev/null; then
  grep -q '^application/x-fenzsynth-patch=.*fenzsynth.desktop' "$prefix/share/applications/mimeinfo.cache" ||
    fail "the install did not refresh the desktop database"
fi
# A staged install leaves the databases to the package it goes into.
stage=$prefix/stage
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
[ -e "$stage/usr/share/mime/packages/fenzsynth.xml" ] || fail "the staged install is incomplete"
[ -e "$stage/usr/share/mime/globs2" ] && fail "a staged install refreshed the MIME database"
[ -e "$stage/usr/share/applications/mimeinfo.cache" ] && fail "a staged install refreshed the desktop database"

# The installed renderer on its installed resources.
env -u FENZ_RESOURCE_DIR FENZ_DATA_DIR="$prefix/run" "$prefix/bin/fenzsynth-render" -o "$prefix/demo.wav" \
    "$prefix/share/fenzsynth/demo.mid" >"$prefix/render.txt" 2>&1 || fail "the installed renderer: $(cat "$prefix/render.txt")"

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
