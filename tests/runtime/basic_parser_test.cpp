// The BASIC reader: literals, calls, paths, members and assignments, errors with their
// columns; and the evaluator against the test plug-in and a client.
#include <gtest/gtest.h>

#include <map>

#include "runtime/basic_parser.h"
#include "tests/runtime/test_plugin_host.h"
#include "tests/support/test_support.h"

namespace rt {
namespace {

using namespace test;

// EXPECT_TRUE is used because gtest's fatal ASSERT_ macros need a function that returns void.
// After a failed parse the test therefore goes on with whatever the reader left in expr.
Expr Parse(const std::string& text) {
    Expr expr;
    ParseError error;
    EXPECT_TRUE(ParseExpression(text, &expr, &error)) << text << ": " << error.toString();
    return expr;
}

// A compact picture of a tree: literals as the tool prints them, kinds of other nodes.
std::string Shape(const Expr& expr) {
    // There is no default branch, so a kind without a case here falls through to the empty string
    // at the end and shows up as a mismatch in the comparison.
    switch (expr.kind) {
        case Expr::Kind::Literal: {
            // Indexed by the numeric value of the literal's kind, so the order must follow that
            // enum, and a new kind needs its own entry or the lookup reads past the end.
            const char* kinds[] = {"nil:", "int:", "hex:", "dbl:", "bool:", "str:", "obj:"};
            return kinds[static_cast<int>(expr.literal.kind)] + expr.literal.toString();
        }
        case Expr::Kind::ByRef: return "?";
        case Expr::Kind::Path: return "@[" + expr.text + "]";
        case Expr::Kind::Name: return expr.text;
        // Recurses once per link, so this picture suits short chains only; the test with 100 000
        // links compares text instead.
        case Expr::Kind::Member: return Shape(*expr.object) + "." + expr.text;
        case Expr::Kind::Call:
        case Expr::Kind::New: {
            const std::string prefix = expr.kind == Expr::Kind::New ? "new " : "";
            // A plain call has no object and gets no prefix, while "p.Offset(1, 2)" prints its
            // object and a dot first. An instance made without parentheses has no arguments and
            // still prints "()".
            std::string text = prefix + (expr.object ? Shape(*expr.object) + "." : "") + expr.text + "(";
            for (size_t i = 0; i < expr.args.size(); ++i) {
                text += (i ? ", " : "") + Shape(expr.args[i]);
            }
            return text + ")";
        }
    }
    return "";
}

// Each row pairs source text with its expected shape. An unquoted path keeps balanced parentheses
// and ends at a comma or the call's own ')', so "@pics/a(1).png" stays whole, while a path
// containing a comma needs quotes. The sign belongs to the number: the magnitude of
// -9223372036854775808 alone would not fit a signed 64-bit integer. "new" counts as the keyword
// only when a class name follows, so "new" and "newer(1)" remain ordinary names.
TEST(BasicParser, ReadsLiteralsCallsPathsAndMembers) {
    const std::pair<const char*, const char*> cases[] = {
        {"Vimo_AdjustRGB(nil, 20, 0, -20)", "Vimo_AdjustRGB(nil:nil, int:20, int:0, int:-20)"},
        {"Name()", "Name()"},
        {"  Name ( )  ", "Name()"},
        {"F(+5, 1.5, -2e3, .5, 1E3, 2.5e-1)", "F(int:5, dbl:1.5, dbl:-2000, dbl:0.5, dbl:1000, dbl:0.25)"},
        {"F(true, FALSE, Nil)", "F(bool:true, bool:false, nil:nil)"},
        {"F(&hFF0000, &h0, &Hffffffff)", "F(hex:&hFF0000, hex:&h000000, hex:&hFFFFFFFF)"},
        {"F(\"a\"\"b\", \"\", \"x,)\")", "F(str:a\"b, str:, str:x,))"},
        {"F(?, ?)", "F(?, ?)"},
        {"F(@pics/a(1).png, @ out dir/x.bmp , 2)", "F(@[pics/a(1).png], @[out dir/x.bmp], int:2)"},
        {"F(@\"odd, name.png\")", "F(@[odd, name.png])"},
        {"Vimo_Stretch(@in.png)", "Vimo_Stretch(@[in.png])"},
        {"F(rect(1, 2, 3, 4), matrix(1,0,0, 0,1,0, 0,0,1))",
         "F(rect(int:1, int:2, int:3, int:4), matrix(int:1, int:0, int:0, int:0, int:1, int:0, int:0, int:0, int:1))"},
        {"p.Offset(1, 2)", "p.Offset(int:1, int:2)"},
        {"a.b.c", "a.b.c"},
        {"rect(1, 2, 3, 4).Area()", "rect(int:1, int:2, int:3, int:4).Area()"},
        {"x", "x"},
        {"new TabulonStyle(\"Arial\", 12)", "new TabulonStyle(str:Arial, int:12)"},
        {"New  TestPoint", "new TestPoint()"},
        {"new TestPoint().total", "new TestPoint().total"},
        {"newer(1)", "newer(int:1)"},
        {"new", "new"},
        {"-9223372036854775808", "int:-9223372036854775808"},
    };
    for (const auto& [text, shape] : cases) {
        EXPECT_EQ(Shape(Parse(text)), shape) << text;
    }
}

TEST(BasicParser, ReadsAssignments) {
    // The target may be a name, a member or a call with arguments. The last row is no assignment,
    // so its fourth column is just a filler.
    const std::tuple<const char*, Statement::Kind, const char*, const char*> cases[] = {
        {"x = 5", Statement::Kind::Assignment, "x", "int:5"},
        {"r.left = -3", Statement::Kind::Assignment, "r.left", "int:-3"},
        {"m.Value(0, 1) = 2.5", Statement::Kind::Assignment, "m.Value(int:0, int:1)", "dbl:2.5"},
        {"p = MakePoint(1, 2)", Statement::Kind::Assignment, "p", "MakePoint(int:1, int:2)"},
        {"Name()", Statement::Kind::Expression, "Name()", ""},
    };
    for (const auto& [text, kind, target, value] : cases) {
        Statement statement;
        ParseError error;
        // A statement that did not parse has nothing worth comparing, so this ends the whole test
        // instead of going on to the next row.
        ASSERT_TRUE(ParseStatement(text, &statement, &error)) << text << ": " << error.toString();
        EXPECT_EQ(statement.kind, kind) << text;
        EXPECT_EQ(Shape(statement.target), target) << text;
        if (kind == Statement::Kind::Assignment) {
            EXPECT_EQ(Shape(statement.value), value) << text;
        }
    }
}

// Columns count from 1, and input that ends too early is reported one past its last character:
// "F(1," has four characters and fails at column 5. Errors about a whole token, such as an
// unterminated string, point at its start; errors about one character point at that character, as
// with the 'Z' at column 7 of "F(&h12Z)".
TEST(BasicParser, ErrorsNameTheColumn) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "column 1: expected a value"},
        {"F(1,", "column 5: expected a value"},
        {"F(1 2)", "column 5: expected ',' or ')'"},
        {"F(1))", "column 5: unexpected ')'"},
        {"F(\"abc)", "column 3: unterminated string"},
        {"F(&hG)", "column 3: expected hexadecimal digits after &h"},
        {"F(&x1)", "column 3: expected &h and hexadecimal digits"},
        {"F(&h123456789)", "column 3: hexadecimal value wider than 32 bits"},
        {"F(&h12Z)", "column 7: unexpected 'Z' in a hexadecimal value"},
        {"F(1.2.3)", "column 6: expected ',' or ')'"},
        {"F(12abc)", "column 5: unexpected 'a' in a number"},
        {"F(1e)", "column 4: expected the exponent's digits"},
        {"F(-x)", "column 3: expected a number"},
        {"F(@)", "column 4: expected a path after @"},
        {"F(99999999999999999999)", "column 3: integer out of range"},
        {"x.", "column 3: expected a name after '.'"},
        {"F(#)", "column 3: unexpected '#'"},
    };
    for (const auto& [text, message] : cases) {
        Expr expr;
        ParseError error;
        EXPECT_FALSE(ParseExpression(text, &expr, &error)) << text;
        EXPECT_EQ(error.toString(), message) << text;
    }
    // These go through ParseStatement, since '=' has a meaning only at statement level. A second
    // '=' is refused, so assignments do not chain.
    const std::pair<const char*, const char*> statements[] = {
        {"5 = 3", "column 1: cannot assign to this"},
        {"x = ", "column 5: expected a value"},
        {"x = 1 = 2", "column 7: unexpected '='"},
    };
    for (const auto& [text, message] : statements) {
        Statement statement;
        ParseError error;
        EXPECT_FALSE(ParseStatement(text, &statement, &error)) << text;
        EXPECT_EQ(error.toString(), message) << text;
    }
}

