#!/usr/bin/env bash
# Builds the Debian package and tries it on a clean Debian 12: a fresh debootstrap root (minbase),
# the package installed there with apt and without its recommendations, then both programs run
# there. The tools the checks need (Xvfb, man, the validators) are installed only after the
# package, so that they cannot bring in a library the package forgot. Needs root (chroot, mount)
# and Debian's mirror, and takes minutes, so it is not part of scripts/test.sh.
#
# lintian runs on the package first, and the install step is deploy/Containerfile's RUN line; the
# Kubernetes Job's command line then runs in the root, index by index.
#
# Usage: sudo bash scripts/deb-check.sh [SCREENSHOT.png]   (default: build/deb-window.png)
#   DEB_CHECK_DIR  where the roots live (default /var/tmp/vorlanta-deb-check): base/ is the pristine
#                  debootstrap, kept between runs; root/ is made afresh from it on every run.
#   DEB_CHECK_FRESH=1  debootstrap base/ again.
#   MIRROR         the Debian mirror (default http://deb.debian.org/debian).
set -Eeuo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
[ "$(id -u)" -eq 0 ] || { echo "deb-check: needs root (chroot and mount)" >&2; exit 2; }

dir="${DEB_CHECK_DIR:-/var/tmp/vorlanta-deb-check}"
mirror="${MIRROR:-http://deb.debian.org/debian}"
shot="${1:-build/deb-window.png}"
mkdir -p "$(dirname "$shot")"
shot="$(cd "$(dirname "$shot")" && pwd)/$(basename "$shot")"
shot_zh="${shot%.png}-zh.png"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
case "$dir/" in "$repo"/*) echo "deb-check: DEB_CHECK_DIR must lie outside the repository" >&2; exit 2 ;; esac
base="$dir/base"
root="$dir/root"
mounted=()

fail() { echo "deb-check: FAILED: $*" >&2; exit 1; }
step() { printf '\n== %s\n' "$*"; }

cleanup() {
  local p
  # Whatever still runs inside the root was started by this run (a program, Xvfb, a daemon).
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ]; then
      echo "deb-check: stopping ${p#/proc/} ($(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)) left in the root"
      kill "${p#/proc/}" 2>/dev/null || true
    fi
  done
  sleep 1
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
}
trap cleanup EXIT
trap 'echo "deb-check: FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR

mount_in_root() {  # TYPE-OR-bind SOURCE TARGET
  mkdir -p "$root$3"
  if [ "$1" = bind ]; then mount --bind "$2" "$root$3"; else mount -t "$1" "$2" "$root$3"; fi
  mounted+=("$root$3")
}
still_mounted() { findmnt -rn -o TARGET | grep -q -e "^$1\$" -e "^$1/"; }

# A command in the root as root, or as the desktop user, with a clean environment. Started with &
# as "${AS_USER[@]}" CMD, $! is the program itself (chroot and env exec it), so it can be stopped.
IN_ROOT=(chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb
  LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
AS_USER=(chroot --userspec=tester:tester "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/tester
  TERM=dumb LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp/runtime-tester)
in_root() { "${IN_ROOT[@]}" "$@"; }
as_user() { "${AS_USER[@]}" "$@"; }
apt_in_root() { in_root apt-get install -y -q --no-install-recommends "$@" </dev/null; }

# ---------------------------------------------------------------------------------------------
step "Building the package"
bash scripts/setup.sh
bash scripts/build.sh >"$dir/build.log" 2>&1 || { tail -30 "$dir/build.log"; fail "build (log: $dir/build.log)"; }
rm -f build/vorlanta_*.deb
(cd build && cpack -G DEB) >"$dir/cpack.log" 2>&1 || { cat "$dir/cpack.log"; fail "cpack -G DEB"; }
deb="$(ls build/vorlanta_*.deb)"
echo "$deb ($(du -h "$deb" | cut -f1))"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"

step "lintian: nothing at the default level"
# The pedantic level is shown, not enforced: what it still says is explained in the README.
lintian --fail-on error,warning "$deb" || fail "lintian $deb"
echo "lintian $(basename "$deb"): clean"
echo "lintian --pedantic --display-info:"
lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>/dev/null | sed 's/^/  /' || true

step "Every library the programs link is in Depends"
unpacked="$dir/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
multiarch="$(gcc -print-multiarch)"
depends_words=" $(echo "$depends" | sed -E 's/\([^)]*\)//g; s/[,|]/ /g') "
while IFS= read -r elf; do
  for soname in $(readelf -d "$elf" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
    owner="$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | awk -v s="/$multiarch/$soname" \
      'substr($NF, length($NF) - length(s) + 1) == s { sub(/:.*/, "", $1); print $1 }' | sort -u | head -1)"
    [ -n "$owner" ] || fail "${elf#"$unpacked"}: $soname belongs to no Debian package"
    case "$depends_words" in *" $owner "*) ;; *) fail "${elf#"$unpacked"}: $soname ($owner) is missing from Depends" ;; esac
    printf '  %-28s %-22s %s\n' "${elf#"$unpacked"}" "$soname" "$owner"
  done
