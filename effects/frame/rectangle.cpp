// Vimo_Rectangle's properties and methods. All arithmetic wraps as 32-bit two's complement,
// computed through unsigned integers so that no signed overflow occurs.
#include "effects/frame/rectangle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "effects/frame/routine.h"
#include "host/host_routines.h"

namespace vimo {

namespace {

// Unsigned overflow is defined as modulo 2^32, so Add(INT32_MAX, 1) gives INT32_MIN on every
// build.
int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t Mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// The right edge is the last column inside: left 10 and width 5 give 14, and width 0 gives left −
// 1.
int32_t Right(const RectangleData& r) { return Sub(Add(r.left, r.width), 1); }
int32_t Bottom(const RectangleData& r) { return Sub(Add(r.top, r.height), 1); }

// A nil reference gives null. The methods test this for `other` but dereference it unchecked for
// `self`, so the receiver must be a live instance.
RectangleData* DataOf(REALobject rectangle) {
    return rectangle == nullptr ? nullptr : REALInstanceData<RectangleData>(rectangle, RectangleClass());
}

// trunc(value) as a 32-bit integer: NaN gives 0, values beyond the range saturate.
int32_t TruncateSaturating(double value) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0) {
        return INT32_MAX;
    }
    // The limit is one below INT32_MIN because the cast drops the fraction: −2147483648.5 still
    // truncates to a value that fits.
    if (value <= -2147483649.0) {
        return INT32_MIN;
    }
    return int32_t(value);
}

// These numbers are the last field of each kProperties row and select the case in GetProperty and
// SetProperty, so one pair of functions serves all the rows.
enum PropertyIndex : intptr_t { kLeft = 1, kTop, kWidth, kHeight, kRight, kBottom };

int32_t GetProperty(REALobject instance, intptr_t index) {
    const RectangleData& r = *DataOf(instance);
    switch (index) {
        case kLeft: return r.left;
        case kTop: return r.top;
        case kWidth: return r.width;
        case kHeight: return r.height;
        case kRight: return Right(r);
        case kBottom: return Bottom(r);
        default: return 0;
    }
}

// Setting left or top moves the rectangle, since the size is kept and the far edge follows.
// Setting right or bottom resizes it, since the near edge stays.
void SetProperty(REALobject instance, intptr_t index, int32_t value) {
    RectangleData& r = *DataOf(instance);
    switch (index) {
        case kLeft: r.left = value; break;
        case kTop: r.top = value; break;
        case kWidth: r.width = value; break;
        case kHeight: r.height = value; break;
        // The inverse of Right: with left 10, setting right to 14 stores width 5. A value left of
        // the left edge stores zero or a negative width; nothing clamps it.
        case kRight: r.width = Add(Sub(value, r.left), 1); break;
        case kBottom: r.height = Add(Sub(value, r.top), 1); break;
        default: break;
    }
}

bool IsValid(REALobject self) {
    const RectangleData& r = *DataOf(self);
    return r.width >= 1 && r.height >= 1;
}

// Compares the stored fields alone, so two empty rectangles at different positions are unequal.
// Nil equals no rectangle.
bool Equals(REALobject self, REALobject other) {
    const RectangleData* o = DataOf(other);
    if (o == nullptr) {
        return false;
    }
    const RectangleData& s = *DataOf(self);
    return s.left == o->left && s.top == o->top && s.width == o->width && s.height == o->height;
}

void CopyFrom(REALobject self, REALobject other) {
    // A nil argument leaves the receiver as it was.
    if (const RectangleData* o = DataOf(other)) {
        *DataOf(self) = *o;
    }
}

void OffsetBy(REALobject self, int32_t h, int32_t v) {
    RectangleData& r = *DataOf(self);
    r.left = Add(r.left, h);
    r.top = Add(r.top, v);
}

void MoveTo(REALobject self, int32_t left, int32_t top) {
    RectangleData& r = *DataOf(self);
    r.left = left;
    r.top = top;
}

void Resize(REALobject self, int32_t width, int32_t height) {
    RectangleData& r = *DataOf(self);
    r.width = width;
    r.height = height;
}

