// The shared PostgreSQL store: its schema steps, databases it must refuse,
// a server that goes away, and several benches at once.
#include <gtest/gtest.h>

#include <fstream>
#include <pqxx/pqxx>
#include <sstream>
#include <thread>
#include <vector>

#include "../support/PostgresDatabase.h"
#include "RecordFixtures.h"
#include "record/HistoryFile.h"
#include "record/Migrations.h"
#include "record/PostgresStore.h"

using namespace record;
using recordtest::Reading;
using recordtest::Session;

namespace {

int Version(const PostgresDatabase& db) {
    pqxx::connection c(db.Connection());
    return pqxx::nontransaction(c).exec1("SELECT version FROM torvan_schema")[0].as<int>();
}

// A database left at any earlier version by the steps before it is brought
// up to date on opening, and then keeps and reads an entry.
TEST(PostgresStore, EverySchemaStepBringsADatabaseUpToDate) {
    for (int version = 0; version <= kSchemaVersion; ++version) {
        SCOPED_TRACE(version);
        PostgresDatabase db;
        db.Exec(
            "CREATE TABLE torvan_schema(version INTEGER NOT NULL, application_id INTEGER NOT NULL DEFAULT 0); "
            "INSERT INTO torvan_schema(version) VALUES(" +
            std::to_string(version) + ")");
        for (int step = 0; step < version; ++step)
            if (*kMigrationSteps[static_cast<std::size_t>(step)].postgres)
                db.Exec(kMigrationSteps[static_cast<std::size_t>(step)].postgres);
        PostgresStore store(db.Connection());
        EXPECT_EQ(Version(db), kSchemaVersion);
        const auto [sid, eid] = store.AddSessionWithEntry(Session(), Reading({"1223"}));
        EXPECT_EQ(store.LoadEntry(eid)->codes, (std::vector<std::string>{"1223"}));
        EXPECT_EQ(store.LoadSession(sid)->modelName, "R 1100 RS");
    }
}

// A newer TORVAN's database and another program's are refused, named, and
// left as they were.
TEST(PostgresStore, ForeignAndNewerDatabasesAreRefusedAndLeftAlone) {
    {
        PostgresDatabase db;
        PostgresStore{db.Connection()};
        db.Exec("UPDATE torvan_schema SET version = 99");
        try {
            PostgresStore store(db.Connection());
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.reason(), StoreError::Reason::Unreadable);
            EXPECT_NE(std::string(e.what()).find("newer version of TORVAN"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Version(db), 99);
    }
    {
        PostgresDatabase db;
        db.Exec("CREATE TABLE session(customer TEXT)");
        try {
            PostgresStore store(db.Connection());
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.reason(), StoreError::Reason::Foreign) << e.what();
        }
        pqxx::connection c(db.Connection());
        EXPECT_TRUE(pqxx::nontransaction(c).exec1("SELECT to_regclass('torvan_schema') IS NULL")[0].as<bool>());
    }
}

// No server there: said as unreachable, never as a damaged history. A
// connection the server drops is opened again at the next call.
TEST(PostgresStore, AServerThatIsNotThereOrDropsTheConnection) {
    try {
        PostgresStore store("host=127.0.0.1 port=1 connect_timeout=2 dbname=torvan");
        ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.reason(), StoreError::Reason::Unreachable) << e.what();
    }

    PostgresDatabase db;
    PostgresStore store(db.Connection());
    store.AddSessionWithEntry(Session(), Reading({"1223"}));
    db.Exec(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
        "pid <> pg_backend_pid()");
    EXPECT_THROW(store.List({}), StoreError);
    EXPECT_EQ(store.List({}).size(), 1u);
}

