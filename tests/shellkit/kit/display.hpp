#pragma once

// Gives the tests of this folder an X display and a temporary home: the one in DISPLAY, or a
// private Xvfb server started on a free display number for the test process.

namespace shellkit::test {

void ensure_display_and_home();

}  // namespace shellkit::test
