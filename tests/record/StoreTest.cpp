#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "../support/TempDir.h"
#include "RecordFixtures.h"
#include "record/HistoryFile.h"
#include "record/SqliteStore.h"

using namespace record;
using recordtest::FullEntry;
using recordtest::Reading;
using recordtest::Session;

namespace {

class Store_ : public ::testing::Test {
protected:
    std::string Path() const { return tmp.File("data/records.sqlite"); }
    TempDir tmp;
};

// Takes a history back to the third version's schema, before rows had ids
// of their own.
constexpr const char* kBackToVersion3 =
    "ALTER TABLE entry DROP COLUMN video; DROP TRIGGER session_renamed; DROP TABLE renamed; DROP INDEX entry_at; DROP "
    "TABLE pending; DROP INDEX "
    "session_uid; DROP INDEX entry_uid; ALTER TABLE session DROP "
    "COLUMN uid; "
    "ALTER TABLE entry DROP COLUMN uid; ALTER TABLE entry DROP COLUMN digits; ALTER TABLE session DROP COLUMN bench; "
    "DROP TABLE sent; PRAGMA user_version = 3";

}  // namespace

// What goes in comes out: every field of an entry and its session, the
// trace sample by sample (a period without a reading too); the list is
// newest first and filters by bike or model.
TEST_F(Store_, KeepsEveryFieldAndListsNewestFirst) {
    SqliteStore store(Path());
    SessionInfo s = Session();
    s.startedAt = "2026-12-14 09:59:00";
    const auto sid = store.AddSession(s);
    s.id = sid;
    EXPECT_EQ(store.LoadSession(sid), s);

    Entry reading = FullEntry(sid);
    reading.id = store.AddEntry(reading);
    EXPECT_EQ(store.LoadEntry(reading.id), reading);

    Entry reset;
    reset.sessionId = sid;
    reset.at = "2026-12-14 10:05:00";
    reset.kind = Kind::MotronicReset;
    reset.outcome = diagnostics::Outcome::IgnitionOnTimeout;
    reset.holdMs = 5000;
    reset.confirmedEmpty = false;
    reset.id = store.AddEntry(reset);
    store.SetConfirmed(reset.id, true);
    reset.confirmedEmpty = true;
    EXPECT_EQ(store.LoadEntry(reset.id), reset);

    Entry speedo;
    speedo.sessionId = store.AddSession(Session("K 75", "7"));
    speedo.at = "2026-12-14 11:00:00";
    speedo.kind = Kind::Speedometer;
    speedo.speedometer = recordtest::Figures();
    speedo.id = store.AddEntry(speedo);
    EXPECT_EQ(store.LoadEntry(speedo.id), speedo);
    // Figures not shown stay none; an earlier version's texts read as they were kept.
    SpeedometerFigures bare;
    bare.deviation = -0.5;
    bare.units = "mph";
    EXPECT_EQ(SpeedometerFromText(SpeedometerText(bare)), bare);
    const auto old = SpeedometerFromText(
        "STOCK=130/80-17 oder 140/80-17\nNEW=150/70-17\nDEVIATION=- 2.44\nRPM=0\nGEAR=0\nFINAL_DRIVE=\nUNITS=mph\n");
    EXPECT_EQ(old.shownStock, "130/80-17 oder 140/80-17");
    EXPECT_EQ(old.shownDeviation, "- 2.44");
    EXPECT_FALSE(old.engineSpeed);
    EXPECT_EQ(old.units, "mph");

    const auto all = store.List({});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, speedo.id);
    EXPECT_EQ(all[2].id, reading.id);
    EXPECT_EQ(all[2].codes, (std::vector<std::string>{"1223", "2341"}));
    EXPECT_EQ(store.List({"", "K 75"}).size(), 1u);
    EXPECT_EQ(store.Models(), (std::vector<std::string>{"K 75", "R 1100 RS"}));
    EXPECT_EQ(store.SessionEntries(sid).size(), 2u);
    EXPECT_FALSE(store.LoadEntry(9999));

    store.DeleteEntry(reading.id);
    EXPECT_FALSE(store.LoadEntry(reading.id));
    EXPECT_EQ(store.List({}).size(), 2u);
    // A model (or bike) whose last entry went is no longer offered as a filter.
    store.DeleteEntry(speedo.id);
    EXPECT_EQ(store.Models(), (std::vector<std::string>{"R 1100 RS"}));
}

