// The script runner: each line is a comment, a user's action (click, key, paint, vscroll, ...),
// `on EVENT`, `print EXPR` or a BASIC statement run by the runtime's evaluator; events print
// the moment the control raises them.
#include "tools/tabulon/script.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/win32.h"
#include "runtime/basic_parser.h"
#include "runtime/runtime.h"
#include "runtime/image_files.h"
#include "tools/tabulon/hosting.h"

namespace tabulon_tool {
namespace {

// Where the control stands in its host window, and the host window's size around it.
constexpr rt::ControlBounds kBounds{10, 10, 400, 300};

// Keywords, event names, variable names and declared types are compared through this, which makes
// scripts case-insensitive. The cast matters because std::tolower is undefined for negative char
// values.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Text of nothing but white space comes back empty, which callers use as the test for "nothing
// written".
std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// A registered declaration read whole: events and properties may come without a parameter
// list ("CornerBtnClick", "Rows as Integer").
rt::Declaration Read(std::string text) {
    // The parser is handed a parameter list either way: "Rows as Integer" becomes "Rows() as
    // Integer", and "CornerBtnClick" becomes "CornerBtnClick()".
    if (text.find('(') == std::string::npos) {
        const size_t as = Lower(text).find(" as ");
        text.insert(as == std::string::npos ? text.size() : as, "()");
    }
    rt::Declaration declaration;
    std::string error;
    // The parse result is not passed on; start() skips a declaration whose name is empty.
    rt::ParseDeclaration(text, &declaration, &error);
    return declaration;
}

// A value as print and event lines show it; `type` is the declared type when known.
std::string Shown(const rt::Value& value, const std::string& type) {
    switch (value.kind) {
        // A nil where a string is declared shows as empty text; the type must come in lower case
        // to match.
        case rt::Value::Kind::Nil: return type == "string" ? "" : "nil";
        case rt::Value::Kind::Integer: return std::to_string(value.integer);
        // Hex values show as unsigned 32-bit numbers, so one with all 32 bits set prints
        // 4294967295 and not -1.
        case rt::Value::Kind::Hex: return std::to_string(static_cast<uint32_t>(value.integer));
        case rt::Value::Kind::Boolean: return value.integer != 0 ? "True" : "False";
        case rt::Value::Kind::Object: {
            const std::string name = rt::Host::get().className(value.object.get());
            return name.empty() ? "nil" : name;
        }
        case rt::Value::Kind::Double:
        case rt::Value::Kind::String: return value.toString();
    }
    return "";
}

// The user's actions and the number of Integer arguments each takes.
struct Action {
    const char* name;
    // Both limits are inclusive; integers() checks them, and act() relies on them when it indexes
    // the arguments.
    size_t least;
    size_t most;
    // Quoted in error messages after "expected".
    const char* usage;
};
// runLine() finds an action by its name here and act() tells them apart by the same name. A new
// row needs its own branch in act(), because the last else there treats whatever is left as a
// scroll and reads one argument.
constexpr Action kActions[] = {
    {"click", 2, 3, "click X, Y[, MODIFIERS]"},
    {"drag", 2, 2, "drag X, Y"},
    {"release", 2, 2, "release X, Y"},
    {"move", 2, 2, "move X, Y"},
    {"exit", 0, 0, "exit"},
    {"key", 2, 3, "key CHARCODE, KEYCODE[, MODIFIERS]"},
    {"wheel", 1, 1, "wheel DELTA"},
    {"focus", 0, 0, "focus"},
    {"blur", 0, 0, "blur"},
    {"paint", 0, 0, "paint"},
    {"bounds", 4, 4, "bounds LEFT, TOP, RIGHT, BOTTOM"},
    {"wait", 1, 1, "wait MS"},
    {"vscroll", 1, 2, "vscroll CODE[, POS]"},
    {"hscroll", 1, 2, "hscroll CODE[, POS]"},
};

// Runs one script against one control. start() must succeed before run(), since the lines use
// control_ without a null check, and finish() comes last. Lines go through runLine() to a
// directive, an action or the evaluator, while the control calls back into raised() for the events
// the script asked for.
class Script {
public:
    // The evaluator reaches globals through the host, and pictures and variables through this
    // object. Its callbacks hold `this`, as event handlers do later, so a Script must stay where
    // it was built and not be copied or moved.
    Script(std::ostream& out, std::ostream& err, std::string className, ScriptFiles files)
        : out_(out),
          err_(err),
          className_(std::move(className)),
          files_(files),
          evaluator_(rt::Evaluator::Client{
              [](const std::string& name, std::vector<rt::Value>& args, rt::Value* result, std::string* error) {
                  // Value and error are both handed over whatever the outcome; the returned flag
                  // tells the evaluator which one counts.
                  rt::CallResult outcome = rt::Host::get().callGlobal(name, args);
                  *result = std::move(outcome.value);
                  *error = outcome.error;
                  return outcome.ok;
              },
              [this](const std::string& path, rt::Value* result, std::string* error) {
                  return loadPicture(path, result, error);
              },
              [this](const std::string& name, rt::Value* result, std::string* error) {
                  return variable(name, result, error);
              },
              [this](const std::string& name, const rt::Value& value, std::string* error) {
                  return assignVariable(name, value, error);
              }}) {}

