#pragma once
#include <gtkmm.h>

#include <string>

#include "platform/widgets/TForm.h"
#include "shell/SettingsSchema.h"

// The setup window: port choice, adapter status, chart colours, timing values.
class TFormSetup : public platform::TForm {
public:
    explicit TFormSetup(const std::string& appDir);
    Gtk::Button SpeedButton1;

    // Reads sections SYSTEM, COM, COLOR and MOTRONIC of the settings file.
    void READ_SETUP();
    const shell::SetupSettings& Settings() const { return settings_; }

private:
    void SpeedButton1Click() { Close(); }
    std::string appDir_;
    shell::SetupSettings settings_ = shell::DefaultSetupSettings();
};
