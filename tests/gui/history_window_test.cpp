// The workshop record through the windows: a reading kept as it ends and
// shown in the history window, the question before clearing naming what was
// read, the offer to read again after a reset and what it confirms.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics/EngineWindow.h"
#include "i18n/ResourceStrings.h"
#include "record/EntryText.h"
#include "record/HistoryWindow.h"
#include "record/SqliteStore.h"
#include "shell/HistoryCommand.h"
#include "shell/MainWindow.h"
#include "tests/gui/GuiFixture.h"
#include "tests/gui/HistoryFixture.h"

using simulator::AdapterType;
using simulator::Connector;

using HistoryWindowTest = HistoryFixture;

// A reading is kept with its codes and trace as it ends; the history window
// lists it with the model, shows the codes with their texts and writes the
// report and the trace.
TEST_F(HistoryWindowTest, AReadingIsKeptAndShown) {
    bike.SetCodes({"1223", "2341"});
    Connect();
    Read();
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].codes, (std::vector<std::string>{"1223", "2341"}));
    EXPECT_EQ(kept[0].modelName, Program().SelectedModel()->Name);

    Motronic().Close();
    HistoryWindow& history = Program().History();
    history.show();
    RunFor(10);
    EXPECT_EQ(history.Rows(), 1);
    EXPECT_TRUE(history.entryList.get_visible() && history.detailsView.get_visible());
    // The window says where the history lives: the user's folder, not the program's.
    EXPECT_NE(history.fileLabel.get_text().find(std::string(std::getenv("XDG_DATA_HOME")) + "/torvan/records.sqlite"),
              std::string::npos)
        << history.fileLabel.get_text();
    ASSERT_TRUE(history.Selected());
    EXPECT_GT(history.Selected()->samples.size(), 400u);
    const std::string details = history.detailsView.get_buffer()->get_text().raw();
    EXPECT_NE(details.find(record::CodeText("1223")), std::string::npos) << details;
    EXPECT_NE(details.find(record::CodeText("2341")), std::string::npos) << details;
    // Each file written is named to the user.
    desktop->messages.clear();
    EXPECT_TRUE(history.WriteReport(app.File("report.pdf")));
    EXPECT_TRUE(history.ExportTrace(app.File("trace.csv")));
    EXPECT_EQ(app.Read("trace.csv").rfind("time_ms,input1,input2,input3\n0,", 0), 0u);
    ASSERT_EQ(desktop->messages.size(), 2u);
    EXPECT_NE(desktop->messages[0].find(app.File("report.pdf")), std::string::npos) << desktop->messages[0];
    // A file that cannot be written is said, not passed over, nor called written.
    desktop->messages.clear();
    EXPECT_FALSE(history.ExportTrace(app.File("no/such/folder/trace.csv")));
    EXPECT_FALSE(history.WriteReport("/dev/full"));
    ASSERT_EQ(desktop->messages.size(), 2u);
    EXPECT_NE(desktop->messages[1].find("/dev/full: "), std::string::npos) << desktop->messages[1];

    // A backup, imported back, adds nothing; another PC's history adds its
    // entry once, and the list shows it at once.
    desktop->messages.clear();
    EXPECT_TRUE(history.BackUp(app.File("backup.sqlite")));
    EXPECT_TRUE(history.Import(app.File("backup.sqlite")));
    {
        record::SqliteStore other(app.File("other-pc.sqlite"));
        other.AddSessionWithEntry(Program().Recorder().Open()->LoadSession(kept[0].sessionId).value(),
                                  *history.Selected());
    }
    EXPECT_TRUE(history.Import(app.File("other-pc.sqlite")));
    EXPECT_EQ(history.Rows(), 2);
    EXPECT_FALSE(history.Import(app.File("trace.csv")));
    ASSERT_EQ(desktop->messages.size(), 4u);
    EXPECT_NE(desktop->messages[0].find(app.File("backup.sqlite")), std::string::npos) << desktop->messages[0];
    EXPECT_NE(desktop->messages[1].find(": 0 "), std::string::npos) << desktop->messages[1];
    EXPECT_NE(desktop->messages[2].find(": 1 "), std::string::npos) << desktop->messages[2];
    desktop->answers = {true};
    history.DeleteSelected();
    EXPECT_EQ(history.Rows(), 1);

    // Deleting asks first; "no" keeps the entry.
    desktop->answers = {false};
    history.DeleteSelected();
    EXPECT_EQ(history.Rows(), 1);
    desktop->answers = {true};
    history.DeleteSelected();
    EXPECT_EQ(history.Rows(), 0);
    // The hint shows in the list's place, not under it.
    EXPECT_TRUE(history.emptyLabel.get_visible());
    EXPECT_FALSE(history.listScroll.get_visible());
    EXPECT_EQ(history.emptyLabel.get_text(), i18n::Text("record.empty"));
    history.Close();
}

