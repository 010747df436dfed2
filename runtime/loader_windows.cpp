// Loading a plug-in on Windows as the host does: LoadLibrary, its one export REALPluginMain
// found with GetProcAddress and entered with the host's resolver, once per library; where the
// running executable lies.
#include <windows.h>

#include <set>
#include <string>

#include "runtime/runtime.h"

namespace rt {
namespace {

std::wstring Wide(const std::string& utf8) {
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(count > 0 ? count : 0), L'\0');
    if (count > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), count);
    }
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(count > 0 ? count : 0), '\0');
    if (count > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), count, nullptr, nullptr);
    }
    return utf8;
}

// The system's text for an error code about `path` (its "%1"), with the code itself.
std::string ErrorText(DWORD code, const std::string& path) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    std::string utf8 = Utf8(message);
    for (size_t at = utf8.find("%1"); at != std::string::npos; at = utf8.find("%1", at + path.size())) {
        utf8.replace(at, 2, path);
    }
    const std::string number = "Windows error " + std::to_string(code);
    return utf8.empty() ? number : utf8 + " (" + number + ")";
}

}  // namespace

bool Host::load(const std::string& path, std::string* error) {
    static std::set<HMODULE> entered;  // libraries stay loaded: nothing is released at unload
    HMODULE library = LoadLibraryW(Wide(path).c_str());
    if (library == nullptr) {
        if (error != nullptr) {
            *error = "cannot load " + path + ": " + ErrorText(GetLastError(), path);
        }
        return false;
    }
    if (entered.count(library) != 0) {
        FreeLibrary(library);  // gives back the reference this call took
        return true;
    }
    auto main = reinterpret_cast<REALPluginMainProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "REALPluginMain")));
    if (main == nullptr) {
        if (error != nullptr) {
            *error = path + " has no REALPluginMain";
        }
        FreeLibrary(library);
        return false;
    }
    entered.insert(library);
    main(resolver());
    return true;
}

std::string ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()))) == path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    const size_t slash = path.find_last_of(L"\\/");
    return length == 0 || slash == std::wstring::npos ? std::string() : Utf8(path.substr(0, slash));
}

std::string PluginFileName(const std::string& plugin) { return plugin + ".dll"; }

}  // namespace rt
