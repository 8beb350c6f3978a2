#pragma once
#include "adapter/AdapterLink.h"

// What the main window shares with the module windows: the adapter's serial
// port. The main window owns it; the module windows reach it here instead of
// through its class.
namespace shell {

adapter::TLazSerial& AdapterPort();

}  // namespace shell
