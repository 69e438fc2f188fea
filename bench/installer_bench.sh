#!/usr/bin/env bash
# Figures, not pass/fail: an empty installer of ours beside an empty NSIS installer (Debian's
# "nsis" package), their sizes and ratio; then, under Wine, the time from starting our
# installer to its first wizard page against the time a minimal Windows program takes to show
# its window, over several runs.
#   bench/installer_bench.sh [RUNS]      (RUNS defaults to 7)
# Our overhead is the whole empty installer: the launcher image, the compressed engine and
# the compressed project file. The aim is at most 45 KB, half of NSIS's empty installer.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
RUNS=${1:-7}

bash scripts/install-deps.sh
if ! command -v makensis >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=; else SUDO=sudo; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q nsis >/dev/null
fi
for preset in host win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" >/dev/null
done

OUT=$ROOT/build/bench
rm -rf "$OUT" && mkdir -p "$OUT"
PACK=build/host/bin/tarnwick-pack
BIN=build/win32/bin

# ---- sizes ----
cat >"$OUT/empty.nsi" <<'NSI'
OutFile "nsis-empty.exe"
Section
SectionEnd
NSI
(cd "$OUT" && makensis -V1 empty.nsi)
printf '[Project]\r\nTitle=Bench\r\nVersion=1.0\r\n' >"$OUT/project.ini"
"$PACK" build --launcher "$BIN/launcher.exe" --project "$OUT/project.ini" \
  -o "$OUT/bench-setup.exe" >/dev/null

size() { stat -c %s "$1"; }
nsis=$(size "$OUT/nsis-empty.exe")
ours=$(size "$OUT/bench-setup.exe")
stored() { "$PACK" list "$OUT/bench-setup.exe" | awk -v name="$1" '$2 == name { print $(NF-1) }'; }
echo "== sizes (bytes)"
printf '%-40s %8d\n' "empty NSIS installer ($(makensis -VERSION))" "$nsis"
printf '%-40s %8d\n' "empty Tarnwick installer (overhead)" "$ours"
printf '%-40s %8d\n' "  launcher image" "$(size "$BIN/launcher.exe")"
printf '%-40s %8d\n' "  engine, compressed ($(size "$BIN/tarnwick.exe") bytes whole)" "$(stored tarnwick.exe)"
printf '%-40s %8d\n' "  project file, compressed" "$(stored 00000001)"
awk -v o="$ours" -v n="$nsis" 'BEGIN { printf "ours / NSIS: %.3f (aim: at most 45 KB, %d bytes; %s)\n", o / n, 46080, o <= 46080 ? "within" : "over" }'

# ---- start-up under Wine ----
PREFIX_DIR=$ROOT/build/win32/e2e/prefix  # the tests' prefix: made once, shared
RUN=$OUT/run
mkdir -p "$RUN"
# shellcheck source=tests/e2e/wine_env.sh
. "$ROOT/tests/e2e/wine_env.sh"
wine_env_start

temp_win=$(wine "$BIN/wine_driver.exe" temppath | tr -d '\r')
temp_win=${temp_win#[Cc]:\\}
TEMP_DIR=$PREFIX_DIR/drive_c/${temp_win//\\//}
mkdir -p "$TEMP_DIR"
extractions() { find "$TEMP_DIR" -mindepth 1 -maxdepth 1 -iname 'bks*' | sort; }
before=$(extractions)

probe() { wine "$BIN/wizard_driver.exe" startup-time "$1" "$2" 30000 | tr -d '\r' | sed -n 's/^ms=//p'; }
installer=$(winpath "$OUT/bench-setup.exe")
minimal=$(winpath "$ROOT/$BIN/minimal_window.exe")
# One start of each first, so that neither pays for loading Wine's libraries the first time.
probe "Bench installation" "$installer" >/dev/null
probe "Minimal window" "$minimal" >/dev/null
: >"$RUN/times"
for ((i = 1; i <= RUNS; ++i)); do
  echo "$(probe "Bench installation" "$installer") $(probe "Minimal window" "$minimal")" >>"$RUN/times"
done
# What the runs extracted is removed again; earlier extractions are left alone.
comm -13 <(echo "$before") <(extractions) | while read -r dir; do rm -rf "$dir"; done

echo "== start-up under Wine ($RUNS runs, milliseconds to the first window)"
awk '{ print "  installer " $1 "   minimal program " $2 }' "$RUN/times"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
installer_ms=$(cut -d' ' -f1 "$RUN/times" | median)
minimal_ms=$(cut -d' ' -f2 "$RUN/times" | median)
awk -v i="$installer_ms" -v m="$minimal_ms" 'BEGIN {
  printf "median: installer to its first wizard page %.1f ms, minimal program %.1f ms, ratio %.2f\n", i, m, i / m }'
