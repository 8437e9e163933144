// The real game on the desktop backend, with a hook that holds the loop at a
// chosen place, so that a test can send a stop signal right then.
//   morvane_stop_probe menu   prints "ready" at the menu's first frame
//   morvane_stop_probe busy   prints "inside" and keeps a handler busy for 150 ms
//   morvane_stop_probe pause  prints "inside" from a handler's 3 s pause
#include <chrono>
#include <cstdio>
#include <cstring>

#include "game/Form1.h"
#include "platform/Backend.h"
#include "platform/Forms.h"

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "menu";
    platform::startApplication(platform::makeBackend());
    Application->Title = "Morvane";
    Application->CreateForm(Form1);
    TNotifyEvent original = Form1->Timer1->OnTimer;
    bool held = false;
    Form1->Timer1->OnTimer = [&](TObject* sender) {
        if (!held) {
            held = true;
            std::puts(std::strcmp(mode, "menu") == 0 ? "ready" : "inside");
            std::fflush(stdout);
            if (std::strcmp(mode, "busy") == 0) {
                auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
                while (std::chrono::steady_clock::now() < end) {
                }
            } else if (std::strcmp(mode, "pause") == 0) {
                Form1->Delay(3000);
            }
        }
        original(sender);
    };
    Application->Run();
    platform::stopApplication();
    std::puts("closed");
    return 0;
}
