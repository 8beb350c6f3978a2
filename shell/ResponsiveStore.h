#pragma once
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "platform/app/Application.h"
#include "record/Store.h"

namespace shell {

// Runs `call` on a thread of its own and dispatches the program's events
// until it has ended, so a slow server never freezes the windows; returns its
// answer or throws what it threw. `busy` (when set) is told when it starts
// and ends.
template <class F>
auto RunAside(platform::TApplication& app, const std::function<void(bool)>& busy, F&& call) -> decltype(call()) {
    using R = decltype(call());
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    std::exception_ptr error;
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    if (busy) busy(true);
    std::thread worker([&] {
        try {
            if constexpr (std::is_void_v<R>)
                call();
            else
                result.emplace(call());
        } catch (...) {
            error = std::current_exception();  // handed to the caller below
        }
        std::lock_guard lock(doneMutex);
        done = true;
        doneChanged.notify_all();
    });
    // The windows' events are dispatched as they come, checked every few
    // milliseconds, until the call has ended.
    for (;;) {
        app.ProcessMessages();
        std::unique_lock lock(doneMutex);
        if (doneChanged.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; })) break;
    }
    worker.join();
    if (busy) busy(false);
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>) return std::move(*result);
}

// A store whose calls run on a thread of their own while the program's event
// loop goes on, so a slow shared server never freezes the windows: they
// redraw, timers run, and the caller gets its answer (or the store's error)
// as before. `busy` is told when a call starts and ends (the history window
// takes no input meanwhile). Calls reach the store one at a time; Transfer's
// `each` runs on that thread.
class ResponsiveStore : public record::Store {
public:
    ResponsiveStore(record::Store& store, platform::TApplication& app, std::function<void(bool)> busy = {});

    std::int64_t AddSession(const record::SessionInfo& session) override;
    std::int64_t AddEntry(const record::Entry& entry) override;
    std::pair<std::int64_t, std::int64_t> AddSessionWithEntry(const record::SessionInfo& session,
                                                              record::Entry entry) override;
    void SetConfirmed(std::int64_t resetEntryId, bool empty) override;
    std::vector<record::EntrySummary> List(const record::Filter& filter, std::size_t offset = 0,
                                           std::size_t limit = kAll) const override;
    std::optional<record::Entry> LoadEntry(std::int64_t id) const override;
    std::optional<record::SessionInfo> LoadSession(std::int64_t id) const override;
    std::vector<record::Entry> SessionEntries(std::int64_t sessionId) const override;
    void DeleteEntry(std::int64_t id) override;
    std::vector<std::string> Bikes() const override;
    std::vector<std::string> Models() const override;
    void NameBike(std::int64_t sessionId, const std::string& bike, bool laterOfSameModel) override;
    void SetPatient(bool patient) override;
    void BackUp(const std::string& file) const override;
    record::ImportCount Import(const std::string& file) override;
    void Transfer(const std::function<void(const record::SessionTransfer&)>& each) const override;
    record::ImportCount AddTransfer(const record::SessionTransfer& transfer) override;

private:
    // Runs `call` on a thread of its own, dispatching events until it ends.
    template <class F>
    auto Run(F&& call) const -> decltype(call());

    record::Store& store_;
    platform::TApplication& app_;
    std::function<void(bool)> busy_;
    mutable std::mutex one_;  // the store's connection serves one thread at a time
};

}  // namespace shell
