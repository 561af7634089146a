// Parses every input of the wpt URL suite, against its base where it has one; hosts of many
// non-ASCII labels, and one label of combining marks out of canonical order, whose costs must
// grow linearly with their length (the ordering at most as n log n).

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lib/url/url.hpp"

namespace {

struct Input {
  std::string text;
  std::optional<url::Url> base;
};

std::vector<Input> load_inputs() {
  std::ifstream file(KORVANE_TESTDATA_DIR "/wpt/urltestdata.json");
  std::vector<Input> inputs;
  for (const auto& test : nlohmann::json::parse(file)) {
    if (!test.is_object()) continue;
    Input input{test.at("input").get<std::string>(), std::nullopt};
    if (test.at("base").is_string()) {
      auto base = url::parse(test.at("base").get<std::string>());
      if (!base) continue;  // the case fails before its input is parsed
      input.base = std::move(*base);
    }
    inputs.push_back(std::move(input));
  }
  return inputs;
}

void BM_ParseWptInputs(benchmark::State& state) {
  const std::vector<Input> inputs = load_inputs();
  for (auto _ : state) {
    for (const auto& input : inputs) {
      auto parsed = url::parse(input.text, input.base ? &*input.base : nullptr);
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs.size()));
}
BENCHMARK(BM_ParseWptInputs);

// "é." repeated, from 64 KiB to 1 MiB.
void BM_ParseNonAsciiHost(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::string host;
  while (host.size() < size) host += "\u00E9.";
  for (auto _ : state) {
    auto parsed = url::parse_host(host, false);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(host.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseNonAsciiHost)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// "a" then U+0301 U+0316 (classes 230 and 220) repeated: every pair is out of order. From 16,384
// to 131,072 marks, and 100,000.
void BM_ParseMarksOutOfOrder(benchmark::State& state) {
  const auto marks = static_cast<std::size_t>(state.range(0));
  std::string host = "a";
  for (std::size_t i = 0; i < marks; i += 2) host += "\u0301\u0316";
  for (auto _ : state) {
    auto parsed = url::parse_host(host, false);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(marks));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseMarksOutOfOrder)
    ->RangeMultiplier(2)
    ->Range(16 << 10, 128 << 10)
    ->Arg(100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
