// Evaluates vimo's CALLs through the host: the top-level call on the current picture (or as a
// global method), nested plain calls, rect(...) and matrix(...) built as plug-in objects, and
// @path pictures loaded at the chosen depth.
#include "tools/vimo/session.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>

#include "runtime/image_files.h"

namespace vimo {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsBmpFile(const std::string& path) {
    char magic[2] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(magic, 2) && magic[0] == 'B' && magic[1] == 'M';
}

bool IsNumber(const rt::Value& value) {
    return value.kind == rt::Value::Kind::Integer || value.kind == rt::Value::Kind::Hex ||
           value.kind == rt::Value::Kind::Double;
}

// A new instance of a plug-in class for `function`(...), with `steps` settings made on it.
bool MakeObject(const char* function, const char* className, size_t steps, rt::Value* result, std::string* error,
                const std::function<rt::CallResult(const rt::Value&, size_t)>& set) {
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

}  // namespace

Session::Session(int depth)
    : depth_(depth),
      evaluator_(rt::Evaluator::Client{
          [this](const std::string& name, std::vector<rt::Value>& args, rt::Value* result, std::string* error) {
              return callFunction(name, args, result, error);
          },
          [this](const std::string& path, rt::Value* result, std::string* error) {
              rt::ObjectRef picture;
              if (!loadPicture(path, &picture, error)) return false;
              *result = rt::Value::objectValue(std::move(picture));
              return true;
          },
          [this](const std::string& name, rt::Value* result, std::string* error) {
              rt::CallResult outcome = rt::Host::get().getProperty(rt::Value::objectValue(picture_), name);
              *result = outcome.value;
              *error = outcome.error;
              return outcome.ok;
          },
          nullptr}) {
    for (const rt::Host::Registration& entry : rt::Host::get().registrations()) {
        const bool picture = entry.kind == rt::Host::Registration::Kind::Extension && Lower(entry.owner) == "picture";
        if (picture && entry.what == "property") {
            pictureProperties_.insert(Lower(entry.declaration.substr(0, entry.declaration.find(' '))));
            continue;
        }
        rt::Declaration declaration;
        std::string error;
        if (entry.what != "method" || !rt::ParseDeclaration(entry.declaration, &declaration, &error)) continue;
        if (picture) pictureMethods_[Lower(declaration.name)].insert(declaration.resultType);
        if (entry.kind == rt::Host::Registration::Kind::GlobalMethod) {
            globalMethods_[Lower(declaration.name)].insert(declaration.resultType);
        }
    }
}

bool Session::loadPicture(const std::string& path, rt::ObjectRef* picture, std::string* error) const {
    rt::LoadOptions options;
    if (depth_ == 8) {
        options.keepIndexed = true;
        options.keepGrey = true;
    } else {
        options.depth = depth_;
    }
    std::vector<uint8_t> dib;
    if (!rt::LoadImageFile(path, options, &dib, error)) return false;
    if (depth_ == 8 && !IsBmpFile(path) && dib[14] != 8) {
        *error = path + " is a true-colour picture: --depth 8 keeps only indexed and grey pictures at 8 bits";
        return false;
    }
    *picture = rt::Host::get().pictureFromDib(dib);
    if (!*picture) {
        *error = path + " holds no picture the host can make";
        return false;
    }
    return true;
}

bool Session::prepare(const std::string& text, rt::Expr* call, bool* returnsPicture, std::string* error) const {
    rt::ParseError parseError;
    if (!rt::ParseExpression(text, call, &parseError)) {
        *error = parseError.toString();
        return false;
    }
    const std::string name = Lower(call->text);
    *returnsPicture = false;
    if (call->kind == rt::Expr::Kind::Member) return true;  // object.property
    if (call->kind == rt::Expr::Kind::Name && pictureProperties_.count(name) != 0) return true;
    if (call->kind != rt::Expr::Kind::Call) {
        *error = "a call is a method with its arguments, as in Vimo_AdjustRGB(nil, 20, 0, -20), or a property";
        return false;
    }
    if (call->object != nullptr) return true;  // its class is known once the object is made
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

rt::CallResult Session::invoke(const std::string& name, std::vector<rt::Value>& args) {
    if (pictureMethods_.count(Lower(name)) != 0) {
        return rt::Host::get().call(rt::Value::objectValue(picture_), name, args);
    }
    return rt::Host::get().callGlobal(name, args);
}

rt::CallResult Session::invoke(const rt::Expr& call, std::vector<rt::Value>& args, std::string* error) {
    if (call.object == nullptr) return invoke(call.text, args);
    rt::Value object;
    if (!evaluator_.evaluate(*call.object, &object, error)) {
        rt::CallResult failed;
        failed.error = *error;
        return failed;
    }
    return rt::Host::get().call(object, call.text, args);
}

Outcome Session::run(const rt::Expr& call) {
    Outcome outcome;
    if (call.kind == rt::Expr::Kind::Name || call.kind == rt::Expr::Kind::Member) {
        rt::Value value;
        if (!evaluator_.evaluate(call, &value, &outcome.error)) {
            outcome.status = Outcome::Status::Refused;
        } else {
            outcome.lines.push_back("result = " + value.toString());
        }
        return outcome;
    }
    std::vector<rt::Value> args;
    if (!evaluator_.evaluateArguments(call, &args, &outcome.error)) {
        outcome.status = Outcome::Status::Refused;
        return outcome;
    }
    rt::CallResult result = invoke(call, args, &outcome.error);
    rt::Declaration declaration;
    if (!result.ok || !rt::ParseDeclaration(result.declaration, &declaration, &outcome.error)) {
        outcome.status = Outcome::Status::Refused;
        if (!result.ok) outcome.error = result.error;
        return outcome;
    }
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (call.args[i].kind == rt::Expr::Kind::ByRef) {
            outcome.lines.push_back(declaration.parameters[i].name + " = " + args[i].toString());
        }
    }
    if (Lower(declaration.resultType) == "picture") {
        if (result.value.kind == rt::Value::Kind::Object) {
            picture_ = result.value.object;
        } else {
            outcome.status = Outcome::Status::NilPicture;
        }
    } else if (!declaration.resultType.empty()) {
        outcome.lines.push_back("result = " + result.value.toString());
    }
    return outcome;
}

bool Session::isRectangle(const std::string& text, rt::Expr* rect) {
    rt::ParseError parseError;
    return rt::ParseExpression(text, rect, &parseError) && rect->kind == rt::Expr::Kind::Call &&
           rect->object == nullptr && Lower(rect->text) == "rect";
}

Outcome Session::capture(const rt::Expr* rect) {
    Outcome outcome;
    std::vector<rt::Value> args(1);  // nil: the whole desktop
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
        outcome.status = Outcome::Status::NilPicture;
    }
    return outcome;
}

