// The BASIC statement and expression reader (recursive descent over the characters) and the
// evaluator that runs what it reads against the host and its client.
#include "runtime/basic_parser.h"

#include <cctype>

#include "runtime/classes.h"
#include "runtime/number_text.h"

namespace rt {
namespace {

// The cast to unsigned char matters because the <cctype> functions are undefined for negative
// values, which a plain char holding a non-ASCII byte can have.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads one text from left to right with a single cursor, pos_. A reading method that returns true
// leaves pos_ just after what it read; one that returns false has recorded the error, and its
// callers return at once, so the first failure is the one reported. The text is held by reference
// and must outlive the parser.
class Parser {
public:
    Parser(const std::string& text, ParseError* error) : text_(text), error_(error) {}

    // The first character after the spaces decides which reader takes over. The position is stored
    // before anything is read, so later errors, including those of the evaluator, point at the
    // start of the value. Text left after the value is not an error here: the caller decides
    // whether a comma, a parenthesis or the end may follow.
    bool expression(Expr* out) {
        skipSpace();
        out->position = pos_;
        if (pos_ == text_.size()) {
            return fail("expected a value");
        }
        const char c = text_[pos_];
        if (c == '?') {
            ++pos_;
            out->kind = Expr::Kind::ByRef;
            return true;
        }
        if (c == '@') {
            return path(out);
        }
        if (c == '"') {
            out->kind = Expr::Kind::Literal;
            std::string text;
            if (!quoted(&text)) {
                return false;
            }
            out->literal = Value::string(std::move(text));
            return true;
        }
        if (c == '&') {
            return hex(out);
        }
        // A sign is part of the number, as there are no operators: -x fails in number() for want
        // of digits, and 1+2 reads as 1, after which end() refuses the '+'.
        if (IsDigit(c) || c == '.' || c == '-' || c == '+') {
            return number(out);
        }
        if (IsIdentifierStart(c)) {
            return named(out);
        }
        return fail(std::string("unexpected '") + c + "'");
    }

    // The left side is read as an ordinary expression and only the '=' after it makes the
    // statement an assignment. A target starting with @ can't get that far unquoted, because
    // path() takes the '=' as part of the path.
    bool statement(Statement* out) {
        if (!expression(&out->target)) {
            return false;
        }
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == '=') {
            const Expr::Kind kind = out->target.kind;
            // Only the outermost kind is checked. A plain call such as f(1) = 2 passes here and is
            // refused by Evaluator::execute, which finds no object to assign to.
            if (kind != Expr::Kind::Name && kind != Expr::Kind::Member && kind != Expr::Kind::Call) {
                return failAt(out->target.position, "cannot assign to this");
            }
            ++pos_;
            out->kind = Statement::Kind::Assignment;
            // The right side is one expression, so a = b = c stops at the second '=' in end().
            if (!expression(&out->value)) {
                return false;
            }
        }
        return end();
    }

    // Trailing spaces are accepted; any other character left over makes the whole text invalid.
    bool end() {
        skipSpace();
        if (pos_ != text_.size()) {
            return fail(std::string("unexpected '") + text_[pos_] + "'");
        }
        return true;
    }

private:
    void skipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
    }

    // Reports at the cursor; failAt() is for errors that belong to an earlier place, such as the
    // opening quote of an unfinished string. Both return false, so a caller can return their
    // result directly.
    bool fail(const std::string& message) { return failAt(pos_, message); }
    bool failAt(size_t position, const std::string& message) {
        if (error_ != nullptr) {
            error_->position = position;
            error_->message = message;
        }
        return false;
    }

    // "text" with "" standing for one quote.
    bool quoted(std::string* text) {
        // Keeps the position of the opening quote for the error and steps past it.
        const size_t start = pos_++;
        while (pos_ < text_.size()) {
            if (text_[pos_] == '"') {
                // The next character must be looked at before the string is closed: "a""b" gives
                // a"b, while a quote followed by anything else, or by the end, finishes the
                // string.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    text->push_back('"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return true;
            }
            text->push_back(text_[pos_++]);
        }
        return failAt(start, "unterminated string");
    }

