/*
 * Keeps a fixed row of digit places and applies set, type and delete operations to it. The edit
 * methods change the places and return the new cursor, which the caller has to put into effect.
 */
#include "speedometer/SizeMask.h"

#include <algorithm>

namespace speedometer {

std::string SizeMask::Text() const {
    // Leading and inner blanks stay: places '1', ' ', '0' give "1 0".
    std::string text(places.begin(), places.end());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string SizeMask::Display(char blank) const {
    std::string text(places.begin(), places.end());
    std::replace(text.begin(), text.end(), ' ', blank);
    return text;
}

SizeMask SizeMask::FromText(std::string_view text) {
    SizeMask mask;
    int at = 0;
    for (char c : text) {
        if (at == kPlaces) break;
        // Characters that are neither blank nor digit use up no place, so "1a3" fills two.
        if (c == ' ' || c == '_')
            mask.places[static_cast<std::size_t>(at++)] = ' ';
        else if (c >= '0' && c <= '9')
            mask.places[static_cast<std::size_t>(at++)] = c;
    }
    return mask;
}

// Takes the ends in either order and clamps them. The result tells the callers whether a selection
// was there, in which case Backspace and Delete stop at its start.
bool SizeMask::BlankSelection(int selStart, int selEnd) {
    const int from = std::clamp(std::min(selStart, selEnd), 0, kPlaces);
    const int to = std::clamp(std::max(selStart, selEnd), 0, kPlaces);
    for (int i = from; i < to; ++i) places[static_cast<std::size_t>(i)] = ' ';
    return from < to;
}

int SizeMask::TypeDigit(char digit, int cursor, int selStart, int selEnd) {
    if (digit < '0' || digit > '9') return cursor;
    // With "130" fully selected, typing 9 blanks all three, writes at place 0 and returns cursor
    // 1.
    if (BlankSelection(selStart, selEnd)) cursor = std::min(selStart, selEnd);
    cursor = std::clamp(cursor, 0, kPlaces);
    if (cursor == kPlaces) return cursor;  // every place is behind the cursor: nothing to overwrite
    places[static_cast<std::size_t>(cursor)] = digit;
    return cursor + 1;
}

int SizeMask::Backspace(int cursor, int selStart, int selEnd) {
    if (BlankSelection(selStart, selEnd)) return std::clamp(std::min(selStart, selEnd), 0, kPlaces);
    cursor = std::clamp(cursor, 0, kPlaces);
    if (cursor == 0) return 0;
    places[static_cast<std::size_t>(cursor - 1)] = ' ';
    return cursor - 1;
}

int SizeMask::Delete(int cursor, int selStart, int selEnd) {
    if (BlankSelection(selStart, selEnd)) return std::clamp(std::min(selStart, selEnd), 0, kPlaces);
    cursor = std::clamp(cursor, 0, kPlaces);
    if (cursor < kPlaces) places[static_cast<std::size_t>(cursor)] = ' ';
    return cursor;
}

}  // namespace speedometer
