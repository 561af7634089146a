/*
 * Checks the access policy built from the permission catalog and the remote origin patterns, and
 * the decisions that policy makes. One AccessAuthority is built once and shared through
 * authority(). The tests pin the exact allowed command keys and their grants. They check that an
 * origin pattern which cannot compile fails both directly and on the context thread with status
 * 101. They also check how decide, route and the opener scope treat case, origin, window label and
 * scheme.
 */
#include "config/korvane_access_policy.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/build_shell_context.hpp"
#include "config/korvane_permission_catalog.hpp"
#include "shellkit/access/access_authority.hpp"
#include "src/assets/embedded_assets.hpp"
#include "src/lib/context_thread.hpp"

namespace korvane {
namespace {

using shellkit::AccessAuthority;
using shellkit::Caller;

// The authority is built on first use and then reused. A policy error is recorded as a test
// failure and an empty policy takes its place, so later assertions fail on counts instead of
// crashing.
AccessAuthority& authority() {
  static AccessAuthority built = [] {
    shellkit::PermissionCatalog catalog = build_permission_catalog();
    auto policy = build_access_policy(catalog, remote_origin_patterns());
    if (!policy) ADD_FAILURE() << policy.error();
    return AccessAuthority(std::move(catalog),
                           std::move(policy).value_or(shellkit::AccessPolicy{}));
  }();
  return built;
}

// Local grants carry no pattern text, so they appear as "local" and the origin lists can be
// compared as strings.
std::string origin_text(const shellkit::CommandGrant& grant) {
  if (const auto* remote = std::get_if<shellkit::RemotePattern>(&grant.origin)) return remote->text;
  return "local";
}

TEST(AccessPolicyTest, NinetySevenKeysInByteOrderWithFourGrantsEach) {
  const auto& allowed = authority().allowed_commands();
  // allowed_commands is ordered, so the first and last keys show the byte order of the set.
  ASSERT_EQ(allowed.size(), 97u);
  EXPECT_EQ(allowed.begin()->first, "plugin:app|bundle_type");
  EXPECT_EQ(allowed.rbegin()->first, "plugin:window|title");

  std::map<std::string, std::size_t> per_module;
  for (const auto& [key, grants] : allowed) {
    SCOPED_TRACE(key);
    // The module prefix is everything before '|', so "plugin:window|title" counts under
    // "plugin:window"; the totals below add up to 97.
    per_module[key.substr(0, key.find('|'))]++;
    ASSERT_EQ(grants.size(), 4u);
    std::vector<std::string> origins;
    for (const auto& grant : grants) {
      origins.push_back(origin_text(grant));
      ASSERT_EQ(grant.windows.size(), 1u);
      EXPECT_EQ(grant.windows[0].text(), "main");
      EXPECT_TRUE(grant.webviews.empty());
      EXPECT_FALSE(grant.scope_id);
    }
    // Grant order is fixed: local first, then the production origin, then the two development
    // hosts on port 5174.
    EXPECT_EQ(origins,
              (std::vector<std::string>{"local", "https://app.korvane.example/*",
                                        "http://localhost:5174/*", "http://127.0.0.1:5174/*"}));
  }
  EXPECT_EQ(per_module, (std::map<std::string, std::size_t>{{"plugin:app", 8},
                                                            {"plugin:autostart", 3},
                                                            {"plugin:event", 4},
                                                            {"plugin:image", 5},
                                                            {"plugin:menu", 22},
                                                            {"plugin:opener", 2},
                                                            {"plugin:path", 8},
                                                            {"plugin:resources", 1},
                                                            {"plugin:tray", 12},
                                                            {"plugin:webview", 4},
                                                            {"plugin:window", 28}}));
  EXPECT_TRUE(allowed.contains("plugin:app|shellkit_version"));

  EXPECT_TRUE(authority().denied_commands().empty());
  EXPECT_TRUE(authority().command_scopes().empty());
  EXPECT_FALSE(authority().app_manifest());
  // The only global scope is the opener's, which allows four URL patterns and denies none.
  ASSERT_EQ(authority().global_scopes().size(), 1u);
  const auto& opener = authority().global_scopes().find("opener")->second;
  EXPECT_EQ(opener.allow, (std::vector<shellkit::ScopeEntry>{{{"url", "mailto:*"}},
                                                             {{"url", "tel:*"}},
                                                             {{"url", "http://*"}},
                                                             {{"url", "https://*"}}}));
  EXPECT_TRUE(opener.deny.empty());
}

TEST(AccessPolicyTest, PatternThatDoesNotCompileFailsTheBuild) {
  // The second pattern has an unclosed bracket, so it cannot compile, and the error text has to
  // quote it.
  const std::vector<std::string> patterns = {"http://localhost:5174/*", "http://[::1/*"};
  auto failed = build_access_policy(build_permission_catalog(), patterns);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("http://[::1/*"), std::string::npos) << failed.error();
}

TEST(AccessPolicyTest, BuiltContextCarriesTheAuthorityAndThePageScripts) {
  auto context = build_shell_context(embedded_asset_table());
  ASSERT_TRUE(context) << context.error();
  const AccessAuthority& built = context->access_authority;
  // Nothing has been decided on this fresh context yet, so both scope caches are still empty.
  EXPECT_EQ(built.catalog().size(), 12u);
  EXPECT_EQ(built.allowed_commands().size(), 97u);
  EXPECT_EQ(built.global_scopes().size(), 1u);
  EXPECT_TRUE(built.command_scope_cache().empty());
  EXPECT_TRUE(built.global_scope_cache().empty());
  ASSERT_TRUE(context->page_scripts);
  EXPECT_EQ(context->page_scripts->size(), 3u);
}

std::expected<shellkit::ShellContext, std::string> build_with_a_bad_pattern(
    shellkit::EmbeddedAssetTable table) {
  // ShellContextBuilder is a plain function pointer and cannot capture, so the patterns live in a
  // static.
  static const std::vector<std::string> patterns = {"http://localhost:5174/*", "http://[::1/*"};
  return build_shell_context(std::move(table), patterns);
}

// The whole of stderr must be the context thread's report line followed by the fixed line from
// create_shell_context, with nothing before or after.
TEST(AccessPolicyDeathTest, PatternThatDoesNotCompileEndsTheContextThreadWith101) {
  EXPECT_EXIT(create_shell_context(embedded_asset_table(), build_with_a_bad_pattern),
              testing::ExitedWithCode(101),
              "^thread 'shell-context': access policy: invalid remote origin pattern "
              "\"http://\\[::1/\\*\": [^\n]+\n"
              "the generated shell context failed while it was being created\n$");
}

TEST(AccessDecisionTest, EveryKeyIsAdmittedInMainFromTheGrantedOrigins) {
  // A path, query or fragment after a granted origin does not change the match.
  const Caller callers[] = {
      {.local = true},
      shellkit::classify_caller("https://app.korvane.example"),
      shellkit::classify_caller("http://localhost:5174"),
      shellkit::classify_caller("http://127.0.0.1:5174"),
      shellkit::classify_caller("http://localhost:5174/a/b?x=1#frag"),
      shellkit::classify_caller("https://app.korvane.example/deep/page?q#f"),
  };
  for (const auto& [key, grants] : authority().allowed_commands()) {
    for (const Caller& caller : callers) {
      // Exactly one of the four grants matches each caller.
      auto decision = authority().decide(key, caller, "main", "main");
      ASSERT_TRUE(decision) << key << " from " << (caller.url ? caller.url->href() : "local");
      EXPECT_EQ(decision->size(), 1u);
    }
    // Window labels compare case-sensitively, and a granted host on another port is refused.
    EXPECT_FALSE(authority().decide(key, {.local = true}, "Main", "main"));
    EXPECT_FALSE(authority().decide(key, shellkit::classify_caller("http://localhost:5175"), "main",
                                    "main"));
    EXPECT_FALSE(
        authority().decide(key, shellkit::classify_caller("http://127.0.0.1:80"), "main", "main"));
  }
}

TEST(AccessDecisionTest, RefusalsAndRoutes) {
  const Caller local{.local = true};
  const Caller production = shellkit::classify_caller("https://app.korvane.example");
  const Caller dev = shellkit::classify_caller("http://127.0.0.1:5174");
  struct Case {
    std::string_view key;
    Caller caller;
    std::string_view window;
    std::string_view error;  // empty: admitted
  };
  // The cases cover the http scheme on the production host, window label case, key case, a
  // trailing space, an empty caller, commands outside the grants, and quote_autostart_command,
  // which only local pages may route.
  const Case cases[] = {
      {"plugin:autostart|enable", production, "main", ""},
      {"plugin:autostart|enable", shellkit::classify_caller("http://app.korvane.example"), "main",
       "Command plugin:autostart|enable not allowed by ACL"},
      {"plugin:autostart|enable", production, "Main",
       "Command plugin:autostart|enable not allowed by ACL"},
      {"plugin:autostart|Enable", local, "main",
       "Command plugin:autostart|Enable not allowed by ACL"},
      {"plugin:autostart|enable ", local, "main",
       "Command plugin:autostart|enable  not allowed by ACL"},
      {"plugin:autostart|enable", {}, "main", "Command plugin:autostart|enable not allowed by ACL"},
      {"plugin:opener|open_path", local, "main",
       "Command plugin:opener|open_path not allowed by ACL"},
      {"plugin:opener|open_url", dev, "main", ""},
      {"plugin:app|app_show", local, "main", "Command plugin:app|app_show not allowed by ACL"},
      {"plugin:window|start_dragging", local, "main",
       "Command plugin:window|start_dragging not allowed by ACL"},
      {"plugin:window|close", local, "main", "Command plugin:window|close not allowed by ACL"},
      {"plugin:window|toggle_maximize", dev, "main",
       "Command plugin:window|toggle_maximize not allowed by ACL"},
      {"plugin:window|internal_toggle_maximize", local, "main", ""},
      {"plugin:webview|print", local, "main", "Command plugin:webview|print not allowed by ACL"},
      {"quote_autostart_command", local, "main", ""},
      {"quote_autostart_command", production, "main",
       "Command quote_autostart_command not allowed by ACL"},
      {"quote_autostart_command", dev, "main",
       "Command quote_autostart_command not allowed by ACL"},
      {"other_command", production, "main", "Command other_command not allowed by ACL"},
  };
  for (const Case& c : cases) {
    // The refusal text repeats the key exactly as given, trailing space included, which is why
    // that case shows two spaces.
    auto route = authority().route(c.key, c.caller, c.window, "main");
    if (c.error.empty()) {
      EXPECT_TRUE(route) << c.key << ": " << route.error();
    } else {
      ASSERT_FALSE(route) << c.key;
      EXPECT_EQ(route.error(), c.error);
    }
  }

  // Admitted calls that no handler knows are answered with the command's name.
  auto tray = authority().route("plugin:tray|set_title", dev, "main", "main");
  ASSERT_TRUE(tray);
  // For a plugin key, the module is the text between "plugin:" and '|'.
  EXPECT_EQ(std::get<shellkit::PluginCall>(*tray).module, "tray");
  // The not-found text names only what follows '|'; other_command has no module prefix, so its
  // whole key appears.
  EXPECT_EQ(shellkit::command_not_found(*tray), "Command set_title not found");
  auto other = authority().route("other_command", local, "main", "main");
  ASSERT_TRUE(other);
  EXPECT_EQ(shellkit::command_not_found(*other), "Command other_command not found");
}

TEST(AccessDecisionTest, OpenerOpensOnlyItsSchemesAndNoNamedProgram) {
  auto scope = authority().global_url_scope("opener");
  ASSERT_TRUE(scope) << scope.error();
  struct Case {
    std::string_view url;
    std::optional<std::string_view> program;
    bool opened;
  };
  // Scheme matching is case-sensitive: upper-case schemes, file, javascript and "https:" without
  // slashes are refused, and so is any named program even with an allowed URL.
  const Case cases[] = {
      {"https://example.com/a?b#c", std::nullopt, true},
      {"http://example.com", std::nullopt, true},
      {"mailto:someone@example.com", std::nullopt, true},
      {"tel:+81-3-1234-5678", std::nullopt, true},
      {"HTTPS://example.com/", std::nullopt, false},
      {"Mailto:someone@example.com", std::nullopt, false},
      {"file:///etc/passwd", std::nullopt, false},
      {"javascript:alert(1)", std::nullopt, false},
      {"https:example.com", std::nullopt, false},
      {"https://example.com/", "firefox", false},
  };
  for (const Case& c : cases) {
    auto checked = shellkit::check_url_scope(**scope, c.url, c.program);
    EXPECT_EQ(checked.has_value(), c.opened) << c.url;
    if (!checked) {
      // Every refusal uses one message carrying the URL as given.
      EXPECT_EQ(checked.error(), "Not allowed to open url " + std::string(c.url));
    }
  }
}

}  // namespace
}  // namespace korvane
