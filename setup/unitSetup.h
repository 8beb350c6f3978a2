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
#include "setup/AdapterConnection.h"
#include "setup/SetupValues.h"
#include "setup/StandardColors.h"

// A value editor of the setup window with the limits of its setting.
class TimingEditor : public platform::SpinEdit {
public:
    explicit TimingEditor(std::size_t index);
    const std::size_t Index;
};

// The setup window: port choice, adapter status, chart colours, expert timing
// values and the live pin lamps. It shows what `connection` does with the
// adapter; the values it edits come from the program at each showing and go
// back to it when the window closes.
class TFormSetup : public platform::TForm {
public:
    // `values` are shown until the first settings read (the program's
    // current ones: a window made after the start shows what the start read).
    TFormSetup(const std::string& appDir, std::string devDir, setup::AdapterConnection& connection,
               const setup::SetupValues& values);
    ~TFormSetup() override;

    Gtk::Label Label6, Label18, LabelReason, Label7, Label11, Label17;
    Gtk::ComboBoxText ComboBox1;
    Gtk::Button Button1, BitBtn3, SpeedButton1, Button2;
    platform::DrawnComboBox ColorBox1, ColorBox2;
    Gtk::CheckButton Expert_Mode;
    Gtk::CheckButton ConfirmClear;  // ask before a fault memory is cleared
    Gtk::Frame Bevel1;
    std::array<Gtk::Label, 3> LedLabels;
    platform::Led LED_PIN_1, LED_PIN_2, LED_PIN_3;
    std::array<Gtk::Label, diagnostics::kTimingCount> EditorLabels;

    TimingEditor SpinEdit_Max_Points{diagnostics::kChart};
    TimingEditor SpinEdit_Timeout_Puls{diagnostics::kPuls};
    TimingEditor SpinEdit_Timeout_Group{diagnostics::kGroup};
    TimingEditor SpinEdit_Timeout_Signal{diagnostics::kSignal};
    TimingEditor SpinEdit_Activate_Motronic{diagnostics::kActivateMotronic};
    TimingEditor SpinEdit_Reset_Motronic{diagnostics::kResetMotronic};
    TimingEditor SpinEdit_Timeout_Ignition{diagnostics::kIgnition};
    TimingEditor SpinEdit_Timeout_Puls_ABS{diagnostics::kPulsAbs};
    TimingEditor SpinEdit_Engine_ON{diagnostics::kEngineOn};
    TimingEditor SpinEdit_Engine_OFF{diagnostics::kEngineOff};
    TimingEditor Spinedit_RESET_ABS_SHORT{diagnostics::kAbsShort};
    TimingEditor Spinedit_RESET_ABS_LONG{diagnostics::kAbsLong};
    // The twelve editors in settings order.
    std::array<TimingEditor*, diagnostics::kTimingCount> Editors();

    platform::TTimer Timer1{50};

    // The settings read of each showing takes its values here (the program
    // reads the settings file); the save of each closing hands them on.
    std::function<setup::SetupValues()> ReadValues;
    std::function<void(const setup::SetupValues&)> SaveValues;

    void READ_COMPORTS();
    // Shows the values ReadValues gives and connects to their port.
    void READ_SETUP();
    // Hands the values the window holds to SaveValues.
    void SAVE_SETUP();
    // The values as the window's controls hold them.
    setup::SetupValues Values() const;
    void ComboBox1Change();
    // The port list closed: a pick of the entry already chosen retries it
    // after a failure.
    void ComboBox1CloseUp();
    void Button1Click() { READ_COMPORTS(); }
    void Button2Click();
    void BitBtn3Click();
    void Expert_ModeChange();
    void Timer1Timer();

    // The port chooser's text: the selected entry, or "" when none is.
    std::string PortText() const;

    // The captions in the language applied last.
    void ApplyCaptions();
    static void FitCaption(Gtk::CheckButton& box);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // The status line, its reason and the lamps as the connection has them.
    void ShowConnection();
    std::string announced_;  // the several-line reason last said in a message
    void ShowValues(const setup::SetupValues& values);
    bool quiet_ = false;  // the controls are being set, not changed by the user
    void DrawColorItem(const Cairo::RefPtr<Cairo::Context>& cr, int index, const platform::ItemRect& r);

    std::string appDir_;
    std::string devDir_;
    setup::AdapterConnection& connection_;
    bool settingPort_ = false;
    std::string storedPort_;  // the port the settings held when last shown
};
