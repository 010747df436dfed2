// Vimo_ColorMatrix's methods: element access with its assignment form, copy, the products by a
// factor and by a matrix, the inverse, and the message box of the nine elements.
#include "effects/frame/colour_matrix.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "effects/frame/routine.h"
#include "host/host_routines.h"

namespace vimo {

namespace {

ColorMatrixData* DataOf(REALobject matrix) {
    return matrix == nullptr ? nullptr : REALInstanceData<ColorMatrixData>(matrix, ColorMatrixClass());
}

bool InRange(int32_t i, int32_t j) { return i >= 0 && i <= 2 && j >= 0 && j <= 2; }

// A new instance through the host (its constructor runs) holding `data`; nil when the host makes none.
REALobject NewMatrix(const ColorMatrixData& data) {
    REALobject matrix = PluginNewInstance("Vimo_ColorMatrix");
    if (matrix != nullptr) {
        *DataOf(matrix) = data;
    }
    return matrix;
}

double Value(REALobject self, int32_t i, int32_t j) { return InRange(i, j) ? DataOf(self)->m[i][j] : 0.0; }

void SetValue(REALobject self, int32_t i, int32_t j, double value) {
    if (InRange(i, j)) {
        DataOf(self)->m[i][j] = value;
    }
}

void CopyFrom(REALobject self, REALobject source) {
    if (const ColorMatrixData* s = DataOf(source)) {
        *DataOf(self) = *s;
    }
}

REALobject MultiplyByFactor(REALobject self, double factor) {
    const ColorMatrixData& s = *DataOf(self);
    ColorMatrixData r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = factor * s.m[i][j];
        }
    }
    return NewMatrix(r);
}

// R(i, k) = m(k, 0) × source(0, i) + m(k, 1) × source(1, i) + m(k, 2) × source(2, i): the
// transpose of self × source.
REALobject MultiplyByMatrix(REALobject self, REALobject source) {
    const ColorMatrixData* o = DataOf(source);
    if (o == nullptr) {
        return nullptr;
    }
    const ColorMatrixData& s = *DataOf(self);
    ColorMatrixData r;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            r.m[i][k] = s.m[k][0] * o->m[0][i] + s.m[k][1] * o->m[1][i] + s.m[k][2] * o->m[2][i];
        }
    }
    return NewMatrix(r);
}

// The inverse of `source` by its adjugate over its determinant; nil when source is nil or
// singular: a determinant of 0, or a determinant or element of the inverse that is not finite.
REALobject Invert(REALobject, REALobject source) {
    const ColorMatrixData* o = DataOf(source);
    if (o == nullptr) {
        return nullptr;
    }
    const auto& a = o->m;
    ColorMatrixData adjugate;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Cofactor of a(j, i), its minor's rows and columns taken cyclically (sign included).
            const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
            adjugate.m[i][j] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
        }
    }
    const double determinant = a[0][0] * adjugate.m[0][0] + a[0][1] * adjugate.m[1][0] + a[0][2] * adjugate.m[2][0];
    if (determinant == 0.0 || !std::isfinite(determinant)) {
        return nullptr;
    }
    ColorMatrixData inverse;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            inverse.m[i][j] = adjugate.m[i][j] / determinant;
            if (!std::isfinite(inverse.m[i][j])) {
                return nullptr;
            }
        }
    }
    return NewMatrix(inverse);
}

void MessageBox(REALobject self) {
    // A NaN shows as "nan" whatever its sign bit: glibc would print "-nan" where msvcrt's builds
    // print "nan", and x86 makes 0 / 0 a NaN with the sign bit set.
    double m[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double value = DataOf(self)->m[i][j];
            m[i][j] = std::isnan(value) ? std::fabs(value) : value;
        }
    }
    static const char kFormat[] = "%4.2f  %4.2f  %4.2f\n%4.2f  %4.2f  %4.2f\n%4.2f  %4.2f  %4.2f";
    const auto format = [&](char* buffer, size_t size) {
        return std::snprintf(buffer, size, kFormat, m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0],
                             m[2][1], m[2][2]);
    };
    // Measured first: elements of any magnitude are shown in full.
    std::vector<char> text(size_t(format(nullptr, 0)) + 1);
    const int length = format(text.data(), text.size());
    REALstring message = REALBuildString(text.data(), int32_t(length));
    RuntimeMsgBox(message);
    REALUnlockString(message);
}

void Construct(REALobject instance) { *DataOf(instance) = {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}}; }

void Destruct(REALobject) {}

REALmethodDefinition kMethods[] = {
    {Routine<&Value>(), Routine<&SetValue>(), "Value(i as integer, j as integer) as double"},
    {Routine<&CopyFrom>(), nullptr, "CopyFrom(source as Vimo_ColorMatrix)"},
    {Routine<&MultiplyByFactor>(), nullptr, "Multiply(factor as double) as Vimo_ColorMatrix"},
    {Routine<&MultiplyByMatrix>(), nullptr, "Multiply(source as Vimo_ColorMatrix) as Vimo_ColorMatrix"},
    {Routine<&Invert>(), nullptr, "Invert(source as Vimo_ColorMatrix) as Vimo_ColorMatrix"},
    {Routine<&MessageBox>(), nullptr, "MessageBox()"},
};

REALclassDefinition kClass = {
    6,
    "Vimo_ColorMatrix",
    nullptr,
    sizeof(ColorMatrixData),
    0,
    CallbackEdge<&Construct>,
    CallbackEdge<&Destruct>,
    nullptr,
    0,
    kMethods,
    uint32_t(std::size(kMethods)),
    nullptr,
    0,
    nullptr,
    0,
};

}  // namespace

REALclassDefinition& ColorMatrixClass() { return kClass; }

const ColorMatrixData* ColorMatrixOf(REALobject matrix) { return DataOf(matrix); }

}  // namespace vimo