    // @path up to the next comma or closing parenthesis outside the path's own parentheses,
    // or @"path" for a path with any characters.
    bool path(Expr* out) {
        ++pos_;
        out->kind = Expr::Kind::Path;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == '"') {
            // An empty quoted path is refused as well, so a Path expression that was read
            // successfully has some text.
            return quoted(&out->text) && (!out->text.empty() || fail("expected a path after @"));
        }
        int depth = 0;
        const size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // The delimiter is left unread for argumentList(). In f(@a(1).bmp, 2) the first ')' is
            // met at depth 1 and stays in the path, and the comma at depth 0 ends it. As a ')' at
            // depth 0 stops the loop, depth can't go below zero.
            if (depth == 0 && (c == ',' || c == ')')) {
                break;
            }
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            ++pos_;
        }
        size_t stop = pos_;
        // Spaces before the delimiter are cut from the path but kept inside it; pos_ itself stays
        // on the delimiter.
        while (stop > start && std::isspace(static_cast<unsigned char>(text_[stop - 1]))) {
            --stop;
        }
        out->text = text_.substr(start, stop - start);
        return !out->text.empty() || failAt(start, "expected a path after @");
    }

    // Reads &h or &H and one to eight digits. Digits are counted, not the size of the value, so
    // leading zeros count too: &h000000001 has nine and is refused.
    bool hex(Expr* out) {
        const size_t start = pos_++;
        if (pos_ >= text_.size() || (text_[pos_] != 'h' && text_[pos_] != 'H')) {
            return failAt(start, "expected &h and hexadecimal digits");
        }
        ++pos_;
        uint64_t value = 0;
        size_t digits = 0;
        while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_++])));
            // Shifts the value by one digit: for &h1F it is 1, then 1 * 16 + 15 = 31. The 64-bit
            // type has room for the ninth digit, which is added before the count refuses it.
            value = value * 16 + static_cast<uint64_t>(IsDigit(c) ? c - '0' : c - 'a' + 10);
            if (++digits > 8) {
                return failAt(start, "hexadecimal value wider than 32 bits");
            }
        }
        if (digits == 0) {
            return failAt(start, "expected hexadecimal digits after &h");
        }
        // Without this check &h1G would read as &h1 and leave the G to a less precise error.
        if (pos_ < text_.size() && IsIdentifierPart(text_[pos_])) {
            return fail("unexpected '" + std::string(1, text_[pos_]) + "' in a hexadecimal value");
        }
        out->kind = Expr::Kind::Literal;
        out->literal = Value::hex(static_cast<uint32_t>(value));
        return true;
    }

    // An integer or a double with an optional sign: 12, -20, 1.5, -2e3, .5
    bool number(Expr* out) {
        const size_t start = pos_;
        if (text_[pos_] == '-' || text_[pos_] == '+') {
            ++pos_;
        }
        bool isDouble = false;
        // Counts digits on both sides of the point, so 5. and .5 are doubles while a lone point or
        // sign is refused.
        size_t digits = 0;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            ++pos_;
            ++digits;
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            isDouble = true;
            ++pos_;
            while (pos_ < text_.size() && IsDigit(text_[pos_])) {
                ++pos_;
                ++digits;
            }
        }
        if (digits == 0) {
            return failAt(start, "expected a number");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            // The exponent is scanned with its own index, so that pos_ still points at the 'e'
            // when the digits are missing. An exponent makes the number a double even without a
            // point: 2e3 is a double.
            size_t exponent = pos_ + 1;
            if (exponent < text_.size() && (text_[exponent] == '-' || text_[exponent] == '+')) {
                ++exponent;
            }
            if (exponent >= text_.size() || !IsDigit(text_[exponent])) {
                return failAt(pos_, "expected the exponent's digits");
            }
            while (exponent < text_.size() && IsDigit(text_[exponent])) {
                ++exponent;
            }
            pos_ = exponent;
            isDouble = true;
        }
        // Refuses a name glued to the number, such as 12abc. A second point is not caught here:
        // 1.2.3 reads as 1.2 and the caller refuses the rest.
        if (pos_ < text_.size() && IsIdentifierPart(text_[pos_])) {
            return fail("unexpected '" + std::string(1, text_[pos_]) + "' in a number");
        }
        const std::string digitsText = text_.substr(start, pos_ - start);
        out->kind = Expr::Kind::Literal;
        if (isDouble) {
            double value = 0.0;
            ParseDecimal(digitsText, &value);
            out->literal = Value::realValue(value);
        } else {
            int64_t value = 0;
            // The text holds only an optional sign and digits by now, so a failure is reported as
            // a range error, at the start of the number.
            if (!ParseInteger(digitsText, &value)) {
                return failAt(start, "integer out of range");
            }
            out->literal = Value::integerValue(value);
        }
        return true;
    }

    // Returns an empty string when no identifier character is at the cursor, and would accept a
    // leading digit; callers check IsIdentifierStart() first.
    std::string identifier() {
        const size_t start = pos_;
        while (pos_ < text_.size() && IsIdentifierPart(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    // A keyword, a name, a call, and what follows them: .member and .method(args).
    bool named(Expr* out) {
        const std::string name = identifier();
        // Keywords match in any case, but the name is stored as it was written.
        const std::string lower = Lower(name);
        out->kind = Expr::Kind::Literal;
        // Constants return before the loop that reads members, so true.x is refused at the point.
        if (lower == "true" || lower == "false") {
            out->literal = Value::boolean(lower == "true");
            return true;
        }
        if (lower == "nil") {
            out->literal = Value::nil();
            return true;
        }
        skipSpace();
        // "new" is a keyword only when another name follows. In new(1) or new = 2 it is an
        // ordinary name.
        if (lower == "new" && pos_ < text_.size() && IsIdentifierStart(text_[pos_])) {
            out->text = identifier();
            if (!arguments(out)) {
                return false;
            }
            // Set after arguments(), which turns the kind into Call when it finds a parenthesis.
            // The branch below sets Name beforehand for the opposite reason: there the change to
            // Call is wanted.
            out->kind = Expr::Kind::New;
        } else {
            out->kind = Expr::Kind::Name;
            out->text = name;
            if (!arguments(out)) {
                return false;
            }
        }
        // Each pass wraps what has been read so far as the object of the next link, so the last
        // link ends up outermost: a.b(1).c is a Member c whose object is the call b(1), whose
        // object is the name a.
        for (;;) {
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '.') {
                return true;
            }
            ++pos_;
            skipSpace();
            const size_t memberPosition = pos_;
            if (pos_ >= text_.size() || !IsIdentifierStart(text_[pos_])) {
                return fail("expected a name after '.'");
            }
            Expr member;
            member.position = memberPosition;
            member.kind = Expr::Kind::Member;
            member.text = identifier();
            member.object = std::make_unique<Expr>(std::move(*out));
            // Parentheses turn the Member into a Call that keeps its object, which is how
            // IsChainLink() tells a method call from a plain one.
            if (!arguments(&member)) {
                return false;
            }
            *out = std::move(member);
        }
    }

    // (args) after a name makes it a call; each call's arguments are one level deeper.
    bool arguments(Expr* out) {
        skipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '(') {
            return true;
        }
        // Limits the recursion from expression() through named() and argumentList() back to
        // expression(), and with it the stack that a text can use. Calls in sequence, as in
        // a(1).b(2), don't add up, since depth_ drops back after each list.
        if (depth_ == kMaxCallNesting) {
            return fail("calls nested deeper than " + std::to_string(kMaxCallNesting) + " levels");
        }
        ++pos_;
        out->kind = Expr::Kind::Call;
        ++depth_;
        // The result is kept in a variable so that depth_ is restored on failure too.
        const bool read = argumentList(out);
        --depth_;
        return read;
    }

    // Starts just after the '(' and takes the matching ')'. An empty list is allowed, but a comma
    // must be followed by a value: f(1,) fails on the ')'.
    bool argumentList(Expr* out) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ')') {
            ++pos_;
            return true;
        }
        for (;;) {
            Expr arg;
            if (!expression(&arg)) {
                return false;
            }
            out->args.push_back(std::move(arg));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ')') {
                ++pos_;
                return true;
            }
            return fail("expected ',' or ')'");
        }
    }

    const std::string& text_;
    ParseError* error_;
    size_t pos_ = 0;
    size_t depth_ = 0;  // calls whose argument lists are open
};

