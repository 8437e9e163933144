// The whole carried-asset loader with one asset replaced by the input, then a
// short game on the headless backend: the menu, a start, a few ticks of play
// and a result picture, clicked away.
//
// Input: an asset's file name, a newline, and the bytes to give it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/Form1.h"
#include "game/FormResource.h"
#include "game/PlayState.h"
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

std::string replacedName;
const std::uint8_t* replacedData = nullptr;
std::size_t replacedSize = 0;

void steps(platform::HeadlessBackend& hb, int n) {
    for (int i = 0; i < n; ++i) {
        hb.advance(4);
        Application->Step();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AssetSource embedded = FormAssetSource();
    FormAssetSource() = [embedded](const std::string& name) {
        if (name != replacedName) return embedded(name);
        AssetBytes b;
        b.data = replacedData;
        b.size = replacedSize;
        b.found = true;
        return b;
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const void* nl = std::memchr(data, '\n', size < 32 ? size : 32);
    if (!nl) return -1;
    std::size_t nameLen = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nl) - data);
    replacedName.assign(reinterpret_cast<const char*>(data), nameLen);
    replacedData = data + nameLen + 1;
    replacedSize = size - nameLen - 1;

    ResetProgramState();
    platform::HeadlessBackend& hb = platform::startHeadless();
    hb.now = 0xFFFFF000u;  // across the clock's wrap on the way
    Application->Title = "Morvane";
    bool created = true;
    try {
        Application->CreateForm(Form1);
    } catch (const EReadError&) {
        created = false;
    }
    if (created) {
        Application->ShowMainForm();
        steps(hb, 40);       // menu frames
        hb.click(200, 120);  // Easy
        steps(hb, 200);      // the start's pause
        hb.mouseMove(250, 300);
        hb.click(250, 300);  // launch
        steps(hb, 300);      // play
        Form1->Lives = 0;    // the next lost ball ends the game
        Form1->BallY = 419;
        Form1->BallDY = 3;
        steps(hb, 400);  // the end's pause and the result picture
        hb.click(250, 200);
        steps(hb, 40);  // back to the menu
    }
    platform::stopApplication();
    ResetProgramState();
    return 0;
}
