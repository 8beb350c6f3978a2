#pragma once
#include "adapter/AdapterLink.h"
#include "platform/app/TTimer.h"

// What the main window shares with the module windows: the adapter's serial
// port and the two timers of the engine-state wait. The main window owns
// them; the module windows reach them here instead of through its class.
namespace shell {

adapter::TLazSerial& AdapterPort();
platform::TTimer& IgnitionTimer();
platform::TTimer& DebounceTimer();

}  // namespace shell
