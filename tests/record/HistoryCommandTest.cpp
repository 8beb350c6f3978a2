#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "../support/TempDir.h"
#include "RecordFixtures.h"
#include "i18n/ResourceStrings.h"
#include "platform/util/AppDir.h"
#include "record/EntryText.h"
#include "record/SqliteStore.h"
#include "shell/CommandLine.h"
#include "shell/HistoryCommand.h"

using recordtest::Reading;
using recordtest::Session;

// The two commands as the command line gives them, and their mistakes.
TEST(HistoryCommand, Parsing) {
    using A = shell::CommandLine::Action;
    EXPECT_EQ(shell::ParseCommandLine({"--history"}).action, A::History);
    const auto r = shell::ParseCommandLine({"--report", "12", "out.pdf"});
    EXPECT_EQ(r.action, A::Report);
    EXPECT_EQ(r.reportEntry, 12);
    EXPECT_EQ(r.reportFile, "out.pdf");
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--report"}, {"--report", "12"},
                                                  {"--report", "x1", "a.pdf"}, {"--report", "-3", "a.pdf"}})
        EXPECT_EQ(shell::ParseCommandLine(wrong).action, A::Error);
    EXPECT_EQ(shell::ParseCommandLine({"--backup", "copy.sqlite"}).action, A::Backup);
    EXPECT_EQ(shell::ParseCommandLine({"--import", "old.sqlite"}).file, "old.sqlite");
    EXPECT_EQ(shell::ParseCommandLine({"--import"}).action, A::Error);
    EXPECT_EQ(shell::ParseCommandLine({"--backup", ""}).action, A::Error);
}

// --backup writes a copy that --import into another PC's history adds once;
// both say what they did in the user's language, and a failure is a failure.
TEST(HistoryCommand, BackUpAndImport) {
    i18n::ResetToGerman();
    TempDir tmp;
    const std::string here = tmp.File("here/records.sqlite"), there = tmp.File("there/records.sqlite");
    {
        record::SqliteStore store(here);
        store.AddSessionWithEntry(Session(), Reading({"1223"}));
        store.AddSessionWithEntry(Session(), Reading({"2341"}));
    }
    std::ostringstream out, err;
    const std::string copy = tmp.File("stick/torvan.sqlite");
    std::filesystem::create_directories(tmp.File("stick"));
    EXPECT_EQ(shell::BackUpHistory(here, copy, out, err), 0);
    EXPECT_EQ(out.str(), "Gespeichert: " + copy + "\n");
    out.str("");
    EXPECT_EQ(shell::ImportHistory(there, copy, out, err), 0);
    EXPECT_EQ(out.str(), copy + ": 2 Einträge übernommen, 0 waren schon da.\n");
    out.str("");
    EXPECT_EQ(shell::ImportHistory(there, copy, out, err), 0);
    EXPECT_EQ(out.str(), copy + ": 0 Einträge übernommen, 2 waren schon da.\n");
    EXPECT_EQ(err.str(), "");

    EXPECT_EQ(shell::BackUpHistory(here, tmp.File("missing/folder/x.sqlite"), out, err), 1);
    EXPECT_EQ(shell::ImportHistory(there, tmp.File("missing.sqlite"), out, err), 1);
    EXPECT_EQ(shell::BackUpHistory(tmp.File("none/records.sqlite"), copy, out, err), 1);
    EXPECT_NE(err.str(), "");
}

