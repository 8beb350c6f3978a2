// Offline first: a bench keeps every result in its own file and sends it to
// the shared store when it can; nothing is lost while the server is away,
// and nothing arrives twice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "../support/PostgresDatabase.h"
#include "../support/TempDir.h"
#include "RecordFixtures.h"
#include "record/PostgresStore.h"
#include "record/SharedSync.h"
#include "record/SqliteStore.h"

using namespace record;
using recordtest::Reading;
using recordtest::Session;

namespace {

std::set<std::string> CodesOn(const Store& store) {
    std::set<std::string> codes;
    for (const auto& e : store.List({})) codes.insert(e.codes.empty() ? "" : e.codes[0]);
    return codes;
}

// A procedure under way waits until it has ended; what was sent is not
// sent again.
TEST(SharedSync, SendsEndedEntriesOnceAndWaitsForProceduresUnderWay) {
    TempDir tmp;
    PostgresDatabase db;
    const std::string file = tmp.File("records.sqlite");
    Entry underWay = Reading({"2341"});
    {
        SqliteStore bench(file);
        const auto sid = bench.AddSessionWithEntry(Session(), Reading({"1223"})).first;
        underWay.sessionId = sid;
        underWay.uid = NewUid();
        underWay.pending = Pending{"boot", 7, 0, 0, 0};
        bench.AddEntry(underWay);
    }
    SyncResult r = SyncOnce(file, db.Connection());
    EXPECT_TRUE(r.reached) << r.problem;
    EXPECT_EQ(r.sent, 1u);
    EXPECT_EQ(r.waiting, 0u);

    r = SyncOnce(file, db.Connection());
    EXPECT_EQ(r.sent, 0u);

    underWay.pending.reset();
    SqliteStore(file).AddEntry(underWay);
    r = SyncOnce(file, db.Connection());
    EXPECT_EQ(r.sent, 1u);
    const PostgresStore shared(db.Connection());
    EXPECT_EQ(CodesOn(shared), (std::set<std::string>{"1223", "2341"}));
    EXPECT_EQ(shared.List({}).size(), 2u);
}

// A bike named on a bench while its history showed its own file reaches the
// shared store at the next pass: on the sessions the store has at once, on
// a procedure still under way when it is sent; a name given again while a
// pass ran is not forgotten.
TEST(SharedSync, BikesNamedWhileAwayAreNamedOnTheStore) {
    TempDir tmp;
    PostgresDatabase db;
    const std::string file = tmp.File("records.sqlite");
    Entry underWay = Reading({"2341"});
    std::int64_t first = 0;
    {
        SqliteStore bench(file);
        first = bench.AddSessionWithEntry(Session(), Reading({"1223"})).first;
        ASSERT_TRUE(SyncOnce(file, db.Connection()).reached);
        underWay.sessionId = bench.AddSession(Session());
        underWay.uid = NewUid();
        underWay.pending = Pending{"boot", 7, 0, 0, 0};
        bench.AddEntry(underWay);
        bench.NameBike(first, "R 100 GS rot", true);  // the later session of that model too
    }
    const auto bikesOnStore = [&] {
        const PostgresStore shared(db.Connection());
        std::multiset<std::string> bikes;
        for (const auto& e : shared.List({})) bikes.insert(shared.LoadSession(e.sessionId)->bike);
        return bikes;
    };
    ASSERT_TRUE(SyncOnce(file, db.Connection()).reached);
    EXPECT_EQ(bikesOnStore(), (std::multiset<std::string>{"R 100 GS rot"}));

    underWay.pending.reset();
    SqliteStore(file).AddEntry(underWay);
    ASSERT_TRUE(SyncOnce(file, db.Connection()).reached);
    EXPECT_EQ(bikesOnStore(), (std::multiset<std::string>{"R 100 GS rot", "R 100 GS rot"}));
    EXPECT_TRUE(SqliteStore(file).Renamed().empty());

    // Named again between a pass reading the name and noting it taken.
    SqliteStore bench(file);
    bench.NameBike(first, "R 100 GS blau", false);
    const auto taken = bench.Renamed();
    ASSERT_EQ(taken.size(), 1u);
    bench.NameBike(first, "R 100 GS schwarz", false);
    bench.RenameSent(taken[0]);
    ASSERT_EQ(bench.Renamed().size(), 1u);
    EXPECT_EQ(bench.Renamed()[0].bike, "R 100 GS schwarz");
    ASSERT_TRUE(SyncOnce(file, db.Connection()).reached);
    EXPECT_EQ(bikesOnStore(), (std::multiset<std::string>{"R 100 GS schwarz", "R 100 GS rot"}));
}

// Three benches keep readings while the server is stopped: each pass then
// says it could not reach it and how many wait; after the server is back,
// every reading is there once.
TEST(SharedSync, NothingIsLostWhileTheServerIsAway) {
    TempDir tmp;
    const std::string script = std::string(TORVAN_SOURCE_DIR) + "/tests/support/postgres-server";
    const std::string dir = "/tmp/torvan-pg-sync-" + std::to_string(::getpid());
    ASSERT_EQ(std::system((script + " start " + dir).c_str()), 0);
    struct Stop {
        std::string command;
        ~Stop() { [[maybe_unused]] const int rc = std::system(command.c_str()); }
    } stop{script + " stop " + dir + " && rm -rf " + dir};
    std::string port = tmp.Read(dir + "/port");  // an absolute name reads that file
    port.erase(port.find_last_not_of("\n") + 1);
    const std::string connection = "host=" + dir + " port=" + port + " user=torvan_test dbname=postgres";

    constexpr int kBenches = 3;
    std::set<std::string> kept;
    const auto keep = [&](int bench, int round) {
        const std::string code = std::to_string(1000 + bench * 100 + round);
        SqliteStore(tmp.File("bench" + std::to_string(bench) + ".sqlite"))
            .AddSessionWithEntry(Session(), Reading({code}));
        kept.insert(code);
    };
    std::string storeUid;
    for (int bench = 0; bench < kBenches; ++bench) {
        keep(bench, 0);
        const SyncResult r = SyncOnce(tmp.File("bench" + std::to_string(bench) + ".sqlite"), connection);
        ASSERT_TRUE(r.reached) << r.problem;
        storeUid = r.storeUid;
    }

    ASSERT_EQ(std::system((script + " pause " + dir).c_str()), 0);
    for (int round = 1; round <= 2; ++round)
        for (int bench = 0; bench < kBenches; ++bench) {
            keep(bench, round);
            const SyncResult r = SyncOnce(tmp.File("bench" + std::to_string(bench) + ".sqlite"), connection, storeUid);
            EXPECT_FALSE(r.reached);
            EXPECT_EQ(r.reason, StoreError::Reason::Unreachable) << r.problem;
            EXPECT_EQ(r.waiting, static_cast<std::size_t>(round));
        }

    ASSERT_EQ(std::system((script + " resume " + dir).c_str()), 0);
    for (int pass = 0; pass < 2; ++pass)
        for (int bench = 0; bench < kBenches; ++bench) {
            const SyncResult r = SyncOnce(tmp.File("bench" + std::to_string(bench) + ".sqlite"), connection);
            ASSERT_TRUE(r.reached) << r.problem;
            EXPECT_EQ(r.sent, pass == 0 ? 2u : 0u);
            EXPECT_EQ(r.waiting, 0u);
        }
    const PostgresStore shared(connection);
    EXPECT_EQ(CodesOn(shared), kept);
    EXPECT_EQ(shared.List({}).size(), kept.size());
}

}  // namespace
