#pragma once

namespace platform {

// The program's look: a compact default font like the window designs use.
// Call once after the toolkit is initialised, before windows are created.
void InstallStyle();

}  // namespace platform
