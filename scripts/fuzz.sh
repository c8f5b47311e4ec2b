#!/usr/bin/env bash
# Runs every libFuzzer harness (fuzz/) for SECONDS each, JOBS at a time, from the sanitizer tree
# (clang, -DCUEHALL_SANITIZE=ON -DCUEHALL_FUZZ=ON; scripts/test.sh builds it as build-asan), and
# prints per harness the runs, the coverage (cov/ft) and what it found. An input that crashes,
# trips a sanitizer, leaks or takes over a second (-timeout=1) is kept under OUT as
# <harness>-crash-..., -timeout-..., ...; the script then exits 1.
#   [CUEHALL_FUZZ_ONLY="a b"] bash scripts/fuzz.sh [SECONDS=60] [JOBS=nproc] [BUILD=build-asan] [OUT=/tmp/cuehall-fuzz-out]
# New inputs go to OUT/corpus/<harness>; the checked-in seeds (fuzz/corpus/<harness>) stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
JOBS="${2:-$(nproc)}"
BUILD="${3:-build-asan}"
OUT="${4:-/tmp/cuehall-fuzz-out}"
mkdir -p "$OUT"

harnesses=()
# CUEHALL_FUZZ_ONLY="template strings" runs just those.
for f in "$BUILD"/fuzz/fuzz_*; do
  name="$(basename "$f" | sed 's/^fuzz_//')"
  if [ -x "$f" ] && { [ -z "${CUEHALL_FUZZ_ONLY:-}" ] || [[ " $CUEHALL_FUZZ_ONLY " == *" $name "* ]]; }; then harnesses+=("$name"); fi
done
if [ "${#harnesses[@]}" -eq 0 ]; then echo "fuzz: no harnesses under $BUILD/fuzz (configure with clang and -DCUEHALL_FUZZ=ON)"; exit 1; fi

run_one() {
  local name="$1" seconds="$2" build="$3" out="$4"
  # Scratch folders under OUT too, also those of a harness that crashed before its own clean-up.
  mkdir -p "$out/corpus/$name" "$out/tmp"
  local dict=()
  [ "$name" != body_encoding ] && dict=(-dict=fuzz/dict/cuehall.dict)
  # The game's readers run with the drivers the tests use; leaks are reported as findings.
  TMPDIR="$out/tmp" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix="$out/$name-" \
    "$out/corpus/$name" "fuzz/corpus/$name" > "$out/$name.log" 2>&1 || true
}
export -f run_one
# SECONDS=0 only reports on the run already in OUT.
if [ "$SECONDS_EACH" != 0 ]; then
  printf '%s\n' "${harnesses[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one "$@"' _ {} "$SECONDS_EACH" "$BUILD" "$OUT"
fi

found=0
printf '%-16s %12s %8s %8s %8s %s\n' harness runs cov ft findings "sanitizer reports"
for name in "${harnesses[@]}"; do
  log="$OUT/$name.log"
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*' || true)
  ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*' || true)
  findings=$(find "$OUT" -maxdepth 1 -name "$name-*" -type f | wc -l)
  reports=$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log" || true)
  printf '%-16s %12s %8s %8s %8s %s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$findings" "$reports"
  if [ "$findings" -ne 0 ] || [ "$reports" -ne 0 ] || [ -z "$runs" ]; then found=1; fi
done
[ "$found" -eq 0 ] || { echo "fuzz: findings above; logs and inputs in $OUT"; exit 1; }
