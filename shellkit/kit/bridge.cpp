// The bridge's decision and dispatch of one page call, in the address form of call_address.hpp.
// The call is decided from its key, its origin and its window by the access authority before
// its arguments are read, then handled by the component of its module or by the application's
// command handler.

#include <variant>

#include "shellkit/access/access_authority.hpp"
#include "shellkit/kit/call_address.hpp"
#include "shellkit/kit/runtime.hpp"

namespace shellkit::detail {

namespace {

Component* component_for(const Runtime& runtime, std::string_view module) {
  for (const auto& component : runtime.components) {
    if (component->module_name() == module) return component.get();
  }
  return nullptr;
}

}  // namespace

void Runtime::page_call(const BridgeRequest& request,
                        std::function<void(bool ok, std::string json)> answer) {
  Reply reply(std::move(answer));
  const auto address = read_call_address(request.address);
  if (request.method != "POST" || !request.window_label || !address) {
    reply.reject("a page call is a POST request from a window of the application");
    return;
  }
  const std::string& label = *request.window_label;
  const std::string& key = address->key;
  const std::string& origin = request.origin;
  Caller caller =
      classify_caller(origin.empty() ? std::nullopt : std::optional<std::string_view>(origin));
  std::expected<CallRoute, std::string> route;
  {
    std::lock_guard lock(access_lock);
    route = context.access_authority.route(key, caller, label, label);
  }
  if (!route) {
    reply.reject(route.error());
    return;
  }
  auto args = call_arguments(address->query);
  if (!args) {
    reply.reject(args.error());
    return;
  }

  Call call{key, "", std::move(*args), CallerInfo{origin, caller.local, label, label}, reply};
  bool handled = false;
  if (const auto* plugin = std::get_if<PluginCall>(&*route)) {
    call.command = plugin->command;
    Component* component = component_for(*this, plugin->module);
    handled = component && component->handle(call);
  } else {
    call.command = std::get<AppCall>(*route).command;
    handled = page_command_handler && page_command_handler(call);
  }
  if (!handled) reply.reject(command_not_found(*route));
}

}  // namespace shellkit::detail