// Nested("F", 2, "1") gives "F(F(1))"; zero levels give the inner text alone.
std::string Nested(const std::string& name, size_t levels, const std::string& inner) {
    std::string text;
    for (size_t i = 0; i < levels; ++i) text += name + "(";
    return text + inner + std::string(levels, ')');
}

// 20 000 levels of a(a(a(... overflowed the reader's stack before the nesting was bounded.
TEST(BasicParser, RefusesCallsNestedDeeperThanTheLimit) {
    Expr expr;
    ParseError error;
    // The limit itself is still accepted; the first refusal comes one level deeper.
    ASSERT_TRUE(ParseExpression(Nested("F", kMaxCallNesting, "1"), &expr, &error)) << error.toString();
    const std::string limit = "calls nested deeper than " + std::to_string(kMaxCallNesting) + " levels";
    // The refused '(' is the one after the last accepted level's "F(" and the next "F".
    const std::string column = "column " + std::to_string(2 * kMaxCallNesting + 2) + ": ";
    // Both texts fail at the same column although one is far deeper, because reading stops at the
    // first '(' beyond the limit. Both names must be one letter long for the column formula to
    // hold: with a limit of 3, the fourth '(' would be at column 8.
    for (const std::string& text : {Nested("F", kMaxCallNesting + 1, "1"), Nested("a", 20000, "")}) {
        EXPECT_FALSE(ParseExpression(text, &expr, &error)) << text.size();
        EXPECT_EQ(error.toString(), column + limit);
        Statement statement;
        EXPECT_FALSE(ParseStatement("x = " + text, &statement, &error));
        // The "x = " in front shifts the column by four, hence 6 in place of 2.
        EXPECT_EQ(error.toString(), "column " + std::to_string(2 * kMaxCallNesting + 6) + ": " + limit);
    }
    // Nesting is counted per path from the top, not per call: siblings do not add up.
    std::string wide = "F(";
    // Each sibling has one level less than the limit because the outer F takes one, so every path
    // reaches the limit exactly.
    for (int i = 0; i < 4; ++i) wide += (i ? ", " : "") + Nested("G", kMaxCallNesting - 1, "1");
    EXPECT_TRUE(ParseExpression(wide + ")", &expr, &error)) << error.toString();
}

