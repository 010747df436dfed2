// The effects' own elementary functions, in pairs of doubles (a head and a tail, the value being
// their sum): sine and cosine by a reduction by π/2 in four pieces, a table at j / 64 and short
// series; the arctangent by a table at j / 64 and a short series; the arcsine through it.
#include "effects/frame/portable_math.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>

#include "effects/frame/portable_math_tables.h"

namespace vimo::portable {

namespace {

namespace t = tables;

// head + tail, normalised: head is the double nearest to the sum.
struct Pair {
    double head;
    double tail;
};

Pair TwoSum(double a, double b) {
    const double s = a + b;
    const double v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

// For |a| ≥ |b| (or a = 0).
Pair FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a = high + low with high of 26 bits, so that products of halves are exact.
void Split(double a, double& high, double& low) {
    const double scaled = 134217729.0 * a;  // 2^27 + 1
    high = scaled - (scaled - a);
    low = a - high;
}

Pair TwoProduct(double a, double b) {
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Pair Of(double x) { return {x, 0.0}; }
Pair Of(const double (&entry)[2]) { return {entry[0], entry[1]}; }

Pair operator-(Pair x) { return {-x.head, -x.tail}; }

Pair operator+(Pair x, Pair y) {
    Pair s = TwoSum(x.head, y.head);
    const Pair e = TwoSum(x.tail, y.tail);
    s = FastTwoSum(s.head, s.tail + e.head);
    return FastTwoSum(s.head, s.tail + e.tail);
}

Pair operator-(Pair x, Pair y) { return x + -y; }

Pair operator*(Pair x, Pair y) {
    const Pair p = TwoProduct(x.head, y.head);
    return FastTwoSum(p.head, p.tail + (x.head * y.tail + x.tail * y.head));
}

Pair operator/(Pair x, Pair y) {
    const double q1 = x.head / y.head;
    Pair rest = x - y * Of(q1);
    const double q2 = rest.head / y.head;
    rest = rest - y * Of(q2);
    const double q3 = rest.head / y.head;
    return FastTwoSum(q1, q2) + Of(q3);
}

// One Newton step on the square root of the head: w must be positive.
Pair SquareRoot(Pair w) {
    const double s = Sqrt(w.head);
    const Pair square = TwoProduct(s, s);
    return FastTwoSum(s, (((w.head - square.head) - square.tail) + w.tail) / (2.0 * s));
}

double Magnitude(double x) { return x < 0.0 ? -x : x; }

// The whole number nearest to x (ties to even) by adding and removing 2^52, for any double.
double NearestWhole(double x) {
    constexpr double kTwo52 = 4503599627370496.0;
    if (!(Magnitude(x) < kTwo52)) {
        return x;
    }
    const double shift = x < 0.0 ? -kTwo52 : kTwo52;
    return (x + shift) - shift;
}

// k mod 4, 0..3, for a whole number k.
int QuarterTurns(double k) { return int(k - 4.0 * NearestWhole(k / 4.0 - 0.375)) & 3; }

// x − k × π/2 with |result| ≤ 0.8, and k mod 4. Below 2^20 × π/2 one step does it, the products
// with the first three pieces exact and the fourth's rounding below 2^-150; beyond, every further
// step shrinks the rest by about 2^-50.
struct Reduced {
    Pair rest;
    int quadrant;
};

Reduced ReduceByHalfPi(double x) {
    Reduced reduced{Of(x), 0};
    while (Magnitude(reduced.rest.head) > 0.8) {
        const double k = NearestWhole(reduced.rest.head * t::kTwoOverPi);
        reduced.quadrant = (reduced.quadrant + QuarterTurns(k)) & 3;
        Pair& r = reduced.rest;
        r = r + Of(-k * t::kHalfPiPieces[0]);
        r = r + Of(-k * t::kHalfPiPieces[1]);
        r = r + Of(-k * t::kHalfPiPieces[2]);
        r = r + Of(-k * t::kHalfPiPieces[3]);
    }
    return reduced;
}

// Σ (−1)^n × c(n) × v^n for n = 0..last by Horner's rule, c(n) = coefficient(n): the terms from
// `firstInDoubles` on lie below 2^-55 of the sum and are summed in doubles, the others in pairs.
template <typename Coefficient>
Pair AlternatingSeries(Pair v, int firstInDoubles, int last, Coefficient coefficient) {
    const auto term = [&](int n) { return n % 2 == 0 ? coefficient(n) : -coefficient(n); };
    double small = term(last).head;
    for (int n = last - 1; n >= firstInDoubles; --n) {
        small = small * v.head + term(n).head;
    }
    Pair sum = Of(small);
    for (int n = firstInDoubles - 1; n >= 0; --n) {
        sum = sum * v + term(n);
    }
    return sum;
}

// sin and cos of r, |r| ≤ 0.8: r = j / 64 + u with |u| ≤ 1/128, whose series end at u^13 and
// u^12 (the next terms lie below 2^-130 of the sums).
void SinCosOfRest(Pair r, Pair* sine, Pair* cosine) {
    const double whole = NearestWhole(r.head * 64.0);
    const Pair u = r - Of(whole / 64.0);
    const Pair square = u * u;
    const Pair su =
        u * AlternatingSeries(square, 3, 6, [](int n) { return Of(t::kInverseFactorial[2 * n + 1]); });
    const Pair cu = AlternatingSeries(square, 4, 6, [](int n) { return Of(t::kInverseFactorial[2 * n]); });
    const int j = int(Magnitude(whole));
    const double(&entry)[4] = t::kSinCos[j];
    const Pair sj = whole < 0.0 ? Pair{-entry[0], -entry[1]} : Pair{entry[0], entry[1]};
    const Pair cj{entry[2], entry[3]};
    *sine = sj * cu + cj * su;
    *cosine = cj * cu - sj * su;
}

// 1/3!, 1/5!, ... and 1/2!, 1/4!, ... as doubles, for the series summed in doubles alone.
double Factorial(int n) { return t::kInverseFactorial[n][0]; }

// atan(num / den) for num, den ≥ 0 not both 0: the quotient (or its inverse, from π/2) below 1,
// then atan(c) + atan((q − c) / (1 + q c)) with c = j / 64, whose series ends at the 16th power.
Pair AtanOfQuotient(Pair num, Pair den) {
    const bool inverted = num.head > den.head;
    const Pair q = inverted ? den / num : num / den;
    const double whole = NearestWhole(q.head * 64.0);
    const Pair c = Of(whole / 64.0);
    const Pair u = (q - c) / (Of(1.0) + q * c);
    const Pair series = u * AlternatingSeries(u * u, 4, 8, [](int n) { return Of(t::kInverse[2 * n + 1]); });
    const Pair angle = Of(t::kAtan[int(whole)]) + series;
    return inverted ? Of(t::kHalfPi) - angle : angle;
}

double WithSign(double magnitude, bool negative) { return negative ? -magnitude : magnitude; }

// True when the rounding of head + tail cannot move within the quick forms' margin of error: at
// least 16 times what they carry, 2^-61 of the value plus `absolute`.
bool RoundingSure(Pair value, double absolute) {
    const double margin = absolute + 0x1p-61 * Magnitude(value.head);
    return value.head + (value.tail + margin) == value.head + (value.tail - margin);
}

// atan(num / den) for positive pairs as AtanOfQuotient, in doubles with one correction term; the
// series' cube and beyond (below 2^-22 of the quotient) in doubles alone. False where the
// rounding is not sure.
bool AtanOfQuotientQuick(Pair num, Pair den, double* angle) {
    const bool inverted = num.head > den.head;
    const Pair n = inverted ? den : num, d = inverted ? num : den;
    const double qh = n.head / d.head;
    const Pair back = TwoProduct(qh, d.head);
    const double qt = ((((n.head - back.head) - back.tail) + n.tail) - qh * d.tail) / d.head;
    // u = (q − c) / (1 + q c), c = j / 64: q − c exact in its head, 1 + q c a pair.
    const double whole = NearestWhole(qh * 64.0);
    const double c = whole / 64.0;
    const Pair above = TwoSum(qh - c, qt);
    const Pair qc = TwoProduct(qh, c);
    const Pair one = TwoSum(1.0, qc.head);
    const double belowTail = one.tail + (qc.tail + qt * c);
    const double uh = above.head / one.head;
    const Pair uBack = TwoProduct(uh, one.head);
    const double ut = ((((above.head - uBack.head) - uBack.tail) + above.tail) - uh * belowTail) / one.head;
    const double v = uh * uh;
    const auto inverse = [](int n) { return t::kInverse[n][0]; };
    const double series =
        uh * v * (-inverse(3) + v * (inverse(5) + v * (-inverse(7) + v * (inverse(9) - v * inverse(11)))));
    const double(&entry)[2] = t::kAtan[int(whole)];
    const Pair m = TwoSum(entry[0], uh);
    Pair result = FastTwoSum(m.head, m.tail + ((entry[1] + ut) + series));
    if (inverted) {
        const Pair r = TwoSum(t::kHalfPi[0], -result.head);
        result = FastTwoSum(r.head, r.tail + (t::kHalfPi[1] - result.tail));
    }
    *angle = result.head;
    return RoundingSure(result, 0.0);  // its errors, below 2^-74 beyond j = 0, scale with u there
}

// cos(asin a) = sqrt((1 − a)(1 + a)) for 0 < a < 1, the product exact as a pair.
Pair CosineOfArcsine(double a) { return SquareRoot(TwoSum(1.0, -a) * TwoSum(1.0, a)); }


// sin and cos of what is left of x after the reduction, and its quadrant.
struct Quadrant {
    Pair sine;
    Pair cosine;
    int quadrant;
};

Quadrant SinCosByQuadrant(double x) {
    const Reduced reduced = ReduceByHalfPi(x);
    Quadrant q{{}, {}, reduced.quadrant};
    SinCosOfRest(reduced.rest, &q.sine, &q.cosine);
    return q;
}

double SineOf(const Quadrant& q) {
    return q.quadrant % 2 == 0 ? (q.quadrant == 0 ? q.sine.head : -q.sine.head)
                               : (q.quadrant == 1 ? q.cosine.head : -q.cosine.head);
}

double CosineOf(const Quadrant& q) {
    return q.quadrant % 2 == 0 ? (q.quadrant == 0 ? q.cosine.head : -q.cosine.head)
                               : (q.quadrant == 3 ? q.sine.head : -q.sine.head);
}

bool Finite(double x) { return Magnitude(x) <= std::numeric_limits<double>::max(); }

// What the functions of an angle give for NaN (itself) and infinities (NaN).
double NotAnAngle(double x) { return x != x ? x + x : std::numeric_limits<double>::quiet_NaN(); }

}  // namespace

double Sqrt(double x) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_set_sd(x), _mm_set_sd(x))); }

