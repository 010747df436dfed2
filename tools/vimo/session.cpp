// Evaluates vimo's CALLs through the host: the top-level call on the current picture (or as a
// global method), nested plain calls, rect(...) and matrix(...) built as plug-in objects, and
// @path pictures loaded at the chosen depth.
#include "tools/vimo/session.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>

#include "runtime/image_files.h"
#include "runtime/pictures.h"

namespace vimo {
namespace {

// Resolves a parsed CALL against name tables built once from the host's registrations, runs it,
// and turns the result into printed lines plus a status. A caller parses with prepare() and then
// calls run(), which evaluates arguments through evaluator_; the evaluator calls back into the
// same Session for nested calls, @path files and properties. These share picture_, the receiver of
// plain picture calls, which a successful picture result or capture replaces, and failure_, which
// holds the first plug-in error of a run and makes the enclosing calls fail too. The plug-in's
// error code is global state, so it must be read before another call changes it.
std::string Lower(std::string text) {
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a plain char holds for non-ASCII bytes where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsNumber(const rt::Value& value) {
    return value.kind == rt::Value::Kind::Integer || value.kind == rt::Value::Kind::Hex ||
           value.kind == rt::Value::Kind::Double;
}

// A new instance of a plug-in class for `function`(...), with `steps` settings made on it.
bool MakeObject(const char* function, const char* className, size_t steps, rt::Value* result, std::string* error,
                const std::function<rt::CallResult(const rt::Value&, size_t)>& set) {
    // The object is held in a local and reaches `*result` only after every setting has succeeded,
    // so a caller never receives a half-configured object. The first setting that fails ends the
    // loop, and its message is prefixed with the function name.
    const rt::Value object = rt::Value::objectValue(rt::Host::get().newInstance(className));
    if (object.kind != rt::Value::Kind::Object) {
        *error = std::string(function) + "(...) needs the class " + className + ", which the plug-in has not registered";
        return false;
    }
    for (size_t i = 0; i < steps; ++i) {
        const rt::CallResult outcome = set(object, i);
        if (!outcome.ok) {
            *error = std::string(function) + "(...): " + outcome.error;
            return false;
        }
    }
    *result = object;
    return true;
}

// Why the host refused the latest picture for its size, for the end of an error message; ""
// when it refused none.
std::string RefusalReason() {
    rt::RefusedPicture refused;
    if (!rt::TakeRefusedPicture(&refused)) return "";
    // The opening space and parenthesis let the text follow directly on any message; both endings
    // below close the parenthesis.
    const std::string picture = " (a picture of " + std::to_string(refused.width) + " x " + std::to_string(refused.height);
    // Two limits can refuse a picture: one on the total of all pictures held, one on a single
    // picture. The message has to quote the limit that was actually hit.
    if (refused.allPictures) {
        return picture + " would need " + std::to_string(refused.bytes) + " bytes beside the pictures kept, over the limit of " +
               std::to_string(rt::PictureMemoryLimit()) + " for all pictures; --memory-limit raises it)";
    }
    return picture + " would need " + std::to_string(refused.bytes) + " bytes, over the limit of " +
           std::to_string(rt::PictureByteLimit()) + "; --memory-limit raises it)";
}

// Returns 0 when the property cannot be read, which run() takes as "depth unknown". The read
// itself goes through the plug-in and touches its error code, so it must not come between a call
// and the check of that call's error.
int32_t PictureDepth(const rt::ObjectRef& picture) {
    const rt::CallResult depth = rt::Host::get().getProperty(rt::Value::objectValue(picture), "Vimo_BitDepth");
    return depth.ok ? int32_t(depth.value.integer) : 0;
}

}  // namespace

Session::Session(int depth)
    : depth_(depth),
      evaluator_(rt::Evaluator::Client{
          [this](const std::string& name, std::vector<rt::Value>& args, rt::Value* result, std::string* error) {
              return callFunction(name, args, result, error);
          },
          [this](const std::string& path, rt::Value* result, std::string* error) {
              rt::ObjectRef picture;
              // Pictures named inside a CALL are loaded without conversion, so a BMP argument
              // keeps its stored depth whatever depth the session was given.
              if (!loadPicture(path, false, &picture, error)) return false;
              *result = rt::Value::objectValue(std::move(picture));
              return true;
          },
          [this](const std::string& name, rt::Value* result, std::string* error) {
              rt::CallResult outcome = rt::Host::get().getProperty(rt::Value::objectValue(picture_), name);
              *result = outcome.value;
              *error = outcome.error;
              // The read can succeed for the host and still leave an error code, so both are
              // checked. Testing failure_ rather than just this read also makes it fail when an
              // earlier nested call of the same run has failed.
              if (outcome.ok && failed(name)) *error = failure_;
              return outcome.ok && failure_.empty();
          },
          nullptr}) {
    // The tables are filled only here, so the plug-in must have registered its methods before a
    // Session is constructed. Names are stored in lower case, and every lookup must lower its key
    // the same way.
    for (const rt::Host::Registration& entry : rt::Host::get().registrations()) {
        const bool picture = entry.kind == rt::Host::Registration::Kind::Extension && Lower(entry.owner) == "picture";
        if (picture && entry.what == "property") {
            // The property's name is the text before the first space; with no space, find() gives
            // npos and the whole declaration is taken.
            pictureProperties_.insert(Lower(entry.declaration.substr(0, entry.declaration.find(' '))));
            continue;
        }
        rt::Declaration declaration;
        std::string error;
        // A declaration that cannot be parsed is skipped without a message, and prepare() then
        // reports that method as unknown.
        if (entry.what != "method" || !rt::ParseDeclaration(entry.declaration, &declaration, &error)) continue;
        // A set of result types, because overloads share one name and may return different things.
        if (picture) pictureMethods_[Lower(declaration.name)].insert(declaration.resultType);
        if (entry.kind == rt::Host::Registration::Kind::GlobalMethod) {
            globalMethods_[Lower(declaration.name)].insert(declaration.resultType);
        }
    }
}

bool Session::loadPicture(const std::string& path, bool convert, rt::ObjectRef* picture, std::string* error) const {
    rt::LoadOptions options;
    // Only depth 8 keeps indexed and grey files as they are. For 8 or no depth the loader is asked
    // for 24 bits, so at depth 8 a colour file arrives as 24-bit and is reduced below when
    // `convert` is set.
    options.keepIndexed = depth_ == 8;
    options.keepGrey = depth_ == 8;
    options.depth = depth_ == 8 || depth_ == 0 ? 24 : depth_;
    std::vector<uint8_t> dib, mask;
    if (!rt::LoadImageFile(path, options, &dib, error, &mask)) {
        // Recognises a size refusal by the loader's wording, so this phrase must stay in step with
        // the loader's message.
        if (error->find("over the limit") != std::string::npos) *error += "; --memory-limit raises it";
        return false;
    }
    const std::string name = path == "-" ? "standard input" : path;
    // PNG and JPEG load at the depth asked for; the input's BMP is converted to it.
    if (convert && depth_ != 0 && dib[14] != depth_) {
        std::vector<uint8_t> converted;
        if (!rt::ConvertDib(dib, depth_, &converted, error)) {
            *error = name + ": --depth " + std::to_string(depth_) + ": " + *error;
            return false;
        }
        dib.swap(converted);
    }
    rt::Host& host = rt::Host::get();
    *picture = host.pictureFromDib(dib);
    rt::ObjectRef maskPicture = mask.empty() ? rt::ObjectRef() : host.pictureFromDib(mask);
    // A mask that cannot be made fails the whole load: the picture is dropped rather than returned
    // without its transparency.
    if (!*picture || (!mask.empty() && !maskPicture)) {
        *picture = rt::ObjectRef();
        *error = name + ": the host cannot make its picture" + RefusalReason();
        return false;
    }
    if (maskPicture) host.setMask(picture->get(), maskPicture);
    return true;
}

bool Session::prepare(const std::string& text, rt::Expr* call, bool* returnsPicture, std::string* error) const {
    rt::ParseError parseError;
    if (!rt::ParseExpression(text, call, &parseError)) {
        *error = parseError.toString();
        return false;
    }
    // Method and property names are matched without regard to case, but error messages quote the
    // name as the user typed it.
    const std::string name = Lower(call->text);
    *returnsPicture = false;
    if (call->kind == rt::Expr::Kind::Member) return true;  // object.property
    if (call->kind == rt::Expr::Kind::Name && pictureProperties_.count(name) != 0) return true;
    if (call->kind != rt::Expr::Kind::Call) {
        *error = "a call is a method with its arguments, as in Vimo_AdjustRGB(nil, 20, 0, -20), or a property";
        return false;
    }
    // `*returnsPicture` stays false here even if the method turns out to return a picture, since
    // nothing is known of its overloads yet.
    if (call->object != nullptr) return true;  // its class is known once the object is made
    if (pictureProperties_.count(name) != 0) {
        *error = call->text + " is a property: write it without parentheses, as " + call->text;
        return false;
    }
    // Picture methods are searched before global ones, the same precedence invoke() uses, so the
    // answer describes the method that will really run.
    for (const auto* methods : {&pictureMethods_, &globalMethods_}) {
        const auto found = methods->find(name);
        if (found != methods->end()) {
            *returnsPicture = found->second.count("picture") != 0;
            return true;
        }
    }
    *error = "unknown method " + call->text + " (vimo --list shows the registered ones)";
    return false;
}

// `args` is passed by reference so that values the method writes to ByRef arguments come back to
// run(), which prints them.
rt::CallResult Session::invoke(const std::string& name, std::vector<rt::Value>& args) {
    if (pictureMethods_.count(Lower(name)) != 0) {
        return rt::Host::get().call(rt::Value::objectValue(picture_), name, args);
    }
    return rt::Host::get().callGlobal(name, args);
}

int32_t Session::lastErrorCode() {
    std::vector<rt::Value> none;
    const rt::CallResult code = rt::Host::get().callGlobal("Vimo_GetLastError", none);
    return code.ok ? int32_t(code.value.integer) : 0;
}

bool Session::failed(const std::string& name) {
    const std::string key = Lower(name);
    // Vimo_Difference neither clears nor sets the code; the other picture calls and the
    // property do both. Global, rectangle and matrix methods leave it alone.
    const bool setsCode = (pictureMethods_.count(key) != 0 || pictureProperties_.count(key) != 0) &&
                          key != "vimo_difference";
    // The code is read only for calls that set it; otherwise a code left by an earlier call would
    // be blamed on, say, a global method that succeeded.
    if (!setsCode || lastErrorCode() == 0) return false;
    // Keeps the first failure of a run. When a nested call fails inside another, the message names
    // the original cause and not what followed from it.
    if (failure_.empty()) failure_ = lastError();
    return true;
}

rt::CallResult Session::invoke(const rt::Expr& call, std::vector<rt::Value>& args, std::string* error) {
    if (call.object == nullptr) return invoke(call.text, args);
    rt::Value object;
    // Evaluating the object may itself run nested calls. A failure is returned as a CallResult
    // that is not ok, so run() handles it like a refusal by the host.
    if (!evaluator_.evaluate(*call.object, &object, error)) {
        rt::CallResult failed;
        failed.error = *error;
        return failed;
    }
    return rt::Host::get().call(object, call.text, args);
}

Outcome Session::run(const rt::Expr& call) {
    Outcome outcome;
    // The evaluator callbacks treat any non-empty failure_ as a failure, so one left from the
    // previous run would make every nested call in this one fail.
    failure_.clear();
    // A failed nested call (or property) fails the whole CALL with its code.
    const auto refusedOrFailed = [&] {
        // An evaluation error with failure_ set came from the plug-in and counts as Failed, with
        // the plug-in's message replacing the evaluator's. Without it the call never ran properly,
        // for example through an unknown function, and counts as Refused.
        outcome.status = failure_.empty() ? Outcome::Status::Refused : Outcome::Status::Failed;
        if (!failure_.empty()) outcome.error = failure_;
        return outcome;
    };
    if (call.kind == rt::Expr::Kind::Name || call.kind == rt::Expr::Kind::Member) {
        rt::Value value;
        if (!evaluator_.evaluate(call, &value, &outcome.error)) return refusedOrFailed();
        outcome.lines.push_back("result = " + value.toString());
        return outcome;
    }
    std::vector<rt::Value> args;
    if (!evaluator_.evaluateArguments(call, &args, &outcome.error)) return refusedOrFailed();
    // Only a picture method on the current picture can raise its depth (the property read sets LastError).
    const bool onPicture = call.object == nullptr && pictureMethods_.count(Lower(call.text)) != 0;
    // Must be read before the call: afterwards picture_ may be the result, and reading the
    // property would disturb the error code that failed() checks.
    const int32_t depthBefore = onPicture ? PictureDepth(picture_) : 0;
    rt::CallResult result = invoke(call, args, &outcome.error);
    outcome.value = result.value;
    rt::Declaration declaration;
    // The declaration is that of the overload that ran; it supplies the ByRef parameter names and
    // the result type used below.
    if (!result.ok || !rt::ParseDeclaration(result.declaration, &declaration, &outcome.error)) {
        outcome.status = Outcome::Status::Refused;
        if (!result.ok) outcome.error = result.error;
        return outcome;
    }
    // ByRef values even when the call fails: what a failed call leaves in them is part of its outcome.
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (call.args[i].kind == rt::Expr::Kind::ByRef) {
            outcome.lines.push_back(declaration.parameters[i].name + " = " + args[i].toString());
        }
    }
    if (failed(call.text)) {
        outcome.status = Outcome::Status::Failed;
        outcome.error = failure_;
        return outcome;
    }
    if (Lower(declaration.resultType) == "picture") {
        if (result.value.kind == rt::Value::Kind::Object) {
            picture_ = result.value.object;
            // picture_ is already the new picture here. An 8-bit picture that became 16-bit sets
            // the flag; 24 to 16 does not, nor does a depth before of 0, which means it could not
            // be read or the call was not on the current picture.
            outcome.madeSixteenBits = depthBefore != 0 && depthBefore <= 8 && PictureDepth(picture_) == 16;
        } else {
            // Reached when the call gave no picture and failed() saw no error, so lastError() is
            // asked directly. picture_ keeps the previous picture.
            outcome.status = Outcome::Status::Failed;
            outcome.lines.clear();
            outcome.error = lastError();
        }
    } else if (!declaration.resultType.empty()) {
        outcome.lines.push_back("result = " + result.value.toString());
    }
    return outcome;
}

// Checks only the form of the call. The number and range of the arguments are checked later, when
// capture() evaluates it through makeRectangle().
bool Session::isRectangle(const std::string& text, rt::Expr* rect) {
    rt::ParseError parseError;
    return rt::ParseExpression(text, rect, &parseError) && rect->kind == rt::Expr::Kind::Call &&
           rect->object == nullptr && Lower(rect->text) == "rect";
}

Outcome Session::capture(const rt::Expr* rect) {
    Outcome outcome;
    std::vector<rt::Value> args(1);  // nil: the whole desktop
    // Evaluation goes through callFunction(), which replaces the nil with a rectangle object. If
    // that fails, nothing is captured and the current picture stays.
    if (rect != nullptr && !evaluator_.evaluate(*rect, &args[0], &outcome.error)) {
        outcome.status = Outcome::Status::Refused;
        return outcome;
    }
    // The method extends the screen, so the receiver is nil.
    const rt::CallResult result = rt::Host::get().call(rt::Value::nil(), "Vimo_ScreenCapture", args);
    if (!result.ok) {
        outcome.status = Outcome::Status::Refused;
        outcome.error = result.error;
    } else if (result.value.kind == rt::Value::Kind::Object) {
        picture_ = result.value.object;
    } else {
        outcome.status = Outcome::Status::Failed;
        outcome.error = lastError();
    }
    return outcome;
}

std::string Session::lastError() {
    // The code is fetched before the message call, which needs it as its argument. A code of 7
    // gives "error 7: " followed by the plug-in's text and then the size reason, if there is one.
    const int32_t code = lastErrorCode();
    const std::string reason = RefusalReason();
    // A few calls return nil with the code left at 0 (a shear's size below 1, a failed stage).
    if (code == 0) return "error: the call returned no picture and set no error code" + reason;
    std::vector<rt::Value> args = {rt::Value::integerValue(code)};
    const rt::CallResult message = rt::Host::get().callGlobal("Vimo_GetErrorMessage", args);
    return "error " + std::to_string(code) + ": " + message.value.toString() + reason;
}

bool Session::callFunction(const std::string& name, std::vector<rt::Value>& args, rt::Value* result,
                           std::string* error) {
    const std::string key = Lower(name);
    // Names are tried in a fixed order: rect and matrix, then the plug-in's methods, then the
    // client's functions. A client function therefore cannot replace a registered method.
    if (key == "rect") return makeRectangle(args, result, error);
    if (key == "matrix") return makeMatrix(args, result, error);
    if (pictureMethods_.count(key) == 0 && globalMethods_.count(key) == 0) {
        // Cleared first because an empty error afterwards is how a client function says the name
        // is not its own; a message it did set is passed on unchanged.
        error->clear();
        if (functions_ && functions_(name, args, result, error)) return true;
        if (error->empty()) *error = "unknown function " + name;
        return false;
    }
    rt::CallResult outcome = invoke(name, args);
    *result = outcome.value;
    *error = outcome.error;
    if (outcome.ok && failed(name)) *error = failure_;
    // Being ok for the host is not enough: a nested call that left an error code returns false,
    // which stops evaluation before the outer call runs with a bad argument.
    return outcome.ok && failure_.empty();
}

// rect(left, top, width, height): a new Vimo_Rectangle with its four properties set.
bool Session::makeRectangle(std::vector<rt::Value>& args, rt::Value* result, std::string* error) const {
    bool integers = args.size() == 4;
    for (const rt::Value& arg : args) {
        // The kind is tested before `integer` is read, and the range before the host sees the
        // value. So rect(0, 0, 1.5, 4) is refused for its Double, and 3000000000 for exceeding 32
        // bits.
        integers = integers && (arg.kind == rt::Value::Kind::Integer || arg.kind == rt::Value::Kind::Hex) &&
                   arg.integer >= std::numeric_limits<int32_t>::min() &&
                   arg.integer <= std::numeric_limits<int32_t>::max();
    }
    if (!integers) {
        *error = "rect(left, top, width, height) takes four 32-bit integers";
        return false;
    }
    // The order must match the argument order, since step i sets fields[i] from args[i].
    const char* fields[] = {"left", "top", "width", "height"};
    return MakeObject("rect", "Vimo_Rectangle", 4, result, error, [&](const rt::Value& rectangle, size_t i) {
        return rt::Host::get().setProperty(rectangle, fields[i], args[i]);
    });
}

// matrix(m00, m01, m02, m10, ..., m22): a new Vimo_ColorMatrix, row by row, through the
// assignment form of Value(i, j).
bool Session::makeMatrix(std::vector<rt::Value>& args, rt::Value* result, std::string* error) const {
    bool numbers = args.size() == 9;
    for (const rt::Value& arg : args) numbers = numbers && IsNumber(arg);
    if (!numbers) {
        *error = "matrix(m00, m01, m02, m10, m11, m12, m20, m21, m22) takes nine numbers";
        return false;
    }
    return MakeObject("matrix", "Vimo_ColorMatrix", 9, result, error, [&](const rt::Value& matrix, size_t i) {
        // Maps the flat argument index to row and column: i = 5 gives row 1, column 2, which is
        // m12.
        std::vector<rt::Value> index = {rt::Value::integerValue(int64_t(i / 3)), rt::Value::integerValue(int64_t(i % 3))};
        // Integer and Hex arguments keep their value in `integer`, Double in `real`. Converting
        // here means each element is assigned as a real, however it was written.
        const double element = args[i].kind == rt::Value::Kind::Double ? args[i].real : double(args[i].integer);
        return rt::Host::get().assign(matrix, "Value", index, rt::Value::realValue(element));
    });
}

}  // namespace vimo
