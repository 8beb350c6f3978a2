#pragma once
#include <stdexcept>
#include <string>
#include <vector>

// The clip maker: videos of a motorcycle's fault lamp blinking, as a phone
// would film it, for the tests and benchmarks of the blink reader. Every clip
// follows from its ClipSpec alone: the same spec always gives the same frames
// at the same times.
namespace clipmaker {

// A stretch of time, in seconds from the clip's start, in which the lamp is
// lit; one starting before 0 was under way when filming began.
struct Lit {
    double start = 0;
    double end = 0;
};

enum class Codec { Vp8Webm, H264Mp4, MjpegAvi };

// What makes filming hard. All of it is off by default: a still, sharp,
// clean picture at a steady frame rate.
struct Conditions {
    double noise = 0;                // sensor noise: standard deviation in grey levels (0..255)
    double blur = 0;                 // out of focus: how far a point spreads (standard deviation), output pixels
    bool handHeld = false;           // the whole picture drifts slowly and turns a little (up to about 2 degrees)
    bool exposurePumping = false;    // the picture's gain drifts slowly and darkens about 0.3 s after the lamp lights
    bool steadyLight = false;        // a light brighter than the lamp, always on, elsewhere in view
    bool flickerLight = false;       // a lamp on the 50 Hz mains (100 Hz flicker), beating with the frame rate
    double dropFraction = 0;         // this share of the frames is missing; the next frame's time shows the gap
    bool variableFrameRate = false;  // intervals vary from 0.6 to 1.6 periods; frame count and length stay
};

struct ClipSpec {
    int width = 320, height = 240;
    double fps = 30;
    double seconds = 0;  // length; 0: until 2 s after the last lit interval ends
    std::vector<Lit> lit;
    double lampX = 0.5, lampY = 0.55;  // lamp centre as a share of width and height (at t = 0 when hand-held)
    double lampDiameter = 24;          // pixels of the output size
    bool led = false;                  // a small LED in a black plug instead of a dashboard warning lamp
    Conditions conditions;
    Codec codec = Codec::Vp8Webm;
    unsigned seed = 1;  // every random choice (noise, drift, drops, frame intervals) comes from it
};

// A failure to make a clip: a spec that cannot be filmed, a missing GStreamer
// element (the message names the Debian package that has it) or GStreamer's
// own reason.
class ClipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lamp's lit intervals while the engine unit blinks `codes` (four digits
// each, the first not 0), its first flash at `firstFlash` seconds, with the
// engine unit's usual timing. Throws ClipError for a malformed code.
std::vector<Lit> EngineCodes(const std::vector<std::string>& codes, double firstFlash);

// The lit intervals of the ABS unit's group of `count` pulses (0..15) from
// `firstFlash` seconds. Throws ClipError outside 0..15.
std::vector<Lit> AbsPulses(int count, double firstFlash);

// The clip's length in seconds (spec.seconds, or 2 s after the last lit interval).
double ClipSeconds(const ClipSpec& spec);

// The presentation time, in seconds, of every frame the clip holds, in order:
// the first frame at 0, dropped frames left out and variable intervals
// applied. Throws ClipError for a spec that cannot be filmed.
std::vector<double> FrameTimes(const ClipSpec& spec);

// How much of the exposure of frame `index` (of FrameTimes) the lamp was lit:
// 0 dark, 1 lit all along. A frame exposes from its time for half a nominal
// frame period.
double LitShare(const ClipSpec& spec, int index);

// The lamp's centre in output pixels at `time`: where it was put, moved by the
// hand-held drift.
struct Point {
    double x = 0, y = 0;
};
Point LampAt(const ClipSpec& spec, double time);

// Writes the clip to `path` (the file is replaced). Throws ClipError with the
// reason when it cannot; an AVI refuses dropped frames and a variable frame
// rate, as it holds one constant rate.
void WriteClip(const ClipSpec& spec, const std::string& path);

}  // namespace clipmaker
