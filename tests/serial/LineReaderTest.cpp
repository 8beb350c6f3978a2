/*
 * Feeds byte chunks to LineReader and checks the lines that come out, where only CR followed by LF
 * ends a line and later bytes stay behind as a partial line. The table cases run twice, once in
 * their given chunks and once byte by byte, and must yield the same lines. The bounds tests flood
 * a reader and check that the newest bytes or lines survive. Append takes bytes in, TakeLine
 * removes the oldest finished line, and Clear drops finished and partial data alike.
 */
#include "platform/serial/LineReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::LineReader;

struct SplitCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
    // Bytes left after the last pair. A CR still waiting for its LF counts, so "X\r" leaves 2.
    std::size_t partial;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Stops at an empty optional, not at an empty string, so a blank line from "\r\n" is collected
// like the others.
std::vector<std::string> Drain(LineReader& r) {
    std::vector<std::string> out;
    while (auto line = r.TakeLine()) out.push_back(*line);
    return out;
}

class LineReaderSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineReaderSplit, ChunksAsTheyCome) {
    const auto& c = GetParam();
    LineReader r;
    for (const auto& chunk : c.chunks) r.Append(chunk);
    EXPECT_EQ(Drain(r), c.lines);
    EXPECT_EQ(r.PartialSize(), c.partial);
    // The finished lines are drained by now, so only leftover partial bytes can keep the reader
    // from being empty.
    EXPECT_EQ(r.Empty(), c.partial == 0);
}

// However the bytes are cut up, the lines are the same.
TEST_P(LineReaderSplit, ByteByByte) {
    const auto& c = GetParam();
    LineReader r;
    // Cutting after every byte puts CR and LF into separate Append calls for every pair in the
    // table.
    for (const auto& chunk : c.chunks)
        for (char b : chunk) r.Append(std::string_view(&b, 1));
    EXPECT_EQ(Drain(r), c.lines);
    EXPECT_EQ(r.PartialSize(), c.partial);
}

// The case with a NUL gives its length of 3 explicitly, since a plain literal would end at the
// NUL. In double_cr the first CR is data and only the second belongs to the pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderSplit,
    ::testing::Values(SplitCase{"one_line", {"=5101\r\n"}, {"=5101"}, 0},
                      SplitCase{"two_lines_one_read", {"TVN TORVAN\r\n=5000\r\n"}, {"TVN TORVAN", "=5000"}, 0},
                      SplitCase{"pair_split_across_reads", {"AB\r", "\nC"}, {"AB"}, 1},
                      SplitCase{"line_in_three_reads", {"=5", "10", "1\r\n"}, {"=5101"}, 0},
                      SplitCase{"lone_cr_is_a_byte", {"A\rB\r\n"}, {"A\rB"}, 0},
                      SplitCase{"lone_lf_is_a_byte", {"A\nB\r\n"}, {"A\nB"}, 0},
                      SplitCase{"lf_cr_is_not_the_pair", {"A\n\rB\r\n"}, {"A\n\rB"}, 0},
                      SplitCase{"cr_then_other_byte", {"A\r", "B\r\n"}, {"A\rB"}, 0},
                      SplitCase{"double_cr", {"A\r\r\n"}, {"A\r"}, 0}, SplitCase{"empty_line", {"\r\n"}, {""}, 0},
                      SplitCase{"leading_lf_alone", {"\n\r\n"}, {"\n"}, 0}, SplitCase{"only_partial", {"=51"}, {}, 3},
                      SplitCase{"trailing_cr_waits", {"X\r"}, {}, 2},
                      SplitCase{
                          "nul_and_high_bytes", {std::string("a\0\xff", 3) + "\r\n"}, {std::string("a\0\xff", 3)}, 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(LineReaderBounds, FloodWithoutPairKeepsNewestBytes) {
    // At most 16 bytes per line and 4 finished lines.
    LineReader r(16, 4);
    r.Append(std::string(1000, 'x'));
    EXPECT_LE(r.PartialSize(), 16u);
    // These 16 bytes fill the bound exactly and push out the remaining x's. The CR and LF do not
    // count towards the line's length.
    r.Append("0123456789abcdef\r\n");
    EXPECT_EQ(r.TakeLine(), "0123456789abcdef");
    EXPECT_TRUE(r.Empty());
}

// Cutting the line back must never lose the CR whose LF is still on its way.
TEST(LineReaderBounds, CutNeverSplitsThePair) {
    // Lengths on both sides of twice the bound put the CR at different places relative to a cut.
    // With n = 28 the oldest 12 bytes must go and the last 16 remain.
    for (std::size_t n = 28; n <= 36; ++n) {
        LineReader r(16, 4);
        r.Append(std::string(n, 'y') + "\r");
        r.Append("\n");
        auto line = r.TakeLine();
        ASSERT_TRUE(line) << n;
        EXPECT_EQ(*line, std::string(16, 'y')) << n;
        EXPECT_TRUE(r.Empty()) << n;
    }
}

TEST(LineReaderBounds, FloodOfEmptyLinesKeepsNewest) {
    LineReader r(16, 4);
    for (int i = 0; i < 1000; ++i) r.Append("\r\n");
    r.Append("last\r\n");
    const auto lines = Drain(r);
    // Of 1001 lines the four newest stay: three empty ones and "last".
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "last");
}

TEST(LineReaderBounds, DefaultBoundIsFourKiB) {
    LineReader r;
    r.Append(std::string(100000, 'z') + "END\r\n");
    const auto line = r.TakeLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), LineReader::kDefaultMaxLineBytes);
    // The cut takes bytes from the front, so the end of the line is intact.
    EXPECT_EQ(line->substr(line->size() - 3), "END");
}

TEST(LineReaderBounds, ClearDropsEverything) {
    LineReader r;
    r.Append("A\r\nB");
    r.Clear();
    EXPECT_TRUE(r.Empty());
    EXPECT_FALSE(r.TakeLine());
    r.Append("\n");  // the old partial line is gone: this LF pairs with nothing
    EXPECT_FALSE(r.HasLine());
}

}  // namespace