    // Collects the class's declared events, then creates the control. The events let on() check
    // names and return types, and raised() label arguments. If creation fails, grid_ stays unset
    // and run() must not follow.
    bool start(std::string* error) {
        for (const rt::Host::Registration& entry : rt::Host::get().registrations()) {
            if (entry.kind == rt::Host::Registration::Kind::Control && Lower(entry.owner) == Lower(className_) &&
                entry.what == "event") {
                const rt::Declaration declaration = Read(entry.declaration);
                // Keyed in lower case to match on(); a later registration of the same name
                // replaces the earlier one.
                if (!declaration.name.empty()) events_[Lower(declaration.name)] = declaration;
            }
        }
        control_ = rt::Control::create(className_, kBounds);
        if (control_ == nullptr) {
            *error = "no control " + className_ + " could be made";
            return false;
        }
        grid_ = control_->value();
        return true;
    }

    // A failing line is reported and the script goes on with the next. Numbers start at 1 and
    // count blank and comment lines too, so they match the script's text.
    void run(std::istream& script) {
        std::string line;
        for (size_t number = 1; std::getline(script, line); ++number) {
            // std::getline leaves the carriage return of a CRLF line, which would otherwise end up
            // in the last word.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string error;
            if (!runLine(line, &error)) {
                // Flushing the output first puts the error after the results of earlier lines when
                // both streams share a terminal.
                out_.flush();
                err_ << "error: line " << number << ": " << error << "\n";
                err_.flush();
                failed_ = true;
            }
        }
    }

    bool failed() const { return failed_; }

    // The variables and the control go before the host does.
    void finish() {
        // Variables may hold the grid or pictures, so these references are dropped before the
        // control itself. No line can run afterwards, as control_ is null.
        variables_.clear();
        grid_ = rt::Value::nil();
        control_.reset();
    }

private:
    // The trimmed copy serves the blank and comment tests alone; parsing uses the untrimmed line
    // so that error positions are its own columns.
    bool runLine(const std::string& line, std::string* error) {
        const std::string text = Trimmed(line);
        if (text.empty() || text[0] == '\'' || text[0] == '#' || text.compare(0, 2, "//") == 0) return true;
        const size_t start = line.find_first_not_of(" \t");
        size_t end = start;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
        const std::string keyword = Lower(line.substr(start, end - start));
        // A keyword counts when white space or the end of the line follows. "wait 5" is thus an
        // action, while "wait=5" goes to the evaluator as a statement.
        const bool alone = end == line.size() || IsSpace(line[end]);
        if (alone && keyword == "print") return print(line, end, error);
        if (alone && keyword == "on") return on(line.substr(end), error);
        if (alone && keyword == "save") return save(Trimmed(line.substr(end)), error);
        for (const Action& action : kActions) {
            if (alone && keyword == action.name) return act(action, line, end, error);
        }
        // Whatever is no directive or action is tried as BASIC, so a misspelt action fails with
        // the evaluator's or parser's message.
        return statement(line, error);
    }