// A link of a member chain: object.name or object.name(args).
bool IsChainLink(const Expr& expr) {
    // A Call without an object is a plain function call and ends the chain as its base.
    return expr.kind == Expr::Kind::Member || (expr.kind == Expr::Kind::Call && expr.object != nullptr);
}

// Frees a chain one link at a time: each link is cut from the rest before it is destroyed.
void DestroyChain(std::unique_ptr<Expr> chain) {
    while (chain != nullptr) {
        // Taking the rest out first leaves the current link without an object, so its destructor
        // finds nothing more to free. Letting each link destroy the next would recurse once per
        // link and could exhaust the stack on a long chain.
        std::unique_ptr<Expr> rest = std::move(chain->object);
        chain = std::move(rest);
    }
}

}  // namespace

Expr& Expr::operator=(Expr&& other) noexcept {
    // Without this test a self-move would move the object into old and free it.
    if (this != &other) {
        // `other` may be a link of this chain: the old chain goes only after the move.
        std::unique_ptr<Expr> old = std::move(object);
        kind = other.kind;
        position = other.position;
        literal = std::move(other.literal);
        text = std::move(other.text);
        object = std::move(other.object);
        args = std::move(other.args);
        // When other is a link of the old chain it is freed here, after its fields have been
        // taken; its object has been moved out, so the part now owned by this expression survives.
        DestroyChain(std::move(old));
    }
    return *this;
}

