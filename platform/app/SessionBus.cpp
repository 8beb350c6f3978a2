/*
 * Works out from two environment variables whether a session bus can be found and, if not, writes
 * a disabling address into the process environment.
 */
#include "platform/app/SessionBus.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

std::string SessionBusOverride(const std::function<const char*(const char*)>& env,
                               const std::function<bool(const std::string&)>& exists) {
    // A variable that is set but empty counts as missing.
    if (const char* address = env("DBUS_SESSION_BUS_ADDRESS"); address && *address) return "";
    if (const char* runtime = env("XDG_RUNTIME_DIR"); runtime && *runtime && exists(std::string(runtime) + "/bus"))
        return "";  // the libraries find the user's bus there themselves
    return "disabled:";
}

void KeepSessionBusFromAutolaunching() {
    const std::string address = SessionBusOverride([](const char* name) { return std::getenv(name); },
                                                   [](const std::string& path) {
                                                       // With an error code, a path that cannot be checked
                                                       // gives false instead of an exception.
                                                       std::error_code ec;
                                                       return std::filesystem::exists(path, ec);
                                                   });
    // Overwriting is needed because the variable may exist with an empty value.
    if (!address.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

}  // namespace platform
