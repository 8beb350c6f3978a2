#include "platform/serial/LineReader.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

LineReader::LineReader(std::size_t maxLineBytes, std::size_t maxLines)
    : maxLineBytes_(maxLineBytes), maxLines_(maxLines) {
    // A bound of one byte could never hold the CR of a pair, and no finished
    // line could ever wait.
    if (maxLineBytes_ < 2 || maxLines_ < 1) throw std::invalid_argument("LineReader bounds too small");
}

void LineReader::Append(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\n' && !partial_.empty() && partial_.back() == '\r') {
            partial_.pop_back();
            FinishLine();
            continue;
        }
        partial_.push_back(c);
        if (partial_.size() >= 2 * maxLineBytes_ + 2) TrimPartial();
    }
}

// Keeps the newest maxLineBytes_ bytes plus one: the last byte may be the CR
// of a pair whose LF is still to come, and it must not cost the line a byte.
void LineReader::TrimPartial() {
    if (partial_.size() > maxLineBytes_ + 1) partial_.erase(0, partial_.size() - (maxLineBytes_ + 1));
}

void LineReader::FinishLine() {
    if (partial_.size() > maxLineBytes_) partial_.erase(0, partial_.size() - maxLineBytes_);
    if (lines_.size() >= maxLines_) lines_.pop_front();
    lines_.push_back(std::move(partial_));
    partial_.clear();
}

std::optional<std::string> LineReader::TakeLine() {
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

std::size_t LineReader::PartialSize() const { return std::min(partial_.size(), maxLineBytes_); }

void LineReader::Clear() {
    lines_.clear();
    partial_.clear();
}

}  // namespace platform
