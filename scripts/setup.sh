#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine needs to build, run and test the client.
# Safe to run again: it only installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < scripts/packages.txt
if ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_if_needed apt-get update -qq
  sudo_if_needed apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Pinned icon and font packages, from the committed lockfile.
if [ ! -f assets_tools/node_modules/.package-lock.json ] || \
   [ assets_tools/package-lock.json -nt assets_tools/node_modules/.package-lock.json ]; then
  (cd assets_tools && npm ci --no-audit --no-fund --loglevel=error)
fi
