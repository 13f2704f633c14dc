#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for FUZZ_SECONDS seconds (default 60),
# printing the number of executions. Exits non-zero when a target finds a crash (its input is kept in
# build-fuzz/crashes/<target>/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
sanitizers+=" -fsanitize-ignorelist=$PWD/nimbrel-model/fuzz/ubsan-ignorelist.txt"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DQUORVANE_FUZZ=ON -DQUORVANE_TESTS=OFF >/dev/null

# target name -> folder of its seed inputs
declare -A seeds=(
  [fuzz_record_readers]=nimbrel-model/fuzz/seeds/fuzz_record_readers
  [fuzz_oauth_redirect_query]=nimbrel-model/fuzz/seeds/fuzz_oauth_redirect_query
  [fuzz_request_head]=framework/loopback_listener/fuzz/seeds/fuzz_request_head
  [fuzz_call_message]=framework/bridge/fuzz/seeds/fuzz_call_message
  [fuzz_store_file]=framework/plugins/store/fuzz/seeds/fuzz_store_file
)
targets=(fuzz_record_readers fuzz_oauth_redirect_query fuzz_request_head fuzz_call_message fuzz_store_file)
cmake --build build-fuzz -j 4 --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  binary=$(find build-fuzz -type f -name "$target" -perm -u+x | head -n 1)
  corpus=build-fuzz/corpus/$target
  crashes=build-fuzz/crashes/$target
  mkdir -p "$corpus" "$crashes"
  log=build-fuzz/$target.log
  echo "== $target: ${seconds} s"
  if "$binary" "$corpus" "${seeds[$target]}" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$crashes/" >"$log" 2>&1; then
    result=ok
  else
    result="CRASH (see $log and $crashes/)"
    status=1
  fi
  runs=$(grep -oP 'stat::number_of_executed_units:\s*\K[0-9]+' "$log" | tail -n 1 || true)
  echo "   executions: ${runs:-?}, corpus: $(find "$corpus" -type f | wc -l) inputs, result: $result"
done
exit $status
