// Morvane: start-up, the event loop, and the end.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/Form1.h"
#include "game/Options.h"
#include "platform/Backend.h"
#include "platform/Forms.h"
#include "platform/Printable.h"
#include "platform/Process.h"

int main(int argc, char** argv) {
    std::vector<std::string> words = platform::startProcess(argc, argv);
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    platform::ScreenChoices screen;
    platform::ChoiceKeeper keeper(platform::settingsPath());
    if (int code = ReadStartupChoices(static_cast<int>(words.size()), args.data(), keeper, screen); code >= 0)
        return code;
    try {
        platform::startApplication(
            platform::makeBackend(screen, [&keeper](const platform::ScreenChoices& c) { keeper.keep(c); }));
    } catch (const std::exception& e) {
        // The system's words may quote the environment (the display's name).
        std::fprintf(stderr, "Morvane: %s\n", platform::printable(e.what()).c_str());
        return 1;
    }
    Application->Initialize();
    Application->Title = "Morvane";
    try {
        Application->CreateForm(Form1);
        Form1->BarStays = screen.barStays;
    } catch (const std::exception& e) {
        // Without its window the game cannot run: say why and give up.
        Application->ShowException(e.what());
        platform::stopApplication();
        return 1;
    }
    Application->Run();
    platform::stopApplication();
    return 0;
}
