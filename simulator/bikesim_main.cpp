// torvan-bikesim: the smart adapter with a virtual motorcycle behind it, on a
// pseudo-terminal. The program (or a terminal program) opens the link path as
// its serial port; every command it sends is printed here with its time, and
// the bike is played from the keyboard or from a script file.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/BikeScript.h"
#include "simulator/PtySimulator.h"

namespace {

using simulator::Bike;
using simulator::Connector;
using simulator::Millis;

// The signal handler does nothing but set this flag; the main loop tests it on each pass, and the
// 'q' key sets it too.
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Not recursive: code that holds it must not call Say. Say also runs inside WithBike callbacks,
// under the simulator's lock, so the order is simulator first, then this one; calling WithBike
// while holding it could deadlock.
std::mutex g_out;  // one line at a time from the two threads

// Takes milliseconds since the simulator started and splits them into seconds and a three-digit
// rest: 12345 prints as "[  12.345 s]".
void Say(Millis at, const std::string& text) {
    std::lock_guard lock(g_out);
    std::printf("[%4lld.%03lld s] %s\n", static_cast<long long>(at / 1000), static_cast<long long>(at % 1000),
                text.c_str());
    // Output to a pipe or file is block buffered, so without the flush lines would show up late.
    std::fflush(stdout);
}

const char* kHelp =
    "keys: i ignition on/off, s engine start/stop, c set blink codes, a set ABS pulse count,\n"
    "      p socket (Motronic/ABS/TPS), h help, q quit";

void Usage() {
    std::fprintf(stderr,
                 "usage: torvan-bikesim [--script FILE] [--socket motronic|abs|tps] [--id TEXT] [--delay MS] [--quiet]\n"
                 "                      [--query-log FILE] [--flip PERCENT] [--pause MS/EVERY_MS] [--seed N] LINK\n"
                 "       torvan-bikesim --version\n"
                 "  LINK    path of a symlink to the pseudo-terminal, e.g. /dev/ttyUSB9 (as root) or /tmp/ttyBIKE\n"
                 "  --script FILE   lines \"<ms> <command> [args]\", times from the start:\n"
                 "                  ignition on|off, engine start|stop, codes 1223 4444, abs 3,\n"
                 "                  socket motronic|abs|tps, id TEXT, delay MS\n"
                 "  --quiet         no line per command received (repeats are folded into one line anyway)\n"
                 "  --query-log FILE  the time of every input query, one line each in ms from the start\n"
                 "  --flip PERCENT  that share of the input replies has the socket's signal input wrong\n"
                 "  --pause MS/EVERY_MS  no input reply for MS of every EVERY_MS (a poor link)\n"
                 "  --seed N        the flips' random seed\n"
                 "%s\n",
                 kHelp);
}

// Call it inside WithBike. Asking the bike for its state at a given time also lets due script
// events happen, and those print through Say, so the text must be complete before the caller's own
// Say takes the output lock.
std::string Describe(Bike& bike, Millis now) {
    std::ostringstream s;
    s << "ignition " << (bike.IgnitionOn(now) ? "on" : "off") << ", engine "
      << (bike.EngineRunning(now) ? "running" : "stopped") << ", socket "
      << simulator::ToString(bike.Config().connector) << ", codes";
    for (const auto& c : bike.StoredCodes()) s << ' ' << c;
    s << ", ABS pulses " << bike.StoredAbsCount();
    return s.str();
}

// Schedules every line of the script; bad lines stop the program before the
// link appears.
bool LoadScript(simulator::PtySimulator& sim, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<simulator::ScriptProblem> problems;
    const auto lines = simulator::ParseBikeScript(text, problems);
    // Every problem is reported with its line number before the load fails, so a script can be
    // corrected in one go.
    for (const auto& p : problems) std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), p.number, p.text.c_str());
    for (const auto& line : lines) {
        sim.WithBike([&line](Bike& bike, Millis) {
            // The inner lambda copies the line because it runs when its time comes, long after the
            // vector of parsed lines is gone. The outer one is used during the call only and can
            // take a reference.
            bike.At(line.at, [line](Bike& b) {
                const std::string error = simulator::ApplyBikeCommand(b, line.at, line.command, line.args);
                Say(line.at,
                    "script: " + line.command + line.args + (error.empty() ? "" : "  (ignored: " + error + ")"));
            });
        });
    }
    // Lines that parsed have been scheduled even when this returns false; the caller has to give
    // up the simulator then, as main does by leaving.
    return problems.empty();
}

