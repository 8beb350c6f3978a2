/*
 * Keeps the settings in memory and opens a fresh SettingsFile for each read or write, so no file
 * contents are held between calls. Setters that alter a value notify the listeners; language,
 * model and volume reach the file only through SaveMain, while SetSetup writes at once. Problems
 * with the file go through ReportOnce to the teller.
 */
#include "shell/Settings.h"

#include "i18n/ResourceStrings.h"
#include "platform/util/Numbers.h"

namespace shell {

Settings::Settings(std::string path, Teller tell)
    : path_(std::move(path)), tell_(std::move(tell)), supportAddress_(kDefaultSupportAddress) {}

void Settings::Read() {
    const SettingsFile file(path_);
    ReportIfUnreadable(file);
    main_ = ReadMainSettings(file);
    volume_ = main_.volume;
    supportAddress_ = platform::Trim(file.ReadString("MAIN", "SUPPORT_ADDRESS", kDefaultSupportAddress));
    // An entry that is present but blank counts as missing.
    if (supportAddress_.empty()) supportAddress_ = kDefaultSupportAddress;
    setup_ = ReadSetupValues(file);
    record_ = ReadRecordSettings(file);
    read_ = true;
}

const setup::SetupValues& Settings::ReadSetup() {
    const SettingsFile file(path_);
    ReportIfUnreadable(file);
    setup_ = ReadSetupValues(file);
    return setup_;
}

void Settings::SetLanguage(int language) {
    if (language == main_.language) return;
    main_.language = language;
    Notify(Change::Language);
}

void Settings::SetModel(int model) {
    if (model == main_.model) return;
    main_.model = model;
    Notify(Change::Model);
}

void Settings::SetVolume(double volume) {
    // Compared with volume_, the live value that SaveMain writes; main_.volume keeps what Read
    // found.
    if (volume == volume_) return;
    volume_ = volume;
    Notify(Change::Volume);
}

void Settings::SetSetup(const setup::SetupValues& values) {
    // Compared before setup_ is overwritten. The file is written even when nothing changed, and
    // listeners hear of a change even when saving failed.
    const bool changed = !(values == setup_);
    setup_ = values;
    SettingsFile file(path_);
    WriteSetupValues(file, values);
    Save(file);
    if (changed) Notify(Change::Setup);
}

bool Settings::SaveMain() {
    // A close before the start-up step must not store "no language".
    if (!read_) return true;
    SettingsFile file(path_);
    WriteMainSettings(file, main_.language, main_.model, volume_);
    return Save(file);
}

void Settings::Notify(Change change) {
    // A listener must not call Listen from here, as growing the vector would invalidate this loop.
    for (const auto& listener : listeners_) listener(change);
}

bool Settings::Save(const SettingsFile& file) {
    try {
        file.Save();
        return true;
    } catch (const SettingsWriteError& e) {
        ReportOnce(e.what(), i18n::Text("settings.not_saved") + "\n" + e.what());
        return false;
    }
}

void Settings::ReportIfUnreadable(const SettingsFile& file) {
    if (file.LoadFailure().empty()) return;
    // The text is its own key. SettingsFile::Save builds its error from the same text, so a later
    // failed save does not repeat the message.
    const std::string text = UnreadableSettingsText(file.Path(), file.LoadFailure());
    ReportOnce(text, text);
}

void Settings::ReportOnce(const std::string& key, const std::string& text) {
    if (reported_.insert(key).second) tell_(text);
}

}  // namespace shell
