#pragma once
#include "diagnostics/Outcome.h"

namespace diagnostics {

// Where a session's procedures are kept: the recorder in the program, a
// recording fake in tests. A session is given one at construction and tells
// it as it goes, so that a killed program still leaves a trace; the view only
// shows.
class ResultSink {
public:
    virtual ~ResultSink() = default;
    // A procedure began; Finished follows, however it ends.
    virtual void Begun(Procedure procedure) = 0;
    // The procedure switched an adapter output on (a line driven) or off.
    virtual void LineDriven(bool on) = 0;
    // A procedure ended (also when it was cancelled), with its result.
    virtual void Finished(const Result& result) = 0;
};

}  // namespace diagnostics
