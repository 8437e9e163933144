// Morvane: start-up, the event loop, and the end.
#include <cstdio>
#include <exception>
#include <iostream>

#include "../platform/Forms.h"
#include "../platform/sdl/SdlBackend.h"
#include "CommandLine.h"
#include "Form1.h"

int main(int argc, char** argv) {
    CommandLineResult options = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!options.play) return options.exitCode;
    try {
        platform::startApplication(platform::makeSdlBackend());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Morvane: %s\n", e.what());
        return 1;
    }
    Application->Initialize();
    Application->Title = "Morvane";
    try {
        Application->CreateForm(Form1);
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
