#!/bin/sh
# Builds the free-format reader's fuzz target (tools/reader_fuzz.cpp) with
# clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs it for a bounded time (default 300 s) on a seed corpus of
# typical answers and data-file lines. Installs what is missing first. The
# build goes through CMake, so it compiles the same files as the program,
# with this system's platform layer. The status is libFuzzer's: not 0 when
# it found a crash, a hang or a sanitizer report. Not part of the test
# suite; .ci/run runs it briefly so that it keeps building.
#
#   tools/fuzz_reader.sh [seconds] [build directory]
set -eu
seconds=${1:-300}
case "$seconds" in
    "" | *[!0-9]*) echo "usage: tools/fuzz_reader.sh [seconds] [build directory]" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$here/build-fuzz}
mkdir -p "$out/corpus" "$out/findings"

sh "$here/tools/install_dependencies.sh" --fuzzers
cmake -S "$here" -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSOTRA_FUZZ=ON -DSOTRA_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DBUILD_TESTING=OFF -DSOTRA_BENCHMARKS=OFF > "$out/configure.log"
cmake --build "$out" --target reader_fuzz -j 2

# Seeds: the first byte picks 1 to 4 destinations per read.
seed() { printf "$2" > "$out/corpus/$1"; }
seed sweep        '\002300 10 400\n2 345\n'
seed commas       '\002300,,400\n,10,400\n300 10 /\n300/\n'
seed repeats      '\0023*100\n2*100 400\n2* 400\n3 *100\n2*3*4\n0*5\n+2*5\n16#2*5\n#A*1\n'
seed numbers      '\0011.5E2 1.5e2 1.5D2 1.5d2 1.5+2 150. .15E3 2.5-3\n1.5E 1.5Q2 1.5E+ 0x10 INF 1.2.3 . +\n'
seed bounds       '\0013.4028234e38 3.4028235e38 1e39 1e-40 1e-50 1e5201 1e-5201\n'
seed data_file    '\001T K thetaD K\nabc 100 200\n100 abc\n300 400\n100 2*\n300 400\n'
seed quotes       "\\001'100' 200 300\\n'it''s' 1 2\\n'abc\\nXdef' 5 6\\n\"q\" 7\\n"
seed parentheses  '\001(1,2) 3 4\n(1\n 2) 3 4\n() 5\n(1/ 2\n'
seed line_ends    '\001100 200\r\n300 400\r999\n500 600'
seed ctrl_z       '\0011 2\n\032\r\n3 4\n'

# Tokens of the syntax, so that mutations find them.
cat > "$out/reader.dict" <<'TOKENS'
"*"
"#"
"16#"
"2*"
"'"
"''"
"\""
"("
")"
","
"/"
" , "
"E"
"D"
"d+"
"e-"
"e38"
"e-45"
"e308"
"e5200"
"e5201"
"3.4028234"
"3.4028235"
"2147483647"
"2147483648"
"\x0d\x0a"
"\x1a"
TOKENS

start=$(date +%s)
set +e
"$out/reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -dict="$out/reader.dict" -artifact_prefix="$out/findings/" -print_final_stats=1 "$out/corpus" \
    > "$out/fuzz.log" 2>&1
status=$?
grep -E "DONE|^stat::|ERROR|SUMMARY|reader_fuzz:" "$out/fuzz.log"
set -e
end=$(date +%s)
echo "fuzz_reader: ran $((end - start)) s; findings in $out/findings: $(ls "$out/findings" | wc -l)"
exit $status
