#include <gtest/gtest.h>

#include <map>

#include "RecordFixtures.h"
#include "i18n/ResourceStrings.h"
#include "record/Recorder.h"

using namespace record;
using diagnostics::Outcome;
using diagnostics::Procedure;
using recordtest::Session;

namespace {

// A store in memory that can be made to fail the way a file can.
class MemoryStore : public Store {
public:
    std::optional<StoreError::Reason> failWith;
    std::vector<SessionInfo> sessions;
    std::map<std::int64_t, Entry> entries;

    std::int64_t AddSession(const SessionInfo& s) override {
        Check();
        sessions.push_back(s);
        sessions.back().id = static_cast<std::int64_t>(sessions.size());
        return sessions.back().id;
    }
    std::int64_t AddEntry(const Entry& e) override {
        Check();
        const auto id = static_cast<std::int64_t>(entries.size()) + 1;
        entries[id] = e;
        entries[id].id = id;
        return id;
    }
    std::pair<std::int64_t, std::int64_t> AddSessionWithEntry(const SessionInfo& s, Entry e) override {
        Check();
        e.sessionId = AddSession(s);
        return {e.sessionId, AddEntry(e)};
    }
    void SetConfirmed(std::int64_t id, bool empty) override {
        Check();
        entries.at(id).confirmedEmpty = empty;
    }
    std::vector<EntrySummary> List(const Filter&, std::size_t, std::size_t) const override { return {}; }
    std::optional<Entry> LoadEntry(std::int64_t) const override { return std::nullopt; }
    std::optional<SessionInfo> LoadSession(std::int64_t) const override { return std::nullopt; }
    std::vector<Entry> SessionEntries(std::int64_t) const override { return {}; }
    void DeleteEntry(std::int64_t) override {}
    std::vector<std::string> Bikes() const override { return {}; }
    std::vector<std::string> Models() const override { return {}; }
    void NameBike(std::int64_t, const std::string&, bool) override {}
    void SetPatient(bool p) override { patient = p; }
    bool patient = true;
    void BackUp(const std::string&) const override {}
    ImportCount Import(const std::string&) override { return {}; }
    void Transfer(const std::function<void(const SessionTransfer&)>&) const override {}
    ImportCount AddTransfer(const SessionTransfer&) override { return {}; }

private:
    void Check() const {
        if (failWith) throw StoreError(*failWith, "test");
    }
};

diagnostics::Result Result(Procedure p, Outcome o, std::vector<std::string> codes = {}) {
    diagnostics::Result r;
    r.procedure = p;
    r.outcome = o;
    r.startedAt = 1000;
    r.endedAt = 43000;
    r.codes = std::move(codes);
    r.samples = {12, 2, 2, 0, 12};
    r.inputs = {0, 1, 5, diagnostics::Result::kNoReading, 2};
    return r;
}

class RecorderTest : public ::testing::Test {
protected:
    RecorderTest() {
        i18n::ResetToGerman();
        recorder.SetReport([this](const std::string& m) { reports.push_back(m); });
    }
    MemoryStore* store = nullptr;
    int opened = 0;
    bool openFails = false;
    std::vector<std::string> reports;
    int clock = 0;
    Recorder recorder{[this]() -> std::unique_ptr<Store> {
                          ++opened;
                          if (openFails) throw StoreError(StoreError::Reason::Corrupt, "not a database");
                          auto s = std::make_unique<MemoryStore>();
                          store = s.get();
                          return s;
                      },
                      [this] { return "2026-12-14 10:00:" + std::to_string(10 + clock++); }};
};

}  // namespace