// gtest builds a new fixture for each test, so variables and the call log start empty. The
// evaluator reaches both through callbacks that capture this.
class Evaluation : public testing::Test {
protected:
    Host& host = PluginHost();
    std::map<std::string, Value> variables;
    std::vector<std::string> calls;

    // The callbacks are given by position: call a global function, load a picture, read a
    // variable, write a variable. Each returns false on failure and leaves the message in error;
    // the column in front of it is not added here.
    Evaluator evaluator{Evaluator::Client{
        [this](const std::string& name, std::vector<Value>& args, Value* result, std::string* error) {
            // Logged before the call is made, so a call that fails is recorded too, as
            // name/argument count.
            calls.push_back(name + "/" + std::to_string(args.size()));
            CallResult outcome = host.callGlobal(name, args);
            *error = outcome.error;
            *result = outcome.value;
            return outcome.ok;
        },
        [](const std::string& path, Value* result, std::string* error) {
            // No file is opened: this one path stands for an unreadable picture, and any other
            // yields a string naming the path, which a test can compare.
            if (path == "missing.png") {
                *error = "cannot read missing.png";
                return false;
            }
            *result = Str("picture " + path);
            return true;
        },
        [this](const std::string& name, Value* result, std::string* error) {
            // Variable names are matched exactly, including case.
            auto found = variables.find(name);
            if (found == variables.end()) {
                *error = "unknown name " + name;
                return false;
            }
            *result = found->second;
            return true;
        },
        [this](const std::string& name, const Value& value, std::string*) {
            // Creates the variable or overwrites it, and accepts any value, nil included.
            variables[name] = value;
            return true;
        },
    }};

