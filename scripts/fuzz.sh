#!/usr/bin/env bash
# Builds the fuzz targets in the fuzz preset (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for a bounded time on a copy of
# its seed corpus (fuzz/corpus/<target>/) and its saved reproducers
# (fuzz/regressions/<target>/). Exits non-zero when any target crashes, leaks,
# exceeds the time per input or allocates without bound; the input that did it
# is kept under <build folder>/fuzz-artifacts/<target>/. When clang's fuzzer
# runtime is missing it says so in one line and exits 0.
#
# Environment: LUMORA_FUZZ_SECONDS   time per target (default 60)
#              LUMORA_FUZZ_BUILD_DIR build folder (default: the preset's, build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(regexp_loc_load_fuzzer xdc_load_fuzzer project_load_fuzzer)
seconds=${LUMORA_FUZZ_SECONDS:-60}
build_dir=${LUMORA_FUZZ_BUILD_DIR:-build/fuzz}

work=$(mktemp -d "${TMPDIR:-/tmp}/lumora-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

# libFuzzer is part of clang's runtime package; without it there is nothing to run.
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
  > "$work/probe.cc"
if ! command -v clang++ >/dev/null 2>&1 ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$work/probe.cc" -o "$work/probe" >/dev/null 2>&1; then
  echo "fuzz: clang++ -fsanitize=fuzzer does not link here; fuzz targets skipped"
  exit 0
fi

cmake --preset fuzz -B "$build_dir"
cmake --build "$build_dir" --target "${targets[@]}"

logs="$build_dir/fuzz-logs"
artifacts="$build_dir/fuzz-artifacts"
rm -rf "$artifacts"
mkdir -p "$logs"
failed=()
for target in "${targets[@]}"; do
  corpus="$work/corpus/$target"
  mkdir -p "$corpus" "$artifacts/$target" "$work/tmp/$target"
  # A copy: what the run adds must not grow the committed corpus.
  for source in fuzz/corpus/"$target" fuzz/regressions/"$target"; do
    if [ -d "$source" ]; then cp -R "$source"/. "$corpus"/; fi
  done
  echo "fuzz: $target for ${seconds} s"
  status=0
  TMPDIR="$work/tmp/$target" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build_dir/bin/$target" "$corpus" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$artifacts/$target/" \
      > "$logs/$target.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target FAILED (exit $status); log $logs/$target.log, input in $artifacts/$target/"
    tail -n 60 "$logs/$target.log"
    failed+=("$target")
  else
    grep -E '^Done [0-9]+ runs' "$logs/$target.log" | sed "s/^/fuzz: $target: /" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all targets passed"