// Every outcome is kept under its fixed key, the two a doubtful line ends a
// reading with among them, and read back as it was.
TEST_F(Store_, EveryOutcomeKeepsItsKey) {
    using diagnostics::Outcome;
    SqliteStore store(Path());
    const auto sid = store.AddSession(Session());
    const std::pair<Outcome, const char*> outcomes[] = {
        {Outcome::Completed, "completed"},
        {Outcome::NoSignal, "no signal"},
        {Outcome::PulseTimeout, "pulse timeout"},
        {Outcome::SignalUnclear, "signal unclear"},
        {Outcome::ReadingInterrupted, "reading interrupted"},
        {Outcome::AdapterSilent, "adapter silent"},
    };
    for (const auto& [outcome, key] : outcomes) {
        Entry e = Reading({});
        e.sessionId = sid;
        e.outcome = outcome;
        e.id = store.AddEntry(e);
        EXPECT_EQ(store.LoadEntry(e.id), e) << key;
        SQLite::Database db(Path(), SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("SELECT outcome FROM entry WHERE id = " + std::to_string(e.id)).getString(), key);
    }
}

// Naming a motorcycle reaches later sessions of the same model only when
// asked, and then only those without a name or with the name being replaced:
// another bike's sessions keep theirs. Naming again undoes it. A name is kept
// to 80 characters.
TEST_F(Store_, NamingABikeCanReachLaterSessionsOfItsModel) {
    SqliteStore store(Path());
    const auto first = store.AddSession(Session("R 1100 RS"));
    const auto other = store.AddSession(Session("K 75"));
    const auto later = store.AddSession(Session("R 1100 RS"));
    for (auto sid : {first, other, later}) {
        Entry e = Reading({"4444"});
        e.sessionId = sid;
        store.AddEntry(e);
    }
    store.NameBike(first, "M-XY 123", false);
    EXPECT_EQ(store.LoadSession(later)->bike, "");
    store.NameBike(first, "M-XY 123", true);
    EXPECT_EQ(store.LoadSession(later)->bike, "M-XY 123");
    EXPECT_EQ(store.LoadSession(other)->bike, "");
    EXPECT_EQ(store.Bikes(), std::vector<std::string>{"M-XY 123"});
    EXPECT_EQ(store.List({"M-XY 123", ""}).size(), 2u);

    // Another bike of the same model, named later: naming the first again
    // with "later sessions" leaves it, and renames the first bike's own.
    const auto third = store.AddSessionWithEntry(Session("R 1100 RS"), Reading({"4444"})).first;
    store.NameBike(third, "HH-B 2", false);
    store.NameBike(first, "HH-A 1", true);
    EXPECT_EQ(store.LoadSession(first)->bike, "HH-A 1");
    EXPECT_EQ(store.LoadSession(later)->bike, "HH-A 1");
    EXPECT_EQ(store.LoadSession(third)->bike, "HH-B 2");
    // Naming again undoes it.
    store.NameBike(first, "M-XY 123", true);
    EXPECT_EQ(store.LoadSession(later)->bike, "M-XY 123");
    EXPECT_EQ(store.LoadSession(third)->bike, "HH-B 2");

    // 80 characters at most, a character never cut in two.
    std::string longName;
    for (int i = 0; i < 100; ++i) longName += "ä";
    store.NameBike(other, longName, false);
    EXPECT_EQ(store.LoadSession(other)->bike, longName.substr(0, 160));
}