    // Reader errors and evaluation errors come back through the same string, so a test can expect
    // either kind in the same way.
    bool run(const std::string& text, Value* result, std::string* error) {
        Statement statement;
        ParseError parseError;
        if (!ParseStatement(text, &statement, &parseError)) {
            *error = parseError.toString();
            return false;
        }
        return evaluator.execute(statement, result, error);
    }

    // For statements that must succeed. A failure is recorded together with the statement's text,
    // and the test continues with the result as it stands.
    Value run(const std::string& text) {
        Value result;
        std::string error;
        EXPECT_TRUE(run(text, &result, &error)) << text << ": " << error;
        return result;
    }

    // Drops the stored values while the evaluator and the other members still exist.
    void TearDown() override { variables.clear(); }
};

TEST_F(Evaluation, RunsStatementsAgainstTheHostAndTheClient) {
    run("p = MakePoint(3, 4)");
    EXPECT_EQ(calls, std::vector<std::string>{"MakePoint/2"});
    // The inner call is evaluated first, giving Offset(10, -1), which moves the point from (3, 4)
    // to (13, 3).
    run("p.Offset(Twice(5), -1)");
    EXPECT_EQ(run("p.first").integer, 13);
    run("p.second = 40");
    // 13 from the offset plus the 40 just assigned.
    EXPECT_EQ(run("p.total").integer, 53);
    run("g = nil");
    // A variable holding nil still exists; reading it is not an unknown name.
    EXPECT_EQ(run("g").kind, Value::Kind::Nil);
    EXPECT_EQ(run("Sum(1, &h10, -2)").integer, 15);
    EXPECT_EQ(run("@in dir/a.png").text, "picture in dir/a.png");
    EXPECT_EQ(run("Echo(\"say \"\"hi\"\"\")").text, "say \"hi\"");
}

// new makes an instance; a member that is no property runs the method of that name.
TEST_F(Evaluation, NewInstancesAndMethodsWithoutParentheses) {
    run("q = new TestPoint");
    EXPECT_EQ(run("q.total").integer, 3) << "the constructor sets 1 and 2";
    run("q.first = 7");
    EXPECT_EQ(run("q.total").integer, 9);
    // The member applies to the new instance; "TestPoint.total" is not taken as a dotted class
    // name.
    EXPECT_EQ(run("new TestPoint.total").integer, 3);
    run("q.other = MakePoint(5, 6)");
    // Partner is called without parentheses and returns the point stored in other, so the total is
    // 5 + 6.
    EXPECT_EQ(run("q.Partner.total").integer, 11);
    Value result;
    std::string error;
    EXPECT_FALSE(run("r = new Nowhere(1)", &result, &error));
    EXPECT_EQ(error, "column 5: unknown class Nowhere");
    EXPECT_FALSE(run("r = new TestPoint(1, 2)", &result, &error)) << "TestPoint has no constructor method";
    EXPECT_EQ(error, "column 5: unknown method TestPoint");
    // The right side is evaluated before the variable is written, so neither failed assignment
    // left an r behind.
    EXPECT_EQ(variables.count("r"), 0u);
}

TEST_F(Evaluation, AssignmentFormAndArgumentLists) {
    variables["m"] = Obj(host.newInstance("TestGrid"));
    // A call as the target passes the assigned value to the method along with its arguments;
    // reading the same cell returns it, and the other cell stays 0.
    run("m.Value(1, 1) = 2.5");
    EXPECT_EQ(run("m.Value(1, 1)").real, 2.5);
    // The lower-case name finds the same method, so member names ignore case here, unlike the
    // fixture's variables.
    EXPECT_EQ(run("m.value(0, 1)").real, 0.0);

    Expr call = Parse("Divide(7, 2, ?, ?)");
    std::vector<Value> args;
    std::string error;
    // Only fills args, leaving the call to the test. Each "?" takes a slot of its own, and the
    // host writes its results back into that same vector: 7 / 2 gives 3 in slot 2 and 3.5 in slot
    // 3.
    ASSERT_TRUE(evaluator.evaluateArguments(call, &args, &error)) << error;
    variables["p"] = Obj(host.newInstance("TestPoint"));
    ASSERT_TRUE(host.call(variables["p"], call.text, args).ok);
    EXPECT_EQ(args[2].integer, 3);
    EXPECT_EQ(args[3].real, 3.5);
}

