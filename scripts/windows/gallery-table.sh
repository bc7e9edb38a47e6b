#!/usr/bin/env bash
# Prints the Windows part of docs/gallery.md: each page of the Windows program under wine
# (docs/gallery/windows/) beside the Linux picture of the same page.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=docs/gallery/windows
ls "$dir"/windows-*-light.png >/dev/null 2>&1 || exit 0
cell() { [ -f "docs/gallery/$1" ] && echo "![$2](gallery/$1)" || echo "–"; }
echo
echo "## Windows"
echo
echo "The installed Windows program under wine (in wine's own desktop, which draws no frame shadow),"
echo "against the development agent, at 100 % and at 150 % (wine's \`LogPixels\` 144): each page, then"
echo "the quick switcher, the send dialog of files handed over, the share editor, an agent's folder"
echo "picker and a confirmation. Remade by"
echo "\`scripts/windows/gallery.sh\`."
echo
echo "| Page or dialog | Linux | Windows, clair | Windows, sombre | 150 %, clair | 150 %, sombre |"
echo "|---|---|---|---|---|---|"
for page in remote:window shares:my-shares-list agents:agents-list people:people-friends transfers:transfers \
  settings:settings-top admin:admin-members joining:joining switcher:switcher send:send share-editor:my-shares-editor \
  folder-picker:agents-picker confirm:confirm; do
  slot=${page%%:*} linux=${page#*:}
  row="| \`$slot\` | $(cell "$linux-light.png" "$linux, Linux")"
  for variant in light dark light@150 dark@150; do
    row="$row | $(cell "windows/windows-$slot-$variant.png" "$slot, Windows, $variant")"
  done
  echo "$row |"
done
