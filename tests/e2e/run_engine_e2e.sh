#!/usr/bin/env bash
# The real engine end to end under Wine: the examples packed by tarnwick-pack, started as a
# user starts them over a Palm Desktop with three HotSync users, their wizards worked as a
# person works them (tests/e2e/wizard_run.sh), what the installation left checked, and the
# uninstall started from the Uninstall entry as the system starts it. Screenshots of the
# backdrop and of every page go to WORKDIR/engine/shots.
#
#   run_engine_e2e.sh PACK LAUNCHER ENGINE SETUP HOTSYNC PALM_DESKTOP DRIVER WIZARD EXAMPLES [WORKDIR]
#
# PACK      the host tarnwick-pack           LAUNCHER  launcher.exe   ENGINE  tarnwick.exe
# SETUP     palm_setup.exe                   HOTSYNC   the HotSync Manager stand-in
# PALM_DESKTOP                               the Palm Desktop stand-in
# DRIVER    wine_driver.exe                  WIZARD    wizard_driver.exe
# EXAMPLES  the examples folder              WORKDIR   prefix (shared) and the run's files
#
# ENGINE_CASES names the cases to run, in order (all by default: sample_planner exit_on_welcome
# no_palm_desktop project_not_loading hostile_name_refused reinstalled_then_removed_by_short_name
# destination_refused planner_suite); WINE_SETUP the Windows to run them on
# (wine_env.sh). Every folder and registry view is the one the system gives a 32-bit program.
# It ends with "N passed, M failed" and exits non-zero when anything failed.

# shellcheck source=tests/e2e/wine_env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
# PACK is a host program: the work folder defaults to the one beside the Windows programs.
WORK_BESIDE=ENGINE
read_arguments "PACK LAUNCHER ENGINE SETUP HOTSYNC PALM_DESKTOP DRIVER WIZARD EXAMPLES [WORKDIR]" "$@"
start_run engine import convert cmp "$PACK" "$LAUNCHER" "$ENGINE" "$SETUP" "$HOTSYNC" \
  "$PALM_DESKTOP" "$DRIVER" "$WIZARD" "$EXAMPLES/sample-planner/project.ini"
SHOTS=$RUN/shots
mkdir -p "$SHOTS"
# shellcheck source=tests/e2e/wizard_run.sh
. "$E2E_DIR/wizard_run.sh"

# pack NAME: the example's installer, with the real engine.
pack() {
  "$PACK" build --launcher "$LAUNCHER" --engine "$ENGINE" \
    --project "$EXAMPLES/$1/project.ini" --entries "$EXAMPLES/$1/entries" \
    -o "$RUN/$1-setup.exe" >"$RUN/pack-$1.log" 2>&1 && return 0
  fail "packing $1" "$(cat "$RUN/pack-$1.log")"
  return 1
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
  reg32 query "$PILOT_DESKTOP\\HotSync Manager" | sed -n 's/^ *\(Install[^ ]*\) \{1,\}/\1 /p' |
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
  forget_installation "$PLANNER_NAME" "$SOFTWARE_WIN"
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
  expect "the shortcut readme.lnk resolves to the read-me, its icon the read-me's first" \
    "$(wine_out "$DRIVER" link-target "$PROGRAMS_WIN\\$PLANNER_NAME\\readme.lnk")" \
    "target=$PLANNER_APP_WIN\\Docs\\readme.txt" "icon=$PLANNER_APP_WIN\\Docs\\readme.txt" \
    icon_index=1
  expect "the Uninstall entry" \
    "$(reg32 query "$UNINSTALL_KEY\\$PLANNER_NAME" | sed -n 's/^ *\([A-Za-z]*\) \{1,\}REG_SZ \{1,\}/\1=/p')" \
    "DisplayName=$PLANNER_NAME" "UninstallString=$WINDOWS_WIN\\tnwu.exe -u$PLANNER_APP_WIN\\install.log"
  cmp -s "$ENGINE" "$(unix_path "$WINDOWS_WIN")/tnwu.exe" && pass "tnwu.exe is the engine's copy" ||
    fail "tnwu.exe is the engine's copy"
  lines_are "the UninstallScript's lines, in the order they were done" "$app/install.log" \
    "Application: $PLANNER_NAME" "CreateFolder: $SOFTWARE_WIN" \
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
  reg32 query "$UNINSTALL_KEY\\$PLANNER_NAME" >/dev/null &&
    fail "the Uninstall entry is removed" || pass "the Uninstall entry is removed"
  for user in SmithA Carla; do
    files_are "the staged files stay for $user" "$PALM_DIR/$user/Install" planner.prc plandata.pdb
  done
  [ "$(install_flags | grep -c .)" = 2 ] && pass "the Install flags stay" || fail "the Install flags stay"
  [ -f "$(unix_path "$WINDOWS_WIN")/tnwu.exe" ] && pass "tnwu.exe stays" || fail "tnwu.exe stays"
  palm_remove
}

