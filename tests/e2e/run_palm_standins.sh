#!/usr/bin/env bash
# The stand-ins for Palm Desktop and HotSync Manager and the Palm Desktop set-up tool under
# Wine: the layout the tool writes (registry, users.dat, folders; replaced on a second run,
# refused over a folder it did not make, removed), and the answers, ends and restarts of the
# two stand-ins as the engine will see them.
#
#   run_palm_standins.sh SETUP PALM_DESKTOP HOTSYNC DRIVER [WORKDIR]
#
# SETUP         palm_setup.exe
# PALM_DESKTOP  palm_desktop_standin.exe
# HOTSYNC       hotsync_standin.exe (palm_setup copies it to the HotSync path)
# DRIVER        wine_driver.exe: starts command lines as the engine does, asks the windows
# WORKDIR       where the prefix (kept between runs, shared with the other Wine tests) and the
#               run's files go; defaults to the e2e folder beside the programs' bin folder
#
# Every wait is for a condition with a time limit. It ends with "N passed, M failed" and
# exits non-zero when anything failed.

# shellcheck source=tests/e2e/wine_env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
read_arguments "SETUP PALM_DESKTOP HOTSYNC DRIVER [WORKDIR]" "$@"
start_run palm_standins cmp od "$SETUP" "$PALM_DESKTOP" "$HOTSYNC" "$DRIVER"

DRIVE_C=$PREFIX_DIR/drive_c
PALM_DIR=$DRIVE_C/Palm
HOTSYNC_WIN='C:\Palm\HotSync.exe'
STARTS=$PALM_DIR/hotsync_standin.log
SETTINGS=$PALM_DIR/hotsync_standin.ini

driver() { wine_out "$DRIVER" "$@"; }
setup() { wine_out "$SETUP" "$@"; }

# ---- the layout --------------------------------------------------------------------------

# Three users: a comma inside a name, an identifier with its top bit set.
palm_description "$RUN/palm.txt" "$HOTSYNC"

# A second layout over the first replaces it: a conduit key and a waiting file stand for what
# an installer test may have left on a kept prefix.
setup install "$(winpath "$RUN/palm.txt")" >/dev/null || fail "palm_setup install, first"
wine reg add 'HKCU\Software\U.S. Robotics\Pilot Desktop\ApplicationOld' /v Creator /d old /f \
  >/dev/null 2>&1
mkdir -p "$PALM_DIR/SmithA/Install" && : >"$PALM_DIR/SmithA/Install/old.prc"
out=$(setup install "$(winpath "$RUN/palm.txt")")
status=$?
if [ "$status" -eq 0 ]; then pass "palm_setup install"; else fail "palm_setup install" "exit $status: $out"; fi

CORE='HKCU\Software\U.S. Robotics\Pilot Desktop\Core'
got_path=$(reg_value "$CORE" Path)
got_hotsync=$(reg_value "$CORE" HotSyncPath)
if [ "$got_path" = 'REG_SZ C:\Palm' ] && [ "$got_hotsync" = "REG_SZ $HOTSYNC_WIN" ]; then
  pass "Core holds Path and HotSyncPath as REG_SZ"
else
  fail "Core holds Path and HotSyncPath as REG_SZ" "Path: $got_path" "HotSyncPath: $got_hotsync"
fi
keys_missing=()
for key in 'HKCU\Software\U.S. Robotics\Pilot Desktop\HotSync Manager' \
  'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'; do
  wine reg query "$key" >/dev/null 2>&1 || keys_missing+=("$key")
