#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace diagnostics {

// Raised by Worker::Start while an earlier run has not ended.
class WorkerBusy : public std::runtime_error {
public:
    WorkerBusy() : std::runtime_error("Thread already running") {}
};

// A background worker: a work handler on its own thread and an end handler on
// the user-interface thread. One run at a time: a run lasts from Start until
// its end handler has run.
//
// The worker never touches a window or the clock. The user-interface thread
// meets it at two points, each a short real-time wait: WaitStarted (the work
// has done its first step, or returned) and Finish (the work has returned; the
// thread is joined and the end handler is posted to the event loop). So the
// end is always handed over from the user-interface thread, and the work's
// port calls happen while that thread stands still.
class Worker {
public:
    // `post` queues a call on the user-interface thread's event loop.
    explicit Worker(std::function<void(std::function<void()>)> post);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::function<void(Worker&)> OnExecute;  // on the worker's thread
    std::function<void()> OnFinish;          // on the user-interface thread

    // Starts OnExecute on a new thread. Throws WorkerBusy while a run is under way.
    void Start();
    // From Start until the end handler has run (or the run was dropped).
    bool Running() const;
    // Asks the work to stop: StopRequested turns true and WaitForStop returns.
    void Terminate();

    // User-interface thread: waits up to `limit` for the work's first step
    // (NotifyStarted) or its return; true when either came.
    bool WaitStarted(std::chrono::milliseconds limit);
    // User-interface thread: waits up to `limit` for the work to return, then
    // joins it and posts the end handler. False when the work still runs; it
    // then stays running, and a later Finish may still end it.
    bool Finish(std::chrono::milliseconds limit);

    // Worker thread.
    void NotifyStarted();
    bool StopRequested() const;
    void WaitForStop();

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool returned = false;
        bool stop = false;
        bool running = false;  // a run is under way (until its end handler ran)
        bool alive = true;     // the worker object still exists
    };
    std::function<void(std::function<void()>)> post_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread thread_;
};

}  // namespace diagnostics
