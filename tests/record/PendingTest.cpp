// Procedures kept as they begin: a program killed in the middle leaves an
// entry that says so; one that ends replaces its pending entry, whatever
// way the result reaches the file.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "../support/TempDir.h"
#include "RecordFixtures.h"
#include "i18n/ResourceStrings.h"
#include "record/EntryText.h"
#include "record/ProcessIdentity.h"
#include "record/Recorder.h"
#include "record/SqliteStore.h"

using namespace record;
using diagnostics::Outcome;
using diagnostics::Procedure;
using recordtest::Session;

namespace {

diagnostics::Result Ended(Procedure p, Outcome o) {
    diagnostics::Result r;
    r.procedure = p;
    r.outcome = o;
    r.holdMs = 5000;
    r.samples = {12, 2};
    r.inputs = {1, 0};
    return r;
}

class Pending_ : public ::testing::Test {
protected:
    Pending_() { i18n::ResetToGerman(); }
    std::string Path() const { return tmp.File("data/records.sqlite"); }
    // A recorder on the file, as the program has it; `busyMs` its wait for another writer.
    std::unique_ptr<Recorder> MakeRecorder(int busyMs = 1000) {
        auto r = std::make_unique<Recorder>(
            [this, busyMs]() -> std::unique_ptr<Store> { return std::make_unique<SqliteStore>(Path(), busyMs); },
            [] { return std::string("2026-12-14 10:00:00"); });
        r->SetReport([this](const std::string& m) { reports.push_back(m); });
        return r;
    }
    std::vector<EntrySummary> Listed() const {
        return SqliteStore(Path(), 1000, SqliteStore::Access::ReadOnly).List({});
    }
    TempDir tmp;
    std::vector<std::string> reports;
};

}  // namespace

// Begun, a procedure is in the history at once as still running; its line
// and heartbeat are kept as it goes; ended, the same entry holds its result.
TEST_F(Pending_, AProcedureIsKeptAsItBeginsAndCompletedAsItEnds) {
    auto recorder = MakeRecorder();
    recorder->Begin(Session(), Procedure::MotronicReset);
    auto listed = Listed();
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_TRUE(listed[0].pending);
    EXPECT_EQ(listed[0].pending->pid, ::getpid());
    EXPECT_TRUE(StillRunning(*listed[0].pending));
    EXPECT_EQ(OutcomeText(listed[0]), "läuft noch");
    recorder->LineDriven(true);
    recorder->Heartbeat();
    listed = Listed();
    ASSERT_TRUE(listed[0].pending);
    EXPECT_GT(listed[0].pending->lineOnMs, 0);
    const std::int64_t id = listed[0].id;

    recorder->Keep(Session(), Ended(Procedure::MotronicReset, Outcome::Completed));
    listed = Listed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, id);
    EXPECT_FALSE(listed[0].pending);
    EXPECT_EQ(listed[0].outcome, Outcome::Completed);
    EXPECT_EQ(listed[0].holdMs, 5000);
    EXPECT_TRUE(reports.empty());
}

// A program killed while a reset drives the line leaves an entry that says
// the program ended during it, for this file's every reader.
TEST_F(Pending_, AKilledProgramLeavesAnInterruptedEntry) {
    const pid_t child = ::fork();
    if (child == 0) {
        auto recorder = MakeRecorder();
        recorder->Begin(Session(), Procedure::MotronicReset);
        recorder->LineDriven(true);
        ::usleep(20000);
        recorder->Heartbeat();
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto listed = Listed();
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_TRUE(listed[0].pending);
    EXPECT_FALSE(StillRunning(*listed[0].pending));
    EXPECT_GE(listed[0].pending->DrivenAtLeastMs(), 20);
    EXPECT_EQ(OutcomeText(listed[0]).rfind("unterbrochen (Programm beendet)", 0), 0u) << OutcomeText(listed[0]);
    EXPECT_EQ(ResultText(listed[0], false), OutcomeText(listed[0]));
    const std::string line = HistoryLine(listed[0]);
    EXPECT_EQ(line.substr(line.rfind('\t') + 1), "program ended");

    // A process of another boot, or one that is gone, no longer runs; this one does.
    EntryHead head;
    head.pending = Pending{ThisBootId(), static_cast<int>(::getpid()), 0, 7000, 0};
    EXPECT_TRUE(StillRunning(*head.pending));
    EXPECT_EQ(OutcomeKeyOf(head), "running");
    head.pending->bootId = "another boot";
    EXPECT_FALSE(StillRunning(*head.pending));
    EXPECT_EQ(OutcomeText(head), "unterbrochen (Programm beendet), Leitung mindestens 7 s geschaltet");
}

// With the file held by another program, the pending entry cannot be
// written and nothing interrupts or holds up the procedure; its result waits and is
// said once, and is written once as one completed entry. A result that
// waited until the end goes to a file of its own and completes the pending
// entry when merged.
TEST_F(Pending_, ResultsThatWaitCompleteTheirPendingEntry) {
    {
        auto recorder = MakeRecorder(400);
        { SqliteStore setUp(Path()); }
        SQLite::Database other(Path(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        // Nothing the procedure does while it runs waits for the file.
        const auto start = std::chrono::steady_clock::now();
        recorder->Begin(Session(), Procedure::AbsReset);
        recorder->LineDriven(true);
        recorder->Heartbeat();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        EXPECT_TRUE(reports.empty());
        recorder->Keep(Session(), Ended(Procedure::AbsReset, Outcome::Completed));
        EXPECT_EQ(reports.size(), 1u);
        other.exec("ROLLBACK");
        EXPECT_TRUE(recorder->Flush());
        const auto listed = Listed();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_FALSE(listed[0].pending);
        EXPECT_EQ(listed[0].kind, Kind::AbsReset);
    }
    {
        auto recorder = MakeRecorder(50);
        recorder->Begin(Session(), Procedure::MotronicReading);  // written: the file is free
        SQLite::Database other(Path(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        recorder->Keep(Session(), Ended(Procedure::MotronicReading, Outcome::SignalUnclear));
        EXPECT_FALSE(recorder->Flush());
        const std::string waiting = tmp.File("data/waiting-1-1.sqlite");
        {
            SqliteStore into(waiting);
            EXPECT_EQ(recorder->SaveWaiting(into), 1u);
        }
        other.exec("ROLLBACK");
        SqliteStore store(Path());
        EXPECT_EQ(store.MergeFrom(waiting, "waiting-1-1.sqlite"), 1u);
        const auto listed = store.List({});
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_FALSE(listed[0].pending);
        EXPECT_EQ(listed[0].outcome, Outcome::SignalUnclear);
    }
}
