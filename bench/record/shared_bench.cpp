// The shared history's costs on a real PostgreSQL server, beside the local
// file.
//
//   bench_shared --writers CONN FILE N  three processes keep N entries each,
//                                       at once, into the server and then into
//                                       the local FILE: every entry there, and
//                                       the time per entry (median, p99)
//   bench_shared --open CONN N          the server holding N entries: what the
//                                       history window's opening asks of it
//                                       (connect, filters, the first page)
//
// Prints figures; never run as a test. bench/record/shared.sh starts a
// server of its own and runs both.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "record/PostgresStore.h"
#include "record/SqliteStore.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

record::SessionInfo Session(int bench) {
    record::SessionInfo s;
    s.startedAt = "2026-12-15 08:00:00";
    s.version = "1.0.0";
    s.adapterKind = "smart";
    s.modelSection = "3";
    s.modelName = "R 1100 RS";
    s.bench = "bench " + std::to_string(bench);
    return s;
}

// A reading as the engine window keeps one: two codes and a 600-sample trace.
record::Entry Reading(int i) {
    record::Entry e;
    e.at = "2026-12-15 08:" + std::to_string(10 + i % 50) + ":00";
    e.kind = record::Kind::MotronicReading;
    e.codes = {"1223", "2341"};
    e.durationMs = 30000;
    e.samples.assign(600, record::Sample{});
    for (std::size_t k = 0; k < e.samples.size(); k += 7) e.samples[k].pin1 = true;
    return e;
}

// Three processes keep `n` entries each into the store `open` makes; each
// prints its median and 99th percentile per entry.
int Writers(const char* what, const std::function<std::unique_ptr<record::Store>()>& open, int n) {
    std::vector<pid_t> children;
    std::fflush(stdout);  // the children would print what waits in the buffer again
    const auto start = Clock::now();
    for (int bench = 0; bench < 3; ++bench) {
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                auto store = open();
                const auto sid = store->AddSession(Session(bench));
                std::vector<double> times;
                for (int i = 0; i < n; ++i) {
                    record::Entry e = Reading(i);
                    e.sessionId = sid;
                    const auto t0 = Clock::now();
                    store->AddEntry(e);
                    times.push_back(Ms(Clock::now() - t0));
                }
                std::sort(times.begin(), times.end());
                std::printf("%s, bench %d: %d entries, per entry median %.2f ms, p99 %.2f ms\n", what, bench, n,
                            times[times.size() / 2], times[times.size() * 99 / 100]);
                std::fflush(stdout);
                _exit(0);
            } catch (const record::StoreError& e) {
                std::fprintf(stderr, "%s, bench %d: %s\n", what, bench, e.what());
                _exit(1);
            }
        }
        children.push_back(pid);
    }
    int failed = 0;
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    const auto kept = open()->List({}).size();
    std::printf("%s: %zu of %d entries there, %.1f s in all, %d writer(s) failed\n", what, kept, 3 * n,
                Ms(Clock::now() - start) / 1000, failed);
    return failed == 0 && kept == static_cast<std::size_t>(3 * n) ? 0 : 1;
}

int Open(const std::string& connection, int n) {
    {
        record::PostgresStore store(connection);
        // Filled through the transfer path in sessions of 1,000: one transaction each.
        for (int done = 0; done < n; done += 1000) {
            record::SessionTransfer t;
            t.uid = record::NewUid();
            t.session = Session(done / 1000 % 3);
            for (int i = done; i < std::min(n, done + 1000); ++i) {
                record::Entry e = Reading(i);
                e.uid = record::NewUid();
                t.entries.push_back(std::move(e));
            }
            store.AddTransfer(t);
        }
    }
    for (int run = 0; run < 3; ++run) {
        const auto t0 = Clock::now();
        record::PostgresStore store(connection);
        const auto connected = Clock::now();
        const auto bikes = store.Bikes();
        const auto models = store.Models();
        const auto page = store.List({}, 0, 500);
        const auto t1 = Clock::now();
        std::printf(
            "history opening on %d server entries: %.1f ms (connect and schema check %.1f ms, filters and "
            "the first %zu rows %.1f ms)\n",
            n, Ms(t1 - t0), Ms(connected - t0), page.size(), Ms(t1 - connected));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--writers" && argc == 5) {
        const std::string connection = argv[2], file = argv[3];
        const int n = std::atoi(argv[4]);
        const int server = Writers(
            "server", [&] { return std::make_unique<record::PostgresStore>(connection); }, n);
        const int local = Writers(
            "local file", [&] { return std::make_unique<record::SqliteStore>(file); }, n);
        return server || local;
    }
    if (mode == "--open" && argc == 4) return Open(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: bench_shared --writers CONN FILE N | --open CONN N\n");
    return 2;
}
