/*
 * Checks the parser that cuts the smart adapter's byte stream into commands, and the helpers that
 * format replies and unprintable bytes. Each table case runs twice, once as a single block and
 * once byte by byte, so the result cannot depend on how the bytes were split. Commands are
 * compared as short text pictures, which keeps the table readable.
 */
#include "simulator/SmartProtocol.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using simulator::SmartCommand;
using simulator::SmartParser;

// A compact picture of what came out: "id", "in", "off", "o1+", "o3-", "?=Q<CR>".
std::string Picture(const std::vector<SmartCommand>& cmds) {
    std::string out;
    for (const auto& c : cmds) {
        if (!out.empty()) out += ' ';
        switch (c.kind) {
            case SmartCommand::Kind::Identify: out += "id"; break;
            case SmartCommand::Kind::ReadInputs: out += "in"; break;
            case SmartCommand::Kind::AllOff: out += "off"; break;
            case SmartCommand::Kind::SetOutput:
                out += 'o';
                out += std::to_string(c.output);
                out += c.on ? '+' : '-';
                break;
            case SmartCommand::Kind::Unknown:
                out += '?';
                out += simulator::Printable(c.raw);
                break;
        }
    }
    return out;
}

struct ParseCase {
    const char* name;
    std::string bytes;
    std::string commands;
    // Bytes that ended up in no command, neither a known nor an unknown one.
    std::size_t discarded;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class SmartParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SmartParse, InOneGo) {
    SmartParser p;
    EXPECT_EQ(Picture(p.Feed(GetParam().bytes)), GetParam().commands);
    EXPECT_EQ(p.Discarded(), GetParam().discarded);
}

TEST_P(SmartParse, ByteByByte) {
    SmartParser p;
    std::vector<SmartCommand> all;
    // A fresh parser must carry a half-read command from one call to the next; each call gets a
    // view of a single byte.
    for (char b : GetParam().bytes)
        for (auto& c : p.Feed(std::string_view(&b, 1))) all.push_back(c);
    EXPECT_EQ(Picture(all), GetParam().commands);
}

// A new "=" restarts the command: "=5=0<CR>" drops the two bytes "=5" and still identifies. Output
// commands are complete after three characters, so "=12" is reported as unknown at once and a line
// end after "=11" counts as two discarded bytes. A command still open at the end, such as "=5", is
// neither reported nor counted as discarded.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmartParse,
    ::testing::Values(
        ParseCase{"identify", "=0\r", "id", 0}, ParseCase{"inputs", "=5\r", "in", 0},
        ParseCase{"all_off", "=X\r", "off", 0}, ParseCase{"outputs_back_to_back", "=11=10=31=30", "o1+ o1- o3+ o3-", 0},
        ParseCase{"mixed", "=X\r=11=5\r=10", "off o1+ in o1-", 0}, ParseCase{"noise_before", "xx=0\r", "id", 2},
        ParseCase{"line_end_after_output", "=11\r\n", "o1+", 2}, ParseCase{"restart_inside_command", "=5=0\r", "id", 2},
        ParseCase{"double_equals", "==5\r", "in", 1}, ParseCase{"equals_cr", "=\r=0\r", "id", 2},
        ParseCase{"unknown_letter", "=Q\r", "?=Q<CR>", 0}, ParseCase{"output_bad_state", "=12", "?=12", 0},
        ParseCase{"letter_output", "=A1", "?=A1", 0}, ParseCase{"lf_instead_of_cr", "=5\n=5\r", "?=5<LF> in", 0},
        ParseCase{"lowercase_x", "=x\r", "?=x<CR>", 0}, ParseCase{"unfinished_at_end", "=5", "", 0},
        ParseCase{"binary_noise", std::string("\0\xff\r\n", 4) + "=31", "o3+", 4}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SmartProtocol, InputsReply) {
    // The reply text comes without a line end here, one digit for each input in order.
    EXPECT_EQ(simulator::InputsReply(true, false, true), "=5101");
    EXPECT_EQ(simulator::InputsReply(false, false, false), "=5000");
}

// Carriage return and line feed get names, while other control bytes appear as two hex digits.
TEST(SmartProtocol, Printable) { EXPECT_EQ(simulator::Printable(std::string("=5\r\n\x01", 5)), "=5<CR><LF><01>"); }

}  // namespace