// Each side moves inwards, so the size shrinks by twice the inset: left 0, width 10 and h 2 give
// left 2, width 6. Negative insets grow the rectangle, and h 6 on that width gives −2, which
// IsValid then rejects.
void InsetBy(REALobject self, int32_t h, int32_t v) {
    RectangleData& r = *DataOf(self);
    r.left = Add(r.left, h);
    r.top = Add(r.top, v);
    r.width = Sub(r.width, Mul(2, h));
    r.height = Sub(r.height, Mul(2, v));
}

// Left and top stay put; only the size scales, cut toward zero: width 5 by 1.5 is 7.5, stored as
// 7. A NaN factor makes both sides 0.
void ScaleBy(REALobject self, double factor) {
    RectangleData& r = *DataOf(self);
    r.width = TruncateSaturating(double(r.width) * factor);
    r.height = TruncateSaturating(double(r.height) * factor);
}

// The product keeps its low 32 bits: 65536 × 65536 gives 0. Two negative sides give a positive
// area, so IsValid has to be asked separately.
int32_t Area(REALobject self) {
    const RectangleData& r = *DataOf(self);
    return Mul(r.width, r.height);
}

// Empty rectangles are not skipped: {0, 0, 0, 0} joined with {10, 10, 5, 5} becomes {0, 0, 15,
// 15}, because the empty one's corner still counts.
void UnionWith(REALobject self, REALobject other) {
    const RectangleData* o = DataOf(other);
    if (o == nullptr) {
        return;
    }
    RectangleData& s = *DataOf(self);
    // All four edges are worked out before `s` is written, since Right and Bottom read the fields
    // being replaced and `other` may be the receiver itself.
    const int32_t left = std::min(s.left, o->left);
    const int32_t top = std::min(s.top, o->top);
    const int32_t right = std::max(Right(s), Right(*o));
    const int32_t bottom = std::max(Bottom(s), Bottom(*o));
    s = {left, top, Add(Sub(right, left), 1), Add(Sub(bottom, top), 1)};
}

void IntersectWith(REALobject self, REALobject other) {
    const RectangleData* o = DataOf(other);
    if (o == nullptr) {
        return;
    }
    RectangleData& s = *DataOf(self);
    const int32_t left = std::max(s.left, o->left);
    const int32_t top = std::max(s.top, o->top);
    // Here the edges are one past the last pixel, so no 1 is added back. Columns 0..9 and 6..15
    // give min(10, 16) − 6 = 4. Without overlap the width is zero or negative: 0..9 and 20..24
    // give 10 − 20 = −10, and the result is stored anyway.
    const int32_t width = Sub(std::min(Add(s.left, s.width), Add(o->left, o->width)), left);
    const int32_t height = Sub(std::min(Add(s.top, s.height), Add(o->top, o->height)), top);
    s = {left, top, width, height};
}

bool Contains(REALobject self, REALobject other) {
    const RectangleData* o = DataOf(other);
    if (o == nullptr) {
        return false;
    }
    const RectangleData& s = *DataOf(self);
    // Shared edges count as inside. An empty `other` is judged by its edges too: {3, 3, 0, 0} has
    // right and bottom 2 and lies within {0, 0, 10, 10}.
    return s.left <= o->left && s.top <= o->top && Right(s) >= Right(*o) && Bottom(s) >= Bottom(*o);
}

bool Intersects(REALobject self, REALobject other) {
    const RectangleData* o = DataOf(other);
    if (o == nullptr) {
        return false;
    }
    const RectangleData& s = *DataOf(self);
    // Both edges are inclusive, so `<=` asks for at least one common column and row: 0..9 against
    // 10..14 compares 10 <= 9 and fails, so neighbours that merely touch do not intersect.
    return std::max(s.left, o->left) <= std::min(Right(s), Right(*o)) &&
           std::max(s.top, o->top) <= std::min(Bottom(s), Bottom(*o));
}

