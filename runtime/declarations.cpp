// Reading BASIC declarations: "Name(p as type, ByRef q as integer) as result", keywords and
// type names in any case, the result optional.
#include <cctype>

#include "runtime/classes.h"
#include "runtime/runtime.h"

namespace rt {
namespace {

// A cursor over one declaration. The matching methods skip leading white space, then consume only
// what they match, so a failed take leaves the position on the character that did not fit, ready
// for an error message.
class Reader {
public:
    // Keeps a reference, not a copy: the text must outlive the reader.
    explicit Reader(const std::string& text) : text_(text) {}

    void skipSpace() {
        // The cast matters: isspace on a negative char, such as a byte above 0x7F, is undefined.
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
    }
    bool atEnd() {
        skipSpace();
        return pos_ == text_.size();
    }
    bool take(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Empty when the next character is neither a letter nor an underscore; nothing but white space
    // is consumed then.
    std::string identifier() {
        skipSpace();
        const size_t start = pos_;
        if (pos_ < text_.size() && (std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
            ++pos_;
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
                ++pos_;
            }
        }
        return text_.substr(start, pos_ - start);
    }
    // Takes the keyword when the next word is it (in any case).
    bool keyword(const char* word) {
        // Spaces go before the position is saved, so a mismatch rewinds to the start of the word.
        // The whole identifier is compared, so "asset" is not taken for "as"; `word` must be lower
        // case.
        skipSpace();
        const size_t saved = pos_;
        if (Lower(identifier()) == word) {
            return true;
        }
        pos_ = saved;
        return false;
    }
    size_t position() const { return pos_; }

private:
    const std::string& text_;
    size_t pos_ = 0;
};

// Returns false so that callers can fail in one statement. Columns count from 1: "Foo(x)" stops at
// index 5, the ')', and reports column 6.
bool Fail(std::string* error, const std::string& what, size_t position) {
    if (error != nullptr) {
        *error = what + " at column " + std::to_string(position + 1);
    }
    return false;
}

}  // namespace

// Builds into a local, so `*out` is untouched unless the whole text parses.
bool ParseDeclaration(const std::string& text, Declaration* out, std::string* error) {
    Reader reader(text);
    Declaration declaration;
    declaration.name = reader.identifier();
    if (declaration.name.empty()) {
        return Fail(error, "expected a name", reader.position());
    }
    if (!reader.take('(')) {
        return Fail(error, "expected '('", reader.position());
    }
    // An empty list "()" skips the loop, which demands at least one parameter; a comma must
    // therefore be followed by another.
    if (!reader.take(')')) {
        do {
            Parameter parameter;
            if (reader.keyword("byref")) {
                parameter.byRef = true;
            } else {
                // The result is ignored: by value is the default, and the word is merely allowed.
                reader.keyword("byval");
            }
            parameter.name = reader.identifier();
            if (parameter.name.empty()) {
                return Fail(error, "expected a parameter name", reader.position());
            }
            if (!reader.keyword("as")) {
                return Fail(error, "expected 'as' after " + parameter.name, reader.position());
            }
            // Types are lower-cased for later comparison, while names keep the case they were
            // written in.
            parameter.type = Lower(reader.identifier());
            if (parameter.type.empty()) {
                return Fail(error, "expected the type of " + parameter.name, reader.position());
            }
            declaration.parameters.push_back(parameter);
        } while (reader.take(','));
        if (!reader.take(')')) {
            return Fail(error, "expected ',' or ')'", reader.position());
        }
    }
    if (reader.keyword("as")) {
        declaration.resultType = Lower(reader.identifier());
        if (declaration.resultType.empty()) {
            return Fail(error, "expected the result type", reader.position());
        }
    }
    // Anything left over fails the parse, so a valid beginning is not enough.
    if (!reader.atEnd()) {
        return Fail(error, "unexpected text", reader.position());
    }
    *out = std::move(declaration);
    return true;
}

}  // namespace rt