    bool statement(const std::string& line, std::string* error) {
        rt::Statement statement;
        rt::ParseError parseError;
        if (!rt::ParseStatement(line, &statement, &parseError)) {
            *error = parseError.toString();
            return false;
        }
        // A statement may yield a value, which is dropped; print is the way to see one.
        rt::Value ignored;
        return evaluator_.execute(statement, &ignored, error);
    }

    // print EXPR: "EXPR = value" with the expression as written; a call with ? arguments prints
    // each output as "name = value" by its declared name instead.
    bool print(const std::string& line, size_t end, std::string* error) {
        const std::string written = Trimmed(line.substr(end));
        if (written.empty()) {
            *error = "print needs an expression";
            return false;
        }
        const std::string text = std::string(end, ' ') + line.substr(end);  // columns as in the line
        // For "print grid.Rows", end is 5: five blanks replace the keyword and "grid" stays at
        // column 6, so a parse error points into the line as written.
        rt::Expr expr;
        rt::ParseError parseError;
        if (!rt::ParseExpression(text, &expr, &parseError)) {
            *error = parseError.toString();
            return false;
        }
        // Members and calls on an object go to the host directly, because its answer carries the
        // declaration that gives the result type and the output names. Other expressions are
        // evaluated whole and shown without a type.
        const bool onObject = expr.object != nullptr &&
                              (expr.kind == rt::Expr::Kind::Member || expr.kind == rt::Expr::Kind::Call);
        if (!onObject) {
            rt::Value value;
            if (!evaluator_.evaluate(expr, &value, error)) return false;
            out_ << written << " = " << Shown(value, "") << "\n";
            return true;
        }
        rt::Value object;
        std::vector<rt::Value> args;
        // The object is evaluated before the arguments, and a failure in either means the call is
        // not made.
        if (!evaluator_.evaluate(*expr.object, &object, error) || !evaluator_.evaluateArguments(expr, &args, error)) {
            return false;
        }
        rt::CallResult outcome;
        if (expr.kind == rt::Expr::Kind::Member) {
            // A name without parentheses is read as a property first and tried as a method when
            // that fails. If both fail, the property's error is the one reported.
            outcome = rt::Host::get().getProperty(object, expr.text);
            if (!outcome.ok) {
                rt::CallResult method = rt::Host::get().call(object, expr.text, args);
                if (method.ok) outcome = std::move(method);
            }
        } else {
            outcome = rt::Host::get().call(object, expr.text, args);
        }
        if (!outcome.ok) {
            *error = rt::ParseError{expr.position, outcome.error}.toString();
            return false;
        }
        const rt::Declaration declaration = Read(outcome.declaration);
        bool outputs = false;
        // Stops at the shorter list, so an argument beyond the declared parameters is not looked
        // up by name.
        for (size_t i = 0; i < expr.args.size() && i < declaration.parameters.size(); ++i) {
            outputs = outputs || expr.args[i].kind == rt::Expr::Kind::ByRef;
        }
        // The result line is left out for a call that has ? arguments and no declared result,
        // where it would show nothing useful. A call with both gets the result first and the
        // outputs after it.
        if (!outputs || !declaration.resultType.empty()) {
            out_ << written << " = " << Shown(outcome.value, Lower(declaration.resultType)) << "\n";
        }
        // args was passed to the call, and its ? slots are read back here in argument order.
        for (size_t i = 0; i < expr.args.size() && i < declaration.parameters.size(); ++i) {
            if (expr.args[i].kind == rt::Expr::Kind::ByRef) {
                out_ << declaration.parameters[i].name << " = " << Shown(args[i], declaration.parameters[i].type) << "\n";
            }
        }
        return true;
    }

