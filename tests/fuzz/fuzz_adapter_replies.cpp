// libFuzzer target: whatever bytes an adapter (or line noise) sends, the line
// splitter, the reply parsers and the smart protocol parser neither crash nor
// grow without bound, and the line splitter gives the same lines however the
// bytes are cut up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <glib.h>

#include "adapter/AdapterPort.h"
#include "platform/serial/LineReader.h"
#include "platform/util/SafeText.h"
#include "simulator/SmartProtocol.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

std::vector<std::string> Lines(platform::LineReader& r) {
    std::vector<std::string> out;
    while (auto line = r.TakeLine()) out.push_back(*line);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks where to cut the rest in two.
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

    // Small bounds so the fuzzer reaches the cutting-back paths.
    platform::LineReader whole(8, 4), split(8, 4);
    whole.Append(bytes);
    split.Append(bytes.substr(0, cut));
    split.Append(bytes.substr(cut));
    Check(whole.PartialSize() == split.PartialSize());
    const auto a = Lines(whole);
    const auto b = Lines(split);
    Check(a == b);
    Check(a.size() <= 4);
    for (const auto& line : a) {
        Check(line.size() <= 8);
        const std::string name = adapter::AdapterNameFromReply(line);
        // What a window will show: valid UTF-8, bounded.
        Check(g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr));
        Check(g_utf8_strlen(name.data(), static_cast<gssize>(name.size())) <=
              static_cast<glong>(platform::kMaxShownChars));
        // A reading only from three binary digits at positions 3 to 5, and exactly those.
        if (const auto in = adapter::ParseInputsReply(line)) {
            Check(line.size() >= 5);
            for (int pin = 1; pin <= 3; ++pin) {
                const char c = line[static_cast<std::size_t>(pin) + 1];
                Check(c == '0' || c == '1');
                Check(in->Active(static_cast<adapter::Input>(pin)) == (c == '1'));
            }
        } else {
            Check(line.size() < 5 || (line[2] != '0' && line[2] != '1') || (line[3] != '0' && line[3] != '1') ||
                  (line[4] != '0' && line[4] != '1'));
        }
    }

    platform::LineReader big;
    big.Append(bytes);
    for (const auto& line : Lines(big)) {
        (void)adapter::AdapterNameFromReply(line);
        (void)adapter::ParseInputsReply(line);
    }
    Check(big.PartialSize() <= platform::LineReader::kDefaultMaxLineBytes);

    simulator::SmartParser parser;
    std::size_t produced = 0;
    for (const auto& cmd : parser.Feed(bytes)) {
        Check(cmd.raw.size() == 3 && cmd.raw[0] == '=');
        if (cmd.kind == simulator::SmartCommand::Kind::SetOutput) Check(cmd.output >= 0 && cmd.output <= 9);
        produced += 3;
    }
    Check(produced + parser.Discarded() <= bytes.size());
    return 0;
}
