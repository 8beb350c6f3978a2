#pragma once
#include <gtkmm.h>

#include <array>
#include <string>
#include <vector>

#include "platform/app/TTimer.h"
#include "platform/serial/SerialPort.h"
#include "platform/widgets/DrawnComboBox.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/SpinEdit.h"
#include "platform/widgets/TForm.h"
#include "setup/StandardColors.h"
#include "shell/SettingsSchema.h"

// A value editor of the setup window with the limits of its setting.
class TimingEditor : public platform::SpinEdit {
public:
    explicit TimingEditor(std::size_t index);
    const std::size_t Index;
};

// The chart colours the diagnostic windows draw with; set by the settings read.
extern setup::StandardColor GridColor;
extern setup::StandardColor LineColor;

// The setup window: port choice, adapter status, chart colours, expert timing
// values and the live pin lamps.
class TFormSetup : public platform::TForm {
public:
    explicit TFormSetup(const std::string& appDir, std::string devDir = "/dev/");

    Gtk::Label Label6, Label18, LabelReason, Label7, Label11, Label17;
    Gtk::ComboBoxText ComboBox1;
    Gtk::Button Button1, BitBtn3, SpeedButton1, Button2;
    platform::DrawnComboBox ColorBox1, ColorBox2;
    Gtk::CheckButton Expert_Mode;
    Gtk::Frame Bevel1;
    std::array<Gtk::Label, 3> LedLabels;
    platform::Led LED_PIN_1, LED_PIN_2, LED_PIN_3;
    std::array<Gtk::Label, shell::kTimingCount> EditorLabels;

    TimingEditor SpinEdit_Max_Points{shell::kChart};
    TimingEditor SpinEdit_Timeout_Puls{shell::kPuls};
    TimingEditor SpinEdit_Timeout_Group{shell::kGroup};
    TimingEditor SpinEdit_Timeout_Signal{shell::kSignal};
    TimingEditor SpinEdit_Activate_Motronic{shell::kActivateMotronic};
    TimingEditor SpinEdit_Reset_Motronic{shell::kResetMotronic};
    TimingEditor SpinEdit_Timeout_Ignition{shell::kIgnition};
    TimingEditor SpinEdit_Timeout_Puls_ABS{shell::kPulsAbs};
    TimingEditor SpinEdit_Engine_ON{shell::kEngineOn};
    TimingEditor SpinEdit_Engine_OFF{shell::kEngineOff};
    TimingEditor Spinedit_RESET_ABS_SHORT{shell::kAbsShort};
    TimingEditor Spinedit_RESET_ABS_LONG{shell::kAbsLong};
    // The twelve editors in settings order.
    std::array<TimingEditor*, shell::kTimingCount> Editors();

    platform::TTimer Timer1{50};
    platform::TTimer Timer2{200};

    void READ_COMPORTS();
    void READ_SETUP();
    void SAVE_SETUP();
    void ComboBox1Change();
    // The port list closed: a pick of the entry already chosen retries it
    // after a failure.
    void ComboBox1CloseUp();
    void Button1Click() { READ_COMPORTS(); }
    void Button2Click();
    void BitBtn3Click();
    void Expert_ModeChange();
    void Timer1Timer();
    void Timer2Timer();

    // Stops the pin monitor; a module window that talks to the adapter calls
    // it so that no monitor exchange runs between its own.
    void StopMonitor() { Timer2.SetEnabled(false); }

    // The port chooser's text: the selected entry, or "" when none is.
    std::string PortText() const;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // Closes the port, takes the device from the chooser, detects the adapter
    // and switches the outputs off; shows the name or why it failed.
    void ConnectPort();
    bool TryConnect();
    void ShowFailure(const std::string& reason);
    std::string Reason(const platform::SerialError& e) const;
    void ShowStatus(const std::string& text, const std::string& reason);
    void DrawColorItem(const Cairo::RefPtr<Cairo::Context>& cr, int index, const platform::ItemRect& r);

    std::string appDir_;
    std::string devDir_;
    bool settingPort_ = false;
    unsigned closes_ = 0;  // a close during a monitor tick must not restart the monitor
    int connecting_ = 0;   // connections under way (one may nest in another's event processing)
    bool failed_ = false;  // the status shows "Can't open COM Port!"
};
