#pragma once
#include <string>

namespace speedometer {

inline constexpr int kSpeedMax = 240;      // the speed slider's maximum
inline constexpr int kNeedleRest = 57;     // degrees, the needle at 0
inline constexpr int kNeedleEnd = 304;     // degrees, the needle at the end of the scale
inline constexpr int kNeedleLength = 110;  // pixels from the hub

// The needle's angle in whole degrees for a speed, measured from straight down and growing clockwise on the
// screen. The scale is compressed above 180 (one less for 181 to 199, two less from 200) and the result is
// held between the rest position and the end of the scale.
int NeedleAngle(int speed, int speedMax = kSpeedMax);

struct PixelPoint {
    int x = 0, y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// The needle's outer end on a picture of width × height with the hub in its middle (width / 2, height / 2,
// whole pixels): each offset from the hub is truncated toward zero.
PixelPoint NeedleEnd(int angleDegrees, int width = 250, int height = 250, int length = kNeedleLength);

// The speed digits: the speed right-aligned to three characters, and the unit text to four.
std::string SpeedDigits(int speed);
std::string SpeedUnitDigits(const std::string& unit);

}  // namespace speedometer
