#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "adapter/BreakSupport.h"
#include "diagnostics/Worker.h"
#include "i18n/ResourceStrings.h"

using namespace std::chrono_literals;
using diagnostics::Worker;

namespace {

// The user-interface thread's queue: calls posted by Finish run when the test says.
struct Queue {
    std::deque<std::function<void()>> calls;
    void RunAll() {
        while (!calls.empty()) {
            auto call = std::move(calls.front());
            calls.pop_front();
            call();
        }
    }
};

}  // namespace

// One run at a time: a run lasts until its end handler has run on the
// user-interface thread, and a start meanwhile is refused with the text the
// ABS window shows.
TEST(Worker, OneRunAtATimeUntilItsEndHasRun) {
    Queue ui;
    Worker worker([&](std::function<void()> call) { ui.calls.push_back(std::move(call)); });
    std::atomic<int> steps{0};
    int ends = 0;
    worker.OnExecute = [&](Worker& w) {
        ++steps;
        w.NotifyStarted();
        w.WaitForStop();
        ++steps;
    };
    worker.OnFinish = [&] { ++ends; };

    worker.Start();
    ASSERT_TRUE(worker.WaitStarted(5s));
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(worker.Finish(20ms)) << "the work waits for its stop";
    try {
        worker.Start();
        FAIL() << "a second start while the first runs";
    } catch (const diagnostics::WorkerBusy& e) {
        EXPECT_STREQ(e.what(), "Thread already running");
    }
    worker.Terminate();
    ASSERT_TRUE(worker.Finish(5s));
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(worker.Running()) << "until the end handler ran";
    EXPECT_THROW(worker.Start(), diagnostics::WorkerBusy);
    EXPECT_EQ(ends, 0);
    ui.RunAll();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(worker.Running());

    // A work that returns at once: WaitStarted sees the return.
    worker.OnExecute = [&](Worker&) { ++steps; };
    worker.Start();
    ASSERT_TRUE(worker.WaitStarted(5s));
    ASSERT_TRUE(worker.Finish(5s));
    ui.RunAll();
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(ends, 2);
}

// A worker destroyed with its work waiting stops and joins it; an end handler
// posted before is dropped, not run on a gone object.
TEST(Worker, DestroyingStopsTheWorkAndDropsItsEnd) {
    Queue ui;
    int ends = 0;
    {
        Worker worker([&](std::function<void()> call) { ui.calls.push_back(std::move(call)); });
        worker.OnExecute = [](Worker& w) { w.WaitForStop(); };
        worker.OnFinish = [&] { ++ends; };
        worker.Start();
        worker.Terminate();
        ASSERT_TRUE(worker.Finish(5s));
        EXPECT_THROW(worker.Start(), diagnostics::WorkerBusy);  // the first end has not run
    }
    ui.RunAll();
    EXPECT_EQ(ends, 0);
}

// The ports whose break is faked: found by the tty's name or its driver's
// name under sysfs, following the device's link; others and unknown ones pass.
TEST(FakedBreak, TheTableByNameAndDriver) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("torvan-sysfs-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto addTty = [&](const std::string& name, const std::string& driver) {
        fs::create_directories(root / "class/tty" / name / "device");
        fs::create_directories(root / "bus/usb-serial/drivers" / driver);
        fs::create_directory_symlink(root / "bus/usb-serial/drivers" / driver,
                                     root / "class/tty" / name / "device/driver");
    };
    addTty("ttyUSB0", "ch341-uart");
    addTty("ttyUSB1", "ftdi_sio");
    addTty("ttyUSB2", "cp210x");
    fs::create_directories(root / "dev");
    std::ofstream(root / "dev/ttyUSB0").put('\n');
    fs::create_symlink(root / "dev/ttyUSB0", root / "dev/adapter");  // a udev-style alias
    const std::string sys = (root / "class/tty").string() + "/";
    using adapter::BreakLimit;
    const BreakLimit ch341{BreakLimit::Why::Driver, "ch341-uart"};
    const BreakLimit bluetooth{BreakLimit::Why::Bluetooth, ""};
    const struct {
        std::string device;
        std::optional<BreakLimit> limit;
    } cases[] = {
        {"/dev/ttyUSB0", ch341},
        {(root / "dev/adapter").string(), ch341},
        {"/dev/ttyUSB1", std::nullopt},
        {"/dev/ttyUSB2", std::nullopt},
        {"/dev/rfcomm0", bluetooth},
        {"/dev/ttyUSB7", std::nullopt},  // not in sysfs
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(adapter::FakedBreak(c.device, sys), c.limit) << c.device;
    fs::remove_all(root);
}

// The warning names what cannot be done, why (the driver by name) and what to
// use instead, in the current language.
TEST(FakedBreak, TheWarningNamesItsReason) {
    using adapter::BreakLimit;
    i18n::ResetToGerman();
    const auto lines = adapter::BreakWarningLines({BreakLimit::Why::Driver, "ch341-uart"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ABS-Reset an diesem Anschluss nicht möglich:");
    EXPECT_EQ(lines[1], "Der Treiber des USB-Seriell-Chips täuscht ein Break nur vor (ch341-uart)");
    EXPECT_EQ(adapter::BreakWarningLines({BreakLimit::Why::Bluetooth, ""})[1],
              "Bluetooth-Anschlüsse senden ein Break nur kurz");
    EXPECT_EQ(adapter::BreakWarningText({BreakLimit::Why::Driver, "ch341-uart"}),
              "Kein ABS-Reset: der Treiber täuscht das Break nur vor (ch341-uart)");
}
