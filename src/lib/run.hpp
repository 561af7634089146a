#pragma once

namespace korvane {

// Assembles the application on the shell kit and runs it until its window closes. Every
// start-up failure ends the process here with exit status 101.
void run();

}  // namespace korvane
