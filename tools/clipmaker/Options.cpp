/*
 * Turns command-line words into a ClipJob. ParseClipOptions walks the words once through a Reader,
 * which hands out an option and then its value, and stores each number after a range check.
 * Whatever depends on several options waits until the walk is over: the lit intervals, the codec,
 * the check of the whole spec and the output folder, in that order. Bad input leaves as
 * OptionError; a ClipError from the schedule is rewrapped with the option or the output file in
 * front.
 */
#include "tools/clipmaker/Options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include "tools/clipmaker/Schedule.h"

namespace clipmaker {

namespace {

// The whole of `text` as a finite number, or nothing.
std::optional<double> Number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    // Text left over after the number fails, so "24px" is refused. from_chars accepts "inf" and
    // "nan", which is why isfinite is asked too.
    if (error != std::errc() || rest != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline yields nothing after a final separator, so the empty last part is added here:
    // "1234," gives "1234" and "", and EngineCodes then refuses the empty code instead of
    // overlooking the stray comma.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// A cursor over the arguments. It holds a reference and hands out references into the same vector,
// so the vector must outlive the Reader and stay unchanged.
class Reader {
public:
    explicit Reader(const std::vector<std::string>& args) : args_(args) {}

    bool Done() const { return next_ >= args_.size(); }
    // Call it only while Done() is false: the index is not checked here.
    const std::string& Take() { return args_[next_++]; }

    // The value after `option`.
    const std::string& Value(const std::string& option) {
        if (Done()) throw OptionError(option + " needs a value");
        // Whatever comes next is the value, even with a leading dash; that is how "--first-flash
        // -1" works.
        return Take();
    }
    double Real(const std::string& option, double low, double high) {
        const std::string& text = Value(option);
        const std::optional<double> value = Number(text);
        // Both limits are themselves allowed.
        if (!value || *value < low || *value > high) {
            throw OptionError(option + " " + text + ": expected a number from " + Format(low) + " to " + Format(high));
        }
        return *value;
    }
    int Whole(const std::string& option, int low, int high) {
        const std::string& text = Value(option);
        const std::optional<double> value = Number(text);
        if (!value || *value != std::floor(*value) || *value < low || *value > high) {
            throw OptionError(option + " " + text + ": expected a whole number from " + std::to_string(low) + " to " +
                              std::to_string(high));
        }
        // The value is whole and within int limits by now, so the cast loses nothing; "2e1" passes
        // as 20.
        return static_cast<int>(*value);
    }
    // Two numbers joined by `separator` ("320x240", "0.5,0.5").
    std::pair<double, double> Pair(const std::string& option, char separator) {
        const std::string& text = Value(option);
        const std::vector<std::string> parts = Split(text, separator);
        std::optional<double> a, b;
        // With one part or three, as in "320x240x1", both numbers stay unset and the error below
        // is thrown.
        if (parts.size() == 2) a = Number(parts[0]), b = Number(parts[1]);
        if (!a || !b) {
            throw OptionError(option + " " + text + ": expected two numbers joined by '" + std::string(1, separator) +
                              "'");
        }
        return {*a, *b};
    }

private:
    static std::string Format(double v) {
        // A stream prints 0.9 as "0.9", where std::to_string would print "0.900000".
        std::ostringstream out;
        out << v;
        return out.str();
    }

    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

Codec CodecNamed(const std::string& name) {
    if (name == "vp8") return Codec::Vp8Webm;
    if (name == "h264") return Codec::H264Mp4;
    if (name == "mjpeg") return Codec::MjpegAvi;
    throw OptionError("--codec " + name + ": expected vp8, h264 or mjpeg");
}

Codec CodecOfFile(const std::string& out) {
    // The comparison is case-sensitive: ".MP4" matches none of these and needs --codec.
    const std::string extension = std::filesystem::path(out).extension().string();
    if (extension == ".webm") return Codec::Vp8Webm;
    if (extension == ".mp4") return Codec::H264Mp4;
    if (extension == ".avi") return Codec::MjpegAvi;
    throw OptionError(out + ": cannot tell the codec from the extension (.webm, .mp4 or .avi); name it with --codec");
}

}  // namespace

ClipJob ParseClipOptions(const std::vector<std::string>& args, const std::string& folder) {
    ClipJob job;
    ClipSpec& spec = job.spec;
    Conditions& c = spec.conditions;
    // Kept aside until the loop ends, because --first-flash may follow --codes or --abs and shifts
    // their flashes. Being optional they also tell "not given" from a value of zero: "--abs 0"
    // counts as given.
    std::optional<std::vector<std::string>> codes;
    std::optional<int> absCount;
    std::optional<Codec> codec;
    double firstFlash = 2.0;
    Reader in(args);
    while (!in.Done()) {
        const std::string& arg = in.Take();
        if (arg == "--codes") {
            const std::string& text = in.Value(arg);
            codes = Split(text, ',');
        } else if (arg == "--abs") {
            absCount = in.Whole(arg, 0, 15);
        } else if (arg == "--first-flash") {
            firstFlash = in.Real(arg, -60, 3600);  // before 0: the clip starts inside the output
        } else if (arg == "--size") {
            const auto [w, h] = in.Pair(arg, 'x');
            // Tested as doubles, before the casts below, because a number too large for an int
            // must not reach them.
            if (w != std::floor(w) || h != std::floor(h) || w < 16 || h < 16 || w > 7680 || h > 4320 ||
                std::fmod(w, 2) != 0 || std::fmod(h, 2) != 0) {
                throw OptionError("--size: expected even whole pixels, 16x16 to 7680x4320");
            }
            spec.width = static_cast<int>(w);
            spec.height = static_cast<int>(h);
        } else if (arg == "--fps") {
            spec.fps = in.Real(arg, 1, 240);
        } else if (arg == "--seconds") {
            // 0 means the default length, which ClipSeconds works out from the last flash.
            spec.seconds = in.Real(arg, 0, 3600);
        } else if (arg == "--lamp") {
            const auto [x, y] = in.Pair(arg, ',');
            if (x < 0 || x > 1 || y < 0 || y > 1) throw OptionError("--lamp: expected shares of the picture, 0..1");
            spec.lampX = x;
            spec.lampY = y;
        } else if (arg == "--lamp-size") {
            // The limit here is only the greatest height allowed; the size of this picture may
            // still follow on the line, so CheckSpec compares the two later.
            spec.lampDiameter = in.Real(arg, 1, 4320);
        } else if (arg == "--led") {
            spec.led = true;
        } else if (arg == "--noise") {
            c.noise = in.Real(arg, 0, 128);
        } else if (arg == "--blur") {
            c.blur = in.Real(arg, 0, 100);
        } else if (arg == "--hand-held") {
            c.handHeld = true;
        } else if (arg == "--exposure") {
            c.exposurePumping = true;
        } else if (arg == "--steady-light") {
            c.steadyLight = true;
        } else if (arg == "--flicker") {
            c.flickerLight = true;
        } else if (arg == "--drop") {
            c.dropFraction = in.Real(arg, 0, 0.9);
        } else if (arg == "--vfr") {
            c.variableFrameRate = true;
        } else if (arg == "--codec") {
            codec = CodecNamed(in.Value(arg));
        } else if (arg == "--seed") {
            spec.seed = static_cast<unsigned>(in.Whole(arg, 0, 2147483647));
        } else if (arg.starts_with("-") && arg.size() > 1) {
            // A lone "-" does not come here; it counts as an output name.
            throw OptionError("unknown option " + arg);
        } else if (!job.out.empty()) {
            throw OptionError("more than one output file: " + job.out + " and " + arg);
        } else {
            job.out = arg;
        }
    }
    if (job.out.empty()) throw OptionError("no output file");
    if (codes && absCount) throw OptionError("--codes and --abs: a clip shows either the engine or the ABS unit");
    try {
        // At most one of the two is set by now, so neither overwrites the other's flashes. With
        // neither, the spec keeps the intervals it was created with.
        if (codes) spec.lit = EngineCodes(*codes, firstFlash);
        if (absCount) spec.lit = AbsPulses(*absCount, firstFlash);
    } catch (const ClipError& e) {
        throw OptionError(std::string(codes ? "--codes: " : "--abs: ") + e.what());
    }
    // The extension is looked at only without --codec, so a file of any name can be written once
    // the codec is named.
    spec.codec = codec ? *codec : CodecOfFile(job.out);
    try {
        // Comes after the codec is settled, because what CheckSpec allows depends on it: an AVI
        // takes no variable rate.
        detail::CheckSpec(spec);
    } catch (const ClipError& e) {
        throw OptionError(job.out + ": " + e.what());
    }
    // Done last, so that the messages above quote the name as it was typed.
    if (!folder.empty() && std::filesystem::path(job.out).is_relative()) {
        job.out = (std::filesystem::path(folder) / job.out).string();
    }
    return job;
}

// Quotes have no special meaning here, so an argument in a batch file cannot contain a blank.
std::vector<std::string> SplitBatchLine(const std::string& line) {
    std::vector<std::string> args;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        // Only a # at the start of the first word makes a comment; in "a.mp4 #2" the second word
        // is an ordinary argument.
        if (args.empty() && word.starts_with("#")) break;
        args.push_back(word);
    }
    return args;
}

// The defaults and limits below are plain text: when one changes in the code, it has to be changed
// here too.
const char* OptionsHelp() {
    return "Usage: torvan-clipmaker [options] OUT\n"
           "       torvan-clipmaker --batch FILE\n"
           "Draws a video of a blinking fault lamp as a phone would film it.\n"
           "\n"
           "What blinks:\n"
           "  --codes C1,C2,...   the engine unit's blink codes (four digits each)\n"
           "  --abs N             the ABS unit's group of N pulses (0..15)\n"
           "  --first-flash S     first flash at S seconds (default 2; below 0 the clip starts inside it)\n"
           "Picture:\n"
           "  --size WxH          picture size in pixels (default 320x240)\n"
           "  --fps N             frames a second (default 30)\n"
           "  --seconds S         length (default: 2 s after the last flash)\n"
           "  --lamp X,Y          lamp centre as shares of width and height (default 0.5,0.55)\n"
           "  --lamp-size PX      lamp diameter in pixels (default 24)\n"
           "  --led               a small LED in a plug instead of a dashboard lamp\n"
           "Conditions:\n"
           "  --noise SIGMA       sensor noise in grey levels\n"
           "  --blur PX           out of focus by PX pixels\n"
           "  --hand-held         the picture drifts and turns slowly\n"
           "  --exposure          the auto-exposure drifts and reacts to the lamp\n"
           "  --steady-light      a brighter light, always on, elsewhere in view\n"
           "  --flicker           a light on the mains, flickering at 100 Hz\n"
           "  --drop SHARE        this share of frames is missing (0..0.9)\n"
           "  --vfr               variable frame intervals, as a phone's\n"
           "Output:\n"
           "  --codec vp8|h264|mjpeg  default: from OUT's extension (.webm, .mp4, .avi)\n"
           "  --seed N            random choices (default 1): the same options make the same clip\n"
           "  --batch FILE        one clip per line of FILE (options and OUT; # starts a comment line);\n"
           "                      relative OUTs lie in FILE's folder\n"
           "\n"
           "Exit status: 0 all clips written, 1 a clip failed, 2 bad options.\n";
}

}  // namespace clipmaker
