// What every store promises, checked on each kind from one table of cases:
// the local SQLite file and the shared PostgreSQL database.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/PostgresDatabase.h"
#include "../support/TempDir.h"
#include "RecordFixtures.h"
#include "record/PostgresStore.h"
#include "record/SqliteStore.h"

using namespace record;
using recordtest::FullEntry;
using recordtest::Reading;
using recordtest::Session;

namespace {

class StoreContract : public ::testing::TestWithParam<std::string> {
protected:
    // A new, empty store of the kind under test; a second call on the
    // same kind opens the same store again.
    std::unique_ptr<Store> Open() {
        if (GetParam() == "sqlite") return std::make_unique<SqliteStore>(tmp.File("data/records.sqlite"));
        if (!database) database = std::make_unique<PostgresDatabase>();
        return std::make_unique<PostgresStore>(database->Connection());
    }

    TempDir tmp;
    std::unique_ptr<PostgresDatabase> database;
};

// What goes in comes out, field for field; the list is newest first, filters
// and pages; deleting takes a model off the filters with its last entry.
TEST_P(StoreContract, KeepsEveryFieldListsAndDeletes) {
    auto store = Open();
    SessionInfo s = Session();
    s.startedAt = "2026-12-14 09:59:00";
    s.bench = "Bühne 2";
    s.id = store->AddSession(s);
    EXPECT_EQ(store->LoadSession(s.id), s);

    Entry reading = FullEntry(s.id);
    reading.id = store->AddEntry(reading);
    EXPECT_EQ(store->LoadEntry(reading.id), reading);

    Entry reset;
    reset.sessionId = s.id;
    reset.at = "2026-12-14 10:05:00";
    reset.kind = Kind::MotronicReset;
    reset.outcome = diagnostics::Outcome::IgnitionOnTimeout;
    reset.holdMs = 5000;
    reset.id = store->AddEntry(reset);
    store->SetConfirmed(reset.id, true);
    reset.confirmedEmpty = true;
    EXPECT_EQ(store->LoadEntry(reset.id), reset);

    Entry speedo;
    speedo.at = "2026-12-14 11:00:00";
    speedo.kind = Kind::Speedometer;
    speedo.speedometer = recordtest::Figures();
    const auto [otherSession, speedoId] = store->AddSessionWithEntry(Session("K 75", "7"), speedo);
    speedo.id = speedoId;
    speedo.sessionId = otherSession;
    EXPECT_EQ(store->LoadEntry(speedo.id), speedo);

    const auto all = store->List({});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, speedo.id);
    EXPECT_EQ(all[1].id, reset.id);
    EXPECT_EQ(all[2].id, reading.id);
    EXPECT_EQ(all[2].modelName, "R 1100 RS");
    const auto page = store->List({}, 1, 1);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].id, reset.id);
    EXPECT_EQ(store->List({"", "K 75"}).size(), 1u);
    EXPECT_EQ(store->Models(), (std::vector<std::string>{"K 75", "R 1100 RS"}));
    EXPECT_EQ(store->SessionEntries(s.id).size(), 2u);
    EXPECT_FALSE(store->LoadEntry(999999));
    EXPECT_FALSE(store->LoadSession(999999));

    store->DeleteEntry(speedo.id);
    EXPECT_FALSE(store->LoadEntry(speedo.id));
    EXPECT_EQ(store->Models(), (std::vector<std::string>{"R 1100 RS"}));
}

// A procedure kept as it begins is completed under its id: one entry, no
// longer pending.
TEST_P(StoreContract, APendingEntryIsCompletedUnderItsId) {
    auto store = Open();
    Entry e = Reading({});
    e.uid = NewUid();
    e.pending = Pending{"boot", 42, 1000, 200, 3000};
    e.sessionId = store->AddSession(Session());
    const auto id = store->AddEntry(e);
    EXPECT_TRUE(store->LoadEntry(id)->pending);
    e.pending.reset();
    e.codes = {"1223"};
    EXPECT_EQ(store->AddEntry(e), id);
    const auto done = store->LoadEntry(id);
    EXPECT_FALSE(done->pending);
    EXPECT_EQ(done->codes, (std::vector<std::string>{"1223"}));
    EXPECT_EQ(store->List({}).size(), 1u);
}

