// The start-up cost of the compiled-in access data, and the cost of one access decision.

#include <benchmark/benchmark.h>

#include <utility>

#include "config/access_policy.hpp"
#include "config/permission_catalog.hpp"
#include "shellkit/access/access_authority.hpp"

namespace {

shellkit::AccessAuthority build_authority() {
  shellkit::PermissionCatalog catalog = korvane::build_permission_catalog();
  auto policy = korvane::build_access_policy(catalog, korvane::remote_origin_patterns());
  return shellkit::AccessAuthority(std::move(catalog), std::move(*policy));
}

// The catalogue alone: plain data, nothing compiled.
void BM_Catalogue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(korvane::build_permission_catalog());
}
BENCHMARK(BM_Catalogue)->Unit(benchmark::kMicrosecond);

void BM_CatalogueAndPolicy(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(build_authority());
}
BENCHMARK(BM_CatalogueAndPolicy)->Unit(benchmark::kMicrosecond);

// The last grant is the one that admits: every remote pattern is tested.
void BM_DecisionAdmitted(benchmark::State& state) {
  const shellkit::AccessAuthority authority = build_authority();
  const shellkit::Caller caller = shellkit::classify_caller("http://127.0.0.1:5174");
  for (auto _ : state) {
    benchmark::DoNotOptimize(authority.decide("plugin:window|title", caller, "main", "main"));
  }
}
BENCHMARK(BM_DecisionAdmitted);

// A known key from another port: all grants are tested and none matches.
void BM_DecisionRefused(benchmark::State& state) {
  const shellkit::AccessAuthority authority = build_authority();
  const shellkit::Caller caller = shellkit::classify_caller("http://127.0.0.1:5175");
  for (auto _ : state) {
    benchmark::DoNotOptimize(authority.decide("plugin:window|title", caller, "main", "main"));
  }
}
BENCHMARK(BM_DecisionRefused);

void BM_DecisionLocal(benchmark::State& state) {
  const shellkit::AccessAuthority authority = build_authority();
  const shellkit::Caller caller = shellkit::classify_caller("shellkit://localhost");
  for (auto _ : state) {
    benchmark::DoNotOptimize(authority.decide("plugin:window|title", caller, "main", "main"));
  }
}
BENCHMARK(BM_DecisionLocal);

}  // namespace

BENCHMARK_MAIN();