bool SinCosQuick(double x, double* sine, double* cosine) {
    if (!(Magnitude(x) <= 1e5)) {
        return false;
    }
    // r = x − k × π/2: the products with the first two pieces are exact and so are their
    // differences, kept as pairs; the last two pieces only touch the tail.
    const double k = NearestWhole(x * t::kTwoOverPi);
    const Pair a = TwoSum(x, -k * t::kHalfPiPieces[0]);
    const Pair b = TwoSum(a.head, -k * t::kHalfPiPieces[1]);
    const Pair r = FastTwoSum(b.head, b.tail + ((a.tail - k * t::kHalfPiPieces[2]) - k * t::kHalfPiPieces[3]));
    if (Magnitude(r.head) < 0x1p-10) {
        return false;  // near a multiple of π/2, where the rest has lost too many bits
    }
    // r = j / 64 + u, u = uh + ul with |u| ≤ 1/128 (uh exact); sin u − u and cos u − 1 of uh.
    const double whole = NearestWhole(r.head * 64.0);
    const double uh = r.head - whole / 64.0;
    const double ul = r.tail;
    const double v = uh * uh;
    const double cross = ul * uh;  // cos u = 1 + cu − ul uh, sin u = uh + ul + su, to 2^-100
    const double su = uh * v * (-Factorial(3) + v * (Factorial(5) + v * (-Factorial(7) + v * Factorial(9))));
    const double cu = v * (-Factorial(2) + v * (Factorial(4) + v * (-Factorial(6) + v * Factorial(8))));
    const double(&entry)[4] = t::kSinCos[int(Magnitude(whole))];
    const double sh = whole < 0.0 ? -entry[0] : entry[0], sl = whole < 0.0 ? -entry[1] : entry[1];
    const double ch = entry[2], cl = entry[3];
    // sin r = Sj cos u + Cj sin u and cos r = Cj cos u − Sj sin u: the leading products and sums
    // exact, the small terms rounded to within about 2^-70 together (16 times less than the margin).
    const Pair ps = TwoProduct(ch, uh), pc = TwoProduct(-sh, uh);
    const Pair ms = TwoSum(sh, ps.head), mc = TwoSum(ch, pc.head);
    const Pair s = FastTwoSum(
        ms.head, ms.tail + ((((ps.tail + sl) + (ch * ul + cl * uh - sh * cross)) + ch * su) + sh * cu));
    const Pair c = FastTwoSum(
        mc.head, mc.tail + ((((pc.tail + cl) - (sh * ul + sl * uh + ch * cross)) - sh * su) + ch * cu));
    if (!RoundingSure(s, 0x1p-66) || !RoundingSure(c, 0x1p-66)) {
        return false;
    }
    const double byQuadrant[4][2] = {{s.head, c.head}, {c.head, -s.head}, {-s.head, -c.head}, {-c.head, s.head}};
    *sine = byQuadrant[QuarterTurns(k)][0];
    *cosine = byQuadrant[QuarterTurns(k)][1];
    return true;
}

