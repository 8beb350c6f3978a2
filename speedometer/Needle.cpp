/*
 * Maps a speed to a needle angle and pixel position, and pads the display texts.
 */
#include "speedometer/Needle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "speedometer/EngineSpeed.h"

namespace speedometer {

int NeedleAngle(int speed, int speedMax) {
    // 240 becomes 238, giving 282 * 260 / 240 = 305, which the clamp holds at 304.
    const int v = speed > 180 ? speed - speed / 100 : speed;
    // Whole numbers divide exactly as the real quotient truncated toward zero.
    const int angle = (v + 44) * (kNeedleEnd - 44) / speedMax;
    return std::clamp(angle, kNeedleRest, kNeedleEnd);
}

PixelPoint NeedleEnd(int angleDegrees, int width, int height, int length) {
    const double a = angleDegrees * std::numbers::pi / 180;
    // At 90 degrees the sine is 1, so the end lies 110 pixels left of the hub.
    return {width / 2 - static_cast<int>(std::trunc(length * std::sin(a))),
            height / 2 + static_cast<int>(std::trunc(length * std::cos(a)))};
}

std::string SpeedDigits(int speed) { return RightAlign(std::to_string(speed), 3); }

std::string SpeedUnitDigits(const std::string& unit) { return RightAlign(unit, 4); }

}  // namespace speedometer
