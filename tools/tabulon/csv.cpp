// The CSV reader: one pass that checks the bytes are UTF-8 text, then one that splits records
// and fields into the table, unescaping quoted fields as it copies them.
#include "tools/tabulon/csv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tabulon_tool {
namespace {

constexpr size_t kProgressStep = size_t(1) << 20;

// The 1-based line of `offset`: one more than the line breaks (CRLF, LF or CR) before it.
size_t LineOf(std::string_view bytes, size_t offset) {
    size_t line = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

bool Fail(std::string_view bytes, size_t offset, const std::string& message, CsvError* error) {
    if (error != nullptr) {
        error->line = LineOf(bytes, offset);
        error->message = message;
    }
    return false;
}

// Eight bytes all ASCII and none zero.
bool PlainAscii8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    return (v & kHigh) == 0 && ((v - kOnes) & ~v & kHigh) == 0;
}

// Length of the UTF-8 sequence at `p` (at most `left` bytes there), 0 when it is not a
// well-formed one: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t SequenceLength(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    auto continuation = [&](size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return continuation(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (c == 0xE0 && p[1] < 0xA0) return 0;   // overlong
        if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (c == 0xF0 && p[1] < 0x90) return 0;   // overlong
        if (c == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

bool CheckText(std::string_view bytes, size_t start, CsvError* error) {
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        return Fail(bytes, 0, "the file is UTF-16 text; save it as UTF-8", error);
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = start;
    while (i < n) {
        if (i + 8 <= n && PlainAscii8(bytes.data() + i)) {
            i += 8;
            continue;
        }
        if (p[i] == 0) {
            return Fail(bytes, i, "a NUL byte: this is not a text file", error);
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t length = SequenceLength(p + i, n - i);
        if (length == 0) {
            char message[64];
            std::snprintf(message, sizeof message, "not UTF-8 text (byte 0x%02X)", unsigned(p[i]));
            return Fail(bytes, i, message, error);
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string_view CsvTable::field(size_t row, size_t column) const {
    if (column >= fieldCount(row)) {
        return {};
    }
    const size_t index = rowStarts_[row] + column;
    const size_t begin = index == 0 ? 0 : fieldEnds_[index - 1];
    return std::string_view(text_).substr(begin, fieldEnds_[index] - begin);
}

size_t CsvTable::heldBytes() const {
    return text_.capacity() + fieldEnds_.capacity() * sizeof(uint32_t) + rowStarts_.capacity() * sizeof(uint32_t);
}

// Splits checked text into the table.
class CsvReader {
public:
    CsvReader(std::string_view bytes, CsvTable* table, const std::function<void(double)>& progress)
        : bytes_(bytes), table_(*table), progress_(progress) {}

    bool read(size_t start, CsvError* error) {
        table_.text_.reserve(bytes_.size() - start);
        size_t i = start;
        size_t nextReport = start + kProgressStep;
        while (i < bytes_.size()) {
            if (!record(&i, error)) {
                return false;
            }
            if (progress_ && i >= nextReport) {
                progress_(double(i) / double(bytes_.size()));
                nextReport = i + kProgressStep;
            }
        }
        table_.rowStarts_.push_back(uint32_t(table_.fieldEnds_.size()));
        table_.text_.shrink_to_fit();
        table_.fieldEnds_.shrink_to_fit();
        table_.rowStarts_.shrink_to_fit();
        return true;
    }

private:
    // One record from `*i`, through its line break.
    bool record(size_t* i, CsvError* error) {
        const size_t first = table_.fieldEnds_.size();
        table_.rowStarts_.push_back(uint32_t(first));
        for (;;) {
            if (!field(i, error)) {
                return false;
            }
            if (*i == bytes_.size()) {
                break;
            }
            const char c = bytes_[(*i)++];
            if (c == ',') {
                if (*i == bytes_.size()) {  // "a," ends with an empty field
                    endField();
                    break;
                }
                continue;
            }
            if (c == '\r' && *i < bytes_.size() && bytes_[*i] == '\n') {
                ++*i;
            }
            break;
        }
        const size_t fields = table_.fieldEnds_.size() - first;
        table_.columns_ = std::max(table_.columns_, fields);
        return true;
    }

    // One field up to (not through) the comma or line break that ends it. A quoted part is
    // copied without its quotes and with "" as one quote; text after the closing quote is kept
    // as it stands, as spreadsheets do.
    bool field(size_t* i, CsvError* error) {
        const size_t n = bytes_.size();
        if (*i < n && bytes_[*i] == '"') {
            const size_t opening = *i;
            ++*i;
            for (;;) {
                const void* quote = std::memchr(bytes_.data() + *i, '"', n - *i);
                if (quote == nullptr) {
                    return Fail(bytes_, opening, "the quoted field that starts here is never closed", error);
                }
                const size_t at = size_t(static_cast<const char*>(quote) - bytes_.data());
                table_.text_.append(bytes_.data() + *i, at - *i);
                *i = at + 1;
                if (*i < n && bytes_[*i] == '"') {
                    table_.text_.push_back('"');
                    ++*i;
                    continue;
                }
                break;
            }
        }
        const size_t begin = *i;
        while (*i < n && bytes_[*i] != ',' && bytes_[*i] != '\n' && bytes_[*i] != '\r') {
            ++*i;
        }
        table_.text_.append(bytes_.data() + begin, *i - begin);
        endField();
        return true;
    }

    void endField() { table_.fieldEnds_.push_back(uint32_t(table_.text_.size())); }

    std::string_view bytes_;
    CsvTable& table_;
    const std::function<void(double)>& progress_;
};

bool ReadCsv(std::string_view bytes, CsvTable* table, CsvError* error, const std::function<void(double)>& progress) {
    *table = CsvTable();
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        if (error != nullptr) {
            *error = CsvError{0, "the file is larger than 4 GiB"};
        }
        return false;
    }
    const size_t start = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    CsvReader reader(bytes, table, progress);
    if (!CheckText(bytes, start, error) || !reader.read(start, error)) {
        *table = CsvTable();
        return false;
    }
    return true;
}

}  // namespace tabulon_tool