// A result becomes an entry of the current session: its numbers, timing,
// duration and every sample with the inputs read for it (or none); a session starts
// with the first result and again when the model changes.
TEST_F(RecorderTest, ResultsBecomeEntriesOfSessions) {
    EXPECT_EQ(opened, 0);  // nothing opened before there is something to keep
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"1223", "2341"}));
    ASSERT_NE(store, nullptr);
    recorder.Keep(Session(), Result(Procedure::MotronicReset, Outcome::IgnitionOffTimeout));
    recorder.Keep(Session("K 75", "7"), Result(Procedure::ThrottleCheck, Outcome::Cancelled));
    recorder.EndSession();
    recorder.Keep(Session("K 75", "7"), Result(Procedure::AbsReading, Outcome::AdapterLost));

    ASSERT_EQ(store->sessions.size(), 3u);
    EXPECT_EQ(store->sessions[0].startedAt, "2026-12-14 10:00:10");
    EXPECT_EQ(store->sessions[1].modelName, "K 75");
    ASSERT_EQ(store->entries.size(), 4u);
    const Entry& first = store->entries.at(1);
    EXPECT_EQ(first.sessionId, 1);
    EXPECT_EQ(first.codes, (std::vector<std::string>{"1223", "2341"}));
    EXPECT_EQ(first.durationMs, 42000);
    // A period without a reading stays one: no inputs, no level.
    const std::vector<Sample> samples = {{false, false, false, true},
                                         {true, false, false, false},
                                         {true, false, true, false},
                                         {false, false, false, false, true},
                                         {false, true, false, true}};
    EXPECT_EQ(first.samples, samples);
    EXPECT_EQ(store->entries.at(2).sessionId, 1);
    EXPECT_EQ(store->entries.at(2).outcome, Outcome::IgnitionOffTimeout);
    EXPECT_EQ(store->entries.at(3).sessionId, 2);
    EXPECT_EQ(store->entries.at(4).sessionId, 3);
    EXPECT_EQ(opened, 1);
}

// What still waits when the program ends goes into another store, sessions
// with their entries, and waits no more; a store that failed to open for
// now (an I/O error) is tried again and kept then.
TEST_F(RecorderTest, WaitingResultsAreSavedElsewhereAndAFailedOpenIsTriedAgain) {
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"1223"}));
    store->failWith = StoreError::Reason::Busy;
    recorder.Keep(Session(), Result(Procedure::AbsReading, Outcome::Completed));
    recorder.Keep(Session("K 75", "7"), Result(Procedure::MotronicReading, Outcome::Completed, {"4444"}));
    ASSERT_EQ(recorder.WaitingCount(), 2u);
    MemoryStore elsewhere;
    EXPECT_EQ(recorder.SaveWaiting(elsewhere), 2u);
    EXPECT_EQ(recorder.WaitingCount(), 0u);
    ASSERT_EQ(elsewhere.sessions.size(), 2u);
    EXPECT_EQ(elsewhere.sessions[1].modelName, "K 75");
    EXPECT_EQ(elsewhere.entries.at(2).codes, std::vector<std::string>{"4444"});

    bool ioError = true;
    MemoryStore* opened2 = nullptr;
    Recorder fresh([&]() -> std::unique_ptr<Store> {
        if (ioError) throw StoreError(StoreError::Reason::Other, "disk I/O error");
        auto s = std::make_unique<MemoryStore>();
        opened2 = s.get();
        return s;
    }, [] { return std::string("2026-12-14 10:00:00"); });
    fresh.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"1223"}));
    EXPECT_EQ(fresh.WaitingCount(), 1u);
    ioError = false;
    EXPECT_TRUE(fresh.Flush());
    EXPECT_EQ(fresh.WaitingCount(), 0u);
    ASSERT_NE(opened2, nullptr);
    EXPECT_EQ(opened2->entries.size(), 1u);
}

// A completed reset is confirmed by the next completed reading of its unit:
// empty when the engine says only 4444 or the ABS counts no pulse. A failed
// reading confirms nothing; a reading of the other unit neither.
TEST_F(RecorderTest, ResetsAreConfirmedByTheNextReadingOfTheirUnit) {
    recorder.Keep(Session(), Result(Procedure::MotronicReset, Outcome::Completed));
    recorder.Keep(Session(), Result(Procedure::AbsReading, Outcome::Completed));
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::NoSignal));
    EXPECT_FALSE(store->entries.at(1).confirmedEmpty);
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"4444"}));
    EXPECT_EQ(store->entries.at(1).confirmedEmpty, true);

    recorder.Keep(Session(), Result(Procedure::AbsReset, Outcome::Completed));
    auto abs = Result(Procedure::AbsReading, Outcome::Completed);
    abs.pulses = 3;
    recorder.Keep(Session(), abs);
    EXPECT_EQ(store->entries.at(5).confirmedEmpty, false);
    // Only the first reading after the reset confirms it.
    abs.pulses = 0;
    recorder.Keep(Session(), abs);
    EXPECT_EQ(store->entries.at(5).confirmedEmpty, false);
}

