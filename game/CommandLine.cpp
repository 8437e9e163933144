// The command line of morvane, one table row per option.
#include "CommandLine.h"

#include <cstring>
#include <string>

#include "MorvaneVersion.h"

namespace {

const char* const ProgramName = "morvane";

void PrintHelp(std::ostream& out);
void PrintVersion(std::ostream& out) { out << ProgramName << ' ' << MORVANE_VERSION << '\n'; }

struct Option {
    const char* shortName;  // nullptr when there is none
    const char* longName;
    const char* help;
    void (*run)(std::ostream& out, CommandLineResult& result);
};

const Option Options[] = {
    {"-h", "--help", "print this help and the controls, then exit",
     [](std::ostream& out, CommandLineResult& r) {
         PrintHelp(out);
         r.play = false;
     }},
    {nullptr, "--version", "print the version, then exit",
     [](std::ostream& out, CommandLineResult& r) {
         PrintVersion(out);
         r.play = false;
     }},
};

void PrintHelp(std::ostream& out) {
    out << "Usage: " << ProgramName << " [OPTION]...\n"
        << "A horror brick-breaker in one window: break the monster faces before they reach your bar.\n"
        << "\nOptions:\n";
    for (const Option& o : Options) {
        std::string names = std::string(o.shortName ? o.shortName : "  ") + (o.shortName ? ", " : "  ") + o.longName;
        out << "  " << names << std::string(names.size() < 18 ? 18 - names.size() : 1, ' ') << o.help << '\n';
    }
    out << "\nControls:\n"
        << "  mouse        click EASY, NORMAL or HARD to start a game, click to launch the ball;\n"
        << "               the bar follows the pointer\n"
        << "  Left, Right  move the bar; while an arrow key is held the mouse does not\n"
        << "  click the result picture to return to the menu; close the window to quit\n";
}

const Option* FindOption(const char* arg) {
    for (const Option& o : Options)
        if ((o.shortName && std::strcmp(arg, o.shortName) == 0) || std::strcmp(arg, o.longName) == 0) return &o;
    return nullptr;
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // Every word is checked before any option acts, so a mistake never hides behind --help.
    for (int i = 1; i < argc; ++i) {
        if (FindOption(argv[i])) continue;
        err << ProgramName << ": " << (argv[i][0] == '-' ? "unrecognized option" : "unexpected argument") << " '"
            << argv[i] << "'\n"
            << "Try '" << ProgramName << " --help' for more information.\n";
        return {false, 2};
    }
    CommandLineResult result;
    for (int i = 1; i < argc && result.play; ++i) FindOption(argv[i])->run(out, result);
    return result;
}
