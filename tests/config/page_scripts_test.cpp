// Runs the page scripts in JavaScriptCore against a recording bridge object.

#include "config/page_scripts.hpp"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shellkit/modules/autostart.hpp"
#include "shellkit/modules/opener.hpp"
#include "shellkit/modules/page_bundle.hpp"

namespace korvane {
namespace {

using nlohmann::json;

// A global `window`, and a bridge that records each invoke as {key, args, members, argc} and
// answers with `window.answer` (or rejects with `window.refusal`).
constexpr std::string_view RECORDING_BRIDGE = R"js(
var window = globalThis;
var calls = [];
var answer = undefined;
var refusal = undefined;
var callbacks = new Map();
var nextId = 1;
Object.defineProperty(window, "__SHELLKIT_BRIDGE__", { value: {
  invoke(key, args, options) {
    calls.push({ key, args, members: Object.keys(args), argc: arguments.length, options });
    return refusal === undefined ? Promise.resolve(answer) : Promise.reject(refusal);
  },
  transformCallback(fn, once = false) { const id = nextId++; callbacks.set(id, fn); return id; },
  unregisterCallback(id) { callbacks.delete(id); },
  runCallback(id, payload) { callbacks.get(id)(payload); },
}});
)js";

// The fixture gives each test a fresh JavaScriptCore context with the recording bridge already
// defined. The page scripts load only when a test calls load_page_scripts, so a test can run the
// guest scripts without the bundle.
class PageScriptsTest : public testing::Test {
 protected:
  // The context is released with g_object_unref when the fixture ends. The bridge is evaluated in
  // the constructor, so it exists before any page script looks for __SHELLKIT_BRIDGE__.
  PageScriptsTest() : context_(jsc_context_new(), g_object_unref) { exec(RECORDING_BRIDGE); }

  void load_page_scripts() {
    // Evaluated in list order: the bundle first, then the guest scripts that add to the shellkit
    // global it defines.
    for (std::string_view script : page_scripts()) exec(script);
  }

  // Evaluates `code`; fails the test on an exception.
  void exec(std::string_view code) { evaluate(code); }

  // The value of the expression `code` as JSON (null for undefined).
  json value(std::string_view code) {
    auto result = evaluate(code);
    // evaluate returns a null Value after an exception, so a failed evaluation and undefined both
    // come back as JSON null.
    if (!result || jsc_value_is_undefined(result.get())) return nullptr;
    // The JSON text is allocated by JavaScriptCore and freed with g_free; indent 0 gives compact
    // output for json::parse.
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_json(result.get(), 0), g_free);
    if (!text) {
      ADD_FAILURE() << "no JSON form: " << code;
      return nullptr;
    }
    return json::parse(text.get());
  }

  // Runs `call`, lets its promise settle into `window.settled`, and gives the recorded calls.
  json calls_of(std::string_view call) {
    // Resets the record and marks the promise as pending, so a settled value left from an earlier
    // call cannot pass for this one.
    exec("calls = []; settled = 'pending';");
    // Promise.resolve accepts both a promise and a plain value, so the call may return either.
    // Because JSON has no undefined, a resolved undefined is stored as the string 'undefined', so
    // it stays visible through value().
    exec("Promise.resolve(" + std::string(call) +
         ").then(v => { settled = { value: v === undefined ? 'undefined' : v }; },"
         "       e => { settled = { error: e }; });");
    // Only the bridge calls are returned; tests read the outcome afterwards with value("settled").
    return value("calls");
  }

 private:
  using Value = std::unique_ptr<JSCValue, decltype(&g_object_unref)>;

  // Every evaluation goes through here. An exception becomes a non-fatal test failure and is then
  // cleared, so the next evaluation in the same context starts clean.
  Value evaluate(std::string_view code) {
    Value result(
        jsc_context_evaluate(context_.get(), code.data(), static_cast<gssize>(code.size())),
        g_object_unref);
    if (JSCException* exception = jsc_context_get_exception(context_.get())) {
      ADD_FAILURE() << jsc_exception_report(exception);
      jsc_context_clear_exception(context_.get());
      return Value(nullptr, g_object_unref);
    }
    return result;
  }

  std::unique_ptr<JSCContext, decltype(&g_object_unref)> context_;
};

