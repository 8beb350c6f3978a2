#include <gtest/gtest.h>

#include "i18n/ResourceStrings.h"
#include "setup/PortHolder.h"
#include "tests/support/DeviceHolder.h"
#include "tests/support/TempDir.h"

// A busy port names the program that holds it, as a user would look it up.
TEST(PortHolder, NamesTheProcessThatHasTheDeviceOpen) {
    TempDir tmp;
    tmp.Write("ttyUSB0", "");
    tmp.Write("ttyUSB1", "");
    DeviceHolder modemManager(tmp.File("ttyUSB0"), "ModemManager");
    EXPECT_EQ(setup::PortHolder(tmp.File("ttyUSB0")), "ModemManager");
    i18n::ResetToGerman();
    EXPECT_EQ(setup::BusyPortReason(tmp.File("ttyUSB0")),
              i18n::Text("setup.busy_by") + " ModemManager\n" + i18n::Text("setup.busy_todo"));
    EXPECT_EQ(setup::PortHolder(tmp.File("ttyUSB1")), "");
    // A holder that cannot be seen (root's ModemManager): what to do all the same.
    EXPECT_EQ(setup::BusyPortReason(tmp.File("ttyUSB1")), i18n::Text("setup.busy") + "\n" + i18n::Text("setup.busy_todo"));
    EXPECT_EQ(setup::PortHolder(tmp.File("missing")), "");
}
