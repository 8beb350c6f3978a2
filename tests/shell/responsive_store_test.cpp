// A slow shared server and the windows: the store's calls run off the
// event loop's thread, which goes on dispatching meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/ResponsiveStore.h"
#include "tests/support/VirtualApp.h"

namespace {

// Answers after a pause, from whatever thread calls it; fails when asked to.
class SlowStore : public record::Store {
public:
    std::int64_t AddSession(const record::SessionInfo&) override { return Slow(7); }
    std::int64_t AddEntry(const record::Entry&) override { return Slow(8); }
    std::pair<std::int64_t, std::int64_t> AddSessionWithEntry(const record::SessionInfo&, record::Entry) override {
        return {Slow(1), 2};
    }
    void SetConfirmed(std::int64_t, bool) override { Slow(0); }
    std::vector<record::EntrySummary> List(const record::Filter&, std::size_t, std::size_t) const override {
        return std::vector<record::EntrySummary>(static_cast<std::size_t>(Slow(3)));
    }
    std::optional<record::Entry> LoadEntry(std::int64_t) const override { return std::nullopt; }
    std::optional<record::SessionInfo> LoadSession(std::int64_t) const override { return std::nullopt; }
    std::vector<record::Entry> SessionEntries(std::int64_t) const override { return {}; }
    void DeleteEntry(std::int64_t) override { Slow(0); }
    std::vector<std::string> Bikes() const override {
        Slow(0);
        throw record::StoreError(record::StoreError::Reason::Other, "server unreachable: gone");
    }
    std::vector<std::string> Models() const override { return {}; }
    void NameBike(std::int64_t, const std::string&, bool) override {}
    void SetPatient(bool) override {}
    void BackUp(const std::string&) const override {}
    record::ImportCount Import(const std::string&) override { return {}; }
    void Transfer(const std::function<void(const record::SessionTransfer&)>&) const override {}
    record::ImportCount AddTransfer(const record::SessionTransfer&) override { return {}; }

    mutable std::atomic<bool> inside{false};

private:
    int Slow(int value) const {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        inside = false;
        return value;
    }
};

// What a window needs dispatched while it waits (a repaint, say): a call
// posted again at each dispatch, noting whether the store was busy then.
struct Repaints {
    Repaints(platform::TApplication& application, const SlowStore& slow) : app(application), store(slow) { Post(); }
    void Post() {
        app.Loop().Post([this] {
            ++count;
            if (store.inside) duringACall = true;
            if (!stop) Post();
        });
    }
    platform::TApplication& app;
    const SlowStore& store;
    int count = 0;
    bool duringACall = false;
    bool stop = false;
};

// While the store takes its time, the loop goes on: a window's timer fires;
// the answer and the store's error reach the caller as before, and the
// caller is told when the store is busy.
TEST(ResponsiveStore, TheLoopGoesOnWhileTheStoreAnswers) {
    VirtualApp v;
    SlowStore slow;
    std::vector<bool> busy;
    shell::ResponsiveStore store(slow, *v.app, [&](bool b) { busy.push_back(b); });
    Repaints repaints(*v.app, slow);
    EXPECT_EQ(store.List({}).size(), 3u);
    EXPECT_TRUE(repaints.duringACall) << repaints.count;
    EXPECT_EQ(store.AddSession({}), 7);
    store.DeleteEntry(1);
    try {
        store.Bikes();
        ADD_FAILURE() << "no error";
    } catch (const record::StoreError& e) {
        EXPECT_EQ(std::string(e.what()), "server unreachable: gone");
    }
    EXPECT_EQ(busy, (std::vector<bool>{true, false, true, false, true, false, true, false}));
    repaints.stop = true;
    v.loop->ProcessMessages();
}

}  // namespace
