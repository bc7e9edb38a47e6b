#!/usr/bin/env bash
# check_package.sh BUILD_DIR APP_ID: makes the .deb packages from the build, unpacks the
# client's into a scratch root and checks it as a desktop would use it, then starts the
# unpacked fenu_app on the X display and waits for its window.
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/fenu-package-XXXXXX")
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the packages"; }
client=$(ls "$work"/out/fenu-client_*.deb)
demo=$(ls "$work"/out/fenu-demo_*.deb)

# The development agent stands in for the real one: never under its name in the client
# package, and in the demo package only outside the search path.
dpkg-deb -c "$client" | grep -qE '/fenu$' && fail "the client package carries a program named fenu"
dpkg-deb -c "$demo" | grep -qE '\./usr/lib/fenu-demo/fenu$' || fail "the demo package lacks its agent"
dpkg-deb -c "$demo" | grep -qE '/bin/fenu$' && fail "the demo package puts fenu on the search path"
dpkg-deb -f "$client" Depends | grep -q libqt6widgets6 || fail "the client package does not depend on Qt"
dpkg-deb -f "$client" Depends | grep -q qt6-wayland || fail "the client package does not depend on Qt's Wayland platform"

dpkg -x "$client" "$work/root"
usr=$work/root/usr
entry=$usr/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
appstreamcli validate --no-net --strict "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "the installed metainfo is not valid"
# The file managers' entries: "Ouvrir avec" (a desktop entry for files and folders) and
# Dolphin's context menu, each starting the installed program with the paths chosen.
send_entry=$usr/share/applications/$id.send.desktop
desktop-file-validate "$send_entry" || fail "the installed send entry is not valid"
grep -qx 'Exec=fenu_app --send %F' "$send_entry" || fail "the send entry does not hand over the files"
for menu in servicemenu sharefolder; do
  [ -s "$usr/share/kio/servicemenus/$id.$menu.desktop" ] || fail "no Dolphin service menu $menu"
done
python3 "$(dirname "$0")/check_service_menus.py" "$usr"/share/kio/servicemenus/*.desktop ||
  fail "the installed service menus are not valid"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$usr/bin/$exec_program" ] || fail "the desktop entry starts $exec_program, which the package lacks"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -s "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
size=$(file -b "$usr/share/icons/hicolor/256x256/apps/$icon.png" | grep -o '256 x 256' || true)
[ -n "$size" ] || fail "no 256 px icon $icon"

# The unpacked program, with a home of its own and no agent to find: its window must come,
# and no icon or font may be missing.
mkdir -m 700 "$work/home" "$work/runtime"
env -u QT_QPA_PLATFORM FENU_HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" PATH=/usr/bin:/bin \
  "$usr/bin/fenu_app" >"$work/app.log" 2>&1 &
app=$!
window=
viewable() {
  local id
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "Fenu".*/\1/p'); do
    xprop -id "$id" _NET_WM_PID | grep -q "= $app\$" &&
      xwininfo -id "$id" | grep -q 'Map State: IsViewable' && window=$id && return 0
  done
  return 1
}
for _ in $(seq 120); do
  viewable && break
  kill -0 "$app" 2>/dev/null || { cat "$work/app.log" >&2; fail "the installed fenu_app ended early"; }
  sleep 0.5
done
viewable || { cat "$work/app.log" >&2; fail "the installed fenu_app showed no window"; }
# The desktop ties the window to the menu entry (and its icon) by its class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"\$" ||
  fail "the window's class ($(xprop -id "$window" WM_CLASS)) is not the entry's StartupWMClass $wm_class"
sleep 2
if grep -i 'asset missing\|font' "$work/app.log" >&2; then fail "the installed fenu_app misses its assets"; fi
echo "package: $(basename "$client") and $(basename "$demo") install, validate and start"
