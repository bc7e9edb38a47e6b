#!/usr/bin/env bash
# Remakes docs/gallery/: every screen, light and dark, drawn by the real program against the
# development agent. Each picture tool of the build (build/bin/*_shots) adds its screens, so a
# screen with a tool of its own appears here as soon as it exists; the window of fenu_app
# itself comes first. docs/gallery.md lists the pictures. Not part of the test command.
# `scripts/gallery.sh --scale 1.5` (or 2) draws every screen at that screen density instead,
# into build/gallery-150/ (or -200), to be looked at; docs/ is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scale=
if [ "${1:-}" = --scale ]; then
  scale=${2:?"--scale needs a factor, such as 1.5 or 2"}
  case $scale in *[!0-9.]*|.*|*.) echo "gallery: --scale takes a number, such as 1.5" >&2; exit 2 ;; esac
fi
source scripts/demo.sh
build_programs
OUT="$ROOT/docs/gallery"

# Always the virtual display: the same size and no desktop decoration on every machine.
unset DISPLAY
if [ -n "$scale" ]; then
  percent=$(awk -v s="$scale" 'BEGIN { printf "%d", s * 100 + 0.5 }')
  OUT="$ROOT/build/gallery-$percent"
  # The window keeps its size in points, so the screen grows with the density.
  FENU_XVFB_SCREEN="$(awk -v s="$scale" 'BEGIN { printf "%dx%dx24", 1600 * s, 1000 * s }')"
  export FENU_XVFB_SCREEN QT_SCALE_FACTOR=$scale QT_ENABLE_HIGHDPI_SCALING=1
fi
source scripts/xvfb.sh
work=$(mktemp -d)
export FENU_HOME="$work/home"
cleanup() {
  stop_agent
  if [ -n "${agent:-}" ]; then wait "$agent" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap 'cleanup; kill ${FENU_SESSION_PIDS:-} 2>/dev/null || true' EXIT

mkdir -p "$FENU_HOME"
"$BIN/fenu" seed --demo >/dev/null
"$BIN/fenu" serve --port 0 >"$work/agent.log" 2>&1 &
agent=$!
for _ in $(seq 100); do [ -s "$FENU_HOME/api.addr" ] && break; sleep 0.1; done
[ -s "$FENU_HOME/api.addr" ] || { echo "gallery: the development agent did not start" >&2; exit 1; }

mkdir -p "$OUT"
# Pictures at other densities stay: they are remade by --scale.
find "$OUT" -maxdepth 1 -type f ! -name '*@*.png' -delete
for appearance in light dark; do
  export FENU_APPEARANCE=$appearance
  shoot_client "$BIN/fenu_app" "$OUT/window-$appearance.png"
  for tool in "$BIN"/*_shots; do
    name=$(basename "$tool" _shots)
    # Each tool works in a folder of its own (some create shares there); only PNGs are kept.
    folder="$work/shots/$name-$appearance"
    mkdir -p "$folder"
    case "$name" in
      transfers) arguments=("$folder/transfers-$appearance.png") ;;
      *) arguments=("$folder") ;;
    esac
    if timeout 300 "$tool" "${arguments[@]}" >"$work/$name.log" 2>&1; then
      find "$folder" -maxdepth 1 -name "*-$appearance.png" -exec mv -t "$OUT" {} +
    else
      echo "gallery: ${name}_shots failed ($appearance):" >&2
      cat "$work/$name.log" >&2
    fi
  done
done

if [ -n "$scale" ]; then
  # A few of them are kept beside the others, named after their density.
  for name in window; do
    for appearance in light dark; do
      cp "$OUT/$name-$appearance.png" "$ROOT/docs/gallery/$name-$appearance@$percent.png"
    done
  done
  echo "gallery: $(ls "$OUT" | wc -l) pictures at ${percent} % in $OUT"
  exit 0
fi

# One row per picture name, light beside dark.
{
  echo "# Gallery"
  echo
  echo "Every screen of the client, light and dark, as drawn by the program against the development"
  echo "agent. Remade by \`scripts/gallery.sh\`; do not edit by hand."
  echo
  echo "| Screen | Light | Dark |"
  echo "|---|---|---|"
  for light in "$OUT"/window-light.png $(ls "$OUT"/*-light.png | grep -v '/window-light.png$'); do
    base=$(basename "$light" -light.png)
    dark="$OUT/$base-dark.png"
    cell_dark=""
    [ -f "$dark" ] && cell_dark="![$base, sombre](gallery/$base-dark.png)"
    echo "| \`$base\` | ![$base, clair](gallery/$base-light.png) | $cell_dark |"
  done
  dense=$(ls "$OUT" | grep '@' || true)
  if [ -n "$dense" ]; then
    echo
    echo "At 150 % and 200 % (\`scripts/gallery.sh --scale 1.5\`, \`--scale 2\`):"
    echo
    for picture in $dense; do echo "- [$picture](gallery/$picture)"; done
  fi
  "$ROOT/scripts/windows/gallery-table.sh"
} > "$ROOT/docs/gallery.md"
echo "gallery: $(ls "$OUT" | wc -l) pictures in docs/gallery/, listed in docs/gallery.md"