TEST_F(Evaluation, ErrorsPointAtTheFailingPart) {
    variables["p"] = Obj(host.newInstance("TestPoint"));
    // The column marks the part that failed, not the start of the statement: in
    // "Twice(@missing.png)" it is the argument at 7, in "p.Nope()" the member at 3.
    const std::pair<const char*, const char*> cases[] = {
        {"p.Nope()", "column 3: unknown method Nope"},
        {"Twice(@missing.png)", "column 7: cannot read missing.png"},
        {"q.first", "column 1: unknown name q"},
        {"p.nothing", "column 3: unknown property nothing of TestPoint"},
        {"p.first = 1.5", "column 3: a Double does not fit property first as integer"},
        {"Twice(1, 2)", "column 1: no overload of Twice fits (Integer, Integer); candidates:\n  Twice(x as integer) as integer"},
        {"Value(1, 1) = 2", "column 1: cannot assign to Value(...) without an object"},
        {"F(1, 2", "column 7: expected ',' or ')'"},
    };
    for (const auto& [text, message] : cases) {
        Value result;
        std::string error;
        EXPECT_FALSE(run(text, &result, &error)) << text;
        EXPECT_EQ(error, message) << text;
    }
    // A client without callbacks must still lead to ordinary errors with columns, so the evaluator
    // has to notice an absent callback before using it.
    Evaluator bare{Evaluator::Client{}};
    Value result;
    std::string error;
    EXPECT_FALSE(bare.evaluate(Parse("F(1)"), &result, &error));
    EXPECT_EQ(error, "column 1: unknown function F");
    EXPECT_FALSE(bare.evaluate(Parse("@a.png"), &result, &error));
    EXPECT_EQ(error, "column 1: pictures from files are not available here");
}

// Chains of 100 000 links: 65 000 overflowed the evaluator's stack when it recursed per link.
TEST_F(Evaluation, MemberChainsOfAnyLengthRunWithoutRecursion) {
    run("p = MakePoint(7, 8)");
    // With the point as its own partner, each link leads back to the same object, so a chain of
    // any length ends at the same fields.
    run("p.other = p");
    std::string properties = "p", methods = "p", unknown = "p";
    for (int i = 0; i < 100000; ++i) {
        properties += ".other";
        methods += ".Partner()";
        unknown += ".a";
    }
    EXPECT_EQ(run(properties + ".first").integer, 7);
    EXPECT_EQ(run(methods + ".first").integer, 7);
    // The target of an assignment is walked link by link too, so writing is tried at full length
    // as well as reading.
    run(properties + ".first = 9");
    EXPECT_EQ(run("p.first").integer, 9);
    Value result;
    std::string error;
    EXPECT_FALSE(run(unknown, &result, &error));
    // The walk stops at the first link that fails, hence column 3 despite the 100 000 links.
    EXPECT_EQ(error, "column 3: unknown property a of TestPoint");
    run("p.other = nil");  // the point referred to itself

    Expr chain = Parse(properties);
    // The source is owned by the node being overwritten, so the move must take its contents out
    // before the old object is released. The result is the same chain, one link shorter.
    chain = std::move(*chain.object);  // moved from one of its own links
    EXPECT_EQ(chain.text, "other");
    // Replacing the tree destroys the remaining 99 999 links here, so releasing a chain must not
    // use a stack frame per link either.
    chain = Parse("x");
    EXPECT_EQ(Shape(chain), "x");
}

TEST_F(Evaluation, CallsNestedToTheLimitEvaluate) {
    // The deepest nesting the reader accepts must also evaluate; Echo hands its argument back, so
    // the string has to pass through every level.
    EXPECT_EQ(run(Nested("Echo", kMaxCallNesting, "\"deep\"")).text, "deep");
}

}  // namespace
}  // namespace rt
