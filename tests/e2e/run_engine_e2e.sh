#!/usr/bin/env bash
# The real engine end to end under Wine: the examples packed by tarnwick-pack, started as a
# user starts them over a Palm Desktop with three HotSync users, their wizards worked as a
# person works them (tests/e2e/wizard_run.sh), what the installation left checked, and the
# uninstall started from the Uninstall entry as the system starts it. Screenshots of the
# backdrop and of every page go to WORKDIR/engine/shots.
#
#   run_engine_e2e.sh PACK LAUNCHER ENGINE SETUP HOTSYNC DRIVER WIZARD EXAMPLES [WORKDIR]
#
# PACK      the host tarnwick-pack           LAUNCHER  launcher.exe   ENGINE  tarnwick.exe
# SETUP     palm_setup.exe                   HOTSYNC   the HotSync Manager stand-in
# DRIVER    wine_driver.exe                  WIZARD    wizard_driver.exe
# EXAMPLES  the examples folder              WORKDIR   prefix (shared) and the run's files
#
# It ends with "N passed, M failed" and exits non-zero when anything failed.
set -u
set -o pipefail
export LC_ALL=C

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/wine_env.sh
. "$HERE/wine_env.sh"
if [ $# -lt 8 ]; then
  echo "usage: $0 PACK LAUNCHER ENGINE SETUP HOTSYNC DRIVER WIZARD EXAMPLES [WORKDIR]" >&2
  exit 2
fi
PACK=$(absolute "$1")
LAUNCHER=$(absolute "$2")
ENGINE=$(absolute "$3")
SETUP=$(absolute "$4")
HOTSYNC=$(absolute "$5")
DRIVER=$(absolute "$6")
WIZARD=$(absolute "$7")
EXAMPLES=$(absolute "$8")
WORK=$(absolute "${9:-$(dirname "$ENGINE")/../e2e}")
missing=$(wine_env_missing wine wineserver wineboot Xvfb xwd convert cmp "$PACK" "$LAUNCHER" \
  "$ENGINE" "$SETUP" "$HOTSYNC" "$DRIVER" "$WIZARD" "$EXAMPLES/sample-planner/project.ini")
if [ -n "$missing" ]; then
  fail "environment" "missing: $missing"
  finish
fi
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd -P)
PREFIX_DIR=$WORK/prefix
RUN=$WORK/engine
SHOTS=$RUN/shots
rm -rf "$RUN"
mkdir -p "$SHOTS"
if ! wine_env_start 2>"$RUN/env.log"; then
  fail "environment" "$(cat "$RUN/env.log")"
  finish
fi
# shellcheck source=tests/e2e/wizard_run.sh
. "$HERE/wizard_run.sh"

# pack NAME: the example's installer, with the real engine.
pack() {
  "$PACK" build --launcher "$LAUNCHER" --engine "$ENGINE" \
    --project "$EXAMPLES/$1/project.ini" --entries "$EXAMPLES/$1/entries" \
    -o "$RUN/$1-setup.exe" >"$RUN/pack-$1.log" 2>&1 || fail "packing $1" "$(cat "$RUN/pack-$1.log")"
}

# files_are NAME FOLDER FILE...: FOLDER holds exactly these files (paths below it), or, with
# no FILE, does not exist.
files_are() {
  local name=$1 folder=$2 got want
  shift 2
  got=$(cd "$folder" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)
  want=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
  if [ "$got" = "$want" ]; then pass "$name"; else fail "$name" "wanted: ${want//$'\n'/ }" "got: ${got//$'\n'/ }"; fi
}

# install_flags: the Install flags under HotSync Manager, one "name type data" a line.
install_flags() {
  wine_out reg query "$PILOT_DESKTOP\\HotSync Manager" | sed -n 's/^ *\(Install[^ ]*\) \{1,\}/\1 /p' |
    tr -s ' ' | sort
}

# lines_are NAME FILE LINE...: the file's lines (CR LF ends) are exactly these.
lines_are() {
  local name=$1 file=$2 got want
  shift 2
  got=$(tr -d '\r' <"$file" 2>&1)
  want=$(printf '%s\n' "$@")
  if [ "$got" = "$want" ]; then pass "$name"; else fail "$name" "$(diff <(echo "$want") <(echo "$got") | sed -n 's/^[<>]/&/p')"; fi
}

