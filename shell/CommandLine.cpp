#include "shell/CommandLine.h"

namespace shell {

namespace {
CommandLine Fail(std::string why) {
    CommandLine c;
    c.action = CommandLine::Action::Error;
    c.error = std::move(why);
    return c;
}
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--version") {
            c.action = CommandLine::Action::Version;
            return c;
        }
        if (a == "--help" || a == "-h") {
            c.action = CommandLine::Action::Help;
            return c;
        }
        std::string dir;
        if (a == "--devices") {
            if (i + 1 >= args.size()) return Fail("--devices needs a folder");
            dir = args[++i];
        } else if (a.rfind("--devices=", 0) == 0) {
            dir = a.substr(10);
        } else {
            return Fail("unknown option " + a);
        }
        if (dir.empty()) return Fail("--devices needs a folder");
        if (dir.back() != '/') dir += '/';
        c.devDir = dir;
    }
    return c;
}

std::string VersionText() { return std::string("torvan ") + TORVAN_VERSION + "\n"; }

std::string UsageText() {
    return "Usage: torvan [--devices DIR]\n"
           "Workshop and diagnostic tool for Motronic motorcycles.\n\n"
           "  --devices DIR  look for the adapter's serial port in DIR instead of /dev\n"
           "                 (ttyUSB0-20 and rfcomm0-20 there, e.g. links made by torvan-bikesim)\n"
           "  --version      print the version and end\n"
           "  --help         print this text and end\n";
}

}  // namespace shell
