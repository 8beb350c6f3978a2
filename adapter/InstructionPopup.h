#pragma once

namespace adapter {

// The instruction pop-up as the engine-state waits use it: what the rider has
// to do next, and the lamp that blinks while a level is being confirmed.
class InstructionPopup {
public:
    virtual ~InstructionPopup() = default;
    // 1 ignition off, 2 ignition on, 3 start the engine: shows that
    // instruction (not modal); 0 closes the pop-up; anything else does nothing.
    virtual void ShowStep(int step) = 0;
    virtual void Blink(bool on) = 0;
    // The time the rider has left for the step shown, counting down from
    // `ms`; a new step takes it away.
    virtual void CountDown(int /*ms*/) {}
};

}  // namespace adapter
