// The CSV reader on files written here: what each record and field becomes, the line every
// malformed file is reported at, and the UTF-16 text the grid is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tabulon/csv.h"
#include "tools/tabulon/host_text.h"

namespace {

using namespace std::string_literals;
using tabulon_tool::CsvError;
using tabulon_tool::CsvTable;
using tabulon_tool::ReadCsv;
using Rows = std::vector<std::vector<std::string>>;

// Feeds small byte strings to the CSV reader and compares the resulting table, or the reported
// line and message, with what is expected; Fields copies a table into nested vectors so that whole
// files compare at once. Ragged rows keep their own field counts there, because each row is read
// only up to its own end. One larger generated file checks progress reports and memory use, and a
// last test checks the UTF-16 conversion of cell text.
Rows Fields(const CsvTable& table) {
    Rows rows;
    for (size_t r = 0; r < table.rowCount(); ++r) {
        rows.emplace_back();
        for (size_t c = 0; c < table.fieldCount(r); ++c) rows.back().emplace_back(table.field(r, c));
    }
    return rows;
}

TEST(CsvReader, SplitsRecordsAndFieldsAsSpreadsheetsWriteThem) {
    struct Case {
        const char* what;
        std::string bytes;
        Rows rows;
        size_t columns;
    };
    // A final line break ends the last record without opening another, while a blank line between
    // records counts as a row with one empty field. The last number is the width of the widest
    // row, so rows of 1, 3 and 2 fields give 3.
    const Case cases[] = {
        {"empty file", "", {}, 0},
        {"only a byte-order mark", "\xEF\xBB\xBF", {}, 0},
        {"LF, no final break", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, 2},
        {"CRLF with a final break", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, 2},
        {"lone CR (old Mac exports)", "a\rb\r", {{"a"}, {"b"}}, 1},
        {"byte-order mark skipped", "\xEF\xBB\xBFname\nx\n", {{"name"}, {"x"}}, 1},
        {"quoted comma", "\"a,b\",c\n", {{"a,b", "c"}}, 2},
        {"doubled quotes", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}, 1},
        {"line breaks inside quotes kept", "\"one\r\ntwo\nthree\",x\n", {{"one\r\ntwo\nthree", "x"}}, 2},
        {"empty quoted field", "\"\",\"\"\n", {{"", ""}}, 2},
        {"trailing comma is an empty field", "a,\n", {{"a", ""}}, 2},
        {"trailing comma at the end of the file", "a,", {{"a", ""}}, 2},
        {"empty fields", ",,\n", {{"", "", ""}}, 3},
        {"blank line is a row of one empty field", "a\n\nb\n", {{"a"}, {""}, {"b"}}, 1},
        {"ragged rows: the widest sets the columns", "a\n1,2,3\n4,5\n", {{"a"}, {"1", "2", "3"}, {"4", "5"}}, 3},
        {"quote inside an unquoted field is text", "5\" disk,x\n", {{"5\" disk", "x"}}, 2},
        {"text after a closing quote kept", "\"ab\"cd,e\n", {{"abcd", "e"}}, 2},
        {"spaces kept", " a , b \n", {{" a ", " b "}}, 2},
        {"UTF-8 text", "caf\xC3\xA9,\xE2\x82\xAC,\xF0\x9F\x98\x80\n", {{"caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}}, 3},
    };
    for (const Case& c : cases) {
        CsvTable table;
        CsvError error;
        // A failed read ends the test here, with the reader's own line and message in the output.
        ASSERT_TRUE(ReadCsv(c.bytes, &table, &error)) << c.what << ": line " << error.line << ": " << error.message;
        EXPECT_EQ(Fields(table), c.rows) << c.what;
        EXPECT_EQ(table.columnCount(), c.columns) << c.what;
    }
}

TEST(CsvReader, ShortRowsReadEmptyPastTheirEnd) {
    CsvTable table;
    // The error pointer may be null when the caller does not want the details.
    ASSERT_TRUE(ReadCsv("a,b,c\n1\n", &table, nullptr));
    EXPECT_EQ(table.field(1, 0), "1");
    // The second row stores one field, yet reading within the table's width gives empty text.
    EXPECT_EQ(table.field(1, 1), "");
    EXPECT_EQ(table.field(1, 2), "");
}

TEST(CsvReader, NamesTheLineOfEveryMalformedFile) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t line;
        const char* message;
    };
    const Case cases[] = {
        {"quote never closed", "a,b\r\n1,\"open\r\nstill\n", 2, "the quoted field that starts here is never closed"},
        {"quote opened after quoted line breaks", "\"x\ny\",z\n\"w\n", 3, "the quoted field that starts here is never closed"},
        {"invalid UTF-8 byte", "a\nb\nc\xFF\n", 3, "not UTF-8 text (byte 0xFF)"},
        {"truncated sequence", "a\r\n\xC3", 2, "not UTF-8 text (byte 0xC3)"},
        {"overlong form", "\xC0\xAF\n", 1, "not UTF-8 text (byte 0xC0)"},
        {"surrogate", "x\n\xED\xA0\x80\n", 2, "not UTF-8 text (byte 0xED)"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 1, "not UTF-8 text (byte 0xF4)"},
        {"NUL byte", "name\nab\0cd\n"s, 2, "a NUL byte: this is not a text file"},
        {"NUL inside a long ASCII run", "0123456789abcdef\n0123456789\0abc"s, 2, "a NUL byte: this is not a text file"},
        {"a picture", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, 1, "not UTF-8 text (byte 0x89)"},
        {"UTF-16 text", "\xFF\xFEn\0a\0"s, 1, "the file is UTF-16 text; save it as UTF-8"},
    };
    for (const Case& c : cases) {
        CsvTable table;
        // A fresh error and table for each case, so nothing left by the previous file can satisfy
        // the checks.
        CsvError error;
        EXPECT_FALSE(ReadCsv(c.bytes, &table, &error)) << c.what;
        EXPECT_EQ(error.line, c.line) << c.what;
        EXPECT_EQ(error.message, c.message) << c.what;
        EXPECT_EQ(table.rowCount(), 0u) << c.what << ": nothing kept from a file that failed";
    }
}

TEST(CsvReader, ReportsProgressOnLargeFiles) {
    std::string bytes;
    // The comma inside the quotes must not split the field, so each record has three fields.
    for (int i = 0; i < 200000; ++i) bytes += "row" + std::to_string(i) + ",some text,\"quoted, text\"\n";
    std::vector<double> reports;
    CsvTable table;
    ASSERT_TRUE(ReadCsv(bytes, &table, nullptr, [&](double done) { reports.push_back(done); }));
    EXPECT_EQ(table.rowCount(), 200000u);
    EXPECT_EQ(table.field(199999, 0), "row199999");
    EXPECT_EQ(table.field(199999, 2), "quoted, text");
    ASSERT_GE(reports.size(), 4u);
    // Each report must be greater than the one before, so a repeated fraction fails as well as a
    // falling one.
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i], reports[i - 1]);
    EXPECT_LE(reports.back(), 1.0);
    // Allows the file's own size plus four 32-bit numbers per row, here 3,200,000 bytes, which
    // bounds the bookkeeping kept for three fields.
    EXPECT_LT(table.heldBytes(), bytes.size() + table.rowCount() * 4 * sizeof(uint32_t));
}

TEST(HostText, Utf8BecomesLittleEndianUtf16) {
    struct Case {
        std::string utf8;
        std::string utf16;
    };
    // The last case needs a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits
    // give 0xD83D and lower ten 0xDE00, each stored low byte first. The euro sign's two bytes
    // contain no NUL, so that literal needs no suffix.
    const Case cases[] = {
        {"", ""},
        {"Az", "A\0z\0"s},
        {"\xC3\xA9", "\xE9\0"s},
        {"\xE2\x82\xAC", "\xAC\x20"},
        {"\xF0\x9F\x98\x80", "\x3D\xD8\x00\xDE"s},
    };
    for (const Case& c : cases) {
        const rt::Value value = tabulon_tool::Utf16String(c.utf8);
        EXPECT_EQ(value.kind, rt::Value::Kind::String);
        EXPECT_EQ(value.encoding, uint32_t(kREALEncodingUTF16));
        EXPECT_EQ(value.text, c.utf16) << c.utf8;
        // Converting back has to return the original UTF-8, which also shows that the encoding tag
        // is honoured.
        EXPECT_EQ(value.toString(), c.utf8);
    }
}

}  // namespace
