// The whole program behind main(): the command line's choices run as a window, a headless run
// or a scripted run. Returns the process's exit status.
#pragma once

#include "app/Options.h"

namespace Lyren {

int RunApp(const Options& o);

}  // namespace Lyren
