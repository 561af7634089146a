// Compile and match costs of the access policy's patterns: the three remote origin patterns,
// widened as the policy compiles them, and the window pattern "main".

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "lib/glob/glob.hpp"
#include "lib/url/url.hpp"
#include "shellkit/access/access_policy.hpp"

namespace {

// Indexed by each benchmark's argument; DenseRange(0, 2) runs every entry, and SetLabel prints the
// pattern text so the three runs can be told apart.
constexpr std::array<std::string_view, 3> REMOTE_PATTERNS = {
    "https://app.korvane.example/*", "http://localhost:5174/*", "http://127.0.0.1:5174/*"};
// Its host and port are those of the last pattern, so the first two patterns time a test that
// fails and the third one that succeeds.
constexpr std::string_view CALLER_URL = "http://127.0.0.1:5174/";

void BM_CompileRemotePattern(benchmark::State& state) {
  const std::string_view text = REMOTE_PATTERNS[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(text));
  // The whole compilation, widening included, is timed; DoNotOptimize keeps the result from being
  // dropped.
  for (auto _ : state) benchmark::DoNotOptimize(shellkit::compile_remote_pattern(text));
}
BENCHMARK(BM_CompileRemotePattern)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_TestRemotePattern(benchmark::State& state) {
  const std::string_view text = REMOTE_PATTERNS[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(text));
  // Compiled once, outside the timed loop, and dereferenced unchecked, so every listed text must
  // compile.
  const auto pattern = shellkit::compile_remote_pattern(text);
  // Passes the URL as text; set beside BM_TestParsedUrl, the difference is what handling the text
  // costs on each test.
  for (auto _ : state) benchmark::DoNotOptimize(pattern->compiled.test(CALLER_URL));
}
BENCHMARK(BM_TestRemotePattern)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// As the access decision tests: the caller's URL parsed once, beforehand.
void BM_TestParsedUrl(benchmark::State& state) {
  const std::string_view text = REMOTE_PATTERNS[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(text));
  const auto pattern = shellkit::compile_remote_pattern(text);
  const url::Url caller = *url::parse(CALLER_URL);
  for (auto _ : state) benchmark::DoNotOptimize(pattern->compiled.test(caller));
}
BENCHMARK(BM_TestParsedUrl)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_CompileGlobMain(benchmark::State& state) {
  // A literal pattern with no wildcard, the window label that every grant of the policy holds.
  for (auto _ : state) benchmark::DoNotOptimize(glob::compile("main"));
}
BENCHMARK(BM_CompileGlobMain);

void BM_MatchGlobMain(benchmark::State& state) {
  const auto pattern = glob::compile("main");
  for (auto _ : state) benchmark::DoNotOptimize(pattern->matches("main"));
}
BENCHMARK(BM_MatchGlobMain);

}  // namespace

BENCHMARK_MAIN();
