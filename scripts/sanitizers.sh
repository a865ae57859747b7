# Sourced by scripts/test after the normal suite: the concurrency stress test under
# ThreadSanitizer, the libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the editor's tests (opened and closed many times, odd sizes, a menu open at teardown, artwork made
# on other threads) under the same two and LeakSanitizer.
# Each sanitizer has its own build folder (incremental, like the normal one); logs stay there.
tsan_dir="$repo/build-tsan"
fuzz_dir="$repo/build-fuzz"
fuzz_seconds=${TOLVE_FUZZ_SECONDS:-25}
fuzz_targets=(HostState PresetBytes Number)
sanitizer_passed=0
sanitizer_failed=0

sanitizer_result() { # ok? message
    if [ "$1" = 0 ]; then sanitizer_passed=$((sanitizer_passed + 1)); else sanitizer_failed=$((sanitizer_failed + 1)); fi
    say "$2"
}

sanitizer_build() { # build-dir cmake-arguments... -- targets...
    local dir=$1; shift
    local args=() targets=()
    while [ "$1" != "--" ]; do args+=("$1"); shift; done
    shift
    for t in "$@"; do targets+=(--target "$t"); done

    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    mkdir -p "$dir"
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVE_BUILD_TOOLS=OFF \
            "${launcher[@]}" "${args[@]}" > "$dir/configure.log" 2>&1 || {
            tail -20 "$dir/configure.log"; return 1; }
    fi
    # Build-time generators are instrumented too; their exit-time leak report is not our concern.
    ASAN_OPTIONS=detect_leaks=0 cmake --build "$dir" -j "$(jobs)" "${targets[@]}" > "$dir/build.log" 2>&1 || {
        grep -E "error|Error" "$dir/build.log" | head -40
        say "Build failed; the full log is $dir/build.log"
        return 1
    }
}

# TSan maps its shadow memory at fixed addresses, which some kernels' address randomisation
# collides with; running without it is the documented remedy.
without_aslr() {
    if setarch "$(uname -m)" -R true 2>/dev/null; then setarch "$(uname -m)" -R "$@"; else "$@"; fi
}

run_thread_sanitizer() {
    if ! sanitizer_build "$tsan_dir" -DTOLVE_SANITIZE=thread -- tolve_preset_stress_tests; then
        sanitizer_result 1 "ThreadSanitizer: the stress test did not build"
        return
    fi
    local log="$tsan_dir/stress.log" status=0
    TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$repo/tests/presets/tsan.supp" \
        without_aslr "$tsan_dir/tests/tolve_preset_stress_tests" > "$log" 2>&1 || status=$?
    if [ "$status" = 0 ]; then
        sanitizer_result 0 "ThreadSanitizer: no reports; $(grep -h '^stress:' "$log" | sed 's/^stress: //')"
    else
        grep -A30 -E "WARNING: ThreadSanitizer|Failure|Deadlock" "$log" | head -60
        sanitizer_result 1 "ThreadSanitizer: the stress test failed (exit $status); the full log is $log"
    fi
}

run_fuzzers() {
    if ! CC=clang CXX=clang++ sanitizer_build "$fuzz_dir" -DTOLVE_SANITIZE=address,undefined -DTOLVE_FUZZ=ON \
            -- "${fuzz_targets[@]/#/tolve_fuzz_}"; then
        sanitizer_result 1 "Fuzzing: the targets did not build"
        return
    fi
    local name
    for name in "${fuzz_targets[@]}"; do
        # New inputs go to a scratch folder; the seeds in the repository are only read.
        local scratch log="$fuzz_dir/fuzz-$name.log" status=0
        scratch=$(mktemp -d)
        ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
            "$fuzz_dir/tests/tolve_fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=10 \
            -print_final_stats=1 -artifact_prefix="$fuzz_dir/crash-$name-" \
            "$scratch" "$repo/tests/fuzz/corpus/$name" > "$log" 2>&1 || status=$?
        rm -rf "$scratch"
        local runs
        runs=$(grep -h 'stat::number_of_executed_units' "$log" | awk '{print $2}')
        if [ "$status" = 0 ]; then
            sanitizer_result 0 "Fuzzing $name: ${runs:-?} inputs in ${fuzz_seconds} s, no findings"
        else
            grep -B5 -A30 -E "ERROR: |runtime error|fuzz check failed" "$log" | head -60
            sanitizer_result 1 "Fuzzing $name: failed (exit $status); the full log is $log"
        fi
    done
}

run_editor_under_asan() {
    if ! CC=clang CXX=clang++ sanitizer_build "$fuzz_dir" -DTOLVE_SANITIZE=address,undefined -DTOLVE_FUZZ=ON \
            -- tolve_editor_tests; then
        sanitizer_result 1 "Editor under AddressSanitizer: the tests did not build"
        return
    fi
    local log="$fuzz_dir/editor.log" status=0
    ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
        "$repo/tests/with-display" "$fuzz_dir/tests/tolve_editor_tests" > "$log" 2>&1 || status=$?
    if [ "$status" = 0 ]; then
        sanitizer_result 0 "Editor under AddressSanitizer: $(grep -hE '^\[  PASSED  \]' "$log" | sed 's/^\[  PASSED  \] \(.*\)\.$/\1/') passed, no reports"
    else
        grep -B5 -A30 -E "ERROR: |runtime error|Failure" "$log" | head -60
        sanitizer_result 1 "Editor under AddressSanitizer: failed (exit $status); the full log is $log"
    fi
}

run_sanitizer_checks() {
    run_thread_sanitizer
    run_fuzzers
    run_editor_under_asan
    say "sanitizers: $sanitizer_passed passed, $sanitizer_failed failed"
    [ "$sanitizer_failed" = 0 ]
}
