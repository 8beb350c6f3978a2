#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/app/SessionBus.h"

// Only a process with no way to its user's session bus has the libraries'
// own bus start kept from happening; one that has a bus keeps it.
TEST(SessionBus, AutolaunchIsOffOnlyWhereNoBusIsReachable) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::set<std::string> paths;
        const char* address;
    };
    const Case cases[] = {
        {"a named bus", {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}}, {}, ""},
        {"the user's bus socket", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {"/run/user/1000/bus"}, ""},
        {"a runtime folder without a bus", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, "disabled:"},
        {"nothing at all", {}, {}, "disabled:"},
        {"empty variables", {{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", ""}}, {"/bus"}, "disabled:"},
    };
    for (const Case& c : cases) {
        const auto env = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        const auto exists = [&c](const std::string& path) { return c.paths.count(path) > 0; };
        EXPECT_EQ(platform::SessionBusOverride(env, exists), c.address) << c.name;
    }
}