void SinCosReference(double x, double* sine, double* cosine) {
    if (x == 0.0 || !Finite(x)) {
        *sine = x == 0.0 ? x : NotAnAngle(x);
        *cosine = x == 0.0 ? 1.0 : NotAnAngle(x);
        return;
    }
    const Quadrant q = SinCosByQuadrant(x);
    *sine = SineOf(q);
    *cosine = CosineOf(q);
}

void SinCos(double x, double* sine, double* cosine) {
    if (!SinCosQuick(x, sine, cosine)) {
        SinCosReference(x, sine, cosine);
    }
}

double Sin(double x) {
    double sine, cosine;
    SinCos(x, &sine, &cosine);
    return sine;
}

double Cos(double x) {
    double sine, cosine;
    SinCos(x, &sine, &cosine);
    return cosine;
}

double Tan(double x) {
    if (x == 0.0 || !Finite(x)) {
        return x == 0.0 ? x : NotAnAngle(x);
    }
    const Quadrant q = SinCosByQuadrant(x);
    return q.quadrant % 2 == 0 ? (q.sine / q.cosine).head : -(q.cosine / q.sine).head;
}

bool AsinQuick(double x, double* angle) {
    const double a = Magnitude(x);
    if (!(a >= 0x1p-30 && a < 1.0) || !AtanOfQuotientQuick(Of(a), CosineOfArcsine(a), angle)) {
        return false;
    }
    *angle = WithSign(*angle, x < 0.0);
    return true;
}

