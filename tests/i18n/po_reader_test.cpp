/*
 * Follows a translation from the text of a .po file to the strings the program shows. The parser
 * cases hand text to ParsePo and inspect the entries; the Translations cases write a file, load it
 * with ApplyPoFile and read the outcome back through Text. That string table outlives a single
 * test, so the fixture puts German back before and after its cases. The remaining cases cover
 * language codes, the choice of help documents and text replacement, and load no translation.
 */
#include <gtest/gtest.h>

#include "i18n/HelpPaths.h"
#include "i18n/Languages.h"
#include "i18n/PoReader.h"
#include "i18n/ResourceStrings.h"
#include "platform/util/SafeText.h"
#include "tests/support/TempDir.h"

using namespace i18n;

class Translations : public ::testing::Test {
protected:
    void SetUp() override { ResetToGerman(); }
    void TearDown() override { ResetToGerman(); }
    bool Apply(const std::string& po) {
        tmp.Write("t.po", po);
        return ApplyPoFile(tmp.File("t.po"));
    }
    // gtest builds a new fixture for each test, so each gets its own folder; a second Apply within
    // one test replaces t.po.
    TempDir tmp;
};

TEST(PoParser, StringsEscapesReferencesAndFlags) {
    const auto entries = ParsePo(
        "\xEF\xBB\xBF# translator comment\n"
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "#: unitmain.k_a:12 unitmain.k_b\n#: other.c\n#, fuzzy, c-format\n"
        "msgctxt \"ctx\"\nmsgid \"Zeile \"\n\"zwei\"\nmsgstr \"line \\\"two\\\"\\n\\t\\101\\x42\"\n\n"
        "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"eins\"\nmsgstr[1] \"viele\"\n\n"
        "#~ msgid \"old\"\n#~ msgstr \"alt\"\n");
    ASSERT_TRUE(entries);
    // Two entries remain: the header with its empty msgid and the obsolete lines marked #~ are
    // left out.
    ASSERT_EQ(entries->size(), 2u);
    const PoEntry& e = (*entries)[0];
    // The line number in k_a:12 is dropped, and the references of both #: lines are collected in
    // file order.
    EXPECT_EQ(e.references, (std::vector<std::string>{"unitmain.k_a", "unitmain.k_b", "other.c"}));
    EXPECT_EQ(e.flags, (std::vector<std::string>{"fuzzy", "c-format"}));
    EXPECT_EQ(e.msgctxt, "ctx");
    EXPECT_EQ(e.msgid, "Zeile zwei");
    // \101 is octal for 65, the letter A, and \x42 is hexadecimal for 66, the letter B.
    EXPECT_EQ(e.msgstr, "line \"two\"\n\tAB");
    EXPECT_TRUE((*entries)[1].plural);
    // Of a plural entry msgstr holds form 0, not "viele".
    EXPECT_EQ((*entries)[1].msgstr, "eins");
}

// One fault voids the whole text, even when a complete entry stands before it, as in the row with
// the nonsense line.
TEST(PoParser, BrokenFilesAreRejectedWhole) {
    const char* broken[] = {
        "msgid \"a\"\nmsgstr \"unterminated\n",
        "msgid \"a\"\n",  // no msgstr
        "msgstr \"no id\"\n",
        "msgid \"a\"\nmsgstr \"b\"\nnonsense here\n",
        "msgid \"a\"\nmsgstr \"bad \\q escape\"\n",
        "msgid \"a\"\nmsgstr \"\xC3\x28\"\n",  // not UTF-8
        "msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n",
    };
    for (const char* text : broken) EXPECT_FALSE(ParsePo(text)) << text;
    EXPECT_TRUE(ParsePo(""));
}

// The first entry matches by its reference although its msgid fits nothing, and it wins over the
// later entry with the right msgid. An entry without a reference finds its string by the German
// text, as "Sprache" does.
TEST_F(Translations, ReferenceBeatsMsgidAndCaseIsIgnored) {
    ASSERT_TRUE(
        Apply("#: UNITMAIN.K_TACHOMETER\nmsgid \"something else\"\nmsgstr \"Speedometer\"\n\n"
              "msgid \"Tachometer\"\nmsgstr \"by msgid\"\n\n"
              "msgid \"Sprache\"\nmsgstr \"Language\"\n"));
    EXPECT_EQ(Text("unitmain.k_tachometer"), "Speedometer");
    EXPECT_EQ(Text("unitmain.k_sprache"), "Language");
    EXPECT_EQ(Text("unitmain.k_tps"), "TPS");  // untouched: German default
}

