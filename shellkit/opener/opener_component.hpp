#pragma once

#include <optional>
#include <string>

#include "shellkit/kit/application.hpp"
#include "shellkit/kit/component.hpp"

namespace shellkit {

// The external-opener component (module "opener"): opens addresses and folders with the
// user's default handler. "open_url" ({url, with?}) opens an address that the module's URL
// scope admits; "reveal_item_in_dir" ({paths}) opens the folder that holds each path. With
// link-click interception on, it adds a script to every document that sends the links a click
// would open in a new window to the default handler instead.
class OpenerComponent : public Component {
 public:
  explicit OpenerComponent(bool intercept_link_clicks);

  std::string_view module_name() const override;
  std::expected<void, std::string> initialise(Application& app) override;
  bool handle(const Call& call) override;
  std::vector<std::string_view> page_scripts() const override;

 private:
  std::string link_click_script_;  // empty without link-click interception
  std::optional<Application> app_;
};

}  // namespace shellkit
