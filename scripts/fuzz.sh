#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for FUZZ_SECONDS seconds (default 60),
# printing the number of executions. The targets and their seed folders are the build's own list
# (build-fuzz/fuzz_targets.tsv, written by quorvane_fuzz_target in cmake/QuorvaneComponent.cmake). Exits non-zero
# when the list is missing or empty, when a target's program or seed folder is missing, or when a target finds a
# crash (its input is kept in build-fuzz/crashes/<target>/) or does not report its executions.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
sanitizers+=" -fsanitize-ignorelist=$PWD/nimbrel-model/fuzz/ubsan-ignorelist.txt"

fail() {
  echo "fuzz.sh: $*" >&2
  exit 1
}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DQUORVANE_FUZZ=ON -DQUORVANE_TESTS=OFF >/dev/null

list=build-fuzz/fuzz_targets.tsv
[[ -f $list ]] || fail "the build wrote no list of fuzz targets ($list missing)"
targets=() binaries=() seeds=()
while IFS=$'\t' read -r target binary seed; do
  [[ -n $target ]] || continue
  [[ -d $seed ]] || fail "$target: its seed folder $seed is missing"
  targets+=("$target") binaries+=("$binary") seeds+=("$seed")
done <"$list"
((${#targets[@]} > 0)) || fail "the build lists no fuzz targets ($list is empty)"

cmake --build build-fuzz -j 4 --target "${targets[@]}"

status=0
for i in "${!targets[@]}"; do
  target=${targets[i]} binary=${binaries[i]}
  [[ -x $binary ]] || fail "$target: its program $binary was not built"
  corpus=build-fuzz/corpus/$target
  crashes=build-fuzz/crashes/$target
  mkdir -p "$corpus" "$crashes"
  log=build-fuzz/$target.log
  echo "== $target: ${seconds} s"
  if "$binary" "$corpus" "${seeds[i]}" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$crashes/" >"$log" 2>&1; then
    result=ok
  else
    result="CRASH (see $log and $crashes/)"
    status=1
  fi
  runs=$(grep -oP 'stat::number_of_executed_units:\s*\K[0-9]+' "$log" | tail -n 1 || true)
  if [[ -z $runs && $result == ok ]]; then
    result="FAILED: no executions reported (see $log)"
    status=1
  fi
  echo "   executions: ${runs:-?}, corpus: $(find "$corpus" -type f | wc -l) inputs, result: $result"
done
echo "fuzz targets: ${#targets[@]}"
exit $status
