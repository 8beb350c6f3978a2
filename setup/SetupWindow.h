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
class SetupWindow : public platform::TForm {  // TFormSetup
public:
    // `values` are shown until the first settings read (the program's
    // current ones: a window made after the start shows what the start read).
    SetupWindow(const std::string& appDir, std::string devDir, setup::AdapterConnection& connection,
                const setup::SetupValues& values);
    ~SetupWindow() override;

    Gtk::Label portCaption;                   // Label6
    Gtk::Label portStatusLabel;               // Label18: the adapter found, or why not
    Gtk::Label portReasonLabel;               // LabelReason
    Gtk::Label gridColourCaption;             // Label7
    Gtk::Label lineColourCaption;             // Label11
    Gtk::Label expertWarningLabel;            // Label17
    Gtk::ComboBoxText portList;               // ComboBox1
    Gtk::Button rescanButton;                 // Button1, "R"
    Gtk::Button connectorButton;              // BitBtn3: the connector picture
    Gtk::Button closeButton;                  // SpeedButton1
    Gtk::Button defaultsButton;               // Button2
    platform::DrawnComboBox gridColourList;   // ColorBox1
    platform::DrawnComboBox lineColourList;   // ColorBox2
    Gtk::CheckButton expertModeBox;           // Expert_Mode
    Gtk::CheckButton confirmClearBox;         // ask before a fault memory is cleared
    Gtk::Frame pinFrame;                      // Bevel1
    std::array<Gtk::Label, 3> pinLabels;      // "#1".."#3"
    platform::Led pin1Led, pin2Led, pin3Led;  // LED_PIN_1..3
    std::array<Gtk::Label, diagnostics::kTimingCount> timingCaptions;

    TimingEditor chartPointsEditor{diagnostics::kChart};                    // SpinEdit_Max_Points
    TimingEditor pulseTimeoutEditor{diagnostics::kPuls};                    // SpinEdit_Timeout_Puls
    TimingEditor groupTimeoutEditor{diagnostics::kGroup};                   // SpinEdit_Timeout_Group
    TimingEditor signalTimeoutEditor{diagnostics::kSignal};                 // SpinEdit_Timeout_Signal
    TimingEditor motronicActivationEditor{diagnostics::kActivateMotronic};  // SpinEdit_Activate_Motronic
    TimingEditor motronicResetEditor{diagnostics::kResetMotronic};          // SpinEdit_Reset_Motronic
    TimingEditor ignitionTimeoutEditor{diagnostics::kIgnition};             // SpinEdit_Timeout_Ignition
    TimingEditor absPulseTimeoutEditor{diagnostics::kPulsAbs};              // SpinEdit_Timeout_Puls_ABS
    TimingEditor engineOnEditor{diagnostics::kEngineOn};                    // SpinEdit_Engine_ON
    TimingEditor engineOffEditor{diagnostics::kEngineOff};                  // SpinEdit_Engine_OFF
    TimingEditor absResetShortEditor{diagnostics::kAbsShort};               // Spinedit_RESET_ABS_SHORT
    TimingEditor absResetLongEditor{diagnostics::kAbsLong};                 // Spinedit_RESET_ABS_LONG
    // The twelve editors in settings order.
    std::array<TimingEditor*, diagnostics::kTimingCount> Editors();

    platform::TTimer showTimer{50};  // Timer1: the settings read after showing

    // The settings read of each showing takes its values here (the program
    // reads the settings file); the save of each closing hands them on.
    std::function<setup::SetupValues()> ReadValues;
    std::function<void(const setup::SetupValues&)> SaveValues;

    void ListPorts();  // READ_COMPORTS
    // Shows the values ReadValues gives and connects to their port.
    void ReadSettings();  // READ_SETUP
    // Hands the values the window holds to SaveValues.
    void SaveSettings();  // SAVE_SETUP
    // The values as the window's controls hold them.
    setup::SetupValues Values() const;
    void OnPortChanged();
    // The port list closed: a pick of the entry already chosen retries it
    // after a failure.
    void OnPortListClosed();
    void OnRescanClicked() { ListPorts(); }
    void OnDefaultsClicked();
    void OnConnectorClicked();
    void OnExpertModeChanged();
    void OnShowTimer();

    // The port chooser's text: the selected entry, or "" when none is.
    std::string PortText() const;

    // The captions in the language applied last.
    void ApplyCaptions();
    void LanguageApplied() override { ApplyCaptions(); }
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
