#!/usr/bin/env bash
# The engine is built in floors, each standing only on the floors below it: a floor's sources
# include headers of its own floor and of lower ones, and its CMake libraries link libraries of
# its own floor and of lower ones. Nothing points up, so no two floors can depend on each
# other, directly or round about.
#
#   check_engine_floors.sh ENGINE_DIR FLOOR...
#
# FLOOR...  the engine's folders from the lowest floor to the top
# Prints one line per breach and "N passed, M failed"; exits non-zero on any breach.
set -u
export LC_ALL=C
if [ $# -lt 2 ]; then
  echo "usage: $0 ENGINE_DIR FLOOR..." >&2
  exit 2
fi
ENGINE=$1
shift
FLOORS=("$@")
declare -A LEVEL LIBRARY_FLOOR
for i in "${!FLOORS[@]}"; do LEVEL[${FLOORS[$i]}]=$i; done

PASSED=0
FAILED=0
breach() { FAILED=$((FAILED + 1)); echo "FAIL - $*"; }

# Every folder of the engine is a floor.
for dir in "$ENGINE"/*/; do
  name=$(basename "$dir")
  [ -n "${LEVEL[$name]+x}" ] || breach "engine/$name is in no floor"
done

# The libraries each floor defines, so that a link can be placed.
for floor in "${FLOORS[@]}"; do
  for library in $(grep -ho 'add_library( *[A-Za-z0-9_]*' "$ENGINE/$floor/CMakeLists.txt" |
                   sed 's/add_library( *//'); do
    LIBRARY_FLOOR[$library]=$floor
  done
done

# check_reference FLOOR WHERE TARGET_FLOOR WHAT: a breach when TARGET_FLOOR lies above FLOOR.
check_reference() {
  if [ -z "${LEVEL[$3]+x}" ]; then
    breach "$2 uses $4 in engine/$3, which is in no floor"
  elif [ "${LEVEL[$3]}" -gt "${LEVEL[$1]}" ]; then
    breach "$2 (floor $1) uses $4 of the higher floor $3"
  else
    PASSED=$((PASSED + 1))
  fi
}

for floor in "${FLOORS[@]}"; do
  while IFS=: read -r file header; do
    target=${header#engine/}
    check_reference "$floor" "${file#"$ENGINE"/}" "${target%%/*}" "$header"
  done < <(grep -rHo '#include *"engine/[^"]*"' "$ENGINE/$floor" | sed 's/#include *"\(.*\)"/\1/')
  for word in $(grep -o '[A-Za-z0-9_]*' "$ENGINE/$floor/CMakeLists.txt" | sort -u); do
    [ -n "${LIBRARY_FLOOR[$word]+x}" ] || continue
    check_reference "$floor" "$floor/CMakeLists.txt" "${LIBRARY_FLOOR[$word]}" "$word"
  done
done

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
