// The start-up cost of the compiled-in access data, and the cost of one access decision.

#include <benchmark/benchmark.h>

#include <string_view>
#include <utility>

#include "config/korvane_access_policy.hpp"
#include "config/build_shell_context.hpp"
#include "config/korvane_permission_catalog.hpp"
#include "shellkit/access/access_authority.hpp"
#include "src/assets/embedded_assets.hpp"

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

// The whole context as the context-creation thread builds it.
void BM_BuildShellContext(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvane::build_shell_context(korvane::embedded_asset_table()));
  }
}
BENCHMARK(BM_BuildShellContext)->Unit(benchmark::kMicrosecond);

void BM_Decision(benchmark::State& state, std::string_view origin) {
  const shellkit::AccessAuthority authority = build_authority();
  const shellkit::Caller caller = shellkit::classify_caller(origin);
  for (auto _ : state) {
    benchmark::DoNotOptimize(authority.decide("plugin:window|title", caller, "main", "main"));
  }
}
// Admitted by the last grant, so every remote pattern is tested.
BENCHMARK_CAPTURE(BM_Decision, admitted_remote, "http://127.0.0.1:5174");
// Refused: every remote pattern is tested and none matches.
BENCHMARK_CAPTURE(BM_Decision, refused_remote, "http://127.0.0.1:5175");
// Admitted by the first grant; a local caller tests no pattern.
BENCHMARK_CAPTURE(BM_Decision, admitted_local, "shellkit://localhost");

}  // namespace

BENCHMARK_MAIN();