// A wrong password is said as a refused login, not as a server that is
// away, and the store is usable once the password is right.
TEST(PostgresStore, AWrongPasswordIsSaidAsARefusedLogin) {
    PostgresDatabase db;
    const std::string server = PostgresDatabase::Server();
    const std::string dir = server.substr(5, server.find(' ') - 5);  // "host=DIR port=…"
    const std::string port = server.substr(server.find("port=") + 5, server.find(" user=") - server.find("port=") - 5);
    db.Exec("DROP ROLE IF EXISTS torvan_pw; CREATE ROLE torvan_pw LOGIN PASSWORD 'right'; GRANT ALL ON DATABASE " +
            db.Name() + " TO torvan_pw; GRANT ALL ON SCHEMA public TO torvan_pw");
    {
        // This role alone must give a password over TCP; every other connection stays as it was.
        const std::string hba = dir + "/data/pg_hba.conf";
        std::ifstream in(hba);
        const std::string rest((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(hba) << "host all torvan_pw 127.0.0.1/32 scram-sha-256\n" << rest;
        db.Exec("SELECT pg_reload_conf()");
    }
    const std::string asRole = "host=127.0.0.1 port=" + port + " user=torvan_pw dbname=" + db.Name();
    ::setenv("PGPASSWORD", "wrong", 1);
    try {
        PostgresStore store(asRole);
        ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.reason(), StoreError::Reason::Refused) << e.what();
        EXPECT_EQ(std::string(e.what()).find("wrong"), std::string::npos) << e.what();
    }
    ::setenv("PGPASSWORD", "right", 1);
    EXPECT_NO_THROW(PostgresStore{asRole});
    ::unsetenv("PGPASSWORD");
}

// Two benches opening a new database at once migrate it once; three
// writing at once lose nothing.
TEST(PostgresStore, BenchesAtOnceMigrateOnceAndLoseNothing) {
    PostgresDatabase db;
    constexpr int kBenches = 3, kEntries = 40;
    std::vector<std::thread> benches;
    std::vector<std::string> problems(kBenches);
    for (int b = 0; b < kBenches; ++b)
        benches.emplace_back([&, b] {
            try {
                PostgresStore store(db.Connection());
                SessionInfo s = Session();
                s.bench = "bench " + std::to_string(b);
                const auto sid = store.AddSession(s);
                for (int i = 0; i < kEntries; ++i) {
                    Entry e = Reading({"1223"});
                    e.sessionId = sid;
                    store.AddEntry(e);
                }
            } catch (const StoreError& e) {
                problems[static_cast<std::size_t>(b)] = e.what();
            }
        });
    for (auto& t : benches) t.join();
    for (const auto& p : problems) EXPECT_EQ(p, "");
    PostgresStore store(db.Connection());
    EXPECT_EQ(store.List({}).size(), static_cast<std::size_t>(kBenches * kEntries));
    EXPECT_EQ(Version(db), kSchemaVersion);
}

// The database and role the shipped SQL file makes are all a bench needs:
// the first one to connect makes the tables, and the role can do nothing
// beyond its own database.
TEST(PostgresStore, TheShippedRoleNeedsNoMoreRights) {
    std::ifstream in(std::string(TORVAN_SOURCE_DIR) + "/packaging/shared-history.sql");
    const std::string sql((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(sql.empty());
    const std::string server = PostgresDatabase::Server();
    {
        pqxx::connection admin(server);
        pqxx::nontransaction n(admin);
        n.exec("DROP DATABASE IF EXISTS torvan WITH (FORCE)");
        n.exec("DROP ROLE IF EXISTS torvan");
        // The file's statements one by one: CREATE DATABASE runs outside a transaction.
        std::string statement;
        std::istringstream lines(sql);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("--", 0) == 0) continue;
            statement += line + "\n";
            if (line.find(';') != std::string::npos) {
                n.exec(statement);
                statement.clear();
            }
        }
    }
    const std::string asBench = server + " user=torvan dbname=torvan";
    {
        PostgresStore store(asBench);
        const auto [sid, eid] = store.AddSessionWithEntry(Session(), Reading({"1223"}));
        EXPECT_EQ(store.LoadEntry(eid)->codes, (std::vector<std::string>{"1223"}));
        pqxx::connection elsewhere(server + " user=torvan dbname=postgres");
        EXPECT_THROW(pqxx::nontransaction(elsewhere).exec("CREATE TABLE session(x INTEGER)"), pqxx::sql_error);
        EXPECT_THROW(pqxx::nontransaction(elsewhere).exec("CREATE DATABASE other"), pqxx::sql_error);
    }
    pqxx::connection admin(server);
    pqxx::nontransaction n(admin);
    n.exec("DROP DATABASE IF EXISTS torvan WITH (FORCE)");
    n.exec("DROP ROLE IF EXISTS torvan");
}

}  // namespace
