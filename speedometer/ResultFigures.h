#pragma once
#include <optional>
#include <string>

namespace speedometer {

// A tyre size: width in mm, height in % of the width, rim in inch.
struct TyreSizeFigures {
    int width = 0, aspect = 0, rim = 0;
    bool operator==(const TyreSizeFigures&) const = default;
};
// "130/80-17".
std::string SizeText(const TyreSizeFigures& size);

// The workshop's figures as numbers, each only when the window showed it,
// when the user keeps them.
struct ResultFigures {
    TyreSizeFigures stockTyre;  // the model's rear tyre (model tab) or the one entered (free tab)
    TyreSizeFigures newTyre;
    double deviation = 0;  // % the speedometer shows more (+) or less (-) with the new tyre, as shown
    // The engine speed the window showed (the model tab, with a final drive): none on the free tab.
    std::optional<int> engineSpeed;  // rpm
    int speed = 0;                   // at this road speed
    std::string units = "km/h";      // of `speed`: "km/h" or "mph"
    bool onNewTyre = false;          // on the new tyre, else on the stock tyre
    int gear = 0;                    // in this gear (1..6); 0: no gear chosen
    std::string finalDrive;          // with this final drive; "" when none was chosen
    // A result an earlier version kept: the texts it showed then, in place of the sizes and deviation.
    std::string shownStock, shownNew, shownDeviation;
    bool operator==(const ResultFigures&) const = default;
};

}  // namespace speedometer
