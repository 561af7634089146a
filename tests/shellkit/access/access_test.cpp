#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "shellkit/access/access_authority.hpp"

namespace shellkit {
namespace {

glob::Pattern glob_of(std::string_view text) { return *glob::compile(text); }

CommandGrant local_grant(std::string_view window) {
  return {.origin = LocalOrigin{}, .windows = {glob_of(window)}};
}

CommandGrant remote_grant(std::string_view pattern, std::string_view window) {
  return {.origin = *compile_remote_pattern(pattern), .windows = {glob_of(window)}};
}

Caller remote(std::string_view origin) { return classify_caller(origin); }
const Caller LOCAL{.local = true};

TEST(RemotePatternTest, WidensPathQueryAndFragment) {
  struct Case {
    std::string_view pattern;
    std::string_view url;
    bool admitted;
  };
  const Case cases[] = {
      {"http://127.0.0.1:5174/*", "http://127.0.0.1:5174", true},
      {"http://127.0.0.1:5174/*", "http://127.0.0.1:5174/", true},
      {"http://127.0.0.1:5174/*", "http://127.0.0.1:5174/a/b?x#y", true},
      {"http://127.0.0.1:5174/*", "http://127.0.0.1:5175/", false},
      {"http://127.0.0.1:5174/*", "https://127.0.0.1:5174/", false},
      {"http://127.0.0.1:5174/*", "http://127.0.0.1:5174@evil.example/", false},
      {"http://127.0.0.1:5174/*", "http://localhost:5174/", false},
      // A bare "/" path and an absent query and fragment admit every path, query and fragment.
      {"https://app.example/", "https://app.example/deep/page?q=1#top", true},
      {"https://app.example", "https://app.example/x", true},
      // A path that says more stays as written.
      {"https://app.example/docs/*", "https://app.example/other", false},
      {"https://app.example/docs/*", "https://app.example/docs/a?q#f", true},
  };
  for (const Case& c : cases) {
    auto pattern = compile_remote_pattern(c.pattern);
    ASSERT_TRUE(pattern) << pattern.error();
    EXPECT_EQ(pattern->text, c.pattern);
    EXPECT_EQ(pattern->compiled.test(c.url), c.admitted) << c.pattern << " against " << c.url;
  }
}

TEST(RemotePatternTest, InvalidPatternIsAnErrorNamingIt) {
  auto pattern = compile_remote_pattern("http://example.com/(");
  ASSERT_FALSE(pattern);
  EXPECT_NE(pattern.error().find("http://example.com/("), std::string::npos) << pattern.error();
}

TEST(CallerTest, OnlyTheKitsOwnOriginIsLocal) {
  EXPECT_TRUE(classify_caller("shellkit://localhost").local);
  const std::pair<std::string_view, std::string_view> remote_origins[] = {
      {"http://localhost", "http://localhost/"},
      {"https://localhost:5174", "https://localhost:5174/"},
      {"shellkit://localhost:1", "shellkit://localhost:1"},
      {"shellkit://LOCALHOST", "shellkit://LOCALHOST"},
  };
  for (const auto& [origin, parsed] : remote_origins) {
    Caller caller = classify_caller(origin);
    EXPECT_FALSE(caller.local) << origin;
    ASSERT_TRUE(caller.url) << origin;
    EXPECT_EQ(caller.url->href(), parsed);
  }
  // No origin, "null", and an origin that does not parse: remote, with nothing to match.
  for (std::optional<std::string_view> origin :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{"null"},
        std::optional<std::string_view>{"http://[::1"}}) {
    Caller caller = classify_caller(origin);
    EXPECT_FALSE(caller.local);
    EXPECT_FALSE(caller.url);
  }
}

class AuthorityTest : public testing::Test {
 protected:
  static AccessAuthority make(bool app_manifest = false) {
    AccessPolicy policy;
    std::vector<CommandGrant> grants;
    grants.push_back(local_grant("main"));
    grants.push_back(remote_grant("http://dev.example/*", "main"));
    policy.allowed_commands.emplace("plugin:window|title", std::move(grants));
    std::vector<CommandGrant> remote_only;
    remote_only.push_back(remote_grant("http://dev.example/*", "ma*"));
    policy.allowed_commands.emplace("plugin:window|close", std::move(remote_only));
    std::vector<CommandGrant> refused;
    refused.push_back(remote_grant("http://dev.example/*", "mallory"));
    policy.denied_commands.emplace("plugin:window|close", std::move(refused));
    std::vector<CommandGrant> app;
    app.push_back(local_grant("main"));
    policy.allowed_commands.emplace("quote", std::move(app));
    std::vector<CommandGrant> no_bar;
    no_bar.push_back(local_grant("main"));
    policy.allowed_commands.emplace("plugin:window", std::move(no_bar));
    policy.command_scopes.emplace(7, ScopeLists{});
    policy.global_scopes.emplace(
        "opener", ScopeLists{.allow = {{{"url", "https://*"}}, {{"url", "mailto:*"}}},
                             .deny = {{{"url", "https://blocked.example/*"}}}});
    policy.global_scopes.emplace("broken", ScopeLists{.allow = {{{"path", "x"}}}});
    policy.app_manifest = app_manifest;
    return AccessAuthority(PermissionCatalog{}, std::move(policy));
  }
};

TEST_F(AuthorityTest, DecidesByOriginAndLabels) {
  AccessAuthority authority = make();
  struct Case {
    std::string_view key;
    Caller caller;
    std::string_view window;
    std::size_t matched;  // 0: refused
  };
  const Case cases[] = {
      {"plugin:window|title", LOCAL, "main", 1},
      {"plugin:window|title", remote("http://dev.example"), "main", 1},
      {"plugin:window|title", remote("http://other.example"), "main", 0},
      {"plugin:window|title", Caller{}, "main", 0},  // no origin matches no pattern
      {"plugin:window|title", LOCAL, "Main", 0},
      {"plugin:window|Title", LOCAL, "main", 0},
      {"plugin:window|close", LOCAL, "main", 0},  // a remote grant never matches a local caller
      {"plugin:window|close", remote("http://dev.example"), "main", 1},
      {"plugin:window|close", remote("http://dev.example"), "mallory", 0},  // denied first
  };
  for (const Case& c : cases) {
    auto decision = authority.decide(c.key, c.caller, c.window, "main");
    if (c.matched == 0) {
      ASSERT_FALSE(decision) << c.key << " in " << c.window;
      EXPECT_EQ(decision.error(), "Command " + std::string(c.key) + " not allowed by ACL");
    } else {
      ASSERT_TRUE(decision) << c.key << " in " << c.window << ": " << decision.error();
      EXPECT_EQ(decision->size(), c.matched);
    }
  }
}

TEST_F(AuthorityTest, WebviewPatternAdmitsWhatTheWindowPatternWouldNot) {
  AccessPolicy policy;
  std::vector<CommandGrant> grants;
  grants.push_back(
      {.origin = LocalOrigin{}, .windows = {glob_of("main")}, .webviews = {glob_of("side")}});
  policy.allowed_commands.emplace("plugin:webview|webview_size", std::move(grants));
  AccessAuthority authority(PermissionCatalog{}, std::move(policy));
  EXPECT_TRUE(authority.decide("plugin:webview|webview_size", LOCAL, "other", "side"));
  EXPECT_TRUE(authority.decide("plugin:webview|webview_size", LOCAL, "main", "other"));
  EXPECT_FALSE(authority.decide("plugin:webview|webview_size", LOCAL, "other", "other"));
}

TEST_F(AuthorityTest, RoutesPluginAndApplicationCalls) {
  AccessAuthority authority = make();

  auto plugin = authority.route("plugin:window|title", LOCAL, "main", "main");
  ASSERT_TRUE(plugin);
  const auto& call = std::get<PluginCall>(*plugin);
  EXPECT_EQ(call.module, "window");
  EXPECT_EQ(call.command, "title");
  ASSERT_EQ(call.grants.size(), 1u);
  EXPECT_EQ(command_not_found(*plugin), "Command title not found");

  // Admitted, but there is no bar to split at.
  auto no_bar = authority.route("plugin:window", LOCAL, "main", "main");
  ASSERT_FALSE(no_bar);
  EXPECT_EQ(no_bar.error(), "Command plugin:window not found");

  // A local caller reaches the application's commands without a decision, known or not.
  for (std::string_view key : {"quote", "anything"}) {
    auto app = authority.route(key, LOCAL, "elsewhere", "elsewhere");
    ASSERT_TRUE(app) << key;
    EXPECT_EQ(std::get<AppCall>(*app).command, key);
    EXPECT_EQ(command_not_found(*app), "Command " + std::string(key) + " not found");
  }
  auto remote_app = authority.route("anything", remote("http://dev.example"), "main", "main");
  ASSERT_FALSE(remote_app);
  EXPECT_EQ(remote_app.error(), "Command anything not allowed by ACL");

  // With the flag set, local callers are decided too.
  AccessAuthority flagged = make(true);
  EXPECT_TRUE(flagged.route("quote", LOCAL, "main", "main"));
  EXPECT_FALSE(flagged.route("quote", LOCAL, "elsewhere", "main"));
  EXPECT_FALSE(flagged.route("anything", LOCAL, "main", "main"));
}

TEST_F(AuthorityTest, ConvertsAGlobalScopeOnceAndKeepsIt) {
  AccessAuthority authority = make();
  EXPECT_TRUE(authority.global_scope_cache().empty());
  ASSERT_EQ(authority.command_scope_cache().size(), 1u);
  EXPECT_FALSE(authority.command_scope_cache().at(7));

  auto scope = authority.global_url_scope("opener");
  ASSERT_TRUE(scope) << scope.error();
  EXPECT_EQ(authority.global_url_scope("opener").value(), *scope);
  EXPECT_EQ(authority.global_scope_cache().size(), 1u);
  EXPECT_EQ((*scope)->allow.size(), 2u);

  auto missing = authority.global_url_scope("nothing");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(check_url_scope(**missing, "https://a.example/", std::nullopt));

  auto broken = authority.global_url_scope("broken");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error().find("\"url\""), std::string::npos) << broken.error();
}

