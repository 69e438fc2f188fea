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

# shellcheck source=tests/e2e/wine_env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
read_arguments "PROGRAM [WORKDIR [ARGUMENTS...]]" "$@"
NAME=$(basename "$PROGRAM" .exe)
start_run "$NAME" "$PROGRAM"
exit_with_verdict "$NAME" "$PROGRAM" "${MORE_ARGS[@]}"
