#pragma once
#include <string>
#include <vector>

namespace shell {

// What the command line asks for. Without arguments the program runs and
// looks for serial devices in /dev/.
struct CommandLine {
    enum class Action { Run, Version, Help, History, Report, Backup, Import, Sync, ReadVideo, Error };
    Action action = Action::Run;
    std::string devDir = "/dev/";  // with a trailing "/"
    std::string error;             // for Action::Error: what was wrong
    long long reportEntry = 0;     // for Action::Report: an entry of the session to report
    std::string reportFile;        // for Action::Report: the PDF to write
    std::string file;              // for Action::Backup: the copy to write; Action::Import: the history to read;
                                   // Action::ReadVideo: the video
    bool abs = false;              // for Action::ReadVideo: the ABS unit's pulse group, not the engine's codes
};

// `args` without the program name. Options: --devices DIR (or
// --devices=DIR), --version, --help, --history, --report ID FILE.pdf,
// --backup FILE, --import FILE, --sync, --read-video FILE [--abs].
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string VersionText();
std::string UsageText();

}  // namespace shell
