// CSV as people write it and spreadsheets export it (RFC 4180 and its usual liberties), read
// into one compact table: every field's unescaped UTF-8 text in one buffer, found by offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon_tool {

class CsvTable {
public:
    size_t rowCount() const { return rowStarts_.empty() ? 0 : rowStarts_.size() - 1; }
    size_t columnCount() const { return columns_; }  // the widest row's field count
    size_t fieldCount(size_t row) const { return rowStarts_[row + 1] - rowStarts_[row]; }
    // The field's text; empty past the end of a short (ragged) row.
    std::string_view field(size_t row, size_t column) const;
    // Bytes the table holds for its text and offsets.
    size_t heldBytes() const;

private:
    friend class CsvReader;
    std::string text_;                 // every field, unescaped, one after the other
    std::vector<uint32_t> fieldEnds_;  // end of field i in text_; it starts where field i - 1 ends
    std::vector<uint32_t> rowStarts_;  // first field of each row, then the field count
    size_t columns_ = 0;
};

struct CsvError {
    size_t line = 0;  // 1-based physical line of the file
    std::string message;
};

// Reads `bytes` (a whole file). A leading UTF-8 byte-order mark is skipped; records end with
// CRLF, LF or CR outside quotes; a quoted field may hold commas, doubled quotes and line
// breaks; rows may have any number of fields. Fails on text that is not UTF-8, a NUL byte, a
// quote never closed, or more than 4 GiB of text. `progress` (optional) hears the fraction
// read now and then.
bool ReadCsv(std::string_view bytes, CsvTable* table, CsvError* error,
             const std::function<void(double)>& progress = nullptr);

}  // namespace tabulon_tool