Expr::~Expr() { DestroyChain(std::move(object)); }

// Positions count from zero and columns from one: an error at position 0 is shown as column 1.
std::string ParseError::toString() const { return "column " + std::to_string(position + 1) + ": " + message; }

bool ParseExpression(const std::string& text, Expr* out, ParseError* error) {
    Parser parser(text, error);
    // Parsing into a local leaves *out untouched when the text is invalid.
    Expr expr;
    if (!parser.expression(&expr) || !parser.end()) {
        return false;
    }
    *out = std::move(expr);
    return true;
}

bool ParseStatement(const std::string& text, Statement* out, ParseError* error) {
    Parser parser(text, error);
    Statement statement;
    // Unlike expression(), statement() calls end() itself, so no second check is needed.
    if (!parser.statement(&statement)) {
        return false;
    }
    *out = std::move(statement);
    return true;
}

Evaluator::Evaluator(Client client) : client_(std::move(client)) {}

// Turns a message into text with the column of the expression it concerns; like the parser's
// fail(), it returns false for the caller to pass on.
bool Evaluator::fail(const Expr& at, const std::string& message, std::string* error) const {
    if (error != nullptr) {
        *error = ParseError{at.position, message}.toString();
    }
    return false;
}

// Evaluates from left to right and stops at the first failure, which leaves the earlier values in
// args.
bool Evaluator::evaluateArguments(const Expr& call, std::vector<Value>* args, std::string* error) {
    args->clear();
    for (const Expr& arg : call.args) {
        Value value;
        if (!evaluate(arg, &value, error)) {
            return false;
        }
        args->push_back(std::move(value));
    }
    return true;
}

// The chain's base is evaluated first, then each link on the value before it, innermost link
// first, in a loop: a chain as long as its text costs no stack.
bool Evaluator::evaluateChain(const Expr& last, Value* result, std::string* error) {
    std::vector<const Expr*> links;
    const Expr* base = &last;
    // Walks from the last link to the base, so a.b.c gives the links c, b and the base a. A Member
    // must have an object, as the parser gives it; a null one would be dereferenced here.
    for (; IsChainLink(*base); base = base->object.get()) {
        links.push_back(base);
    }
    Value value;
    // The base is not a chain link, so this call can't come straight back to evaluateChain().
    if (!evaluate(*base, &value, error)) {
        return false;
    }
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        const Expr& at = **link;
        CallResult outcome;
        if (at.kind == Expr::Kind::Member) {
            outcome = Host::get().getProperty(value, at.text);
            if (!outcome.ok) {  // a method may be called without parentheses
                std::vector<Value> none;
                // When the call fails as well, outcome still holds the property's error, and that
                // is the one reported.
                if (CallResult method = Host::get().call(value, at.text, none); method.ok) {
                    outcome = std::move(method);
                }
            }
        } else {
            std::vector<Value> args;
            // A link's arguments are evaluated after the links before it have run, so side effects
            // follow the order of the text.
            if (!evaluateArguments(at, &args, error)) {
                return false;
            }
            outcome = Host::get().call(value, at.text, args);
        }
        if (!outcome.ok) {
            return fail(at, outcome.error, error);
        }
        value = std::move(outcome.value);
    }
    *result = std::move(value);
    return true;
}