TEST(UrlScopeTest, DenyFirstThenOneAllowEntryAndNoProgram) {
  auto scope =
      resolve_url_scope(ScopeLists{.allow = {{{"url", "mailto:*"}}, {{"url", "https://*"}}},
                                   .deny = {{{"url", "https://blocked.example/*"}}}});
  ASSERT_TRUE(scope) << scope.error();
  struct Case {
    std::string_view url;
    std::optional<std::string_view> program;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/a?b#c", std::nullopt, true},
      {"mailto:someone@example.com", std::nullopt, true},
      {"https://blocked.example/x", std::nullopt, false},
      {"HTTPS://example.com/", std::nullopt, false},
      {"ftp://example.com/", std::nullopt, false},
      {" https://example.com/", std::nullopt, false},
      {"https://example.com/", "firefox", false},
      {"https://example.com/", "", false},
  };
  for (const Case& c : cases) {
    auto checked = check_url_scope(*scope, c.url, c.program);
    EXPECT_EQ(checked.has_value(), c.opened) << c.url;
    if (!checked) {
      EXPECT_EQ(checked.error(), "Not allowed to open url " + std::string(c.url));
    }
  }
}

TEST(UrlScopeTest, EntryThatIsNoPatternIsAnError) {
  EXPECT_FALSE(resolve_url_scope(ScopeLists{.allow = {"https://*"}}));
  EXPECT_FALSE(resolve_url_scope(ScopeLists{.deny = {{{"url", 5}}}}));
  EXPECT_FALSE(resolve_url_scope(ScopeLists{.allow = {{{"url", "[unclosed"}}}}));
}

