// The command line of morvane, one table row per option.
#include "game/CommandLine.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "MorvaneVersion.h"
#include "platform/Printable.h"
#include "platform/desktop/ScaleChoice.h"
#include "platform/desktop/Settings.h"

namespace {

// The help's usage line, the version line and the error messages take the name from here, so they
// agree.
const char* const ProgramName = "morvane";

// Declared ahead because the --help row of Options calls it, while its body walks Options and so
// has to come after the table.
void PrintHelp(std::ostream& out);
void PrintVersion(std::ostream& out) { out << ProgramName << ' ' << MORVANE_VERSION << '\n'; }

// One row serves both parsing and help: FindOption matches the two names, ParseCommandLine calls
// run, and PrintHelp lays out the names and the text. A new option is therefore a new row and
// nothing else in this file.
struct Option {
    const char* shortName;  // nullptr when there is none
    const char* longName;
    // Also decides the parsing: only a row with a valueName accepts "--name=value" or takes the
    // following word as its value.
    const char* valueName;  // nullptr for an option that takes no value
    // May hold line breaks; PrintRow indents what follows each of them, so the text carries no
    // indentation of its own.
    const char* help;
    // Acts on the option; returns false when the value is not one it takes.
    bool (*run)(const char* value, std::ostream& out, CommandLineResult& result);
};

// The run lambdas capture nothing, which is what lets them convert to the plain function pointer
// in Option. They work only through their arguments.
const Option Options[] = {
    {nullptr, "--scale", "N",
     "show the field N times larger (1 to 16); auto: the largest whole scale\n"
     "of 2 or more that fits the screen, else the largest size that fits;\n"
     "fit: the largest size that fits, smoothed sharply where not whole",
     [](const char* value, std::ostream&, CommandLineResult& r) {
         // Parsed into a local first, so a rejected value leaves the result as it was.
         int scale = 0;
         if (!platform::parseScale(value, scale)) return false;
         r.scale = scale;
         return true;
     }},
    {nullptr, "--default-scale", "N",
     "the scale, as --scale takes it, when none was chosen before;\n"
     "not remembered (the desktop entry gives auto)",
     [](const char* value, std::ostream&, CommandLineResult& r) {
         // Kept in a field apart from --scale's, so the two can be given together in either order
         // without overwriting each other.
         int scale = 0;
         if (!platform::parseScale(value, scale)) return false;
         r.defaultScale = scale;
         return true;
     }},
    {nullptr, "--fullscreen", nullptr, "start in fullscreen",
     [](const char*, std::ostream&, CommandLineResult& r) {
         // Each on/off pair sets its own flag and clears the opposite one, so the last word wins:
         // "--fullscreen --no-fullscreen" ends with only noFullscreen set.
         r.fullscreen = true;
         r.noFullscreen = false;
         return true;
     }},
    {nullptr, "--no-fullscreen", nullptr, "start in a window, whatever was chosen last time",
     [](const char*, std::ostream&, CommandLineResult& r) {
         r.fullscreen = false;
         r.noFullscreen = true;
         return true;
     }},
    {nullptr, "--mute", nullptr, "start with the sound off",
     [](const char*, std::ostream&, CommandLineResult& r) {
         r.mute = true;
         r.noMute = false;
         return true;
     }},
    {nullptr, "--no-mute", nullptr, "start with the sound on, whatever was chosen last time",
     [](const char*, std::ostream&, CommandLineResult& r) {
         r.mute = false;
         r.noMute = true;
         return true;
     }},
    {nullptr, "--volume", "N",
     "play the sounds at volume N, from 0 (silent) to 10 (full, the default);\n"
     "each step is 3 dB",
     [](const char* value, std::ostream&, CommandLineResult& r) {
         int volume = 0;
         if (!platform::parseVolume(value, volume)) return false;
         r.volume = volume;
         return true;
     }},
    {nullptr, "--calm", nullptr, "calm faces: each brick changes expression at most three times a second",
     [](const char*, std::ostream&, CommandLineResult& r) {
         r.calm = true;
         r.noCalm = false;
         return true;
     }},
    {nullptr, "--no-calm", nullptr, "faces that change at every repaint, whatever was chosen last time",
     [](const char*, std::ostream&, CommandLineResult& r) {
         r.calm = false;
         r.noCalm = true;
         return true;
     }},
    {nullptr, "--bar-stays", nullptr,
     "the bar stays where the keys or the pad left it until the pointer\n"
     "moves again, for play without a mouse",
     [](const char*, std::ostream&, CommandLineResult& r) {
         r.barStays = true;
         r.noBarStays = false;
         return true;
     }},
    {nullptr, "--no-bar-stays", nullptr, "the bar goes back to the pointer when the keys let go, as designed",
     [](const char*, std::ostream&, CommandLineResult& r) {
         r.barStays = false;
         r.noBarStays = true;
         return true;
     }},
    {nullptr, "--no-autopause", nullptr, "do not pause when the window loses focus or is minimised",
     [](const char*, std::ostream&, CommandLineResult& r) {
         r.autopause = false;
         r.noAutopause = true;
         return true;
     }},
    {nullptr, "--autopause", nullptr, "pause when the window loses focus or is minimised (the default)",
     [](const char*, std::ostream&, CommandLineResult& r) {
         r.autopause = true;
         r.noAutopause = false;
         return true;
     }},
    {"-h", "--help", nullptr, "print this help and the controls, then exit",
     [](const char*, std::ostream& out, CommandLineResult& r) {
         // Here out is ParseCommandLine's buffer, not the real stream. Clearing play also makes
         // the parser skip the action of every later option that takes no value, so "--help
         // --version" prints the help alone.
         PrintHelp(out);
         r.play = false;
         return true;
     }},
    {nullptr, "--version", nullptr, "print the version, then exit",
     [](const char*, std::ostream& out, CommandLineResult& r) {
         PrintVersion(out);
         r.play = false;
         return true;
     }},
};

// The controls, each with the keys or the device first.
const std::pair<const char*, const char*> Controls[] = {
    {"mouse",
     "click EASY, NORMAL or HARD to start a game, click to launch the ball;\n"
     "the bar follows the pointer"},
    {"Left, Right", "move the bar; while an arrow key is held the mouse does not"},
    {"1, 2, 3, E, N, H", "start an EASY, NORMAL or HARD game"},
    {"Enter, Space", "click where the pointer is: launch the ball, leave the result picture"},
    {"F11, Alt+Enter", "switch fullscreen on and off"},
    {"M", "switch the sound off and on"},
    {"-, +", "turn the sound down and up"},
    {"P, Pause", "pause the game and go on; any click goes on too"},
    {"Esc", "leave fullscreen; in a window, pause the game"},
    {"game pad",
     "d-pad or left stick: Left and Right; right stick: the pointer;\n"
     "A (Cross): click; X, Y, B (Square, Triangle, Circle): EASY,\n"
     "NORMAL, HARD; Start: pause; Back (Select): fullscreen;\n"
     "shoulder buttons: sound down and up"},
};

// Four characters stand before the long name either way, "-h, " or four spaces, so the long names
// line up in the help.
std::string OptionNames(const Option& o) {
    std::string names = std::string(o.shortName ? o.shortName : "  ") + (o.shortName ? ", " : "  ") + o.longName;
    if (o.valueName) names += std::string(" ") + o.valueName;
    return names;
}

// One row of two columns; the text's further lines start under its first.
void PrintRow(std::ostream& out, std::size_t column, const std::string& names, const char* text) {
    // The subtraction is unsigned: names must not be longer than column, or the padding count
    // would wrap to a huge number. PrintHelp's choice of column guarantees this.
    out << "  " << names << std::string(column - names.size(), ' ');
    for (const char* c = text; *c; ++c) {
        out << *c;
        // The 2 is the margin written before the names, so the continued text starts exactly under
        // the first line's.
        if (*c == '\n') out << std::string(2 + column, ' ');
    }
    out << '\n';
}

void PrintHelp(std::ostream& out) {
    // One column for the texts of both tables, two spaces past the longest name.
    std::size_t column = 0;
    // The longest entry is "    --default-scale N" with 21 characters, which puts the texts at
    // column 23.
    for (const Option& o : Options) column = std::max(column, OptionNames(o).size() + 2);
    for (const auto& control : Controls) column = std::max(column, std::strlen(control.first) + 2);
    out << "Usage: " << ProgramName << " [OPTION]...\n"
        << "A horror brick-breaker in one window: break the monster faces before they reach your bar.\n"
        << "\nOptions:\n";
    for (const Option& o : Options) PrintRow(out, column, OptionNames(o), o.help);
    out << "\nControls:\n";
    for (const auto& [keys, what] : Controls) PrintRow(out, column, keys, what);
    out << "  click the result picture to return to the menu; close the window to quit\n"
        << "\nThe last scale, fullscreen, sound, volume, calm, bar and autopause choices are\n"
        << "kept in " << platform::settingsPlace() << "\n"
        << "and used at the next start unless an option says otherwise.\n";
}

// The option a word names: "--scale=2" names --scale with its value attached.
const Option* FindOption(const char* arg, const char*& attached) {
    // Cleared on every call, so a non-null pointer afterwards means that this very word carried
    // its value.
    attached = nullptr;
    for (const Option& o : Options) {
        // Whole words only: short options can't be bundled, and "--mute=1" matches no row because
        // --mute takes no value.
        if ((o.shortName && std::strcmp(arg, o.shortName) == 0) || std::strcmp(arg, o.longName) == 0) return &o;
        std::size_t n = std::strlen(o.longName);
        // For "--scale=2", n is 7, arg[7] is '=' and the value starts at arg + 8. Equal first n
        // characters prove that arg[n] is at worst the terminator. "--scale=" yields an empty
        // value, not a missing one, so the next word is not consumed.
        if (o.valueName && std::strncmp(arg, o.longName, n) == 0 && arg[n] == '=') {
            attached = arg + n + 1;
            return &o;
        }
    }
    return nullptr;
}

// Returns a fresh result, so whatever earlier words had set is dropped along with the mistake.
CommandLineResult Mistake(std::ostream& err, const std::string& what) {
    // The word quoted is the caller's, as typed.
    err << ProgramName << ": " << platform::printable(what) << "\n"
        << "Try '" << ProgramName << " --help' for more information.\n";
    CommandLineResult r;
    r.play = false;
    r.exitCode = 2;
    return r;
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // What the options print is held back until every word has been checked,
    // so a mistake never hides behind --help.
    std::ostringstream printed;
    CommandLineResult result;
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        const Option* o = FindOption(argv[i], value);
        // An empty word has '\0' as its first character and is reported as an unexpected argument.
        if (!o)
            return Mistake(err, std::string(argv[i][0] == '-' ? "unrecognized option" : "unexpected argument") + " '" +
                                    argv[i] + "'");
        if (o->valueName && !value) {
            // The next word is taken whatever it looks like: in "--scale --mute", "--mute" becomes
            // the value and is not seen as an option.
            if (i + 1 >= argc) return Mistake(err, std::string("option '") + o->longName + "' needs a value");
            value = argv[++i];
        }
        // After the first option that prints and leaves, the others are only checked.
        if (!o->valueName && !result.play) continue;
        // Options with a value still run after --help, since running them is how the value is
        // checked. The message may quote value because rows without one always return true, so it
        // is never null there.
        if (!o->run(value, printed, result))
            return Mistake(err, std::string("invalid value '") + value + "' for '" + o->longName + "'");
    }
    // Reached only when no word was a mistake; on the early returns the buffered text is discarded
    // and out stays untouched.
    out << printed.str();
    return result;
}
