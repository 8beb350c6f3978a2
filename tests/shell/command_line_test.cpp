/*
 * Runs ParseCommandLine over a table of argument lists and compares the action, the device folder
 * and whether an error text is set. The folder comes back with exactly one closing slash, whether
 * or not the argument had it.
 */
#include <gtest/gtest.h>

#include "shell/CommandLine.h"

using shell::CommandLine;
using Action = CommandLine::Action;

TEST(CommandLine, OptionsAndTheirMistakes) {
    const struct {
        std::vector<std::string> args;
        Action action;
        const char* devDir;
    } cases[] = {
        {{}, Action::Run, "/dev/"},
        {{"--devices", "/tmp/bike"}, Action::Run, "/tmp/bike/"},
        {{"--devices=/tmp/bike/"}, Action::Run, "/tmp/bike/"},
        {{"--version"}, Action::Version, "/dev/"},
        {{"--devices", "/x", "--help"}, Action::Help, "/x/"},
        {{"--devices"}, Action::Error, "/dev/"},
        {{"--devices="}, Action::Error, "/dev/"},
        {{"--colour"}, Action::Error, "/dev/"},
        {{"/dev/ttyUSB0"}, Action::Error, "/dev/"},
    };
    for (const auto& c : cases) {
        const CommandLine got = shell::ParseCommandLine(c.args);
        const std::string line = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(got.action, c.action) << line;
        // After an error the folder is not compared, so the one in those rows has no effect.
        if (got.action != Action::Error) {
            EXPECT_EQ(got.devDir, c.devDir) << line;
        }
        EXPECT_EQ(got.error.empty(), got.action != Action::Error) << line;
    }
}