std::string Session::lastError() {
    std::vector<rt::Value> none;
    const rt::CallResult code = rt::Host::get().callGlobal("Vimo_GetLastError", none);
    std::vector<rt::Value> args = {code.value};
    const rt::CallResult message = rt::Host::get().callGlobal("Vimo_GetErrorMessage", args);
    return "error " + code.value.toString() + ": " + message.value.toString();
}

bool Session::callFunction(const std::string& name, std::vector<rt::Value>& args, rt::Value* result,
                           std::string* error) {
    const std::string key = Lower(name);
    if (key == "rect") return makeRectangle(args, result, error);
    if (key == "matrix") return makeMatrix(args, result, error);
    if (pictureMethods_.count(key) == 0 && globalMethods_.count(key) == 0) {
        *error = "unknown function " + name;
        return false;
    }
    rt::CallResult outcome = invoke(name, args);
    *result = outcome.value;
    *error = outcome.error;
    return outcome.ok;
}

// rect(left, top, width, height): a new Vimo_Rectangle with its four properties set.
bool Session::makeRectangle(std::vector<rt::Value>& args, rt::Value* result, std::string* error) const {
    bool integers = args.size() == 4;
    for (const rt::Value& arg : args) {
        integers = integers && (arg.kind == rt::Value::Kind::Integer || arg.kind == rt::Value::Kind::Hex) &&
                   arg.integer >= std::numeric_limits<int32_t>::min() &&
                   arg.integer <= std::numeric_limits<int32_t>::max();
    }
    if (!integers) {
        *error = "rect(left, top, width, height) takes four 32-bit integers";
        return false;
    }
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
        std::vector<rt::Value> index = {rt::Value::integerValue(int64_t(i / 3)), rt::Value::integerValue(int64_t(i % 3))};
        const double element = args[i].kind == rt::Value::Kind::Double ? args[i].real : double(args[i].integer);
        return rt::Host::get().assign(matrix, "Value", index, rt::Value::realValue(element));
    });
}

}  // namespace vimo