// A long history is read a page at a time: the newest entries at once, the
// next page as the list is scrolled near its end, to the last entry.
TEST_F(HistoryWindowTest, ALongHistoryIsReadAPageAtATime) {
    {
        record::SqliteStore store(shell::RecordsPath(app.Dir()));
        const auto sid = store.AddSession(record::SessionInfo{});
        for (int i = 0; i < 1100; ++i) {
            record::Entry e;
            e.sessionId = sid;
            e.at = "2026-12-14 10:00:00";
            e.codes = {std::to_string(1000 + i)};
            store.AddEntry(e);
        }
    }
    Connect();
    HistoryWindow& history = Program().History();
    history.show();
    RunFor(10);
    EXPECT_EQ(history.Rows(), 500);
    ASSERT_TRUE(history.Selected());
    EXPECT_EQ(history.Selected()->codes, std::vector<std::string>{"2099"});  // the newest
    auto adjustment = history.listScroll.get_vadjustment();
    for (int page = 0; page < 4 && history.Rows() < 1100; ++page) {
        RunFor(10);
        // The view measures its rows when idle: let it, so that the list has its height.
        while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
        adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    }
    EXPECT_EQ(history.Rows(), 1100);
    history.LoadMore();  // nothing left: nothing read twice
    EXPECT_EQ(history.Rows(), 1100);
    history.Close();
}

// A history that cannot be used says why in the window, in the list's place.
TEST_F(HistoryWindowTest, AnUnusableHistorySaysWhyInTheWindow) {
    const std::string path = shell::RecordsPath(app.Dir());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        SQLite::Database foreign(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        foreign.exec("CREATE TABLE customers(name TEXT)");
    }
    Connect();
    HistoryWindow& history = Program().History();
    history.show();
    RunFor(10);
    EXPECT_EQ(history.Rows(), 0);
    EXPECT_FALSE(history.listScroll.get_visible());
    EXPECT_NE(history.emptyLabel.get_text().find(i18n::Text("record.problem_foreign")), std::string::npos)
        << history.emptyLabel.get_text();
    history.Close();
}

// Before clearing, the question names the codes last read and that they are
// kept; its default (Cancel) starts nothing. Answered yes, the reset runs and
// the offer to read again follows; that reading confirms the memory empty.
TEST_F(HistoryWindowTest, ClearingAsksFirstAndOffersTheConfirmingReading) {
    bike.SetCodes({"1223"});
    Connect();
    Read();
    const auto logged = port->Log.size();
    Motronic().resetButton.clicked();  // no answer given: the default
    ASSERT_EQ(desktop->questions.size(), 1u);
    EXPECT_NE(desktop->questions[0].find(record::CodeText("1223")), std::string::npos) << desktop->questions[0];
    EXPECT_EQ(port->Log.size(), logged) << "the reset started though cancelled";

    desktop->answers = {true, true};  // clear; read again
    // The rider's steps for the reading offered once the reset is done.
    bike.SetIgnition(Now() + 9000, false);
    bike.SetIgnition(Now() + 11000, true);
    Reset();
    RunFor(45000);
    ASSERT_EQ(desktop->questions.size(), 3u);
    EXPECT_EQ(desktop->questions[2], i18n::Text("record.read_again"));
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].kind, record::Kind::MotronicReading);
    EXPECT_EQ(kept[0].codes, std::vector<std::string>{"4444"});
    EXPECT_EQ(kept[1].kind, record::Kind::MotronicReset);
    EXPECT_EQ(kept[1].confirmedEmpty, true);
}

// After a reading that found no fault, the question says so rather than
// listing "4444" as a code to be cleared.
TEST_F(HistoryWindowTest, TheQuestionNamesNoFaultAsNone) {
    bike.SetCodes({"4444"});
    Connect();
    Read();
    desktop->answers = {false};
    Motronic().resetButton.clicked();
    ASSERT_EQ(desktop->questions.size(), 1u);
    EXPECT_EQ(desktop->questions[0], i18n::Text("record.clear_nothing"));
}

// With the question turned off in the settings the reset runs at once.
TEST_F(HistoryWindowTest, TheQuestionCanBeTurnedOff) {
    Connect("[SYSTEM]\nCONFIRM_CLEAR=0\n");
    desktop->answers = {false};  // no reading afterwards
    Reset();
    RunFor(100);
    ASSERT_EQ(desktop->questions.size(), 1u);
    EXPECT_EQ(desktop->questions[0], i18n::Text("record.read_again"));
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(Kept()[0].outcome, diagnostics::Outcome::Completed);
}

// A result that cannot be written (another program holds the file's write
// lock) waits, is tried again every few seconds, and is not lost when the
// program ends: what still waits goes to a file of its own, the user is told
// where, and the next start merges it into the history once.
TEST_F(HistoryWindowTest, AResultThatWaitsIsNeitherLostNorKeptTwice) {
    bike.SetCodes({"4444"});
    Connect();
    Read();
    ASSERT_EQ(Kept().size(), 1u);
    const std::string path = shell::RecordsPath(app.Dir());
    {
        SQLite::Database other(path, SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        Read();
        EXPECT_EQ(Program().Recorder().WaitingCount(), 1u);
        other.exec("ROLLBACK");
    }
    RunFor(6000);  // the retry
    EXPECT_EQ(Program().Recorder().WaitingCount(), 0u);
    EXPECT_EQ(Kept().size(), 2u);

    SQLite::Database other(path, SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");
    Read();
    ASSERT_EQ(Program().Recorder().WaitingCount(), 1u);
    const std::string said = Program().SaveWaitingRecords();
    EXPECT_EQ(Program().Recorder().WaitingCount(), 0u);
    EXPECT_NE(said.find("waiting-"), std::string::npos) << said;
    other.exec("ROLLBACK");
    for (int start = 0; start < 2; ++start) {
        record::SqliteStore store(path);
        shell::MergeWaitingRecords(store, path);
        EXPECT_EQ(store.List({}).size(), 3u) << "start " << start;
    }
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        EXPECT_EQ(f.path().filename().string().rfind("waiting-", 0), std::string::npos) << f.path();
}