# ---- Sample Planner: install, check, uninstall, check ------------------------------------------

sample_planner() {
  local app group staged user
  app=$(unix_path "$PLANNER_APP_WIN")
  group=$(unix_path "$PROGRAMS_WIN")/$PLANNER_NAME
  forget_installation "$PLANNER_NAME" 'C:\Program Files\Sample Software'
  pack sample-planner
  palm_layout || { fail "Palm Desktop laid out with HotSync Manager running"; return; }
  install_sample_planner "$RUN/sample-planner-setup.exe"

  for user in SmithA Carla; do
    files_are "the handheld files wait in $user's Install folder" "$PALM_DIR/$user/Install" \
      planner.prc plandata.pdb
  done
  files_are "nothing waits for the user left out" "$PALM_DIR/BobJ/Install"
  staged=$(install_flags)
  if [ "$staged" = $'Install1001 REG_DWORD 0x1\nInstall7 REG_DWORD 0x1' ]; then
    pass "Install flags set for Ann Smith and Carla only"
  else
    fail "Install flags set for Ann Smith and Carla only" "got: ${staged//$'\n'/ | }"
  fi
  files_are "the application folder holds the desktop files, the script and the handheld copies" \
    "$app" Docs/readme.txt Docs/license.txt install.log planner.prc plandata.pdb
  if [ -f "$group/readme.lnk" ] && grep -aq 'Sample Planner.Docs.readme\.txt' "$group/readme.lnk"; then
    pass "the shortcut readme.lnk names the read-me"
  else
    fail "the shortcut readme.lnk names the read-me" "$(ls -l "$group" 2>&1)"
  fi
  expect "the Uninstall entry" \
    "$(wine_out reg query "$UNINSTALL_KEY\\$PLANNER_NAME" | sed -n 's/^ *\([A-Za-z]*\) \{1,\}REG_SZ \{1,\}/\1=/p')" \
    "DisplayName=$PLANNER_NAME" "UninstallString=C:\\windows\\tnwu.exe -u$PLANNER_APP_WIN\\install.log"
  cmp -s "$ENGINE" "$DRIVE_C/windows/tnwu.exe" && pass "tnwu.exe is the engine's copy" ||
    fail "tnwu.exe is the engine's copy"
  lines_are "the UninstallScript's lines, in the order they were done" "$app/install.log" \
    "Application: $PLANNER_NAME" 'CreateFolder: C:\Program Files\Sample Software' \
    "CreateFolder: $PLANNER_APP_WIN" "CreateFolder: $PLANNER_APP_WIN\\Docs" \
    "CopyFile: $PLANNER_APP_WIN\\Docs\\readme.txt" "CreateFolder: $PROGRAMS_WIN\\$PLANNER_NAME" \
    "CreateShortcut: $PROGRAMS_WIN\\$PLANNER_NAME\\readme.lnk" \
    "CopyFile: $PLANNER_APP_WIN\\Docs\\license.txt" "CopyFile: $PLANNER_APP_WIN\\install.log"
  [ "$(hotsync_starts)" = 2 ] && pass "HotSync Manager was restarted once" ||
    fail "HotSync Manager was restarted once" "starts: $(hotsync_starts)"

  uninstall_from_entry "$PLANNER_NAME"
  files_are "after the uninstall only the handheld copies stay in the application folder" \
    "$app" planner.prc plandata.pdb
  [ -e "$group" ] && fail "the program group is removed" || pass "the program group is removed"
  wine_out reg query "$UNINSTALL_KEY\\$PLANNER_NAME" >/dev/null &&
    fail "the Uninstall entry is removed" || pass "the Uninstall entry is removed"
  for user in SmithA Carla; do
    files_are "the staged files stay for $user" "$PALM_DIR/$user/Install" planner.prc plandata.pdb
  done
  [ "$(install_flags | grep -c .)" = 2 ] && pass "the Install flags stay" || fail "the Install flags stay"
  [ -f "$DRIVE_C/windows/tnwu.exe" ] && pass "tnwu.exe stays" || fail "tnwu.exe stays"
  palm_remove
}

sample_planner
finish