void MessageBox(REALobject self) {
    const RectangleData& r = *DataOf(self);
    const int32_t right = Right(r);
    const int32_t bottom = Bottom(r);
    const bool valid = r.left <= right && r.top <= bottom;
    // Six numbers of at most 11 characters and 54 of fixed text make 120 with the longer word, so
    // the text is never cut and `length` is its true length.
    char text[160];
    const int length = std::snprintf(text, sizeof text, "left: %ld top: %ld right: %ld bottom: %ld\nwidth: %ld height: %ld\n%s",
                                     long(r.left), long(r.top), long(right), long(bottom), long(r.width),
                                     long(r.height), valid ? "valid" : "invalid");
    REALstring message = REALBuildString(text, int32_t(length));
    RuntimeMsgBox(message);
    REALUnlockString(message);
}

// A new rectangle is empty: its right and bottom read as −1 and IsValid is false until it is given
// a size.
void Construct(REALobject instance) { *DataOf(instance) = {0, 0, 0, 0}; }

// The instance data is four plain integers, so there is nothing to release.
void Destruct(REALobject) {}

REALproperty kProperties[] = {
    {"Rectangle", "left", "integer", 0, Routine<&GetProperty>(), Routine<&SetProperty>(), kLeft},
    {"Rectangle", "top", "integer", 0, Routine<&GetProperty>(), Routine<&SetProperty>(), kTop},
    {"Rectangle", "width", "integer", 0, Routine<&GetProperty>(), Routine<&SetProperty>(), kWidth},
    {"Rectangle", "height", "integer", 0, Routine<&GetProperty>(), Routine<&SetProperty>(), kHeight},
    {"Rectangle", "right", "integer", 0, Routine<&GetProperty>(), Routine<&SetProperty>(), kRight},
    {"Rectangle", "bottom", "integer", 0, Routine<&GetProperty>(), Routine<&SetProperty>(), kBottom},
};

// Routine casts the function pointer, so the compiler cannot check these declarations against the
// C++ signatures; types and order must be kept in step by hand. The receiver comes first in C++
// and is absent from the text.
REALmethodDefinition kMethods[] = {
    {Routine<&IsValid>(), nullptr, "IsValid() as Boolean"},
    {Routine<&Equals>(), nullptr, "Equals(rect as Vimo_Rectangle) as Boolean"},
    {Routine<&CopyFrom>(), nullptr, "CopyFrom(rect as Vimo_Rectangle)"},
    {Routine<&OffsetBy>(), nullptr, "OffsetBy(h as integer, v as integer)"},
    {Routine<&MoveTo>(), nullptr, "MoveTo(left as integer, top as integer)"},
    {Routine<&Resize>(), nullptr, "Resize(width as integer, height as integer)"},
    {Routine<&InsetBy>(), nullptr, "InsetBy(h as integer, v as integer)"},
    {Routine<&ScaleBy>(), nullptr, "ScaleBy(factor as double)"},
    {Routine<&Area>(), nullptr, "Area() as integer"},
    {Routine<&UnionWith>(), nullptr, "UnionWith(rect as Vimo_Rectangle)"},
    {Routine<&IntersectWith>(), nullptr, "IntersectWith(rect as Vimo_Rectangle)"},
    {Routine<&Contains>(), nullptr, "Contains(rect as Vimo_Rectangle) as Boolean"},
    {Routine<&Intersects>(), nullptr, "Intersects(rect as Vimo_Rectangle) as Boolean"},
    {Routine<&MessageBox>(), nullptr, "MessageBox()"},
};

// The fields are positional and the counts come from the arrays, so a new table row needs no
// change here. The record is not const because the host writes into it.
REALclassDefinition kClass = {
    6,
    "Vimo_Rectangle",
    nullptr,
    sizeof(RectangleData),
    0,
    CallbackEdge<&Construct>,
    CallbackEdge<&Destruct>,
    kProperties,
    uint32_t(std::size(kProperties)),
    kMethods,
    uint32_t(std::size(kMethods)),
    nullptr,
    0,
    nullptr,
    0,
};

}  // namespace

REALclassDefinition& RectangleClass() { return kClass; }

const RectangleData* RectangleOf(REALobject rectangle) { return DataOf(rectangle); }

}  // namespace vimo
