// The workshop record's costs and its survival of a killed program.
//
//   bench_record                 recording an entry with a 600-point trace (on
//                                the user-interface thread's path), a
//                                three-entry report PDF, listing 10,000 entries
//   bench_record --window [N]    the history window on an empty history and
//                                on N entries (10,000): opening, filtering,
//                                deleting, and its memory (needs a display,
//                                e.g. xvfb-run)
//   bench_record --backup [N]    a backup of N entries (100,000)
//   bench_record --writer FILE   keeps entries into FILE for ever, printing the
//                                count after each one has been kept
//   bench_record --check FILE N  exits 0 when FILE passes SQLite's integrity
//                                check and holds at least N entries
//
// Prints figures; never run as a test.
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <unistd.h>

#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "record/Recorder.h"
#include "record/Report.h"
#include "record/SqliteStore.h"
#include "record/HistoryWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Sorts its own copy, so the caller's order is kept. An even count gives the upper of the two
// middle values: ten timings give v[5], the sixth smallest. An empty list gives 0, which is what
// the window figures show when a step was never taken.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
// The rank is p times the count, cut to a whole number: 200 timings at 0.95 give index 190, the
// 191st smallest. The min keeps p = 1 inside the list, and the empty case is decided before size()
// - 1 could wrap.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

record::SessionInfo Session() {
    record::SessionInfo s;
    s.version = TORVAN_VERSION;
    s.adapterKind = "smart";
    s.adapterName = "TORVAN Smart";
    s.port = "/dev/ttyUSB0";
    s.language = "de";
    s.modelSection = "3";
    s.modelName = "R 1100 RS";
    return s;
}

// An engine reading of 600 samples (30 s), as a session hands it over.
diagnostics::Result Reading() {
    diagnostics::Result r;
    r.procedure = diagnostics::Procedure::MotronicReading;
    r.startedAt = 0;
    r.endedAt = 30000;
    r.codes = {"1223", "2341"};
    for (int i = 0; i < 600; ++i) {
        // Active for ten samples out of every thirty: 0 to 9 are active, 10 to 29 are not, 30 to
        // 39 are again. samples and inputs grow together, so both end with 600 values.
        const bool active = (i / 10) % 3 == 0;
        r.samples.push_back(active ? 2 : 12);
        r.inputs.push_back(static_cast<unsigned char>(active ? 1 : 0));
    }
    return r;
}

