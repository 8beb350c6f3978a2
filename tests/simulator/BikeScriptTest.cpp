/*
 * Checks the two halves of the bike script separately. Parsing turns text into timed commands and
 * puts faulty lines in a problem list instead of stopping at them. Applying runs one command
 * against a bike and answers with an error text, where an empty text means success.
 */
#include <gtest/gtest.h>

#include "simulator/BikeScript.h"

using namespace simulator;

TEST(BikeScript, LinesTimesCommentsAndMistakes) {
    std::vector<ScriptProblem> problems;
    const auto lines = ParseBikeScript(
        "# a reading\n"
        "500 ignition on\r\n"
        "\n"
        "   # indented comment\n"
        "2000 engine start\n"
        "-5 ignition off\n"
        "1500\n"
        "soon abs 3\n"
        "3000 id TORVAN Smart 2  \n",
        problems);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 2);
    EXPECT_EQ(lines[0].at, 500);
    EXPECT_EQ(lines[0].command, "ignition");
    EXPECT_EQ(lines[0].args, " on");
    EXPECT_EQ(lines[1].at, 2000);
    EXPECT_EQ(lines[2].args, " TORVAN Smart 2");
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].number, 6);
    EXPECT_EQ(problems[1].number, 7);
    EXPECT_EQ(problems[2].number, 8);
}

TEST(BikeScript, CommandsChangeTheBikeOrSayWhatIsWrong) {
    Bike bike;
    const struct {
        const char* command;
        const char* args;
        bool ok;
    } cases[] = {
        {"ignition", "on", true}, {"ignition", "maybe", false}, {"engine", "start", true},
        {"engine", "", false},    {"codes", "1223 2341", true}, {"codes", "0123", false},
        {"abs", "3", true},       {"abs", "16", false},         {"abs", "x", false},
        {"socket", "tps", true},  {"socket", "dash", false},    {"id", "  TORVAN Test", true},
        {"delay", "40", true},    {"delay", "-1", false},       {"horn", "", false},
    };
    for (const auto& c : cases) {
        // One bike takes all the cases in turn, so a refused command that changed something would
        // spoil the final checks.
        const std::string error = ApplyBikeCommand(bike, 0, c.command, c.args);
        EXPECT_EQ(error.empty(), c.ok) << c.command << " " << c.args << ": " << error;
    }
    // what the accepted ones did, and the refused ones left alone
    EXPECT_TRUE(bike.IgnitionOn(0));
    EXPECT_EQ(bike.StoredCodes(), (std::vector<std::string>{"1223", "2341"}));
    EXPECT_EQ(bike.StoredAbsCount(), 3);
    EXPECT_EQ(bike.Config().connector, Connector::Tps);
    EXPECT_EQ(bike.Config().identifyText, "TORVAN Test");
    EXPECT_EQ(bike.Config().replyLatencyMs, 40);
}
