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
class SpeedometerWindow : public platform::TForm {
public:
    // `appDir` is the program directory (with "/"), where the dial picture
    // lies; `audio` is the sound output the tone plays through.
    SpeedometerWindow(const std::string& appDir, std::unique_ptr<platform::AudioOutput> audio);
    ~SpeedometerWindow() override;

    // units
    Gtk::RadioButton mm, inch, kmh, mph;
    Gtk::Button helpButton;       // BitBtn1
    Gtk::Button closeButton;      // SpeedButton1
    Gtk::Button keepButton;       // keeps the figures shown in the workshop history
    Gtk::Label deviationHeading;  // Label1
    Gtk::Label signalHeading;     // Label14

    // the two tabs (pages before the notebook, so the notebook is destroyed first)
    Gtk::Fixed modelPage, freePage;  // TabSheet1, TabSheet2
    Gtk::Label modelTab, freeTab;
    Gtk::Notebook tyrePages;  // PageControl1

    // model tab: the catalogue model's rear tyre, gears and final drive
    platform::Picture modelPicture;             // Image1
    Gtk::Label rearTyreCaption;                 // Label3
    Gtk::Label modelDiameterCaption;            // Label4
    Gtk::Label modelCircumferenceCaption;       // Label5
    Gtk::Entry rearTyreText;                    // Edit1
    Gtk::Entry modelDiameterText;               // Edit2
    Gtk::Entry modelCircumferenceText;          // Edit3
    std::array<Gtk::Label, 7> gearCaptions;     // Label_Name_GANG, [1]..[6]
    std::array<Gtk::Label, 7> gearRatioLabels;  // Label_GANG, [1]..[6]
    Gtk::Label finalDriveCaption;               // Label22
    Gtk::ComboBoxText finalDriveList;           // ComboBox1

    // free tab: a stock tyre typed in
    Gtk::Label freeWidthCaption;   // Label30
    Gtk::Label freeAspectCaption;  // Label31
    Gtk::Label freeRimCaption;     // Label33
    Gtk::Label freeSlash;
    Gtk::Label freeTyreCaption;                                            // Label15
    Gtk::Label freeDiameterCaption;                                        // Label34
    Gtk::Label freeCircumferenceCaption;                                   // Label35
    speedometer::SizeMaskEdit freeWidthEdit, freeAspectEdit, freeRimEdit;  // MaskEdit4..6
    Gtk::Entry freeTyreText;                                               // Edit6
    Gtk::Entry freeDiameterText;                                           // Edit7
    Gtk::Entry freeCircumferenceText;                                      // Edit8

    // the new tyre and the deviation
    Gtk::Label newTyreHeading;    // Label16
    Gtk::Label newWidthCaption;   // Label6
    Gtk::Label newAspectCaption;  // Label8
    Gtk::Label newRimCaption;     // Label10
    Gtk::Label newSlash;
    Gtk::Label newDiameterCaption;                                      // Label36
    Gtk::Label newCircumferenceCaption;                                 // Label39
    Gtk::Label deviationCaption;                                        // Label7
    speedometer::SizeMaskEdit newWidthEdit, newAspectEdit, newRimEdit;  // MaskEdit1..3
    Gtk::Entry newDiameterText;                                         // Edit9
    Gtk::Entry newCircumferenceText;                                    // Edit10
    Gtk::Frame kilometreFrame, mileFrame, deviationFrame;
    Gtk::VBox kilometreBox, mileBox, deviationBox;
    Gtk::Label kilometreCaption;         // Label47
    Gtk::Label deviationKmLabel;         // Label13: "1:…" per kilometre
    Gtk::Label mileCaption;              // Label48
    Gtk::Label deviationMileLabel;       // Label45
    Gtk::Label deviationPercentCaption;  // Label38
    Gtk::Label deviationPercentLabel;    // Label37

