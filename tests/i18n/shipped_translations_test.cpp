/*
 * Checks the .po files in the test data against the program's own string table. One case runs
 * msgfmt and then compares each parsed entry with the German defaults; the other loads English and
 * then German through the shared table and expects the defaults back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "i18n/Languages.h"
#include "i18n/PoReader.h"
#include "i18n/ResourceStrings.h"

using namespace i18n;

namespace {
std::string LanguagesDir() { return std::string(TORVAN_TEST_DATA) + "/languages/"; }
}  // namespace

// Every language's file: valid for msgfmt, all identifiers, nothing fuzzy, and
// the "..." of a waiting text kept.
TEST(ShippedTranslations, CompleteAndValid) {
    for (const auto& lang : kLanguages) {
        const std::string file = LanguagesDir() + "TORVAN." + FallbackCode(lang.code) + ".po";
        SCOPED_TRACE(file);
        ASSERT_TRUE(std::filesystem::exists(file));
        const std::string check = std::string(MSGFMT_PATH) + " --check -o /dev/null '" + file + "' 2>/dev/null";
        EXPECT_EQ(std::system(check.c_str()), 0) << "msgfmt --check fails";
        const auto entries = ReadPoFile(file);
        ASSERT_TRUE(entries);
        std::set<std::string> seen;
        for (const auto& e : *entries) {
            for (const auto& f : e.flags) EXPECT_NE(f, "fuzzy") << e.msgid;
            for (const auto& r : e.references) seen.insert(r);
            const auto index = e.references.empty() ? std::nullopt : IndexOf(e.references[0]);
            // An entry without a reference, or whose first reference is unknown, ends the test
            // here, because the next lines need the index.
            ASSERT_TRUE(index) << e.msgid;
            EXPECT_EQ(e.msgid, GermanDefault(*index)) << e.references[0];
            EXPECT_FALSE(e.msgstr.empty()) << e.references[0];
            const bool dots = e.msgid.find("...") != std::string::npos;
            EXPECT_EQ(e.msgstr.find("...") != std::string::npos, dots) << e.references[0];
        }
        // Strings with the same German text may share one entry with several references, so
        // completeness is checked on the references gathered, not on the number of entries.
        for (std::size_t i = 0; i < Count(); ++i) EXPECT_TRUE(seen.count(std::string(Identifier(i)))) << Identifier(i);
    }
}

TEST(ShippedTranslations, GermanFileRestoresGerman) {
    ResetToGerman();
    ASSERT_TRUE(ApplyPoFile(LanguagesDir() + "TORVAN.en.po"));
    // Proves that the English file took effect; otherwise the German comparison below could pass
    // without anything having been loaded.
    EXPECT_NE(Text("unitmain.k_sprache"), "Sprache");
    ASSERT_TRUE(ApplyPoFile(LanguagesDir() + "TORVAN.de.po"));
    for (std::size_t i = 0; i < Count(); ++i) EXPECT_EQ(Text(Identifier(i)), GermanDefault(i));
}
