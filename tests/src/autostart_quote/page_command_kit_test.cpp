// The login-start page command called from a page of the kit's own origin, by a user whom the
// file modes bind (root overrides them, so a root test run gives up the rights to do so).

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/glob/glob.hpp"
#include "shellkit/access/access_authority.hpp"
#include "shellkit/context/shell_context.hpp"
#include "shellkit/kit/application.hpp"
#include "src/lib/page_command_handler.hpp"
#include "tests/shellkit/kit/display.hpp"
#include "tests/support/file_mode_override.hpp"
#include "tests/support/temp_folder.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The page calls the repair command under its exact name and under a name that differs only in the
// case of its last letter. It keeps each result or thrown error by name, then sends the collected
// results to the probe's done command.
constexpr std::string_view PAGE = R"html(<!doctype html>
<html><body><script>
(async () => {
  const bridge = window.__SHELLKIT_BRIDGE__;
  const results = {};
  for (const key of ['quote_autostart_command', 'quote_autostart_commanD']) {
    try { results[key] = { ok: await bridge.invoke(key, {}) }; }
    catch (error) { results[key] = { error }; }
  }
  bridge.invoke('plugin:probe|done', results);
})();
</script></body></html>
)html";

// Keeps what the page reports, then closes the window.
class Probe final : public shellkit::Component {
 public:
  // report_ refers to the caller's json, which must outlive the run; handle overwrites it with the
  // page's arguments.
  explicit Probe(json& report) : report_(report) {}
  std::string_view module_name() const override { return "probe"; }
  std::expected<void, std::string> initialise(shellkit::Application&) override { return {}; }
  bool handle(const shellkit::Call& call) override {
    if (call.command != "done") return false;
    report_ = call.args;
    call.reply.resolve(nullptr);
    // Closing is deferred to an idle callback so that the reply is resolved before the windows are
    // closed.
    g_idle_add(
        [](gpointer) {
          shellkit::test::close_all_windows();
          return G_SOURCE_REMOVE;
        },
        nullptr);
    return true;
  }

 private:
  json& report_;
};

shellkit::ShellContext page_context() {
  shellkit::AccessPolicy policy;
  // Grants plugin:probe|done only to pages of the local origin in windows matching the glob main,
  // which is the label the setup gives its window.
  policy.allowed_commands["plugin:probe|done"].push_back(
      shellkit::CommandGrant{shellkit::LocalOrigin{}, {*glob::compile("main")}, {}, std::nullopt});
  return shellkit::ShellContext{
      .config = {},
      .package_identity = {},
      .app_icon = std::nullopt,
      .default_window_icon = std::nullopt,
      .access_authority = shellkit::AccessAuthority({}, std::move(policy)),
      .asset_provider = std::make_unique<shellkit::test::SinglePageAssets>(PAGE),
      .page_scripts = std::nullopt};
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return false;
}

// Runs in a child process: its own home, a read-only autostart folder.
bool page_gets_permission_denied() {
  // Keeps file modes binding in this process, so the read-only folder below still blocks the
  // repair when tests run as root.
  const korvane_test::NoFileModeOverride bound_by_modes;
  const korvane_test::TempFolder home_folder("page-command-kit");
  const fs::path& home = home_folder.path();
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  // The old unquoted form of a program's path with a space, which the repair has to quote.
  const fs::path program = home / "My Apps" / "korvane";
  fs::create_directories(program.parent_path());
  std::ofstream(program) << "#!/bin/sh\n";
  fs::permissions(program, fs::perms(0755));
  const fs::path entry = home / "config" / "autostart" / "Korvane.desktop";
  fs::create_directories(entry.parent_path());
  const std::string before = "[Desktop Entry]\nName=Korvane\nExec=" + program.string() + " \n";
  std::ofstream(entry, std::ios::binary) << before;
  // With the autostart folder at 0555, the test expects the repair to be rejected with Permission
  // denied and the entry to stay exactly as before.
  fs::permissions(entry.parent_path(), fs::perms(0555));

  json report;
  shellkit::Builder builder;
  builder.component(std::make_unique<Probe>(report));
  builder.page_command_handler(page_command_handler);
  builder.setup([](shellkit::Application& app) -> std::expected<void, std::string> {
    // If the page never reports, this 60-second timeout still closes the windows; report then
    // stays empty and the comparison below fails.
    g_timeout_add_seconds(
        60,
        [](gpointer) {
          shellkit::test::close_all_windows();
          return G_SOURCE_REMOVE;
        },
        nullptr);
    auto window = app.build_window({.label = "main", .url = *url::parse("shellkit://localhost/")});
    if (!window) return std::unexpected(window.error());
    return {};
  });
  // After run returns, the entry is read and the folder made writable again before any check, so
  // remove_all can delete the home whichever way the checks go.
  auto ran = shellkit::run(std::move(builder), page_context());
  const std::string after = read_text(entry);
  fs::permissions(entry.parent_path(), fs::perms(0755));
  fs::remove_all(home);

  if (!ran) return fail("run: " + ran.error());
  // The exact name gets the store's write error as its rejection text, while the name differing
  // only in case is answered as an unknown command.
  const json expected = {
      {"quote_autostart_command", {{"error", "Permission denied (os error 13)"}}},
      {"quote_autostart_commanD", {{"error", "Command quote_autostart_commanD not found"}}}};
  if (report != expected) return fail("the page reported " + report.dump());
  if (after != before) return fail("the entry changed: " + after);
  return true;
}

TEST(PageCommandKit, ReadOnlyEntryRejectsWithPermissionDenied) {
  shellkit::test::ensure_display_and_home();
  // Threadsafe death tests re-run the test binary for the child, so the GTK main loop, environment
  // changes and the dropped mode override all stay in that child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit skips static destructors and atexit handlers in the child, so only the returned bool
  // decides the exit code.
  EXPECT_EXIT(std::_Exit(page_gets_permission_denied() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvane
