// vimo --cases: the digest against published SHA-256 values, and the runner's lines for cases
// whose outputs are worked out by hand from the seeded generator (std::mt19937).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/vimo_fixture.h"
#include "tools/vimo/digest.h"

namespace {

std::string Digest(const std::string& text) {
    return vimo::Sha256Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string Pattern(size_t count) {
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(char((i * 7 + 1) & 255));
    return bytes;
}

// Lengths on each side of the one-block and two-block padding edges (55/56, 63/64, 119).
TEST(VimoCasesDigest, MatchesSha256) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Pattern(55), "16fa57a0a3423a715d594516339f36189d6b5f93754a9714fef202616a9fabfe"},
        {Pattern(56), "c37b44e5f1b18554b36966f4f8e08bfbf3164c4b6c10374d12d89850892073c5"},
        {Pattern(63), "bbba992d2c85af960fb2987a1fd05e0aa82a3db3c740dd8982a9e273b75e36a3"},
        {Pattern(64), "66bd4633ed6f71c4ecfa4763bf7ba1c8ec7612de9aa6c0578a7b675207c71e0b"},
        {Pattern(119), "a3ed307b730fa77c07531300c6e4a282330011d4d4caf6bb7b63ae05950f4b66"},
        {Pattern(1000), "095ecb62e30793ab4b954cd6a0586d0cc91f7ea5b1332694d8da780e98676d78"},
    };
    for (const auto& c : cases) EXPECT_EQ(Digest(c.message), c.digest) << c.message.size() << " bytes";
}

// The tool's fixture under a name of this suite's own.
class VimoCasesTest : public VimoTest {};

// std::mt19937 seeded with 1 gives 0x6AC1F425, 0xFF4780EB, 0xB8672F8C, 0xEEBC1448 first: the
// 1 x 1 24-bit pic(24, 1, 1, 1) is blue 0x25, green 0xEB, red 0x8C with padding byte 0x48.
TEST_F(VimoCasesTest, CasesPrintEachCallsOutputsOnOneLine) {
    const struct {
        const char* call;
        const char* line;
    } cases[] = {
        // Blue 0x25 - 1, red 0x8C + 1; the result's padding byte is the new picture's 0.
        {"pic(24, 1, 1, 1).Vimo_AdjustRGB(nil, 1, 0, -1)", "done | LastError 0 | picture 24 1x1 bytes 24eb8d00 | mask none"},
        {"pic(24, 1, 1, 1).Vimo_GetAverageRGB(nil, ?, ?, ?)", "done | LastError 0 | red = 140 | green = 235 | blue = 37"},
        // A failed statistics call leaves its ByRef outputs as they were.
        {"pic(24, 1, 1, 1).Vimo_GetAverageRGB(rect(5, 5, 1, 1), ?, ?, ?)",
         "failed error 29: Color Error: invalid selection | LastError 29 | red = 0 | green = 0 | blue = 0"},
        {"nopic().Vimo_AdjustRGB(nil, 1, 0, -1)",
         "failed error 2: General Error:\"source\" parameter is nil | LastError 2"},
        {"wontlock(pic(24, 1, 1, 1)).Vimo_AdjustRGB(nil, 1, 0, -1)",
         "failed error 3: General Error:can't lock \"source\" picture | LastError 3"},
        {"pic(24, 1, 1, 1).Vimo_AdjustRGBWithMask(wontlock(pic(8, 1, 1, 2)), 1, 0, -1)",
         "failed error 7: General Error:can't lock \"mask\" picture | LastError 7"},
        {"failcreate(0, pic(24, 1, 1, 1)).Vimo_AdjustRGB(nil, 1, 0, -1)",
         "failed error 5: General Error:can't lock result picture | LastError 5"},
        // A fault the case did not use ends with it: the next picture is made.
        {"failcreate(1, pic(24, 1, 1, 1)).Vimo_AdjustRGB(nil, 1, 0, -1)",
         "done | LastError 0 | picture 24 1x1 bytes 24eb8d00 | mask none"},
        {"pic(24, 1, 1, 1).Vimo_BitDepth", "done | LastError 0 | result = 24"},
        // A header claiming 12 bits: the depth reads back, and as a mask it is refused.
        {"bitcount(pic(24, 1, 1, 1), 12).Vimo_BitDepth", "done | LastError 0 | result = 12"},
        {"pic(24, 1, 1, 1).Vimo_AdjustRGBWithMask(bitcount(pic(8, 1, 1, 2), 12), 1, 0, -1)",
         "failed error 9: General Error:\"mask\" is not greyscale (1, 2, 4, or 8 bit) | LastError 9"},
        {"pic(24, 1, 1, 1).Vimo_AdjustHSV(nil, nan(), 1.0, 1.0, false)",
         "failed error 34: Color Error: degrees out of bounds | LastError 34"},
        {"pic(24, 1, 1, 1).Vimo_AdjustContrast(nil, &h000000, inf(), 1.0, 1.0)",
         "failed error 31: Color Error: red parameter out of bounds | LastError 31"},
        // Each case starts from LastError 0, whatever the case before it left.
        {"keep(rect(1, 2, 3, 4)).OffsetBy(10, 20)", "done | LastError 0 | kept <Vimo_Rectangle> 11 22 3 4 13 25"},
        {"rect(1, 2, 3, 4).MessageBox()",
         "done | LastError 0 | message left: 1 top: 2 right: 3 bottom: 5\\nwidth: 3 height: 4\\nvalid"},
        {"keep(matrix(1, 2, 3, 4, 5, 6, 7, 8, 9)).Multiply(neginf())",
         "done | LastError 0 | result = <Vimo_ColorMatrix> | result <Vimo_ColorMatrix> -INF -INF -INF -INF -INF -INF "
         "-INF -INF -INF | kept <Vimo_ColorMatrix> 1 2 3 4 5 6 7 8 9"},
        {"Vimo_GetErrorMessage(42)", "done | LastError 0 | result = Unknown Error"},
    };
    std::ofstream file(Path("cases.txt"));
    file << "# comment\n\n";
    for (size_t i = 0; i < std::size(cases); ++i) file << "c" << i << " " << cases[i].call << "\n";
    file.close();
    const Finished run = Vimo({"--cases", Path("cases.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (size_t i = 0; i < std::size(cases); ++i) expected += "c" + std::to_string(i) + ": " + cases[i].line + "\n";
    EXPECT_EQ(run.out, expected);
}

// Pictures past the printed size show their digest; an unreadable line is reported and fails the run.
TEST_F(VimoCasesTest, CasesDigestLargePicturesAndRefuseUnreadableLines) {
    std::ofstream(Path("cases.txt")) << "big pic(24, 100, 1, 1).Vimo_AdjustRGB(nil, 0, 0, 0)\nbad pic(24,\n";
    const Finished run = Vimo({"--cases", Path("cases.txt")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--cases line 2"), std::string::npos) << run.err;
    const std::string prefix = "big: done | LastError 0 | picture 24 100x1 sha256 ";
    ASSERT_EQ(run.out.compare(0, prefix.size(), prefix), 0) << run.out;
    const size_t end = run.out.find(" | mask none\nbad: unreadable ");
    EXPECT_EQ(end, prefix.size() + 64) << run.out;
}

}  // namespace
