#pragma once

namespace adapter {

// True while DetectAdapter waits for an answer: the adapter's kind is not
// known then, so a release must suit either kind.
bool DetectionUnderWay();

}  // namespace adapter