// A translation reaches the windows bounded: a runaway line in a file must
// not freeze the program when a label shows it.
TEST_F(Translations, HugeTranslationIsCutForTheWindows) {
    ASSERT_TRUE(Apply("msgid \"Sprache\"\nmsgstr \"" + std::string(5'000'000, 'L') + "\"\n"));
    EXPECT_EQ(Text("unitmain.k_sprache"), std::string(platform::kMaxShownChars, 'L'));
}

// Entries that are held back do not make the load fail: Apply still returns true and the strings
// stay German. An empty msgstr counts as untranslated, since applying it would blank the label.
TEST_F(Translations, FuzzyBadformatAndEmptyNeverApply) {
    ASSERT_TRUE(
        Apply("#: unitmain.k_sprache\n#, fuzzy\nmsgid \"Sprache\"\nmsgstr \"Language\"\n\n"
              "#, badformat\nmsgid \"Hinterrad\"\nmsgstr \"Rear wheel\"\n\n"
              "#: unitmain.k_or\nmsgid \"oder\"\nmsgstr \"\"\n"));
    EXPECT_EQ(Text("unitmain.k_sprache"), "Sprache");
    EXPECT_EQ(Text("unitmain.k_hinterrad"), "Hinterrad");
    EXPECT_EQ(Text("unitmain.k_or"), "oder");
}

TEST_F(Translations, EachFileSetsEveryStringAndABrokenOneChangesNothing) {
    ASSERT_TRUE(Apply("msgid \"Sprache\"\nmsgstr \"Langue\"\n\nmsgid \"oder\"\nmsgstr \"ou\"\n"));
    ASSERT_TRUE(Apply("msgid \"Sprache\"\nmsgstr \"Langue (FR)\"\n"));
    EXPECT_EQ(Text("unitmain.k_sprache"), "Langue (FR)");
    EXPECT_EQ(Text("unitmain.k_or"), "oder");  // missing from the second file: German again
    // A rejected file leaves the table as it was; it does not even bring back German, as a valid
    // file does for strings it lacks.
    EXPECT_FALSE(Apply("msgid \"Sprache\"\nmsgstr \"broken"));
    EXPECT_EQ(Text("unitmain.k_sprache"), "Langue (FR)");
    EXPECT_FALSE(ApplyPoFile(tmp.File("missing.po")));
    EXPECT_EQ(Text("unitmain.k_sprache"), "Langue (FR)");
}

// Indexes outside the table, here -1 and 11, give English instead of failing.
TEST(LanguageTable, CodesFallbacksAndSuffixes) {
    const struct {
        int index;
        const char* code;
        const char* fallback;
        const char* suffix;
    } cases[] = {{0, "de_DE", "de", "DE"},      {8, "dk_DK", "dk", "DK"},  {9, "che_CHE", "che", "CHE"},
                 {10, "nor_NOR", "nor", "NOR"}, {-1, "en_EN", "en", "EN"}, {11, "en_EN", "en", "EN"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageCode(c.index), c.code);
        EXPECT_EQ(FallbackCode(LanguageCode(c.index)), c.fallback);
        EXPECT_EQ(HelpSuffix(LanguageCode(c.index)), c.suffix);
    }
    const auto files = TranslationFiles("/app/", "che_CHE");
    EXPECT_EQ(files[0], "/app/languages/TORVAN.che.po");
    EXPECT_EQ(files[1], "/app/languages/TORVAN.che_CHE.po");
}

// Motronic exists for che_CHE and is used, while Speedo exists only in English. TPS exists in
// neither, yet still gets the English path, so a returned path is no proof that the file is there.
TEST(HelpDocuments, EachTopicFallsBackToEnglishOnItsOwn) {
    TempDir app;
    app.Write("docs/Motronic_che_CHE.pdf", "%PDF");
    app.Write("docs/Speedo_en_EN.pdf", "%PDF");
    const auto help = ChooseHelp(app.Dir(), "che_CHE");
    EXPECT_EQ(help[kHelpMotronic].caption, "Help (CHE)");
    EXPECT_EQ(help[kHelpMotronic].path, app.Dir() + "docs/Motronic_che_CHE.pdf");
    EXPECT_EQ(help[kHelpSpeedo].caption, "Help (EN)");
    EXPECT_EQ(help[kHelpSpeedo].path, app.Dir() + "docs/Speedo_en_EN.pdf");
    EXPECT_EQ(help[kHelpTps].path, app.Dir() + "docs/TPS_en_EN.pdf");  // even when missing too
}

TEST(OrReplacement, EveryOccurrence) {
    EXPECT_EQ(ReplaceAll("130/80-17 oder 140/80-17 oder 150/70-17", "oder", "or"),
              "130/80-17 or 140/80-17 or 150/70-17");
    // The replacement contains the searched word, so the search must go on behind the inserted
    // text or it would never end.
    EXPECT_EQ(ReplaceAll("a oder b", "oder", "oder oder"), "a oder oder b");
}
