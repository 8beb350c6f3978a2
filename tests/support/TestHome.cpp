// Every test process gets user folders of its own: no test reads or writes
// the user's real settings or workshop history, and tests running side by
// side never share one. Linked into every test program; a test that needs
// other folders sets them itself.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TestHome {
public:
    TestHome() : owner_(::getpid()) {
        char pattern[] = "/tmp/torvan-test-home-XXXXXX";
        if (!::mkdtemp(pattern)) return;
        dir_ = pattern;
        ::setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    }
    ~TestHome() {
        // A forked child that exits normally must not take its parent's folders.
        if (!dir_.empty() && ::getpid() == owner_) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    pid_t owner_;
    std::string dir_;
};

const TestHome testHome;

}  // namespace
