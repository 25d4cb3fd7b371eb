#!/usr/bin/env bash
# Usage: check-install.sh BUILD_DIR. Installs into a temporary prefix, then checks that every
# file a desktop program brings is there and valid, and that the installed command runs.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
# Qt's runtime and configuration folders in the prefix too, so that the programs run here leave
# nothing behind.
mkdir -m 700 "$prefix/runtime"
export XDG_RUNTIME_DIR="$prefix/runtime" XDG_CONFIG_HOME="$prefix/config"
cmake --install "$build" --prefix "$prefix" > /dev/null
id=example.vorlanta.Vorlanta
for file in bin/vorlanta bin/vorlanta-batch \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/32x32/apps/$id.png \
    share/man/man1/vorlanta.1.gz share/man/man1/vorlanta-batch.1.gz \
    share/doc/vorlanta/copyright share/doc/vorlanta/changelog.gz \
    share/bash-completion/completions/vorlanta-batch; do
  [ -s "$prefix/$file" ] || { echo "missing: $file"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
size="$(identify -format '%wx%h' "$prefix/share/icons/hicolor/32x32/apps/$id.png")"
[ "$size" = 32x32 ] || { echo "icon is $size"; exit 1; }
version="$(sed -n 's/^project(Vorlanta VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")"
for page in vorlanta vorlanta-batch; do
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q "Vorlanta $version" || { echo "$page.1 without the version"; exit 1; }
done
# vorlanta-batch's page holds every option of every job, as its --help gives them.
page="$(zcat "$prefix/share/man/man1/vorlanta-batch.1.gz")"
for job in percent pixel worh rename convert crop watermark; do
  grep -qxF ".SS $job" <<<"$page" || { echo "vorlanta-batch.1: no section for $job"; exit 1; }
  for option in $("$prefix/bin/vorlanta-batch" "$job" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    # In roff a dash is "\-"; the option ends at its font change, a space or a bracket.
    grep -qE -- "${option//-/\\\\-}"'(\\fR| |\]|\)|$)' <<<"$page" || { echo "vorlanta-batch.1: $job's $option is missing"; exit 1; }
  done
done
grep -qx '.SH EXAMPLES' <<<"$page" || { echo "vorlanta-batch.1 has no EXAMPLES"; exit 1; }
# Every example's options exist: with --help added the parser still refuses an unknown one.
examples="$(awk '$0 == ".SH EXAMPLES" { on = 1 } on && $0 == ".SH SEE ALSO" { exit }
  on && /^\.RS/ { ex = 1; line = ""; next } on && /^\.RE/ { ex = 0; print line; next }
  ex { l = $0; gsub(/\\-/, "-", l); gsub(/\\\(co/, "(c)", l); sub(/ *\\e$/, " ", l); line = line l }' <<<"$page")"
[ "$(grep -c . <<<"$examples")" -ge 3 ] || { echo "vorlanta-batch.1: examples not found"; exit 1; }
while IFS= read -r example; do
  eval "set -- ${example#*vorlanta-batch }"
  "$prefix/bin/vorlanta-batch" "$@" --help >/dev/null 2>&1 || { echo "vorlanta-batch.1: this example does not parse: $example"; exit 1; }
done <<<"$examples"
bash -n "$prefix/share/bash-completion/completions/vorlanta-batch"
"$prefix/bin/vorlanta-batch" --help > /dev/null
# --help and --version answer without a window, so without a display (a packager's check, a
# terminal over ssh); the file manager hands the pictures or the folder to Exec's %F.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
"${nodisplay[@]}" "$prefix/bin/vorlanta" --lang en --help | grep -q 'FOLDER | PICTURE' || { echo "vorlanta --help"; exit 1; }
[ "$("${nodisplay[@]}" "$prefix/bin/vorlanta" --version)" = "vorlanta $("$prefix/bin/vorlanta-batch" --version | cut -d' ' -f2)" ] \
  || { echo "vorlanta --version"; exit 1; }
grep -qx 'Exec=vorlanta %F' "$prefix/share/applications/$id.desktop" || { echo "Exec without %F"; exit 1; }
grep -q '^MimeType=.*image/jpeg;' "$prefix/share/applications/$id.desktop" || { echo "no MimeType="; exit 1; }
echo "installed and valid"
