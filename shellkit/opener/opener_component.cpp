#include "shellkit/opener/opener_component.hpp"

#include "shellkit/modules/opener.hpp"
#include "shellkit/platform/open_default.hpp"

namespace shellkit {

namespace {

// A click that no other handler has cancelled, made with the main button and without Meta or
// Alt, on a link (the nearest `a` with an address on the event path) whose target is "_blank"
// or with Ctrl or Shift held, to an address of a scheme that the opener's default URLs admit:
// the click is cancelled and the address goes to "plugin:opener|open_url". The schemes' list
// stands between the two halves.
constexpr std::string_view LINK_CLICK_SCRIPT_HEAD = R"js((() => {
  const schemes = [)js";
constexpr std::string_view LINK_CLICK_SCRIPT_TAIL = R"js(];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find(
        (node) => node instanceof HTMLAnchorElement && node.hasAttribute('href'));
    if (link === undefined) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let address;
    try {
      address = new URL(link.href);
    } catch (_) {
      return;
    }
    if (!schemes.includes(address.protocol)) return;
    event.preventDefault();
    window.__SHELLKIT_BRIDGE__.invoke('plugin:opener|open_url', { url: link.href });
  });
})();
)js";

// The link-click script with the schemes of the opener's default URLs ("mailto:*" gives
// 'mailto:', the form of URL.protocol).
std::string link_click_script() {
  std::string script(LINK_CLICK_SCRIPT_HEAD);
  for (const std::string_view pattern : modules::OPENER_DEFAULT_URLS) {
    if (script.back() != '[') script += ", ";
    script += '\'';
    script += pattern.substr(0, pattern.find(':') + 1);
    script += '\'';
  }
  script += LINK_CLICK_SCRIPT_TAIL;
  return script;
}

// The member `name` of the arguments: a text, or nothing when it is absent or null.
std::expected<std::optional<std::string>, std::string> text_member(const nlohmann::json& args,
                                                                   const char* name) {
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) return std::unexpected(std::string(name) + " must be a text");
  return it->get<std::string>();
}

void open_url(const Application& app, const Call& call) {
  auto url = text_member(call.args, "url");
  auto program = text_member(call.args, "with");
  if (!url || !*url || !program) {
    call.reply.reject("invalid arguments for open_url: " + (!url    ? url.error()
                                                            : !*url ? "url is missing"
                                                                    : program.error()));
    return;
  }
  auto scope = app.global_url_scope(modules::OPENER.manifest_key);
  if (!scope) {
    call.reply.reject(scope.error());
    return;
  }
  const std::string& address = **url;
  auto opened = check_url_scope(**scope, address, *program);
  if (opened) opened = platform::open_with_default_handler(address);
  if (opened) {
    call.reply.resolve(nullptr);
  } else {
    call.reply.reject(opened.error());
  }
}

void reveal_item_in_dir(const Call& call) {
  auto paths = call.args.find("paths");
  if (paths == call.args.end() || !paths->is_array() || paths->empty()) {
    call.reply.reject("invalid arguments for reveal_item_in_dir: paths must be a list of texts");
    return;
  }
  for (const auto& path : *paths) {
    if (!path.is_string()) {
      call.reply.reject("invalid arguments for reveal_item_in_dir: paths must be a list of texts");
      return;
    }
  }
  for (const auto& path : *paths) {
    if (auto opened = platform::open_containing_folder(path.get<std::string>()); !opened) {
      call.reply.reject(opened.error());
      return;
    }
  }
  call.reply.resolve(nullptr);
}

}  // namespace

OpenerComponent::OpenerComponent(bool intercept_link_clicks)
    : link_click_script_(intercept_link_clicks ? link_click_script() : std::string()) {}

std::string_view OpenerComponent::module_name() const { return modules::OPENER.manifest_key; }

std::expected<void, std::string> OpenerComponent::initialise(Application& app) {
  app_ = app;
  return {};
}

bool OpenerComponent::handle(const Call& call) {
  if (call.command == "open_url") {
    open_url(*app_, call);
  } else if (call.command == "reveal_item_in_dir") {
    reveal_item_in_dir(call);
  } else {
    return false;
  }
  return true;
}

std::vector<std::string_view> OpenerComponent::page_scripts() const {
  if (link_click_script_.empty()) return {};
  return {link_click_script_};
}

}  // namespace shellkit
