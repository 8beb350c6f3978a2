/*
 * Implements the two kinds of adapter behind the Adapter interface, along with the text format of
 * the smart one's commands and replies. Basic works straight on the modem lines; Smart writes
 * commands and runs the first reply line through ParseInputsReply. Neither holds state: the port
 * comes in with each call that needs it, so BasicAdapter and SmartAdapter can hand out one shared
 * constant object apiece.
 */
#include "adapter/Adapter.h"

#include <stdexcept>

#include "platform/util/SafeText.h"

namespace adapter {

namespace {

class Basic final : public Adapter {
public:
    std::string_view Key() const override { return "basic"; }
    bool AnswersCommands() const override { return false; }
    bool ResetsAbsWithBreak() const override { return true; }
    InputsReading Read(platform::SerialPort& line) const override {
        return {ReadStatus::Reading, {line.CTS(), line.DSR(), line.DCD()}};
    }
    void Switch(platform::SerialPort& line, Output output, bool on) const override {
        // Whatever is not output 1 lands on RTS, so a further Output value would need its own
        // branch here.
        if (output == Output::One)
            line.SetDTR(on);
        else
            line.SetRTS(on);
    }
    void AllOff(platform::SerialPort& line) const override {
        line.SetRTS(false);
        line.SetDTR(false);
    }
    ReleaseSteps Release() const override { return {.dropLines = true}; }
};

class Smart final : public Adapter {
public:
    std::string_view Key() const override { return "smart"; }
    bool AnswersCommands() const override { return true; }
    bool ResetsAbsWithBreak() const override { return false; }
    InputsReading Read(platform::SerialPort& line) const override {
        if (!line.IsOpen()) return {};  // a closed port never answers
        // What was waiting goes first, so the first line after the command is
        // its answer; an incomplete line is none.
        line.DiscardInput();
        line.Write(kCmdReadInputs);
        line.WaitForLine(kReplyWaitMs);
        // An empty or malformed line falls through to the default InputsReading, whose status is
        // NoReading.
        if (const auto inputs = ParseInputsReply(line.ReadLine())) return {ReadStatus::Reading, *inputs};
        return {};
    }
    void Switch(platform::SerialPort& line, Output output, bool on) const override {
        // The enumerator's value is the digit sent: Output::Three switched on gives "=31".
        line.Write(OutputCommand(static_cast<int>(output), on));
    }
    void AllOff(platform::SerialPort& line) const override { line.Write(kCmdAllOff); }
    ReleaseSteps Release() const override { return {.allOffCommand = true}; }
};

}  // namespace

const Adapter& BasicAdapter() {
    // Built on the first call and kept until the program exits, so a pointer to it, as AdapterPort
    // stores, stays valid.
    static const Basic basic;
    return basic;
}

const Adapter& SmartAdapter() {
    static const Smart smart;
    return smart;
}

std::string OutputCommand(int output, bool on) {
    // The digit is made by adding to '0'; 10 would come out as ':'.
    if (output < 0 || output > 9) throw std::invalid_argument("adapter output must be one digit");
    std::string cmd = "=";
    cmd += static_cast<char>('0' + output);
    cmd += on ? '1' : '0';
    return cmd;
}

std::string AdapterNameFromReply(std::string_view line) {
    const auto space = line.find(' ');
    return platform::SafeText(space == std::string_view::npos ? line : line.substr(space + 1));
}

std::optional<Inputs> ParseInputsReply(std::string_view line) {
    // The length check makes indexes 2 to 4 valid. Characters after the fifth are ignored:
    // "xx101yy" reads inputs 1 and 3 active, 2 inactive.
    if (line.size() < 5) return std::nullopt;
    for (std::size_t i = 2; i < 5; ++i)
        if (line[i] != '0' && line[i] != '1') return std::nullopt;
    return Inputs{line[2] == '1', line[3] == '1', line[4] == '1'};
}

}  // namespace adapter
