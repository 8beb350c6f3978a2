// The editing rules of the tyre size entries: three digit places, overwritten and blanked in place.
#include <gtest/gtest.h>

#include "speedometer/SizeMask.h"

namespace {

using speedometer::SizeMask;

// Digits take the places from left to right. A space or underscore uses up a place and leaves it
// blank, while other characters are dropped without using one, so "-1a2.b3" fills all three places
// but "1_7" keeps its gap.
TEST(SizeMask, TextsBecomeThreePlaces) {
    const struct {
        const char* text;
        const char* places;  // as shown while editing
        // Trailing blanks are dropped, but a leading or inner one stays as a space: "_8_" reads as
        // " 8".
        const char* read;    // as the calculator reads it
    } cases[] = {
        {"", "___", ""},           {"140", "140", "140"}, {"80", "80_", "80"},
        {" 8", "_8_", " 8"},       {"1_7", "1_7", "1 7"}, {"12345", "123", "123"},  // no fourth place
        {"-1a2.b3", "123", "123"},                                                  // signs and letters have no place
        {"9\xc3\xa4", "9__", "9"},  // nor has anything outside the digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SizeMask m = SizeMask::FromText(c.text);
        EXPECT_EQ(m.Display('_'), c.places);
        EXPECT_EQ(m.Text(), c.read);
    }
}

TEST(SizeMask, KeysOverwriteAndBlankInPlace) {
    enum Key { Digit, Backspace, Delete };
    const struct {
        const char* name;
        const char* before;
        Key key;
        char digit;
        // Positions count the gaps between places, 0 to 3, and the selection's end is exclusive: 1
        // to 3 covers the second and third places, so "140" becomes "1__". Equal ends mean no
        // selection.
        int cursor, selStart, selEnd;
        const char* after;
        // Blanking does not shift the later digits. A blanked selection leaves the cursor at its
        // start, and a typed digit then moves it on by one, so a 2 typed over 0 to 3 ends at 1.
        int cursorAfter;
    } cases[] = {
        {"digit overwrites at the cursor", "140", Digit, '5', 1, 1, 1, "150", 2},
        {"digit after the last place does nothing", "140", Digit, '5', 3, 3, 3, "140", 3},
        {"digit over a selection blanks it first", "140", Digit, '2', 3, 0, 3, "2__", 1},
        {"backspace blanks the place before", "140", Backspace, 0, 2, 2, 2, "1_0", 1},
        {"backspace at the start does nothing", "140", Backspace, 0, 0, 0, 0, "140", 0},
        {"backspace blanks a selection", "140", Backspace, 0, 3, 1, 3, "1__", 1},
        {"delete blanks the place at the cursor", "140", Delete, 0, 0, 0, 0, "_40", 0},
        {"delete at the end does nothing", "140", Delete, 0, 3, 3, 3, "140", 3},
        {"delete blanks a selection made backwards", "140", Delete, 0, 0, 2, 0, "__0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SizeMask m = SizeMask::FromText(c.before);
        int cursor = 0;
        switch (c.key) {
            case Digit: cursor = m.TypeDigit(c.digit, c.cursor, c.selStart, c.selEnd); break;
            case Backspace: cursor = m.Backspace(c.cursor, c.selStart, c.selEnd); break;
            case Delete: cursor = m.Delete(c.cursor, c.selStart, c.selEnd); break;
        }
        EXPECT_EQ(m.Display('_'), c.after);
        EXPECT_EQ(cursor, c.cursorAfter);
    }
}

}  // namespace
