#pragma once
#include "adapter/AdapterPort.h"

namespace adapter {

// Endings that cannot run the orderly release still release the adapter,
// once, straight on the port's descriptor:
// - a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE): its handler releases, then
//   lets the signal take its default course;
// - exit() called from anywhere but the end of main: the toolkit does that
//   when the display connection breaks (X server gone, logout, a dropped
//   ssh -X), as does a library giving up.
// The release touches no window, no toolkit and no file: a smart adapter is
// told "=X" CR with write(2); on a basic adapter the break is cleared and DTR
// and RTS dropped with ioctl(2) (the kernel would drop DTR and RTS when the
// port closes, HUPCL, but not always end a break).
void InstallCrashRelease();
void InstallExitRelease();

// Points the release at `port`'s descriptor while it is open, with its
// adapter's release steps (both adapters' during a detection), and away from it when it is closed. Called
// by the adapter link whenever the port or the kind changes.
void UpdateCrashRelease(const AdapterPort& port);
// Points the release at nothing (before the port is closed).
void ClearCrashRelease();

// The release itself, as the handlers run it: at most once per target, so an
// exit() that follows a crash or another exit() writes nothing more. Safe in
// a signal handler.
void ReleaseTargetOnce();

}  // namespace adapter
