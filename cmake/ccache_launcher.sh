#!/bin/sh
# Runs one compile through ccache: ccache_launcher.sh <checkout> <ccache> <compiler> <args...>
# Paths under the checkout are hashed relative to it and the build folder's path is left out,
# so a second clone of the same commit (a CI run's) finds every object already made.
# Depend mode reads the compiler's own dependency file instead of running the preprocessor a
# second time on a miss. A precompiled header weighs 150 MB; hashing it on every compile of
# its users costs more than the compile saved, so its users hash the small ".sum" written here
# beside it instead, whenever it is made or fetched from the cache.
CCACHE_BASEDIR=$1
shift
export CCACHE_BASEDIR CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

out=
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
case $out in
  *.gch)
    rm -f "$out.sum"
    "$@" || exit
    sum=$(md5sum < "$out") || exit
    printf '%s\n' "${sum%% *}" > "$out.sum"
    ;;
  *) exec "$@" ;;
esac
