/*
 * Turns a finished reading into display lines by switching on its outcome. A completed reading
 * gives its result texts, an unclear or unreadable one gives the reason, a cancelled one gives
 * nothing, and the remaining outcomes use the failure lines from diagnostics. The two local
 * helpers choose the reason text and fill in placeholders; no state is kept between calls.
 */
#include "video/VideoLines.h"

#include "diagnostics/DiagnosticSession.h"
#include "diagnostics/FaultTables.h"
#include "diagnostics/ReadingLines.h"
#include "i18n/ResourceStrings.h"

namespace video {

namespace {

std::string UnclearLine(Unclear why) {
    switch (why) {
        case Unclear::Faint: return i18n::Text("unitmain.video_faint");
        case Unclear::Line: return i18n::Text("unitmain.video_glitches");
        case Unclear::Gaps: return i18n::Text("unitmain.video_gaps");
        case Unclear::StartsInside: return i18n::Text("unitmain.video_starts_inside");
        case Unclear::EndsEarly: return i18n::Text("unitmain.video_ends_early");
        case Unclear::None: break;
    }
    return i18n::Text("unitmain.signal_unclear");
}

// Fills only the first "%1"; a text without that marker comes back unchanged and the value is not
// shown.
std::string Replaced(std::string text, const std::string& value) {
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

}  // namespace

std::vector<std::string> VideoReadingLines(const VideoReading& v) {
    using diagnostics::Outcome;
    const diagnostics::Result& r = v.result;
    std::vector<std::string> lines;
    switch (r.outcome) {
        case Outcome::Completed:
            if (r.procedure == diagnostics::Procedure::AbsReading) {
                const auto texts = diagnostics::AbsTextsCurrent();
                // The range check guards the index: 3 pulses pick texts[3], while 0 or 9 fall back
                // to the fixed text.
                lines.push_back(r.pulses >= 1 && r.pulses <= 8 ? texts[static_cast<std::size_t>(r.pulses)]
                                                               : i18n::Text("unitmain.mot_14"));
                // Leaves the outer switch, so an ABS reading skips the code table and both notes
                // below.
                break;
            }
            {
                const auto table = diagnostics::MotronicCodeTableTexts();
                for (const auto& code : r.codes) lines.push_back(diagnostics::GET_ERROR(code, table));
            }
            // Reached only for completed engine readings: when ReadClip drops the sole code, the
            // outcome becomes SignalUnclear and the reason line stands alone.
            if (v.firstCodeLeftOut) lines.push_back(i18n::Text("unitmain.video_first_left_out"));
            if (v.mayHaveMore) lines.push_back(i18n::Text("unitmain.video_may_have_more"));
            break;
        case Outcome::SignalUnclear: lines.push_back(UnclearLine(v.unclear)); break;
        case Outcome::VideoUnreadable:
            lines.push_back(i18n::Text("unitmain.video_unreadable"));
            switch (v.problemKind) {
                case VideoError::Kind::NoFile:
                    lines.push_back(i18n::Text("unitmain.video_no_file") + " " + v.problem);
                    break;
                case VideoError::Kind::NoPicture: lines.push_back(i18n::Text("unitmain.video_no_picture")); break;
                case VideoError::Kind::SizeChanges: lines.push_back(i18n::Text("unitmain.video_size_changes")); break;
                case VideoError::Kind::MissingPlugin:
                    lines.push_back(Replaced(i18n::Text("unitmain.video_missing_unknown"), v.problem));
                    // An empty package leaves just the line naming the problem.
                    if (!v.package.empty())
                        lines.push_back(Replaced(i18n::Text("unitmain.video_missing_plugin"), v.package));
                    break;
                case VideoError::Kind::Unreadable: lines.push_back(v.problem); break;
            }
            break;
        case Outcome::Cancelled: break;
        // PulseTimeout and LampNotFound, which ReadClip can return, end up here.
        default: lines = diagnostics::FailureLines(r.outcome); break;
    }
    return lines;
}

}  // namespace video