TEST(ExpandReferenceTest, SetsExpandInMemberOrderAcrossManifests) {
  PermissionCatalog catalog;
  PermissionManifest inner;
  inner.permissions.emplace("allow-a", Permission{.identifier = "allow-a"});
  inner.permissions.emplace("allow-b", Permission{.identifier = "allow-b"});
  inner.default_set = PermissionSet{.identifier = "default", .permissions = {"allow-b", "allow-a"}};
  catalog.emplace("core:inner", std::move(inner));
  PermissionManifest outer;
  outer.permissions.emplace("allow-c", Permission{.identifier = "allow-c"});
  outer.permission_sets.emplace(
      "extra",
      PermissionSet{.identifier = "extra", .permissions = {"allow-c", "core:inner:default"}});
  outer.default_set =
      PermissionSet{.identifier = "default", .permissions = {"extra", "core:inner:allow-a"}};
  catalog.emplace("outer", std::move(outer));

  auto expansion = expand_reference(catalog, "", "outer:default");
  ASSERT_TRUE(expansion) << expansion.error();
  std::vector<std::string> names;
  for (const auto& [key, permission] : *expansion)
    names.push_back(std::string(key) + "/" + permission->identifier);
  EXPECT_EQ(names, (std::vector<std::string>{"outer/allow-c", "core:inner/allow-b",
                                             "core:inner/allow-a", "core:inner/allow-a"}));

  for (std::string_view unknown :
       {"outer:missing", "nowhere:default", "inner:default", "allow-c"}) {
    auto failed = expand_reference(catalog, "", unknown);
    ASSERT_FALSE(failed) << unknown;
    EXPECT_EQ(failed.error(), "unknown permission reference \"" + std::string(unknown) + "\"");
  }
}

TEST(CommandKeyTest, DropsTheCorePrefixOnly) {
  EXPECT_EQ(command_key("core:event", "emit_to"), "plugin:event|emit_to");
  EXPECT_EQ(command_key("autostart", "is_enabled"), "plugin:autostart|is_enabled");
  EXPECT_EQ(command_key("core", "x"), "plugin:core|x");
}

}  // namespace
}  // namespace shellkit