    // right panel on black
    Gtk::EventBox signalPanel;  // Panel
    Gtk::Fixed signalFixed;
    platform::Led toneLed;                              // BGRALED1: lit while the tone plays
    speedometer::DialPicture dial;                      // Image2
    Cairo::RefPtr<Cairo::ImageSurface> dialFace;        // Tacho_Bild
    Gtk::Label totalCounterLabel;                       // Label11, over the face
    Gtk::Label tripCounterLabel;                        // Label2, over the face
    Gtk::Button setTripButton;                          // Button12, "Set"
    Gtk::Button resetTripButton;                        // Button14, "Reset"
    Gtk::Label dialCaption;                             // Label46
    platform::LedNumber speedUnitDisplay{4, 22};        // LEDNumber2
    platform::LedNumber speedDisplay{3, 48};            // LEDNumber1
    Gtk::Label engineSpeedCaption;                      // Label54
    platform::LedNumber engineSpeedDisplay{5, 48};      // LEDNumber3
    platform::LedNumber engineSpeedUnitDisplay{8, 22};  // LEDNumber4
    platform::LedNumber gearDisplay{1, 48};             // LEDNumber5
    platform::SpinBtns gearSpin;                        // ECSpinBtns1
    Gtk::Label volumeCaption;                           // Label49
    Gtk::HScale volumeSlider;                           // ECSlider1
    TwoItemRadioGroup tyreChoice;                       // ECRadioGroup1: stock or new tyre
    Gtk::EventBox stockTyreChoiceBox, newTyreChoiceBox;
    Gtk::Label stockTyreChoiceLabel;  // Label52
    Gtk::Label newTyreChoiceLabel;    // Label53
    Gtk::Label speedButtonsCaption;   // Label51: the unit over the speed buttons
    // Button15, Button1..Button11: one per test speed, top to bottom.
    std::array<Gtk::Button, 12> speedButtons;
    Gtk::Label speedCaption;  // Label50
    // Without a sound output: says so where the speed slider is.
    Gtk::Label noSoundLabel;
    Gtk::HScale speedSlider;  // ECSlider2

    platform::TTimer tripTimer{500};    // Timer1: the trip counter's tick while the tone runs
    platform::TTimer openingTimer{50};  // Timer2: the opening sequence, once after showing

    // The test speeds of the speed buttons, top to bottom.
    static constexpr std::array<int, 12> kSpeeds = {0, 25, 30, 50, 70, 90, 100, 130, 150, 180, 200, 240};
    // The button for test speed `speed` (one of kSpeeds).
    Gtk::Button& SpeedButton(int speed);

    // Hands the figures on to be kept, when the user presses keepButton.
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
    // A language change starts again from km/h and mm, then writes the captions.
    void LanguageApplied() override {
        SetDefaultUnits();
        ApplyCaptions();
    }
    void CloseOwned() override {
        if (tripCounter_) tripCounter_->Close();
    }
    // Shows a catalogue model (its picture, tyre, gears, final drive), or clears the model tab when `model`
    // is null.
    void ShowModel(const speedometer::TModel* model, const Cairo::RefPtr<Cairo::ImageSurface>& picture);
    // The tone volume, 0..10.
    double Volume() const { return volumeSlider.get_value(); }
    void SetVolume(double volume) { volumeSlider.set_value(volume); }
    int SelectedFinalDrive() const { return finalDriveList.get_active_row_number(); }
    // The trip counter dialog, made when first needed.
    TripCounterWindow& TripCounter();
    // It, when it has been made; nullptr otherwise.
    TripCounterWindow* TripCounterMade() { return tripCounter_.get(); }
    // The speed the slider stands at, truncated to a whole number.
    int SliderSpeed() const;
    bool ModelTabActive() const { return tyrePages.get_current_page() != 1; }

    // Recomputes the stock and new tyre, the deviation and R.
    void Recalculate();  // SET_CHANGE
    // The engine speed for speed v (km/h or mph).
    void ShowEngineSpeed(int v);  // SET_DREHZAHL
    // Starts, retunes or stops the tone for speed v, and writes the speed digits.
    void SetToneSpeed(int v);  // SET_SPEED
    // Redraws the dial with the needle at speed v, and the speed digits.
    void ShowNeedle(int v);  // SET_NEEDLE
    // Writes the trip and the total counter for a trip reading.
    void ShowTrip(double trip);  // SET_WEGSTRECKE

    void OnTripTimer();
    void OnOpeningTimer();
    void OnTyrePageChanged();
    void OnLengthUnitChanged();
    void OnSpeedUnitChanged();
    void OnGearChanged();
    void OnFinalDriveChanged();
    void OnFinalDriveSelected();
    void OnVolumeChanged();
    void OnSpeedSliderMoved();
    void OnSpeedSliderReleased();
    void OnTyreChoiceChanged();
    void OnSpeedButtonClicked(int speed);  // every speed button, with its speed
    void OnSetTripClicked();
    void OnResetTripClicked();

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
