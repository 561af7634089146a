// Parses every input of the wpt URL suite, against its base where it has one.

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

}  // namespace

BENCHMARK_MAIN();
