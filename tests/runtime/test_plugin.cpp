// A small plug-in for the runtime's suites: classes with field and indexed properties, an
// assignment form, overloads of every kind, ByRef parameters, extensions of "picture", and
// results whose registers carry garbage beyond the declared type.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/host_routines.h"

namespace {

// Gives the host a plug-in with known answers, so that suites can tell which function ran and how
// its arguments and result were passed. REALPluginMain registers static tables that pair function
// pointers with declaration text, and calls then arrive through those pointers. Instance functions
// reach their data through the class definition that was registered. The two counters are shared
// by all points and rise with each construction and destruction, so tests should compare
// differences.
int32_t g_constructed = 0;
int32_t g_destructed = 0;

// The property table hands out byte offsets into this struct, so a field's type has to agree with
// the type declared for it there. The string and object fields hold references that the destructor
// gives up.
struct PointData {
    int32_t x;
    int32_t y;
    double weight;
    bool flag;
    uint32_t colour;
    REALstring label;
    REALobject other;
};

struct GridData {
    double cells[4];
};

// Declared ahead because of a circle: the accessors below need the definitions, the definitions
// need the tables, and the tables need functions that use the accessors.
REALclassDefinition& PointClass();
REALclassDefinition& GridClass();

PointData* Point(REALobject instance) { return REALInstanceData<PointData>(instance, PointClass()); }
GridData* Grid(REALobject instance) { return REALInstanceData<GridData>(instance, GridClass()); }

// A new point therefore reads x as 1, y as 2 and total as 3 until something changes it.
void PointConstructor(REALobject instance) {
    ++g_constructed;
    Point(instance)->x = 1;
    Point(instance)->y = 2;
}

// Gives up the references held by the two fields; without this a label or partner would outlive
// the point and show up as a leak.
void PointDestructor(REALobject instance) {
    ++g_destructed;
    REALUnlockString(Point(instance)->label);
    REALUnlockObject(Point(instance)->other);
}

// Indexed properties: 1 = x, 2 = y, 3 = x + y (read-only through the getter).
int32_t PointGetter(REALobject instance, intptr_t param) {
    // The number comes from the last column of the property's table row, which lets one getter
    // serve three properties. A number outside 1 to 3 reads as 0.
    PointData* data = Point(instance);
    return param == 1 ? data->x : param == 2 ? data->y : param == 3 ? data->x + data->y : 0;
}

// The number 3 changes nothing here, in step with "total", whose row has no setter.
void PointSetter(REALobject instance, intptr_t param, int32_t value) {
    if (param == 1) Point(instance)->x = value;
    if (param == 2) Point(instance)->y = value;
}

// The "triple" row passes 3, so a weight of 2.5 reads as 7.5.
double PointScaled(REALobject instance, intptr_t param) { return Point(instance)->weight * static_cast<double>(param); }

void Offset(REALobject instance, int32_t dx, int32_t dy) {
    Point(instance)->x += dx;
    Point(instance)->y += dy;
}

// Overloads that tell which one ran.
int32_t PickInteger(REALobject, int32_t) { return 1; }
int32_t PickDouble(REALobject, double) { return 2; }
int32_t PickColor(REALobject, uint32_t) { return 3; }
int32_t PickBoolean(REALobject, bool) { return 4; }
int32_t PickString(REALobject, REALstring) { return 5; }
// This and the picture form have the same C++ signature, so only the class named in the
// declaration text can tell them apart.
int32_t PickPoint(REALobject, REALobject) { return 6; }
int32_t PickPicture(REALobject, REALobject) { return 7; }
int32_t PickTwo(REALobject, int32_t, double) { return 8; }
int32_t PickTwoDouble(REALobject, double, double) { return 9; }

// Every argument type at once, written back as text.
REALstring Describe(REALobject instance, int32_t a, double b, bool c, uint32_t d, REALstring s) {
    // With null contents the length stays usable as a zero precision, and an empty literal stands
    // in for the bytes.
    size_t length = 0;
    const char* bytes = REALGetStringContents(s, &length);
    char text[256];
    // The instance's own x comes first, to show that the right object arrived. On a new point, the
    // arguments 2, 0.5, true, 0xFF and "s" give "1 2 0.5 1 0000FF s".
    const int n = std::snprintf(text, sizeof text, "%d %d %.17g %d %06X %.*s", Point(instance)->x, a, b, c ? 1 : 0,
                                d, static_cast<int>(length), bytes != nullptr ? bytes : "");
    return REALBuildString(text, n);
}

// ByRef parameters arrive as pointers to write through. 7 by 2 gives 3 and 3.5; a zero divisor
// writes zero to both and divides nothing.
void Divide(REALobject, int32_t a, int32_t b, int32_t* quotient, double* ratio) {
    *quotient = b != 0 ? a / b : 0;
    *ratio = b != 0 ? static_cast<double>(a) / b : 0.0;
}

// Takes an extra reference for the caller, so that releasing the result does not use up the one
// the point's field holds.
REALobject Partner(REALobject instance) {
    REALobject other = Point(instance)->other;
    REALLockObject(other);
    return other;
}

// Results with garbage in the bytes beyond the declared type, as a register may hold them.
uint32_t BoolWithHighBytes(REALobject, int32_t truth) { return 0xABCDEF00u | static_cast<uint32_t>(truth & 1); }
// A value of 5 returns as 0xDEADBEEF00000005. The inner cast keeps a negative value from being
// sign-extended, which would overwrite the garbage with ones.
uint64_t IntegerWithHighBytes(REALobject, int32_t value) {
    return 0xDEADBEEF00000000ull | static_cast<uint32_t>(value);
}
// The byte a boolean argument arrives as.
int32_t RawBoolean(REALobject, uint8_t value) { return value; }

// Cells lie row by row, so (1, 0) is cells[2]. The indexes are checked separately, because (0, 2)
// would otherwise land on that same cell.
double GridValue(REALobject instance, int32_t i, int32_t j) {
    return i >= 0 && i < 2 && j >= 0 && j < 2 ? Grid(instance)->cells[i * 2 + j] : 0.0;
}

// The assigned value follows the indexes as the last argument. An index outside 0 to 1 drops the
// assignment silently.
void GridSetValue(REALobject instance, int32_t i, int32_t j, double value) {
    if (i >= 0 && i < 2 && j >= 0 && j < 2) Grid(instance)->cells[i * 2 + j] = value;
}

// Globals.
int32_t Constructed() { return g_constructed; }
int32_t Destructed() { return g_destructed; }
double Version() { return REALGetRBVersion(); }
// Reads the very definition that was registered, so a value the host stores in it becomes visible
// to a test.
int32_t DataOffset() { return static_cast<int32_t>(PointClass().forSystemUse); }
int32_t EncodingOf(REALstring s) { return static_cast<int32_t>(REALGetStringEncoding(s)); }
// Multiplying as unsigned makes overflow wrap instead of being undefined: 1073741824 comes back as
// -2147483648. Sum3 adds the same way.
int32_t Twice(int32_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x) * 2u); }
int32_t Sum3(int32_t a, int32_t b, int32_t c) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) + static_cast<uint32_t>(c));
}
void Say(REALstring s) { RuntimeMsgBox(s); }
REALstring Str(double v) { return StringStr(v); }

