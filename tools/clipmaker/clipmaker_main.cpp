// torvan-clipmaker: writes videos of a blinking fault lamp, one from the
// command line or a batch of them from a file, in parallel.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "tools/clipmaker/ClipMaker.h"
#include "tools/clipmaker/Options.h"

namespace {

// These are the exit statuses that OptionsHelp lists; the two must agree.
constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kBadOptions = 2;

// The whole file is parsed before a clip is written, so one bad line stops the batch with nothing
// drawn.
std::vector<clipmaker::ClipJob> ReadBatch(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw clipmaker::OptionError("--batch " + file + ": cannot read the file");
    // Made absolute because a bare file name has an empty parent path, and ParseClipOptions takes
    // an empty folder as none given.
    const std::string folder = std::filesystem::absolute(file).parent_path().string();
    std::vector<clipmaker::ClipJob> jobs;
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::vector<std::string> args = clipmaker::SplitBatchLine(line);
        if (args.empty()) continue;
        try {
            jobs.push_back(clipmaker::ParseClipOptions(args, folder));
        } catch (const clipmaker::OptionError& e) {
            throw clipmaker::OptionError(file + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    return jobs;
}

// Writes every clip, as many at once as there are cores; returns each one's
// failure (empty when written).
std::vector<std::string> WriteAll(const std::vector<clipmaker::ClipJob>& jobs) {
    // One slot per job, made before the threads start. A worker writes only to slots whose index
    // it has taken, so no lock is needed.
    std::vector<std::string> failures(jobs.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic increment gives each index to one worker; whoever finishes early takes the
        // next job.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                clipmaker::WriteClip(jobs[i].spec, jobs[i].out);
            } catch (const std::exception& e) {
                // An exception that left a thread's function would end the program, so it becomes
                // text here and the other clips go on.
                failures[i] = e.what();
            }
        }
    };
    // hardware_concurrency() may return 0 when the number is not known, hence at least 1.
    const std::size_t workers = std::min<std::size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> threads;
    // Counts from 1 because this thread works too; a single job starts no thread.
    for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the first word; further on, "--help" is an unknown option.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        // Help that was asked for goes to stdout with status 0; a call without arguments is an
        // error, on stderr with status 2.
        std::fputs(clipmaker::OptionsHelp(), args.empty() ? stderr : stdout);
        return args.empty() ? kBadOptions : kWritten;
    }
    std::vector<clipmaker::ClipJob> jobs;
    try {
        if (args[0] == "--batch") {
            if (args.size() != 2) throw clipmaker::OptionError("--batch takes one file and no other options");
            jobs = ReadBatch(args[1]);
        } else {
            jobs.push_back(clipmaker::ParseClipOptions(args));
        }
    } catch (const clipmaker::OptionError& e) {
        std::cerr << "torvan-clipmaker: " << e.what() << "\n";
        return kBadOptions;
    }

    const std::vector<std::string> failures = WriteAll(jobs);
    int status = kWritten;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (failures[i].empty()) {
            // The times are worked out again from the same spec, so the count matches the frames
            // that WriteClip pushed.
            std::cout << jobs[i].out << ": " << clipmaker::FrameTimes(jobs[i].spec).size() << " frames, "
                      << clipmaker::ClipSeconds(jobs[i].spec) << " s\n";
        } else {
            // GStreamer's reasons name the file already.
            const bool named = failures[i].find(jobs[i].out) != std::string::npos;
            std::cerr << "torvan-clipmaker: " << (named ? "" : jobs[i].out + ": ") << failures[i] << "\n";
            // One failure sets the status, but the loop goes on to report the other clips.
            status = kFailed;
        }
    }
    return status;
}
