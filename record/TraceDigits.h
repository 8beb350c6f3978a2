#pragma once
#include <string>
#include <vector>

#include "diagnostics/DigitTracker.h"
#include "record/RecordTypes.h"

namespace record {

// A decoded digit over its pulse group: the samples it spans and its text.
using DigitMark = diagnostics::DigitSpan;

// Where each digit of a kept reading lies on its trace: as its window
// marked them when the entry keeps them; otherwise (an entry kept before
// they were kept) its samples go
// through the same conditioning, judge and decoder as a live reading, with
// the timing it ran with, so each digit sits over the pulses that made it;
// an ABS reading's pulse group carries its count. Marks are given only where
// the samples read as the entry says they did (a reading that ended unclear
// or interrupted has none); other entries have none.
std::vector<DigitMark> DigitMarks(const Entry& entry);

// Whether a sample shows the line active (a pulse) for the entry's unit
// (a sample without a reading shows nothing; see Sample::gap).
bool SampleActive(const Entry& entry, const Sample& sample);

}  // namespace record
