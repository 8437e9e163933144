#pragma once
// The loop's wait, and what ends it besides the deadline and the display.
//
// The system's requests to end the program, caught by us rather than by SDL:
// SDL only sets a flag that its event pump reads, and our loop pumps only when
// the display has spoken, so a request that came while a handler ran could
// wait forever. On Linux these are SIGTERM, SIGINT and SIGHUP; on Windows
// Ctrl+C, Ctrl+Break and the close of the console the game was started from.
#include <chrono>
#include <optional>

namespace platform {

// Installs the handlers (once). While `startingUp` is set, a stop request ends
// the process at once: before the window shows there is nothing to close.
void catchStopRequests();
void setStartingUp(bool startingUp);
// True when a stop request has come since the last call.
bool takeStopRequest();

// Sleeps until `deadline`, a stop request, or input on the display connection
// `fd` (-1 for none; on Windows the thread's message queue), whichever comes
// first; with no deadline, until one of the others. True when the connection
// spoke.
bool sleepUntil(std::optional<std::chrono::steady_clock::time_point> deadline, int fd = -1);

}  // namespace platform
