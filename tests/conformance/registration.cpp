// Loads a plug-in library (dlopen here, LoadLibraryA on Windows), enters it through
// REALPluginMain with a host of 5.5 that only takes notes, and prints what it registered,
// so that the 32-bit Windows DLL can be compared with the native library line by line.
#include <cstdio>
#include <string>

#include "host/plugin_abi.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Turns a plug-in's registration calls into text. main loads the library and calls its entry
// routine with Resolve; the plug-in asks Resolve for routines by name, and the ones it gets back
// print the definitions they are handed, during the call and without keeping them. Line writes all
// this output and puts g_label in front of the name, so the label must be set before the entry
// routine runs. Separate counters number classes, extensions, global methods and controls as they
// arrive, which makes the order of registration part of the output.
std::string g_label;
// Lines printed so far. main prints it last, and since the number is turned into text before Line
// adds one, the total leaves out its own line.
int g_lines = 0;

void Line(const std::string& name, const std::string& value) {
    std::printf("registration.%s.%s = %s\n", g_label.c_str(), name.c_str(), value.c_str());
    ++g_lines;
}

// A null pointer becomes "(null)", because building a std::string from null is undefined
// behaviour; an absent name then shows up in the output.
std::string Text(const char* text) { return text == nullptr ? "(null)" : text; }

void Properties(const std::string& owner, const REALproperty* properties, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const REALproperty& p = properties[i];
        // The first property of the first class is named "class0.property0". The getter and setter
        // appear only as present or not, as their addresses would differ between builds.
        Line(owner + ".property" + std::to_string(i),
             Text(p.group) + " " + Text(p.name) + " As " + Text(p.type) + " flags " + std::to_string(p.flags) +
                 (p.getter ? " get" : "") + (p.setter ? " set" : ""));
    }
}

// Shared by classes, extensions, controls and global methods. With a count of 0 the loop never
// touches the pointer, so it may be null then.
void Methods(const std::string& owner, const REALmethodDefinition* methods, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        Line(owner + ".method" + std::to_string(i),
             Text(methods[i].declaration) + (methods[i].setterFunction ? " (assignable)" : ""));
    }
}

int g_classes = 0, g_extensions = 0, g_methods = 0, g_controls = 0;

void RegisterPluginVersion(int32_t version) { Line("interface_version", std::to_string(version)); }
double GetVersion() { return 5.5; }

void RegisterClass(REALclassDefinition* c) {
    const std::string owner = "class" + std::to_string(g_classes++);
    Line(owner, Text(c->name) + " : " + Text(c->superName) + " version " + std::to_string(c->version) +
                    (c->constructor ? " constructor" : "") + (c->destructor ? " destructor" : ""));
    Properties(owner, c->properties, c->propertyCount);
    Methods(owner, c->methods, c->methodCount);
    for (uint32_t i = 0; i < c->eventCount; ++i) {
        Line(owner + ".event" + std::to_string(i), Text(c->events[i].declaration));
    }
    for (uint32_t i = 0; i < c->constantCount; ++i) {
        Line(owner + ".constant" + std::to_string(i), Text(c->constants[i].declaration));
    }
}

void RegisterExtension(REALclassExtension* e) {
    const std::string owner = "extension" + std::to_string(g_extensions++);
    Line(owner, Text(e->className) + " version " + std::to_string(e->version));
    Properties(owner, e->properties, e->propertyCount);
    Methods(owner, e->methods, e->methodCount);
}

// Treats the single definition as an array of one. The method index therefore stays 0 and the
// owner's number moves: "global0.method0", then "global1.method0".
void RegisterMethod(REALmethodDefinition* m) { Methods("global" + std::to_string(g_methods++), m, 1); }

void RegisterControl(REALcontrol* c) {
    const std::string owner = "control" + std::to_string(g_controls++);
    Line(owner, Text(c->name) + " version " + std::to_string(c->version) + " flags " + std::to_string(c->flags) +
                    " size " + std::to_string(c->defaultWidth) + "x" + std::to_string(c->defaultHeight));
    Properties(owner, c->properties, c->propertyCount);
    Methods(owner, c->methods, c->methodCount);
    for (uint32_t i = 0; i < c->eventCount; ++i) {
        Line(owner + ".event" + std::to_string(i), Text(c->events[i].declaration));
    }
}

// Drops a routine's signature so that Resolve can return them all as one type. The caller has to
// convert the pointer back to the right signature before calling it.
template <typename F>
void* Address(F* routine) {
    return reinterpret_cast<void*>(routine);
}

// The host routines this note-taking host has; every other name resolves to null, which the
// plug-in treats as a call to skip.
void* Resolve(const char* name) {
    const std::string n = name;
    if (n == "RegisterPluginVersion") return Address(&RegisterPluginVersion);
    if (n == "REALGetRBVersion") return Address(&GetVersion);
    if (n == "PluginRegisterClass") return Address(&RegisterClass);
    if (n == "PluginRegisterClassExtension") return Address(&RegisterExtension);
    if (n == "PluginRegisterMethod") return Address(&RegisterMethod);
    if (n == "PluginRegisterControl") return Address(&RegisterControl);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage and 1 means the library or its entry routine was not found, so
    // a script can tell them apart.
    if (argc != 3) {
        std::fprintf(stderr, "usage: registration LABEL LIBRARY\n");
        return 2;
    }
#ifdef _WIN32
    HMODULE library = LoadLibraryA(argv[2]);
    void (*entry)(REALResolver) = library == nullptr ? nullptr
        : reinterpret_cast<REALPluginMainProc>(reinterpret_cast<void (*)()>(GetProcAddress(library, "REALPluginMain")));
#else
    // RTLD_NOW binds the library's undefined symbols at once, so a missing one fails here and not
    // halfway through registration. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    void (*entry)(REALResolver) =
        library == nullptr ? nullptr : reinterpret_cast<REALPluginMainProc>(dlsym(library, "REALPluginMain"));
#endif
    // Covers both failures: a library that did not load leaves entry null without a symbol lookup,
    // and so does a missing export.
    if (entry == nullptr) {
        std::fprintf(stderr, "%s: cannot load REALPluginMain\n", argv[2]);
        return 1;
    }
    g_label = argv[1];
    entry(&Resolve);
    Line("lines", std::to_string(g_lines));
    return 0;
}