// --history lists what was kept, newest first; --report writes the PDF of an
// entry's session and refuses an unknown ID; a missing file is an empty
// history and stays missing.
TEST(HistoryCommand, ListsAndReports) {
    i18n::ResetToGerman();
    TempDir tmp;
    const std::string path = tmp.File("records.sqlite");
    std::ostringstream out, err;
    EXPECT_EQ(shell::PrintHistory(path, out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(platform::FileExists(path));
    EXPECT_EQ(shell::WriteReport(path, 1, tmp.File("r.pdf"), err), 1);

    std::int64_t id = 0;
    {
        record::SqliteStore store(path);
        auto e = Reading({"1223", "2341"});
        e.sessionId = store.AddSession(Session());
        id = store.AddEntry(e);
        e.at = "2026-12-14 11:00:00";
        e.codes = {"4444"};
        store.AddEntry(e);
    }
    EXPECT_EQ(shell::PrintHistory(path, out, err), 0);
    EXPECT_EQ(out.str(), std::string(record::kHistoryHeader) + "\n" +
                             "2\t2026-12-14 11:00:00\tR 1100 RS\tMotronic gelesen\t4444\tengine reading\tcompleted\n" +
                             std::to_string(id) +
                             "\t2026-12-14 10:00:00\tR 1100 RS\tMotronic gelesen\t1223, 2341\tengine reading\tcompleted\n");
    EXPECT_EQ(shell::WriteReport(path, id, tmp.File("r.pdf"), err), 0);
    EXPECT_TRUE(platform::FileExists(tmp.File("r.pdf")));
    std::ostringstream err2;
    EXPECT_EQ(shell::WriteReport(path, 999, tmp.File("x.pdf"), err2), 1);
    EXPECT_NE(err2.str().find("999"), std::string::npos);
}

// The record lives in the user's data folder, whichever copy runs: a build
// tree's config/ is only where earlier versions kept it.
TEST(HistoryCommand, RecordsPathIsTheUsersWhicheverCopyRuns) {
    TempDir app;
    app.Write("config/TORVAN_MODELS.ini", "");
    app.Write("build-tree.marker", "");
    ::setenv("XDG_DATA_HOME", "/home/rider/.data", 1);
    EXPECT_EQ(shell::RecordsPath(app.Dir()), "/home/rider/.data/torvan/records.sqlite");
    EXPECT_EQ(shell::OldRecordsPath(app.Dir()), app.File("config/records.sqlite"));
    std::filesystem::remove(app.File("build-tree.marker"));
    EXPECT_EQ(shell::RecordsPath(app.Dir()), "/home/rider/.data/torvan/records.sqlite");
    EXPECT_EQ(shell::OldRecordsPath(app.Dir()), "");
    ::unsetenv("XDG_DATA_HOME");
}

// A build tree's record from an earlier version moves to the user's folder
// once: copied whole, the old file left byte for byte, the user told; not
// again once the user's file exists. A file that is not a history is not
// copied, and nothing is made.
TEST(HistoryCommand, TheOldPlacesRecordIsImportedOnce) {
    i18n::ResetToGerman();
    TempDir app, home;
    app.Write("build-tree.marker", "");
    ::setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    {
        record::SqliteStore old(app.File("config/records.sqlite"));
        old.AddSessionWithEntry(Session(), Reading({"1223"}));
    }
    const std::string before = app.Read("config/records.sqlite");
    const std::string said = shell::ImportOldRecords(app.Dir());
    EXPECT_NE(said.find(app.File("config/records.sqlite")), std::string::npos) << said;
    EXPECT_NE(said.find(shell::RecordsPath(app.Dir())), std::string::npos) << said;
    EXPECT_EQ(app.Read("config/records.sqlite"), before);
    {
        const record::SqliteStore moved(shell::RecordsPath(app.Dir()));
        EXPECT_EQ(moved.List({}).size(), 1u);
    }
    EXPECT_EQ(shell::ImportOldRecords(app.Dir()), "");

    std::filesystem::remove_all(home.File("data"));
    app.Write("config/records.sqlite", std::string(4096, 'x'));
    EXPECT_THROW(shell::ImportOldRecords(app.Dir()), record::StoreError);
    EXPECT_FALSE(std::filesystem::exists(shell::RecordsPath(app.Dir())));
    EXPECT_FALSE(std::filesystem::exists(shell::RecordsPath(app.Dir()) + ".import"));
    ::unsetenv("XDG_DATA_HOME");
}
