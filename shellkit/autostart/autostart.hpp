#pragma once

#include <string>

#include "shellkit/kit/component.hpp"

namespace shellkit {

// Login start (module "autostart"): an XDG autostart entry named after the application's
// display name starts the executable when the user logs in. Its Exec value is the
// executable's full path followed by one space, the form a login-start repair expects.
// Commands: "enable" writes the entry, "disable" removes it, "is_enabled" answers whether it
// exists. A failure rejects the call with its text.
class AutostartComponent final : public Component {
 public:
  std::string_view module_name() const override { return "autostart"; }
  std::expected<void, std::string> initialise(Application& app) override;
  bool handle(const Call& call) override;

 private:
  std::string name_;
};

}  // namespace shellkit
