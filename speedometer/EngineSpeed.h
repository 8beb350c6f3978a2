#pragma once
#include <optional>
#include <string>

#include "speedometer/Colour.h"

namespace speedometer {

// Everything the engine speed for a road speed depends on.
struct EngineSpeedInput {
    int speed = 0;                     // v, whole km/h or mph as the slider stands
    double circumference = 0;          // cm, the chosen model's stock tyre
    bool newTyre = false;              // the tyre selector is on the new tyre
    double ratio = 1.0;                // CircumferenceRatio, C(stock) / C(new)
    bool mph = false;                  // v is in miles per hour
    std::optional<double> gearRatio;   // the selected gear's ratio when the gear is 1 to 6, else none (no factor)
    std::optional<double> finalDrive;  // the selected final drive's ratio; none with an empty list or no selection
};

struct EngineSpeedView {
    std::optional<long long> rpm;  // truncated toward zero; none when it cannot be computed
    std::string text;              // right-aligned to five characters; "" (a blank display) without rpm
    Colour colour = kLime;         // of the lit segments
};

// Wheel revolutions per minute at v, times the gear and final drive ratios. No value without a positive
// circumference (the new tyre's, C / R, when it is selected) or without a final drive.
EngineSpeedView ComputeEngineSpeed(const EngineSpeedInput& in);

// Above 8900 red, above 7900 orange, else lime.
Colour EngineSpeedColour(long long rpm);

// `text` with blanks in front up to `width` characters; longer texts are kept whole.
std::string RightAlign(std::string text, std::size_t width);

}  // namespace speedometer
