/*
 * By default a component handles no call and adds no scripts.
 */
#include "shellkit/kit/component.hpp"

namespace shellkit {

bool Component::handle(const Call&) { return false; }

std::vector<std::string_view> Component::page_scripts() const { return {}; }

}  // namespace shellkit
