/*
 * Stands in for a real window and clock: input is queued by the caller, time moves only when told
 * to, and presented pixels land in a plain array. Immediate input goes straight into one queue,
 * while timed input waits in a second until the clock reaches its tick and pollEvent moves it
 * over. waitUntil advances the clock but stops at the next timed input, so a following poll finds
 * it due. openWindow must come before present, which copies into the array sized there.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <cstring>

#include "platform/Forms.h"

namespace platform {

void HeadlessBackend::mouseDown(int x, int y, TMouseButton b, bool doubleClick) {
    InputEvent e{InputEvent::Kind::MouseDown, x, y, b, doubleClick};
    events_.push_back(e);
}

void HeadlessBackend::mouseUp(int x, int y, TMouseButton b) {
    events_.push_back(InputEvent{InputEvent::Kind::MouseUp, x, y, b, false});
}

void HeadlessBackend::clickAt(std::uint32_t tick, int x, int y, TMouseButton b) {
    timed_.push_back(Timed{tick, InputEvent{InputEvent::Kind::MouseDown, x, y, b, false}});
    timed_.push_back(Timed{tick, InputEvent{InputEvent::Kind::MouseUp, x, y, b, false}});
}

void HeadlessBackend::takeDue() {
    // The signed difference keeps the order right when the 32-bit clock wraps: now 5 and tick
    // 0xFFFFFFFB give 10, so the entry is due. Only the front is tested, so an entry with a later
    // tick holds back those behind it.
    while (!timed_.empty() && static_cast<std::int32_t>(now - timed_.front().tick) >= 0) {
        events_.push_back(timed_.front().event);
        timed_.pop_front();
    }
}

void HeadlessBackend::mouseMove(int x, int y) {
    events_.push_back(InputEvent{InputEvent::Kind::MouseMove, x, y, mbLeft, false});
}

void HeadlessBackend::expose() { events_.push_back(InputEvent{InputEvent::Kind::Expose}); }

void HeadlessBackend::expose(const TRect& r) {
    InputEvent e{InputEvent::Kind::Expose, r.Left, r.Top};
    e.width = r.Width();
    e.height = r.Height();
    events_.push_back(e);
}

void HeadlessBackend::requestClose() { events_.push_back(InputEvent{InputEvent::Kind::Close}); }

void HeadlessBackend::openWindow(const WindowSettings& settings) {
    windowOpen = true;
    window = settings;
    screen.assign(static_cast<std::size_t>(settings.clientWidth) * settings.clientHeight, 0);
    if (settings.icon.argb)
        icon.assign(settings.icon.argb,
                    settings.icon.argb + static_cast<std::size_t>(settings.icon.width) * settings.icon.height);
}

void HeadlessBackend::present(const std::uint32_t* pixels, int pitchBytes, const TRect* rects, int count) {
    ++presents;
    const int w = window.clientWidth, h = window.clientHeight;
    for (int i = 0; i < count; ++i) {
        const int left = std::max(rects[i].Left, 0), right = std::min(rects[i].Right, w);
        // Skipping an empty span also keeps a negative width from becoming a huge size in the
        // copy.
        if (left >= right) continue;
        for (int y = std::max(rects[i].Top, 0); y < std::min(rects[i].Bottom, h); ++y) {
            // Source rows are pitchBytes apart, but rows of screen are packed at w pixels, so each
            // row is copied by itself.
            const auto* row = reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitchBytes;
            std::memcpy(&screen[static_cast<std::size_t>(y) * w + left], row + static_cast<std::size_t>(left) * 4,
                        static_cast<std::size_t>(right - left) * 4);
            presentedPixels += right - left;
        }
    }
}

bool HeadlessBackend::pollEvent(InputEvent& ev) {
    takeDue();
    if (events_.empty()) return false;
    ev = events_.front();
    events_.pop_front();
    return true;
}

void HeadlessBackend::waitUntil(std::optional<std::uint32_t> tick) {
    ++waits;
    // Input already queued ends the wait with the clock unmoved.
    if (!events_.empty()) return;
    std::uint32_t step = 1000;
    if (tick) {
        auto ahead = static_cast<std::int32_t>(*tick - now);
        step = ahead > 0 ? static_cast<std::uint32_t>(ahead) : 0;
    }
    // An endless sleep stops at the test's horizon; past the horizon time still
    // creeps on, so a busy wait always ends.
    auto left = static_cast<std::int32_t>(horizon - now);
    // With now 100, horizon 400 and a deadline of 1000, the step of 900 is cut to 300.
    if (horizonSet && left > 0) {
        if (!tick) step = static_cast<std::uint32_t>(left);
        step = std::min<std::uint32_t>(step, static_cast<std::uint32_t>(left));
    } else if (horizonSet) {
        step = std::min<std::uint32_t>(step, 1);
    }
    if (!timed_.empty()) {
        auto until = static_cast<std::int32_t>(timed_.front().tick - now);
        // Timed input at 250 would cut that to 150; input already due makes it 0.
        step = std::min<std::uint32_t>(step, until > 0 ? static_cast<std::uint32_t>(until) : 0);
    }
    now += step;
}

HeadlessBackend& startHeadless() {
    auto b = std::make_unique<HeadlessBackend>();
    // Taken before the move, after which b no longer owns the backend.
    HeadlessBackend& ref = *b;
    startApplication(std::move(b));
    return ref;
}

}  // namespace platform
