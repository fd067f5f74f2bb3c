#pragma once
// The kerbside program: command line, set-up of the engine and its systems, the
// headless loop on the virtual clock, and automation scripts.

namespace kb {
int runApp(int argc, char** argv);
}