TEST_F(PageScriptsTest, ListHoldsBundleThenLoginStartThenOpener) {
  const std::vector<std::string_view> scripts = page_scripts();
  ASSERT_EQ(scripts.size(), 3u);
  // Compared by pointer: the list must point at the bundle's own storage, not at a copy.
  EXPECT_EQ(scripts[0].data(), shellkit::modules::PAGE_GLOBAL_BUNDLE.data());
  EXPECT_EQ(scripts[1], shellkit::modules::AUTOSTART_GUEST_SCRIPT);
  EXPECT_EQ(scripts[2], shellkit::modules::OPENER_GUEST_SCRIPT);
}

TEST_F(PageScriptsTest, GuestScriptsSendTheirKeysAndArguments) {
  load_page_scripts();
  struct Case {
    std::string_view call;
    std::string_view key;
    json args;
    json members;
  };
  // members records Object.keys(args), which shows keys whose value is undefined. openUrl without
  // a second argument still sends a with member, while args, passed through JSON, drops it;
  // openPath behaves the same. A single path given to revealItemInDir arrives as a one-element
  // paths array.
  const Case cases[] = {
      {"shellkit.autostart.enable()", "plugin:autostart|enable", json::object(), json::array()},
      {"shellkit.autostart.disable()", "plugin:autostart|disable", json::object(), json::array()},
      {"shellkit.autostart.isEnabled()", "plugin:autostart|is_enabled", json::object(),
       json::array()},
      {"shellkit.opener.openUrl('https://example.com/', 'firefox')",
       "plugin:opener|open_url",
       {{"url", "https://example.com/"}, {"with", "firefox"}},
       {"url", "with"}},
      {"shellkit.opener.openUrl('mailto:a@example.com')",
       "plugin:opener|open_url",
       {{"url", "mailto:a@example.com"}},
       {"url", "with"}},
      {"shellkit.opener.openPath('/tmp/a.txt')",
       "plugin:opener|open_path",
       {{"path", "/tmp/a.txt"}},
       {"path", "with"}},
      {"shellkit.opener.revealItemInDir('/tmp/a.txt')",
       "plugin:opener|reveal_item_in_dir",
       {{"paths", {"/tmp/a.txt"}}},
       {"paths"}},
      {"shellkit.opener.revealItemInDir(['/tmp/a', '/tmp/b'])",
       "plugin:opener|reveal_item_in_dir",
       {{"paths", {"/tmp/a", "/tmp/b"}}},
       {"paths"}},
  };
  for (const Case& c : cases) {
    json calls = calls_of(c.call);
    ASSERT_EQ(calls.size(), 1u) << c.call;
    EXPECT_EQ(calls[0]["key"], c.key) << c.call;
    EXPECT_EQ(calls[0]["args"], c.args) << c.call;
    EXPECT_EQ(calls[0]["members"], c.members) << c.call;
    EXPECT_EQ(calls[0]["argc"], 2) << c.call;  // no options
  }
  // A list is passed on as it is, not copied.
  exec("list = ['/a']; shellkit.opener.revealItemInDir(list);");
  // The identity test with === runs inside the context, because the JSON form could not tell a
  // copy from the original.
  EXPECT_EQ(value("calls[calls.length - 1].args.paths === list"), true);
}

TEST_F(PageScriptsTest, GuestPromisesSettleWithTheBridgesAnswer) {
  load_page_scripts();
  exec("answer = true;");
  calls_of("shellkit.autostart.isEnabled()");
  // With answer set to true, isEnabled resolves with the bridge's answer as it is.
  EXPECT_EQ(value("settled"), (json{{"value", true}}));
  calls_of("shellkit.autostart.enable()");
  // The bridge still answers true here, but enable resolves to undefined, so the guest script
  // drops the answer for enable.
  EXPECT_EQ(value("settled"), (json{{"value", "undefined"}}));
  exec("answer = 'shown'");
  calls_of("shellkit.opener.revealItemInDir('/a')");
  EXPECT_EQ(value("settled"), (json{{"value", "shown"}}));
  exec("refusal = 'Command plugin:opener|open_path not allowed by ACL';");
  // The rejection reaches the caller unchanged, so the page sees the host's refusal text.
  calls_of("shellkit.opener.openPath('/a')");
  EXPECT_EQ(value("settled"),
            (json{{"error", "Command plugin:opener|open_path not allowed by ACL"}}));
}