done < <(find "$unpacked" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF" && echo "$1"' _ {} \;)

# ---------------------------------------------------------------------------------------------
step "A clean Debian 12 root"
if [ "${DEB_CHECK_FRESH:-0}" = 1 ] || [ ! -e "$base/.complete" ]; then
  still_mounted "$base" && fail "something is mounted below $base"
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$dir/debootstrap.log" 2>&1 \
    || { tail -20 "$dir/debootstrap.log"; fail "debootstrap"; }
  touch "$base/.complete"
fi
still_mounted "$root" && fail "something is still mounted below $root"
rm -rf "$root"
cp -a "$base" "$root"
rm -f "$root/.complete"
mirror_security="${mirror%/debian}/debian-security"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $mirror_security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No package's daemon starts inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mount_in_root proc proc /proc
mount_in_root bind /sys /sys
mount_in_root bind /dev /dev
mount_in_root bind /dev/pts /dev/pts
in_root useradd --create-home --shell /bin/bash tester
install -d -m 700 -o "$(stat -c %u "$root/home/tester")" "$root/tmp/runtime-tester"
echo "Debian $(cat "$root/etc/debian_version"), $(in_root dpkg-query -W -f='.\n' | wc -l) packages"
in_root apt-get update -q >"$dir/apt-update.log" 2>&1 || { cat "$dir/apt-update.log"; fail "apt-get update"; }

# A 64x48 BMP of four quadrants (red, green / blue, white), written byte by byte: the root has no
# picture tools.
le() { local v=$1 n=$2 i; for ((i = 0; i < n; i++)); do printf '\\x%02x' $(((v >> (8 * i)) & 255)); done; }
make_bmp() {
  local w=64 h=48 y x row
  {
    printf '%b' "BM$(le $((54 + w * h * 3)) 4)$(le 0 4)$(le 54 4)$(le 40 4)$(le $w 4)$(le $h 4)$(le 1 2)$(le 24 2)"
    printf '%b' "$(le 0 4)$(le $((w * h * 3)) 4)$(le 2835 4)$(le 2835 4)$(le 0 4)$(le 0 4)"
    for ((y = 0; y < h; y++)); do  # bottom row first; pixels are blue, green, red
      row=""
      for ((x = 0; x < w; x++)); do
        if ((y < h / 2)); then
          if ((x < w / 2)); then row+='\xff\x00\x00'; else row+='\xff\xff\xff'; fi
        else
          if ((x < w / 2)); then row+='\x00\x00\xff'; else row+='\x00\xff\x00'; fi
        fi
      done
      printf '%b' "$row"
    done
  } >"$1"
}
step "The container image's install step (deploy/Containerfile's RUN), no recommendations"
# The image copies the package to /tmp and runs its RUN line in debian:bookworm-slim; the same line
# runs here in the clean root, which is what that image holds before it.
containerfile=deploy/Containerfile
grep -qx 'FROM debian:bookworm-slim' "$containerfile" || fail "$containerfile does not start from debian:bookworm-slim"
grep -qx 'COPY vorlanta_\*.deb /tmp/' "$containerfile" || fail "$containerfile does not copy the package to /tmp"
install_step="$(awk '/^RUN / { on = 1; sub(/^RUN /, "") } on { line = $0; more = sub(/\\$/, "", line); printf "%s ", line; if (!more) exit }' "$containerfile")"
[ -n "$install_step" ] || fail "no RUN line in $containerfile"
echo "RUN $install_step"
cp "$deb" "$root/tmp/"
before="$(in_root dpkg-query -W -f='${Package}\n' | sort)"
in_root sh -ec "$install_step" </dev/null >"$dir/apt-install.log" 2>&1 || { cat "$dir/apt-install.log"; fail "the Containerfile's RUN line"; }
added="$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f='${Package}\n' | sort))"
echo "$(echo "$added" | wc -l) packages added: $(echo "$added" | tr '\n' ' ')"
in_root dpkg-query -W -f='${Package} ${Version} ${Status}\n' vorlanta
[ ! -e "$root/tmp/$(basename "$deb")" ] || fail "the RUN line left the package in /tmp"
in_root apt-get update -q >>"$dir/apt-update.log" 2>&1 || fail "apt-get update after the RUN line"  # it empties the lists

step "The Kubernetes Job's command line, every index, as the image's user"
# The Job runs "sh -c SCRIPT" with SHARDS and JOB_COMPLETION_INDEX set, over /data, as uid 1000.
job=deploy/kubernetes-indexed-job.yaml
job_script="$(awk '/^ *args:/ { a = 1; next } a && /^ *- >-$/ { f = 1; next }
  f { if (match($0, /^ +/) == 0 || (ind && RLENGTH < ind)) exit; if (!ind) ind = RLENGTH
      line = substr($0, RLENGTH + 1); printf "%s%s", (n++ ? " " : ""), line }' "$job")"
completions="$(sed -nE 's/^  completions: ([0-9]+)$/\1/p' "$job")"
shards="$(awk '/- name: SHARDS/ { getline; gsub(/[^0-9]/, ""); print; exit }' "$job")"
user="$(sed -nE 's/^USER ([0-9]+):([0-9]+)$/\1:\2/p' "$containerfile")"
[ -n "$job_script" ] && [ -n "$completions" ] && [ "$shards" = "$completions" ] && [ -n "$user" ] \
  || fail "cannot read the Job's command ($job_script), completions ($completions), SHARDS ($shards) or the image's USER ($user)"
echo "sh -c '$job_script' with SHARDS=$shards, JOB_COMPLETION_INDEX 0..$((completions - 1)), as $user"
mkdir -p "$root/data/photos/2024/summer" "$root/data/photos/2025"
pictures=0
for folder in "" 2024 2024/summer 2025; do
  for n in 1 2 3; do
    make_bmp "$root/data/photos/$folder/p$n.bmp"
    pictures=$((pictures + 1))
  done
done
chown -R "$user" "$root/data"
shares_ok=0
for ((index = 0; index < completions; index++)); do
  chroot --userspec="$user" "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 \
    SHARDS="$shards" JOB_COMPLETION_INDEX="$index" /bin/sh -c "$job_script" >"$dir/job-$index.jsonl" 2>"$dir/job-$index.err" \
    || { status=$?; cat "$dir/job-$index.err"; fail "index $index ended with status $status"; }
  shares_ok=$((shares_ok + 1))
done
done_sources="$(cat "$dir"/job-*.jsonl | grep -o '"source":"[^"]*"' | sort)"
[ "$(echo "$done_sources" | wc -l)" = "$pictures" ] && [ "$(echo "$done_sources" | sort -u | wc -l)" = "$pictures" ] \
  || fail "the $completions shares did $(echo "$done_sources" | wc -l) pictures, not each of the $pictures once"
outputs="$(cd "$root/data/thumbs" && find . -type f | sort)"
[ "$(echo "$outputs" | wc -l)" = "$pictures" ] || fail "the shares wrote $(echo "$outputs" | wc -l) files, not $pictures"
size="$(identify -format '%wx%h' "$root/data/thumbs/2024/summer/p1_s.bmp")"
[ "$size" = 800x600 ] || fail "a thumbnail is $size, not 800x600"
echo "$shares_ok shares: status 0 each, $pictures pictures each done once, $pictures thumbnails of $size in /data/thumbs"
owner="$(stat -c %u:%g "$root/data/thumbs/2024/summer/p1_s.bmp")"
[ "$owner" = "$user" ] || fail "the outputs belong to $owner, not $user"

step "The programs and the Qt plugins they load find every library"
plugins="$(cd "$root" && ls usr/lib/*/qt6/plugins/platforms/libq{xcb,offscreen}.so \
  usr/lib/*/qt6/plugins/imageformats/*.so)"
for f in usr/bin/vorlanta usr/bin/vorlanta-batch $plugins; do
  missing="$(in_root ldd "/$f" | grep 'not found' || true)"
  [ -z "$missing" ] || fail "/$f: $missing"
  echo "/$f: $(in_root ldd "/$f" | wc -l) libraries, none missing"
done

step "vorlanta-batch --version; vorlanta --version and --help without a display"
as_user vorlanta-batch --version
# AS_USER sets neither DISPLAY nor QT_QPA_PLATFORM: a window could not open.
as_user vorlanta --version || fail "vorlanta --version"
as_user vorlanta --lang en --help | grep 'FOLDER | PICTURE' || fail "vorlanta --help"

step "Jobs on generated pictures, every output type and back"
pics=/home/tester/pics
as_user mkdir -p "$pics/src"
make_bmp "$root$pics/src/quadrants.bmp"
chown -R --reference="$root/home/tester" "$root$pics"
types="$(as_user vorlanta-batch convert --help | sed -nE 's/.*--to ([a-z|]+).*/\1/p' | head -1 | tr '|' ' ')"
[ -n "$types" ] || fail "no output types in vorlanta-batch convert --help"
echo "output types: $types"
rgb_at() {  # FILE X Y -> R,G,B
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+.5)],%[fx:int(255*p{$2,$3}.g+.5)],%[fx:int(255*p{$2,$3}.b+.5)]" info:
}
near() {  # R,G,B R,G,B: within 40 a channel (JPEG and GIF are lossy)
  local a b i
  IFS=, read -ra a <<<"$1"
  IFS=, read -ra b <<<"$2"
  for i in 0 1 2; do (((a[i] - b[i]) ** 2 <= 1600)) || return 1; done
}
for t in $types; do
  as_user vorlanta-batch convert --to "$t" --out "$pics/$t" --create-output "$pics/src" >/dev/null \
    || fail "convert --to $t"
  json="$(as_user vorlanta-batch percent --width 50 --height 50 --json --out "$pics/$t-thumb" --create-output "$pics/$t")" \
    || { echo "$json"; fail "percent over the $t picture"; }
  line="$(echo "$json" | head -1)"
  echo "$line"
  case "$line" in *'"height":24'*'"status":"ok"'*'"width":32'*) ;; *) fail "percent over the $t picture: $line" ;; esac
  # Back to PNG through the program itself, so that the host's tools need to read PNG only.
  as_user vorlanta-batch convert --to png --out "$pics/$t-check" --create-output "$pics/$t-thumb" >/dev/null \
    || fail "convert the $t thumbnail to png"
  png="$(ls "$root$pics/$t-check/"*.png)"
  size="$(identify -format '%wx%h' "$png")"
  [ "$size" = 32x24 ] || fail "$t thumbnail is $size, not 32x24"
  got=""
  for spot in "8 6 255,0,0" "24 6 0,255,0" "8 18 0,0,255" "24 18 255,255,255"; do
    read -r x y want <<<"$spot"
    have="$(rgb_at "$png" "$x" "$y")"
    near "$have" "$want" || fail "$t thumbnail at ($x,$y) is $have, not $want"
    got+=" ($x,$y)=$have"
  done
  echo "  $t: 32x24,$got"
