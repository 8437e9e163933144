/*
 * Turns a stop signal into a flag and a byte in a pipe, so that a loop waiting on the pipe's read
 * end wakes and learns of the signal from takeStopSignal, which resets both.
 */
#include "platform/sdl/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace platform {
namespace {
int pipeFds[2] = {-1, -1};
volatile sig_atomic_t stopCame = 0;
volatile sig_atomic_t startingUpNow = 0;

extern "C" void onStopSignal(int) {
    if (startingUpNow) _exit(0);
    // The write below may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    stopCame = 1;
    // Non-blocking: a full pipe already wakes the wait.
    if (pipeFds[1] >= 0) {
        char c = 1;
        ssize_t ignored = write(pipeFds[1], &c, 1);
        (void)ignored;
    }
    errno = saved;
}
}  // namespace

void catchStopSignals() {
    static bool done = false;
    if (done) return;
    done = true;
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeFds[0] = pipeFds[1] = -1;
        return;
    }
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

void setStartingUp(bool startingUp) {
    startingUpNow = startingUp ? 1 : 0;
    // A signal that came in the moment before still ends the start.
    if (startingUp && stopCame) _exit(0);
}

int stopSignalFd() { return pipeFds[0]; }

bool takeStopSignal() {
    if (!stopCame) return false;
    stopCame = 0;
    char buf[64];
    // The pipe does not block, so read returns -1 once it is empty and ends the loop; several
    // signals before a call give one true.
    while (read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    return true;
}

}  // namespace platform
