/*
 * Passes each store call on to the wrapped store along one path: Run gives the call to RunAside,
 * which executes it on a worker thread under one_ and brings back its answer or its exception.
 * Meanwhile the calling thread dispatches events, so an event handler can enter this class again
 * before the first call has returned. The store and the application are held by reference and must
 * outlive this object.
 */
#include "shell/ResponsiveStore.h"

namespace shell {

ResponsiveStore::ResponsiveStore(record::Store& store, platform::TApplication& app, std::function<void(bool)> busy)
    : store_(store), app_(app), busy_(std::move(busy)) {}

template <class F>
auto ResponsiveStore::Run(F&& call) const -> decltype(call()) {
    // The worker takes the lock, not the calling thread. A store call made from an event handler
    // then waits in its own worker until the first one ends; a lock held by the dispatching thread
    // would be asked for again by that same thread.
    return RunAside(app_, busy_, [&] {
        std::lock_guard lock(one_);
        return call();
    });
}

std::int64_t ResponsiveStore::AddSession(const record::SessionInfo& s) {
    // Capturing the arguments by reference is enough, here and below, because RunAside joins the
    // worker before it returns.
    return Run([&] { return store_.AddSession(s); });
}
std::int64_t ResponsiveStore::AddEntry(const record::Entry& e) {
    return Run([&] { return store_.AddEntry(e); });
}
std::pair<std::int64_t, std::int64_t> ResponsiveStore::AddSessionWithEntry(const record::SessionInfo& s,
                                                                           record::Entry e) {
    return Run([&] { return store_.AddSessionWithEntry(s, e); });
}
void ResponsiveStore::SetConfirmed(std::int64_t id, bool empty) {
    Run([&] { store_.SetConfirmed(id, empty); });
}
std::vector<record::EntrySummary> ResponsiveStore::List(const record::Filter& f, std::size_t offset,
                                                        std::size_t limit) const {
    return Run([&] { return store_.List(f, offset, limit); });
}
std::optional<record::Entry> ResponsiveStore::LoadEntry(std::int64_t id) const {
    return Run([&] { return store_.LoadEntry(id); });
}
std::optional<record::SessionInfo> ResponsiveStore::LoadSession(std::int64_t id) const {
    return Run([&] { return store_.LoadSession(id); });
}
std::vector<record::Entry> ResponsiveStore::SessionEntries(std::int64_t sessionId) const {
    return Run([&] { return store_.SessionEntries(sessionId); });
}
void ResponsiveStore::DeleteEntry(std::int64_t id) {
    Run([&] { store_.DeleteEntry(id); });
}
std::vector<std::string> ResponsiveStore::Bikes() const {
    return Run([&] { return store_.Bikes(); });
}
std::vector<std::string> ResponsiveStore::Models() const {
    return Run([&] { return store_.Models(); });
}
void ResponsiveStore::NameBike(std::int64_t sessionId, const std::string& bike, bool laterOfSameModel) {
    Run([&] { store_.NameBike(sessionId, bike, laterOfSameModel); });
}
void ResponsiveStore::SetPatient(bool patient) {
    Run([&] { store_.SetPatient(patient); });
}
void ResponsiveStore::BackUp(const std::string& file) const {
    Run([&] { store_.BackUp(file); });
}
record::ImportCount ResponsiveStore::Import(const std::string& file) {
    return Run([&] { return store_.Import(file); });
}
void ResponsiveStore::Transfer(const std::function<void(const record::SessionTransfer&)>& each) const {
    // one_ stays held while `each` runs, so `each` must not call this store again: that call would
    // wait for a lock freed only after `each` returns.
    Run([&] { store_.Transfer(each); });
}
record::ImportCount ResponsiveStore::AddTransfer(const record::SessionTransfer& t) {
    return Run([&] { return store_.AddTransfer(t); });
}

}  // namespace shell
