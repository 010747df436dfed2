// The case runner: each case is a CALL whose pictures come from functions of the runner (pic,
// masked, a header's odd bit count, faults on purpose), run through the session as any CALL is; its line holds the status,
// LastError, ByRef outputs and results, the result picture and mask (bytes when small, else
// their SHA-256), a kept object's state, host messages and any leak.
#include "tools/vimo/cases.h"

#include <cctype>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "platform/win32.h"
#include "runtime/runtime.h"
#include "tools/vimo/digest.h"
#include "tools/vimo/session.h"

namespace vimo {
namespace {

// Pictures up to this many bytes of DIB are printed byte by byte.
constexpr size_t kPrintedDibBytes = 160;
// The most pixel bytes pic(...) makes: within a 32-bit process's reach, as a case needs.
constexpr uint64_t kLargestMadeBytes = uint64_t(256) << 20;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IntegerArgument(const rt::Value& value, int64_t* out) {
    if (value.kind != rt::Value::Kind::Integer && value.kind != rt::Value::Kind::Hex) return false;
    *out = value.integer;
    return true;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

// A packed DIB of random bytes from `seed` (std::mt19937 is the same generator on every build):
// random colour table and pixels, random row padding; with `tableLength` the indexes stay below it.
std::vector<uint8_t> RandomDib(int32_t depth, int32_t width, int32_t height, uint32_t seed, uint32_t tableLength) {
    std::mt19937 rng(seed);
    const uint32_t entries = depth <= 8 ? (tableLength != 0 ? tableLength : 1u << depth) : 0;
    const uint64_t stride = (uint64_t(width) * uint64_t(depth) + 31) / 32 * 4;
    std::vector<uint8_t> dib(40 + 4 * size_t(entries) + size_t(stride * uint64_t(height)));
    Put32(dib, 0, 40);
    Put32(dib, 4, uint32_t(width));
    Put32(dib, 8, uint32_t(height));
    dib[12] = 1;
    dib[14] = uint8_t(depth);
    Put32(dib, 32, tableLength);
    for (size_t i = 40; i < dib.size(); ++i) dib[i] = uint8_t(rng());
    for (uint32_t i = 0; i < entries; ++i) dib[40 + 4 * i + 3] = 0;
    if (depth <= 8 && entries < (1u << depth)) {
        // Every pixel's index below the table's length, wherever the pixel sits in its byte.
        uint8_t* rows = dib.data() + 40 + 4 * entries;
        for (int64_t y = 0; y < height; ++y) {
            for (int64_t x = 0; x < width; ++x) {
                const uint64_t bit = uint64_t(x) * uint64_t(depth);
                uint8_t& byte = rows[uint64_t(y) * stride + bit / 8];
                const int shift = int(8 - depth - bit % 8);
                const uint8_t slot = uint8_t(((1u << depth) - 1) << shift);
                byte = uint8_t((byte & ~slot) | ((rng() % entries) << shift));
            }
        }
    }
    return dib;
}

std::string Hex(const uint8_t* bytes, size_t count) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 15]);
    }
    return text;
}

// "D WxH" and the DIB's bytes after the header (table and rows), or their digest when large;
// `sizeOnly` for pictures whose pixels belong to the machine (screen captures).
std::string DescribePicture(REALpicture picture, bool sizeOnly) {
    rt::Host& host = rt::Host::get();
    const std::vector<uint8_t> dib = host.pictureDib(picture);
    if (dib.size() < 40) return "unreadable";
    int32_t width, height;
    uint16_t bits;
    std::memcpy(&width, dib.data() + 4, 4);
    std::memcpy(&height, dib.data() + 8, 4);
    std::memcpy(&bits, dib.data() + 14, 2);
    std::string text = std::to_string(bits) + " " + std::to_string(width) + "x" + std::to_string(height);
    if (sizeOnly) return text;
    if (dib.size() <= kPrintedDibBytes) return text + " bytes " + Hex(dib.data() + 40, dib.size() - 40);
    return text + " sha256 " + Sha256Hex(dib.data(), dib.size());
}

std::string DescribeKept(const rt::Value& kept) {
    rt::Host& host = rt::Host::get();
    const std::string name = host.className(kept.object.get());
    std::string text = "kept " + kept.toString();
    if (name == "Vimo_Rectangle") {
        for (const char* field : {"left", "top", "width", "height", "right", "bottom"}) {
            text += " " + host.getProperty(kept, field).value.toString();
        }
    } else if (name == "Vimo_ColorMatrix") {
        for (int64_t i = 0; i < 9; ++i) {
            std::vector<rt::Value> index = {rt::Value::integerValue(i / 3), rt::Value::integerValue(i % 3)};
            text += " " + host.call(kept, "Value", index).value.toString();
        }
    } else if (name == "Picture") {
        text += " " + DescribePicture(kept.object.get(), false);
    }
    return text;
}

