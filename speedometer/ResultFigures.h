#pragma once
#include <string>

namespace speedometer {

// The workshop's figures as the window shows them when the user keeps them.
struct ResultFigures {
    std::string stockTyre, newTyre;
    std::string deviation;  // signed, as shown, without the "%": "+ 2.13"
    int engineSpeed = 0;    // rpm at the slider's speed; 0 when none is shown
    int gear = 0;
    std::string finalDrive;
    std::string units;  // "km/h" or "mph"
    bool operator==(const ResultFigures&) const = default;
};

}  // namespace speedometer
