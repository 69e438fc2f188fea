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
set -u
set -o pipefail
export LC_ALL=C

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/wine_env.sh
. "$HERE/wine_env.sh"
if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM [WORKDIR]" >&2
  exit 2
fi
PROGRAM=$(absolute "$1")
WORK=$(absolute "${2:-$(dirname "$PROGRAM")/../e2e}")
missing=$(wine_env_missing wine wineserver wineboot Xvfb "$PROGRAM" \
  "$(dirname "$PROGRAM")/conformance/conformance_marker.dll")
[ -z "$missing" ] || { echo "missing: $missing" >&2; exit 1; }

mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd -P)
PREFIX_DIR=$WORK/prefix
RUN=$WORK/conformance
rm -rf "$RUN"
mkdir -p "$RUN"

# Wine keeps a file read-only through its Unix permissions, which do not stop the superuser.
args=()
[ "$(id -u)" -eq 0 ] && args+=(--root)

if ! wine_env_start 2>"$RUN/env.log"; then
  echo "the Wine environment did not start: $(cat "$RUN/env.log")" >&2
  exit 1
fi
# Started from the run folder: neither it nor the program's folder holds the marker library,
# so a library importing it loads only through the search in its own folder.
cd "$RUN" || exit 1
wine "$PROGRAM" "${args[@]}" 2>"$RUN/wine.log" | tr -d '\r' | tee "$RUN/conformance.log"
status=$?
[ "$status" -eq 0 ] || echo "conformance exited with $status (log: $RUN)" >&2
exit "$status"
