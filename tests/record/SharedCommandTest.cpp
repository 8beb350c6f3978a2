// The command-line tools with a shared history set: --history, --report and
// --import work on the server, --sync sends what waits, and a server that is
// not there is said and the bench's own file used.
#include <gtest/gtest.h>

#include <sstream>

#include "../support/PostgresDatabase.h"
#include "../support/TempDir.h"
#include "RecordFixtures.h"
#include "i18n/ResourceStrings.h"
#include "record/EntryText.h"
#include "record/PostgresStore.h"
#include "record/SharedSync.h"
#include "record/SqliteStore.h"
#include "shell/CommandLine.h"
#include "shell/HistoryCommand.h"

using recordtest::Reading;
using recordtest::Session;

namespace {

TEST(SharedCommands, SyncSendsWhatWaitsAndTheOtherToolsUseTheServer) {
    i18n::ResetToGerman();
    EXPECT_EQ(shell::ParseCommandLine({"--sync"}).action, shell::CommandLine::Action::Sync);
    TempDir tmp;
    PostgresDatabase db;
    const std::string bench = tmp.File("records.sqlite");
    record::SqliteStore(bench).AddSessionWithEntry(Session(), Reading({"1223"}));

    std::ostringstream out, err;
    EXPECT_EQ(shell::SyncHistory(bench, db.Connection(), out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "1 Einträge an die gemeinsame Historie gesendet.\nGemeinsame Historie: verbunden\n");

    // Another bench's file, imported into the server, and both listed from it.
    const std::string other = tmp.File("other.sqlite");
    record::SqliteStore(other).AddSessionWithEntry(Session("K 75", "7"), Reading({"4444"}));
    std::ostringstream imported;
    EXPECT_EQ(shell::ImportHistory(bench, other, imported, err, db.Connection()), 0);
    EXPECT_NE(imported.str().find("1 Einträge übernommen"), std::string::npos) << imported.str();
    std::ostringstream listed;
    EXPECT_EQ(shell::PrintHistory(tmp.File("no-such-bench.sqlite"), listed, err, db.Connection()), 0);
    EXPECT_NE(listed.str().find("K 75"), std::string::npos) << listed.str();
    EXPECT_NE(listed.str().find("R 1100 RS"), std::string::npos) << listed.str();
    const auto entries = record::PostgresStore(db.Connection()).List({});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(shell::WriteReport("", entries[0].id, tmp.File("r.pdf"), err, db.Connection()), 0) << err.str();
}

TEST(SharedCommands, AServerThatIsNotThereIsSaidAndTheBenchsOwnFileUsed) {
    i18n::ResetToGerman();
    TempDir tmp;
    const std::string bench = tmp.File("records.sqlite");
    record::SqliteStore(bench).AddSessionWithEntry(Session(), Reading({"1223"}));
    const std::string nowhere = "host=127.0.0.1 port=1 connect_timeout=2 dbname=torvan";

    std::ostringstream out, err;
    EXPECT_EQ(shell::SyncHistory(bench, nowhere, out, err), 1);
    EXPECT_NE(err.str().find("Gemeinsame Historie: nicht erreichbar: "), std::string::npos) << err.str();

    std::ostringstream listed, said;
    EXPECT_EQ(shell::PrintHistory(bench, listed, said, nowhere), 0);
    EXPECT_NE(listed.str().find("1223"), std::string::npos);
    EXPECT_NE(said.str().find("Es werden nur die Einträge dieses Arbeitsplatzes gezeigt."), std::string::npos)
        << said.str();

    std::ostringstream none;
    EXPECT_EQ(shell::SyncHistory(bench, "", out, none), 2);
    EXPECT_NE(none.str().find("[RECORD] DATABASE"), std::string::npos);
}

// A password belongs in libpq's own places, never in TORVAN's settings: a
// connection string holding one is refused before anything connects.
TEST(SharedCommands, AConnectionStringWithAPasswordIsRefused) {
    const struct {
        const char* connection;
        bool hasPassword;
    } cases[] = {
        {"host=db.example dbname=torvan user=bench", false},
        {"postgresql://bench@db.example/torvan?sslmode=verify-full", false},
        {"host=db.example dbname=torvan password=secret", true},
        {"postgresql://bench:secret@db.example/torvan", true},
        {"postgresql://db.example/torvan?password=secret", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connection);
        EXPECT_EQ(record::NamesPassword(c.connection), c.hasPassword);
        if (!c.hasPassword) continue;
        try {
            record::PostgresStore store(c.connection);
            ADD_FAILURE() << "opened";
        } catch (const record::StoreError& e) {
            EXPECT_EQ(e.reason(), record::StoreError::Reason::PasswordNamed);
            EXPECT_NE(std::string(e.what()).find("~/.pgpass"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
        }
    }
}

// The status line says of what kind a problem is in the user's language,
// with the first line of the server's own words (the rest is its advice).
TEST(SharedCommands, TheStatusSaysWhatKindOfProblemItIs) {
    i18n::ResetToGerman();
    using R = record::StoreError::Reason;
    const std::string refused = "connection to server failed: Connection refused\n\tIs the server running?";
    const struct {
        bool reached;
        std::size_t waiting;
        R reason;
        std::string problem;
        const char* said;
    } cases[] = {
        {true, 0, R::Other, "", "Gemeinsame Historie: verbunden"},
        {true, 3, R::Other, "", "Gemeinsame Historie: 3 warten"},
        {false, 3, R::Unreachable, refused,
         "Gemeinsame Historie: nicht erreichbar: connection to server failed: Connection refused"},
        {false, 0, R::Refused, "password authentication failed for user \"torvan\"",
         "Gemeinsame Historie: Anmeldung abgelehnt: password authentication failed for user \"torvan\""},
        {false, 0, R::PasswordNamed, "the connection string holds a password",
         "Gemeinsame Historie: Die Verbindung in TORVAN.ini enthält ein Passwort; es gehört in ~/.pgpass, "
         "PGPASSWORD oder eine Dienstdatei."},
        {false, 0, R::Unreadable, "written by a newer version of TORVAN (schema 12, this version knows up to 10)",
         "Gemeinsame Historie: nicht nutzbar: written by a newer version of TORVAN (schema 12, this version knows "
         "up to 10)"},
    };
    for (const auto& c : cases) {
        record::SyncResult r;
        r.reached = c.reached;
        r.waiting = c.waiting;
        r.reason = c.reason;
        r.problem = c.problem;
        EXPECT_EQ(shell::SharedStatusText(r), c.said);
    }
}

}  // namespace
