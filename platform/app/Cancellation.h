#pragma once

namespace platform {

// A window's "stop what you are doing" flag. The window resets it when it
// starts a sequence and sets it when it closes; every wait of that sequence
// returns as soon as it sees the flag set. Only the user-interface thread
// touches it.
class Cancellation {
public:
    void Cancel() { cancelled_ = true; }
    void Reset() { cancelled_ = false; }
    bool Cancelled() const { return cancelled_; }

private:
    bool cancelled_ = false;
};

}  // namespace platform
