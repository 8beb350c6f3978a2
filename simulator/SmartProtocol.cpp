/*
 * Cuts the adapter's incoming byte stream into three-byte commands and gives them meaning, and
 * builds the text of the input reply. Feed keeps an unfinished command between calls and passes
 * each complete one to Decode, which sorts it by its last two bytes. The remaining functions turn
 * commands and raw bytes into readable text for logs.
 */
#include "simulator/SmartProtocol.h"

#include <cstdio>

namespace simulator {

const char* ToString(SmartCommand::Kind kind) {
    switch (kind) {
        case SmartCommand::Kind::Identify: return "identify";
        case SmartCommand::Kind::ReadInputs: return "read inputs";
        case SmartCommand::Kind::AllOff: return "all outputs off";
        case SmartCommand::Kind::SetOutput: return "set output";
        case SmartCommand::Kind::Unknown: return "unknown";
    }
    return "?";
}

std::string Printable(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and print with extra F
        // digits; through the cast 0xE9 comes out as <E9>.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "<CR>";
        } else if (c == '\n') {
            out += "<LF>";
        } else if (u < 0x20 || u >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Needs exactly three bytes, which Feed guarantees. Whatever matches neither form keeps the
// default kind Unknown, so "=7\r" and "=12" are still reported with their raw bytes.
SmartCommand Decode(std::string raw) {
    SmartCommand cmd;
    const char arg = raw[1];
    const char last = raw[2];
    if (last == '\r') {
        switch (arg) {
            case '0': cmd.kind = SmartCommand::Kind::Identify; break;
            case '5': cmd.kind = SmartCommand::Kind::ReadInputs; break;
            case 'X': cmd.kind = SmartCommand::Kind::AllOff; break;
            default: break;
        }
    } else if (IsDigit(arg) && (last == '0' || last == '1')) {
        cmd.kind = SmartCommand::Kind::SetOutput;
        cmd.output = arg - '0';
        cmd.on = last == '1';
    }
    cmd.raw = std::move(raw);
    return cmd;
}

}  // namespace

std::vector<SmartCommand> SmartParser::Feed(std::string_view bytes) {
    std::vector<SmartCommand> out;
    for (const char c : bytes) {
        if (c == '=') {
            // Example: "=1=5\r" drops the two bytes "=1", counts them as discarded, and yields one
            // ReadInputs.
            discarded_ += pending_.size();
            pending_.assign(1, '=');
            continue;
        }
        if (pending_.empty()) {
            ++discarded_;
            continue;
        }
        if (pending_.size() == 1) {
            // "=<CR>" cannot begin a command; the CR is noise.
            if (c == '\r') {
                discarded_ += 2;
                pending_.clear();
            } else {
                pending_ += c;
            }
            continue;
        }
        pending_ += c;
        out.push_back(Decode(std::move(pending_)));
        // A moved-from string has no guaranteed content, so it is emptied explicitly before the
        // next byte tests its size.
        pending_.clear();
    }
    return out;
}

std::string InputsReply(bool in1, bool in2, bool in3) {
    std::string reply = "=5";
    reply += in1 ? '1' : '0';
    reply += in2 ? '1' : '0';
    reply += in3 ? '1' : '0';
    return reply;
}

}  // namespace simulator