    // on EVENT [return true] [cancel]
    bool on(const std::string& rest, std::string* error) {
        // Splits on runs of white space, so extra blanks between the words do not matter.
        std::vector<std::string> words;
        for (size_t i = 0; i < rest.size();) {
            while (i < rest.size() && IsSpace(rest[i])) ++i;
            const size_t begin = i;
            while (i < rest.size() && !IsSpace(rest[i])) ++i;
            if (i > begin) words.push_back(rest.substr(begin, i - begin));
        }
        if (words.empty()) {
            *error = "on needs an event: on EVENT [return true] [cancel]";
            return false;
        }
        const auto found = events_.find(Lower(words[0]));
        if (found == events_.end()) {
            *error = className_ + " has no event " + words[0];
            return false;
        }
        bool returnTrue = false;
        bool cancel = false;
        // The options may come in either order. "return true" takes two words, hence the extra
        // step past "true"; "return" without it falls through to the error.
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string word = Lower(words[i]);
            if (word == "return" && i + 1 < words.size() && Lower(words[i + 1]) == "true") {
                returnTrue = true;
                ++i;
            } else if (word == "cancel") {
                cancel = true;
            } else {
                *error = "unexpected '" + words[i] + "': on EVENT [return true] [cancel]";
                return false;
            }
        }
        const rt::Declaration& declaration = found->second;
        // raised() hands returnTrue back for Boolean events alone, so the option is refused
        // elsewhere and not silently dropped.
        if (returnTrue && Lower(declaration.resultType) != "boolean") {
            *error = declaration.name + " returns nothing: 'return true' does not apply";
            return false;
        }
        // painted_ is set by the first paint action, so a script's `on` lines belong before its
        // first `paint`.
        if (painted_) {
            *error = "on " + declaration.name + " comes too late: the control fetched its handlers at the first paint";
            return false;
        }
        // The declaration and flags are captured by copy because the handler outlives this call.
        // `this` is captured as a pointer, so the control must not raise events once the Script is
        // gone.
        control_->implement(declaration.name, [this, declaration, returnTrue, cancel](std::vector<rt::Value>& args) {
            return raised(declaration, returnTrue, cancel, args);
        });
        return true;
    }

    // Called by the control while an action or statement is still running, so an event line
    // appears before the output of the print that caused it.
    rt::Value raised(const rt::Declaration& declaration, bool returnTrue, bool cancel, std::vector<rt::Value>& args) {
        std::string line = "event " + declaration.name + "(";
        // Declared parameter i is args[i + 1]; args[0] is not shown. An event with two parameters
        // and three arguments prints args[1] and args[2].
        for (size_t i = 0; i < declaration.parameters.size() && i + 1 < args.size(); ++i) {
            line += (i == 0 ? "" : ", ") + Shown(args[i + 1], Lower(declaration.parameters[i].type));
        }
        out_ << line << ")\n";
        if (cancel) {
            // Set while the event is still being handled, before control goes back to the grid. A
            // refusal is written to the error stream along with the event's name.
            const rt::CallResult set = rt::Host::get().setProperty(grid_, "CancelEventAction", rt::Value::boolean(true));
            if (!set.ok) err_ << "error: event " << declaration.name << ": " << set.error << "\n";
        }
        // A Boolean event gets False unless the line said "return true"; the others get nil.
        return Lower(declaration.resultType) == "boolean" ? rt::Value::boolean(returnTrue) : rt::Value::nil();
    }

