#!/usr/bin/env bash
# A check program of tests/win32 under Wine: runs it in the end-to-end tests' prefix, on a
# display of its own, and passes its verdict on.
#
#   run_wine_check.sh PROGRAM [WORKDIR [ARGUMENTS...]]
#
# PROGRAM   the check as built: profile_diff.exe (our INI reader against the real one) or
#           dialog_check.exe (the wizard's real dialogs against their table)
# WORKDIR   where the prefix (kept between runs, shared with run_e2e.sh) and the log (in a
#           folder named after the program) go; defaults to the e2e folder beside the
#           program's bin folder
# ARGUMENTS are handed to the program. It prints every difference and a summary line, and
# exits 0 only when none was found.
set -u
set -o pipefail
# Wine takes code page 1252 as the ANSI code page then, the one our reader reads as.
export LC_ALL=C

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/wine_env.sh
. "$HERE/wine_env.sh"
if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM [WORKDIR [ARGUMENTS...]]" >&2
  exit 2
fi
PROGRAM=$(absolute "$1")
WORK=$(absolute "${2:-$(dirname "$PROGRAM")/../e2e}")
shift $(($# < 2 ? $# : 2))
missing=$(wine_env_missing wine wineserver wineboot Xvfb "$PROGRAM")
[ -z "$missing" ] || { echo "missing: $missing" >&2; exit 1; }

mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd -P)
PREFIX_DIR=$WORK/prefix
NAME=$(basename "$PROGRAM" .exe)
RUN=$WORK/$NAME
rm -rf "$RUN"
mkdir -p "$RUN"

if ! wine_env_start 2>"$RUN/env.log"; then
  echo "the Wine environment did not start: $(cat "$RUN/env.log")" >&2
  exit 1
fi
wine "$PROGRAM" "$@" 2>"$RUN/wine.log" | tr -d '\r' | tee "$RUN/$NAME.log"
status=$?
[ "$status" -eq 0 ] || echo "$NAME exited with $status (log: $RUN)" >&2
exit "$status"
