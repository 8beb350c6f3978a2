#pragma once
#include <functional>
#include <string>

namespace platform {

// Without a session bus (a bare X session, a remote display) the D-Bus
// libraries under GIO, GTK and SDL would start one of their own through
// `dbus-launch --autolaunch`, which outlives the program. This tells the
// address to put into DBUS_SESSION_BUS_ADDRESS so that none is started:
// "disabled:" when no bus is named and none listens at $XDG_RUNTIME_DIR/bus,
// "" (leave it) otherwise. `env` reads a variable; `exists` checks a path.
std::string SessionBusOverride(const std::function<const char*(const char*)>& env,
                               const std::function<bool(const std::string&)>& exists);

// Applies it to this process (and so to the viewers it starts); call before
// the toolkit starts.
void KeepSessionBusFromAutolaunching();

}  // namespace platform
