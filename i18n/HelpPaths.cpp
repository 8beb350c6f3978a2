/*
 * Builds the paths of language-dependent files and falls back to English where a help document or
 * picture is missing. Also holds a plain text replacement.
 */
#include "i18n/HelpPaths.h"

#include "i18n/Languages.h"
#include "platform/util/AppDir.h"

namespace i18n {

std::array<HelpChoice, kHelpTopicCount> ChooseHelp(const std::string& appDir, const std::string& code) {
    std::array<HelpChoice, kHelpTopicCount> out;
    for (std::size_t t = 0; t < kHelpPrefixes.size(); ++t) {
        // appDir must end with a separator: "/app/" and "de_DE" give "/app/docs/ABS_de_DE.pdf" for
        // the ABS topic.
        const std::string wanted = appDir + "docs/" + kHelpPrefixes[t] + code + ".pdf";
        if (platform::FileExists(wanted))
            out[t] = {wanted, "Help (" + HelpSuffix(code) + ")"};
        else
            out[t] = {appDir + "docs/" + kHelpPrefixes[t] + "en_EN.pdf", "Help (EN)"};
    }
    return out;
}

std::string ConnectorPicture(const std::string& appDir, const std::string& code) {
    const std::string wanted = appDir + "docs/Schema_" + code + ".png";
    return platform::FileExists(wanted) ? wanted : appDir + "docs/Schema_en_EN.png";
}

std::array<std::string, 2> TranslationFiles(const std::string& appDir, const std::string& code) {
    return {appDir + "languages/TORVAN." + FallbackCode(code) + ".po", appDir + "languages/TORVAN." + code + ".po"};
}

std::string ReplaceAll(std::string text, const std::string& word, const std::string& replacement) {
    // An empty word is found at every position, so the loop would not end.
    if (word.empty()) return text;
    // Searches on behind the inserted text, so a replacement containing the word is not replaced
    // again: "a" to "aa" turns "aba" into "aabaa".
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + replacement.size()))
        text.replace(at, word.size(), replacement);
    return text;
}

}  // namespace i18n