done

# HEIC, which convert does not write: a committed sample (made by tests/fuzz/make-load-corpus.sh) made into a PNG,
# compared with the host's decode of it.
sample=tests/fuzz/corpus/fuzz_load/heic-420.heic
if [ -f "$sample" ]; then
  as_user mkdir -p "$pics/heic"
  cp "$sample" "$root$pics/heic/"
  chown -R --reference="$root/home/tester" "$root$pics/heic"
  as_user vorlanta-batch convert --to png --out "$pics/heic-png" --create-output "$pics/heic" >/dev/null \
    || fail "convert the HEIC sample to png"
  png="$(ls "$root$pics/heic-png/"*.png)"
  convert "$sample" -colorspace sRGB "$dir/heic-reference.png"
  [ "$(identify -format '%wx%h' "$png")" = "$(identify -format '%wx%h' "$dir/heic-reference.png")" ] \
    || fail "HEIC sample: the size differs from the host's decode"
  rmse="$({ compare -metric RMSE "$png" "$dir/heic-reference.png" null: 2>&1 || true; } | sed -nE 's/.*\((.*)\).*/\1/p')"
  awk -v e="$rmse" 'BEGIN { exit !(e < 0.02) }' || fail "HEIC sample: differs from the host's decode (RMSE $rmse)"
  echo "  heic: read as $(identify -format '%wx%h' "$png"), RMSE against the host's decode $rmse"
  # A thumbnail of a HEIC picture is HEIC again (the encoder), read back as PNG.
  json="$(as_user vorlanta-batch percent --width 50 --height 50 --json --out "$pics/heic-thumb" --create-output "$pics/heic")" \
    || { echo "$json"; fail "percent over the HEIC sample"; }
  line="$(echo "$json" | head -1)"
  case "$line" in *'"height":6'*'"status":"ok"'*'"width":8'*) ;; *) fail "percent over the HEIC sample: $line" ;; esac
  as_user vorlanta-batch convert --to png --out "$pics/heic-thumb-png" --create-output "$pics/heic-thumb" >/dev/null \
    || fail "convert the HEIC thumbnail to png"
  size="$(identify -format '%wx%h' "$root$pics/heic-thumb-png/"*.png)"
  [ "$size" = 8x6 ] || fail "HEIC thumbnail is $size, not 8x6"
  echo "  heic: thumbnail written as $(basename "$(ls "$root$pics/heic-thumb/")"), $size"
