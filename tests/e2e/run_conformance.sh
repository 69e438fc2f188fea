#!/usr/bin/env bash
# The real platform backend's conformance under Wine: runs conformance.exe (tests/win32) in
# the end-to-end tests' prefix, on a display of its own for the message boxes it answers, and
# passes its verdict on.
#
#   run_conformance.sh PROGRAM [WORKDIR]
#
# PROGRAM   conformance.exe as built, with its test libraries in the folder "conformance"
#           beside it
# WORKDIR   where the prefix (kept between runs, shared with the other Wine tests) and the log
#           go; defaults to the e2e folder beside the program's bin folder
# The program prints one line per check and "N passed, M failed", and exits 0 only when no
# check failed.

# shellcheck source=tests/e2e/wine_env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
read_arguments "PROGRAM [WORKDIR]" "$@"
start_run conformance "$PROGRAM" "$(dirname "$PROGRAM")/conformance/conformance_marker.dll"

# Wine keeps a file read-only through its Unix permissions, which do not stop the superuser.
args=()
[ "$(id -u)" -eq 0 ] && args+=(--root)

# Started from the run folder: neither it nor the program's folder holds the marker library,
# so a library importing it loads only through the search in its own folder.
cd "$RUN" || exit 1
exit_with_verdict conformance "$PROGRAM" "${args[@]}"
