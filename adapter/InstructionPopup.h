#pragma once

namespace adapter {

// What the pop-up asks of the rider.
enum class HintStep {
    Closed = 0,       // no instruction: the pop-up closes
    IgnitionOff = 1,
    IgnitionOn = 2,
    StartEngine = 3,
};

// The instruction pop-up as the engine-state waits use it: what the rider has
// to do next, and the lamp that blinks while a level is being confirmed.
class InstructionPopup {
public:
    virtual ~InstructionPopup() = default;
    // Shows that instruction (not modal); Closed closes the pop-up.
    virtual void ShowStep(HintStep step) = 0;
    virtual void Blink(bool on) = 0;
    // The time the rider has left for the step shown, counting down from
    // `ms`; a new step takes it away.
    virtual void CountDown(int /*ms*/) {}
};

}  // namespace adapter