// Naming reaches later sessions of the same model only when asked, and not
// another bike's; a name is cut to its length.
TEST_P(StoreContract, NamingABikeReachesLaterSessionsOfItsModel) {
    auto store = Open();
    const auto first = store->AddSessionWithEntry(Session("R 1100 RS"), Reading({})).first;
    const auto otherModel = store->AddSessionWithEntry(Session("K 75"), Reading({})).first;
    const auto later = store->AddSessionWithEntry(Session("R 1100 RS"), Reading({})).first;
    const auto namedLater = store->AddSessionWithEntry(Session("R 1100 RS"), Reading({})).first;
    store->NameBike(namedLater, "Anna", false);
    store->NameBike(first, "Bert", true);
    EXPECT_EQ(store->LoadSession(first)->bike, "Bert");
    EXPECT_EQ(store->LoadSession(later)->bike, "Bert");
    EXPECT_EQ(store->LoadSession(otherModel)->bike, "");
    EXPECT_EQ(store->LoadSession(namedLater)->bike, "Anna");
    EXPECT_EQ(store->Bikes(), (std::vector<std::string>{"Anna", "Bert"}));
    store->NameBike(first, std::string(200, 'x'), false);
    EXPECT_EQ(store->LoadSession(first)->bike.size(), kBikeNameLength);
}

// Sessions and entries move between stores by their ids: a second move adds
// nothing, a procedure still pending does not move, and the copy reads as
// the original.
TEST_P(StoreContract, TransfersAddOnlyWhatIsMissing) {
    SqliteStore bench(tmp.File("bench.sqlite"));
    Entry ended = FullEntry(0);
    const auto [sid, eid] = bench.AddSessionWithEntry(Session(), ended);
    Entry pending = Reading({});
    pending.sessionId = sid;
    pending.pending = Pending{"boot", 1, 0, 0, 0};
    bench.AddEntry(pending);

    auto store = Open();
    std::size_t added = 0, already = 0;
    for (int pass = 0; pass < 2; ++pass)
        bench.Transfer([&](const SessionTransfer& t) {
            const ImportCount n = store->AddTransfer(t);
            added += n.added;
            already += n.alreadyHere;
        });
    EXPECT_EQ(added, 1u);
    EXPECT_EQ(already, 1u);
    const auto list = store->List({});
    ASSERT_EQ(list.size(), 1u);
    Entry copy = *store->LoadEntry(list[0].id);
    Entry original = *bench.LoadEntry(eid);
    copy.id = original.id;
    copy.sessionId = original.sessionId;
    EXPECT_EQ(copy, original);
}

// A bench's SQLite history imported twice adds its entries once; a backup
// of the store imports into a new history with every entry.
TEST_P(StoreContract, ImportIsIdempotentAndABackupHoldsEverything) {
    const std::string benchFile = tmp.File("old/records.sqlite");
    {
        SqliteStore bench(benchFile);
        const auto sid = bench.AddSessionWithEntry(Session(), Reading({"1223"})).first;
        Entry second = Reading({"4444"}, "2026-12-14 10:10:00");
        second.sessionId = sid;
        bench.AddEntry(second);
    }
    auto store = Open();
    const ImportCount first = store->Import(benchFile);
    EXPECT_EQ(first.added, 2u);
    const ImportCount again = store->Import(benchFile);
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(again.alreadyHere, 2u);
    EXPECT_EQ(store->List({}).size(), 2u);

    const std::string backup = tmp.File("backup.sqlite");
    store->BackUp(backup);
    SqliteStore restored(tmp.File("restored.sqlite"));
    EXPECT_EQ(restored.Import(backup).added, 2u);
    EXPECT_EQ(restored.List({}).size(), 2u);
    EXPECT_EQ(restored.List({})[0].codes, (std::vector<std::string>{"4444"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreContract, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<std::string>& kind) { return kind.param; });

}  // namespace