done
if [ ${#keys_missing[@]} -eq 0 ]; then pass "HotSync Manager and SharedDLLs keys exist"; else fail "HotSync Manager and SharedDLLs keys exist" "missing: ${keys_missing[*]}"; fi
if wine reg query 'HKCU\Software\U.S. Robotics\Pilot Desktop\ApplicationOld' >/dev/null 2>&1 ||
  [ -e "$PALM_DIR/SmithA/Install" ]; then
  fail "a second layout replaces the first" "the old conduit key or waiting file is still there"
else
  pass "a second layout replaces the first"
fi

# users.dat as its layout says, written out by hand: count, 11 bytes not examined, then the
# records (identifier, length and name, length and folder) with filler and the marker
# 00 00 01 80 between them.
{
  printf '\x03\x00'; printf '\xee%.0s' {1..11}
  printf '\xe9\x03\x00\x00\x09Ann Smith\x06SmithA'
  printf '\x00\x00\x01\x00\x5a\x00\x00\x01\x00\x00\x01\x80'
  printf '\xef\xbe\xad\xde\x08Bob, Jr.\x04BobJ'
  printf '\x00\x00\x01\x00\x5a\x00\x00\x01\x00\x00\x01\x80'
  printf '\x07\x00\x00\x00\x05Carla\x05Carla'
} >"$RUN/users.expected"
if cmp -s "$RUN/users.expected" "$PALM_DIR/users.dat"; then
  pass "users.dat holds the three users in the file's layout"
else
  fail "users.dat holds the three users in the file's layout" \
    "expected: $(od -An -tx1 "$RUN/users.expected" | tr -s ' \n' ' ')" \
    "got:      $(od -An -tx1 "$PALM_DIR/users.dat" 2>&1 | tr -s ' \n' ' ')"
fi
folders_missing=()
for folder in SmithA BobJ Carla; do [ -d "$PALM_DIR/$folder" ] || folders_missing+=("$folder"); done
cmp -s "$HOTSYNC" "$PALM_DIR/HotSync.exe" || folders_missing+=("HotSync.exe (the stand-in's copy)")
if [ ${#folders_missing[@]} -eq 0 ]; then pass "user folders and HotSync program in place"; else fail "user folders and HotSync program in place" "missing: ${folders_missing[*]}"; fi

# A description naming a non-empty folder the tool did not make is refused before anything
# is removed: the folder and the Palm Desktop key stay.
mkdir -p "$DRIVE_C/NotPalm" && echo keep >"$DRIVE_C/NotPalm/keep.txt"
printf 'directory=C:\\NotPalm\r\nhotsync=C:\\NotPalm\\HotSync.exe\r\nuser=1,A,A\r\n' >"$RUN/foreign.txt"
out=$(setup install "$(winpath "$RUN/foreign.txt")")
status=$?
if [ "$status" -eq 1 ] && [ -f "$DRIVE_C/NotPalm/keep.txt" ] &&
  [ "$(reg_value "$CORE" Path)" = 'REG_SZ C:\Palm' ]; then
  pass "a folder the tool did not make is refused, and nothing removed"
else
  fail "a folder the tool did not make is refused, and nothing removed" "exit $status: $out"
fi
rm -rf "$DRIVE_C/NotPalm"

# ---- Palm Desktop --------------------------------------------------------------------------

# start_palm_desktop [OPTION...]: started as a person would, and waited for.
start_palm_desktop() {
  driver winexec "\"$(winpath "$PALM_DESKTOP")\" $*" >/dev/null &&
    driver program-wait palm-desktop 10000 >/dev/null
}

start_palm_desktop || fail "Palm Desktop stand-in starts"
expect "Bell XS-1 answers 0xBEC4 with 0xBEC4" "$(driver program-ask palm-desktop 5000 0)" \
  reply=48836 answer=yes ended=0
expect "closing the Palm Desktop window ends its process" \
  "$(driver program-close palm-desktop 5000)" ended=1

start_palm_desktop --reply 7 || fail "Palm Desktop stand-in starts (--reply 7)"
expect "--reply 7 answers 7" "$(driver program-ask palm-desktop 5000 0)" reply=7 answer=no
driver program-close palm-desktop 5000 >/dev/null || fail "Palm Desktop stand-in closes (--reply)"

start_palm_desktop --hang 1500 || fail "Palm Desktop stand-in starts (--hang 1500)"
expect "--hang 1500 gives no answer within 300 ms" "$(driver program-ask palm-desktop 300 0)" \
  reply=none
expect "--hang 1500 answers once the handler wakes" "$(driver program-ask palm-desktop 10000 0)" \
  answer=yes
driver program-close palm-desktop 5000 >/dev/null || fail "Palm Desktop stand-in closes (--hang)"

# Watched from before its window appears, so a slow start cannot let it end unseen.
driver winexec "\"$(winpath "$PALM_DESKTOP")\" --close-after 2000" >/dev/null ||
  fail "Palm Desktop stand-in starts (--close-after 2000)"
expect "--close-after 2000 ends by itself" "$(driver program-end palm-desktop 10000)" ended=1

# ---- HotSync Manager -----------------------------------------------------------------------

# hotsync_settings REPLY EXIT_DELAY_MS: what every later start of the stand-in reads.
hotsync_settings() { printf '[HotSync]\r\nReply=%s\r\nExitDelayMs=%s\r\n' "$1" "$2" >"$SETTINGS"; }
# start_hotsync: the engine's restart, the bare HotSyncPath value through WinExec.
start_hotsync() {
  expect "WinExec starts HotSync at $HOTSYNC_WIN" "$(driver winexec "$HOTSYNC_WIN")" &&
    driver program-wait hotsync 10000 >/dev/null
}
# ended_ms_over LIMIT TEXT: TEXT says the process ended, later than LIMIT ms after the reply.
ended_ms_over() { [ "$(field ended "$2")" = 1 ] && [ "$(field ended_ms "$2")" -gt "$1" ]; }

rm -f "$STARTS" "$SETTINGS"
start_hotsync
out=$(driver program-ask hotsync 5000 500)
expect "KittyHawk answers 0xBEC5/1 with 0xBEC5 and ends within 500 ms" "$out" \
  reply=48837 answer=yes ended=1
note "HotSync stand-in ended $(field ended_ms "$out") ms after its answer"

start_hotsync
hotsync_settings 0 0
driver program-close hotsync 5000 >/dev/null || fail "HotSync stand-in closes"
start_hotsync
out=$(driver program-ask hotsync 5000 300)
expect "Reply=0 answers 0 and keeps running" "$out" reply=0 answer=no ended=0
driver program-close hotsync 5000 >/dev/null || fail "HotSync stand-in closes (Reply=0)"

hotsync_settings 0xBEC5 1500
start_hotsync
out=$(driver program-ask hotsync 5000 5000)
if [ "$(field answer "$out")" = yes ] && ended_ms_over 500 "$out"; then
  pass "ExitDelayMs=1500 answers yes and ends later than 500 ms ($(field ended_ms "$out") ms)"
else
  fail "ExitDelayMs=1500 answers yes and ends later than 500 ms" "got: ${out//$'\n'/ }"
fi

# Four starts, each by the bare HotSyncPath value, each recorded as one line.
lines=$(tr -d '\r' <"$STARTS" 2>/dev/null)
if [ "$(grep -c . <<<"$lines")" -eq 4 ] && ! grep -qvxF "$HOTSYNC_WIN" <<<"$lines"; then
  pass "the record counts four starts, each by the bare HotSync path"
else
  fail "the record counts four starts, each by the bare HotSync path" "record: ${lines//$'\n'/ | }"
fi

# ---- removal -------------------------------------------------------------------------------

out=$(setup remove "$(winpath "$RUN/palm.txt")")
status=$?
if [ "$status" -eq 0 ] && [ ! -e "$PALM_DIR" ] &&
  ! wine reg query 'HKCU\Software\U.S. Robotics\Pilot Desktop' >/dev/null 2>&1; then
  pass "palm_setup remove takes the key and the folders away"
else
  fail "palm_setup remove takes the key and the folders away" "exit $status: $out"
fi

finish
