#!/bin/sh
# Builds the whole program as an AFL++ target under AddressSanitizer and
# UndefinedBehaviorSanitizer (tools/whole_program_fuzz.cpp) and fuzzes it
# for a bounded time (default 600 s), starting from a corpus made of the
# tests' typical inputs. Installs what is missing first. The build goes
# through CMake, so it compiles the same files as the program, with this
# system's platform layer. The status is 1 when afl-fuzz saved a crash or a
# hang, or could not run. Not part of the test suite; .ci/run runs it
# briefly so that it keeps building.
#
#   tools/fuzz_program.sh [seconds] [build directory]
# Findings land in BUILD/findings/default/{crashes,hangs}; replay one with
#   SOTRA_FUZZ_STDERR=1 BUILD/whole_program_fuzz FILE
set -eu
seconds=${1:-600}
case "$seconds" in
    "" | *[!0-9]*) echo "usage: tools/fuzz_program.sh [seconds] [build directory]" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$here/build-afl}
mkdir -p "$out"

sh "$here/tools/install_dependencies.sh" --fuzzers
export AFL_QUIET=1
cmake -S "$here" -B "$out" -DCMAKE_CXX_COMPILER=afl-clang-fast++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSOTRA_FUZZ=ON -DSOTRA_SANITIZE=ON -DBUILD_TESTING=OFF -DSOTRA_BENCHMARKS=OFF > "$out/configure.log"
cmake --build "$out" --target whole_program_fuzz -j 2

# Seeds: two length bytes (little-endian) of console input, then data.txt.
mkdir -p "$out/corpus"
seed() {  # name, console, data
    console=$(printf "$2"; printf x)
    console=${console%x}
    length=$(printf '%s' "$console" | wc -c)
    { printf "\\$(printf '%03o' $((length % 256)))\\$(printf '%03o' $((length / 256)))"
      printf '%s' "$console"; printf "$3"; } > "$out/corpus/$1"
}
seed typical      '10 10 30\n2 345\n' ''
seed crlf         '10 10 30\r\n2 345\r\n' ''
seed data_file    '10 10 30\n2 0\ndata.txt\n' '100 200\n300 400\n'
seed heading      '5 5 300\n1 0\ndata.txt\n' 'T K thetaD K\n2 344\n10 341\n100 320\n300 338\n'
seed rejected     '10 10 30\n2 0\ndata.txt\n' 'abc 100 200\n100 xyz\n300 400\n100 2*\n7 8\n'
seed quotes       '10 10 30\n2 0\ndata.txt\n' "'100' 200 300\n(1,2) 3 4\n\"q\" 5 6\n"
seed empty_data   '10 10 30\n2 0\ndata.txt\n' ''
seed nulls        '300,,400\n,10\n2/\n' ''
seed repeats      '3*100\n2*1.5 400\n' ''
seed console_data '10 10 30\n2 0\ncon\n100 200\n300 400\n' ''
seed blank_name   '10 10 30\n2 0\n\ndata.txt\n' '100 200\n'
seed bounds       '1e-30 1 1e-30\n2 1e10\n' ''
seed overflow     '10 10 30\n3e38 345\n' ''
seed tiny_theta   '1 1 1\n2 1e-20\n' ''
seed stall        '1e7 0.1 2e7\n2 345\n' ''
seed ctrl_z       '10 10 30\n\032\r\n' ''

cat > "$out/program.dict" << 'TOKENS'
"data.txt"
"con"
"nul"
"\x0a"
"\x0d\x0a"
"\x1a\x0d\x0a"
" 0"
"*"
"#"
"'"
"("
")"
","
"/"
"E"
"D"
"e38"
"e-45"
"e5201"
"3.4028235"
"2147483647"
TOKENS

# A second run in the same build directory goes on from the first one's
# queue and keeps its findings; the figures printed add up both.
export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1 AFL_NO_AFFINITY=1 AFL_AUTORESUME=1
start=$(date +%s)
set +e
afl-fuzz -i "$out/corpus" -o "$out/findings" -x "$out/program.dict" -m none -t 2000 -V "$seconds" \
    -- "$out/whole_program_fuzz" @@ > "$out/afl.log" 2>&1
status=$?
set -e
end=$(date +%s)
stats=$out/findings/default/fuzzer_stats
if [ -f "$stats" ]; then
    grep -E '^(run_time|execs_done|execs_per_sec|corpus_count|bitmap_cvg|edges_found|total_edges|saved_crashes|saved_hangs) ' "$stats"
else
    tail -n 20 "$out/afl.log"
fi
crashes=$(find "$out/findings/default/crashes" -type f -name 'id:*' 2> /dev/null | wc -l)
hangs=$(find "$out/findings/default/hangs" -type f -name 'id:*' 2> /dev/null | wc -l)
echo "fuzz_program: ran $((end - start)) s (afl-fuzz status $status); crashes: $crashes, hangs: $hangs"
[ "$status" -eq 0 ] && [ -f "$stats" ] && [ "$crashes" -eq 0 ] && [ "$hangs" -eq 0 ]
