#pragma once
#include <gtkmm.h>

#include <functional>
#include <optional>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/TTimer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/LedNumber.h"
#include "platform/widgets/Picture.h"
#include "platform/widgets/SpinBtns.h"
#include "platform/widgets/TForm.h"
#include "speedometer/DialPicture.h"
#include "speedometer/Motorcycle.h"
#include "speedometer/ResultFigures.h"
#include "speedometer/SignalStreamProc.h"
#include "speedometer/SizeMaskEdit.h"
#include "speedometer/TripCounter.h"
#include "speedometer/TripCounterWindow.h"

// Two stacked choices, item 0 and item 1, exactly one of them selected.
class TwoItemRadioGroup : public Gtk::VBox {
public:
    TwoItemRadioGroup();
    int ItemIndex() const { return Item1.get_active() ? 1 : 0; }
    // Selects an item; OnSelectionChange follows when the selection changed.
    void SetItemIndex(int index);
    std::function<void()> OnSelectionChange;
    Gtk::RadioButton Item0, Item1;
};

// The speedometer workshop: tyre deviation on the left, speed signal on the right.
class TFormTacho : public platform::TForm {
public:
    // `appDir` is the program directory (with "/"), where the dial picture
    // lies; `audio` is the sound output the tone plays through.
    TFormTacho(const std::string& appDir, std::unique_ptr<platform::AudioOutput> audio);
    ~TFormTacho() override;

    // units
    Gtk::RadioButton mm, inch, kmh, mph;
    Gtk::Button BitBtn1, SpeedButton1;
    Gtk::Button KeepButton;  // keeps the figures shown in the workshop history
    Gtk::Label Label1, Label14;

    // the two tabs (pages before the notebook, so the notebook is destroyed first)
    Gtk::Fixed TabSheet1, TabSheet2;
    Gtk::Label TabLabel1, TabLabel2;
    Gtk::Notebook PageControl1;

    // model tab
    platform::Picture Image1;
    Gtk::Label Label3, Label4, Label5;
    Gtk::Entry Edit1, Edit2, Edit3;
    std::array<Gtk::Label, 7> Label_Name_GANG;  // [1]..[6]
    std::array<Gtk::Label, 7> Label_GANG;       // [1]..[6]
    Gtk::Label Label22;
    Gtk::ComboBoxText ComboBox1;

    // free tab: a stock tyre typed in
    Gtk::Label Label30, Label31, Label33, FreeSlash, Label15, Label34, Label35;
    speedometer::SizeMaskEdit MaskEdit4, MaskEdit5, MaskEdit6;
    Gtk::Entry Edit6, Edit7, Edit8;

    // the new tyre and the deviation
    Gtk::Label Label16, Label6, Label8, Label10, NewSlash, Label36, Label39, Label7;
    speedometer::SizeMaskEdit MaskEdit1, MaskEdit2, MaskEdit3;
    Gtk::Entry Edit9, Edit10;
    Gtk::Frame KilometreFrame, MileFrame, DeviationFrame;
    Gtk::VBox KilometreBox, MileBox, DeviationBox;
    Gtk::Label Label47, Label13, Label48, Label45, Label38, Label37;

    // right panel on black
    Gtk::EventBox Panel;
    Gtk::Fixed PanelFixed;
    platform::Led BGRALED1;
    speedometer::DialPicture Image2;
    Cairo::RefPtr<Cairo::ImageSurface> Tacho_Bild;  // the dial face
    Gtk::Label Label11, Label2;                     // total and trip counters over the face
    Gtk::Button Button12, Button14;                 // Set, Reset
    Gtk::Label Label46;
    platform::LedNumber LEDNumber2{4, 22}, LEDNumber1{3, 48};
    Gtk::Label Label54;
    platform::LedNumber LEDNumber3{5, 48}, LEDNumber4{8, 22}, LEDNumber5{1, 48};
    platform::SpinBtns ECSpinBtns1;
    Gtk::Label Label49;
    Gtk::HScale ECSlider1;
    TwoItemRadioGroup ECRadioGroup1;
    Gtk::EventBox Label52Box, Label53Box;
    Gtk::Label Label52, Label53;
    Gtk::Label Label51;
    Gtk::Button Button15, Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9, Button10,
        Button11;
    Gtk::Label Label50;
    // Without a sound output: says so where the speed slider is.
    Gtk::Label NoSoundLabel;
    Gtk::HScale ECSlider2;