# ---- Planner suite: both components, a typed destination, Palm Desktop running --------------

SUITE_CAPTION='Sample Planner Suite installation'
SUITE_NAME='Sample Planner Suite 2.0 for PalmOS'
SUITE_APP_WIN="$SOFTWARE_WIN\\My Planner Suite"
TIDES_WIN="$SOFTWARE_WIN\\Sample Tides"

# The wizard: Welcome, Licence, Components (both chosen), Destination (a folder typed), Users
# (Ann Smith and Carla), Completing with Palm Desktop running: its close prompt is answered
# after the stand-in was closed, and the installation goes on.
drive_suite() {
  local caption=$SUITE_CAPTION
  start_installer "$RUN/planner-suite-setup.exe"
  on_page "$caption" welcome && press "$caption" 3 "Next on Welcome" || return 1
  on_page "$caption" licence && press "$caption" 1012 "I Accept" &&
    wait_until 10 page_state_is "$caption" state.3=enabled,visible &&
    press "$caption" 3 "Next on Licence" || return 1
  on_page "$caption" components || return 1
  expect "Components: Sample Planner chosen, Sample Tides not" "$PAGE_TEXT" \
    'item.1033.0=1 Sample Planner' 'item.1033.1=0 Sample Tides' state.3=enabled,visible
  wizard select "$caption" 1033 0,1 "$PAGE_MS" >/dev/null || fail "Components: choose both"
  screenshot components-chosen
  press "$caption" 3 "Next on Components" || return 1
  on_page "$caption" destination || return 1
  expect "Destination: the suite's default folder" "$PAGE_TEXT" \
    "text.1035=$SOFTWARE_WIN\\Sample Planner Suite"
  expect "Destination: a folder typed" \
    "$(wizard type "$caption" 1035 "$SUITE_APP_WIN" "$PAGE_MS")" "text.1035=$SUITE_APP_WIN"
  screenshot destination-typed
  press "$caption" 3 "Next on Destination" || return 1
  on_page "$caption" users || return 1
  wizard select "$caption" 1018 0,2 "$PAGE_MS" >/dev/null || fail "Users: select Ann and Carla"
  driver winexec "\"$(winpath "$PALM_DESKTOP")\"" >/dev/null &&
    driver program-wait palm-desktop 10000 >/dev/null || fail "Palm Desktop stand-in starts"
  press "$caption" 3 "Install on Users" || return 1
  local box page
  box=$(driver msgbox-wait 30000)
  if [ "$(field caption "$box")" = Tarnwick ] && grep -q '^text=Please close the PalmDesktop software and' <<<"$box"; then
    pass "with Palm Desktop running, the installation asks to close it"
  else
    fail "with Palm Desktop running, the installation asks to close it" "got: ${box//$'\n'/ }"
  fi
  # The work waits at the prompt, over the Completing page; both users are staged, two of the
  # work's four steps.
  page=$(wizard page-wait "$caption" completing 5000)
  expect "during the work the Completing page is shown, its bar past the staging" "$page" \
    painted=yes progress.1022=50
  screenshot close-prompt
  on_screen "the close prompt" "$box"
  on_screen "the Completing page behind the close prompt" "$page"
  driver program-close palm-desktop 10000 >/dev/null || fail "Palm Desktop stand-in closes"
  driver msgbox-press 1 10000 >/dev/null || fail "OK on the close prompt"
  wait_until 60 test -f "$(unix_path "$SUITE_APP_WIN")/plandata.pdb" ||
    fail "the installation reaches its last step"
  on_page "$caption" completing && press "$caption" 3 Finish || return 1
  wizard window-gone 'Sample Planner Suite Setup' "$PAGE_MS" >/dev/null && pass "Finish ends the engine" ||
    fail "Finish ends the engine"
}