double AsinReference(double x) {
    if (x == 0.0 || x != x) {
        return x + x;
    }
    const double a = Magnitude(x);
    if (!(a <= 1.0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (a == 1.0) {
        return WithSign(t::kHalfPi[0], x < 0.0);
    }
    return WithSign(AtanOfQuotient(Of(a), CosineOfArcsine(a)).head, x < 0.0);
}

double Asin(double x) {
    double angle;
    return AsinQuick(x, &angle) ? angle : AsinReference(x);
}

bool AtanQuick(double x, double* angle) {
    const double a = Magnitude(x);
    if (!(a >= 0x1p-30 && a <= 0x1p60) || !AtanOfQuotientQuick(Of(a), Of(1.0), angle)) {
        return false;
    }
    *angle = WithSign(*angle, x < 0.0);
    return true;
}

double AtanReference(double x) {
    if (x == 0.0 || x != x) {
        return x + x;
    }
    const double a = Magnitude(x);
    // Beyond 2^60, π/2 − 1/a rounds to the head of π/2.
    if (a > 0x1p60) {
        return WithSign(t::kHalfPi[0], x < 0.0);
    }
    return WithSign(AtanOfQuotient(Of(a), Of(1.0)).head, x < 0.0);
}

double Atan(double x) {
    double angle;
    return AtanQuick(x, &angle) ? angle : AtanReference(x);
}

}  // namespace vimo::portable