    platform::TTimer Timer1{500};  // the trip counter's tick while the tone runs
    platform::TTimer Timer2{50};   // the opening sequence, once after showing

    // Hands the figures on to be kept, when the user presses KeepButton.
    std::function<void(const speedometer::ResultFigures&)> OnKeep;
    // The figures shown now; nullopt while no deviation is shown.
    std::optional<speedometer::ResultFigures> Figures() const;

    // C(stock) / C(new); 1.0 without a valid new tyre.
    double CircumferenceRatio = 1.0;
    // TripDistance and TripStep.
    speedometer::TripCounter Trip;
    // The tone's current stream; 0 before the first.
    platform::StreamHandle SignalStream = 0;

    // Entry texts of the final-drive list, in list order.
    const std::vector<std::string>& FinalDriveTexts() const { return finalDriveTexts_; }
    // The final drives the list offers, in catalogue order.
    void SetFinalDrives(std::vector<speedometer::TFinalDrive> drives);
    // Writes every caption that follows the language from the current texts, the help button, the shown
    // model's tyre texts and the dial's unit texts.
    void ApplyCaptions();
    // km/h and mm, as if the user had chosen them.
    void SetDefaultUnits();
    // Shows a catalogue model (its picture, tyre, gears, final drive), or clears the model tab when `model`
    // is null.
    void ShowModel(const speedometer::TModel* model, const Cairo::RefPtr<Cairo::ImageSurface>& picture);
    // The tone volume, 0..10.
    double Volume() const { return ECSlider1.get_value(); }
    void SetVolume(double volume) { ECSlider1.set_value(volume); }
    int SelectedFinalDrive() const { return ComboBox1.get_active_row_number(); }
    // The trip counter dialog, made when first needed.
    TripCounterWindow& TripCounter();
    // It, when it has been made; nullptr otherwise.
    TripCounterWindow* TripCounterMade() { return tripCounter_.get(); }
    // The speed the slider stands at, truncated to a whole number.
    int SliderSpeed() const;
    bool ModelTabActive() const { return PageControl1.get_current_page() != 1; }

    // Recomputes the stock and new tyre, the deviation and R.
    void SET_CHANGE();
    // The engine speed for speed v (km/h or mph).
    void SET_DREHZAHL(int v);
    // Starts, retunes or stops the tone for speed v, and writes the speed digits.
    void SET_SPEED(int v);
    // Redraws the dial with the needle at speed v, and the speed digits.
    void SET_NEEDLE(int v);
    // Writes the trip and the total counter for a trip reading.
    void SET_WEGSTRECKE(double trip);

    void Timer1Timer();
    void Timer2Timer();
    void PageControl1Change();
    void inchClick();
    void kmhClick();
    void ECSpinBtns1Change();
    void ComboBox1Change();
    void ComboBox1Select();
    void ECSlider1Change();
    void ECSlider2Change();
    void ECSlider2MouseUp();
    void ECRadioGroup1SelectionChange();
    void Button1Click(int speed);  // every speed button, with its speed
    void Button12Click();          // Set
    void Button14Click();          // Reset

protected:
    void FormShow() override;
    void FormClose() override;

private:
    bool showingModel_ = false;  // ShowModel sets the gear and final drive, not the user
    bool soundReady_ = false;    // the sound output opened when the window was shown
    // The tone's controls follow whether there is a sound output.
    void ShowSoundState(const std::string& problem);
    void BuildUnitsAndHeadings();
    void BuildTyreTabs();
    void BuildNewTyre();
    void BuildSignalPanel(const std::string& appDir);
    void Connect();
    void ShowTyreTexts();
    void HighlightFinalDrive();
    void ShowFinalDrives();
    void ResetNewTyre();
    void ClearResults();
    void FocusNewWidth();
    std::string SpeedUnitText() const;
    std::string DistanceUnitText() const;
    void PutSpeedDigits(int v);

    std::vector<std::string> finalDriveTexts_;
    std::vector<speedometer::TFinalDrive> finalDrives_;
    std::optional<speedometer::TModel> model_;
    std::unique_ptr<platform::AudioOutput> audio_;
    std::unique_ptr<TripCounterWindow> tripCounter_;
    speedometer::SignalState signal_;
    int needleSpeed_ = 0;  // the speed the dial was last drawn for
};
