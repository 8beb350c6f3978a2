#pragma once
#include "adapter/AdapterPort.h"

namespace adapter {

// Switches every adapter output off and closes the port: "=X" CR on a smart
// adapter; RTS and DTR off on a basic one, and the close ends any break.
// Never throws: an adapter that is already gone has nothing left to release.
void ReleaseOutputs(AdapterPort& port);

}  // namespace adapter
