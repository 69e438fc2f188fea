#!/usr/bin/env bash
# The wizard's dialogs under Wine: runs dialog_check.exe (tests/win32) in the end-to-end
# tests' prefix, on a display of its own, and passes its verdict on.
#
#   run_dialog_check.sh PROGRAM [WORKDIR]
#
# WORKDIR   where the prefix (shared with the other Wine tests) and the log go; defaults to
#           the e2e folder beside the program's bin folder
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
missing=$(wine_env_missing wine wineserver wineboot Xvfb "$PROGRAM")
[ -z "$missing" ] || { echo "missing: $missing" >&2; exit 1; }

mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd -P)
PREFIX_DIR=$WORK/prefix
RUN=$WORK/dialogs
rm -rf "$RUN"
mkdir -p "$RUN"

if ! wine_env_start 2>"$RUN/env.log"; then
  echo "the Wine environment did not start: $(cat "$RUN/env.log")" >&2
  exit 1
fi
wine "$PROGRAM" 2>"$RUN/wine.log" | tr -d '\r' | tee "$RUN/dialog_check.log"
status=$?
[ "$status" -eq 0 ] || echo "dialog_check exited with $status (log: $RUN)" >&2
exit "$status"
