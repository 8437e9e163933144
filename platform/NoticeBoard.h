#pragma once
// What the player is told over the picture, and for how long: a notice that
// lasts (the pause, until it ends) and one that passes (a sound choice), held
// for a moment and then faded out, the passing one in front. The board only
// keeps time and pictures; the screen that shows it composes them over what
// it presents, never into the game's own picture.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/NoticeText.h"
#include "platform/Types.h"

namespace platform {

struct NoticeContent {
    std::string text;
    int meter = -1;  // lit blocks after the text, 0..MeterSteps; -1: none
    bool operator==(const NoticeContent& o) const { return text == o.text && meter == o.meter; }
};

class NoticeBoard {
public:
    static constexpr int MeterSteps = 10;
    static constexpr std::uint32_t HoldMs = 1200;  // fully shown
    static constexpr std::uint32_t FadeMs = 400;   // then faded out in steps
    static constexpr std::uint32_t FadeStepMs = 50;

    // The lasting notice, or none.
    void last(std::optional<NoticeContent> content);
    // A passing notice, shown from the next step on in place of any other.
    void pass(NoticeContent content);
    // Brings the board to `nowMs`; true when what it shows changed.
    bool step(std::uint32_t nowMs);
    // The picture to show now and its opacity (1..255), or null for none.
    const NoticePicture* shown(std::uint8_t& alpha) const;
    // Whether the notice shown is the lasting one.
    bool showingLasting() const { return !passing_ && lasting_; }
    // Milliseconds until step() would change what is shown; -1: never by itself.
    int wait(std::uint32_t nowMs) const;
    // The widest a notice's picture may be, in its own pixels.
    void setMaxWidth(int w) { maxWidth_ = w; }

private:
    struct Shown {
        NoticeContent content;
        std::shared_ptr<NoticePicture> picture;
        std::uint32_t since = 0;
        std::uint8_t alpha = 255;
    };
    std::shared_ptr<NoticePicture> draw(const NoticeContent& c) const;
    static std::uint8_t fadeAt(std::uint32_t elapsed);

    std::optional<Shown> lasting_;
    std::optional<Shown> passing_;
    std::optional<NoticeContent> pending_;
    bool changed_ = false;  // the lasting notice came or went since the last step
    int maxWidth_ = 480;
};

// Rectangles as the notices' places are reckoned: an empty one holds nothing.
bool empty(const TRect& r);
// The smallest rectangle holding both.
TRect joined(const TRect& a, const TRect& b);
// The part both share, or an empty rectangle.
TRect common(const TRect& a, const TRect& b);

// Where a notice of w x h of its own pixels, shown k times larger, goes in a
// window of windowW x windowH that shows the field at `field`: in the band
// below or above the field (past a frame k wide) where there is room, else
// over the field, a lasting notice in its middle and a passing one near its
// top, clear of the bar.
TRect placeNotice(const TRect& field, int windowW, int windowH, int k, int w, int h, bool lasting);

// Blends `p` at its own size, at (x, y) and `alpha` over all, onto `pixels`
// (width x height, each the page's R, G, B, A bytes in memory order), within
// `clip`.
void blendNoticeRgba(const NoticePicture& p, std::uint8_t alpha, int x, int y, std::uint32_t* pixels, int width,
                     int height, const TRect& clip);

}  // namespace platform