SHARED_DLLS='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
SYSTEM_LIBRARY="$SYSTEM_WIN\\plcore.dll"

# shared_count: the System library's count as "wine reg query" lists it, empty when none.
shared_count() {
  reg32 query "$SHARED_DLLS" /v "$SYSTEM_LIBRARY" | sed -n 's/^ *.*plcore\.dll \{1,\}\(REG_[A-Z_]*\) \{1,\}/\1 /p'
}

# conduit_values: the conduit key's values, one "name type data" a line.
conduit_values() {
  reg32 query "$PILOT_DESKTOP\\ApplicationSample Planner" |
    sed -n 's/^    \([A-Za-z0-9]*\) \{1,\}\(REG_[A-Z_]*\) \{1,\}/\1 \2 /p'
}

planner_suite() {
  local app tides group tides_group user
  app=$(unix_path "$SUITE_APP_WIN")
  tides=$(unix_path "$TIDES_WIN")
  group=$(unix_path "$PROGRAMS_WIN")/$SUITE_NAME
  tides_group=$(unix_path "$PROGRAMS_WIN")/Sample\ Tides\ 1.0\ for\ PalmOS
  forget_installation "$SUITE_NAME" "$SOFTWARE_WIN"
  # The System library as if never installed, so its count starts from nothing.
  rm -rf "$tides_group" "$SYSTEM_FILES/plcore.dll"
  reg32 delete "$SHARED_DLLS" /v "$SYSTEM_LIBRARY" /f >/dev/null
  palm_layout || { fail "Palm Desktop laid out with HotSync Manager running"; return; }
  drive_suite

  for user in SmithA Carla; do
    files_are "the suite's handheld files wait in $user's Install folder" \
      "$PALM_DIR/$user/Install" planner.prc plandata.pdb tides.pdb
  done
  files_are "nothing waits for the user left out (suite)" "$PALM_DIR/BobJ/Install"
  files_are "the typed folder holds the suite's desktop files and handheld copies" "$app" \
    readme.txt license.txt install.log whatsnew.txt Docs/guide.txt entries.csv planner.prc \
    plandata.pdb
  files_are "Sample Tides' own folder" "$tides" tides.txt tides.pdb
  expect "the shortcut guide.lnk resolves to the guide in the typed folder" \
    "$(wine_out "$DRIVER" link-target "$PROGRAMS_WIN\\$SUITE_NAME\\guide.lnk")" \
    "target=$SUITE_APP_WIN\\Docs\\guide.txt" icon_index=1
  expect "the shortcut tides.lnk, in Sample Tides' own group, resolves to its text" \
    "$(wine_out "$DRIVER" link-target "$PROGRAMS_WIN\\Sample Tides 1.0 for PalmOS\\tides.lnk")" \
    "target=$TIDES_WIN\\tides.txt" icon_index=1
  [ "$(shared_count)" = 'REG_DWORD 0x1' ] && [ -f "$SYSTEM_FILES/plcore.dll" ] &&
    pass "the System library with the shared count 1" ||
    fail "the System library with the shared count 1" "count: $(shared_count)"
  local conduit
  conduit=$(conduit_values)
  if [ "$(grep -c . <<<"$conduit")" = 11 ] &&
    grep -qx 'Creator REG_DWORD 0x536d506c' <<<"$conduit" &&
    grep -qx 'Conduit REG_SZ plsync.dll' <<<"$conduit" &&
    grep -qx 'Remote0 REG_SZ PlannerDB-SmPl' <<<"$conduit"; then
    pass "the conduit key holds its eleven values"
  else
    fail "the conduit key holds its eleven values" "${conduit//$'\n'/ | }"
  fi
  [ -f "$PALM_DIR/plsync.dll" ] && pass "the conduit library in the Palm folder" ||
    fail "the conduit library in the Palm folder"
  [ "$(hotsync_starts)" = 2 ] && pass "HotSync Manager restarted by the installation" ||
    fail "HotSync Manager restarted by the installation" "starts: $(hotsync_starts)"
  lines_are "the suite's UninstallScript, in the order it was done" "$app/install.log" \
    "Application: $SUITE_NAME" "CreateFolder: $SOFTWARE_WIN" \
    "CreateFolder: $SUITE_APP_WIN" "CopyFile: $SUITE_APP_WIN\\readme.txt" \
    "CopyFile: $SUITE_APP_WIN\\license.txt" "CopyFile: $SYSTEM_LIBRARY" \
    "ModifyShared: $SYSTEM_LIBRARY|1" "CopyFile: $SUITE_APP_WIN\\whatsnew.txt" \
    "CreateFolder: $SUITE_APP_WIN\\Docs" "CopyFile: $SUITE_APP_WIN\\Docs\\guide.txt" \
    "CreateFolder: $PROGRAMS_WIN\\$SUITE_NAME" \
    "CreateShortcut: $PROGRAMS_WIN\\$SUITE_NAME\\guide.lnk" \
    "CopyFile: $SUITE_APP_WIN\\entries.csv" 'CopyFile: C:\Palm\plsync.dll' \
    'InstallConduit: 1399672940' "CreateFolder: $TIDES_WIN" "CopyFile: $TIDES_WIN\\tides.txt" \
    "CreateFolder: $PROGRAMS_WIN\\Sample Tides 1.0 for PalmOS" \
    "CreateShortcut: $PROGRAMS_WIN\\Sample Tides 1.0 for PalmOS\\tides.lnk" \
    "CopyFile: $SUITE_APP_WIN\\install.log"
  # The suite's root names no Launch file: nothing was opened after Finish.
  driver processes | grep -qiE 'notepad|winebrowser|wordpad' &&
    fail "no Launch file is opened" "$(driver processes | tr '\n' ' ')" ||
    pass "no Launch file is opened"

  uninstall_from_entry "$SUITE_NAME"
  files_are "after the uninstall only the handheld copies stay in the typed folder" "$app" \
    planner.prc plandata.pdb
  files_are "and in Sample Tides' folder" "$tides" tides.pdb
  [ -e "$group" ] || [ -e "$tides_group" ] && fail "both program groups are removed" ||
    pass "both program groups are removed"
  [ -z "$(conduit_values)" ] && [ ! -e "$PALM_DIR/plsync.dll" ] &&
    pass "the conduit key and library are removed" || fail "the conduit key and library are removed"
  [ "$(shared_count)" = 'REG_DWORD 0x0' ] && [ -f "$SYSTEM_FILES/plcore.dll" ] &&
    pass "the System library stays with the count 0" ||
    fail "the System library stays with the count 0" "count: $(shared_count)"
  [ "$(hotsync_starts)" = 3 ] && pass "HotSync Manager restarted after the conduit's removal" ||
    fail "HotSync Manager restarted after the conduit's removal" "starts: $(hotsync_starts)"
  for user in SmithA Carla; do
    files_are "the suite's staged files stay for $user" "$PALM_DIR/$user/Install" \
      planner.prc plandata.pdb tides.pdb
  done
  palm_remove
}

