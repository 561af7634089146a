#include "src/lib/context_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <utility>

#include "config/build_shell_context.hpp"
#include "src/assets/embedded_assets.hpp"

namespace {

// What the builder saw of the thread it ran on.
std::string builder_thread_name;
std::size_t builder_stack_size = 0;
bool builder_on_main_thread = true;
const pthread_t main_thread = pthread_self();

std::expected<shellkit::ShellContext, std::string> recording_build(
    shellkit::EmbeddedAssetTable table) {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  builder_thread_name = name;
  pthread_attr_t attributes;
  pthread_getattr_np(pthread_self(), &attributes);
  pthread_attr_getstacksize(&attributes, &builder_stack_size);
  pthread_attr_destroy(&attributes);
  builder_on_main_thread = pthread_equal(pthread_self(), main_thread) != 0;
  return korvane::build_shell_context(std::move(table));
}

std::expected<shellkit::ShellContext, std::string> failing_build(shellkit::EmbeddedAssetTable) {
  return std::unexpected("access policy: \"http://[\" is not a valid URL pattern");
}

// Leaves the process too little address space for another thread's 8 MiB stack.
void limit_address_space() {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t in_use = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  const rlimit limit{.rlim_cur = in_use + 2 * 1024 * 1024, .rlim_max = RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &limit);
}

TEST(ContextThread, BuildsOnItsOwnNamedThreadWithAnEightMebibyteStack) {
  const shellkit::ShellContext context =
      korvane::create_shell_context(korvane::embedded_asset_table(), recording_build);
  EXPECT_FALSE(builder_on_main_thread);
  EXPECT_EQ(builder_thread_name, "shell-context");
  EXPECT_EQ(builder_stack_size, 8'388'608u);
  // The table went in and came back inside the record.
  ASSERT_NE(context.asset_provider, nullptr);
  EXPECT_TRUE(context.asset_provider->get("/index.html").has_value());
}

TEST(ContextThreadDeathTest, AFailingBuildReportsThenWritesTheFixedLineAndExits101) {
  EXPECT_EXIT(korvane::create_shell_context(korvane::embedded_asset_table(), failing_build),
              testing::ExitedWithCode(101),
              "^thread 'shell-context': access policy: \"http://\\[\" is not a valid URL pattern\n"
              "the generated shell context failed while it was being created\n$");
}

TEST(ContextThreadDeathTest, AThreadThatCannotStartReportsTheSystemErrorAndExits101) {
  // A forked child would inherit the stacks of the parent's other threads as reusable
  // stacks; a fresh process has none to fall back on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        limit_address_space();
        korvane::create_shell_context(korvane::embedded_asset_table(), recording_build);
      },
      testing::ExitedWithCode(101),
      "^thread 'main': unable to create thread with 8MiB stack: [^\n]+\n$");
}

}  // namespace
