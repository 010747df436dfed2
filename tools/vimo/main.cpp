// vimo: loads a picture file (or captures the desktop), applies the effects plug-in's methods
// to it one CALL after the other, as BASIC code would call them, and saves the last picture.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "runtime/runtime.h"
#include "runtime/image_files.h"
#include "runtime/pictures.h"
#include "tools/vimo/cases.h"
#include "tools/vimo/options.h"
#include "tools/vimo/progress.h"
#include "tools/vimo/reference.h"
#include "tools/vimo/session.h"

namespace {

constexpr int kRefused = 2;
constexpr int kFailed = 1;

int Refuse(const std::string& message) {
    std::cerr << "vimo: " << message << "\n";
    return kRefused;
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// --plugin, else the library beside the executable, else the one the build made.
std::string PluginPath(const vimo::Options& options) {
    if (!options.plugin.empty()) return options.plugin;
    const std::string folder = rt::ExecutableFolder();
    std::error_code error;
    if (!folder.empty()) {
        const std::filesystem::path beside = std::filesystem::path(folder) / rt::PluginFileName("VimoEffects");
        if (std::filesystem::exists(beside, error)) return beside.string();
    }
    return VIMO_BUILD_PLUGIN;
}

// One registered declaration as --list prints it.
std::string Listed(const rt::Host::Registration& entry) {
    const std::string owner = entry.owner.empty() ? "" : entry.owner + ".";
    if (entry.what == "method" || entry.what == "property") return owner + entry.declaration;
    return entry.what + " " + owner + entry.declaration;
}

// Every declaration, or those containing `pattern` in any case.
void List(const std::string& pattern) {
    for (const rt::Host::Registration& entry : rt::Host::get().registrations()) {
        const std::string line = Listed(entry);
        if (Lower(line).find(Lower(pattern)) != std::string::npos) std::cout << line << "\n";
    }
}

// The declarations registered under `name`, as --list prints them.
std::vector<std::string> Declarations(const std::string& name) {
    std::vector<std::string> found;
    for (const rt::Host::Registration& entry : rt::Host::get().registrations()) {
        const std::string declared = Lower(entry.declaration.substr(0, entry.declaration.find_first_of(" (")));
        if (declared == Lower(name)) found.push_back(Listed(entry));
    }
    return found;
}

void PrintHelp(const vimo::CallHelp& entry, const std::string& heading) {
    std::cout << heading << entry.name << "\n\n";
    const std::vector<std::string> declarations = Declarations(entry.name);
    for (const std::string& line : declarations) std::cout << "    " << line << "\n";
    if (!declarations.empty()) std::cout << "\n";
    std::cout << entry.text << "\n";
}

// --help CALL explains one call; --help all prints the whole reference (the README's).
int Help(const std::string& call) {
    if (Lower(call) == "all") {
        std::cout << vimo::ReferenceConventions() << "\n";
        for (const vimo::CallHelp& entry : vimo::CallReference()) {
            std::cout << "\n";
            PrintHelp(entry, "#### ");
        }
        return 0;
    }
    const vimo::CallHelp* entry = vimo::FindCallHelp(call);
    if (entry == nullptr) {
        return Refuse("no call " + call + " (vimo --list shows the registered ones, vimo --help all explains them)");
    }
    PrintHelp(*entry, "");
    return 0;
}

// The output's format and whether it goes to standard output.
rt::ImageFormat OutputFormat(const std::string& path, bool* toStdout) {
    *toStdout = path == "-" || (path.size() > 2 && path.compare(path.size() - 2, 2, ":-") == 0);
    if (path == "-" || path == "png:-") return rt::ImageFormat::Png;
    if (path == "bmp:-") return rt::ImageFormat::Bmp;
    if (path == "jpg:-" || path == "jpeg:-") return rt::ImageFormat::Jpeg;
    return rt::FormatOfPath(path);
}

bool Write(const std::string& path, const std::vector<uint8_t>& dib, const std::vector<uint8_t>& mask, int quality,
           std::string* error) {
    bool toStdout = false;
    const rt::ImageFormat format = OutputFormat(path, &toStdout);
    if (!toStdout) return rt::SaveImageFile(path, dib, mask, error, quality);
    std::vector<uint8_t> file;
    if (!rt::EncodeImage(format, dib, mask, quality, &file, error)) return false;
    std::cout.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return std::cout.good() || (*error = "cannot write to standard output", false);
}

// Output and mask as the files ask; every check runs before the first file is written.
int Save(const vimo::Options& options, const rt::ObjectRef& picture) {
    rt::Host& host = rt::Host::get();
    REALpicture mask = host.mask(picture.get(), false);
    if (!options.saveMask.empty() && mask == nullptr) return Refuse("--save-mask: the last picture has no mask to save");
    const std::vector<uint8_t> maskDib = mask != nullptr ? host.pictureDib(mask) : std::vector<uint8_t>();
    bool toStdout = false;
    if (!options.output.empty() && mask != nullptr && OutputFormat(options.output, &toStdout) == rt::ImageFormat::Jpeg &&
        options.saveMask.empty()) {
        std::cerr << "vimo: note: " << options.output
                  << ": JPEG holds no transparency; the picture's mask is left out (--save-mask keeps it)\n";
    }
    std::string error;
    if (!options.output.empty() && !Write(options.output, host.pictureDib(picture.get()), maskDib, options.quality, &error)) {
        return Refuse(options.output + ": " + error);
    }
    if (!options.saveMask.empty() && !Write(options.saveMask, maskDib, {}, options.quality, &error)) {
        return Refuse(options.saveMask + ": " + error);
    }
    return 0;
}

// The exit status when a step (a CALL, or the capture) ends the run; its lines printed first.
std::optional<int> Ended(const vimo::Outcome& outcome, const std::string& step, bool* noted) {
    if (outcome.status == vimo::Outcome::Status::Refused) return Refuse(step + ": " + outcome.error);
    if (outcome.status == vimo::Outcome::Status::Failed) {
        std::cout.flush();
        std::cerr << outcome.error << "\n";
        return kFailed;
    }
    for (const std::string& line : outcome.lines) std::cout << line << "\n";
    if (outcome.madeSixteenBits && !*noted) {
        *noted = true;
        std::cerr << "vimo: note: " << step
                  << ": an indexed or grey picture gives a 16-bit (5-5-5) result: each channel keeps its top "
                     "five bits, white 255 becomes 248\n";
    }
    return std::nullopt;
}

// A word that names a picture file rather than a call (a.png reads as a property): a second input.
bool LooksLikeInput(const std::string& text) {
    std::error_code error;
    return rt::FormatOfPath(text) != rt::ImageFormat::None || std::filesystem::is_regular_file(text, error);
}

int Main(const std::vector<std::string>& args) {
    vimo::Options options;
    std::string error;
    if (!vimo::ParseOptions(args, &options, &error)) {
        std::cerr << "vimo: " << error << "\nsee 'vimo --help'\n";
        return kRefused;
    }
    if (options.version) {
        std::cout << vimo::kVersion << "\n";
        return 0;
    }
    if (options.help && options.helpCall.empty()) {
        std::cout << vimo::kUsage;
        return 0;
    }
    rt::Host& host = rt::Host::get();
    host.setMessageSink([](const std::string& message) { std::cout << message << "\n"; });
    if (!host.load(PluginPath(options), &error)) return Refuse(error);
    if (options.help) return Help(options.helpCall);
    if (options.list) {
        List(options.listPattern);
        return 0;
    }
    if (options.memoryLimit != 0) {
        // As by default, all pictures together may take four times what one may.
        host.setPictureByteLimit(options.memoryLimit);
        host.setPictureMemoryLimit(options.memoryLimit > UINT64_MAX / 4 ? UINT64_MAX : 4 * options.memoryLimit);
    }

    if (!options.cases.empty()) {
        std::ifstream cases(options.cases);
        if (!cases) return Refuse("--cases " + options.cases + ": cannot be read");
        return vimo::RunCases(cases, std::cout);
    }

    vimo::Session session(options.depth);
    // With --capture a first rect(...) is the capture's rectangle; the rest are CALLs.
    std::vector<std::string> texts = options.calls;
    rt::Expr captureRect;
    const bool hasCaptureRect = options.capture && !texts.empty() && vimo::Session::isRectangle(texts[0], &captureRect);
    if (hasCaptureRect) texts.erase(texts.begin());
    std::vector<rt::Expr> calls(texts.size());
    bool returnsPicture = options.capture && texts.empty();
    for (size_t i = 0; i < calls.size(); ++i) {
        bool picture = false;
        const bool prepared = session.prepare(texts[i], &calls[i], &picture, &error);
        if ((!prepared || calls[i].kind != rt::Expr::Kind::Call) && LooksLikeInput(texts[i])) {
            return Refuse(texts[i] + ": a second input; vimo reads one picture (a call takes another as @" + texts[i] +
                          ")");
        }
        if (!prepared) return Refuse(texts[i] + ": " + error);
        returnsPicture = returnsPicture || picture;
    }
    if (returnsPicture && options.output.empty()) {
        return Refuse(std::string(options.capture && texts.empty() ? "--capture makes a picture"
                                                                   : "a call returns a picture") +
                      ": name the output with -o\nsee 'vimo --help'");
    }

    // A picture is never typed: "-" on a terminal would only wait.
    if (options.input == "-" && isatty(STDIN_FILENO) == 1) {
        return Refuse("-: standard input is a terminal; pipe a picture in or name a file");
    }
    rt::ObjectRef picture;
    bool noted = false;
    if (options.capture) {
        const std::optional<int> ended =
            Ended(session.capture(hasCaptureRect ? &captureRect : nullptr), "--capture", &noted);
        if (ended) return *ended;
        picture = session.picture();
    } else if (!session.loadPicture(options.input, true, &picture, &error)) {
        return Refuse(error);
    }
    if (!options.mask.empty()) {
        rt::ObjectRef mask;
        if (!session.loadPicture(options.mask, false, &mask, &error)) return Refuse("--mask " + error);
        // Width and height are the header's bytes 4 to 11.
        const std::vector<uint8_t> pictureDib = host.pictureDib(picture.get()), maskDib = host.pictureDib(mask.get());
        if (!std::equal(pictureDib.begin() + 4, pictureDib.begin() + 12, maskDib.begin() + 4)) {
            return Refuse("--mask " + options.mask + " is not the size of " +
                          (options.capture ? "the capture" : options.input));
        }
        host.setMask(picture.get(), mask);
    }
    session.setPicture(picture);

    vimo::Progress progress(calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        progress.begin(i, texts[i]);
        const vimo::Outcome outcome = session.run(calls[i]);
        progress.end();
        const std::optional<int> ended = Ended(outcome, texts[i], &noted);
        if (ended) return *ended;
    }
    return Save(options, session.picture());
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Pictures pass through standard input and output as bytes, and lines end in "\n" alone,
    // as on every other system.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const int status = Main(std::vector<std::string>(argv + 1, argv + argc));
    std::cout.flush();
    return status;
}
