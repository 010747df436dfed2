// One run of vimo inside the host: the current picture, how picture files load, and the
// evaluation of one CALL against the plug-in's methods (rect(...), matrix(...) and @path too).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/basic_parser.h"
#include "runtime/runtime.h"

namespace vimo {

// What a top-level call did: the lines to print, and whether it failed (a nil picture, or a
// non-zero LastError after a call that sets it) or was refused.
struct Outcome {
    enum class Status { Done, Failed, Refused };
    Status status = Status::Done;
    std::vector<std::string> lines;  // "name = value", in order (ByRef values kept when Failed)
    std::string error;               // Failed: "error CODE: MESSAGE"; Refused: why
    bool madeSixteenBits = false;    // an indexed or grey picture gave a 16-bit result
    rt::Value value;                 // what the call returned (Nil when it returns nothing)
};

class Session {
public:
    // `depth`: what --depth asked for, 0 for none.
    explicit Session(int depth);
    // Functions of a client beside rect(...) and matrix(...), asked for names the plug-in does not
    // register; false with `*error` empty when the name is not one of them either.
    using Functions = std::function<bool(const std::string& name, std::vector<rt::Value>& args, rt::Value* result,
                                         std::string* error)>;
    void setFunctions(Functions functions) { functions_ = std::move(functions); }
    Session(const Session&) = delete;  // the evaluator calls back into this session
    Session& operator=(const Session&) = delete;

    // A picture file as a host picture, with the file's transparency as its mask: PNG and JPEG
    // at the session's depth, a BMP as stored unless `convert` (the input) asks for that depth
    // too. False with a message naming the file when it cannot be read or held.
    bool loadPicture(const std::string& path, bool convert, rt::ObjectRef* picture, std::string* error) const;

    void setPicture(rt::ObjectRef picture) { picture_ = std::move(picture); }
    const rt::ObjectRef& picture() const { return picture_; }

    // Parses a CALL and checks that a plain call names a registered method (object.method(...)
    // is checked when it runs); `returnsPicture` tells whether any overload of it returns a picture.
    bool prepare(const std::string& text, rt::Expr* call, bool* returnsPicture, std::string* error) const;
    // Runs a prepared CALL on the current picture; a returned picture becomes the current one.
    Outcome run(const rt::Expr& call);

    // True when `text` is a plain rect(...) call, parsed into `rect`: with --capture, the
    // rectangle to capture rather than a CALL.
    static bool isRectangle(const std::string& text, rt::Expr* rect);
    // Vimo_ScreenCapture of the desktop, or of what `rect` covers; the capture becomes the
    // current picture.
    Outcome capture(const rt::Expr* rect);

    // "error CODE: MESSAGE" for the plug-in's last error, with the reason when a picture was
    // refused for its size.
    std::string lastError();

private:
    bool callFunction(const std::string& name, std::vector<rt::Value>& args, rt::Value* result, std::string* error);
    bool makeRectangle(std::vector<rt::Value>& args, rt::Value* result, std::string* error) const;
    bool makeMatrix(std::vector<rt::Value>& args, rt::Value* result, std::string* error) const;
    // A plain name on the current picture, else as a global method.
    rt::CallResult invoke(const std::string& name, std::vector<rt::Value>& args);
    // The top-level call: `object.name(args)` on its object, a plain name as above.
    rt::CallResult invoke(const rt::Expr& call, std::vector<rt::Value>& args, std::string* error);
    // True when `name` is a picture or screen call that clears and sets LastError, and it did
    // set it: the failure is kept in failure_.
    bool failed(const std::string& name);
    static int32_t lastErrorCode();

    int depth_;
    rt::ObjectRef picture_;
    std::map<std::string, std::set<std::string>> pictureMethods_;  // lower-case name -> result types
    std::map<std::string, std::set<std::string>> globalMethods_;
    std::set<std::string> pictureProperties_;
    Functions functions_;
    std::string failure_;  // "error CODE: MESSAGE" of a failed nested call
    rt::Evaluator evaluator_;
};

}  // namespace vimo
