#pragma once
#include <string>
#include <vector>

namespace shell {

// What the command line asks for. Without arguments the program runs and
// looks for serial devices in /dev/.
struct CommandLine {
    enum class Action { Run, Version, Help, Error };
    Action action = Action::Run;
    std::string devDir = "/dev/";  // with a trailing "/"
    std::string error;             // for Action::Error: what was wrong
};

// `args` without the program name. Options: --devices DIR (or
// --devices=DIR), --version, --help.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string VersionText();
std::string UsageText();

}  // namespace shell
