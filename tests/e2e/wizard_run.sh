# An installer built by tarnwick-pack, run under Wine as a person runs it: a Palm Desktop laid
# out with three HotSync users and HotSync Manager running, the installer started from its
# folder, its wizard worked page by page by the in-Wine drivers, a screenshot of every page,
# and the uninstall started from the Uninstall entry as the system starts it. The end-to-end
# test and the demo share it. Source it after wine_env.sh (and start_run), with
#   RUN      the run's scratch folder        SHOTS   where the screenshots go
#   DRIVER   wine_driver.exe                 WIZARD  wizard_driver.exe
#   SETUP    palm_setup.exe                  HOTSYNC the HotSync Manager stand-in
# Every wait is for a condition with a time limit; checks go to the pass/fail tally.

DRIVE_C=$WINEPREFIX/drive_c
PALM_DIR=$DRIVE_C/Palm
HOTSYNC_STARTS=$PALM_DIR/hotsync_standin.log
PILOT_DESKTOP='HKCU\Software\U.S. Robotics\Pilot Desktop'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# A page waits for the engine's work before it (the Completing page's installation) too.
PAGE_MS=30000

driver() { wine_out "$DRIVER" "$@"; }
wizard() { wine_out "$WIZARD" "$@"; }
# unix_path 'C:\A\B': the path inside the prefix.
unix_path() { local p=${1#[Cc]:\\}; printf '%s/%s' "$DRIVE_C" "${p//\\//}"; }

# The folders the engine finds on this Windows, asked as a 32-bit program asks (under WoW64 the
# system folder's files lie in SysWOW64, and the program files folder is the one for 32-bit
# programs): the Windows folder, the system folder and where its files lie, the program files
# folder, the Start menu's Programs folder, and the temporary folder the launcher extracts into.
FOLDERS=$(driver folders)
WINDOWS_WIN=$(field windows "$FOLDERS")
SYSTEM_WIN=$(field system "$FOLDERS")
SYSTEM_FILES=$(unix_path "$(field system_files "$FOLDERS")")
PROGRAM_FILES_WIN=$(field program_files "$FOLDERS")
PROGRAMS_WIN=$(field programs "$FOLDERS")
EXTRACT_PARENT=$(unix_path "$(field temp "$FOLDERS")")
if [ -n "$PROGRAM_FILES_WIN" ] && [ -n "$PROGRAMS_WIN" ]; then
  note "Windows $(field version "$FOLDERS") ($(field family "$FOLDERS"), WoW64:" \
    "$(field wow64 "$FOLDERS")); programs in $PROGRAM_FILES_WIN, system files in $SYSTEM_FILES"
else
  fail "the system tells its folders" "${FOLDERS//$'\n'/ }"
fi
# The registry as the engine sees it: through the system folder's reg.exe, a 32-bit program, for
# which HKLM\Software is Wow6432Node under WoW64.
REG_WIN="$(field system_files "$FOLDERS")\\reg.exe"
reg32() { wine_out "$REG_WIN" "$@"; }

SHOT_COUNT=0
# screenshot NAME: the whole screen, numbered in the order taken, into SHOTS; SHOT is its file.
screenshot() {
  SHOT_COUNT=$((SHOT_COUNT + 1))
  SHOT=$SHOTS/$(printf '%02d' "$SHOT_COUNT")-$1.png
  capture_screen "$SHOT" || fail "screenshot $1"
}

# palm_layout: Palm Desktop with its three users (palm_description) laid out anew, and HotSync
# Manager started as a person starts it. The description stays in RUN/palm.txt for palm_remove.
palm_layout() {
  palm_description "$RUN/palm.txt" "$HOTSYNC"
  wine_out "$SETUP" install "$(winpath "$RUN/palm.txt")" >"$RUN/palm_setup.log" &&
    driver winexec 'C:\Palm\HotSync.exe' >/dev/null &&
    driver program-wait hotsync 10000 >/dev/null
}

palm_remove() {
  driver program-close hotsync 10000 >/dev/null
  wine_out "$SETUP" remove "$(winpath "$RUN/palm.txt")" >/dev/null
}

hotsync_starts() { tr -d '\r' <"$HOTSYNC_STARTS" 2>/dev/null | grep -c .; }

# forget_installation UNINSTALL_NAME APP_FOLDER...: removes what an earlier run of the product
# left on the kept prefix (the uninstaller copy too, so this run's engine is the one copied).
forget_installation() {
  local name=$1 folder
  shift
  reg32 delete "$UNINSTALL_KEY\\$name" /f >/dev/null
  rm -rf "$(unix_path "$PROGRAMS_WIN")/$name" "$(unix_path "$WINDOWS_WIN")/tnwu.exe"
  for folder in "$@"; do rm -rf "$(unix_path "$folder")"; done
  find "$EXTRACT_PARENT" -mindepth 1 -maxdepth 1 -iname 'bks*' -exec rm -rf {} + 2>/dev/null
  return 0
}

# start_installer INSTALLER: started from its own folder, as a double click starts it.
start_installer() {
  (cd "$(dirname "$1")" && exec wine "$1" >"$RUN/installer.log" 2>&1 </dev/null) &
}

# on_page CAPTION PAGE: waits for the page, keeps its printout in PAGE_TEXT and its screenshot.
on_page() {
  PAGE_TEXT=$(wizard page-wait "$1" "$2" "$PAGE_MS")
  if [ $? -ne 0 ]; then
    fail "the $2 page is shown" "$PAGE_TEXT"
    return 1
  fi
  pass "the $2 page is shown"
  [ "$(field painted "$PAGE_TEXT")" = yes ] || fail "the $2 page is painted on the screen"
  screenshot "$2"
  on_screen "the $2 page" "$PAGE_TEXT"
}

# press CAPTION ID WHAT: presses a button a person could press; fails when it is not usable.
press() {
  local out
  out=$(wizard press "$1" "$2" "$PAGE_MS") || { fail "press $3" "$out"; return 1; }
}

# page_state_is CAPTION KEY=VALUE: the shown page says so now.
page_state_is() {
  [ "$(field "${2%%=*}" "$(wizard page-wait "$1" any 2000)")" = "${2#*=}" ]
}

# answer_box BUTTON NAME KEY=VALUE...: the message box now on the screen says what is
# expected; its screenshot is kept (named after NAME) and BUTTON (1 OK, 2 Cancel, 6 Yes, 7 No) pressed.
answer_box() {
  local button=$1 name=$2 box
  shift 2
  box=$(driver msgbox-wait 30000)
  expect "$name" "$box" "$@"
  screenshot "$(tr -cs 'A-Za-z0-9' '-' <<<"$name" | sed 's/-*$//')"
  on_screen "$name" "$box"
  driver msgbox-press "$button" 10000 >/dev/null || fail "$name: button $button pressed"
}

# uninstall_from_entry UNINSTALL_NAME: starts the entry's "UninstallString" unchanged, as the
# system does, answers its success message and waits for the uninstaller to end.
uninstall_from_entry() {
  local name=$1 command
  command=$(reg32 query "$UNINSTALL_KEY\\$name" /v UninstallString |
    sed -n 's/^ *UninstallString \{1,\}REG_SZ \{1,\}//p')
  [ -n "$command" ] || { fail "the Uninstall entry names a command"; return 1; }
  driver start "$command" >/dev/null || { fail "the UninstallString starts"; return 1; }
  answer_box 1 "the uninstall's message" caption="$name" \
    text="The application was uninstalled successfully"
  process_ends tnwu.exe
}

# process_ends PROGRAM: waits until no process of that executable name runs.
process_ends() {
  wait_until 30 eval "! driver processes | grep -qix '$1'" || fail "$1 ends"
}

# ---- Sample Planner ---------------------------------------------------------------------------

PLANNER_CAPTION='Sample Planner installation'
PLANNER_NAME='Sample Planner 2.0 for PalmOS'
# The producer's folder under the program files folder, and Sample Planner's default folder.
SOFTWARE_WIN="$PROGRAM_FILES_WIN\\Sample Software"
PLANNER_APP_WIN="$SOFTWARE_WIN\\Sample Planner"

# install_sample_planner INSTALLER: Welcome, Licence (Next usable only after I Accept),
# Destination (the default folder kept), Users
# (Ann Smith and Carla of the three), Completing, Finish; checked on every page as a person
# would see it.
install_sample_planner() {
  local caption=$PLANNER_CAPTION app
  app=$(unix_path "$PLANNER_APP_WIN")
  start_installer "$1"
  if wizard window-wait 'Sample Planner Setup' "$PAGE_MS" >/dev/null; then
    pass "the backdrop window \"Sample Planner Setup\" is shown"
    screenshot backdrop
  else
    fail "the backdrop window \"Sample Planner Setup\" is shown"
  fi

  on_page "$caption" welcome || return 1
  expect "Welcome: heading, Info shown, Back disabled" "$PAGE_TEXT" \
    "text.1013=Welcome to Sample Planner's installation program!" state.5=enabled,visible \
    state.4=disabled,visible 'text.3=&Next >'
  press "$caption" 3 "Next on Welcome" || return 1

  on_page "$caption" licence || return 1
  expect "Licence: Next disabled and I Accept usable before acceptance" "$PAGE_TEXT" \
    text.1013='Sign The License Agreement' state.3=disabled,visible state.1012=enabled,visible \
    'text.3=Next >'
  grep -q '^text.1011=.\{40,\}' <<<"$PAGE_TEXT" && pass "Licence: the licence text is shown" ||
    fail "Licence: the licence text is shown" "$(grep '^text.1011' <<<"$PAGE_TEXT")"
  if wizard press "$caption" 3 2000 >/dev/null; then
    fail "Licence: the disabled Next cannot be pressed"
  else
    pass "Licence: the disabled Next cannot be pressed"
  fi
  press "$caption" 1012 "I Accept" || return 1
  if wait_until 10 page_state_is "$caption" state.3=enabled,visible &&
    page_state_is "$caption" state.1012=disabled,visible; then
    pass "Licence: after I Accept, Next is enabled and I Accept disabled"
  else
    fail "Licence: after I Accept, Next is enabled and I Accept disabled"
  fi
  screenshot licence-accepted
  press "$caption" 3 "Next on Licence" || return 1

  on_page "$caption" destination || return 1
  expect "Destination: the default folder" "$PAGE_TEXT" "text.1035=$PLANNER_APP_WIN" \
    'text.3=&Next >' state.1034=enabled,visible
  press "$caption" 3 "Next on Destination" || return 1

  on_page "$caption" users || return 1
  expect "Users: three users, all selected; Select All disabled; Next reads Install" \
    "$PAGE_TEXT" 'item.1018.0=1 Ann Smith' 'item.1018.1=1 Bob, Jr.' 'item.1018.2=1 Carla' \
    state.1023=disabled,visible state.6=enabled,visible text.3=Install
  wizard select "$caption" 1018 0,2 "$PAGE_MS" >/dev/null || fail "Users: select Ann and Carla"
  if wait_until 10 page_state_is "$caption" state.1023=enabled,visible; then
    expect "Users: Ann Smith and Carla chosen" "$(wizard page-wait "$caption" users 2000)" \
      'item.1018.0=1 Ann Smith' 'item.1018.1=0 Bob, Jr.' 'item.1018.2=1 Carla' \
      state.3=enabled,visible
  else
    fail "Users: Select All becomes usable once a user is left out"
  fi
  screenshot users-chosen
  press "$caption" 3 "Install on Users" || return 1

  # The page does the work once it is on the screen; the handheld copies into the
  # application folder are its last step.
  wait_until 60 test -f "$app/plandata.pdb" || fail "the installation reaches its last step"
  on_page "$caption" completing || return 1
  expect "Completing: progress at 100, Finish, Exit and Back hidden" "$PAGE_TEXT" \
    progress.1022=100 text.3=Finish state.2=enabled,hidden state.4=enabled,hidden
  press "$caption" 3 "Finish" || return 1
  if wizard window-gone 'Sample Planner Setup' "$PAGE_MS" >/dev/null; then
    pass "Finish ends the engine"
  else
    fail "Finish ends the engine"
  fi
}
