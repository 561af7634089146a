/*
 * Returns views of three module script constants, bundle first; no text is copied.
 */
#include "config/page_scripts.hpp"

#include "shellkit/modules/autostart.hpp"
#include "shellkit/modules/opener.hpp"
#include "shellkit/modules/page_bundle.hpp"

namespace korvane {

std::vector<std::string_view> page_scripts() {
  using namespace shellkit::modules;
  return {PAGE_GLOBAL_BUNDLE, AUTOSTART_GUEST_SCRIPT, OPENER_GUEST_SCRIPT};
}

}  // namespace korvane
