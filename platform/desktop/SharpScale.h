#pragma once
// "Sharp bilinear" scaling to a size that is not a whole multiple: the
// picture enlarged by the next whole number, then reduced smoothly to the
// size. Each source pixel keeps its own colour but for at most one mixed
// pixel at each edge, so nothing blurs and no pixel comes out wider than its
// neighbours by more than that one.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

class SharpScale {
public:
    // Tables for a srcW x srcH picture shown at dstW x dstH.
    void setup(int srcW, int srcH, int dstW, int dstH);
    bool matches(int srcW, int srcH, int dstW, int dstH) const {
        return srcW == srcW_ && srcH == srcH_ && dstW == static_cast<int>(x_.size()) &&
               dstH == static_cast<int>(y_.size());
    }
    // Writes the part `part` of the scaled picture (in its own coordinates)
    // from the whole of `src` to `dst` with the scaled picture's corner at
    // (left, top). Both surfaces hold 32-bit pixels of the same format.
    void draw(const SDL_Surface* src, SDL_Surface* dst, int left, int top, const SDL_Rect& part);

private:
    // Per output column (or row): the first source pixel and the weight of
    // the next one, out of 256 (0: the first alone).
    struct Tap {
        int at;
        int weight;
    };
    static std::vector<Tap> taps(int src, int dst);
    int srcW_ = 0;
    int srcH_ = 0;
    std::vector<Tap> x_;
    std::vector<Tap> y_;
    // Source rows scaled across, each once per draw, then mixed down.
    std::vector<std::uint32_t> across_;
};

}  // namespace platform
