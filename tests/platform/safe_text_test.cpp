/*
 * Checks that SafeText turns arbitrary bytes into bounded, valid UTF-8: good text passes, bad
 * bytes become U+FFFD, and the length limit counts characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/util/SafeText.h"

using platform::SafeText;

TEST(SafeText, ValidShortTextsPassUnchanged) {
    for (const std::string t : {"", "R 1100 S", "Zündung aus", "Ærø ŁÓDŹ ß €"}) EXPECT_EQ(SafeText(t), t);
}

TEST(SafeText, InvalidBytesBecomeReplacementCharacters) {
    // The literal is split after \xff because a hexadecimal escape would otherwise take in the b
    // as a further digit.
    const struct {
        std::string in, out;
    } cases[] = {
        {"a\xff"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3", "\xEF\xBF\xBD"},                    // a cut-off two-byte character
        {"x\xE2\x82", "x\xEF\xBF\xBD\xEF\xBF\xBD"},  // a cut-off three-byte character: one mark per byte
        {std::string("n\0l", 3), "n\xEF\xBF\xBDl"},  // a NUL would end the text early
    };
    for (const auto& c : cases) EXPECT_EQ(SafeText(c.in), c.out) << c.in;
}

TEST(SafeText, LongTextsAreCutByCharactersNotBytes) {
    EXPECT_EQ(SafeText(std::string(10'000'000, 'x')).size(), platform::kMaxShownChars);
    const std::string umlauts = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += "ü";
        return s;
    }();
    const std::string cut = SafeText(umlauts, 5);
    // Five characters of two bytes each, so ten bytes remain and no character is split.
    EXPECT_EQ(cut, "üüüüü");
    // Replacement marks count towards the limit too: 5000 bad bytes give three marks.
    EXPECT_EQ(SafeText(std::string(5000, '\xff'), 3), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}
