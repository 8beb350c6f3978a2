#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "i18n/ResourceStrings.h"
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
    i18n::ResetToGerman();
    EXPECT_EQ(setup::BusyPortReason(tmp.File("ttyUSB0")),
              i18n::Text("setup.busy_by") + " ModemManager\n" + i18n::Text("setup.busy_todo"));
    EXPECT_EQ(setup::PortHolder(tmp.File("ttyUSB1")), "");
    // A holder that cannot be seen (root's ModemManager): what to do all the same.
    EXPECT_EQ(setup::BusyPortReason(tmp.File("ttyUSB1")), i18n::Text("setup.busy") + "\n" + i18n::Text("setup.busy_todo"));
    EXPECT_EQ(setup::PortHolder(tmp.File("missing")), "");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}
