# The Wine environment the end-to-end tests and the demo share: a private 32-bit prefix,
# made once and kept, whose programs share one virtual desktop the size of the display; a
# virtual display of its own; one wineserver for the whole run. Source it, take the command
# line with read_arguments (or set WORK), then call start_run, which lays out the run's
# folders and starts the environment; it stops everything at exit. The wine_env_* functions
# say what failed on standard error and return non-zero.
#
# A caller that does not care about the display leaves SCREEN_W and SCREEN_H alone and gets
# 1024 x 768, the size the end-to-end tests make their shared prefix's desktop with.
: "${SCREEN_W:=1024}" "${SCREEN_H:=768}"
#
# WINE_SETUP, when set, names the Windows the run's prefix is, made once and kept as
# WORK/prefix-SETUP (unset: WORK/prefix, 32-bit, as Wine makes it):
#   wine-fonts      32-bit, with Wine's own fonts (Debian's fonts-wine) in its Fonts folder,
#                   taken from WINE_FONTS, or from the system when it has them
#   no-wine-fonts   32-bit, without them; where the system has them, the run hides them in a
#                   mount namespace of its own
#   win98, winxp, win7, win10
#                   32-bit, Wine set to that version of Windows
#   win64           64-bit (Debian's wine64): our 32-bit programs run under WoW64
: "${WINE_SETUP:=}"
# Where Debian's fonts-wine puts Wine's own fonts, which Wine loads besides the prefix's.
SYSTEM_WINE_FONTS=/usr/share/wine/fonts
# The command line of the script that sourced this, to start it again in a namespace.
WINE_ENV_ARGS=("$@")

# Whoever sources this runs with an unset variable an error, a pipeline failing when any of
# its commands fails, and the C locale: Wine takes code page 1252 as the ANSI code page then,
# the one our INI reader reads as.
set -u
set -o pipefail
export LC_ALL=C
# This folder, where the end-to-end scripts live.
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

export WINEDEBUG=-all
# No Mono or Gecko: their installers would wait on a dialog nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEARCH WINESERVER

XVFB_PID=
SERVER_UP=
wine_env_stop() {
  if [ -n "$SERVER_UP" ]; then
    wineserver -k >/dev/null 2>&1
    timeout 10 wineserver -w >/dev/null 2>&1
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
}

now_ns() { date +%s%N; }

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds or the time is up.
wait_until() {
  local deadline=$(( $(now_ns) + $1 * 1000000000 ))
  shift
  until "$@"; do
    [ "$(now_ns)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# Xvfb picks a free display itself and writes its number to the descriptor we give it.
wine_env_start_display() {
  local display_file=$RUN/display
  Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp \
    3>"$display_file" >"$RUN/xvfb.log" 2>&1 &
  XVFB_PID=$!
  if ! wait_until 15 test -s "$display_file"; then
    echo "Xvfb did not start: $(cat "$RUN/xvfb.log")" >&2
    return 1
  fi
  DISPLAY=":$(tr -d '\n' <"$display_file")"
  export DISPLAY
}

# How long making the prefix took, in ms, when this run made it.
PREFIX_MADE_MS=
# On the prefix's virtual desktop what a program paints onto the screen stays until
# something repaints it, as on Windows, and screenshots show whole windows.
wine_env_make_prefix() {
  local ready=$PREFIX_DIR/.e2e-ready started
  [ -f "$ready" ] && return 0
  started=$(now_ns)
  rm -rf "$PREFIX_DIR"
  # Wine makes the prefix itself, but not the folders above it.
  mkdir -p "$(dirname "$PREFIX_DIR")"
  local arch=win32
  [ "$WINE_SETUP" = win64 ] && arch=win64
  if ! WINEARCH=$arch timeout 120 wineboot -i >"$RUN/wineboot.log" 2>&1; then
    echo "wineboot -i failed: $(tail -n 20 "$RUN/wineboot.log")" >&2
    return 1
  fi
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 &&
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
      /d "${SCREEN_W}x${SCREEN_H}" /f >/dev/null 2>&1 ||
    { echo "could not configure the prefix's desktop" >&2; return 1; }
  wine_env_set_up_prefix || return 1
  timeout 60 wineserver -w
  touch "$ready"
  PREFIX_MADE_MS=$(( ($(now_ns) - started) / 1000000 ))
}

# font_files FOLDER: the font files ("*.ttf", "*.fon") in it, one a line; has_fonts FOLDER:
# there are some.
font_files() { find "$1" -maxdepth 1 -type f \( -name '*.ttf' -o -name '*.fon' \) 2>/dev/null; }
has_fonts() { [ -n "$(font_files "$1")" ]; }

# What WINE_SETUP asks of a new prefix beyond Wine's own making.
wine_env_set_up_prefix() {
  case $WINE_SETUP in
    win98 | winxp | win7 | win10)
      wine winecfg -v "$WINE_SETUP" >/dev/null 2>&1 ||
        { echo "winecfg -v $WINE_SETUP failed" >&2; return 1; }
      ;;
    wine-fonts)
      local fonts=${WINE_FONTS:-}
      has_fonts "$fonts" || fonts=$SYSTEM_WINE_FONTS
      has_fonts "$fonts" || {
        echo "Wine's own fonts: none in WINE_FONTS (${WINE_FONTS:-unset}) or $SYSTEM_WINE_FONTS" \
          "(scripts/install-deps.sh puts them in build/wine-fonts)" >&2
        return 1
      }
      font_files "$fonts" | xargs -d '\n' cp -t "$PREFIX_DIR/drive_c/windows/Fonts"
      ;;
  esac
}

