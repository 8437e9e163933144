// The tests' own start: SDL's dummy video and audio drivers unless the caller
// chose others, so that the program runs as it is, off the screen and
// silent, outside CTest too.
#include <gtest/gtest.h>

#include "tests/Portable.h"

int main(int argc, char** argv) {
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
        if (!getEnv(name)) setEnv(name, "dummy");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