// Returns a new string with a reference of its own, leaving the argument's reference untouched.
REALstring Echo(REALstring s) {
    size_t length = 0;
    const char* bytes = REALGetStringContents(s, &length);
    return REALBuildString(bytes, static_cast<int32_t>(length));
}

// The name is in lower case although the class is registered as "TestPoint", so this works only if
// the lookup ignores case. The new reference passes to the caller.
REALobject MakePoint(int32_t x, int32_t y) {
    REALobject point = PluginNewInstance("testpoint");
    Point(point)->x = x;
    Point(point)->y = y;
    return point;
}

// Creates the same class from a looked-up class reference instead of a name.
REALobject MakeByReference() { return CreateInstance(pluginObjectType("TestPoint")); }

// Extension of "picture".
int32_t Probe(REALpicture picture, int32_t x) { return picture == nullptr ? -1 : x + 1; }
// The number is 42 from the table row, so 0 can only mean that no picture arrived.
int32_t PictureTag(REALpicture picture, intptr_t param) { return picture == nullptr ? 0 : static_cast<int32_t>(param); }
// The four shapes of the shears' overloads, each telling which one ran.
int32_t ShearPlain(REALpicture, int32_t, int32_t, double) { return 1; }
// With five arguments, only the type of the last one, boolean or color, separates this form from
// the framed one.
int32_t ShearAccelerated(REALpicture, int32_t, int32_t, double, bool) { return 2; }
int32_t ShearFramed(REALpicture, int32_t, int32_t, double, uint32_t) { return 3; }
int32_t ShearFramedAccelerated(REALpicture, int32_t, int32_t, double, uint32_t, bool) { return 4; }

