#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstring>
#include <memory>

#include "platform/widgets/Style.h"

// The toolkit is created once, before any test, as the program does. Listing
// the tests (done at build time, without a display) needs no toolkit.
int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<Gtk::Main> kit;
    if (!listing) {
        kit = std::make_unique<Gtk::Main>(argc, argv);
        platform::InstallStyle();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
