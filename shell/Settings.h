#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "setup/SetupValues.h"
#include "shell/SettingsSchema.h"

namespace shell {

// Built-in support address; MAIN/SUPPORT_ADDRESS in the settings file overrides it.
inline constexpr const char* kDefaultSupportAddress = TORVAN_SUPPORT_ADDRESS;  // set when building a package

// The program's settings, read from and written to the settings file here and
// nowhere else: section MAIN (language, model, volume, support address) and
// the setup sections. Windows are given values and report changes; whoever
// listens hears of each change that altered a value.
class Settings {
public:
    enum class Change { Language, Model, Volume, Setup };
    // How a problem with the file reaches the user.
    using Teller = std::function<void(const std::string&)>;

    Settings(std::string path, Teller tell);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Reads every section; an unreadable file is said (once a run) and left
    // as it is, and the defaults hold.
    void Read();
    // Reads the setup sections again (someone may have edited the file).
    const setup::SetupValues& ReadSetup();
    // Whether Read() has run: before it, nothing of MAIN is worth saving.
    bool IsRead() const { return read_; }

    int Language() const { return main_.language; }
    // The model as kept; it stays while no catalogue offers one to choose.
    int Model() const { return main_.model; }
    double Volume() const { return volume_; }
    const std::string& SupportAddress() const { return supportAddress_; }
    const setup::SetupValues& Setup() const { return setup_; }
    const RecordSettings& Record() const { return record_; }

    void SetLanguage(int language);
    void SetModel(int model);
    void SetVolume(double volume);
    // The setup window's values: kept and saved at once.
    void SetSetup(const setup::SetupValues& values);
    // Writes section MAIN (nothing before Read()); false when it failed,
    // which has then been said.
    bool SaveMain();

    void Listen(std::function<void(Change)> listener) { listeners_.push_back(std::move(listener)); }

private:
    void Notify(Change change);
    bool Save(const SettingsFile& file);
    void ReportOnce(const std::string& key, const std::string& text);
    void ReportIfUnreadable(const SettingsFile& file);

    std::string path_;
    Teller tell_;
    bool read_ = false;
    MainSettings main_;
    double volume_ = 5;
    std::string supportAddress_;
    setup::SetupValues setup_;
    RecordSettings record_;
    std::vector<std::function<void(Change)>> listeners_;
    std::set<std::string> reported_;  // each distinct problem is said once
};

}  // namespace shell