template <typename F>
REALproc Proc(F* function) {
    // The cast drops the signature, which leaves the declaration text as the description of the
    // call. The two have to be changed together.
    return reinterpret_cast<REALproc>(function);
}

// The last column has two meanings: with no getter or setter it is a byte offset into PointData,
// otherwise it is the number passed to the functions. The double "outside" starts four bytes
// before the struct's end, so it would run four bytes past it.
REALproperty g_pointProperties[] = {
    {"Position", "x", "Integer", 0, nullptr, nullptr, offsetof(PointData, x)},
    {"Position", "weight", "double", 0, nullptr, nullptr, offsetof(PointData, weight)},
    {"Position", "flag", "boolean", 0, nullptr, nullptr, offsetof(PointData, flag)},
    {"Position", "colour", "color", 0, nullptr, nullptr, offsetof(PointData, colour)},
    {"Position", "label", "string", 0, nullptr, nullptr, offsetof(PointData, label)},
    {"Position", "other", "TestPoint", 0, nullptr, nullptr, offsetof(PointData, other)},
    {"Position", "first", "integer", 0, Proc(&PointGetter), Proc(&PointSetter), 1},
    {"Position", "second", "integer", 0, Proc(&PointGetter), Proc(&PointSetter), 2},
    {"Position", "total", "integer", 0, Proc(&PointGetter), nullptr, 3},
    {"Position", "triple", "double", 0, Proc(&PointScaled), nullptr, 3},
    {"Position", "outside", "double", 0, nullptr, nullptr, sizeof(PointData) - 4},
};

// Rows that share a name are overloads. The two-double Pick stands before the integer-and-double
// one, so taking the first row that could fit would choose differently from taking the closest.
// RawBoolean receives its boolean as a byte to expose the raw value, and Missing has no function
// at all.
REALmethodDefinition g_pointMethods[] = {
    {Proc(&Offset), nullptr, "Offset(dx as integer, dy As Integer)"},
    {Proc(&PickInteger), nullptr, "Pick(v as integer) as integer"},
    {Proc(&PickDouble), nullptr, "Pick(v as double) as integer"},
    {Proc(&PickColor), nullptr, "Pick(v as color) as integer"},
    {Proc(&PickBoolean), nullptr, "Pick(v as boolean) as integer"},
    {Proc(&PickString), nullptr, "Pick(v as string) as integer"},
    {Proc(&PickPoint), nullptr, "Pick(v as TestPoint) as integer"},
    {Proc(&PickPicture), nullptr, "Pick(v as picture) as integer"},
    {Proc(&PickTwoDouble), nullptr, "Pick(a as double, b as double) as integer"},
    {Proc(&PickTwo), nullptr, "Pick(a as integer, b as double) as integer"},
    {Proc(&Describe), nullptr, "Describe(a as integer, b as double, c as boolean, d as color, s as string) as String"},
    {Proc(&Divide), nullptr, "Divide(a as integer, b as integer, ByRef quotient as integer, ByRef ratio as double)"},
    {Proc(&Partner), nullptr, "Partner() as TestPoint"},
    {Proc(&BoolWithHighBytes), nullptr, "Truth(value as integer) as boolean"},
    {Proc(&IntegerWithHighBytes), nullptr, "Narrow(value as integer) as integer"},
    {Proc(&IntegerWithHighBytes), nullptr, "NarrowColor(value as integer) as color"},
    {Proc(&RawBoolean), nullptr, "RawBoolean(value as boolean) as integer"},
    {nullptr, nullptr, "Missing()"},
};

// The second pointer is the assignment form, which takes the same indexes followed by the value.
REALmethodDefinition g_gridMethods[] = {
    {Proc(&GridValue), Proc(&GridSetValue), "Value(i as integer, j as integer) as double"},
};

// A function-local static is built on first use and keeps one address, so registration and the
// data accessor refer to the same definition.
REALclassDefinition& PointClass() {
    static REALclassDefinition definition = {
        7, "TestPoint", nullptr, sizeof(PointData), 0, &PointConstructor, &PointDestructor,
        g_pointProperties, sizeof g_pointProperties / sizeof g_pointProperties[0],
        g_pointMethods, sizeof g_pointMethods / sizeof g_pointMethods[0], nullptr, 0, nullptr, 0};
    return definition;
}