// Rewrites the bit count in the header of `picture`'s DIB, its pixels left as they were: a
// picture of a depth the host never makes, reached through the host's own description lock.
void SetHeaderBitCount(REALpicture picture, uint16_t bits) {
    const REALResolver resolve = rt::Host::get().resolver();
    const auto lock = reinterpret_cast<void (*)(REALpicture, REALpictureDescription*)>(resolve("lockPictureDescription"));
    const auto unlock = reinterpret_cast<void (*)(REALpicture)>(resolve("unlockPictureDescription"));
    REALpictureDescription description{};
    lock(picture, &description);
    const HGLOBAL handle = static_cast<HGLOBAL>(description.pictureData);
    if (auto* bytes = static_cast<uint8_t*>(GlobalLock(handle))) {
        std::memcpy(bytes + 14, &bits, 2);
        GlobalUnlock(handle);
    }
    unlock(picture);
}

// The runner's functions, for the arguments and the receiver of a case's CALL.
class CaseFunctions {
public:
    bool call(const std::string& name, std::vector<rt::Value>& args, rt::Value* result, std::string* error) {
        const std::string key = Lower(name);
        rt::Host& host = rt::Host::get();
        int64_t n[5] = {};
        const auto integers = [&](size_t low, size_t high) {
            bool ok = args.size() >= low && args.size() <= high;
            for (size_t i = 0; ok && i < args.size(); ++i) ok = IntegerArgument(args[i], &n[i]);
            return ok;
        };
        const auto picture = [&](size_t i) { return args.size() > i && args[i].kind == rt::Value::Kind::Object; };
        if (key == "pic") {
            // pic(depth, width, height, seed[, table length])
            if (!integers(4, 5)) return Fail(error, "pic(depth, width, height, seed[, table length]) takes integers");
            const bool depthKnown = n[0] == 1 || n[0] == 2 || n[0] == 4 || n[0] == 8 || n[0] == 16 || n[0] == 24 ||
                                    n[0] == 32;
            if (!depthKnown || n[1] < 1 || n[2] < 1 || n[1] > INT32_MAX || n[2] > INT32_MAX ||
                n[4] < 0 || n[4] > (n[0] <= 8 ? int64_t(1) << n[0] : 0)) {
                return Fail(error, "pic(...): no such picture");
            }
            const uint64_t stride = (uint64_t(n[1]) * uint64_t(n[0]) + 31) / 32 * 4;
            if (stride * uint64_t(n[2]) > kLargestMadeBytes) return Fail(error, "pic(...): larger than a case needs");
            rt::ObjectRef made = host.pictureFromDib(
                RandomDib(int32_t(n[0]), int32_t(n[1]), int32_t(n[2]), uint32_t(n[3]), uint32_t(n[4])));
            if (!made) return Fail(error, "pic(...): the host cannot make the picture");
            *result = rt::Value::objectValue(std::move(made));
            return true;
        }
        if (key == "masked" && args.size() == 2 && picture(0) && picture(1)) {
            host.setMask(args[0].object.get(), args[1].object);
            *result = args[0];
            return true;
        }
        if ((key == "wontlock" || key == "wrongtype") && args.size() == 1 && picture(0)) {
            host.setLockFault(args[0].object.get(),
                              key == "wontlock" ? rt::LockFault::HandleWontLock : rt::LockFault::WrongType);
            *result = args[0];
            return true;
        }
        if (key == "bitcount" && args.size() == 2 && picture(0) && IntegerArgument(args[1], &n[1]) && n[1] >= 0 &&
            n[1] <= 0xFFFF) {
            SetHeaderBitCount(args[0].object.get(), uint16_t(n[1]));
            *result = args[0];
            return true;
        }
        if ((key == "failcreate" || key == "faillock") && args.size() == 2 && IntegerArgument(args[0], &n[0])) {
            // Set once the receiver (the argument) is made: the count starts with the call's own pictures.
            if (key == "failcreate") host.failPictureCreationAfter(int(n[0]));
            if (key == "faillock") host.failPictureLockAfter(int(n[0]));
            *result = args[1];
            return true;
        }
        if (key == "keep" && args.size() == 1) {
            kept_ = args[0];
            *result = args[0];
            return true;
        }
        if (args.empty() && (key == "nopic" || key == "nan" || key == "inf" || key == "neginf")) {
            const double infinity = std::numeric_limits<double>::infinity();
            *result = key == "nopic" ? rt::Value::nil()
                                     : rt::Value::realValue(key == "nan"   ? std::numeric_limits<double>::quiet_NaN()
                                                            : key == "inf" ? infinity
                                                                           : -infinity);
            return true;
        }
        return false;
    }

