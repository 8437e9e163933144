#include "platform/Backend.h"

#include "platform/Exceptions.h"

namespace platform {
namespace {
// Never destroyed at exit: when the display connection dies, Xlib ends the
// process with exit(), and tearing the window down then would spin on the
// dead connection. The program stops its backend itself (stopApplication).
std::unique_ptr<Backend>& backendSlot() {
    static auto* slot = new std::unique_ptr<Backend>();
    return *slot;
}
}  // namespace

Backend& backend() {
    auto& b = backendSlot();
    if (!b) throw Exception("No platform backend installed");
    return *b;
}

bool hasBackend() { return backendSlot() != nullptr; }

std::unique_ptr<Backend> setBackend(std::unique_ptr<Backend> b) {
    std::swap(backendSlot(), b);
    return b;
}

}  // namespace platform
