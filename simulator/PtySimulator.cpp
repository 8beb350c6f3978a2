/*
 * Serves a Bike over a pseudo-terminal, so a program can open slavePath_ like a serial port. One
 * thread, Run, does the reading and writing on the master side: bytes go to the bike, its replies
 * wait in due_ until their time, then move to outgoing_ and are written. Other threads change
 * shared state under mutex_ and write to the wake pipe when Run must act at once; changed_ tells
 * waiters about new commands or a hang-up.
 */
#include "simulator/PtySimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace simulator {

namespace {

// Reads errno, so it must come straight after the failed call, before anything else can overwrite
// it.
[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// A pty carries bytes but no modem status lines, which the basic adapter depends on, so the
// configured adapter is overridden.
BikeConfig Smart(BikeConfig config) {
    config.adapter = AdapterType::Smart;
    return config;
}

}  // namespace

PtySimulator::PtySimulator(BikeConfig config) : bike_(Smart(std::move(config))) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) Fail("posix_openpt");
    try {
        if (::grantpt(master_) != 0) Fail("grantpt");
        if (::unlockpt(master_) != 0) Fail("unlockpt");
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) != 0) Fail("ptsname_r");
        slavePath_ = name;
        // Raw from the start: no echo, no CR/LF translation, before the
        // program has set the line up itself.
        slaveKeep_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        // This descriptor is held open until hang-up or destruction: without it the master would
        // see a hang-up whenever the program closes its end.
        if (slaveKeep_ < 0) Fail("open pty slave");
        termios tio{};
        if (::tcgetattr(slaveKeep_, &tio) != 0) Fail("tcgetattr");
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B57600);
        ::cfsetospeed(&tio, B57600);
        if (::tcsetattr(slaveKeep_, TCSANOW, &tio) != 0) Fail("tcsetattr");
        // Non-blocking, so that a read or write in Run cannot stall the thread and keep it from a
        // stop request.
        if (::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) Fail("fcntl");
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe2");
    } catch (...) {
        // Undo what was opened, then let the caller see the failure.
        for (int fd : {master_, slaveKeep_, wake_[0], wake_[1]})
            if (fd >= 0) ::close(fd);
        throw;
    }
    // Started last, because Run uses the descriptors at once and a failure above must not leave a
    // thread behind.
    thread_ = std::thread([this] { Run(); });
}

PtySimulator::~PtySimulator() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Run may be in a poll without a time limit, so setting the flag alone would not end it. The
    // join comes before the closes so that Run never polls a closed descriptor.
    Wake();
    thread_.join();
    for (int fd : {master_, slaveKeep_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

Millis PtySimulator::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start_).count();
}

void PtySimulator::Wake() {
    const char byte = 1;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
}

void PtySimulator::SetIdentifyText(std::string text) {
    std::lock_guard lock(mutex_);
    bike_.SetIdentifyText(std::move(text));
}

void PtySimulator::SetLineTrouble(const LineTrouble& trouble) {
    std::lock_guard lock(mutex_);
    trouble_ = trouble;
    // Reseeding makes the sequence of flipped replies repeatable for the same seed.
    troubleRng_.seed(trouble.seed);
}

// Returns false when the reply must be dropped, and may alter it otherwise. With pauseEveryMs 1000
// and pauseMs 200, a reply at 5100 is dropped (remainder 100) and one at 5300 passes.
bool PtySimulator::Trouble(Millis now, std::string& reply) {
    if (reply.rfind("=5", 0) != 0) return true;  // only the input replies
    if (trouble_.pauseEveryMs > 0 && now % trouble_.pauseEveryMs < trouble_.pauseMs) return false;
    // The offset skips '=', so flipPin 1 is the character right after "=5".
    const std::size_t at = 1 + static_cast<std::size_t>(trouble_.flipPin);
    if (trouble_.flipShare > 0 && at < reply.size() &&
        std::uniform_real_distribution<>(0, 1)(troubleRng_) < trouble_.flipShare)
        reply[at] = reply[at] == '1' ? '0' : '1';
    return true;
}

void PtySimulator::SetReplyDelay(Millis ms) {
    std::lock_guard lock(mutex_);
    bike_.SetReplyLatency(ms);
}

void PtySimulator::Inject(std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        due_.emplace(NowMs(), std::move(bytes));
    }
    Wake();
}

void PtySimulator::HangUp() {
    std::unique_lock lock(mutex_);
    hangUpRequested_ = true;
    lock.unlock();
    Wake();
    lock.lock();
    // Run does the closing, so this waits for it. Calling it from OnCommand would block for good,
    // as that handler runs on the same thread.
    changed_.wait(lock, [this] { return hungUp_ || stop_; });
}

