# Sourced: `step <name> <command...>` runs a command and records how long it took, so that a
# run says where its time went. The scripts of one run share the record through FENU_STEPS;
# the one that started it prints the whole table with `steps_report`.
if [ -z "${FENU_STEPS:-}" ]; then
  FENU_STEPS=$(mktemp)
  FENU_STEPS_OWNER=$$
  export FENU_STEPS
  # The compiler cache's counters at the start, to report this run's hits alone.
  if command -v ccache >/dev/null; then
    ccache --print-stats 2>/dev/null | awk '/^(direct_cache_hit|preprocessed_cache_hit|cache_miss)\t/' \
      > "$FENU_STEPS.cache" || true
  fi
fi

step() {
  local name=$1 start rc=0
  shift
  start=$(date +%s)
  echo "== $name"
  "$@" || rc=$?
  local took=$(( $(date +%s) - start ))
  printf '%s\t%d\t%s\n' "$name" "$took" "$([ $rc -eq 0 ] && echo ok || echo "failed ($rc)")" >> "$FENU_STEPS"
  echo "== $name: ${took} s"
  return $rc
}

steps_report() {
  [ "${FENU_STEPS_OWNER:-}" = "$$" ] || return 0
  echo
  echo "Time per step:"
  awk -F'\t' '{ printf "  %-20s %6d s  %s\n", $1, $2, $3; total += $2 }
              END { printf "  %-20s %6d s (%d min %d s)\n", "total", total, total / 60, total % 60 }' \
    "$FENU_STEPS"
  if [ -f "$FENU_STEPS.cache" ] && command -v ccache >/dev/null; then
    ccache --print-stats 2>/dev/null | awk -F'\t' -v before="$FENU_STEPS.cache" '
      BEGIN { while ((getline line < before) > 0) { split(line, f, "\t"); start[f[1]] = f[2] } }
      /^(direct_cache_hit|preprocessed_cache_hit)\t/ { hits += $2 - start[$1] }
      /^cache_miss\t/ { misses += $2 - start[$1] }
      END { if (hits + misses > 0)
              printf "  compiler cache: %d hits, %d misses (%d %%)\n", hits, misses, 100 * hits / (hits + misses) }'
  fi
  rm -f "$FENU_STEPS" "$FENU_STEPS.cache"
}
