#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "setup/PortHolder.h"
#include "tests/support/TempDir.h"

// A busy port names the program that holds it, as a user would look it up.
TEST(PortHolder, NamesTheProcessThatHasTheDeviceOpen) {
    TempDir tmp;
    tmp.Write("ttyUSB0", "");
    tmp.Write("ttyUSB1", "");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prctl(PR_SET_NAME, "ModemManager");
        const int fd = open(tmp.File("ttyUSB0").c_str(), O_RDWR);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(fd >= 0 ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(setup::PortHolder(tmp.File("ttyUSB0")), "ModemManager");
    EXPECT_EQ(setup::BusyPortReason(tmp.File("ttyUSB0")), "The port is in use by another program (ModemManager).");
    EXPECT_EQ(setup::PortHolder(tmp.File("ttyUSB1")), "");
    EXPECT_EQ(setup::BusyPortReason(tmp.File("ttyUSB1")), "The port is in use by another program.");
    EXPECT_EQ(setup::PortHolder(tmp.File("missing")), "");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}
