#include <gtest/gtest.h>
#include <gtkmm.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/widgets/Style.h"

namespace {

// An X server of this test process's own, started when no display is given,
// so that window tests can run side by side, each on its own screen. It ends
// with the process, also when the process dies.
class OwnXServer {
public:
    OwnXServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) ::setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~OwnXServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

}  // namespace

// The toolkit is created once, before any test, as the program does. Listing
// the tests (done at build time, without a display) needs no toolkit.
int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<OwnXServer> server;
    std::unique_ptr<Gtk::Main> kit;
    if (!listing) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) server = std::make_unique<OwnXServer>();
        kit = std::make_unique<Gtk::Main>(argc, argv);
        platform::InstallStyle();
    }
    // A first start follows the locale: the window tests are a German
    // user's unless a test picks another language.
    ::setenv("LANGUAGE", "de", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    kit.reset();
    return result;
}