// Text that looks like SQL is kept as text.
TEST_F(Store_, ValuesAreBoundNotPasted) {
    SqliteStore store(Path());
    const std::string evil = "x'); DROP TABLE entry; --";
    const auto sid = store.AddSession(Session(evil));
    store.NameBike(sid, evil, true);
    Entry e = Reading({"1223"});
    e.sessionId = sid;
    store.AddEntry(e);
    EXPECT_EQ(store.LoadSession(sid)->modelName, evil);
    EXPECT_EQ(store.List({evil, evil}).size(), 1u);
}

// A new file gets the current schema, the write-ahead log and foreign keys;
// opening it again keeps what it holds.
TEST_F(Store_, NewFileIsSetUpAndReopens) {
    std::int64_t sid = 0;
    {
        SqliteStore store(Path());
        sid = store.AddSession(Session());
        Entry e = Reading({"1223"});
        e.sessionId = sid;
        store.AddEntry(e);
        EXPECT_EQ(store.IntegrityCheck(), "ok");
        // An entry of no session is refused.
        Entry orphan = Reading({"1223"});
        orphan.sessionId = 12345;
        EXPECT_THROW(store.AddEntry(orphan), StoreError);
    }
    SQLite::Database raw(Path());
    EXPECT_EQ(raw.execAndGet("PRAGMA user_version").getInt(), SqliteStore::kSchemaVersion);
    EXPECT_EQ(raw.execAndGet("PRAGMA journal_mode").getString(), "wal");
    SqliteStore again(Path());
    EXPECT_EQ(again.SessionEntries(sid).size(), 1u);
}

