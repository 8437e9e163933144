// Ctrl+C, Ctrl+Break and the close of the console the game was started from
// (a windowed program takes its parent's console: see Process.cpp) end the
// game as SIGINT, SIGTERM and SIGHUP do on Linux.
#include "platform/sdl/StopSignals.h"

#include <SDL.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>

// Windows 10 1803 has it; MinGW-w64 10's headers do not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x2
#endif

namespace platform {
namespace {
std::atomic<bool> stopCame{false};
std::atomic<bool> startingUpNow{false};
// Set by a stop request, so that it ends every sleep.
HANDLE stopEvent = nullptr;

BOOL WINAPI onConsoleEvent(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT) return FALSE;
    // The system calls this on a thread of its own, so the process may end here.
    if (startingUpNow) std::_Exit(0);
    stopCame = true;
    SetEvent(stopEvent);
    // SDL's own wait sleeps on the window's messages: an event of ours ends it.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    // After a console's close the system ends the process as soon as this
    // returns (or after five seconds): hold it while the game ends itself.
    if (type == CTRL_CLOSE_EVENT) Sleep(4500);
    return TRUE;
}

HANDLE sleepTimer() {
    // Sub-millisecond where the system has it; a plain timer elsewhere.
    static HANDLE timer = [] {
        HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        return t ? t : CreateWaitableTimerW(nullptr, FALSE, nullptr);
    }();
    return timer;
}
}  // namespace

void catchStopSignals() {
    static bool done = false;
    if (done) return;
    done = true;
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stopEvent) SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void setStartingUp(bool startingUp) {
    startingUpNow = startingUp;
    // A request that came in the moment before still ends the start.
    if (startingUp && stopCame) std::_Exit(0);
}

bool takeStopSignal() {
    if (!stopCame) return false;
    // Reset first: a request that comes in between wakes the next sleep for nothing, but is never lost.
    ResetEvent(stopEvent);
    return stopCame.exchange(false);
}

// `fd` stands for the thread's message queue (Display.cpp): a message ends the sleep.
bool sleepUntil(std::optional<std::chrono::steady_clock::time_point> deadline, int fd) {
    HANDLE handles[2];
    DWORD count = 0;
    if (stopEvent) handles[count++] = stopEvent;
    DWORD timeout = INFINITE;
    if (deadline) {
        auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - std::chrono::steady_clock::now()).count();
        if (ns <= 0) return false;
        LARGE_INTEGER due;
        due.QuadPart = -((ns + 99) / 100);  // relative, in units of 100 ns
        if (HANDLE timer = sleepTimer(); timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
            handles[count++] = timer;
        else
            timeout = static_cast<DWORD>((ns + 999999) / 1000000);
    }
    if (fd >= 0)
        return MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
               WAIT_OBJECT_0 + count;
    if (count == 0)
        Sleep(timeout);
    else
        WaitForMultipleObjects(count, handles, FALSE, timeout);
    return false;
}

}  // namespace platform
