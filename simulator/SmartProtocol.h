#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace simulator {

// One command of the smart adapter. On the wire every command is three bytes
// starting with '=': a letter or single-digit argument followed by CR
// ("=0\r" identify, "=5\r" report inputs, "=X\r" all outputs off), or an
// output number and a state digit without terminator ("=11", "=30").
struct SmartCommand {
    enum class Kind { Identify, ReadInputs, AllOff, SetOutput, Unknown };
    Kind kind = Kind::Unknown;
    int output = 0;   // SetOutput: 0..9
    bool on = false;  // SetOutput
    std::string raw;  // the three bytes as received
    bool operator==(const SmartCommand&) const = default;
};

const char* ToString(SmartCommand::Kind kind);
// "=11", "=0<CR>" ... with CR shown as <CR>, for logs.
std::string Printable(std::string_view bytes);

// Byte-stream parser. Bytes may arrive in any split. An '=' always starts a
// new command (an unfinished one is dropped), so after garbage the parser is
// back in step at the next '='. Bytes outside a command are skipped. Three
// bytes that fit no command come out as Kind::Unknown.
class SmartParser {
public:
    std::vector<SmartCommand> Feed(std::string_view bytes);
    // Bytes skipped or dropped so far (noise, broken commands).
    std::size_t Discarded() const { return discarded_; }

private:
    std::string pending_;  // "=" plus up to one more byte
    std::size_t discarded_ = 0;
};

// The reply line of "=5" without CR LF: "=5" and one '1'/'0' per input #1..#3.
std::string InputsReply(bool in1, bool in2, bool in3);

}  // namespace simulator
