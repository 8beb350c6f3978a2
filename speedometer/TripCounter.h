#pragma once
#include <string>

namespace speedometer {

// The trip reading after a Reset, written as it is: without blanks and with a comma.
inline constexpr const char* kTripResetText = "000,0";

// The distance covered in one 500 ms tick at v: v / 7200 kilometres at v km/h, and equally v / 7200 miles
// at v mph, since the counter then counts miles.
double TripStep(int speed);

// The simulated trip counter: a reading that grows by one step per tick while the tone runs.
struct TripCounter {
    double distance = 0;  // TripDistance, in km or miles
    double step = 0;      // TripStep, set whenever the tone starts or is retuned
    void Tick() { distance += step; }
    void Reset() { distance = 0; }
};

// The trip display for a reading: one decimal, "0" in front up to five characters, the first five shown with
// a blank between neighbours. 12.34 gives "0 1 2 . 3"; 1000.04 gives "1 0 0 0 .".
std::string TripText(double trip);

// The total display for a reading ≥ 0: the whole kilometres plus 99999, its last five digits with a blank
// between neighbours. "9 9 9 9 9" below 1, "0 0 0 0 0" from 1, "0 0 0 1 1" at 12.3.
std::string TotalText(double trip);

// What the Set dialog opens with: the whole part (0 to 999) and the tenths rounded to the nearest, halves
// to the even neighbour, so 12.97 opens as 12 and 10.
struct TripDialogValues {
    int whole = 0;
    int tenths = 0;
};
TripDialogValues TripDialogStart(double trip);

// The reading an accepted dialog sets: the whole part, plus the tenths / 10 when they are above 0.
double TripFromDialog(int whole, int tenths);

}  // namespace speedometer