// Switches the terminal to single-key input without echo for as long as the object lives, and puts
// the saved settings back at the end. Restore and Resume lift the mode temporarily for a line
// prompt.
class RawKeys {
public:
    RawKeys() {
        // When input is a pipe, a file or otherwise no terminal, active_ stays false and the other
        // methods do nothing.
        if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios raw = saved_;
        // Only line editing and echo go off. ISIG is left as it was, so Ctrl-C normally still
        // arrives as SIGINT and ends the main loop.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        // A read returns as soon as one byte is there, with no timer; the waiting limit comes from
        // poll in the main loop.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    ~RawKeys() { Restore(); }
    RawKeys(const RawKeys&) = delete;
    RawKeys& operator=(const RawKeys&) = delete;
    // Leaves active_ set, so that Resume can go back to raw mode afterwards; calling it again, as
    // the destructor does after main's own call, just sets the same settings once more.
    void Restore() {
        if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    void Resume() {
        if (!active_) return;
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }

private:
    termios saved_{};
    bool active_ = false;
};

// Reads one line in normal (echoing) mode for a prompt.
std::string Prompt(RawKeys& keys, const char* question) {
    {
        // The lock covers the question only. Held while the user types, it would block the
        // simulator's thread at its next log line.
        std::lock_guard lock(g_out);
        std::printf("%s", question);
        std::fflush(stdout);
    }
    keys.Restore();
    std::string line;
    char buf[256];
    // At end of input or on a read error the answer stays empty, and the caller passes it on as
    // such.
    if (std::fgets(buf, sizeof buf, stdin)) line = buf;
    keys.Resume();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

// Exit status is 2 for a wrong command line or a script that cannot be used, 1 when the
// pseudo-terminal, query log or link cannot be had, and 0 otherwise.
int main(int argc, char** argv) {
    std::string link, script, id, queryLog;
    // A percentage here, but the simulator takes a share: 5 is handed over as 0.05.
    double flipPercent = 0;
    long long pauseMs = 0, pauseEvery = 0;
    unsigned seed = 1;
    // Negative means not given, which leaves the configuration's own reply latency in place; 0 is
    // a real value and asks for no delay.
    Millis delay = -1;
    bool quiet = false;
    Connector socket = Connector::Motronic;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value it takes, so the loop does not see that value as an option of
        // its own. An option at the very end gets an empty string.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--script")
            script = value();
        else if (arg == "--id")
            id = value();
        else if (arg == "--delay")
            delay = std::atoll(value().c_str());
        else if (arg == "--socket") {
            // The comma operator prints the usage text first and then makes 2 the result of main.
            if (!simulator::ParseConnector(value(), socket)) return Usage(), 2;
        } else if (arg == "--quiet")
            quiet = true;
        else if (arg == "--query-log")
            queryLog = value();
        else if (arg == "--flip")
            flipPercent = std::atof(value().c_str());
        else if (arg == "--pause") {
            // "200/5000" gives pauseMs 200 and pauseEvery 5000: no input replies for 200 ms out of
            // every 5 seconds.
            const std::string v = value();
            const auto slash = v.find('/');
            if (slash == std::string::npos) return Usage(), 2;
            pauseMs = std::atoll(v.substr(0, slash).c_str());
            pauseEvery = std::atoll(v.substr(slash + 1).c_str());
        } else if (arg == "--seed")
            seed = static_cast<unsigned>(std::atoll(value().c_str()));
        else if (arg == "--version")
            return std::printf("torvan-bikesim %s\n", TORVAN_VERSION), 0;
        else if (arg == "-h" || arg == "--help")
            return Usage(), 0;
        else if (!arg.empty() && arg[0] != '-' && link.empty())
            link = arg;
        else
            return Usage(), 2;
    }
    if (link.empty()) return Usage(), 2;

    simulator::BikeConfig config;
    config.connector = socket;
    if (!id.empty()) config.identifyText = id;
    if (delay >= 0) config.replyLatencyMs = delay;

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns so we can leave
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);

    try {
        simulator::PtySimulator sim(config);
        // The signal the socket's unit blinks on: input 1 (engine, throttle) or 2 (ABS).
        sim.SetLineTrouble({flipPercent / 100.0, socket == Connector::Abs ? 2 : 1, pauseMs, pauseEvery, seed});
        // A run of the same command (the program polls its inputs 20 times a
        // second) is one line and a count, written when another command comes.
        struct Run {
            std::string line;
            // Time of the latest repeat; the folded line carries this stamp, not that of the
            // command that ends the run.
            Millis last = 0;
            // Does not count the first command, which has a line of its own: twenty equal ones end
            // as that line and "... and 19 more of the same".
            long repeats = 0;
        };
        // Shared because the callback outlives this block's locals: they are declared after the
        // simulator and so destroyed before it. The copy inside the callback keeps the state alive
        // until then, and the same holds for the query log.
        auto run = std::make_shared<Run>();
        std::shared_ptr<std::FILE> queries;
        if (!queryLog.empty()) {
            // A shared_ptr calls its deleter even for a null pointer, so the deleter must test for
            // a failed fopen before closing.
            queries.reset(std::fopen(queryLog.c_str(), "w"), [](std::FILE* f) {
                if (f) std::fclose(f);
            });
            if (!queries) {
                std::fprintf(stderr, "cannot write %s: %s\n", queryLog.c_str(), std::strerror(errno));
                return 1;
            }
        }
        // Set before the link is created, so a program that opens the port through the link cannot
        // send a command before the callback is there. It runs on the simulator's thread.
        sim.OnCommand = [quiet, run, queries](const simulator::PtySimulator::Received& r) {
            // Comes before the quiet test, so --quiet silences the screen but not the query log.
            if (queries && r.command.kind == simulator::SmartCommand::Kind::ReadInputs)
                std::fprintf(queries.get(), "%lld\n", static_cast<long long>(r.at));
            if (quiet) return;
            const std::string line =
                "received " + simulator::Printable(r.command.raw) + "  " + simulator::ToString(r.command.kind);
            if (line == run->line) {
                ++run->repeats;
                run->last = r.at;
                return;
            }
            if (run->repeats > 0) Say(run->last, "... and " + std::to_string(run->repeats) + " more of the same");
            *run = {line, r.at, 0};
            Say(r.at, line);
        };
        if (!script.empty() && !LoadScript(sim, script)) return 2;

        struct stat st {};
        // lstat looks at the link itself. A leftover link usually points to a pseudo-terminal that
        // is gone; stat would fail on it, the old link would stay, and symlink would then refuse
        // the path.
        if (::lstat(link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::fprintf(stderr, "%s exists and is not a symlink; not touching it\n", link.c_str());
                return 1;
            }
            ::unlink(link.c_str());  // left over from an earlier run
        }
        if (::symlink(sim.SlavePath().c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "cannot create %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
        Say(sim.NowMs(), "smart adapter on " + sim.SlavePath() + ", linked as " + link);
        {
            // The block releases the lock before the status line below, whose Say needs it.
            std::lock_guard lock(g_out);
            std::printf("%s\n", kHelp);
        }
        sim.WithBike([](Bike& b, Millis now) { Say(now, Describe(b, now)); });

        RawKeys keys;
        bool stdinOpen = true;
        while (!g_stop) {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            // The 100 ms limit bounds how late a stop request or a scripted event is noticed. Once
            // the keyboard is gone, poll watches zero descriptors and serves as a plain sleep.
            const int r = ::poll(&p, stdinOpen ? 1 : 0, 100);
            // Let scripted events happen (and be printed) on time.
            sim.WithBike([](Bike& b, Millis now) { b.IgnitionOn(now); });
            // POLLHUP goes on to the read as well, because the end of input shows only as a read
            // of 0 bytes.
            if (r <= 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
            char key = 0;
            const ssize_t n = ::read(STDIN_FILENO, &key, 1);
            if (n == 0) {
                stdinOpen = false;  // no keyboard (e.g. in the background): run until a signal
                continue;
            }
            if (n < 0) continue;
            std::string answer, error;
            switch (key) {
                case 'q': g_stop = 1; break;
                case 'h': {
                    std::lock_guard lock(g_out);
                    std::printf("%s\n", kHelp);
                    break;
                }
                case 'i': sim.WithBike([](Bike& b, Millis now) { b.SetIgnition(now, !b.IgnitionOn(now)); }); break;
                case 's':
                    sim.WithBike([](Bike& b, Millis now) {
                        if (b.EngineRunning(now))
                            b.StopEngine(now);
                        else
                            b.StartEngine(now);
                    });
                    break;
                case 'p':
                    // Each press moves one step on: Motronic, ABS, TPS and back to Motronic.
                    sim.WithBike([](Bike& b, Millis) {
                        const auto c = b.Config().connector;
                        b.SetConnector(c == Connector::Motronic ? Connector::Abs
                                       : c == Connector::Abs    ? Connector::Tps
                                                                : Connector::Motronic);
                    });
                    break;
                // The prompt runs outside WithBike, so the simulator's lock is free and commands
                // are still answered while the user types; the answer is applied further down.
                case 'c': answer = Prompt(keys, "blink codes (e.g. 1223 4444): "); break;
                case 'a': answer = Prompt(keys, "ABS pulse count (0..15): "); break;
                // Unknown keys skip the status line as well.
                default: continue;
            }
            if (key == 'c' || key == 'a') {
                sim.WithBike([&](Bike& b, Millis now) {
                    error = simulator::ApplyBikeCommand(b, now, key == 'c' ? "codes" : "abs", answer);
                });
                if (!error.empty()) Say(sim.NowMs(), "not changed: " + error);
            }
            if (key != 'q') sim.WithBike([](Bike& b, Millis now) { Say(now, Describe(b, now)); });
        }
        // Done by hand so the terminal is back to normal before the last message; the destructor
        // would do it only at the end of the block.
        keys.Restore();

        // Remove the link only if it is still ours.
        char target[512];
        // readlink adds no terminating zero, so the string is built from the returned length. If
        // another run has replaced the link meanwhile, its target differs and it is left alone.
        const ssize_t len = ::readlink(link.c_str(), target, sizeof target - 1);
        if (len > 0 && std::string(target, static_cast<std::size_t>(len)) == sim.SlavePath()) ::unlink(link.c_str());
        Say(sim.NowMs(), "bye");
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "torvan-bikesim: %s\n", e.what());
        return 1;
    }
    return 0;
}