// A file in a fresh folder that goes when the benchmark ends.
std::string TempFile(const std::string& name) {
    struct Folders {
        std::vector<std::string> made;
        ~Folders() {
            std::error_code ec;
            for (const auto& d : made) std::filesystem::remove_all(d, ec);
        }
    };
    // Being static, it is destroyed on a return from main and also by std::exit, so the folders
    // made so far go even when a later mkdtemp fails. A killed process leaves them behind.
    static Folders folders;
    std::string dir = (std::filesystem::temp_directory_path() / "torvan-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, hence the writable data(). Each call
    // gets its own folder, so asking twice for records.sqlite gives two separate files.
    if (!mkdtemp(dir.data())) std::exit(1);
    folders.made.push_back(dir);
    return dir + "/" + name;
}

void Fill(const std::string& path, int entries) {
    {
        // The inner scope closes this store before the plain SQLite connection below opens the
        // same file.
        record::SqliteStore store(path);
        const auto sid = store.AddSession(Session());
        record::Entry e;
        e.sessionId = sid;
        e.codes = {"1223"};
        // Just its length is used here: the stored trace gets 600 made-up samples, not these
        // levels.
        const auto reading = Reading();
        for (std::size_t i = 0; i < reading.samples.size(); ++i)
            e.samples.push_back({i % 2 == 0, false, false, i % 3 == 0});
        for (int i = 0; i < std::min(entries, 1000); ++i) {
            // The minute runs from 10 to 59, so it has two digits without padding.
            e.at = "2026-12-14 10:" + std::to_string(10 + i % 50) + ":00";
            store.AddEntry(e);
        }
    }
    // The rest by doubling, in one transaction each: a hundred thousand
    // separate commits would take minutes.
    SQLite::Database db(path, SQLite::OPEN_READWRITE);
    // Each pass copies the rows already there, and LIMIT trims the last one. For 10,000 entries
    // the table goes 1000, 2000, 4000, 8000, and the last pass adds the missing 2000. Copies keep
    // their source's session and time but get a fresh random uid. With 1000 entries or fewer the
    // loop does not run.
    for (int have = std::min(entries, 1000); have < entries; have *= 2)
        db.exec("INSERT INTO entry(uid, session_id, at, kind, outcome, duration_ms, codes, pulses, hold_ms, "
                "switch_changes, settings, samples, confirmed_empty, speedometer) SELECT lower(hex(randomblob(16))), "
                "session_id, at, kind, outcome, duration_ms, codes, pulses, hold_ms, switch_changes, settings, "
                "samples, confirmed_empty, speedometer FROM entry LIMIT " + std::to_string(entries - have));
}

// Resident memory of this process, in MB.
double ResidentMb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The second field of statm counts resident pages, not bytes, so it is multiplied by the
        // page size below. A failed open or read ends as 0 MB.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

int Timings() {
    const std::string path = TempFile("records.sqlite");
    record::Recorder recorder([&] { return std::make_unique<record::SqliteStore>(path); }, &record::LocalTimeNow);
    recorder.SetReport([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
    const auto reading = Reading();
    std::vector<double> keep;
    // One run more than is counted: 201 keeps leave 200 timings.
    for (int i = 0; i < 201; ++i) {
        const auto t0 = Clock::now();
        recorder.Keep(Session(), reading);
        if (i > 0) keep.push_back(Ms(Clock::now() - t0));  // the first opens the file
    }
    std::printf("record: keeping a 600-point reading  median %.2f ms  p95 %.2f ms  (goal: median <= 5 ms)\n",
                Median(keep), Percentile(keep, 0.95));

    record::SqliteStore store(path);
    // Relies on the recorder's first session having the id 1 in this fresh file.
    const auto sessionEntries = store.SessionEntries(1);
    // Needs at least three entries in that session, so the keeps above have to come first.
    const std::vector<record::Entry> three(sessionEntries.begin(), sessionEntries.begin() + 3);
    std::vector<double> report;
    for (int i = 0; i < 10; ++i) {
        const auto t0 = Clock::now();
        // The timing covers loading the session, building the report and making a fresh folder,
        // besides writing the PDF.
        record::WriteReportPdf(record::Report(*store.LoadSession(1), three), TempFile("report.pdf"));
        report.push_back(Ms(Clock::now() - t0));
    }
    std::printf("record: a three-entry report PDF  median %.1f ms  (goal: <= 300 ms)\n", Median(report));

    const std::string big = TempFile("records.sqlite");
    Fill(big, 10000);
    record::SqliteStore large(big);
    std::vector<double> list;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        const auto rows = large.List({});
        list.push_back(Ms(Clock::now() - t0));
        // A listing of the wrong length would make the figure meaningless, so the run ends with 1.
        // The check comes after the clock is read.
        if (rows.size() != 10000) return 1;
    }
    std::printf("record: listing 10,000 entries  median %.1f ms\n", Median(list));
    return 0;
}

// The history window on an empty history and on `entries` entries: opening
// it, choosing a filter, deleting an entry; the memory it holds meanwhile.
int Window(int argc, char** argv, int entries) {
    Gtk::Main kit(argc, argv);
    platform::TApplication app(std::make_unique<platform::GLibLoop>(), std::make_unique<platform::NoDesktop>());
    // Handles the events that are waiting, then forces queued redraws, so a timing that ends after
    // it includes the painting and not just the call that asked for it.
    const auto settle = [] {
        while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
        gdk_window_process_all_updates();
    };
    const auto measure = [&](const std::string& path, bool print) {
        record::SqliteStore store(path);
        std::vector<double> open, filter, remove;
        double memory = 0;
        // The five runs share one store, and each run with a selected row deletes an entry, so the
        // fifth window on 10,000 entries opens on 9,996.
        for (int i = 0; i < 5; ++i) {
            // The form gets a plain pointer to the store, which is declared outside the loop and
            // so outlives it. Building the form is not timed; the clock starts at show().
            HistoryWindow form([&] { return &store; }, [] { return std::string(); }, path);
            const auto t0 = Clock::now();
            form.show();
            settle();
            open.push_back(Ms(Clock::now() - t0));
            // Taken while the window is open and before any filtering. Each run overwrites it, so
            // the last run's value is returned.
            memory = ResidentMb();
            if (form.Filter.get_model()->children().size() > 1) {
                const auto t1 = Clock::now();
                form.Filter.set_active(1);  // the model
                settle();
                filter.push_back(Ms(Clock::now() - t1));
                // Back to the first row, untimed, so that the deletion is measured on the list as
                // it was opened.
                form.Filter.set_active(0);
                settle();
            }
            // Without a selected row there is nothing to delete and no timing is added.
            if (form.Selected()) {
                const auto t2 = Clock::now();
                store.DeleteEntry(form.Selected()->id);
                form.Refresh();
                settle();
                remove.push_back(Ms(Clock::now() - t2));
            }
            form.Close();
            settle();
        }
        if (print)
            std::printf("record: the history window on %d entries  open %.1f ms  filter %.1f ms  delete %.1f ms"
                        "  (goal: each <= 150 ms)  resident %.1f MB\n",
                        entries, Median(open), Median(filter), Median(remove), memory);
        return memory;
    };
    const std::string empty = TempFile("records.sqlite");
    { record::SqliteStore create(empty); }
    // The empty history is measured first, in the same process: the toolkit's own memory is then
    // in both figures and drops out of full - base. Measured after the large one, it could include
    // memory the process had not given back.
    const double base = measure(empty, false);
    const std::string big = TempFile("records.sqlite");
    Fill(big, entries);
    const double full = measure(big, true);
    std::printf("record: the window's memory on %d entries  %.1f MB above an empty history  (goal: <= 10 MB)\n",
                entries, full - base);
    return 0;
}

// A backup of `entries` entries while nothing else writes.
int Backup(int entries) {
    const std::string big = TempFile("records.sqlite");
    Fill(big, entries);
    record::SqliteStore store(big);
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        // Every run writes to a new folder, so no backup meets an earlier one. Making that folder
        // is part of the time.
        store.BackUp(TempFile("backup.sqlite"));
        times.push_back(Ms(Clock::now() - t0));
    }
    std::printf("record: a backup of %d entries  median %.0f ms\n", entries, Median(times));
    return 0;
}

int Writer(const std::string& path) {
    record::Recorder recorder([&] { return std::make_unique<record::SqliteStore>(path); }, &record::LocalTimeNow);
    const auto reading = Reading();
    for (long n = 1;; ++n) {
        recorder.Keep(Session(), reading);
        // An entry still waiting has not reached the file, so its number must not be printed; the
        // writer stops with 2 instead.
        if (recorder.WaitingCount() != 0) return 2;
        std::printf("%ld\n", n);
        // Without the flush, numbers sent to a pipe or file would sit in the buffer and be lost
        // when the process is killed.
        std::fflush(stdout);
    }
}

int Check(const std::string& path, long at_least) {
    try {
        record::SqliteStore store(path);
        const std::string integrity = store.IntegrityCheck();
        const auto count = static_cast<long>(store.List({}).size());
        // The count is a lower bound because a kill can fall between keeping an entry and printing
        // its number: output ending at 57 may go with 58 entries in the file, which passes for N =
        // 57.
        if (integrity != "ok" || count < at_least) {
            std::printf("%s: integrity %s, %ld entries, %ld expected at least\n", path.c_str(), integrity.c_str(),
                        count, at_least);
            return 1;
        }
        return 0;
    } catch (const record::StoreError& e) {
        // A store that cannot be opened or read counts as a failed check, with the same exit code
        // as a damaged or short one.
        std::printf("%s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // Passing 1 as the count shows GTK just the program name and hides --window and N from its
    // option parsing.
    if (mode == "--window") return Window(1, argv, argc > 2 ? std::atoi(argv[2]) : 10000);
    if (mode == "--backup") return Backup(argc > 2 ? std::atoi(argv[2]) : 100000);
    if (mode == "--writer" && argc == 3) return Writer(argv[2]);
    if (mode == "--check" && argc == 4) return Check(argv[2], std::atol(argv[3]));
    // A mode that is unknown or has the wrong number of arguments ends here with 2; just an absent
    // or empty one goes on to the timings.
    if (!mode.empty()) {
        std::fprintf(stderr, "usage: bench_record [--window [N] | --backup [N] | --writer FILE | --check FILE N]\n");
        return 2;
    }
    return Timings();
}
