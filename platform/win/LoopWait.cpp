// The loop's wait on Windows, paced to the millisecond by Pacer below.
// Ctrl+C, Ctrl+Break and the close of the console the game was started from
// (a windowed program takes its parent's console: see Process.cpp) end it and
// the game, as SIGINT, SIGTERM and SIGHUP do on Linux.
#include "platform/sdl/LoopWait.h"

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
    // After a console's close the system ends the process as soon as this
    // returns (or after five seconds): hold it while the game ends itself.
    if (type == CTRL_CLOSE_EVENT) Sleep(4500);
    return TRUE;
}

using Clock = std::chrono::steady_clock;

// Windows 10's high-resolution timer wakes within a fraction of a
// millisecond. Under Wine a timer comes up to a millisecond and more late,
// which makes a tick of 13 ms, while a wait's own timeout in whole
// milliseconds is kept to within a few tenths and a plain delay of the
// thread to a tenth. So the sleep starts with the timer and watches how late
// it wakes; if it is coarse, it waits in whole milliseconds to a millisecond
// or so before the deadline, listening, and delays the thread for the rest.
class Pacer {
public:
    // Which of `count` handles (the stop event, perhaps) ended the sleep,
    // WAIT_OBJECT_0 + count for a message when `messages`, else WAIT_TIMEOUT.
    DWORD sleep(HANDLE* handles, DWORD count, Clock::time_point deadline, bool messages) {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
        if (ns <= 0) return WAIT_TIMEOUT;
        if (!coarse_ && timer()) {
            LARGE_INTEGER due;
            due.QuadPart = -((ns + 99) / 100);  // relative, in units of 100 ns
            if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
                handles[count] = timer_;
                DWORD r = wait(handles, count + 1, INFINITE, messages);
                if (r == WAIT_OBJECT_0 + count) {
                    noteLateness(Clock::now() - deadline);
                    return WAIT_TIMEOUT;
                }
                return r == WAIT_OBJECT_0 + count + 1 ? WAIT_OBJECT_0 + count : r;
            }
        }
        if (const long long wholeMs = ns / 1000000 - 1; wholeMs > 0) {
            DWORD r = wait(handles, count, static_cast<DWORD>(wholeMs), messages);
            if (r != WAIT_TIMEOUT) return r;
            ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
        }
        if (ns > 0) {
            LARGE_INTEGER rest;
            rest.QuadPart = -((ns + 99) / 100);
            if (delay_) {
                delay_(FALSE, &rest);
            } else {
                while (Clock::now() < deadline && !stopCame) SwitchToThread();
            }
        }
        return WAIT_TIMEOUT;
    }

private:
    static DWORD wait(HANDLE* handles, DWORD count, DWORD ms, bool messages) {
        if (messages) return MsgWaitForMultipleObjectsEx(count, handles, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (count == 0) {
            Sleep(ms);
            return WAIT_TIMEOUT;
        }
        return WaitForMultipleObjects(count, handles, FALSE, ms);
    }
    HANDLE timer() {
        if (!timerMade_) {
            timerMade_ = true;
            timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
            coarse_ = timer_ == nullptr;
        }
        return timer_;
    }
    // A running mean of the last few wakes; the verdict stays for the run.
    void noteLateness(Clock::duration late) {
        const double ms = std::chrono::duration<double, std::milli>(late).count();
        meanLateMs_ = samples_ == 0 ? ms : 0.75 * meanLateMs_ + 0.25 * ms;
        if (++samples_ >= 8 && meanLateMs_ > 0.4) coarse_ = true;
    }

    // The system's own delay, in units of 100 ns (ntdll has had it since the first NT).
    using Delay = LONG(WINAPI*)(BOOLEAN alertable, const LARGE_INTEGER* interval);
    const Delay delay_ = reinterpret_cast<Delay>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDelayExecution")));
    HANDLE timer_ = nullptr;
    bool timerMade_ = false;
    bool coarse_ = false;
    int samples_ = 0;
    double meanLateMs_ = 0;
};

}  // namespace

void catchStopRequests() {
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

bool takeStopRequest() {
    if (!stopCame) return false;
    // Reset first: a request that comes in between wakes the next sleep for nothing, but is never lost.
    ResetEvent(stopEvent);
    return stopCame.exchange(false);
}

// `fd` stands for the thread's message queue (Display.cpp): a message ends the sleep.
bool sleepUntil(std::optional<std::chrono::steady_clock::time_point> deadline, int fd) {
    static Pacer pacer;
    HANDLE handles[2];
    DWORD count = 0;
    if (stopEvent) handles[count++] = stopEvent;
    const bool messages = fd >= 0;
    if (!deadline) {
        if (messages)
            return MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
                   WAIT_OBJECT_0 + count;
        if (count > 0) WaitForMultipleObjects(count, handles, FALSE, INFINITE);
        return false;
    }
    return pacer.sleep(handles, count, *deadline, messages) == WAIT_OBJECT_0 + count && messages;
}

}  // namespace platform