# For the setup without Wine's own fonts on a system that has them: starts this script again in
# a mount namespace where their folder is empty; returns only when there is nothing to hide.
wine_env_hide_wine_fonts() {
  [ "$WINE_SETUP" = no-wine-fonts ] && [ -z "${WINE_FONTS_HIDDEN:-}" ] &&
    has_fonts "$SYSTEM_WINE_FONTS" || return 0
  local empty=$WORK/no-wine-fonts namespace=(--mount --propagation private)
  mkdir -p "$empty"
  [ "$(id -u)" -eq 0 ] || namespace=(--user --map-root-user "${namespace[@]}")
  if ! unshare "${namespace[@]}" mount --bind "$empty" "$SYSTEM_WINE_FONTS" 2>"$RUN/unshare.log"; then
    echo "Wine's own fonts in $SYSTEM_WINE_FONTS cannot be hidden from this run:" \
      "$(cat "$RUN/unshare.log")" >&2
    return 1
  fi
  WINE_FONTS_HIDDEN=1 exec unshare "${namespace[@]}" bash -c \
    'mount --bind "$1" "$2" && shift 2 && exec bash "$@"' hide-wine-fonts \
    "$empty" "$SYSTEM_WINE_FONTS" "$0" "${WINE_ENV_ARGS[@]}"
}

wine_env_start() {
  export WINEPREFIX=$PREFIX_DIR
  trap wine_env_stop EXIT
  trap 'exit 130' INT TERM
  wine_env_start_display || return 1
  wine_env_make_prefix || return 1
  wineserver -p || { echo "wineserver -p failed" >&2; return 1; }
  SERVER_UP=1
}