// Has no constructor or destructor. The method count is written by hand and must follow the table.
REALclassDefinition& GridClass() {
    static REALclassDefinition definition = {
        7, "TestGrid", nullptr, sizeof(GridData), 0, nullptr, nullptr, nullptr, 0,
        g_gridMethods, 1, nullptr, 0, nullptr, 0};
    return definition;
}

REALproperty g_pictureProperties[] = {
    {"Test", "TestTag", "integer", 2, Proc(&PictureTag), nullptr, 42},
};
REALmethodDefinition g_pictureMethods[] = {
    {Proc(&Probe), nullptr, "TestProbe(x as integer) as integer"},
    {Proc(&ShearPlain), nullptr, "TestShear(width as integer, height as integer, shear as double) as integer"},
    {Proc(&ShearAccelerated), nullptr,
     "TestShear(width as integer, height as integer, shear as double, accelerated as boolean) as integer"},
    {Proc(&ShearFramed), nullptr,
     "TestShear(width as integer, height as integer, shear as double, frame_color as color) as integer"},
    {Proc(&ShearFramedAccelerated), nullptr,
     "TestShear(width as integer, height as integer, shear as double, frame_color as color, accelerated as boolean) as integer"},
};
// The property count is a literal while the method count is computed, so only a new property needs
// a change here.
REALclassExtension g_pictureExtension = {7, "picture", g_pictureProperties, 1, g_pictureMethods,
                                         sizeof g_pictureMethods / sizeof g_pictureMethods[0]};

REALproperty g_controlProperties[] = {
    {"Appearance", "Caption", "String", 1, nullptr, nullptr, 0},
};
REALmethodDefinition g_controlMethods[] = {
    {nullptr, nullptr, "Refresh()"},
};
REALevent g_controlEvents[] = {
    {"Clicked(x As Integer, y As Integer) as Boolean"},
};
// The control has no functions behind its property or method. The two closing numbers fill spare,
// which ControlSpare reads back.
REALcontrol g_control = {7, "TestControl", 16, 0, 0, 0, 0, 100, 50, g_controlProperties, 1, g_controlMethods, 1,
                         g_controlEvents, 1, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, {24, 104}};

int32_t ControlOffset() { return static_cast<int32_t>(g_control.forSystemUse); }
// Only indexes 0 and 1 are read; others answer -1.
int32_t ControlSpare(int32_t i) { return i == 0 || i == 1 ? static_cast<int32_t>(g_control.spare[i]) : -1; }

// These functions take no instance, so their parameters match the declaration text from the first
// one on.
REALmethodDefinition g_globals[] = {
    {Proc(&Constructed), nullptr, "Constructed() as integer"},
    {Proc(&Destructed), nullptr, "Destructed() as integer"},
    {Proc(&Version), nullptr, "Version() as double"},
    {Proc(&DataOffset), nullptr, "DataOffset() as integer"},
    {Proc(&EncodingOf), nullptr, "EncodingOf(s as string) as integer"},
    {Proc(&Twice), nullptr, "Twice(x as integer) as integer"},
    {Proc(&Sum3), nullptr, "Sum(a as integer, b as integer, c as integer) as integer"},
    {Proc(&Say), nullptr, "Say(s as string)"},
    {Proc(&Str), nullptr, "Str(v as double) as string"},
    {Proc(&Echo), nullptr, "Echo(s as string) as string"},
    {Proc(&MakePoint), nullptr, "MakePoint(x as integer, y as integer) as TestPoint"},
    {Proc(&MakeByReference), nullptr, "MakeByReference() as TestPoint"},
    {Proc(&ControlOffset), nullptr, "ControlOffset() as integer"},
    {Proc(&ControlSpare), nullptr, "ControlSpare(i as integer) as integer"},
};

}  // namespace

// C linkage keeps the name unmangled and the visibility exports it, so it can be looked up by
// name. The resolver is installed before any registration, and everything registered is static, so
// the pointers stay valid after the return.
extern "C" __attribute__((visibility("default"))) void REALPluginMain(REALResolver resolver) {
    HostSetResolver(resolver);
    RegisterPluginVersion(7);
    PluginRegisterClass(&PointClass());
    PluginRegisterClass(&GridClass());
    PluginRegisterClassExtension(&g_pictureExtension);
    // Iterates by reference so that the address handed over is the table row itself and not a loop
    // copy that is soon gone.
    for (REALmethodDefinition& method : g_globals) {
        PluginRegisterMethod(&method);
    }
    PluginRegisterControl(&g_control);
}