// The last completed reading of each unit is known for the question before
// clearing, and forgotten when a new session starts.
TEST_F(RecorderTest, LastReadingPerUnitWithinTheSession) {
    EXPECT_FALSE(recorder.LastReading(Kind::MotronicReading));
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"1223"}));
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::PulseTimeout));
    ASSERT_TRUE(recorder.LastReading(Kind::MotronicReading));
    EXPECT_EQ(recorder.LastReading(Kind::MotronicReading)->codes, std::vector<std::string>{"1223"});
    EXPECT_FALSE(recorder.LastReading(Kind::AbsReading));
    recorder.Keep(Session("K 75", "7"), Result(Procedure::AbsReset, Outcome::Cancelled));
    EXPECT_FALSE(recorder.LastReading(Kind::MotronicReading));
}

// A busy store keeps nothing lost: the entries wait, it is said once, and
// they are written in order with the next result, the confirmation too.
TEST_F(RecorderTest, BusyStoreEntriesWaitAndAreWrittenLater) {
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"1223"}));
    store->failWith = StoreError::Reason::Busy;
    recorder.Keep(Session(), Result(Procedure::MotronicReset, Outcome::Completed));
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"4444"}));
    EXPECT_EQ(recorder.WaitingCount(), 2u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(i18n::Text("record.problem_busy")), std::string::npos);

    store->failWith.reset();
    recorder.Keep(Session(), Result(Procedure::ThrottleCheck, Outcome::Completed));
    EXPECT_EQ(recorder.WaitingCount(), 0u);
    ASSERT_EQ(store->entries.size(), 4u);
    EXPECT_EQ(store->entries.at(2).kind, Kind::MotronicReset);
    EXPECT_EQ(store->entries.at(2).confirmedEmpty, true);
    EXPECT_EQ(store->entries.at(4).kind, Kind::ThrottleCheck);
    EXPECT_EQ(store->sessions.size(), 1u);
    EXPECT_EQ(reports.size(), 1u);
}

// A store that cannot be opened is reported once; the program goes on and
// still knows this session's readings.
TEST_F(RecorderTest, UnusableStoreIsReportedOnce) {
    openFails = true;
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"1223"}));
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"2341"}));
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(i18n::Text("record.problem_corrupt")), std::string::npos);
    EXPECT_EQ(recorder.LastReading(Kind::MotronicReading)->codes, std::vector<std::string>{"2341"});
}

// "Keep result" is the user's own request: each press says whether the
// figures are kept, and if not why, through its answer rather than the
// once-only report of automatic keeping.
TEST_F(RecorderTest, KeepingTheSpeedometerAnswersEachPress) {
    const SpeedometerFigures figures = recordtest::Figures();
    EXPECT_EQ(recorder.KeepSpeedometer(Session(), figures), "");

    store->failWith = StoreError::Reason::Busy;
    for (int press = 0; press < 2; ++press) {
        const std::string answer = recorder.KeepSpeedometer(Session(), figures);
        EXPECT_NE(answer.find(i18n::Text("record.problem_busy")), std::string::npos) << press;
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(recorder.WaitingCount(), 2u);
    // The busy store has been said: a later automatic keep does not say it again.
    recorder.Keep(Session(), Result(Procedure::MotronicReading, Outcome::Completed, {"1223"}));
    EXPECT_EQ(reports.size(), 0u) << "the press already said it";

    store->failWith = StoreError::Reason::Corrupt;
    for (int press = 0; press < 2; ++press) {
        const std::string answer = recorder.KeepSpeedometer(Session(), figures);
        EXPECT_NE(answer.find(i18n::Text("record.problem_corrupt")), std::string::npos) << press;
    }
}