# ---- Cases that install nothing ------------------------------------------------------------------

# nothing_installed WHAT: no trace of Sample Planner outside the extraction folder.
nothing_installed() {
  if [ ! -e "$(unix_path "$SOFTWARE_WIN")" ] &&
    [ ! -e "$(unix_path "$PROGRAMS_WIN")/$PLANNER_NAME" ] &&
    ! reg32 query "$UNINSTALL_KEY\\$PLANNER_NAME" >/dev/null &&
    [ -z "$(install_flags)" ] && [ -z "$(find "$PALM_DIR" -path '*/Install/*' 2>/dev/null)" ]; then
    pass "$1: nothing installed"
  else
    fail "$1: nothing installed"
  fi
}

exit_on_welcome() {
  forget_installation "$PLANNER_NAME" "$SOFTWARE_WIN"
  palm_layout || { fail "Palm Desktop laid out with HotSync Manager running"; return; }
  start_installer "$RUN/sample-planner-setup.exe"
  on_page "$PLANNER_CAPTION" welcome && press "$PLANNER_CAPTION" 2 "Exit on Welcome" || return
  answer_box 6 "Exit asks whether to cancel" caption=Tarnwick \
    text="Are you sure to cancel the installation?" icon=question button=6:\&Yes
  process_ends tarnwick.exe
  nothing_installed "Exit on Welcome"
  [ "$(hotsync_starts)" = 1 ] && pass "Exit on Welcome: HotSync Manager left alone" ||
    fail "Exit on Welcome: HotSync Manager left alone"
  palm_remove
}