    rt::Value takeKept() {
        rt::Value kept = std::move(kept_);
        kept_ = rt::Value();
        return kept;
    }

private:
    static bool Fail(std::string* error, const std::string& message) {
        *error = message;
        return false;
    }

    rt::Value kept_;
};

// Clears whatever fault a case set and did not use.
void ClearFaults() {
    rt::Host& host = rt::Host::get();
    host.failNextPictureCreations(0);
    host.failPictureCreationAfter(-1);
    host.failPictureLockAfter(-1);
}

int32_t LastErrorCode() {
    std::vector<rt::Value> none;
    const rt::CallResult code = rt::Host::get().callGlobal("Vimo_GetLastError", none);
    return code.ok ? int32_t(code.value.integer) : -1;
}

// Sets LastError to 0, as any successful picture operation does, so that each case's outputs
// are its own whatever ran before it.
void ClearLastError(const rt::ObjectRef& tiny) {
    rt::Host::get().getProperty(rt::Value::objectValue(tiny), "Vimo_BitDepth");
}

// One case's line after its id.
std::string RunCase(Session& session, CaseFunctions& functions, const rt::Expr& call) {
    rt::Host& host = rt::Host::get();
    const size_t pictures = host.livePictures(), objects = host.liveObjects(), strings = host.liveStrings();
    host.clearMessages();
    std::ostringstream line;
    {
        Outcome outcome = session.run(call);
        ClearFaults();
        switch (outcome.status) {
            case Outcome::Status::Done: line << "done"; break;
            case Outcome::Status::Failed: line << "failed " << outcome.error; break;
            case Outcome::Status::Refused: line << "refused " << outcome.error; break;
        }
        line << " | LastError " << LastErrorCode();
        for (const std::string& text : outcome.lines) line << " | " << text;
        const rt::Value& value = outcome.value;
        if (value.kind == rt::Value::Kind::Object && host.className(value.object.get()) == "Picture") {
            const bool sizeOnly = Lower(call.text) == "vimo_screencapture";
            REALpicture mask = host.mask(value.object.get(), false);
            line << " | picture " << DescribePicture(value.object.get(), sizeOnly) << " | mask "
                 << (mask != nullptr ? DescribePicture(mask, sizeOnly) : "none");
        } else if (value.kind == rt::Value::Kind::Object) {
            rt::Value object = value;
            line << " | result " << DescribeKept(object).substr(5);
        }
        const rt::Value kept = functions.takeKept();
        if (kept.kind == rt::Value::Kind::Object) line << " | " << DescribeKept(kept);
        for (std::string message : host.messages()) {
            for (size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at)) {
                message.replace(at, 1, "\\n");
            }
            line << " | message " << message;
        }
        session.setPicture(rt::ObjectRef());
    }
    if (host.outstandingPictureLocks() != 0) line << " | picture locks left " << host.outstandingPictureLocks();
    if (host.livePictures() != pictures || host.liveObjects() != objects || host.liveStrings() != strings) {
        line << " | leak pictures " << host.livePictures() - pictures << " objects " << host.liveObjects() - objects
             << " strings " << host.liveStrings() - strings;
    }
    return line.str();
}

}  // namespace

int RunCases(std::istream& cases, std::ostream& out) {
    rt::Host& host = rt::Host::get();
    host.setMessageSink(nullptr);
    Session session(0);
    CaseFunctions functions;
    const rt::ObjectRef tiny = host.newPicture(1, 1, 24);
    session.setFunctions([&functions](const std::string& name, std::vector<rt::Value>& args, rt::Value* result,
                                      std::string* error) { return functions.call(name, args, result, error); });
    std::string text;
    size_t number = 0;
    int status = 0;
    while (std::getline(cases, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text[start] == '#') continue;
        const size_t gap = text.find_first_of(" \t", start);
        const std::string id = text.substr(start, gap - start);
        const std::string callText = gap == std::string::npos ? "" : text.substr(gap + 1);
        rt::Expr call;
        bool returnsPicture = false;
        std::string error;
        if (!session.prepare(callText, &call, &returnsPicture, &error)) {
            out << id << ": unreadable " << error << "\n";
            std::cerr << "vimo: --cases line " << number << ": " << error << "\n";
            status = 2;
            continue;
        }
        ClearLastError(tiny);
        out << id << ": " << RunCase(session, functions, call) << "\n";
    }
    out.flush();
    return status;
}

}  // namespace vimo
