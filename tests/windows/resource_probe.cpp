// A window-subsystem program that carries the executable's resources and does nothing else,
// so that tests can read the resources back from a real executable.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
