#pragma once

#include <expected>
#include <string>

#include "lib/url/url.hpp"
#include "shellkit/kit/application.hpp"

namespace korvane {

// The setup hook: opens the window `main` on the launch address. A refused launch address or a
// window that cannot be built is the setup error.
std::expected<void, std::string> setup_main_window(shellkit::Application& app);

// The navigation handler of `main`: a navigation proceeds only to an allowed scheme.
bool allow_navigation(const url::Url& target);

// The new-window handler of `main`: an address within the opener's URL scope goes to the
// user's default handler; a failure to start it is reported on the standard error stream.
// The page never gets a second window.
void open_new_window_externally(const shellkit::Application& app, const url::Url& address);

}  // namespace korvane
