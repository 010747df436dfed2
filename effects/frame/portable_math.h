// The effects' own square root, sine, cosine, tangent, arcsine and arctangent: IEEE double
// arithmetic alone (+ − × ÷ and square root, never fused), so that every build — the 64-bit
// library and the 32-bit DLL over msvcrt — gets the same bits, whatever its C library does.
#pragma once

namespace vimo::portable {

// The correctly rounded square root (SSE2's, on every build).
double Sqrt(double x);

// Carried in pairs of doubles to about 2^-100 and rounded once, so the results are the correctly
// rounded values but for inputs within 2^-100 of a rounding boundary. For |x| below 2^20 × π/2
// the sine, cosine and tangent are that exact; beyond it they stay the same bits on every build
// but lose accuracy as the reduction by π/2 does. NaN and infinities give NaN.
double Sin(double x);
double Cos(double x);
double Tan(double x);
// Both of one angle for the price of one.
void SinCos(double x, double* sine, double* cosine);
// The two ways each of these takes, for the test that compares them: first in doubles with one
// correction term, which gives up (false) where it cannot be sure of the rounding, and for the
// sine and cosine beyond 1e5 and near multiples of π/2, for the others below 2^-30 and (the
// arctangent) beyond 2^60; then in pairs.
bool SinCosQuick(double x, double* sine, double* cosine);
void SinCosReference(double x, double* sine, double* cosine);
bool AsinQuick(double x, double* angle);
double AsinReference(double x);
bool AtanQuick(double x, double* angle);
double AtanReference(double x);
// For x in −1..1; NaN outside.
double Asin(double x);
double Atan(double x);

}  // namespace vimo::portable
