#pragma once
#include <array>
#include <string>
#include <string_view>

namespace speedometer {

// The editing rules of a tyre size entry: three digit places, each a digit or blank, and nothing else.
// Typing overwrites the place at the cursor; deleting blanks places instead of closing them up, so the
// digits keep their places. Positions count places from 0 to 3 (after the last).
struct SizeMask {
    static constexpr int kPlaces = 3;
    std::array<char, kPlaces> places{' ', ' ', ' '};

    // The places as the entry holds them: digits and blanks with the trailing blanks dropped, "" when all are
    // blank.
    std::string Text() const;
    // What the entry shows: every place, blanks as `blank` ("_" while the user edits, " " otherwise).
    std::string Display(char blank) const;

    // Any text made into places: blanks and "_" are blank places, digits fill places in order, everything
    // else is dropped; the rest of three places is blank, more than three are cut. Used when a text is set
    // and when the toolkit changed the text by a way of its own (a paste, a cut, a drop).
    static SizeMask FromText(std::string_view text);

    // A key at the cursor with the selection [selStart, selEnd) (empty when they are equal). Each returns the
    // cursor afterwards.
    int TypeDigit(char digit, int cursor, int selStart, int selEnd);  // selection blanked, then overwrite
    int Backspace(int cursor, int selStart, int selEnd);              // the selection or the place before
    int Delete(int cursor, int selStart, int selEnd);                 // the selection or the place at the cursor

private:
    bool BlankSelection(int selStart, int selEnd);
};

}  // namespace speedometer
