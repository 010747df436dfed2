// The direct rotation: checks (source 2, rotation 22, the later one kept); the public quarter turn
// (3 or 5); the turned picture locked as owned (4); the result (5); each row traced back exactly up
// to its first covered pixel, then walked by whole-pixel steps: by vectors where they take the
// boxes (x86-64 above SSE2, 24 and 32 bits), else one pixel at a time.
#include "effects/geometry/rotate_direct.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "effects/frame/portable_math.h"
#include "effects/frame/routine.h"
#include "effects/geometry/flip_rotate.h"
#include "effects/geometry/checks_and_stages.h"
#include "effects/pictures/pixel_formats.h"
#include "effects/pictures/vector_level.h"

#ifdef VIMO_HAVE_HWY
#include "effects/geometry/rotate_direct_vector.h"
#endif

namespace vimo {

namespace {

constexpr double kPi = kRotationPi;
constexpr double kFiveQuarterPi = 3.9269875;
constexpr double kThreeHalfPi = 4.712385;
constexpr double kThreePi = 9.42477;
constexpr double kPixel = 1048576.0;  // one pixel in sixteenths × 65536
constexpr int64_t kUnit = 65536;

// A double truncated or floored into 64 bits, saturating far beyond any picture.
int64_t Saturated(double value) {
    constexpr double kLimit = 4.0e18;
    if (!(value > -kLimit)) {
        return value != value ? 0 : -int64_t(kLimit);
    }
    return value < kLimit ? int64_t(value) : int64_t(kLimit);
}

int64_t FloorDiv16(int64_t value) { return value >= 0 ? value / 16 : -((-value + 15) / 16); }

// Weight of the first cell of a box edge at `start` sixteenths: what of its pixel lies inside.
int64_t FirstWeight(int64_t start) {
    if (start >= 0) {
        return 16 - start % 16;
    }
    const int64_t rest = (-start) % 16;
    return rest == 0 ? 16 : rest;
}

// n / d for one pixel's sums (n ≤ 255 × d). Up to kTabled the division is one multiplication by
// ceil(2^32 / d), exact for n below 2^20 since d ≤ 2^12; larger boxes divide.
class Quotient {
public:
    static constexpr int64_t kTabled = 4096;
    explicit Quotient(int64_t divisor) : divisor_(divisor) {}
    uint32_t operator()(int64_t n) const {
        if (divisor_ > kTabled) {
            return uint32_t(n / divisor_);
        }
        return uint32_t((uint64_t(n) * Reciprocals()[divisor_]) >> 32);
    }

private:
    static const uint64_t* Reciprocals() {
        static const struct Table {
            uint64_t values[kTabled + 1];
            Table() : values{} {
                for (int64_t d = 1; d <= kTabled; ++d) {
                    values[d] = ((uint64_t(1) << 32) + uint64_t(d) - 1) / uint64_t(d);
                }
            }
        } table;
        return table.values;
    }
    int64_t divisor_;
};

// The box of one result pixel in sixteenths of the turned picture, inclusive.
struct Box {
    int64_t top, bottom, left, right;
};

// Boxes of at most kSmallBox × kSmallBox pixels take the short path.
constexpr int kSmallBox = 4;

// The sums over the box: Q pixels inside the picture through `read`, the rest as `frame`.
template <typename Read>
bool Average(const DirectRotation& plan, const Box& box, uint32_t frame, Read&& read, uint32_t* colour) {
    if (box.top >= 16 * int64_t(plan.sourceHeight) || box.bottom < 0 || box.left >= 16 * int64_t(plan.sourceWidth) ||
        box.right < 0) {
        return false;
    }
    const int64_t rowFirst = FloorDiv16(box.top), rowLast = box.bottom / 16;
    const int64_t colFirst = FloorDiv16(box.left), colLast = box.right / 16;
    const int64_t rowFirstWeight = FirstWeight(box.top), rowLastWeight = box.bottom % 16;
    const int64_t colFirstWeight = FirstWeight(box.left), colLastWeight = box.right % 16;
    if (rowFirst >= 0 && rowLast < plan.sourceHeight && colFirst >= 0 && colLast < plan.sourceWidth &&
        rowLast - rowFirst < kSmallBox && colLast - colFirst < kSmallBox) {
        // The common box: a few pixels, all inside the picture; the same sums in 32 bits.
        const int rows = int(rowLast - rowFirst) + 1, cols = int(colLast - colFirst) + 1;
        uint32_t rowWeights[kSmallBox], colWeights[kSmallBox];
        for (int n = 0; n < kSmallBox; ++n) {
            rowWeights[n] = n == 0 ? uint32_t(rowFirstWeight) : (n == rows - 1 ? uint32_t(rowLastWeight) : 16);
            colWeights[n] = n == 0 ? uint32_t(colFirstWeight) : (n == cols - 1 ? uint32_t(colLastWeight) : 16);
        }
        uint32_t r = 0, g = 0, b = 0, t = 0;
        for (int m = 0; m < rows; ++m) {
            for (int n = 0; n < cols; ++n) {
                const uint32_t c = read(int32_t(colFirst) + n, int32_t(rowFirst) + m);
                const uint32_t weight = rowWeights[m] * colWeights[n];
                r += ((c >> 16) & 255) * weight;
                g += ((c >> 8) & 255) * weight;
                b += (c & 255) * weight;
                t += weight;
            }
        }
        if (t < 1) {
            return false;
        }
        const Quotient divide(t);
        *colour = divide(r) << 16 | divide(g) << 8 | divide(b);
        return true;
    }
    int64_t red = 0, green = 0, blue = 0, total = 0;
    for (int64_t row = rowFirst; row <= rowLast; ++row) {
        const int64_t rowWeight = row == rowFirst ? rowFirstWeight : (row == rowLast ? rowLastWeight : 16);
        const bool rowInside = row >= 0 && row < plan.sourceHeight;
        for (int64_t col = colFirst; col <= colLast; ++col) {
            const int64_t weight =
                rowWeight * (col == colFirst ? colFirstWeight : (col == colLast ? colLastWeight : 16));
            const uint32_t c =
                rowInside && col >= 0 && col < plan.sourceWidth ? read(int32_t(col), int32_t(row)) : frame;
            red += int64_t((c >> 16) & 255) * weight;
            green += int64_t((c >> 8) & 255) * weight;
            blue += int64_t(c & 255) * weight;
            total += weight;
        }
    }
    if (total < 1) {
        return false;
    }
    const Quotient divide(total);
    *colour = divide(red) << 16 | divide(green) << 8 | divide(blue);
    return true;
}

// The box of a traced point (px, py) whose left edge is `left`.
Box BoxAt(const DirectRotation& plan, int64_t px, int64_t py, int64_t left) {
    return {(py + plan.upStepY) / kUnit, (py + plan.leftStepY + 65535) / kUnit, left, (px + 65535) / kUnit};
}

// Inside a row: the box of the pixel after the one traced at (px, py), which steps on to it.
Box StepBox(const DirectRotation& plan, int64_t& px, int64_t& py) {
    const int64_t left = (px + plan.upStepX) / kUnit;
    px -= plan.leftStepX;
    py -= plan.leftStepY;
    return BoxAt(plan, px, py, left);
}

// Every pixel of result row `row`: read(x, y) gives a pixel of the turned picture,
// write(column, row, colour) stores one of the result. Once the row is inside, walk(row, column,
// px, py) may take pixels from `column` on, (px, py) being the traced point of the pixel before
// it, and returns how many; they are the walk's to draw.
template <typename Read, typename Write, typename Walk>
void RotateRow(const DirectRotation& plan, uint32_t frame, int64_t row, Read&& read, Write&& write, Walk&& walk) {
    const int64_t y = row - (plan.height - plan.height / 2);
    const int64_t columnOrigin = plan.width - plan.width / 2;
    const double edge = double(y) <= plan.corner2Y ? std::floor(double(y + 1) * plan.m2 + plan.b2)
                                                   : std::floor(double(y - 1) * plan.m1 + plan.b1);
    const int64_t xStart = Saturated(edge) - 2;
    bool inside = false;
    bool passed = false;
    int64_t px = 0, py = 0;
    // The frame up to the row's start, then the walk until it has passed the picture, then the frame.
    const int64_t start = std::clamp<int64_t>(xStart + columnOrigin, 0, plan.width);
    int64_t column = 0;
    for (; column < start; ++column) {
        write(int32_t(column), int32_t(row), frame);
    }
    for (; column < plan.width && !passed; ++column) {
        const int64_t x = column - columnOrigin;
        uint32_t colour = frame;
        Box box;
        if (!inside) {
            const int64_t ex = x + 1, ey = y + 1;
            const int64_t rho2 = ex * ex + ey * ey;
            if (rho2 == 0) {
                px = plan.centreX * kUnit;
                py = plan.centreY * kUnit;
            } else {
                const double rho = portable::Sqrt(double(rho2));
                double phi = portable::Asin(double(ey) / rho);
                if (ex < 0 && ey > 0) {
                    phi = kPi - phi;
                } else if (ex < 0) {
                    phi = kThreePi - phi;
                }
                double sine, cosine;
                portable::SinCos(phi - plan.radians, &sine, &cosine);
                px = Saturated((double(plan.centreX) + 16.0 * rho * cosine) * 65536.0);
                py = Saturated((double(plan.centreY) + 16.0 * rho * sine) * 65536.0);
            }
            box = BoxAt(plan, px, py, (px + plan.diagonalX) / kUnit);
        } else {
            box = StepBox(plan, px, py);
        }
        if (Average(plan, box, frame, read, &colour)) {
            inside = true;
        } else if (inside) {
            passed = true;
        }
        write(int32_t(column), int32_t(row), colour);
        if (inside && !passed) {
            const int64_t walked = walk(row, column + 1, px, py);
            column += walked;
            px -= walked * plan.leftStepX;
            py -= walked * plan.leftStepY;
        }
    }
    for (; column < plan.width; ++column) {
        write(int32_t(column), int32_t(row), frame);
    }
}

#ifdef VIMO_HAVE_HWY
// The vector walk takes pictures whose positions and byte offsets fit its lanes, above SSE2.
bool WalksByVectors(const DirectRotation& plan, const LockedPicture& turned) {
    return VectorLevelInUse() != VectorLevel::kSse2 && plan.sourceWidth <= kDirectWalkMaxSide &&
           plan.sourceHeight <= kDirectWalkMaxSide &&
           int64_t(turned.stride()) * plan.sourceHeight <= kDirectWalkMaxBytes;
}

// A row's pixels that the vectors take, from `column` on, (px, py) traced before the first.
struct WalkRun {
    int64_t column, count, px, py;
};

// Draws `run` of result row `out` by row vectors, the pixels they leave one at a time.
template <typename Read, typename Write>
void DrawRun(const DirectRotation& plan, const DirectWalk& walk, const WalkRun& run, int64_t row, uint8_t* out,
             int32_t bytes, Read&& read, Write&& write) {
    const int64_t done = DirectWalkRowVector(walk, run.px, run.py, int32_t(run.count), out + run.column * bytes);
    int64_t px = run.px - done * plan.leftStepX, py = run.py - done * plan.leftStepY;
    for (int64_t column = run.column + done; column < run.column + run.count; ++column) {
        uint32_t colour = 0;
        Average(plan, StepBox(plan, px, py), 0, read, &colour);  // wholly inside: no frame in it
        write(int32_t(column), int32_t(row), colour);
    }
}

// Rows four at a time: each walked by RotateRow, which leaves the runs of pixels the vectors take
// aside; the columns that the four rows' longest runs share are drawn in blocks of 4 × 4, the
// rest of every run a row at a time.
template <typename Read, typename Write>
void RotateRowsByVectors(const DirectRotation& plan, uint32_t frame, const DirectWalk& walk, uint8_t* out,
                         ptrdiff_t outStride, Read&& read, Write&& write) {
    std::vector<WalkRun> runs[4];
    const auto rowAt = [&](int64_t row) { return out - ptrdiff_t(row) * outStride; };
    for (int64_t first = 0; first < plan.height; first += 4) {
        const int64_t rows = std::min<int64_t>(4, plan.height - first);
        for (int64_t i = 0; i < rows; ++i) {
            runs[i].clear();
            RotateRow(plan, frame, first + i, read, write, [&](int64_t, int64_t column, int64_t px, int64_t py) {
                const int64_t count = DirectWalkFittingVector(walk, px, py, int32_t(plan.width - column));
                if (count > 0) {
                    runs[i].push_back({column, count, px, py});
                }
                return count;
            });
        }
        // The shared columns [from, to) of the rows' longest runs.
        int64_t from = 0, to = rows == 4 ? plan.width : 0;
        const WalkRun* longest[4] = {};
        for (int64_t i = 0; i < rows && to > from; ++i) {
            for (const WalkRun& run : runs[i]) {
                if (longest[i] == nullptr || run.count > longest[i]->count) {
                    longest[i] = &run;
                }
            }
            if (longest[i] == nullptr) {
                to = from;
                break;
            }
            from = std::max(from, longest[i]->column);
            to = std::min(to, longest[i]->column + longest[i]->count);
        }
        int64_t blocked = 0;
        if (to - from >= 4) {
            int64_t px[4], py[4];
            uint8_t* rowOut[4];
            for (int i = 0; i < 4; ++i) {
                const int64_t ahead = from - longest[i]->column;
                px[i] = longest[i]->px - ahead * plan.leftStepX;
                py[i] = longest[i]->py - ahead * plan.leftStepY;
                rowOut[i] = rowAt(first + i) + from * walk.bytes;
            }
            blocked = DirectWalkBlocksVector(walk, px, py, int32_t(to - from), rowOut);
        }
        for (int64_t i = 0; i < rows; ++i) {
            for (const WalkRun& run : runs[i]) {
                if (blocked == 0 || &run != longest[i]) {
                    DrawRun(plan, walk, run, first + i, rowAt(first + i), walk.bytes, read, write);
                    continue;
                }
                // Before the blocks, and after them.
                const int64_t before = from - run.column, after = run.column + run.count - (from + blocked);
                DrawRun(plan, walk, {run.column, before, run.px, run.py}, first + i, rowAt(first + i), walk.bytes,
                        read, write);
                const int64_t skipped = from + blocked - run.column;
                DrawRun(plan, walk,
                        {from + blocked, after, run.px - skipped * plan.leftStepX, run.py - skipped * plan.leftStepY},
                        first + i, rowAt(first + i), walk.bytes, read, write);
            }
        }
    }
}
#endif

const REALmethodDefinition kMethods[] = {
    {Routine<&FreeRotateDirect>(), nullptr,
     "Vimo_FreeRotateDirect(rotation as double, frame_color as color) as picture"},
    {AcceleratedRoutine<&FreeRotateDirect>(), nullptr,
     "Vimo_FreeRotateDirect(rotation as double, frame_color as color, accelerated as boolean) as picture"},
};

}  // namespace

std::span<const REALmethodDefinition> FreeRotateDirectMethods() { return kMethods; }

DirectRotation PlanDirectRotation(double radians, int32_t width, int32_t height) {
    DirectRotation plan{};
    plan.sourceWidth = width;
    plan.sourceHeight = height;
    plan.radians = radians;
    const int64_t w = width, h = height;
    const TurnedCorners corners = TurnedCornersOf(w, h, radians);
    const double d = corners.diagonal;
    plan.width = Saturated(std::ceil(d * portable::Cos(corners.a4)));
    plan.height = Saturated(std::ceil(d * portable::Sin(corners.a1)));
    const double k1x = d / 2 * portable::Cos(corners.a1), k1y = d / 2 * portable::Sin(corners.a1);
    const double k2x = d / 2 * portable::Cos(corners.a2), k2y = d / 2 * portable::Sin(corners.a2);
    const double k3x = d / 2 * portable::Cos(corners.a3), k3y = d / 2 * portable::Sin(corners.a3);
    plan.corner2Y = k2y;
    plan.m1 = (k2x - k1x) / (k2y - k1y);
    plan.b1 = k2x - plan.m1 * k2y;
    plan.m2 = (k3x - k2x) / (k3y - k2y);
    plan.b2 = k2x - plan.m2 * k2y;
    plan.centreX = plan.width / 2 - (plan.width - 16 * w) / 2;
    plan.centreY = plan.height / 2 - (plan.height - 16 * h) / 2;
    plan.leftStepX = Saturated(kPixel * portable::Cos(kPi - radians));
    plan.leftStepY = Saturated(kPixel * portable::Sin(kPi - radians));
    plan.upStepX = Saturated(kPixel * portable::Cos(kThreeHalfPi - radians));
    plan.upStepY = Saturated(kPixel * portable::Sin(kThreeHalfPi - radians));
    plan.diagonalX = Saturated(kPixel * portable::Sqrt(2.0) * portable::Cos(kFiveQuarterPi - radians));
    return plan;
}

void DrawDirectRotation(const DirectRotation& plan, const LockedPicture& turned, const LockedPicture& result,
                        uint32_t frameColour) {
    if (!turned.locked() || !result.locked() || turned.width() != plan.sourceWidth ||
        turned.height() != plan.sourceHeight || result.width() != plan.width || result.height() != plan.height) {
        return;
    }
    const bool done = WithFormats(turned, result, [&](const auto& reader, auto writer) {
        using R = std::decay_t<decltype(reader)>;
        using W = decltype(writer);
        // Rows from the top row's address, held locally: stores through byte pointers would
        // otherwise make every read fetch the pictures' geometry again.
        const uint8_t* const in = turned.RowAddress(0);
        const ptrdiff_t inStride = turned.stride();
        uint8_t* const out = result.RowAddress(0);
        const ptrdiff_t outStride = result.stride();
        const auto read = [=](int32_t x, int32_t y) {
            return reader.Read(in - ptrdiff_t(y) * inStride + ptrdiff_t(x) * R::kBytes);
        };
        const auto write = [=](int32_t column, int32_t row, uint32_t colour) {
            W::Write(out - ptrdiff_t(row) * outStride + ptrdiff_t(column) * W::kBytes, colour);
        };
#ifdef VIMO_HAVE_HWY
        if constexpr (std::is_same_v<R, W> && (std::is_same_v<R, Pixel24> || std::is_same_v<R, Pixel32>)) {
            if (WalksByVectors(plan, turned)) {
                const DirectWalk walk{turned.RowAddress(plan.sourceHeight - 1),
                                      turned.stride(),
                                      plan.sourceWidth,
                                      plan.sourceHeight,
                                      R::kBytes,
                                      plan.leftStepX,
                                      plan.leftStepY,
                                      plan.upStepX,
                                      plan.upStepY};
                RotateRowsByVectors(plan, frameColour & 0xFFFFFF, walk, out, outStride, read, write);
                return;
            }
        }
#endif
        for (int64_t row = 0; row < plan.height; ++row) {
            RotateRow(plan, frameColour & 0xFFFFFF, row, read, write,
                      [](int64_t, int64_t, int64_t, int64_t) { return int64_t(0); });
        }
    });
    if (!done) {
        DrawDirectRotationReference(plan, turned, result, frameColour);
    }
}

// Written out pixel by pixel on its own, sharing only the plan's numbers with RotateRows and
// Average: its own trace, box, weights, sums and divisions, every pixel through the codecs.
void DrawDirectRotationReference(const DirectRotation& plan, const LockedPicture& turned, const LockedPicture& result,
                                 uint32_t frameColour) {
    if (!turned.locked() || !result.locked() || turned.width() != plan.sourceWidth ||
        turned.height() != plan.sourceHeight || result.width() != plan.width || result.height() != plan.height) {
        return;
    }
    const uint32_t frame = frameColour & 0xFFFFFF;
    const int64_t across = 16 * int64_t(plan.sourceWidth), down = 16 * int64_t(plan.sourceHeight);
    // Weight of cell `cell` of a box edge running from sixteenth `start` (in cell `first`) to
    // sixteenth `end` (in cell `last`); a box within one cell takes the first cell's weight.
    const auto weightOf = [](int64_t cell, int64_t first, int64_t start, int64_t last, int64_t end) -> int64_t {
        if (cell == first) {
            return start >= 0 ? 16 - start % 16 : ((-start) % 16 == 0 ? 16 : (-start) % 16);
        }
        return cell == last ? end % 16 : 16;
    };
    for (int64_t row = 0; row < plan.height; ++row) {
        uint8_t* const out = result.RowAddress(int32_t(row));
        const int64_t y = row - (plan.height - plan.height / 2);
        const double edgeX =
            double(y) > plan.corner2Y ? (double(y) - 1) * plan.m1 + plan.b1 : (double(y) + 1) * plan.m2 + plan.b2;
        const int64_t xStart = Saturated(std::floor(edgeX)) - 2;
        bool inside = false, passed = false;
        int64_t pointX = 0, pointY = 0;
        for (int64_t column = 0; column < plan.width; ++column) {
            const int64_t x = column - (plan.width - plan.width / 2);
            uint32_t pixel = frame;
            if (!passed && x >= xStart) {
                int64_t left = 0;
                if (inside) {
                    left = (pointX + plan.upStepX) / 65536;
                    pointX -= plan.leftStepX;
                    pointY -= plan.leftStepY;
                } else {
                    const int64_t cornerX = x + 1, cornerY = y + 1;
                    const int64_t square = cornerX * cornerX + cornerY * cornerY;
                    pointX = plan.centreX * 65536;
                    pointY = plan.centreY * 65536;
                    if (square != 0) {
                        const double distance = portable::Sqrt(double(square));
                        const double sine = portable::Asin(double(cornerY) / distance);
                        // The corner's angle, with π as 3.14159 and 3π as 9.42477.
                        const double angle = cornerX >= 0 ? sine : (cornerY > 0 ? 3.14159 - sine : 9.42477 - sine);
                        double turnedSine, turnedCosine;
                        portable::SinCos(angle - plan.radians, &turnedSine, &turnedCosine);
                        pointX = Saturated(65536.0 * (double(plan.centreX) + 16.0 * distance * turnedCosine));
                        pointY = Saturated(65536.0 * (double(plan.centreY) + 16.0 * distance * turnedSine));
                    }
                    left = (pointX + plan.diagonalX) / 65536;
                }
                const int64_t top = (pointY + plan.upStepY) / 65536;
                const int64_t bottom = (pointY + plan.leftStepY + 65535) / 65536;
                const int64_t right = (pointX + 65535) / 65536;
                int64_t red = 0, green = 0, blue = 0, total = 0;
                if (top < down && bottom >= 0 && left < across && right >= 0) {
                    const int64_t firstRow = top >= 0 ? top / 16 : (top - 15) / 16, lastRow = bottom / 16;
                    const int64_t firstColumn = left >= 0 ? left / 16 : (left - 15) / 16, lastColumn = right / 16;
                    for (int64_t sy = firstRow; sy <= lastRow; ++sy) {
                        const int64_t rowWeight = weightOf(sy, firstRow, top, lastRow, bottom);
                        for (int64_t sx = firstColumn; sx <= lastColumn; ++sx) {
                            const int64_t weight = rowWeight * weightOf(sx, firstColumn, left, lastColumn, right);
                            const bool within = sy >= 0 && sy < plan.sourceHeight && sx >= 0 && sx < plan.sourceWidth;
                            const uint32_t c =
                                within ? ReadColor(turned, turned.RowAddress(int32_t(sy)), int32_t(sx)) : frame;
                            red += weight * int64_t(c >> 16 & 255);
                            green += weight * int64_t(c >> 8 & 255);
                            blue += weight * int64_t(c & 255);
                            total += weight;
                        }
                    }
                }
                if (total >= 1) {
                    pixel = uint32_t(red / total) << 16 | uint32_t(green / total) << 8 | uint32_t(blue / total);
                    inside = true;
                } else if (inside) {
                    passed = true;
                }
            }
            WriteColor(result, out, int32_t(column), pixel);
        }
    }
}

REALpicture FreeRotateDirect(REALpicture source, double rotation, uint32_t frameColour) {
    LastError = kErrorNone;
    if (!PassEveryCheck(
            {{source == nullptr, kErrorSourceNil}, {!(rotation >= 0.0 && rotation < 360.0), kErrorRotation}})) {
        return nullptr;
    }
    const int32_t q = int32_t(std::floor(rotation / 90.0));
    const double a = rotation - 90.0 * q;
    REALpicture quarter = FlipRotate(source, false, false, q);
    if (a == 0.0 || quarter == nullptr) {
        return quarter;
    }
    LockedPicture turned;
    if (!turned.Lock(quarter, false, true)) {
        LastError = kErrorIntermediateLock;
        return nullptr;
    }
    const DirectRotation plan = PlanDirectRotation(a * 2.0 * kPi / 360.0, turned.width(), turned.height());
    MaskedPicture result;
    if (!MakeStage(result, false, plan.width, plan.height, turned.bitCount(), kErrorResultLock)) {
        return nullptr;
    }
    DrawDirectRotation(plan, turned, result.picture, frameColour);
    return result.Detach();
}

}  // namespace vimo
