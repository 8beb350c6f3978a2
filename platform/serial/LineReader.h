#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Splits received bytes into lines ended by the pair CR LF. A lone CR or a
// lone LF is an ordinary byte of the line; only the pair ends it, and the pair
// may arrive split across two reads.
//
// Memory is bounded whatever arrives: a line keeps at most its last
// `maxLineBytes` bytes (a flood without CR LF drops its oldest bytes), and at
// most `maxLines` finished lines wait to be taken (the oldest goes first).
class LineReader {
public:
    static constexpr std::size_t kDefaultMaxLineBytes = 4096;
    static constexpr std::size_t kDefaultMaxLines = 256;

    explicit LineReader(std::size_t maxLineBytes = kDefaultMaxLineBytes, std::size_t maxLines = kDefaultMaxLines);

    void Append(std::string_view bytes);

    // The oldest finished line without its CR LF, or nothing.
    std::optional<std::string> TakeLine();

    bool HasLine() const { return !lines_.empty(); }
    // True when no byte at all is waiting, finished line or not.
    bool Empty() const { return lines_.empty() && partial_.empty(); }
    // Bytes of the line still being received (a trailing CR included).
    std::size_t PartialSize() const;
    void Clear();

private:
    void FinishLine();
    void TrimPartial();

    std::size_t maxLineBytes_;
    std::size_t maxLines_;
    std::deque<std::string> lines_;
    // Grows to twice the bound before it is cut back, so a flood costs
    // amortised constant time per byte.
    std::string partial_;
};

}  // namespace platform