TEST_F(PageScriptsTest, GuestMembersAreReadOnlyHiddenAndFixed) {
  load_page_scripts();
  for (std::string_view member : {"autostart", "opener"}) {
    std::string m(member);
    // The descriptor must be non-writable, non-enumerable and non-configurable.
    EXPECT_EQ(value("(d => [d.writable, d.enumerable, d.configurable])("
                    "Object.getOwnPropertyDescriptor(shellkit, '" +
                    m + "'))"),
              (json{false, false, false}))
        << member;
    // In sloppy-mode script, assignment and delete fail silently on such a member, so the test
    // checks that it survives; an exception here would be reported by evaluate as a failure.
    exec("shellkit." + m + " = 1; delete shellkit." + m + ";");
    EXPECT_EQ(value("typeof shellkit." + m), "object") << member;
    EXPECT_EQ(value("Object.keys(shellkit).includes('" + m + "')"), false) << member;
  }
}

TEST_F(PageScriptsTest, GuestScriptsDoNothingWithoutThePageGlobal) {
  // A snapshot of global names taken before the guest scripts run, without the bundle.
  json before = value("Object.getOwnPropertyNames(globalThis)");
  exec(shellkit::modules::AUTOSTART_GUEST_SCRIPT);
  exec(shellkit::modules::OPENER_GUEST_SCRIPT);
  EXPECT_EQ(value("Object.getOwnPropertyNames(globalThis)"), before);
  EXPECT_EQ(value("typeof shellkit"), "undefined");
  EXPECT_EQ(value("calls.length"), 0);
}

TEST_F(PageScriptsTest, BundleOffersTheKitModules) {
  load_page_scripts();
  // The order of Object.keys is the order in which the bundle defines its modules, so a reordering
  // there fails this check.
  EXPECT_EQ(value("Object.keys(shellkit)"),
            (json{"app", "core", "dpi", "event", "image", "menu", "mocks", "path", "tray",
                  "webview", "webviewWindow", "window"}));
  // Member counts for app, menu, path, tray, webview and window, in that order.
  EXPECT_EQ(value("[shellkit.app, shellkit.menu, shellkit.path, shellkit.tray, shellkit.webview,"
                  " shellkit.window].map(m => Object.keys(m).length)"),
            (json{15, 22, 8, 12, 16, 77}));
  // Internal and print commands must not be reachable through the bundle's modules.
  EXPECT_EQ(value("['internalToggleMaximize' in shellkit.window,"
                  " 'internalToggleDevtools' in shellkit.webview, 'print' in shellkit.webview]"),
            (json{false, false, false}));
  EXPECT_EQ(
      value("'setTitle' in shellkit.webviewWindow && 'webviewSize' in shellkit.webviewWindow"),
      true);

  struct Case {
    std::string_view call;
    std::string_view key;
    json args;
  };
  // Each case checks the command key and arguments the bundle builds. emitTo wraps its label as an
  // AnyLabel target, and core.invoke passes its key and arguments through.
  const Case cases[] = {
      {"shellkit.app.bundleType()", "plugin:app|bundle_type", json::object()},
      {"shellkit.app.shellkitVersion()", "plugin:app|shellkit_version", json::object()},
      {"shellkit.window.setTitle({ label: 'main', value: 'x' })",
       "plugin:window|set_title",
       {{"label", "main"}, {"value", "x"}}},
      {"shellkit.menu.setAsWindowsMenuForNsapp({ rid: 3 })",
       "plugin:menu|set_as_windows_menu_for_nsapp",
       {{"rid", 3}}},
      {"new shellkit.core.Resource(9).close()", "plugin:resources|close", {{"rid", 9}}},
      {"shellkit.event.emit('saved', { id: 1 })",
       "plugin:event|emit",
       {{"event", "saved"}, {"payload", {{"id", 1}}}}},
      {"shellkit.event.emitTo('main', 'saved', 2)",
       "plugin:event|emit_to",
       {{"target", {{"kind", "AnyLabel"}, {"label", "main"}}}, {"event", "saved"}, {"payload", 2}}},
      {"shellkit.core.invoke('plugin:path|join', { paths: ['a', 'b'] })",
       "plugin:path|join",
       {{"paths", {"a", "b"}}}},
  };
  for (const Case& c : cases) {
    json calls = calls_of(c.call);
    ASSERT_EQ(calls.size(), 1u) << c.call;
    EXPECT_EQ(calls[0]["key"], c.key) << c.call;
    EXPECT_EQ(calls[0]["args"], c.args) << c.call;
  }
  // A third argument to invoke reaches the bridge as options, unchanged.
  calls_of("shellkit.core.invoke('x', {}, { headers: { a: 'b' } })");
  EXPECT_EQ(value("calls[0].options"), (json{{"headers", {{"a", "b"}}}}));
}