    // The action's arguments, each an Integer expression.
    bool integers(const Action& action, const std::string& line, size_t end, std::vector<int32_t>* values,
                  std::string* error) {
        std::vector<rt::Value> args;
        // With nothing after the keyword the list stays empty and the count check below decides:
        // "paint" passes, "click" does not.
        if (!Trimmed(line.substr(end)).empty()) {
            // As a call f(...) standing where the keyword stands, so that columns stay the line's.
            const std::string text = std::string(end - 2, ' ') + "f(" + line.substr(end) + ")";
            // For "click 5, 6", end is 5: three blanks and "f(" fill the keyword's columns and 5
            // stays at column 6. This needs names of at least two characters, or end - 2 would
            // wrap around.
            rt::Expr call;
            rt::ParseError parseError;
            // An error at or past the line's length lies on the added closing parenthesis, as
            // after "click 5,". That column does not exist in the script, so the usage is shown in
            // its place.
            if (!rt::ParseExpression(text, &call, &parseError)) {
                *error = parseError.position >= line.size() ? std::string("expected ") + action.usage
                                                            : parseError.toString();
                return false;
            }
            if (!evaluator_.evaluateArguments(call, &args, error)) return false;
        }
        if (args.size() < action.least || args.size() > action.most) {
            *error = std::string("expected ") + action.usage;
            return false;
        }
        for (const rt::Value& arg : args) {
            const bool integral = arg.kind == rt::Value::Kind::Integer || arg.kind == rt::Value::Kind::Hex;
            // An Integer must fit 32 bits signed, while a Hex value skips the range test because
            // its bits are what counts.
            if (!integral || (arg.kind == rt::Value::Kind::Integer && (arg.integer < INT32_MIN || arg.integer > INT32_MAX))) {
                *error = std::string(action.name) + " takes Integers: " + action.usage;
                return false;
            }
            // Keeps the low 32 bits and reads them as signed, so the Hex value 0xFFFFFFFF becomes
            // -1.
            values->push_back(static_cast<int32_t>(static_cast<uint32_t>(arg.integer)));
        }
        return true;
    }

    // integers() has already checked the count, so indexes below the action's `least` exist. The
    // later ones go through optional(), which gives 0 when they are left out.
    bool act(const Action& action, const std::string& line, size_t end, std::string* error) {
        std::vector<int32_t> v;
        if (!integers(action, line, end, &v, error)) return false;
        const std::string name = action.name;
        rt::Control& control = *control_;
        auto optional = [&](size_t i) { return i < v.size() ? v[i] : 0; };
        if (name == "click") {
            control.click(v[0], v[1], optional(2));
        } else if (name == "drag") {
            control.drag(v[0], v[1]);
        } else if (name == "release") {
            control.mouseUp(v[0], v[1]);
        } else if (name == "move") {
            control.mouseMove(v[0], v[1]);
        } else if (name == "exit") {
            control.mouseExit();
        } else if (name == "key") {
            control.keyDown(v[0], v[1], optional(2));
        } else if (name == "wheel") {
            const rt::ControlBounds b = control.bounds();
            // The wheel turns over the middle of the control: with the starting bounds 10 + 400 /
            // 2 = 210 across and 10 + 300 / 2 = 160 down. A delta of 0 sends nothing.
            if (v[0] != 0) control.wheelCallback(b.left + b.width / 2, b.top + b.height / 2, v[0]);
        } else if (name == "focus" || name == "blur") {
            control.setFocus(name == "focus");
        } else if (name == "paint") {
            // The control is opened once, just before its first paint. Setting painted_ also
            // closes the time in which on() accepts handlers.
            if (!painted_) control.open();
            painted_ = true;
            control.paint();
        } else if (name == "bounds") {
            return bounds(v, error);
        } else if (name == "wait") {
            // DWORD is unsigned, so without this test -1 would turn into a wait of 4294967295
            // milliseconds.
            if (v[0] < 0) {
                *error = "wait takes a time of 0 or more milliseconds";
                return false;
            }
            Wait(static_cast<DWORD>(v[0]));
        } else {
            // Just vscroll and hscroll are left at this point; the position defaults to 0.
            SendScroll(control.window(), name == "vscroll", v[0], optional(1));
        }
        return true;
    }

