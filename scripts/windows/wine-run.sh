#!/usr/bin/env bash
# Runs one Windows program of the build under wine64: ctest's emulator for the cross build.
#   wine-run.sh PROGRAM.exe ARGS...
# Each program gets a wine prefix of its own, linked from one made once per build folder, so
# suites run side by side and "wineserver -k" afterwards ends only this program's processes.
# Output goes through files, never through ctest's pipe: wine does not always pass a test's
# output there, and its console host can hold the pipe open after the program ended. A QtTest
# suite (FENU_QTEST set) writes its report with "-o FILE,txt", printed here afterwards.
#
# FENU_WINE_BASE   folder for the prefixes (default: a temporary one per user)
# FENU_WINE_LIMIT  seconds before the program is ended (default 300)
# FENU_WIN_PREFIX  the cross-built libraries (scripts/windows/deps.sh): their DLLs are found there
set -uo pipefail
wine=${FENU_WINE64:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
base=${FENU_WINE_BASE:-${TMPDIR:-/tmp}/fenu-wine-$(id -u)}
limit=${FENU_WINE_LIMIT:-300}
program=$1
shift

mkdir -p "$base"
template=$base/template
(
  flock 9
  if [ ! -f "$template/.ready" ]; then
    rm -rf "$template"
    WINEPREFIX=$template "$wine" wineboot -i >/dev/null 2>&1
    WINEPREFIX=$template "$wineserver" -w
    touch "$template/.ready"
  fi
) 9>"$base/lock"

# A prefix of its own for one run of the program.
make_prefix() {
  run=$(mktemp -d "$base/run-XXXXXX")
  export WINEPREFIX=$run/prefix
  # Hard links are enough for the files wine only reads; the registry files are rewritten in
  # place of the links (wine saves by renaming), copied anyway so the template never changes.
  cp -al "$template" "$WINEPREFIX"
  for hive in "$template"/*.reg; do cp --remove-destination "$hive" "$WINEPREFIX/"; done
  # Wine passes no QT_* variable of the environment on to Windows programs; the prefix's own
  # user environment (HKCU\Environment, read from user.reg at start) carries them instead.
  {
    echo
    echo '[Environment]'
    while IFS='=' read -r -d '' name value; do
      case $name in
      QT_*)
        value=${value//\\/\\\\}
        printf '"%s"="%s"\n' "$name" "${value//\"/\\\"}"
        ;;
      esac
    done < <(env -0)
  } >>"$WINEPREFIX/user.reg"
}

# The Qt and compiler runtime DLLs, where the loader looks after the program's own folder.
paths=()
[ -n "${FENU_WIN_PREFIX:-}" ] && paths+=("$FENU_WIN_PREFIX/bin")
for dir in /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib; do
  [ -d "$dir" ] && paths+=("$dir")
done
WINEPATH=$(IFS=';'; echo "${paths[*]}")
export WINEPATH

# The offscreen platform of a Windows Qt reads fonts from a folder, not from the system.
[ "${QT_QPA_PLATFORM:-}" = offscreen ] && export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-/usr/share/fonts/truetype/dejavu}

args=("$@")
# Once more in a new prefix when wine did not start the program at all (no output, no report,
# within a few seconds): seen once in a few hundred runs beside another one.
for attempt in 1 2; do
  make_prefix
  report=
  run_args=("${args[@]}")
  if [ -n "${FENU_QTEST:-}" ]; then
    report=$run/report.txt
    run_args+=(-o "$report,txt")
  fi
  rc=0
  started=$SECONDS
  timeout --kill-after=10 "$limit" "$wine" "$program" "${run_args[@]}" </dev/null >"$run/out.txt" 2>&1 || rc=$?
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
  if [ "$attempt" = 1 ] && [ "$rc" != 0 ] && [ ! -s "$run/out.txt" ] && { [ -z "$report" ] || [ ! -f "$report" ]; } &&
    [ $((SECONDS - started)) -lt 5 ]; then
    echo "wine-run: wine did not start $(basename "$program") (exit $rc); once more"
    rm -rf "$run"
    continue
  fi
  break
done
tr -d '\r' <"$run/out.txt"
if [ -n "$report" ]; then
  if [ -f "$report" ]; then
    tr -d '\r' <"$report"
  else
    echo "wine-run: no report from $(basename "$program") (exit $rc)"
    [ "$rc" = 0 ] && rc=1
  fi
fi
if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
  echo "wine-run: $(basename "$program") ended after ${limit} s"
fi
rm -rf "$run"
exit "$rc"
