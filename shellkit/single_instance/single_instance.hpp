#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shellkit/kit/application.hpp"
#include "shellkit/kit/component.hpp"
#include "shellkit/platform/single_instance.hpp"

namespace shellkit {

// Called in the running instance for each later launch, with that launch's arguments (the
// program first) and working directory.
using SecondLaunchCallback =
    std::function<void(Application& app, std::vector<std::string> args, std::string cwd)>;

// One running instance per user. Initialised first, it takes the user's lock named after the
// application identifier. The process that gets it listens for later launches; a later launch
// hands its arguments and working directory to it, waits until they have been handled and
// ends the process with status 0, before any later component initialises. A window that the
// callback focuses is presented with the later launch's activation token, where the system
// passes it on.
class SingleInstanceComponent final : public Component {
 public:
  explicit SingleInstanceComponent(SecondLaunchCallback callback);
  ~SingleInstanceComponent() override;

  std::string_view module_name() const override { return {}; }
  std::expected<void, std::string> initialise(Application& app) override;

 private:
  SecondLaunchCallback callback_;
  std::optional<Application> app_;
  std::optional<platform::SingleInstance> instance_;
};

}  // namespace shellkit
