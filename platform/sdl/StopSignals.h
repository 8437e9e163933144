#pragma once
// SIGTERM, SIGINT and SIGHUP, caught by us rather than by SDL: SDL only sets a
// flag that its event pump reads, and our loop pumps only when the display
// has spoken, so a signal that came while a handler ran could wait forever.

namespace platform {

// Installs the handlers (once). While `startingUp` is set, a stop signal ends
// the process at once: before the window shows there is nothing to close.
void catchStopSignals();
void setStartingUp(bool startingUp);
// Readable once a stop signal has come: the loop's wait watches it. -1 when
// the handlers could not be installed.
int stopSignalFd();
// True when a stop signal has come since the last call; empties the pipe.
bool takeStopSignal();

}  // namespace platform
