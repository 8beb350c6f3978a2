// The shared history through the program: a reading kept on this bench
// reaches the server in the background, the history window lists every
// bench's entries from it and says so; without the server the reading is
// kept here and the window says it shows this bench's own; a slow server
// never freezes the window.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "record/HistoryWindow.h"
#include "record/PostgresStore.h"
#include "record/SyncWorker.h"
#include "tests/gui/HistoryFixture.h"
#include "tests/record/RecordFixtures.h"
#include "tests/support/PostgresDatabase.h"
#include "tests/support/SlowProxy.h"

namespace {

using SharedHistory = HistoryFixture;

// Waits on the clock (the sender is a thread of its own) until `done` holds.
template <class F>
bool Within(std::chrono::milliseconds limit, F done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(SharedHistory, AReadingReachesTheServerAndTheWindowListsEveryBench) {
    PostgresDatabase db;
    // Another bench's reading, already on the server.
    record::SessionInfo other = recordtest::Session("K 75", "7");
    other.bench = "Hebebühne 2";
    record::PostgresStore(db.Connection()).AddSessionWithEntry(other, recordtest::Reading({"4444"}));

    bike.SetCodes({"1223"});
    Connect("[RECORD]\nDATABASE=" + db.Connection() + "\nBENCH=Büro\n");
    Read();
    ASSERT_EQ(Kept().size(), 1u);  // this bench's own file first
    ASSERT_NE(Program().Sync(), nullptr);
    ASSERT_TRUE(Within(std::chrono::seconds(10), [&] {
        const auto latest = Program().Sync()->Latest();
        return latest && latest->reached && latest->waiting == 0 &&
               record::PostgresStore(db.Connection()).List({}).size() == 2;
    }));
    const auto onServer = record::PostgresStore(db.Connection()).List({});
    EXPECT_EQ(onServer[0].codes, (std::vector<std::string>{"1223"}));
    EXPECT_EQ(record::PostgresStore(db.Connection()).LoadSession(onServer[0].sessionId)->bench, "Büro");

    Motronic().Close();
    HistoryWindow& history = Program().History();
    history.show();
    RunFor(10);
    EXPECT_EQ(history.Rows(), 2);
    EXPECT_EQ(history.fileLabel.get_text(), "Gemeinsame Historie: verbunden\nEs wird die gemeinsame Historie gezeigt.");
    // Which bench took each reading.
    history.Select(onServer[1].id);
    RunFor(10);
    const std::string details = history.detailsView.get_buffer()->get_text().raw();
    EXPECT_NE(details.find("\nArbeitsplatz: Hebebühne 2\n"), std::string::npos) << details;
    history.Close();
}

TEST_F(SharedHistory, WithoutTheServerTheReadingIsKeptHereAndTheWindowSaysSo) {
    bike.SetCodes({"1223"});
    Connect("[RECORD]\nDATABASE=host=127.0.0.1 port=1 connect_timeout=2 dbname=torvan\n");
    Read();
    ASSERT_EQ(Kept().size(), 1u);
    ASSERT_TRUE(Within(std::chrono::seconds(10), [&] {
        const auto latest = Program().Sync()->Latest();
        return latest && !latest->reached && latest->waiting == 1;
    }));

    Motronic().Close();
    HistoryWindow& history = Program().History();
    history.show();
    RunFor(10);
    EXPECT_EQ(history.Rows(), 1);
    const std::string where = history.fileLabel.get_text();
    EXPECT_EQ(where.rfind("Gemeinsame Historie: nicht erreichbar: ", 0), 0u) << where;
    EXPECT_NE(where.find("\nEs werden nur die Einträge dieses Arbeitsplatzes gezeigt."), std::string::npos) << where;
    history.Close();
}

// Opening the history on a server that takes 2 s for each statement: the
// window keeps redrawing and takes no input while it waits, then lists what
// the server holds.
TEST_F(SharedHistory, ASlowServerNeverFreezesTheWindow) {
    PostgresDatabase db;
    record::SessionInfo other = recordtest::Session("K 75", "7");
    other.bench = "Hebebühne 2";
    record::PostgresStore(db.Connection()).AddSessionWithEntry(other, recordtest::Reading({"4444"}));
    const std::string server = PostgresDatabase::Server();
    const auto serverPort = static_cast<std::uint16_t>(std::stoi(server.substr(server.find("port=") + 5)));
    SlowProxy slow(serverPort, std::chrono::milliseconds(0));
    Connect("[RECORD]\nDATABASE=host=127.0.0.1 port=" + std::to_string(slow.Port()) +
            " user=torvan_test dbname=" + db.Name() + "\n");
    // The sender's first pass, at full speed.
    ASSERT_TRUE(Within(std::chrono::seconds(10), [&] {
        const auto latest = Program().Sync()->Latest();
        return latest && latest->reached;
    }));
    Motronic().Close();

    slow.SetDelay(std::chrono::seconds(2));
    HistoryWindow& history = Program().History();
    // A real-time timer stands for the desktop: while the window waits for
    // the server, it must keep being served.
    const auto start = std::chrono::steady_clock::now();
    int served = 0, servedWhileTakingNoInput = 0;
    auto watch = Glib::signal_timeout().connect(
        [&] {
            ++served;
            if (!history.get_sensitive()) ++servedWhileTakingNoInput;
            // Two slow statements seen: the rest at full speed, so the test ends soon.
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(4500))
                slow.SetDelay(std::chrono::milliseconds(0));
            return true;
        },
        50);
    history.show();
    RunFor(10);
    watch.disconnect();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(4));
    // Served about every 50 ms throughout, not once at the end.
    EXPECT_GE(served, 60) << "the window was served " << served << " times in "
                          << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
    EXPECT_GE(servedWhileTakingNoInput, 60);
    EXPECT_TRUE(history.get_sensitive());
    EXPECT_EQ(history.Rows(), 1);
    EXPECT_EQ(history.fileLabel.get_text(), "Gemeinsame Historie: verbunden\nEs wird die gemeinsame Historie gezeigt.");
    history.Close();
}

}  // namespace
