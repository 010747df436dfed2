// vimo: loads a picture file (or captures the desktop), applies the effects plug-in's methods
// to it one CALL after the other, as BASIC code would call them, and saves the last picture.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/image_files.h"
#include "tools/vimo/options.h"
#include "tools/vimo/session.h"

namespace {

constexpr int kRefused = 2;
constexpr int kNilPicture = 1;

int Refuse(const std::string& message) {
    std::cerr << "vimo: " << message << "\n";
    return kRefused;
}

// --plugin, else the library beside the executable, else the one the build made.
std::string PluginPath(const vimo::Options& options) {
    if (!options.plugin.empty()) return options.plugin;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / "libVimoEffects.so";
        if (std::filesystem::exists(beside, error)) return beside.string();
    }
    return VIMO_BUILD_PLUGIN;
}

void List() {
    for (const rt::Host::Registration& entry : rt::Host::get().registrations()) {
        const std::string owner = entry.owner.empty() ? "" : entry.owner + ".";
        if (entry.what == "method" || entry.what == "property") {
            std::cout << owner << entry.declaration << "\n";
        } else {
            std::cout << entry.what << " " << owner << entry.declaration << "\n";
        }
    }
}

// Output and mask as the files ask; every check runs before the first file is written.
int Save(const vimo::Options& options, const rt::ObjectRef& picture) {
    rt::Host& host = rt::Host::get();
    REALpicture mask = host.mask(picture.get(), false);
    if (!options.saveMask.empty() && mask == nullptr) return Refuse("the last picture has no mask to save");
    const std::vector<uint8_t> maskDib = mask != nullptr ? host.pictureDib(mask) : std::vector<uint8_t>();
    std::string error;
    if (!options.output.empty() && !rt::SaveImageFile(options.output, host.pictureDib(picture.get()), maskDib, &error)) {
        return Refuse(options.output + ": " + error);
    }
    if (!options.saveMask.empty() && !rt::SaveImageFile(options.saveMask, maskDib, {}, &error)) {
        return Refuse(options.saveMask + ": " + error);
    }
    return 0;
}

// The exit status when a step (a CALL, or the capture) ends the run; its lines printed first.
std::optional<int> Ended(const vimo::Outcome& outcome, const std::string& step, vimo::Session& session) {
    if (outcome.status == vimo::Outcome::Status::Refused) return Refuse(step + ": " + outcome.error);
    for (const std::string& line : outcome.lines) std::cout << line << "\n";
    if (outcome.status == vimo::Outcome::Status::NilPicture) {
        std::cout.flush();
        std::cerr << session.lastError() << "\n";
        return kNilPicture;
    }
    return std::nullopt;
}

int Main(const std::vector<std::string>& args) {
    vimo::Options options;
    std::string error;
    if (!vimo::ParseOptions(args, &options, &error)) {
        std::cerr << "vimo: " << error << "\n" << vimo::kUsage;
        return kRefused;
    }
    if (options.help) {
        std::cout << vimo::kUsage;
        return 0;
    }
    rt::Host& host = rt::Host::get();
    host.setMessageSink([](const std::string& message) { std::cout << message << "\n"; });
    if (!host.load(PluginPath(options), &error)) return Refuse(error);
    if (options.list) {
        List();
        return 0;
    }

    vimo::Session session(options.depth);
    // With --capture a first rect(...) is the capture's rectangle; the rest are CALLs.
    std::vector<std::string> texts = options.calls;
    rt::Expr captureRect;
    const bool hasCaptureRect = options.capture && !texts.empty() && vimo::Session::isRectangle(texts[0], &captureRect);
    if (hasCaptureRect) texts.erase(texts.begin());
    std::vector<rt::Expr> calls(texts.size());
    bool returnsPicture = false;
    for (size_t i = 0; i < calls.size(); ++i) {
        bool picture = false;
        if (!session.prepare(texts[i], &calls[i], &picture, &error)) return Refuse(texts[i] + ": " + error);
        returnsPicture = returnsPicture || picture;
    }
    if (returnsPicture && options.output.empty()) return Refuse("a call returns a picture: name the output with -o");

    rt::ObjectRef picture;
    if (options.capture) {
        const std::optional<int> ended =
            Ended(session.capture(hasCaptureRect ? &captureRect : nullptr), "--capture", session);
        if (ended) return *ended;
        picture = session.picture();
    } else if (!session.loadPicture(options.input, &picture, &error)) {
        return Refuse(error);
    }
    if (!options.mask.empty()) {
        rt::ObjectRef mask;
        if (!session.loadPicture(options.mask, &mask, &error)) return Refuse(error);
        // Width and height are the header's bytes 4 to 11.
        const std::vector<uint8_t> pictureDib = host.pictureDib(picture.get()), maskDib = host.pictureDib(mask.get());
        if (!std::equal(pictureDib.begin() + 4, pictureDib.begin() + 12, maskDib.begin() + 4)) {
            return Refuse(options.mask + " is not the size of " + (options.capture ? "the capture" : options.input));
        }
        host.setMask(picture.get(), mask);
    }
    session.setPicture(picture);

    for (size_t i = 0; i < calls.size(); ++i) {
        const std::optional<int> ended = Ended(session.run(calls[i]), texts[i], session);
        if (ended) return *ended;
    }
    return Save(options, session.picture());
}

}  // namespace

int main(int argc, char** argv) {
    const int status = Main(std::vector<std::string>(argv + 1, argv + argc));
    std::cout.flush();
    return status;
}