bool PtySimulator::HungUp() const {
    std::lock_guard lock(mutex_);
    return hungUp_;
}

std::vector<PtySimulator::Received> PtySimulator::ReceivedCommands() const {
    std::lock_guard lock(mutex_);
    std::vector<Received> out;
    for (const auto& r : bike_.Commands()) out.push_back({r.at, r.command});
    return out;
}

bool PtySimulator::WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The count is the total received since the start, so a number already reached returns at
    // once.
    return changed_.wait_for(lock, timeout, [&] { return bike_.Commands().size() >= count; });
}

void PtySimulator::WithBike(const std::function<void(Bike&, Millis)>& f) {
    std::lock_guard lock(mutex_);
    // Runs with mutex_ held: f must not call back into methods here that take the lock.
    f(bike_, NowMs());
}

void PtySimulator::Run() {
    for (;;) {
        int timeout = -1;
        {
            std::unique_lock lock(mutex_);
            if (stop_) return;
            if (hangUpRequested_ && !hungUp_) {
                ::close(master_);
                ::close(slaveKeep_);
                // The -1 keeps the destructor from closing these numbers again and takes the
                // master out of the poll set below.
                master_ = slaveKeep_ = -1;
                hungUp_ = true;
                due_.clear();
                outgoing_.clear();
                changed_.notify_all();
            }
            const Millis now = NowMs();
            while (!due_.empty() && due_.begin()->first <= now) {
                outgoing_ += due_.begin()->second;
                due_.erase(due_.begin());
            }
            // The map is sorted by time, so the first entry sets the wait: due at 1005 with now at
            // 1000 gives 5 ms. With nothing due, the wait has no limit.
            if (!due_.empty()) timeout = static_cast<int>(due_.begin()->first - now);
        }

        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {master_, 0, 0}};
        nfds_t count = 1;
        if (master_ >= 0) {
            // POLLOUT is asked for only with data to send; an idle line is nearly always writable
            // and would make poll return at once, again and again.
            fds[1].events = static_cast<short>(POLLIN | (outgoing_.empty() ? 0 : POLLOUT));
            count = 2;
        }
        if (::poll(fds, count, timeout) < 0) {
            if (errno == EINTR) continue;
            return;  // nothing sensible is left to do; the destructor still joins
        }
        if (fds[0].revents & POLLIN) {
            char drain[64];
            // Emptying the pipe merges several wake-ups into one pass; a leftover byte would end
            // the next poll early.
            while (::read(wake_[0], drain, sizeof drain) > 0) {}
        }
        if (count < 2) continue;

        if (fds[1].revents & POLLIN) {
            char buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                std::vector<Received> fresh;
                {
                    std::lock_guard lock(mutex_);
                    const Millis now = NowMs();
                    // OnWrite appends to the command log, so the entries from this index on are
                    // the new ones.
                    const std::size_t before = bike_.Commands().size();
                    for (auto& reply : bike_.OnWrite(now, std::string_view(buf, static_cast<std::size_t>(n)))) {
                        if (Trouble(now, reply.bytes)) due_.emplace(now + reply.latencyMs, std::move(reply.bytes));
                    }
                    for (std::size_t i = before; i < bike_.Commands().size(); ++i)
                        fresh.push_back({bike_.Commands()[i].at, bike_.Commands()[i].command});
                    changed_.notify_all();
                }
                // Called on copies and without the lock, so a handler may use methods such as
                // ReceivedCommands or WithBike.
                if (OnCommand)
                    for (const auto& r : fresh) OnCommand(r);
                continue;  // replies may be due at once: recompute before writing
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                std::lock_guard lock(mutex_);
                // Only requested here; the top of the next pass closes the descriptors and wakes
                // the waiters.
                hangUpRequested_ = true;
                continue;
            }
        }
        if ((fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN)) {
            // Cannot happen while slaveKeep_ is open; stop serving rather than spin.
            std::lock_guard lock(mutex_);
            hangUpRequested_ = true;
            continue;
        }
        if (!outgoing_.empty() && (fds[1].revents & POLLOUT)) {
            const ssize_t n = ::write(master_, outgoing_.data(), outgoing_.size());
            // A write may take only part of the data; the rest stays for the next pass. No lock is
            // needed, since outgoing_ is used by this thread alone.
            if (n > 0) outgoing_.erase(0, static_cast<std::size_t>(n));
        }
    }
}

}  // namespace simulator
