/*
 * Keeps one lasting and one passing notice against a millisecond clock, and works out where a
 * notice's picture goes and how it blends into a page. last() draws its picture at once, while
 * pass() only parks the content until step() draws it and starts its time. shown() then hands out
 * the passing picture in front of the lasting one, and wait() tells how long the caller may sleep
 * before the next step(). A null picture from draw() never becomes a notice.
 */
#include "platform/NoticeBoard.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace platform {

void NoticeBoard::last(std::optional<NoticeContent> content) {
    if (!content) {
        // Clearing an empty board is no change, but one still waiting for step() must survive,
        // hence the or with the old flag.
        changed_ = changed_ || lasting_.has_value();
        lasting_.reset();
        return;
    }
    if (lasting_ && lasting_->content == *content) return;
    Shown s;
    s.content = std::move(*content);
    s.picture = draw(s.content);
    if (!s.picture) return;
    lasting_ = std::move(s);
    changed_ = true;
}

void NoticeBoard::pass(NoticeContent content) { pending_ = std::move(content); }

std::uint8_t NoticeBoard::fadeAt(std::uint32_t elapsed) {
    if (elapsed < HoldMs) return 255;
    constexpr std::uint32_t Steps = FadeMs / FadeStepMs;
    // With 8 steps k runs from 1 to 8: 1200 ms gives 255 * 8 / 9 = 226 and 1599 ms gives 28. Zero
    // is never reached, because step() drops the notice at 1600 ms.
    const std::uint32_t k = (elapsed - HoldMs) / FadeStepMs + 1;
    return static_cast<std::uint8_t>(255 * (Steps + 1 - k) / (Steps + 1));
}

bool NoticeBoard::step(std::uint32_t nowMs) {
    bool changed = changed_;
    changed_ = false;
    if (pending_) {
        const bool same = passing_ && passing_->content == *pending_;
        if (!same) {
            Shown s;
            s.content = std::move(*pending_);
            s.picture = draw(s.content);
            if (s.picture) {
                passing_ = std::move(s);
            } else {
                passing_.reset();
            }
        }
        pending_.reset();
        // The same again starts its moment again.
        if (passing_) {
            // Time counts from this step, not from pass(), so a late step takes nothing off the
            // hold.
            passing_->since = nowMs;
            changed = changed || !same || passing_->alpha != 255;
            passing_->alpha = 255;
        }
    }
    if (passing_) {
        // Unsigned subtraction stays right when the millisecond counter wraps past zero.
        const std::uint32_t elapsed = nowMs - passing_->since;
        if (elapsed >= HoldMs + FadeMs) {
            passing_.reset();
            return true;
        }
        const std::uint8_t a = fadeAt(elapsed);
        if (a != passing_->alpha) {
            passing_->alpha = a;
            changed = true;
        }
    }
    return changed;
}

const NoticePicture* NoticeBoard::shown(std::uint8_t& alpha) const {
    const std::optional<Shown>& s = passing_ ? passing_ : lasting_;
    if (!s) return nullptr;
    alpha = s->alpha;
    return s->picture.get();
}

int NoticeBoard::wait(std::uint32_t nowMs) const {
    if (pending_ || changed_) return 0;
    if (!passing_) return -1;
    const std::uint32_t elapsed = nowMs - passing_->since;
    if (elapsed < HoldMs) return static_cast<int>(HoldMs - elapsed);
    if (elapsed >= HoldMs + FadeMs) return 0;
    // The time left to the next fade boundary: at 1230 ms elapsed, 50 - 30 = 20 ms until the
    // opacity drops again.
    return static_cast<int>(FadeStepMs - (elapsed - HoldMs) % FadeStepMs);
}

bool empty(const TRect& r) { return r.Width() <= 0 || r.Height() <= 0; }

TRect joined(const TRect& a, const TRect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

TRect common(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    return empty(r) ? TRect{0, 0, 0, 0} : r;
}

TRect placeNotice(const TRect& f, int windowW, int windowH, int k, int w, int h, bool lasting) {
    const int nw = w * k, nh = h * k, gap = 2 * k;
    // The inner max keeps the upper bound at 0 or more when the notice is wider than the window,
    // since std::clamp needs ordered bounds.
    const int x = std::clamp(f.Left + (f.Width() - nw) / 2, 0, std::max(0, windowW - nw));
    const int below = windowH - (f.Bottom + k), above = f.Top - k;
    // With k = 2 and h = 20 the band must hold 40 + 2 * 4 = 48 pixels, which leaves at least 4
    // free on either side of the centred notice.
    if (below >= nh + 2 * gap) {
        const int y = f.Bottom + k + (below - nh) / 2;
        return TRect{x, y, x + nw, y + nh};
    }
    if (above >= nh + 2 * gap) {
        const int y = (above - nh) / 2;
        return TRect{x, y, x + nw, y + nh};
    }
    const int y = lasting ? f.Top + (f.Height() - nh) / 2 : f.Top + 6 * k;
    return TRect{x, y, x + nw, y + nh};
}

void blendNoticeRgba(const NoticePicture& p, std::uint8_t alpha, int x, int y, std::uint32_t* pixels, int width,
                     int height, const TRect& clip) {
    const int x0 = std::max({x, clip.Left, 0}), x1 = std::min({x + p.width, clip.Right, width});
    const int y0 = std::max({y, clip.Top, 0}), y1 = std::min({y + p.height, clip.Bottom, height});
    for (int py = y0; py < y1; ++py) {
        const std::uint32_t* from = &p.argb[static_cast<std::size_t>(py - y) * p.width];
        auto* to = reinterpret_cast<std::uint8_t*>(&pixels[static_cast<std::size_t>(py) * width]);
        for (int px = x0; px < x1; ++px) {
            const std::uint32_t s = from[px - x];
            // The pixel's own alpha is scaled by the notice's, rounded: 200 at 128 gives 100. Only
            // the three colour bytes are written below; the page's fourth byte stays as it was.
            const unsigned a = ((s >> 24) * alpha + 127) / 255;
            if (a == 0) continue;
            std::uint8_t* d = to + static_cast<std::size_t>(px) * 4;
            const unsigned rgb[3] = {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((rgb[c] * a + d[c] * (255 - a) + 127) / 255);
        }
    }
}

std::shared_ptr<NoticePicture> NoticeBoard::draw(const NoticeContent& c) const {
    // A notice is a courtesy: a font that cannot be read costs the player
    // the notice, never the game.
    try {
        return std::make_shared<NoticePicture>(
            drawNotice(NoticeFont::embedded(), c.text, c.meter, MeterSteps, maxWidth_));
    } catch (const std::exception& e) {
        // Shared by all boards: embedded() tries again after a failure, so without this flag each
        // later notice could repeat the message.
        static bool said = false;
        if (!said) std::fprintf(stderr, "Morvane: notices are not shown: %s\n", e.what());
        said = true;
        return nullptr;
    }
}

}  // namespace platform
