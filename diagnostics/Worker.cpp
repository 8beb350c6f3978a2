/*
 * Runs one piece of work on a thread and hands its end back through the event loop. Start launches
 * the thread, Finish joins it and posts the end handler, and only that posted call clears running.
 * The flags sit in a shared block under one mutex, and changed is notified after each flag a
 * waiter looks for.
 */
#include "diagnostics/Worker.h"

#include <utility>

namespace diagnostics {

Worker::Worker(std::function<void(std::function<void()>)> post) : post_(std::move(post)) {}

Worker::~Worker() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        shared_->alive = false;  // a posted end handler finds nobody to call
    }
    shared_->changed.notify_all();
    // Blocks until OnExecute returns, so the work has to heed StopRequested or WaitForStop.
    if (thread_.joinable()) thread_.join();
}

void Worker::Start() {
    std::unique_lock lock(shared_->mutex);
    if (shared_->running) throw WorkerBusy();
    // Assigning to a std::thread that is still joinable would end the program.
    if (thread_.joinable()) thread_.join();  // a finished run whose end was dropped
    shared_->running = true;
    shared_->started = shared_->returned = shared_->stop = false;
    lock.unlock();
    thread_ = std::thread([this, shared = shared_] {
        if (OnExecute) OnExecute(*this);
        {
            std::lock_guard done(shared->mutex);
            shared->returned = true;
        }
        shared->changed.notify_all();
    });
}

bool Worker::Running() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->running;
}

void Worker::Terminate() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->changed.notify_all();
}

bool Worker::WaitStarted(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->mutex);
    // A return counts too, so work that ends without calling NotifyStarted does not use up the
    // whole limit.
    return shared_->changed.wait_for(lock, limit, [&] { return shared_->started || shared_->returned; });
}

bool Worker::Finish(std::chrono::milliseconds limit) {
    {
        std::unique_lock lock(shared_->mutex);
        if (!shared_->running) return true;
        if (!shared_->changed.wait_for(lock, limit, [&] { return shared_->returned; })) return false;
    }
    if (thread_.joinable()) thread_.join();
    // Copies, because the posted call may run after the worker is gone.
    auto end = OnFinish;
    auto shared = shared_;
    post_([shared, end] {
        {
            std::lock_guard lock(shared->mutex);
            // A second Finish before the event loop runs posts a second call; it finds running
            // already cleared and does nothing.
            if (!shared->alive || !shared->running) return;
            shared->running = false;
        }
        // Called with the mutex released and running cleared, so the end handler may call Start
        // for a new run.
        if (end) end();
    });
    return true;
}

void Worker::NotifyStarted() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->started = true;
    }
    shared_->changed.notify_all();
}

bool Worker::StopRequested() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->stop;
}

void Worker::WaitForStop() {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [&] { return shared_->stop; });
}

}  // namespace diagnostics
