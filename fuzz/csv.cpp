// CSV files as anyone may hand tabulon: a file that reads must give fields within their rows,
// and writing its table back as CSV (every field quoted) must read to the same table.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "tools/tabulon/csv.h"

namespace {

// Every field quoted, quotes doubled, rows ended by CRLF; false for a row without fields,
// which no CSV text writes.
bool Write(const tabulon_tool::CsvTable& table, std::string* text) {
    for (size_t row = 0; row < table.rowCount(); ++row) {
        if (table.fieldCount(row) == 0) return false;
        for (size_t column = 0; column < table.fieldCount(row); ++column) {
            *text += column ? ",\"" : "\"";
            for (char c : table.field(row, column)) *text += c == '"' ? std::string("\"\"") : std::string(1, c);
            *text += '"';
        }
        *text += "\r\n";
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tabulon_tool::CsvTable table;
    tabulon_tool::CsvError error;
    if (!tabulon_tool::ReadCsv(std::string_view(reinterpret_cast<const char*>(data), size), &table, &error)) {
        Check(!error.message.empty() && error.line >= 1, "a refused file says nothing or names no line");
        return 0;
    }
    for (size_t row = 0; row < table.rowCount(); ++row) {
        Check(table.fieldCount(row) <= table.columnCount(), "a row is wider than the table");
        Check(table.field(row, table.columnCount()).empty(), "a field past the widest row holds text");
    }
    std::string text;
    if (!Write(table, &text)) return 0;
    tabulon_tool::CsvTable again;
    Check(tabulon_tool::ReadCsv(text, &again, &error), "the table written back does not read");
    Check(again.rowCount() == table.rowCount() && again.columnCount() == table.columnCount(),
          "the table written back reads with other sides");
    for (size_t row = 0; row < table.rowCount(); ++row) {
        Check(again.fieldCount(row) == table.fieldCount(row), "a row written back reads with other fields");
        for (size_t column = 0; column < table.fieldCount(row); ++column) {
            Check(again.field(row, column) == table.field(row, column), "a field written back reads otherwise");
        }
    }
    return 0;
}
