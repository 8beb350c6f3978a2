#pragma once
#include <vector>

#include "tools/clipmaker/ClipMaker.h"

// When things happen in a clip: frame times, exposure windows and what the
// lamp and the mains light do within them.
namespace clipmaker::detail {

// Throws ClipError naming the first field of `spec` that cannot be filmed.
void CheckSpec(const ClipSpec& spec);

// How long each frame exposes: half a nominal frame period.
double ExposureSeconds(const ClipSpec& spec);

// The share of [from, to) in which one of `lit` is lit (0..1).
double LitOver(const std::vector<Lit>& lit, double from, double to);

// The mean of |sin(2 pi 50 t)| over [from, to): the light of a lamp on the
// 50 Hz mains as a sensor collects it in that exposure (0..1).
double MainsOver(double from, double to);

}  // namespace clipmaker::detail