    // New bounds: the host window grows or shrinks to keep the control's margins, the control's
    // window moves, then the control hears of it.
    bool bounds(const std::vector<int32_t>& v, std::string* error) {
        // Computed in 64 bits because the difference can exceed 32: 2000000000 less -2000000000 is
        // 4000000000, which is refused below. Negative sizes that fit are passed on to the
        // control.
        const int64_t width = int64_t(v[2]) - v[0];
        const int64_t height = int64_t(v[3]) - v[1];
        if (width < INT32_MIN || width > INT32_MAX || height < INT32_MIN || height > INT32_MAX) {
            *error = "bounds too far apart for an Integer width or height";
            return false;
        }
        // The host window's sides are held within 1 to 32767, whatever the control's own bounds
        // are.
        auto side = [](int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 1, 32767)); };
        // Left plus right leaves a right margin equal to the left one: bounds 10, 10, 410, 310
        // give a host window of 420 by 320. The flags keep its position and stacking order.
        SetWindowPos(control_->hostWindow(), nullptr, 0, 0, side(int64_t(v[0]) + v[2]), side(int64_t(v[1]) + v[3]),
                     SWP_NOMOVE | SWP_NOZORDER);
        control_->setBounds({v[0], v[1], static_cast<int32_t>(width), static_cast<int32_t>(height)});
        return true;
    }

    // Saves the host window, so the margins around the control are part of the picture. Nothing is
    // painted first by the script's own paint action; an earlier line has to ask for that.
    bool save(const std::string& path, std::string* error) {
        if (path.empty()) {
            *error = "expected save PATH";
            return false;
        }
        // Tested before the window is drawn or the path is touched, so a closed run leaves the
        // disk alone.
        if (files_ == ScriptFiles::Closed) {
            *error = "save writes no file in this run";
            return false;
        }
        std::string message;
        if (!SaveWindowPicture(control_->hostWindow(), path, &message)) {
            *error = path + ": " + message;
            return false;
        }
        return true;
    }

    // "grid" is answered before the script's variables are searched. An unknown name is an error
    // and does not read as nil, so a typing mistake shows up at its line.
    bool variable(const std::string& name, rt::Value* result, std::string* error) {
        const std::string key = Lower(name);
        if (key == "grid") {
            *result = grid_;
            return true;
        }
        const auto found = variables_.find(key);
        if (found == variables_.end()) {
            *error = "unknown name " + name;
            return false;
        }
        *result = found->second;
        return true;
    }

    // Refusing "grid" here matches variable(), which would never return a value stored under that
    // name.
    bool assignVariable(const std::string& name, const rt::Value& value, std::string* error) {
        const std::string key = Lower(name);
        if (key == "grid") {
            *error = "grid is the control and cannot be assigned";
            return false;
        }
        // Creates the variable on first assignment and replaces it afterwards, in the same
        // lower-case key that variable() looks up.
        variables_[key] = value;
        return true;
    }

    // Goes from file to DIB to host picture, and each step can fail: the loader fills the error
    // itself, while the host's empty reference needs a message here.
    bool loadPicture(const std::string& path, rt::Value* result, std::string* error) const {
        if (files_ == ScriptFiles::Closed) {
            *error = "no picture file is read in this run";
            return false;
        }
        std::vector<uint8_t> dib;
        if (!rt::LoadImageFile(path, rt::LoadOptions{}, &dib, error)) return false;
        rt::ObjectRef picture = rt::Host::get().pictureFromDib(dib);
        if (!picture) {
            *error = path + " holds no picture the host can make";
            return false;
        }
        *result = rt::Value::objectValue(std::move(picture));
        return true;
    }

    // Both streams are held by reference and must outlive the Script.
    std::ostream& out_;
    std::ostream& err_;
    std::string className_;
    ScriptFiles files_;
    std::map<std::string, rt::Declaration> events_;  // by lower-case name
    std::unique_ptr<rt::Control> control_;
    // What the name `grid` stands for in scripts; set by start() and released by finish().
    rt::Value grid_;
    std::map<std::string, rt::Value> variables_;
    rt::Evaluator evaluator_;
    // Set by the first paint action and not reset, so open() runs once.
    bool painted_ = false;
    // Stays set after the first failing line, whatever follows, and decides the exit status.
    bool failed_ = false;
};

}  // namespace

// Returns 0 when each line succeeded and 2 when the control could not be made or a line failed.
// With ScriptFiles::Closed the script can neither load pictures nor save them.
int RunScript(std::istream& script, std::ostream& out, std::ostream& err, const std::string& className,
              ScriptFiles files) {
    Script run(out, err, className, files);
    std::string error;
    if (!run.start(&error)) {
        err << "error: " << error << "\n";
        return 2;
    }
    run.run(script);
    run.finish();
    // Flushed after finish(), so text a handler writes while the control goes away is included.
    out.flush();
    return run.failed() ? 2 : 0;
}

}  // namespace tabulon_tool