# wine_env_missing NAME...: prints, blank-separated, those of the named commands (bare names)
# and files (paths with a '/') that are not there; nothing when all are.
wine_env_missing() {
  local item missing=()
  for item in "$@"; do
    case $item in
      */*) [ -f "$item" ] || missing+=("$item") ;;
      *) command -v "$item" >/dev/null 2>&1 || missing+=("$item") ;;
    esac
  done
  printf '%s' "${missing[*]}"
}

# The harnesses' tally: pass NAME, fail NAME [DETAIL...], note TEXT, and finish, which prints
# the run's time and "N passed, M failed" and exits non-zero when anything failed.
PASSED=0
FAILED=0
STARTED_AT=$(date +%s%N)

pass() { PASSED=$((PASSED + 1)); echo "ok   - $1"; }
fail() {
  FAILED=$((FAILED + 1))
  echo "FAIL - $1"
  shift
  local line
  for line in "$@"; do printf '       %s\n' "$line"; done
}
note() { echo "note - $*"; }
finish() {
  echo "e2e: $(( ($(date +%s%N) - STARTED_AT) / 1000000 )) ms"
  echo "$PASSED passed, $FAILED failed"
  [ "$FAILED" -eq 0 ]
  exit $?
}

# ---- the run: its command line, its folders, its environment ----------------------------

# read_arguments "NAME... [WORKDIR ...]" ARG...: the script's command line as its usage
# words name it. Fewer ARGs than NAMEs (the words before the first "[") print the usage and
# end the script with 2. Otherwise each NAME is set to its ARG as an absolute path, WORK to
# the next ARG's, by default the e2e folder beside the bin folder of the program that
# WORK_BESIDE names (the first NAME unless the script sets it), and MORE_ARGS to the rest.
read_arguments() {
  local usage=$1 words names=() name
  shift
  read -ra words <<<"$usage"
  for name in "${words[@]}"; do [[ $name == \[* ]] && break; names+=("$name"); done
  if [ $# -lt ${#names[@]} ]; then
    echo "usage: $0 $usage" >&2
    exit 2
  fi
  for name in "${names[@]}"; do printf -v "$name" '%s' "$(absolute "$1")"; shift; done
  local beside=${WORK_BESIDE:-${names[0]}}
  WORK=$(absolute "${1:-$(dirname "${!beside}")/../e2e}")
  [ $# -eq 0 ] || shift
  MORE_ARGS=("$@")
}

# require COMMAND_OR_FILE...: Wine, Xvfb and the named commands and files are there, or the
# run ends with an "environment" failure that lists what is missing.
require() {
  local missing
  missing=$(wine_env_missing wine wineserver wineboot Xvfb "$@")
  [ -z "$missing" ] || { fail "environment" "missing: $missing"; finish; }
}

# lay_out_run NAME: makes WORK and takes its physical path (Wine sees the current directory
# as getcwd() gives it); PREFIX_DIR is the prefix kept in it between runs, and RUN the run's
# own folder WORK/NAME, made afresh (both named after WINE_SETUP too when it is set).
lay_out_run() {
  mkdir -p "$WORK"
  WORK=$(cd "$WORK" && pwd -P)
  PREFIX_DIR=$WORK/prefix${WINE_SETUP:+-$WINE_SETUP}
  RUN=$WORK/$1${WINE_SETUP:+-$WINE_SETUP}
  rm -rf "$RUN"
  mkdir -p "$RUN"
}

# start_run NAME COMMAND_OR_FILE...: requires them, lays out the run NAME and starts the Wine
# environment, its messages in RUN/env.log; when it does not start, the run ends with an
# "environment" failure that shows them.
start_run() {
  require "${@:2}"
  case $WINE_SETUP in
    '' | wine-fonts | no-wine-fonts | win98 | winxp | win7 | win10 | win64) ;;
    *) fail "environment" "unknown WINE_SETUP \"$WINE_SETUP\""; finish ;;
  esac
  # Debian's wine64 package, which a 64-bit prefix needs.
  [ "$WINE_SETUP" != win64 ] || require /usr/lib/wine/wine64
  lay_out_run "$1"
  wine_env_hide_wine_fonts 2>"$RUN/env.log" || { fail "environment" "$(cat "$RUN/env.log")"; finish; }
  [ -z "$WINE_SETUP" ] || note "Wine set up as $WINE_SETUP (prefix $PREFIX_DIR)"
  [ -z "${WINE_FONTS_HIDDEN:-}" ] || note "Wine's own fonts, which this system has, hidden from the run"
  wine_env_start 2>"$RUN/env.log" || { fail "environment" "$(cat "$RUN/env.log")"; finish; }
}

# capture_screen FILE: the screen as it shows, read from the root window at once. (xwd reads a
# window whose colormap differs from the root's through the lowest window of that colormap;
# Wine gives each process a colormap of its own, so with another program's window stacked
# between a page and its backdrop, xwd returned the page as the backdrop's unpainted black.)
capture_screen() { import -display "$DISPLAY" -window root -silent "$1"; }

# on_screen WHAT TEXT: the screenshot SHOT shows the window whose place and face colour TEXT
# gives (a driver's place= and face= lines): at least 40% of that place is in the face
# colour. A window Wine has painted may still reach the screenshot as a black rectangle; this
# looks at the screenshot itself.
on_screen() {
  local what=$1 place face share
  place=$(field place "$2")
  face=$(field face "$2")
  [ -n "$place" ] || { fail "the screenshot shows $what" "the window was not found"; return; }
  share=$(convert "$SHOT" -crop "$place" +repage -fill black +opaque "#$face" \
    -fill white -opaque "#$face" -format '%[fx:round(mean * 100)]' info: 2>&1)
  if awk -v share="$share" 'BEGIN { exit !(share + 0 >= 40) }'; then
    pass "the screenshot shows $what (its face colour over $share% of it)"
  else
    fail "the screenshot shows $what" "the face colour #$face over $share% of $place" \
      "screenshot: $SHOT"
  fi
}

# ---- asking Wine programs -----------------------------------------------------------------

# wine_out PROGRAM ARGS...: runs it and prints what it wrote, standard error included, and
# passes its exit code on. The output goes through a file: programs a Wine program starts (the
# prefix's own services on the first call, a stand-in through WinExec) inherit its output, and
# a pipe would stay open, holding the harness, for as long as they run.
wine_out() {
  wine "$@" >"$RUN/wine.out" 2>&1 </dev/null
  local status=$?
  tr -d '\r' <"$RUN/wine.out"
  return "$status"
}
# exit_with_verdict NAME PROGRAM ARGS...: runs a check program that gives its own verdict,
# shows what it prints and keeps it in RUN/NAME.log (standard error in RUN/wine.log), and ends
# the script with its exit code, saying so when that is not 0.
exit_with_verdict() {
  local name=$1 status
  shift
  wine "$@" 2>"$RUN/wine.log" | tr -d '\r' | tee "$RUN/$name.log"
  status=$?
  [ "$status" -eq 0 ] || echo "$name exited with $status (log: $RUN)" >&2
  exit "$status"
}
# field KEY TEXT: the value of the first KEY=value line of TEXT.
field() { sed -n "s/^$1=//p" <<<"$2" | head -n 1; }
# expect NAME TEXT KEY=VALUE...: passes when TEXT has every KEY=VALUE line.
expect() {
  local name=$1 text=$2 pair wrong=()
  shift 2
  for pair in "$@"; do
    [ "$(field "${pair%%=*}" "$text")" = "${pair#*=}" ] || wrong+=("wanted $pair")
  done
  if [ ${#wrong[@]} -eq 0 ]; then pass "$name"; else fail "$name" "${wrong[@]}" "got: ${text//$'\n'/ }"; fi
}
# reg_value KEY NAME: the value's type and data as "wine reg query" lists them.
reg_value() {
  wine_out reg query "$1" /v "$2" |
    sed -n "s/^ *$2 \{1,\}\(REG_[A-Z_]*\) \{1,\}/\1 /p"
}


# palm_description FILE HOTSYNC_PROGRAM [CARLA_FOLDER]: the Palm Desktop the installation
# tests lay out with palm_setup.exe: C:\Palm, three HotSync users (Ann Smith 1001, "Bob, Jr."
# 0xDEADBEEF with the top bit set, Carla 7, her folder Carla unless named), and the HotSync
# Manager stand-in copied to C:\Palm\HotSync.exe.
palm_description() {
  cat >"$1" <<DESC
directory=C:\\Palm
hotsync=C:\\Palm\\HotSync.exe
hotsync-program=$(winpath "$2")
user=1001,Ann Smith,SmithA
user=0xDEADBEEF,Bob, Jr.,BobJ
user=7,Carla,${3:-Carla}
DESC
}

# Windows paths: the build tree is reached through drive Z:.
# An absolute form of a path given relative to the current directory.
absolute() { case $1 in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "$1" ;; esac; }
winpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

# compare_outputs WINE_OUT HOST_OUT DIFF_FILE: the differential tests' verdict on the two
# printouts of one scenario; prints the diff (Wine first) and returns 1 when they differ.
compare_outputs() {
  diff -u "$1" "$2" >"$3" && return 0
  echo "FAIL - Wine and the simulated Windows differ (Wine first):"
  sed 's/^/       /' "$3"
  return 1
}
