#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "shellkit/kit/call.hpp"

namespace shellkit {

class Application;

// A part of the application that the kit initialises in registration order and to which it
// routes the admitted page calls "plugin:<module>|<command>" of its module.
class Component {
 public:
  virtual ~Component() = default;

  // The module name of the component's page commands; empty when it takes no page calls.
  virtual std::string_view module_name() const = 0;

  // Called once, on the main thread, in registration order, before the event loop starts. A
  // component may end the process here (a second instance handing over to the first); the
  // components after it are then never initialised. An error ends the kit's run with it.
  virtual std::expected<void, std::string> initialise(Application& app) = 0;

  // Handles an admitted page call of the component's module. Returns false when the component
  // does not know the command; the kit then rejects the call with "Command <name> not found".
  // When it returns true the component answers through `call.reply`, now or later.
  virtual bool handle(const Call& call);

  // Scripts the component adds at document start to every top-level document of every window,
  // after the kit's own scripts and the context's page scripts. Constant text.
  virtual std::vector<std::string_view> page_scripts() const;
};

}  // namespace shellkit