# refused_at_start_up INSTALLER NAME TEXT: the engine shows TEXT, installs nothing and ends.
refused_at_start_up() {
  forget_installation "$PLANNER_NAME" "$SOFTWARE_WIN"
  start_installer "$1"
  answer_box 1 "$2: the message" caption=Tarnwick text="$3"
  process_ends tarnwick.exe
  nothing_installed "$2"
}

no_palm_desktop() {
  palm_layout && palm_remove
  refused_at_start_up "$RUN/sample-planner-setup.exe" "no Palm Desktop" \
    "Tarnwick was unable to find Palm Desktop software from 3Com and will cancel the installation."
}

# refused_project NAME WHAT SED: Sample Planner with its project file changed by SED, packed
# as it stands: the engine refuses it at start-up with message 4 and installs nothing.
refused_project() {
  mkdir -p "$RUN/$1" && cp -r "$EXAMPLES/sample-planner/." "$RUN/$1/"
  sed -i "$3" "$RUN/$1/project.ini"
  "$PACK" build --force --launcher "$LAUNCHER" --engine "$ENGINE" \
    --project "$RUN/$1/project.ini" --entries "$RUN/$1/entries" \
    -o "$RUN/$1-setup.exe" >"$RUN/pack-$1.log" 2>&1 ||
    { fail "packing $2" "$(cat "$RUN/pack-$1.log")"; return; }
  palm_layout || { fail "Palm Desktop laid out with HotSync Manager running"; return; }
  refused_at_start_up "$RUN/$1-setup.exe" "$2" "There is data missing. Installation will terminate."
  palm_remove
}

# A Palm file entry without its quotes: the loader refuses the project.
project_not_loading() {
  refused_project broken "a project that does not load" \
    's/^File1="planner.prc",2/File1=planner.prc,2/'
}

# A Palm file named to climb out of every user's Install folder: refused before anything is
# staged, so nothing lands at the drive's root.
hostile_name_refused() {
  refused_project hostile "a Palm file named ..\\..\\..\\evilpalm.prc" \
    's/^File1="planner.prc",2/File1="..\\..\\..\\evilpalm.prc",2/'
  [ -e "$DRIVE_C/evilpalm.prc" ] && fail "nothing lands at the drive's root" ||
    pass "nothing lands at the drive's root"
}