// Another program's file, a file that is no database, or one from a newer
// version is reported and left exactly as it was: not a byte changed, no
// write-ahead log or shared-memory file left beside it.
TEST_F(Store_, ForeignFilesAreReportedAndLeftAlone) {
    using Reason = StoreError::Reason;
    const auto database = [](const std::string& p, const std::string& sql) {
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(sql);
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        Reason reason;
    };
    const Case cases[] = {
        {"not a database", [this](const std::string&) { tmp.Write("data/records.sqlite", std::string(4096, 'x')); },
         Reason::Foreign},
        {"a short file", [this](const std::string&) { tmp.Write("data/records.sqlite", "SQLite format 3"); },
         Reason::Foreign},
        {"another program's database",
         [&](const std::string& p) {
             database(p, "CREATE TABLE customers(name TEXT); INSERT INTO customers VALUES('A')");
         },
         Reason::Foreign},
        {"another program's database at version 1, in WAL mode",
         [&](const std::string& p) {
             database(p, "PRAGMA journal_mode = WAL; CREATE TABLE customers(name TEXT); PRAGMA user_version = 1");
         },
         Reason::Foreign},
        {"a table of our name beside others",
         [&](const std::string& p) {
             database(p,
                      "CREATE TABLE session(x); CREATE TABLE entry(y); CREATE TABLE customers(z); "
                      "PRAGMA user_version = 1");
         },
         Reason::Foreign},
        {"another application's id",
         [&](const std::string& p) { database(p, "CREATE TABLE session(x); PRAGMA application_id = 42"); },
         Reason::Foreign},
        {"a newer TORVAN",
         [&](const std::string& p) {
             database(p, "CREATE TABLE future(x); PRAGMA application_id = " + std::to_string(kHistoryApplicationId) +
                             "; PRAGMA user_version = 99");
         },
         Reason::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(tmp.File("data"));
        c.make(Path());
        const std::string before = tmp.Read("data/records.sqlite");
        try {
            SqliteStore store(Path());
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.reason(), c.reason) << e.what();
        }
        EXPECT_EQ(tmp.Read("data/records.sqlite"), before);
        EXPECT_FALSE(std::filesystem::exists(Path() + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(Path() + "-shm"));
    }
}

// A history from the first version (no application id yet, version 1, our
// two tables) is ours: it opens, keeps its entries and is marked as TORVAN's.
// An empty file is made a history.
TEST_F(Store_, FirstVersionFilesAndEmptyFilesAreOurs) {
    std::int64_t sid = 0;
    {
        SqliteStore store(Path());
        Entry e = Reading({"1223"});
        sid = store.AddSessionWithEntry(Session(), e).first;
    }
    {
        SQLite::Database raw(Path(), SQLite::OPEN_READWRITE);
        raw.exec(kBackToVersion3);
        raw.exec("DROP TABLE merged; PRAGMA application_id = 0; PRAGMA user_version = 1; PRAGMA journal_mode = DELETE");
    }
    {
        SqliteStore store(Path());
        EXPECT_EQ(store.SessionEntries(sid).size(), 1u);
    }
    SQLite::Database raw(Path(), SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("PRAGMA application_id").getInt(), kHistoryApplicationId);
    EXPECT_EQ(raw.execAndGet("PRAGMA user_version").getInt(), SqliteStore::kSchemaVersion);

    tmp.Write("data/empty.sqlite", "");
    SqliteStore empty(tmp.File("data/empty.sqlite"));
    EXPECT_TRUE(empty.List({}).empty());
}

// A session and its first entry are written together or not at all: a
// failing entry leaves no session behind.
TEST_F(Store_, ASessionNeverStandsWithoutItsFirstEntry) {
    { SqliteStore store(Path()); }
    {
        SQLite::Database raw(Path(), SQLite::OPEN_READWRITE);
        raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON entry BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    SqliteStore store(Path());
    EXPECT_THROW(store.AddSessionWithEntry(Session(), Reading({"1223"})), StoreError);
    SQLite::Database raw(Path(), SQLite::OPEN_READONLY);
    EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM session").getInt(), 0);
}

// Reading never waits for a writer: while another program holds the write
// lock, a reader opens at once and sees what was committed; so does a writer
// opening an up-to-date file. A reader changes nothing, not even an old file.
TEST_F(Store_, ReadersDoNotWaitForAWriter) {
    std::int64_t id = 0;
    {
        SqliteStore store(Path());
        id = store.AddSessionWithEntry(Session(), Reading({"1223"})).second;
    }
    SQLite::Database other(Path(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");
    const auto start = std::chrono::steady_clock::now();
    {
        SqliteStore reader(Path(), 5000, SqliteStore::Access::ReadOnly);
        EXPECT_EQ(reader.List({}).size(), 1u);
        EXPECT_TRUE(reader.LoadEntry(id));
        EXPECT_THROW(reader.DeleteEntry(id), StoreError);
        SqliteStore writer(Path(), 5000);
        EXPECT_EQ(writer.List({}).size(), 1u);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    other.exec("ROLLBACK");
    EXPECT_THROW(SqliteStore(tmp.File("data/none.sqlite"), 100, SqliteStore::Access::ReadOnly), StoreError);
    EXPECT_FALSE(std::filesystem::exists(tmp.File("data/none.sqlite")));
}

// Results saved to a file of their own at the end of a run join the history
// once: every session and entry, in one go; the same file again adds nothing;
// a file that is not a TORVAN history adds nothing either.
TEST_F(Store_, WaitingResultsAreMergedOnce) {
    const std::string waiting = tmp.File("data/waiting-1-2.sqlite");
    {
        SqliteStore w(waiting);
        const auto sid = w.AddSessionWithEntry(Session("K 75", "7"), Reading({"1223"})).first;
        Entry second = Reading({"4444"});
        second.sessionId = sid;
        w.AddEntry(second);
        w.AddSessionWithEntry(Session(), Reading({"2341"}));
    }
    SqliteStore store(Path());
    store.AddSessionWithEntry(Session(), Reading({"1111"}));
    EXPECT_EQ(store.MergeFrom(waiting, "waiting-1-2.sqlite"), 3u);
    EXPECT_EQ(store.List({}).size(), 4u);
    EXPECT_EQ(store.List({"", "K 75"}).size(), 2u);
    EXPECT_EQ(store.MergeFrom(waiting, "waiting-1-2.sqlite"), 0u);
    EXPECT_EQ(store.List({}).size(), 4u);
    tmp.Write("data/waiting-3-4.sqlite", std::string(4096, 'x'));
    EXPECT_THROW(store.MergeFrom(tmp.File("data/waiting-3-4.sqlite"), "waiting-3-4.sqlite"), StoreError);
    EXPECT_EQ(store.List({}).size(), 4u);
}

// A writer holding the file makes the next one wait its busy time, then
// fail as busy, with nothing half written.
TEST_F(Store_, AWriterWaitsThenReportsBusy) {
    SqliteStore store(Path(), 50);
    const auto sid = store.AddSession(Session());
    SQLite::Database other(Path(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");
    Entry e = Reading({"1223"});
    e.sessionId = sid;
    try {
        store.AddEntry(e);
        ADD_FAILURE() << "written while locked";
    } catch (const StoreError& err) {
        EXPECT_EQ(err.reason(), StoreError::Reason::Busy);
    }
    other.exec("ROLLBACK");
    store.AddEntry(e);
    EXPECT_EQ(store.SessionEntries(sid).size(), 1u);
}

// Two programs writing at the same time both keep every entry.
TEST_F(Store_, TwoProcessesWritingAtOnceKeepEverything) {
    { SqliteStore create(Path()); }
    constexpr int kEach = 40;
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        if (child == 0) {
            int status = 0;
            try {
                SqliteStore store(Path(), 5000);
                const auto sid = store.AddSession(Session());
                for (int i = 0; i < kEach; ++i) {
                    Entry e = Reading({"1223"});
                    e.sessionId = sid;
                    store.AddEntry(e);
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
    }
    for (const pid_t child : children) {
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    SqliteStore store(Path());
    EXPECT_EQ(store.List({}).size(), 2u * kEach);
    EXPECT_EQ(store.IntegrityCheck(), "ok");
}

// A backup is a whole history, taken while another program holds the write
// lock mid-transaction: every committed entry, nothing uncommitted, sound.
// An earlier backup is replaced; a backup that cannot be written leaves no
// partial file and says why.
TEST_F(Store_, ABackupHoldsEveryCommittedEntry) {
    SqliteStore store(Path());
    for (const char* code : {"1223", "2341", "4444"}) store.AddSessionWithEntry(Session(), Reading({code}));
    SQLite::Database other(Path(), SQLite::OPEN_READWRITE);
    other.exec(
        "BEGIN IMMEDIATE; DELETE FROM entry; INSERT INTO session(started_at, version, adapter_kind, "
        "adapter_name, port, language, model_section, model_name) VALUES('x','x','x','x','x','x','x','x')");
    const std::string backup = tmp.File("backup/records-copy.sqlite");
    std::filesystem::create_directories(tmp.File("backup"));
    tmp.Write("backup/records-copy.sqlite", "an older backup");
    store.BackUp(backup);
    other.exec("ROLLBACK");
    {
        SqliteStore copy(backup, 100, SqliteStore::Access::ReadOnly);
        EXPECT_EQ(copy.List({}).size(), 3u);
        EXPECT_EQ(copy.IntegrityCheck(), "ok");
    }
    EXPECT_EQ(std::filesystem::directory_iterator(tmp.File("backup")) == std::filesystem::directory_iterator(), false);
    for (const auto& f : std::filesystem::directory_iterator(tmp.File("backup")))
        EXPECT_EQ(f.path().filename().string().find(".partial"), std::string::npos) << f.path();

    EXPECT_THROW(store.BackUp(tmp.File("no/such/folder/copy.sqlite")), StoreError);
    EXPECT_FALSE(std::filesystem::exists(tmp.File("no")));
}

// Importing adds what this history lacks and nothing twice: a backup of
// itself adds nothing, another PC's history adds its entries (with their
// sessions and names) once, and the imported file is left byte for byte.
TEST_F(Store_, ImportAddsEachEntryOnce) {
    SqliteStore here(Path());
    here.AddSessionWithEntry(Session(), Reading({"1223"}));
    const std::string backup = tmp.File("data/backup.sqlite");
    here.BackUp(backup);
    here.AddSessionWithEntry(Session(), Reading({"2341"}));
    const ImportCount self = here.Import(backup);
    EXPECT_EQ(self.added, 0u);
    EXPECT_EQ(self.alreadyHere, 1u);
    EXPECT_EQ(here.List({}).size(), 2u);

    const std::string away = tmp.File("other-pc/records.sqlite");
    {
        SqliteStore other(away);
        SessionInfo s = Session("K 100 RS", "7");
        s.bike = "HH-B 2";
        const auto sid = other.AddSessionWithEntry(s, Reading({"1111"})).first;
        Entry second = Reading({"4444"});
        second.sessionId = sid;
        other.AddEntry(second);
    }
    const std::string before = tmp.Read("other-pc/records.sqlite");
    const ImportCount first = here.Import(away);
    EXPECT_EQ(first.added, 2u);
    EXPECT_EQ(first.alreadyHere, 0u);
    const auto bike = here.List({"HH-B 2", ""});
    ASSERT_EQ(bike.size(), 2u);
    EXPECT_EQ(bike[0].sessionId, bike[1].sessionId);
    EXPECT_EQ(bike[0].modelName, "K 100 RS");
    const ImportCount again = here.Import(away);
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(again.alreadyHere, 2u);
    EXPECT_EQ(here.List({}).size(), 4u);
    EXPECT_EQ(tmp.Read("other-pc/records.sqlite"), before);
    EXPECT_FALSE(std::filesystem::exists(away + "-wal"));
    EXPECT_EQ(here.IntegrityCheck(), "ok");
}

// Rows kept before they had ids get ids from their content: a history and a
// copy of it taken before either was brought up to date agree, so importing
// the one into the other adds nothing; two different histories still differ.
TEST_F(Store_, RowsKeptBeforeIdsAgreeWithTheirCopies) {
    {
        SqliteStore store(Path());
        store.AddSessionWithEntry(Session(), Reading({"1223"}));
        store.AddSessionWithEntry(Session("K 75", "7"), Reading({"4444"}));
        SQLite::Database raw(Path(), SQLite::OPEN_READWRITE);
        raw.exec(kBackToVersion3);
    }
    const std::string copy = tmp.File("data/old-copy.sqlite");
    std::filesystem::copy_file(Path(), copy);
    {
        SqliteStore other(tmp.File("data/different.sqlite"));
        other.AddSessionWithEntry(Session(), Reading({"2341"}));
        SQLite::Database raw(tmp.File("data/different.sqlite"), SQLite::OPEN_READWRITE);
        raw.exec(kBackToVersion3);
    }
    SqliteStore store(Path());
    EXPECT_EQ(store.Import(copy).added, 0u);
    EXPECT_EQ(store.Import(tmp.File("data/different.sqlite")).added, 1u);
    EXPECT_EQ(store.List({}).size(), 3u);
}

// Only a TORVAN history is imported; anything else is refused with the
// reason, and nothing is added.
TEST_F(Store_, ImportRefusesWhatIsNoHistory) {
    SqliteStore store(Path());
    store.AddSessionWithEntry(Session(), Reading({"1223"}));
    {
        SQLite::Database db(tmp.File("data/customers.sqlite"), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE customers(name TEXT)");
    }
    tmp.Write("data/text.sqlite", std::string(4096, 'x'));
    const struct {
        const char* file;
        StoreError::Reason reason;
    } cases[] = {{"data/customers.sqlite", StoreError::Reason::Foreign},
                 {"data/text.sqlite", StoreError::Reason::Foreign},
                 {"data/missing.sqlite", StoreError::Reason::Unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            store.Import(tmp.File(c.file));
            ADD_FAILURE() << "imported";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.reason(), c.reason) << e.what();
        }
    }
    EXPECT_EQ(store.List({}).size(), 1u);
    for (const auto& f : std::filesystem::directory_iterator(tmp.File("data")))
        EXPECT_EQ(f.path().filename().string().find(".import"), std::string::npos) << f.path();
}
