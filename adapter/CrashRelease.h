#pragma once
#include "adapter/AdapterLink.h"

namespace adapter {

// A crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) cannot run the orderly release,
// but it can still tell a smart adapter "=X" CR: its handler writes that to
// the port's descriptor with write(2), which is safe in a signal handler, and
// then lets the signal take its default course. A basic adapter needs nothing:
// the kernel drops DTR and RTS when the dying program's port closes (HUPCL).
void InstallCrashRelease();

// Points the handler at `port`'s descriptor while a smart adapter (or one of
// unknown kind, during a detection) is attached, and away from it otherwise.
// Called by the adapter link whenever the port or the kind changes.
void UpdateCrashRelease(const TLazSerial& port);
// Points the handler at nothing (before the port is closed).
void ClearCrashRelease();

}  // namespace adapter
