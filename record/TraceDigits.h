#pragma once
#include <string>
#include <vector>

#include "diagnostics/DigitTracker.h"
#include "record/RecordTypes.h"

namespace record {

// A decoded digit over its pulse group: the samples it spans and its text.
using DigitMark = diagnostics::DigitSpan;

// Where each digit of a kept reading lies on its trace. An engine reading is
// decoded again from its samples with the timing it ran with, so each digit
// sits over the pulses that made it; an ABS reading's pulse group carries its
// count. Other entries have none.
std::vector<DigitMark> DigitMarks(const Entry& entry);

// Whether a sample shows the line active (a pulse) for the entry's unit.
bool SampleActive(const Entry& entry, const Sample& sample);

}  // namespace record
