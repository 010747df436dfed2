// Declaration strings as a plug-in may register them: one that reads must be written back as
// text that reads to the same declaration.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/runtime.h"

namespace {

// Writes the declaration in the form the parser is expected to read: a by-reference parameter a of
// type Integer on F with result String gives "F(ByRef a as Integer) as String". An empty result
// type leaves out the final " as ", and no parameters give "F()".
std::string Text(const rt::Declaration& declaration) {
    std::string text = declaration.name + "(";
    for (size_t i = 0; i < declaration.parameters.size(); ++i) {
        const rt::Parameter& parameter = declaration.parameters[i];
        text += (i ? ", " : "") + std::string(parameter.byRef ? "ByRef " : "") + parameter.name + " as " + parameter.type;
    }
    return text + ")" + (declaration.resultType.empty() ? "" : " as " + declaration.resultType);
}

// The parameter counts are compared first, so the loop may index both lists by the size of one.
// Parameters must match in order as well as in content.
bool Same(const rt::Declaration& a, const rt::Declaration& b) {
    if (a.name != b.name || a.resultType != b.resultType || a.parameters.size() != b.parameters.size()) return false;
    for (size_t i = 0; i < a.parameters.size(); ++i) {
        const rt::Parameter &p = a.parameters[i], &q = b.parameters[i];
        if (p.name != q.name || p.type != q.type || p.byRef != q.byRef) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rt::Declaration declaration;
    std::string error;
    if (!rt::ParseDeclaration(text, &declaration, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    rt::Declaration again;
    // The comparison runs only when the second reading succeeded, so a half-filled declaration is
    // never compared.
    if (!rt::ParseDeclaration(Text(declaration), &again, &error) || !Same(declaration, again)) {
        std::fprintf(stderr, "fuzz_declarations: \"%s\" reads as \"%s\", which does not read the same\n", text.c_str(),
                     Text(declaration).c_str());
        std::abort();
    }
    return 0;
}
