#include <filesystem>
#include <optional>

#include "tools/clipmaker/ClipEncoder.h"
#include "tools/clipmaker/ClipMaker.h"
#include "tools/clipmaker/FrameDrawer.h"
#include "tools/clipmaker/Schedule.h"

namespace clipmaker {

void WriteClip(const ClipSpec& spec, const std::string& path) {
    const std::vector<double> times = FrameTimes(spec);
    detail::FrameDrawer drawer(spec);
    std::optional<detail::ClipEncoder> encoder;
    encoder.emplace(spec, path);
    try {
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double duration = i + 1 < times.size() ? times[i + 1] - times[i] : 1.0 / spec.fps;
            encoder->Push(drawer.Draw(i, times[i]), times[i], duration);
        }
        encoder->Finish();
    } catch (const ClipError&) {
        // The file is open by now: a half-written clip is no clip. The
        // pipeline lets go of it first.
        encoder.reset();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}

}  // namespace clipmaker
