#pragma once

#include <string>

#include "shellkit/kit/component.hpp"
#include "shellkit/modules/autostart.hpp"

namespace shellkit {

// Login start (module "autostart"): the system's login start named after the application's
// display name (platform/login_start.hpp) starts the executable when the user logs in.
// Commands: "enable" makes it, "disable" removes it, "is_enabled" answers whether it exists.
// A failure rejects the call with its text.
class AutostartComponent final : public Component {
 public:
  std::string_view module_name() const override { return modules::AUTOSTART.manifest_key; }
  std::expected<void, std::string> initialise(Application& app) override;
  bool handle(const Call& call) override;

 private:
  std::string name_;
};

}  // namespace shellkit