TEST_F(PageScriptsTest, ListeningRegistersACallbackAndUnlistenReleasesIt) {
  load_page_scripts();
  // With answer 41, listen's invoke resolves with 41, which later goes back as eventId when
  // unlisten is called.
  exec("answer = 41;");
  json listen = calls_of(
      "shellkit.event.listen('tick', p => { got = p; })"
      ".then(u => { unlisten = u; })");
  ASSERT_EQ(listen.size(), 1u);
  EXPECT_EQ(listen[0]["key"], "plugin:event|listen");
  EXPECT_EQ(listen[0]["args"]["event"], "tick");
  EXPECT_EQ(listen[0]["args"]["target"], (json{{"kind", "Any"}}));
  // handler is the id that transformCallback returned for the listener; the test bridge numbers
  // ids from 1.
  const int id = listen[0]["args"]["handler"];
  // Calls the registered function directly, standing in for the host delivering an event.
  exec("__SHELLKIT_BRIDGE__.runCallback(" + std::to_string(id) + ", 'payload');");
  EXPECT_EQ(value("got"), "payload");

  json unlisten = calls_of("unlisten()");
  ASSERT_EQ(unlisten.size(), 1u);
  EXPECT_EQ(unlisten[0]["key"], "plugin:event|unlisten");
  EXPECT_EQ(unlisten[0]["args"], (json{{"event", "tick"}, {"eventId", 41}}));
  // Unlisten also unregisters the callback, so the bridge map no longer holds its id.
  EXPECT_EQ(value("callbacks.has(" + std::to_string(id) + ")"), false);

  // `once` stops listening after the first event.
  json once = calls_of("shellkit.event.once('tock', p => { gotOnce = p; })");
  const int once_id = once[0]["args"]["handler"];
  // Delivering the first event makes once call unlisten by itself, and that is the only call
  // recorded.
  json after = calls_of("__SHELLKIT_BRIDGE__.runCallback(" + std::to_string(once_id) + ", 7)");
  EXPECT_EQ(value("gotOnce"), 7);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0]["key"], "plugin:event|unlisten");
}

TEST_F(PageScriptsTest, DpiConvertsByScaleFactorAndMocksReplaceTheBridge) {
  load_page_scripts();
  // Logical to physical multiplies by the factor (50.5 × 2 = 101), and physical to logical divides
  // (300 / 1.5 = 200, 3 / 2 = 1.5).
  EXPECT_EQ(value("new shellkit.dpi.LogicalSize(100, 50.5).toPhysical(2)"),
            (json{{"type", "Physical"}, {"width", 200}, {"height", 101}}));
  EXPECT_EQ(value("new shellkit.dpi.PhysicalPosition(300, 150).toLogical(1.5)"),
            (json{{"type", "Logical"}, {"x", 200}, {"y", 100}}));
  EXPECT_EQ(value("new shellkit.dpi.PhysicalSize(3, 4).toLogical(2)"),
            (json{{"type", "Logical"}, {"width", 1.5}, {"height", 2}}));
  // 1.25 × 2 = 2.5 comes out as 3, so physical results are rounded, while logical results keep
  // fractions, as 1.5 does above.
  EXPECT_EQ(value("new shellkit.dpi.LogicalPosition(1.25, 2).toPhysical(2)"),
            (json{{"type", "Physical"}, {"x", 3}, {"y", 4}}));

  // While a mock is set, invoke skips the bridge: no call is recorded and the promise settles with
  // the mock's return value.
  exec("shellkit.mocks.mockIPC((key, args) => ({ mocked: key, args }));");
  EXPECT_EQ(calls_of("shellkit.app.name()").size(), 0u);
  EXPECT_EQ(value("settled"),
            (json{{"value", {{"mocked", "plugin:app|name"}, {"args", json::object()}}}}));
  exec("shellkit.mocks.clearMocks();");
  // After clearMocks, calls reach the recording bridge again.
  EXPECT_EQ(calls_of("shellkit.app.name()").size(), 1u);
}

}  // namespace
}  // namespace korvane
