#!/usr/bin/env bash
# Builds what the Windows programs link against, once per machine: qtbase and QCoro cross-built
# with mingw-w64 from Debian's source packages (Debian's patches applied), and cpp-httplib's
# header for the development agent. Prints the folder that holds them on its last line.
#
# The folder is keyed by this recipe, the toolchain file and the source versions, under
# $FENU_WIN_CACHE (default ~/.cache/fenu-windows), so any checkout of the same recipe reuses it.
# Sources come through a private apt configuration; the machine's own apt settings are untouched.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${JOBS:-2}
log() { echo "windows deps: $*" >&2; }

# The target Qt must be the host's own version: its moc, rcc and uic build for both.
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qcoro_version=0.8.0-1
httplib_version=$(dpkg-query -W -f='${source:Version}' libcpp-httplib-dev)
# Comments do not change what is built, so they do not count.
key=$( (grep -hv '^[[:space:]]*#' "$here/deps.sh" "$root/cmake/mingw-w64.cmake"
  echo "$qt_version $qcoro_version $httplib_version") | sha256sum | cut -c1-16)
cache=${FENU_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fenu-windows}
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$cache"
trap 'rm -rf "$work"' EXIT

# A private apt: its own source list (one deb-src line), state and cache, no lock on the system's.
apt=$work/apt
mkdir -p "$apt/sources.list.d" "$apt/preferences.d" "$apt/state/lists/partial" "$apt/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
  > "$apt/sources.list"
cat > "$apt/apt.conf" <<EOF
Dir::Etc::sourcelist "$apt/sources.list";
Dir::Etc::sourceparts "$apt/sources.list.d";
Dir::Etc::preferencesparts "$apt/preferences.d";
Dir::State "$apt/state";
Dir::Cache "$apt/cache";
Debug::NoLocking "true";
APT::Sandbox::User "root";
EOF
export APT_CONFIG=$apt/apt.conf
log "fetching qt6-base $qt_version, qcoro $qcoro_version, cpp-httplib $httplib_version"
apt-get update -qq
# dpkg-source applies Debian's patches while it unpacks.
(cd "$work" && apt-get source -qq "qt6-base=$qt_version" "qcoro=$qcoro_version" "cpp-httplib=$httplib_version" >/dev/null)

toolchain=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DFENU_WIN_PREFIX="$prefix"
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")

# qtbase: what the client uses and nothing else. Bundled third-party libraries (the system's are
# Linux ones); FreeType on, so the offscreen platform the tests use draws real text; D-Bus
# loaded at run time if ever present, never linked. Regular expressions without the JIT
# compiler: freeing its per-thread stack (a thread_local of Qt's) when a thread ended crashed
# the threads of the agent's HTTP server under wine.
log "building qtbase (about 17 minutes on two cores)"
cmake -S "$work"/qt6-base-*/ -B "$work/qtbase" "${toolchain[@]}" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_icu=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF \
  -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF -DFEATURE_openssl=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_fontconfig=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_dbus=ON -DFEATURE_dbus_linked=OFF -DCMAKE_C_FLAGS=-DPCRE2_DISABLE_JIT >"$work/qtbase.log" 2>&1 ||
  { tail -40 "$work/qtbase.log" >&2; exit 1; }
cmake --build "$work/qtbase" -j "$jobs" >>"$work/qtbase.log" 2>&1 || { tail -40 "$work/qtbase.log" >&2; exit 1; }
cmake --install "$work/qtbase" >/dev/null

# QCoro as a static library: its nested awaiter types are not exported from a DLL.
log "building QCoro"
cmake -S "$work"/qcoro-*/ -B "$work/qcoro" "${toolchain[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DUSE_QT_VERSION=6 -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF \
  -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QML=OFF -DQCORO_WITH_QTQUICK=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF \
  >"$work/qcoro.log" 2>&1 || { tail -40 "$work/qcoro.log" >&2; exit 1; }
cmake --build "$work/qcoro" -j "$jobs" >>"$work/qcoro.log" 2>&1 || { tail -40 "$work/qcoro.log" >&2; exit 1; }
cmake --install "$work/qcoro" >/dev/null

# cpp-httplib is one header.
install -D -m 644 "$work"/cpp-httplib-*/httplib.h "$prefix/include/httplib.h"

touch "$prefix/.complete"
log "ready in $prefix ($(du -sh "$prefix" | cut -f1))"
echo "$prefix"
