#!/usr/bin/env bash
# Runs the Windows test programs under wine, in one wine prefix made for the test run:
#   wine.sh prefix-create STATE      makes a prefix in a temporary folder, its path kept in STATE
#   wine.sh prefix-remove STATE      stops its wine server and removes it
#   wine.sh run STATE [--dpi N] EXE ARGS...
#   wine.sh instance STATE EXE       the two-process instance test, then the key's release
#   wine.sh reg STATE REG_LINES      the autostart "reg" lines against wine's reg, read back
#   wine.sh link-reg STATE REG_LINES the link handler's "reg" lines, read back and removed
set -euo pipefail
WINE=${FENU_WINE64:-/usr/lib/wine/wine64}
WINESERVER=$(dirname "$WINE")/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
verb=$1 state=$2
shift 2

if [ "$verb" = prefix-create ]; then
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/fenu-wine-XXXXXX")
  echo "$prefix" > "$state"
  WINEPREFIX=$prefix "$WINE" wineboot -i >/dev/null 2>&1
  WINEPREFIX=$prefix "$WINESERVER" -w
  echo "wine prefix ready in $prefix"
  exit 0
fi
export WINEPREFIX
WINEPREFIX=$(cat "$state")
case "$verb" in
prefix-remove)
  "$WINESERVER" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$state"
  ;;
run)
  dpi=96
  if [ "$1" = --dpi ]; then dpi=$2; shift 2; fi
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  "$WINE" "$@"
  ;;
instance)
  key="FenuApp-test-$$"
  "$WINE" "$1" "$key"
  # The key is free again once its holder has ended.
  rc=0
  "$WINE" "$1" second "$key" || rc=$?
  [ "$rc" = 20 ] || { echo "FAIL: the key stayed held after its process ended (exit $rc)" >&2; exit 1; }
  ;;
reg | link-reg)
  lines=$1
  program='C:\Program Files\Fenu\fenu_app.exe'
  reg() {
    local -a arguments
    mapfile -d '' arguments < <("$lines" "$@")
    [ ${#arguments[@]} -gt 0 ] || { echo "FAIL: no reg arguments for $*" >&2; exit 1; }
    "$WINE" reg "${arguments[@]}" 2>&1 | tr -d '\r'
    return "${PIPESTATUS[0]}"
  }
  if [ "$verb" = link-reg ]; then
    runs=0
    while [ -n "$("$lines" link-add "$runs" "$program" | tr -d '\0')" ]; do
      reg link-add "$runs" "$program" >/dev/null || { echo "FAIL: reg run $runs of the link handler" >&2; exit 1; }
      runs=$((runs + 1))
    done
    [ "$runs" -ge 2 ] || { echo "FAIL: only $runs reg runs for the link handler" >&2; exit 1; }
    read_back=$(reg link-query) || { echo "FAIL: reg query after adding the link handler" >&2; exit 1; }
    expected="REG_SZ    \"$program\" --link \"%1\""
    grep -qF -- "$expected" <<<"$read_back" ||
      { printf 'FAIL: read back:\n%s\nexpected a line ending:\n%s\n' "$read_back" "$expected" >&2; exit 1; }
    protocol=$("$WINE" reg query 'HKCU\Software\Classes\fenu' /v 'URL Protocol' 2>&1 | tr -d '\r') ||
      { echo "FAIL: no URL Protocol value" >&2; exit 1; }
    grep -q 'URL Protocol' <<<"$protocol" || { echo "FAIL: no URL Protocol value: $protocol" >&2; exit 1; }
    reg link-delete >/dev/null || { echo "FAIL: reg delete of the link handler" >&2; exit 1; }
    if reg link-query >/dev/null; then echo "FAIL: the link handler is still there after reg delete" >&2; exit 1; fi
    echo "link-reg: $runs runs added, read back and deleted through the link handler's argument lists"
    exit 0
  fi
  for name in 'Fenu' 'Fenu (portable)'; do
    reg add "$name" "$program" >/dev/null || { echo "FAIL: reg add for '$name'" >&2; exit 1; }
    read_back=$(reg query "$name") || { echo "FAIL: reg query after adding '$name'" >&2; exit 1; }
    expected="    $name    REG_SZ    \"$program\" --hidden"
    grep -qxF -- "$expected" <<<"$read_back" ||
      { printf 'FAIL: read back for %s:\n%s\nexpected the line:\n%s\n' "$name" "$read_back" "$expected" >&2; exit 1; }
  done
  reg delete 'Fenu' >/dev/null || { echo "FAIL: reg delete" >&2; exit 1; }
  if reg query 'Fenu' >/dev/null; then echo "FAIL: the value is still there after reg delete" >&2; exit 1; fi
  reg query 'Fenu (portable)' >/dev/null || { echo "FAIL: deleting one name removed the other" >&2; exit 1; }
  echo "reg: added, read back and deleted through the autostart argument lists"
  ;;
*)
  echo "wine.sh: unknown command $verb" >&2
  exit 2
  ;;
esac
