#!/usr/bin/env bash
# A whole installation and its removal agree on both targets: the planner suite installer is
# packed with install_scenarios.exe as its engine and extracted as the launcher extracts it;
# under Wine the extracted engine runs the Completing page's calls, then the registered
# "UninstallString" is started as the system starts it (its "tnwu.exe" is the engine's copy);
# message boxes are answered and recorded; what each step left is dumped. The simulated
# Windows runs the same scenario on the same installer, and the two printouts must be
# identical.
#
#   run_install_diff.sh SCENARIOS HOST_SCENARIOS PACK LAUNCHER SETUP HOTSYNC DRIVER EXAMPLES [WORKDIR]
#
# SCENARIOS       install_scenarios.exe (tests/win32)
# HOST_SCENARIOS  install_scenarios_host (host build)
# PACK            the host tarnwick-pack        LAUNCHER  launcher.exe
# SETUP           palm_setup.exe
# HOTSYNC         the HotSync Manager stand-in  DRIVER wine_driver.exe
# EXAMPLES        the examples folder (planner-suite is packed)
# WORKDIR         prefix (shared with the other Wine tests) and the run's files
#
# Exits non-zero when the printouts differ (the diff is printed) or a step could not run.

# shellcheck source=tests/e2e/wine_env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
read_arguments "SCENARIOS HOST_SCENARIOS PACK LAUNCHER SETUP HOTSYNC DRIVER EXAMPLES [WORKDIR]" "$@"
SUITE=$EXAMPLES/planner-suite
start_run install-diff diff "$SCENARIOS" "$HOST_SCENARIOS" "$PACK" "$LAUNCHER" "$SETUP" \
  "$HOTSYNC" "$DRIVER" "$SUITE/project.ini"

DRIVE_C=$PREFIX_DIR/drive_c
INSTALLER=$RUN/planner-suite-setup.exe
DESCRIPTION=$RUN/palm.txt
WINE_OUT=$RUN/wine.txt
HOST_OUT=$RUN/host.txt
# Wine names the prefix's user folder after the Unix user.
USER_NAME=$(id -un)
PROGRAMS="$DRIVE_C/users/$USER_NAME/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"

# One time for every entry, so the package's files carry a time no write during the run has.
if ! SOURCE_DATE_EPOCH=1000000000 "$PACK" build --launcher "$LAUNCHER" \
  --engine "$SCENARIOS" --project "$SUITE/project.ini" --entries "$SUITE/entries" \
  -o "$INSTALLER" >"$RUN/pack.log" 2>&1; then
  echo "could not pack the planner suite: $(cat "$RUN/pack.log")" >&2
  exit 1
fi

# Three users; the scenario chooses the first two.
palm_description "$DESCRIPTION" "$HOTSYNC"

status=0
failed() { echo "FAIL - $*"; tail -n 5 "$RUN/steps.log" | sed 's/^/       /'; status=1; }
# Output goes through files: the programs a Wine program starts inherit its output, and a pipe
# would hold the harness for as long as they run.
quiet() { "$@" >>"$RUN/steps.log" 2>&1 </dev/null; }
driver() { quiet wine "$DRIVER" "$@"; }
# What a run leaves outside the Palm Desktop layout, which palm_setup removes itself.
clean() {
  rm -rf "$DRIVE_C/windows/temp/bks1a2b.tmp" "$DRIVE_C/Program Files/Sample Software" \
    "$PROGRAMS/Sample Planner Suite 2.0 for PalmOS" "$PROGRAMS/Sample Tides 1.0 for PalmOS"
  quiet wine "$SCENARIOS" clean
}
phase() {
  quiet wine "$SCENARIOS" phase "$1" "$(winpath "$DESCRIPTION")" "$(winpath "$WINE_OUT")" ||
    failed "the $1 phase under Wine"
}

started=$(now_ns)
clean
# The launcher's extraction, into the folder name the host run uses too.
quiet "$PACK" extract "$INSTALLER" "$DRIVE_C/windows/temp/bks1a2b.tmp" ||
  failed "extracting the installer"
quiet wine "$SETUP" install "$(winpath "$DESCRIPTION")" || failed "palm_setup install"
{ driver winexec 'C:\Palm\HotSync.exe' && driver program-wait hotsync 10000; } ||
  failed "starting HotSync Manager"
: >"$WINE_OUT"
phase install
phase uninstall
wine_ms=$(( ($(now_ns) - started) / 1000000 ))

driver program-close hotsync 10000
quiet wine "$SETUP" remove "$(winpath "$DESCRIPTION")"
clean

"$HOST_SCENARIOS" "$DESCRIPTION" "$INSTALLER" "$USER_NAME" >"$HOST_OUT" 2>"$RUN/host.log" ||
  failed "install_scenarios_host: $(cat "$RUN/host.log")"

compare_outputs "$WINE_OUT" "$HOST_OUT" "$RUN/diff.txt" || status=1
for step in install uninstall; do
  grep -q "^$step: HotSync Manager starts" "$HOST_OUT" ||
    { echo "FAIL - the host printout holds no $step dump"; status=1; }
done
[ "$status" -eq 0 ] &&
  echo "ok   - $(grep -c . "$HOST_OUT") lines identical; the Wine steps took $wine_ms ms"
exit "$status"
