// The loop's wait on Linux: one ppoll on the display's socket and on a pipe
// that a stop signal writes to.
#include "platform/sdl/LoopWait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace platform {
namespace {
// A stop signal makes the pipe readable, so it ends every sleep.
int pipeFds[2] = {-1, -1};
volatile sig_atomic_t stopCame = 0;
volatile sig_atomic_t startingUpNow = 0;

extern "C" void onStopSignal(int) {
    if (startingUpNow) _exit(0);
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

void catchStopRequests() {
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

bool takeStopRequest() {
    if (!stopCame) return false;
    stopCame = 0;
    char buf[64];
    while (read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    return true;
}

bool sleepUntil(std::optional<std::chrono::steady_clock::time_point> deadline, int fd) {
    timespec ts{};
    if (deadline) {
        auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - std::chrono::steady_clock::now()).count();
        if (ns <= 0) return false;
        ts.tv_sec = static_cast<time_t>(ns / 1000000000);
        ts.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    pollfd p[2];
    nfds_t n = 0;
    if (fd >= 0) p[n++] = {fd, POLLIN, 0};
    if (pipeFds[0] >= 0) p[n++] = {pipeFds[0], POLLIN, 0};
    return ppoll(p, n, deadline ? &ts : nullptr, nullptr) > 0 && fd >= 0 && p[0].revents != 0;
}

}  // namespace platform
