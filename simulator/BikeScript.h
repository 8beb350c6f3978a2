#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "simulator/Bike.h"

namespace simulator {

// The commands a script line or a key prompt gives the virtual motorcycle:
//   ignition on|off, engine start|stop, codes 1223 4444, abs 3,
//   socket motronic|abs|tps, id TEXT, delay MS
// Applies `command` with its argument text to `bike` at time `at`; returns ""
// when done, otherwise what was wrong (the bike is then unchanged).
std::string ApplyBikeCommand(Bike& bike, Millis at, const std::string& command, const std::string& args);

bool ParseConnector(const std::string& word, Connector& out);

// One line of a script: "<ms> <command> [args]", the time counted from the start.
struct ScriptLine {
    int number = 0;  // 1-based line in the file
    Millis at = 0;
    std::string command;
    std::string args;
};
struct ScriptProblem {
    int number = 0;
    std::string text;
};

// Every timed line of a script text. Blank lines and lines starting with '#'
// are skipped; a line without a time of 0 or more and a command is reported
// in `problems` and left out.
std::vector<ScriptLine> ParseBikeScript(std::string_view text, std::vector<ScriptProblem>& problems);

}  // namespace simulator
