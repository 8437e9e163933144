#pragma once
// The command line: a few options that print and leave, none that touches play.
#include <ostream>

struct CommandLineResult {
    bool play = true;  // false: the options asked only for output; leave with exitCode
    int exitCode = 0;
};

// Reads argv[1..]; help and version go to out, mistakes to err.
CommandLineResult ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
