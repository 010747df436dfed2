// BASIC statements and expressions as tools and scripts write them: calls with literal
// arguments, nested calls, `object.Method(args)`, properties and assignments; and the evaluator
// that turns them into Values, asking its client for plain calls, @paths and variables.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace rt {

// Calls nested inside calls' arguments, at most: deeper input is refused before it can
// exhaust the stack of the reader or the evaluator, both of which recurse per level.
constexpr size_t kMaxCallNesting = 256;

struct Expr {
    enum class Kind {
        Literal,  // 12, -2e3, true, nil, &hFF0000, "text"
        ByRef,    // ?
        Path,     // @path/to/picture.png
        Name,     // a bare name: a variable
        Call,     // name(args) or object.name(args)
        Member,   // object.name: a property, else a method without arguments
        New,      // new ClassName or new ClassName(args): an instance, its constructor run
    };
    Kind kind = Kind::Literal;
    size_t position = 0;            // 0-based column where the expression starts
    Value literal;                  // Literal
    std::string text;               // Path: the path; Name, Call, Member: the name; New: the class
    std::unique_ptr<Expr> object;   // Call, Member: the object before the dot (null for plain calls)
    std::vector<Expr> args;         // Call, New

    // A member chain (a.b.c...) hangs off `object` one link per member, as long as its text;
    // these take it apart link by link instead of recursing down it.
    Expr() = default;
    Expr(Expr&& other) noexcept = default;
    Expr& operator=(Expr&& other) noexcept;
    ~Expr();
};

struct Statement {
    enum class Kind { Expression, Assignment };
    Kind kind = Kind::Expression;
    Expr target;  // Expression: the expression; Assignment: a Name, Member or Call
    Expr value;   // Assignment: the assigned expression
};

struct ParseError {
    size_t position = 0;
    std::string message;
    std::string toString() const;  // "column N: message", N 1-based
};

bool ParseExpression(const std::string& text, Expr* out, ParseError* error);
bool ParseStatement(const std::string& text, Statement* out, ParseError* error);

// Evaluates expressions and runs statements. Plain calls, @paths and variables are the
// client's; calls on objects, properties and the assignment form go to the host.
class Evaluator {
public:
    struct Client {
        // name(args) without an object: a plug-in's global method, rect(...), matrix(...), ...
        std::function<bool(const std::string& name, std::vector<Value>& args, Value* result, std::string* error)> call;
        std::function<bool(const std::string& path, Value* result, std::string* error)> path;
        std::function<bool(const std::string& name, Value* result, std::string* error)> variable;
        std::function<bool(const std::string& name, const Value& value, std::string* error)> assignVariable;
    };

    explicit Evaluator(Client client);

    // Errors come back as "column N: message".
    bool evaluate(const Expr& expr, Value* result, std::string* error);
    bool evaluateArguments(const Expr& call, std::vector<Value>* args, std::string* error);
    bool execute(const Statement& statement, Value* result, std::string* error);

private:
    bool fail(const Expr& at, const std::string& message, std::string* error) const;
    bool evaluateChain(const Expr& last, Value* result, std::string* error);
    bool construct(const Expr& expr, Value* result, std::string* error);

    Client client_;
};

}  // namespace rt
