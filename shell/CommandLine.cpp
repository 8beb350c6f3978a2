/*
 * Turns the argument list into one CommandLine by a single pass from left to right. The first
 * option that names an action fills in its operands and returns at once; --devices only sets the
 * folder and lets the pass go on, so it has to stand before the action option to count. Bad input
 * comes back as an Error value with its message, so callers look at `action` before they use the
 * other fields.
 */
#include "shell/CommandLine.h"

#include <charconv>

namespace shell {

namespace {
// Starts from a fresh CommandLine, so whatever was read before the error is dropped: `devDir` is
// "/dev/" again even after a valid --devices.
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
        if (a == "--history") {
            c.action = CommandLine::Action::History;
            return c;
        }
        if (a == "--sync") {
            c.action = CommandLine::Action::Sync;
            return c;
        }
        if (a == "--report") {
            // Both operands must exist before they are indexed: for {"--report", "12"} i is 0 and
            // 0 + 2 >= 2 fails here.
            if (i + 2 >= args.size()) return Fail("--report needs an entry ID and a file name");
            const std::string& id = args[i + 1];
            const auto r = std::from_chars(id.data(), id.data() + id.size(), c.reportEntry);
            // from_chars stops at the first character that is no digit, so "12x" parses as 12 but
            // leaves r.ptr before the end and is refused. A number too large for long long sets
            // r.ec; "0" and "-5" parse whole and fail the last test.
            if (r.ec != std::errc() || r.ptr != id.data() + id.size() || c.reportEntry <= 0)
                return Fail("--report needs an entry ID (a number from --history), not " + id);
            if (args[i + 2].empty()) return Fail("--report needs a file name");
            c.reportFile = args[i + 2];
            c.action = CommandLine::Action::Report;
            return c;
        }
        if (a == "--backup" || a == "--import") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return Fail(a + " needs a file name");
            c.file = args[i + 1];
            c.action = a == "--backup" ? CommandLine::Action::Backup : CommandLine::Action::Import;
            return c;
        }
        if (a == "--read-video") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return Fail("--read-video needs a video file");
            c.file = args[i + 1];
            // Every remaining argument is checked here, unlike after the other actions, where the
            // rest is not looked at. A repeated --abs changes nothing.
            for (std::size_t j = i + 2; j < args.size(); ++j) {
                if (args[j] != "--abs") return Fail("--read-video takes only --abs besides its file, not " + args[j]);
                c.abs = true;
            }
            c.action = CommandLine::Action::ReadVideo;
            return c;
        }
        std::string dir;
        if (a == "--devices") {
            if (i + 1 >= args.size()) return Fail("--devices needs a folder");
            // The increment steps over the folder, so the loop does not take it for an option
            // next.
            dir = args[++i];
        } else if (a.rfind("--devices=", 0) == 0) {
            // 10 is the length of "--devices=": "--devices=/tmp/x" leaves "/tmp/x".
            dir = a.substr(10);
        } else {
            return Fail("unknown option " + a);
        }
        // Has to come before back(), which is undefined on an empty string; "--devices=" arrives
        // here with one.
        if (dir.empty()) return Fail("--devices needs a folder");
        if (dir.back() != '/') dir += '/';
        // When --devices is given more than once, the last folder holds.
        c.devDir = dir;
    }
    // Reached with no arguments or with nothing but --devices, so the action is still Run.
    return c;
}

std::string VersionText() { return std::string("torvan ") + TORVAN_VERSION + "\n"; }

// Fixed text, not derived from ParseCommandLine: an option added or changed there must be entered
// here too.
std::string UsageText() {
    return "Usage: torvan [--devices DIR]\n"
           "       torvan --history\n"
           "       torvan --report ID FILE.pdf\n"
           "       torvan --backup FILE | --import FILE | --sync\n"
           "       torvan --read-video FILE [--abs]\n"
           "Workshop and diagnostic tool for Motronic motorcycles.\n\n"
           "  --devices DIR        look for the adapter's serial port in DIR instead of /dev\n"
           "                       (ttyUSB0-20 and rfcomm0-20 there, e.g. links made by torvan-bikesim)\n"
           "  --history            print the workshop history, one entry per line, newest first\n"
           "                       (ID, date and time, motorcycle or model, procedure, result; tab-separated)\n"
           "  --report ID FILE.pdf  write the report of the session entry ID belongs to\n"
           "  --backup FILE        write a copy of the whole workshop history as FILE, also while\n"
           "                       TORVAN runs (every entry kept before the copy began)\n"
           "  --import FILE        add the entries of another TORVAN history (a backup, another PC's)\n"
           "                       that this one lacks; FILE is only read, importing it again adds nothing\n"
           "  --sync               send this bench's entries that the shared history lacks, and say\n"
           "                       how many were sent and how many still wait\n"
           "  (--history, --report and --import use the shared history when [RECORD] DATABASE is set)\n"
           "  --read-video FILE    read the engine unit's blink codes (--abs: the ABS unit's pulse count)\n"
           "                       from a video of the lamp; prints one line per code with its text, then\n"
           "                       the outcome; ends with 0 only for a clean reading\n"
           "  --version            print the version and end\n"
           "  --help               print this text and end\n";
}

}  // namespace shell
