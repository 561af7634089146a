// A later launch of a kit application with the single-instance component first. Its exit
// status tells how far it got: 0 when the component ended it after a hand-over, 3 when the
// next component initialised (it went on as an independent instance).

#include <cstdlib>

#include "shellkit/kit/application.hpp"
#include "shellkit/single_instance/single_instance.hpp"
#include "tests/shellkit/single_instance/instance_context.hpp"

namespace {

class NextComponent final : public shellkit::Component {
 public:
  std::string_view module_name() const override { return {}; }
  std::expected<void, std::string> initialise(shellkit::Application&) override { std::_Exit(3); }
};

}  // namespace

int main() {
  shellkit::Builder builder;
  builder.component(std::make_unique<shellkit::SingleInstanceComponent>(
      [](shellkit::Application&, std::vector<std::string>, std::string) {}));
  builder.component(std::make_unique<NextComponent>());
  const auto ran = shellkit::run(std::move(builder), shellkit::test::instance_context());
  return ran ? 4 : 5;
}
