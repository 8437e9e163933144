#include "platform/Process.h"

namespace platform {

// The streams are the ones the program was given; the words arrive as they are.
std::vector<std::string> startProcess(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

bool programHasIcon() { return false; }

}  // namespace platform
