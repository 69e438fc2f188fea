#!/usr/bin/env bash
# The main job: build everything, pack Sample Planner into an installer with the real engine,
# lay out a Palm Desktop (three HotSync users, the HotSync Manager stand-in running) in the
# demo's own Wine prefix, run the installer and work its wizard as a person would, keeping a
# screenshot of every page in build/demo/shots; then show what was installed where, remove it
# through the Uninstall entry as the system does, and show what stayed.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
bash scripts/install-deps.sh

WORK=$ROOT/build/demo  # the demo's own prefix, made on the first run and kept, and its files
INSTALLER=$WORK/sample-planner-setup.exe
mkdir -p "$WORK"
# Builds the host and win32 presets first.
bash scripts/build-example.sh sample-planner "$INSTALLER"
echo "== the project, as the engine will load it"
build/host/bin/tarnwick-pack check examples/sample-planner/project.ini \
  --entries examples/sample-planner/entries
echo "== the installer"
ls -l "$INSTALLER"
build/host/bin/tarnwick-pack list "$INSTALLER"

BIN=$ROOT/build/win32/bin
DRIVER=$BIN/wine_driver.exe
WIZARD=$BIN/wizard_driver.exe
SETUP=$BIN/palm_setup.exe
HOTSYNC=$BIN/hotsync_standin.exe
# From here on every step reports into the tally instead of stopping the demo.
set +e
# shellcheck source=tests/e2e/wine_env.sh
. "$ROOT/tests/e2e/wine_env.sh"
start_run run import convert "$DRIVER" "$WIZARD" "$SETUP" "$HOTSYNC"
SHOTS=$WORK/shots
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
# shellcheck source=tests/e2e/wizard_run.sh
. "$E2E_DIR/wizard_run.sh"

APP=$(unix_path "$PLANNER_APP_WIN")
GROUP=$(unix_path "$PROGRAMS_WIN")/$PLANNER_NAME
# show TITLE COMMAND...: a heading and what the command prints, indented.
show() {
  echo "-- $1"
  shift
  "$@" 2>&1 | sed 's/^/   /'
}
files_under() { (cd "$1" 2>/dev/null && find . -type f | sed 's|^\./||' | sort) || echo "(none)"; }
registry() { reg32 query "$1" 2>&1 | sed '/^$/d'; }
what_is_there() {
  show "application folder $PLANNER_APP_WIN" files_under "$APP"
  show "program group" files_under "$GROUP"
  for user in SmithA BobJ Carla; do show "HotSync user $user's Install folder" files_under "$PALM_DIR/$user/Install"; done
  show "Install flags" registry "$PILOT_DESKTOP\\HotSync Manager"
  show "Uninstall entry" registry "$UNINSTALL_KEY\\$PLANNER_NAME"
  show "uninstaller copy" ls -l "$(unix_path "$WINDOWS_WIN")/tnwu.exe"
}

echo "== installing under Wine (display $DISPLAY), the wizard worked as a person would"
forget_installation "$PLANNER_NAME" "$SOFTWARE_WIN"
palm_layout || { fail "Palm Desktop laid out with HotSync Manager running"; finish; }
install_sample_planner "$INSTALLER"
echo "== what was installed where"
what_is_there
show "the UninstallScript ($PLANNER_APP_WIN\\install.log)" tr -d '\r' <"$APP/install.log"
show "the working log in the extraction folder" \
  bash -c 'tr -d "\r" <"$(ls -d "$1"/bks*/install.log | head -n 1)"' _ "$EXTRACT_PARENT"
echo "== uninstalling through the Uninstall entry"
uninstall_from_entry "$PLANNER_NAME"
echo "== what stayed"
what_is_there
palm_remove
echo "== screenshots in $SHOTS"
ls "$SHOTS" | sed 's/^/   /'
finish