# Sample Planner installed twice into its folder: the second script carries the first one's
# lines, and the uninstall started with the script's 8.3 short name removes both installations.
reinstalled_then_removed_by_short_name() {
  local app group short
  app=$(unix_path "$PLANNER_APP_WIN")
  group=$(unix_path "$PROGRAMS_WIN")/$PLANNER_NAME
  forget_installation "$PLANNER_NAME" "$SOFTWARE_WIN"
  palm_layout || { fail "Palm Desktop laid out with HotSync Manager running"; return; }
  install_sample_planner "$RUN/sample-planner-setup.exe"
  install_sample_planner "$RUN/sample-planner-setup.exe"
  [ "$(grep -c '^CreateFolder: ' "$app/install.log")" = 4 ] &&
    pass "installed again: the script carries the first installation's folder lines" ||
    fail "installed again: the script carries the first installation's folder lines" \
      "$(tr -d '\r' <"$app/install.log")"
  short=$(wine_out winepath -s "$PLANNER_APP_WIN\\install.log" | tail -n 1)
  [ "$short" != "$PLANNER_APP_WIN\\install.log" ] && pass "the script has a short name: $short" ||
    fail "the script has a short name" "$short"
  driver start "$WINDOWS_WIN\\tnwu.exe -u$short" >/dev/null || fail "the uninstaller starts"
  answer_box 1 "the uninstall by the script's short name" caption="$PLANNER_NAME" \
    text="The application was uninstalled successfully"
  process_ends tnwu.exe
  files_are "after the uninstall only the handheld copies stay, and no script" "$app" \
    planner.prc plandata.pdb
  [ -e "$group" ] && fail "the program group is removed" || pass "the program group is removed"
  reg32 query "$UNINSTALL_KEY\\$PLANNER_NAME" >/dev/null &&
    fail "the Uninstall entry is removed" || pass "the Uninstall entry is removed"
  palm_remove
}

# The Destination page refuses a relative folder and one with a trailing blank with message
# 10 and stays; nothing is staged or installed before a folder is accepted.
destination_refused() {
  local caption=$PLANNER_CAPTION folder
  forget_installation "$PLANNER_NAME" "$SOFTWARE_WIN"
  palm_layout || { fail "Palm Desktop laid out with HotSync Manager running"; return; }
  start_installer "$RUN/sample-planner-setup.exe"
  on_page "$caption" welcome && press "$caption" 3 "Next on Welcome" || return
  on_page "$caption" licence && press "$caption" 1012 "I Accept" &&
    wait_until 10 page_state_is "$caption" state.3=enabled,visible &&
    press "$caption" 3 "Next on Licence" || return
  for folder in 'RelDest\App' "$PLANNER_APP_WIN "; do
    on_page "$caption" destination || return
    wizard type "$caption" 1035 "$folder" "$PAGE_MS" >/dev/null || fail "type \"$folder\""
    press "$caption" 3 "Next with \"$folder\"" || return
    answer_box 1 "the folder \"$folder\" is refused" caption=Tarnwick \
      "text=The destination folder cannot be used. Please enter the full path of a folder, beginning with the letter of a drive that exists."
  done
  on_page "$caption" destination && press "$caption" 2 "Exit on Destination" || return
  answer_box 6 "the exit question" caption=Tarnwick
  process_ends tarnwick.exe
  nothing_installed "a refused destination"
  palm_remove
}

# The Windows a setup asks for is the one the engine is told; unmanifested, as the engine is,
# a program is told 6.2 on Windows 10.
declare -A VERSIONS=([win98]=4.10.2222 [winxp]=5.1.2600 [win7]=6.1.7601 [win10]=6.2.9200)
if [ -n "$WINE_SETUP" ] && [ -n "${VERSIONS[$WINE_SETUP]:-}" ]; then
  expect "the engine is told the Windows of the setup $WINE_SETUP" "$FOLDERS" \
    "version=${VERSIONS[$WINE_SETUP]}"
fi
pack sample-planner && pack planner-suite || finish
for case in ${ENGINE_CASES:-sample_planner exit_on_welcome no_palm_desktop project_not_loading \
  hostile_name_refused reinstalled_then_removed_by_short_name destination_refused planner_suite}; do
  if declare -F "$case" >/dev/null; then "$case"; else fail "the case $case" "no such case"; fi
done
finish