fi

step "Translations: English under LANG=C.UTF-8, Chinese under --lang zh"
english="$(as_user vorlanta-batch percent --width 50 --height 50 --overwrite yes --out "$pics/lang" --create-output "$pics/src")"
echo "$english"
[ "$(echo "$english" | tail -1)" = "Done!" ] || fail "not English under C.UTF-8"
chinese="$(as_user vorlanta-batch --lang zh percent --width 50 --height 50 --overwrite yes --out "$pics/lang" "$pics/src")"
echo "$chinese"
[ "$(echo "$chinese" | tail -1)" = "处理完成！" ] || fail "not Chinese under --lang zh"
ls "$root"/usr/share/qt6/translations/qtbase_zh_CN.qm >/dev/null || fail "Qt's Chinese translation is not installed"
echo "Qt's own Chinese texts: /usr/share/qt6/translations/qtbase_zh_CN.qm"

step "The window starts on the offscreen platform (nothing but the package installed yet)"
"${AS_USER[@]}" QT_QPA_PLATFORM=offscreen vorlanta >"$dir/window-offscreen.log" 2>&1 &
pid=$!
sleep 5
kill -0 "$pid" 2>/dev/null || { cat "$dir/window-offscreen.log"; fail "vorlanta ended on the offscreen platform"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "running after 5 s; its messages: $(head -5 "$dir/window-offscreen.log")"

# ---------------------------------------------------------------------------------------------
step "Tools for the remaining checks (after the package, so they cannot hide a missing dependency)"
apt_in_root xvfb x11-utils man-db bash-completion desktop-file-utils appstream locales \
  >"$dir/apt-tools.log" 2>&1 || { cat "$dir/apt-tools.log"; fail "installing the check tools"; }
echo "xvfb x11-utils man-db bash-completion desktop-file-utils appstream locales"
sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' "$root/etc/locale.gen"
in_root locale-gen >/dev/null

step "The window under Xvfb (X11), English and Chinese"
window_shot() {  # LANG OUTPUT
  local display n=190 fb="$root/tmp/fb" geometry xvfb pid i
  # The X sockets' abstract names are shared with the host: skip displays in use there too.
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || [ -e "$root/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  display=":$n"
  mkdir -p "$fb"
  rm -rf "$root/home/tester/.config"  # each language from a first start
  "${IN_ROOT[@]}" Xvfb "$display" -screen 0 1280x1024x24 -fbdir /tmp/fb -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  for ((i = 0; i < 50; i++)); do [ -S "$root/tmp/.X11-unix/X$n" ] && break; sleep 0.2; done
  kill -0 "$xvfb" 2>/dev/null || { cat "$dir/xvfb.log"; fail "Xvfb $display did not start"; }
  "${AS_USER[@]}" LANG="$1" DISPLAY="$display" vorlanta >"$dir/window-$1.log" 2>&1 &
  pid=$!
  geometry=""
  for ((i = 0; i < 50; i++)); do
    # The largest top-level window of that title: Qt keeps a hidden 1x1 one too.
    geometry="$(in_root env DISPLAY="$display" xwininfo -root -children 2>/dev/null \
      | sed -nE 's/^ +0x[0-9a-f]+ "Vorlanta": .* ([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+) .*/\1 \2 \3 \4/p' \
      | awk '$1 * $2 > 10000 { print $1 * $2, $1 "x" $2 "+" $3 "+" $4 }' | sort -n | tail -1 | cut -d" " -f2)"
    [ -n "$geometry" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$geometry" ] || { cat "$dir/window-$1.log"; fail "no window under LANG=$1"; }
  sleep 3  # the folder tree and the first paint
  kill -0 "$pid" 2>/dev/null || { cat "$dir/window-$1.log"; fail "vorlanta ended under LANG=$1"; }
  convert "xwd:$fb/Xvfb_screen0" -crop "$geometry" +repage "$2"
  echo "LANG=$1: window $geometry, running; screenshot $2; its messages: $(head -5 "$dir/window-$1.log")"
  kill "$pid" "$xvfb"
  wait "$pid" "$xvfb" 2>/dev/null || true
}
window_shot C.UTF-8 "$shot"
window_shot zh_CN.UTF-8 "$shot_zh"

step "Manual pages"
for page in vorlanta vorlanta-batch; do
  in_root man -w "$page"
  in_root env MANWIDTH=80 man -P cat "$page" 2>/dev/null | sed -n '1,6p'
done

step "Desktop entry, metainfo, icon"
desktop=/usr/share/applications/example.vorlanta.Vorlanta.desktop
in_root desktop-file-validate "$desktop" && echo "desktop-file-validate $desktop: ok"
in_root appstreamcli validate --no-net /usr/share/metainfo/example.vorlanta.Vorlanta.metainfo.xml
exec_line="$(sed -n 's/^Exec=//p' "$root$desktop")"
icon="$(sed -n 's/^Icon=//p' "$root$desktop")"
in_root sh -c "command -v ${exec_line%% *}" || fail "Exec=$exec_line is not on PATH"
for f in "/usr/share/icons/hicolor/scalable/apps/$icon.svg" "/usr/share/icons/hicolor/32x32/apps/$icon.png"; do
  [ -s "$root$f" ] || fail "icon $f missing"
done
echo "Icon=$icon: scalable SVG and $(identify -format '%wx%h' "$root/usr/share/icons/hicolor/32x32/apps/$icon.png") PNG in hicolor"

step "bash completion"
complete_words() {  # the words of a command line; the last is completed
  as_user bash -c 'source /usr/share/bash-completion/bash_completion
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _completion_loader vorlanta-batch
    fn=$(complete -p vorlanta-batch | sed -E "s/.*-F ([^ ]+).*/\1/")
    "$fn" vorlanta-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    echo "${COMPREPLY[*]}"' _ "$@"
}
as_user bash -c 'source /usr/share/bash-completion/bash_completion; _completion_loader vorlanta-batch; complete -p vorlanta-batch'
for line in "vorlanta-batch|p" "vorlanta-batch|convert|--to|" "vorlanta-batch|percent|--ov"; do
  IFS='|' read -ra words <<<"$line|"
  completed="$(complete_words "${words[@]}")"
  [ -n "$completed" ] || fail "no completion for '${line//|/ }'"
  echo "'${line//|/ }<TAB>' -> $completed"
done
completed="$(complete_words vorlanta-batch convert --to "")"
[ "$completed" = "$types" ] || fail "--to completes to '$completed', but convert --help lists '$types'"

step "apt-get purge vorlanta leaves none of its files"
files="$(in_root dpkg-query -L vorlanta | while read -r f; do [ -f "$root$f" ] && echo "$f"; done)"
in_root apt-get purge -y -q vorlanta >"$dir/apt-purge.log" 2>&1 || { cat "$dir/apt-purge.log"; fail "apt-get purge"; }
for f in $files; do [ ! -e "$root$f" ] || fail "$f is left after the purge"; done
echo "$(echo "$files" | wc -l) files installed, none left"

step "Done: the package installs and runs on a clean Debian 12"
echo "Depends: $depends"
