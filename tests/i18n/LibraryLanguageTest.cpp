#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "i18n/LibraryLanguage.h"

namespace {
// GTK's own catalogue: the file chooser's side pane.
std::string GtkPlaces() { return dgettext("gtk20", "Places"); }

class LibraryLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LANGUAGE");
        bind_textdomain_codeset("gtk20", "UTF-8");
    }
    void TearDown() override {
        ::unsetenv("LANGUAGE");
        std::setlocale(LC_ALL, "C");
    }
};
}  // namespace

TEST_F(LibraryLanguage, ListsNameTheCataloguesOfEachLanguage) {
    EXPECT_EQ(i18n::LibraryLanguageList(0), "de_DE:de");
    EXPECT_EQ(i18n::LibraryLanguageList(1), "en");
    EXPECT_EQ(i18n::LibraryLanguageList(8), "da_DK:da");
    EXPECT_EQ(i18n::LibraryLanguageList(9), "de_CH:de");
    EXPECT_EQ(i18n::LibraryLanguageList(10), "nb_NO:nb:no:nn");
    EXPECT_EQ(i18n::LibraryLanguageList(11), "en");
    EXPECT_EQ(i18n::LibraryLanguageList(-1), "en");
}

// Under the plain C locale gettext would ignore LANGUAGE; the chosen language
// must still reach GTK's catalogue, and a change must show at once although
// gettext caches what it has translated.
TEST_F(LibraryLanguage, GtkCatalogueFollowsTheChosenLanguageFromTheCLocale) {
    ASSERT_EQ(GtkPlaces(), "Places");
    struct Case {
        int index;
        const char* places;
    };
    const Case cases[] = {{0, "Orte"},        {1, "Places"},  {2, "Raccourcis"}, {9, "Orte"},
                          {8, "Placeringer"}, {7, "Miejsca"}, {1, "Places"},     {4, "Locaties"}};
    for (const Case& c : cases) {
        i18n::UseLanguageForLibraries(c.index);
        EXPECT_EQ(GtkPlaces(), c.places) << "language " << c.index;
    }
}

// A user's own message locale stays; only the language list changes.
TEST_F(LibraryLanguage, KeepsAUsersMessageLocale) {
    ASSERT_NE(std::setlocale(LC_MESSAGES, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    i18n::UseLanguageForLibraries(2);
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "de_DE.UTF-8");
    EXPECT_EQ(GtkPlaces(), "Raccourcis");
    i18n::UseLanguageForLibraries(0);
    EXPECT_EQ(GtkPlaces(), "Orte");
}
