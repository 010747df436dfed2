// Drawing by hand into a DC for one call, for the parts above gdi (text, scroll bars, frame
// controls, theme parts): the DC's pixels held for the call, every fill clipped to the DC's
// clip and an optional limit, in 64-bit coordinates so that no position can overflow.
#pragma once

#include <algorithm>
#include <optional>

#include "platform/gdi/dc_internal.h"

namespace platform::gdi {

struct Box {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
    Box Intersect(const Box& other) const {
        return Box{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                   std::min(bottom, other.bottom)};
    }
    static Box Of(const RECT& rect) { return Box{rect.left, rect.top, rect.right, rect.bottom}; }
};

class Painter {
public:
    explicit Painter(HDC dc) : dc_(FindDc(dc)) {
        if (dc_ != nullptr) {
            access_.emplace(*dc_);
            if (access_->Ok()) {
                clip_ = Box::Of(access_->ClipBox());
            }
        }
    }

    bool Ok() const { return access_.has_value() && access_->Ok(); }
    DcRecord& Dc() const { return *dc_; }
    const SurfaceAccess& Access() const { return *access_; }
    const Box& Clip() const { return clip_; }
    // Nothing is drawn outside `limit` from now on.
    void Limit(const Box& limit) { clip_ = clip_.Intersect(limit); }

    // [left, right) x [top, bottom) in one colour.
    void Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, COLORREF colour) const {
        const Box area = Box{left, top, right, bottom}.Intersect(clip_);
        if (!area.Empty()) {
            FillSolid(*access_, RECT{LONG(area.left), LONG(area.top), LONG(area.right), LONG(area.bottom)},
                           colour);
        }
    }
    void Fill(const Box& box, COLORREF colour) const { Fill(box.left, box.top, box.right, box.bottom, colour); }
    void Pixel(int64_t x, int64_t y, COLORREF colour) const { Fill(x, y, x + 1, y + 1, colour); }
    // A one-pixel outline just inside the box.
    void Frame(const Box& box, COLORREF colour) const {
        Fill(box.left, box.top, box.right, box.top + 1, colour);
        Fill(box.left, box.bottom - 1, box.right, box.bottom, colour);
        Fill(box.left, box.top + 1, box.left + 1, box.bottom - 1, colour);
        Fill(box.right - 1, box.top + 1, box.right, box.bottom - 1, colour);
    }
    // A raised (or sunken) edge: light on the top and left, dark on the bottom and right.
    void Edge(const Box& box, COLORREF light, COLORREF dark) const {
        Fill(box.left, box.top, box.right - 1, box.top + 1, light);
        Fill(box.left, box.top + 1, box.left + 1, box.bottom - 1, light);
        Fill(box.left, box.bottom - 1, box.right, box.bottom, dark);
        Fill(box.right - 1, box.top, box.right, box.bottom - 1, dark);
    }
    // A mask of coverage mixed in at (x, y), clipped.
    void Blend(int64_t x, int64_t y, const uint8_t* coverage, int32_t width, int32_t height, COLORREF colour) const {
        const Box area = Box{x, y, x + width, y + height}.Intersect(clip_);
        if (area.Empty()) {
            return;
        }
        const uint8_t* first = coverage + (area.top - y) * width + (area.left - x);
        BlendMask(*access_, int32_t(area.left), int32_t(area.top), first, int32_t(area.right - area.left),
                       int32_t(area.bottom - area.top), width, colour);
    }

    // The classic check mark, seven pixels square, its top-left corner at (left, top).
    void CheckMark(int64_t left, int64_t top, COLORREF colour) const {
        static constexpr int kColumnTops[7] = {2, 3, 4, 3, 2, 1, 0};  // each column a run of three
        for (int column = 0; column < 7; ++column) {
            Fill(left + column, top + kColumnTops[column], left + column + 1, top + kColumnTops[column] + 3, colour);
        }
    }

private:
    DcRecord* dc_;
    std::optional<SurfaceAccess> access_;
    Box clip_{};
};

}  // namespace platform::gdi
