#include <gtest/gtest.h>

#include "diagnostics/FaultTables.h"

using namespace diagnostics;

TEST(FaultTables, EngineCodesKeepTheirTableOrderAndGermanTexts) {
    const auto table = MotronicCodeTableTexts();
    // The table is searched from the front, so its order is part of its meaning.
    EXPECT_EQ(table[4].Code, "1224");
    EXPECT_EQ(table[5].Code, "1215");
    EXPECT_EQ(table[6].Code, "2342");
    EXPECT_EQ(table[7].Code, "2341");
    EXPECT_EQ(table[3].Text, "Temperaturfühler Kühlwasser");
    EXPECT_EQ(table[11].Text, "Kein Fehler");
    EXPECT_EQ(table[12].Code, "0000");
}

TEST(FaultTables, AbsTextsByPulseCountLeaveZeroUnused) {
    const auto texts = AbsTextsCurrent();
    EXPECT_TRUE(texts[0].empty());
    for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_FALSE(texts[i].empty()) << i;
}
