#!/usr/bin/env bash
# Both targets integrate with Palm Desktop alike: the same scenarios (staging, conduit
# registration and removal, whether Palm Desktop runs, the HotSync Manager restart) run under
# Wine against the real registry, files and the running stand-ins, and on the simulated
# Windows, and the two outputs must be identical.
#
#   run_palm_diff.sh SCENARIOS HOST_SCENARIOS SETUP PALM_DESKTOP HOTSYNC DRIVER [WORKDIR]
#
# SCENARIOS       palm_scenarios.exe (tests/win32): runs one phase a call
# HOST_SCENARIOS  palm_scenarios_host (host build): runs every phase on the simulated Windows,
#                 arranging its programs as this script arranges the stand-ins
# SETUP           palm_setup.exe       PALM_DESKTOP, HOTSYNC  the two stand-ins
# DRIVER          wine_driver.exe: starts, waits for and closes the stand-ins
# WORKDIR         prefix (shared with the other Wine tests) and the run's files
#
# Every wait is for a condition with a time limit. Exits non-zero when the outputs differ
# (the diff is printed), a step did not give the design's result, or an arrangement failed.

# shellcheck source=tests/e2e/wine_env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
read_arguments "SCENARIOS HOST_SCENARIOS SETUP PALM_DESKTOP HOTSYNC DRIVER [WORKDIR]" "$@"
start_run palm-diff diff "$SCENARIOS" "$HOST_SCENARIOS" "$SETUP" "$PALM_DESKTOP" "$HOTSYNC" \
  "$DRIVER"

DRIVE_C=$PREFIX_DIR/drive_c
SETTINGS=$DRIVE_C/Palm/hotsync_standin.ini
DESCRIPTION=$RUN/palm.txt
WINE_OUT=$RUN/wine.txt
HOST_OUT=$RUN/host.txt

# Three users: one whose identifier has its top bit set, one whose folder name is longer than
# users.dat may give (its user is unusable).
palm_description "$DESCRIPTION" "$HOTSYNC" CarlaFolder

# Output goes through files: the stand-ins a Wine program starts inherit its output, and a pipe
# would hold the harness for as long as they run.
arranged=0
wine_quiet() { wine "$@" >>"$RUN/arrange.log" 2>&1 </dev/null; }
arrange() {
  if ! "$@"; then
    echo "arrangement failed: $*" >&2
    tail -n 5 "$RUN/arrange.log" >&2
    arranged=1
  fi
}
driver() { wine_quiet "$DRIVER" "$@"; }
phase() { wine "$SCENARIOS" "$1" "$(winpath "$DESCRIPTION")" >>"$WINE_OUT" 2>>"$RUN/wine.log" </dev/null; }
# hotsync_settings REPLY EXIT_DELAY_MS: what the next start of the HotSync stand-in reads.
hotsync_settings() { printf '[HotSync]\r\nReply=%s\r\nExitDelayMs=%s\r\n' "$1" "$2" >"$SETTINGS"; }
start_palm_desktop() {
  driver winexec "\"$(winpath "$PALM_DESKTOP")\" $*" && driver program-wait palm-desktop 10000
}
start_hotsync() { driver winexec 'C:\Palm\HotSync.exe' && driver program-wait hotsync 10000; }
# The slow instance may end before a wait for its window would begin, so what is waited for is
# that no window is left.
hotsync_gone() { ! driver program-wait hotsync 0; }

# Each block leaves the programs as the next phase needs them; palm_scenarios_host arranges its
# simulated programs in the same way (its Arrange).
started=$(now_ns)
rm -rf "$DRIVE_C/PalmDiff"
arrange wine_quiet "$SETUP" install "$(winpath "$DESCRIPTION")"
: >"$WINE_OUT"
phase idle

arrange start_palm_desktop
arrange start_hotsync          # no settings file: answers and ends at once
arrange hotsync_settings 0 0   # read by the instance the restart brings up
phase running

arrange driver program-wait hotsync 10000  # the restarted instance, answering 0
arrange driver program-close palm-desktop 10000
arrange start_palm_desktop --reply 7
phase refusing

arrange driver program-close hotsync 10000
arrange driver program-close palm-desktop 10000
arrange hotsync_settings 0xBEC5 1500
arrange start_hotsync
phase slow

arrange wait_until 10 hotsync_gone
phase dump
wine_ms=$(( ($(now_ns) - started) / 1000000 ))
tr -d '\r' <"$WINE_OUT" >"$WINE_OUT.lf" && mv "$WINE_OUT.lf" "$WINE_OUT"

wine_quiet "$SETUP" remove "$(winpath "$DESCRIPTION")"
rm -rf "$DRIVE_C/PalmDiff"

"$HOST_SCENARIOS" "$DESCRIPTION" >"$HOST_OUT" 2>"$RUN/host.log" ||
  { echo "palm_scenarios_host failed: $(cat "$RUN/host.log")" >&2; exit 1; }

status=0
compare_outputs "$WINE_OUT" "$HOST_OUT" "$RUN/diff.txt" || status=1
for out in "$WINE_OUT" "$HOST_OUT"; do
  if grep -q UNEXPECTED "$out"; then
    echo "FAIL - steps gave other results than the design's ($(basename "$out")):"
    grep UNEXPECTED "$out" | sed 's/^/       /'
    status=1
  fi
  if ! grep -q '^dump: ' "$out"; then
    echo "FAIL - $(basename "$out") holds no dump"
    status=1
  fi
done
[ "$arranged" -eq 0 ] || status=1
[ "$status" -eq 0 ] &&
  echo "ok   - $(grep -c . "$HOST_OUT") lines identical; the Wine phases took $wine_ms ms"
exit "$status"
