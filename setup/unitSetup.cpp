#include "setup/unitSetup.h"

#include "platform/widgets/Controls.h"

TFormSetup::TFormSetup(const std::string& appDir) : platform::TForm("Setup", 548, 120), appDir_(appDir) {
    SpeedButton1.set_label("Close");
    SpeedButton1.set_relief(Gtk::RELIEF_NONE);
    platform::SetButtonIcon(SpeedButton1, Gtk::Stock::CLOSE);
    Place(SpeedButton1, 456, 8, 82, 32);
    SpeedButton1.signal_clicked().connect(sigc::mem_fun(*this, &TFormSetup::SpeedButton1Click));
}

void TFormSetup::READ_SETUP() {
    const shell::SettingsFile file(shell::SettingsPath(appDir_));
    settings_ = shell::ReadSetupSettings(file);
}