// A new instance of the class, then its constructor method (the method named as the class)
// with the arguments, when there are any.
bool Evaluator::construct(const Expr& expr, Value* result, std::string* error) {
    std::vector<Value> args;
    // Arguments come first, so a failing one leaves no instance created.
    if (!evaluateArguments(expr, &args, error)) {
        return false;
    }
    ObjectRef object = Host::get().newInstance(expr.text);
    if (!object) {
        return fail(expr, "unknown class " + expr.text, error);
    }
    Value instance = Value::objectValue(std::move(object));
    // new X() and new X act alike: with no arguments the constructor method is not called.
    if (!args.empty()) {
        CallResult outcome = Host::get().call(instance, expr.text, args);
        if (!outcome.ok) {
            return fail(expr, outcome.error, error);
        }
    }
    *result = std::move(instance);
    return true;
}

// Runs one expression by its kind. Names, paths and plain calls go to the client, whose callbacks
// may be unset and are tested before use; member chains and new objects go to the host. A
// callback's message gets the column of the expression added by fail().
bool Evaluator::evaluate(const Expr& expr, Value* result, std::string* error) {
    std::string message;
    switch (expr.kind) {
        case Expr::Kind::Literal:
            *result = expr.literal;
            return true;
        case Expr::Kind::ByRef:
            *result = Value::byRefSlot();
            return true;
        case Expr::Kind::Path:
            if (!client_.path) {
                return fail(expr, "pictures from files are not available here", error);
            }
            return client_.path(expr.text, result, &message) || fail(expr, message, error);
        case Expr::Kind::Name:
            if (!client_.variable) {
                return fail(expr, "unknown name " + expr.text, error);
            }
            return client_.variable(expr.text, result, &message) || fail(expr, message, error);
        case Expr::Kind::Call: {
            if (expr.object != nullptr) {
                return evaluateChain(expr, result, error);
            }
            std::vector<Value> args;
            // Evaluated before the callback is tested, so an error in an argument is reported
            // ahead of an unknown function.
            if (!evaluateArguments(expr, &args, error)) {
                return false;
            }
            if (!client_.call) {
                return fail(expr, "unknown function " + expr.text, error);
            }
            return client_.call(expr.text, args, result, &message) || fail(expr, message, error);
        }
        case Expr::Kind::Member:
            return evaluateChain(expr, result, error);
        case Expr::Kind::New:
            return construct(expr, result, error);
    }
    return fail(expr, "cannot evaluate this", error);
}

// For an assignment the order is the right side, then the target's object, then the target's
// arguments, and the store last; a failure in any of them means no store. The result of an
// assignment is nil.
bool Evaluator::execute(const Statement& statement, Value* result, std::string* error) {
    if (statement.kind == Statement::Kind::Expression) {
        return evaluate(statement.target, result, error);
    }
    const Expr& target = statement.target;
    Value value;
    if (!evaluate(statement.value, &value, error)) {
        return false;
    }
    *result = Value::nil();
    std::string message;
    if (target.kind == Expr::Kind::Name) {
        if (!client_.assignVariable) {
            return fail(target, "cannot assign to " + target.text, error);
        }
        return client_.assignVariable(target.text, value, &message) || fail(target, message, error);
    }
    if (target.object == nullptr) {
        return fail(target, "cannot assign to " + target.text + "(...) without an object", error);
    }
    Value object;
    // Only the object is evaluated, not the target itself, since the last link is what gets
    // written: a.b.c = 1 reads a.b and then sets c on it.
    if (!evaluate(*target.object, &object, error)) {
        return false;
    }
    CallResult outcome;
    if (target.kind == Expr::Kind::Member) {
        outcome = Host::get().setProperty(object, target.text, value);
    } else {
        std::vector<Value> args;
        if (!evaluateArguments(target, &args, error)) {
            return false;
        }
        // An indexed target passes its arguments along with the value: a.b(2) = 5 assigns 5 to b
        // of a with the argument 2.
        outcome = Host::get().assign(object, target.text, args, value);
    }
    return outcome.ok || fail(target, outcome.error, error);
}

}  // namespace rt
