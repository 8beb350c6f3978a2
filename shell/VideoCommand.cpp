/*
 * Reads one video and splits what is known about it: results go to out, remarks to err, and the
 * outcome closes out.
 */
#include "shell/VideoCommand.h"

#include "diagnostics/DiagnosticSession.h"
#include "video/VideoLines.h"

namespace shell {

int ReadVideoCommand(const std::string& file, bool abs, const diagnostics::SequenceSettings& settings,
                     std::ostream& out, std::ostream& err) {
    using diagnostics::Outcome;
    const video::VideoReading v = video::ReadVideoFile(
        file, abs ? diagnostics::Procedure::AbsReading : diagnostics::Procedure::MotronicReading, settings);
    const std::vector<std::string> lines = video::VideoReadingLines(v);
    const diagnostics::Result& r = v.result;
    std::size_t said = 0;
    if (r.outcome == Outcome::Completed) {
        // The result first, one a line with its text; what to know of it after.
        if (abs) {
            out << r.pulses << '\t' << lines.at(0) << '\n';
            said = 1;
        } else {
            for (; said < r.codes.size(); ++said) out << r.codes[said] << '\t' << lines.at(said) << '\n';
        }
    }
    for (; said < lines.size(); ++said) err << "torvan: " << lines[said] << '\n';
    out << diagnostics::ToString(r.outcome) << '\n';
    return r.outcome == Outcome::Completed && !v.firstCodeLeftOut && !v.mayHaveMore ? 0 : 1;
}

}  // namespace shell
