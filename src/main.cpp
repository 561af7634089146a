#include "src/lib/run.hpp"

// run() either returns when the application ends or ends the process itself.
int main() { korvane::run(); }
