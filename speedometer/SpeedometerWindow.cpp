/*
 * Runs the window that compares a new tyre with the stock one and demonstrates a speed as dial,
 * tone and engine speed. Recalculate turns the tyre entries into results and stores
 * CircumferenceRatio, which the tone and the engine speed read afterwards. The speed slider holds
 * the current speed; its button or release handlers pass the truncated value to ShowNeedle,
 * SetToneSpeed and ShowEngineSpeed. The constructor builds the widgets before connecting most
 * handlers, and the audio device is opened later, by the opening timer. FormClose frees the
 * device, so each opening has to initialise it again.
 */
#include "speedometer/SpeedometerWindow.h"

#include <cstdlib>

#include <cmath>
#include <stdexcept>

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/util/AppDir.h"
#include "platform/util/Numbers.h"
#include "platform/widgets/Controls.h"
#include "speedometer/Deviation.h"
#include "speedometer/EngineSpeed.h"
#include "speedometer/Needle.h"
#include "speedometer/TripCounterWindow.h"
#include "speedometer/TyreGeometry.h"

using i18n::Text;

namespace {
constexpr int kBoxCaptionWidth = 134;  // inside the result boxes

void PutLabel(Gtk::Fixed& fixed, Gtk::Label& label, const std::string& text, int x, int y, int w, int h) {
    platform::InitLabel(label, text);
    fixed.put(label, x, y);
    label.set_size_request(w, h);
    label.show();
}

void PutWidget(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int w, int h) {
    fixed.put(widget, x, y);
    widget.set_size_request(w, h);
    widget.show();
}

void SetColour(Gtk::Widget& widget, speedometer::Colour c) { platform::SetTextColor(widget, c.r, c.g, c.b); }

// The display takes its channels as fractions, so 255 becomes 1.0.
void SetColour(platform::LedNumber& display, speedometer::Colour c) {
    display.SetColour(c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// A large "/" between two size entries.
void PutSlash(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y) {
    PutLabel(fixed, label, "/", x, y, 20, 34);
    platform::SetFont(label, "Verdana Bold 18");
}

// One tyre size as it is typed: the three captions over width / aspect and
// rim, their top edge at `top`; the rim's caption `rimWidth` wide.
struct TyreSizeEntry {
    // The members are references to widgets owned elsewhere. The bundle serves one PutTyreSize
    // call and must not outlive those widgets.
    Gtk::Label &widthCaption, &aspectCaption, &rimCaption;
    speedometer::SizeMaskEdit &width, &aspect, &rim;
    Gtk::Label& slash;
};
// Captions are placed empty, because ApplyCaptions fills them. The entries sit 18 pixels below the
// captions; with `top` at 378 they start at 396.
void PutTyreSize(Gtk::Fixed& fixed, const TyreSizeEntry& e, int top, int rimWidth) {
    PutLabel(fixed, e.widthCaption, "", 8, top, 136, 16);
    PutLabel(fixed, e.aspectCaption, "", 150, top, 136, 16);
    PutLabel(fixed, e.rimCaption, "", 292, top, rimWidth, 16);
    PutWidget(fixed, e.width, 8, top + 18, 56, 30);
    PutSlash(fixed, e.slash, 100, top + 14);
    PutWidget(fixed, e.aspect, 150, top + 18, 56, 30);
    PutWidget(fixed, e.rim, 292, top + 18, 56, 30);
}

// A tyre's diameter and circumference, captions at `top`, fields under them.
void PutTyreFigures(Gtk::Fixed& fixed, Gtk::Label& diameterCaption, Gtk::Entry& diameter,
                    Gtk::Label& circumferenceCaption, Gtk::Entry& circumference, int top) {
    PutLabel(fixed, diameterCaption, "", 8, top, 136, 16);
    PutWidget(fixed, diameter, 8, top + 16, 130, 24);
    PutLabel(fixed, circumferenceCaption, "", 150, top, 136, 16);
    PutWidget(fixed, circumference, 150, top + 16, 130, 24);
}

}  // namespace

TwoItemRadioGroup::TwoItemRadioGroup() : Gtk::VBox(true, 0) {
    Gtk::RadioButton::Group group = Item0.get_group();
    Item1.set_group(group);
    pack_start(Item0, true, true);
    pack_start(Item1, true, true);
    // A switch toggles both buttons of the group, so listening to one of them reports each switch
    // once. Selecting the item that is already active toggles nothing and therefore reports
    // nothing.
    Item1.signal_toggled().connect([this] {
        if (OnSelectionChange) OnSelectionChange();
    });
    show_all_children();
}

// An index other than 1 selects the first item.
void TwoItemRadioGroup::SetItemIndex(int index) { (index == 1 ? Item1 : Item0).set_active(true); }

SpeedometerWindow::SpeedometerWindow(const std::string& appDir, std::unique_ptr<platform::AudioOutput> audio)
    : platform::TForm("", 943, 597), audio_(std::move(audio)) {
    // The order matters: the widgets need their places and start values before Connect hooks up
    // the handlers, and ApplyCaptions writes into labels that the build steps have set up.
    platform::SetFont(*this, "Verdana 9");
    BuildUnitsAndHeadings();
    BuildTyreTabs();
    BuildNewTyre();
    BuildSignalPanel(appDir);
    Connect();
    ApplyCaptions();
}

// The unit choices, the help and close buttons and the three headings.
void SpeedometerWindow::BuildUnitsAndHeadings() {
    // Two separate groups keep the length unit and the speed unit independent of each other.
    Gtk::RadioButton::Group lengthGroup = mm.get_group();
    inch.set_group(lengthGroup);
    Gtk::RadioButton::Group speedGroup = kmh.get_group();
    mph.set_group(speedGroup);
    mm.set_label("mm");
    inch.set_label("inch");
    kmh.set_label("kmh");
    mph.set_label("mph");
    Place(mm, 8, 8, 60, 20);
    Place(inch, 8, 28, 60, 20);
    Place(kmh, 80, 8, 60, 20);
    Place(mph, 80, 28, 60, 20);

    PlaceHelpButton(helpButton, 720, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpSpeedo); });
    Place(keepButton, 540, 8, 172, 34);
    // Stays disabled until Recalculate has computed a deviation; ClearResults disables it again.
    keepButton.set_sensitive(false);
    keepButton.signal_clicked().connect([this] {
        // The figures are gathered at the moment of the click. Nothing is passed on when no
        // deviation can be read or when no OnKeep handler is set.
        if (const auto figures = Figures(); figures && OnKeep) OnKeep(*figures);
    });
    PlaceCloseButton(closeButton, 832, 8, 102, 34);

    for (Gtk::Label* heading : {&deviationHeading, &signalHeading, &newTyreHeading}) {
        platform::InitLabel(*heading, "");
        platform::SetFont(*heading, "Verdana Bold 11");
    }
    Place(deviationHeading, 8, 56, 449, 20);
    Place(signalHeading, 464, 56, 472, 20);
    Place(newTyreHeading, 8, 352, 449, 20);
}

// The model tab and the free tab.
void SpeedometerWindow::BuildTyreTabs() {
    tyrePages.append_page(modelPage, modelTab);
    tyrePages.append_page(freePage, freeTab);
    Place(tyrePages, 8, 80, 449, 264);

    // model tab
    PutWidget(modelPage, modelPicture, 4, 4, 174, 131);
    PutLabel(modelPage, rearTyreCaption, "", 4, 140, 174, 16);
    PutWidget(modelPage, rearTyreText, 4, 156, 174, 22);
    PutLabel(modelPage, modelDiameterCaption, "", 4, 182, 86, 16);
    PutWidget(modelPage, modelDiameterText, 4, 198, 86, 22);
    PutLabel(modelPage, modelCircumferenceCaption, "", 94, 182, 86, 16);
    PutWidget(modelPage, modelCircumferenceText, 94, 198, 86, 22);
    // The rows are 20 pixels apart: gear 1 sits at y = 4 and gear 6 at y = 104. Index 0 of both
    // arrays is left alone, so that the index equals the gear number.
    for (int g = 1; g <= 6; ++g) {
        PutLabel(modelPage, gearCaptions[g], "", 192, 4 + (g - 1) * 20, 90, 18);
        PutLabel(modelPage, gearRatioLabels[g], "0.000", 290, 4 + (g - 1) * 20, 70, 18);
        platform::SetFont(gearRatioLabels[g], "Verdana 9");
        SetColour(gearRatioLabels[g], speedometer::kNavy);
    }
    PutLabel(modelPage, finalDriveCaption, "", 192, 130, 240, 16);
    PutWidget(modelPage, finalDriveList, 192, 148, 244, 26);

    // free tab
    PutTyreSize(
        freePage,
        {freeWidthCaption, freeAspectCaption, freeRimCaption, freeWidthEdit, freeAspectEdit, freeRimEdit, freeSlash}, 8,
        150);
    PutLabel(freePage, freeTyreCaption, "", 8, 70, 200, 16);
    PutWidget(freePage, freeTyreText, 8, 86, 200, 24);
    PutTyreFigures(freePage, freeDiameterCaption, freeDiameterText, freeCircumferenceCaption, freeCircumferenceText,
                   120);
}

// The new tyre's entries and the three result boxes under it.
void SpeedometerWindow::BuildNewTyre() {
    Gtk::Fixed& client = Client();
    PutTyreSize(client,
                {newWidthCaption, newAspectCaption, newRimCaption, newWidthEdit, newAspectEdit, newRimEdit, newSlash},
                378, 160);
    PutTyreFigures(client, newDiameterCaption, newDiameterText, newCircumferenceCaption, newCircumferenceText, 436);
    PutLabel(client, deviationCaption, "", 8, 486, 449, 16);
    // One row per result box. The boxes are 142 wide and start 150 apart, which leaves a gap of 8.
    const struct {
        Gtk::Frame* frame;
        Gtk::VBox* box;
        Gtk::Label* caption;
        Gtk::Label* value;
        const char* design;
        int x;
    } boxes[] = {{&kilometreFrame, &kilometreBox, &kilometreCaption, &deviationKmLabel, "1:0,8765", 8},
                 {&mileFrame, &mileBox, &mileCaption, &deviationMileLabel, "1:0,8765", 158},
                 {&deviationFrame, &deviationBox, &deviationPercentCaption, &deviationPercentLabel, "---", 308}};
    for (const auto& b : boxes) {
        b.caption->set_alignment(0.5, 0.5);
        b.caption->set_justify(Gtk::JUSTIFY_CENTER);
        platform::SetFont(*b.caption, "Verdana 8");
        b.value->set_text(b.design);
        b.value->set_alignment(0.5, 0.5);
        platform::SetFont(*b.value, "Verdana Bold 14");
        b.box->pack_start(*b.caption, false, false, 4);
        b.box->pack_start(*b.value, true, true, 0);
        b.frame->add(*b.box);
        b.frame->show_all();
        PutWidget(client, *b.frame, b.x, 504, 142, 86);
    }
    // These entries show computed or catalogue values. The code still fills them with set_text;
    // the user can select and copy but not type.
    for (Gtk::Entry* e : {&rearTyreText, &modelDiameterText, &modelCircumferenceText, &freeTyreText, &freeDiameterText,
                          &freeCircumferenceText, &newDiameterText, &newCircumferenceText})
        e->set_editable(false);
}

// The right panel on black: the dial with its counters, the speed and engine
// speed displays, the volume, the speed buttons and the speed slider.
void SpeedometerWindow::BuildSignalPanel(const std::string& appDir) {
    signalPanel.modify_bg(Gtk::STATE_NORMAL, platform::RgbColor(0, 0, 0));
    signalPanel.add(signalFixed);
    Place(signalPanel, 464, 80, 472, 513);
    PutWidget(signalFixed, toneLed, 2, 2, 16, 16);
    toneLed.SetColors(0, 1, 0, 0, 0.25, 0);

    // The dial, then what lies over it: the two counters and the Set and Reset buttons.
    dialFace = platform::LoadPng(appDir + "images/tacho/dial.png", 250, 250);
    PutWidget(signalFixed, dial, 18, 20, 250, 250);
    for (const auto& [label, design, x, y, w] : {std::tuple{&totalCounterLabel, "0 0 0 0 0 0", 85, 104, 116},
                                                 std::tuple{&tripCounterLabel, "0 0 0 , 0", 101, 177, 85}}) {
        PutLabel(signalFixed, *label, design, x, y, w, 17);
        label->set_alignment(0.5, 0.5);
        platform::SetFont(*label, "Arial Bold 9");
        platform::SetTextColor(*label, 0, 0, 0);
    }
    setTripButton.set_label("Set");
    resetTripButton.set_label("Reset");
    PutWidget(signalFixed, setTripButton, 74, 223, 59, 17);
    PutWidget(signalFixed, resetTripButton, 156, 223, 59, 17);
    for (Gtk::Button* b : {&setTripButton, &resetTripButton}) platform::SetButtonFont(*b, "Sans 7");
    PutLabel(signalFixed, dialCaption, "", 18, 254, 250, 16);
    dialCaption.set_alignment(0.5, 0.0);

    PutWidget(signalFixed, speedUnitDisplay, 48, 282, 52, 22);
    PutWidget(signalFixed, speedDisplay, 14, 313, 84, 48);
    speedDisplay.SetCaption(speedometer::SpeedDigits(0));
    speedUnitDisplay.SetCaption("km/h");
    for (platform::LedNumber* d : {&speedDisplay, &speedUnitDisplay}) d->SetColour(1, 1, 0);
    speedUnitDisplay.SetCaptionOnly(true);  // the unit: " mph" shows no unlit cell before it

    PutLabel(signalFixed, engineSpeedCaption, "", 130, 282, 240, 16);
    PutWidget(signalFixed, engineSpeedDisplay, 130, 300, 140, 48);
    PutWidget(signalFixed, gearDisplay, 290, 300, 28, 48);
    PutWidget(signalFixed, engineSpeedUnitDisplay, 130, 352, 104, 22);
    PutWidget(signalFixed, gearSpin, 276, 352, 56, 24);
    gearDisplay.SetCaption("0");
    gearDisplay.SetColour(1, 0, 0);
    engineSpeedUnitDisplay.SetColour(0, 1, 0);
    engineSpeedUnitDisplay.SetCaptionOnly(true);
    gearSpin.SetMin(1);

    PutLabel(signalFixed, volumeCaption, "", 14, 372, 110, 16);
    volumeSlider.set_range(0, 10);
    volumeSlider.set_increments(0.1, 1);
    volumeSlider.set_digits(1);
    // Set before Connect, so this does not reach the audio device, which is not open yet.
    // OnOpeningTimer passes the volume on once it is: 5 / 10 = 0.5.
    volumeSlider.set_value(5);
    for (int mark = 0; mark <= 10; ++mark) volumeSlider.add_mark(mark, Gtk::POS_BOTTOM, "");
    PutWidget(signalFixed, volumeSlider, 8, 388, 116, 46);

    PutWidget(signalFixed, tyreChoice, 130, 384, 22, 44);
    PutWidget(signalFixed, stockTyreChoiceBox, 152, 386, 220, 18);
    PutWidget(signalFixed, newTyreChoiceBox, 152, 408, 220, 18);
    for (const auto& [box, label] :
         {std::pair{&stockTyreChoiceBox, &stockTyreChoiceLabel}, std::pair{&newTyreChoiceBox, &newTyreChoiceLabel}}) {
        // The event box makes its label clickable, and without a visible window of its own it lets
        // the black panel show through.
        box->set_visible_window(false);
        box->add(*label);
        platform::InitLabel(*label, "");
    }

    PutLabel(signalFixed, speedButtonsCaption, "", 384, 2, 80, 16);
    speedButtonsCaption.set_alignment(0.5, 0.0);
    // Each button captures its speed by value, because the loop variable is gone when the click
    // comes. Button i stands at y = 20 + 30 * i.
    for (std::size_t i = 0; i < kSpeeds.size(); ++i) {
        const int speed = kSpeeds[i];
        speedButtons[i].set_label(std::to_string(speed));
        PutWidget(signalFixed, speedButtons[i], 384, 20 + static_cast<int>(i) * 30, 80, 26);
        speedButtons[i].signal_clicked().connect([this, speed] { OnSpeedButtonClicked(speed); });
    }

    PutLabel(signalFixed, speedCaption, "", 8, 440, 200, 16);
    speedSlider.set_range(0, speedometer::kSpeedMax);
    speedSlider.set_increments(0.1, 10);
    // The slider works in tenths, while the rest of the window uses the whole speed from
    // SliderSpeed.
    speedSlider.set_digits(1);
    speedSlider.set_draw_value(false);
    // A mark every 5, with a number at multiples of 20: 40 gets its figure, 45 just a line.
    for (int mark = 0; mark <= speedometer::kSpeedMax; mark += 5)
        speedSlider.add_mark(mark, Gtk::POS_BOTTOM, mark % 20 == 0 ? std::to_string(mark) : "");
    PutWidget(signalFixed, speedSlider, 1, 458, 462, 50);
    PutLabel(signalFixed, noSoundLabel, "", 8, 458, 448, 50);
    noSoundLabel.set_line_wrap(true);
    noSoundLabel.set_alignment(0, 0.5);

    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{
             &dialCaption, &volumeCaption, &speedCaption, &speedButtonsCaption, &stockTyreChoiceLabel,
             &newTyreChoiceLabel, &engineSpeedCaption, &volumeSlider, &speedSlider, &noSoundLabel})
        platform::SetTextColor(*w, 255, 255, 255);
    // show_all also shows the widgets that have to start hidden, so they are hidden afterwards.
    // The tyre choice waits for a computed result and the message for a device that fails to open.
    signalPanel.show_all();
    tyrePages.show_all();
    for (Gtk::Widget* w :
         std::initializer_list<Gtk::Widget*>{&tyreChoice, &stockTyreChoiceBox, &newTyreChoiceBox, &noSoundLabel})
        w->hide();
}

void SpeedometerWindow::ShowSoundState(const std::string& problem) {
    // Only the tone needs the device: tyres, engine speed and dial work without.
    volumeSlider.set_sensitive(soundReady_);
    for (Gtk::Button& b : speedButtons) b.set_sensitive(soundReady_);
    // The slider and the message share the same area of the panel, so they get opposite visibility
    // from one flag.
    speedSlider.set_visible(soundReady_);
    speedCaption.set_visible(soundReady_);
    noSoundLabel.set_text(Text("unitmain.k_no_sound"));
    noSoundLabel.set_tooltip_text(problem);
    noSoundLabel.set_visible(!soundReady_);
}

// The handlers.
void SpeedometerWindow::Connect() {
    tripTimer.OnTimer = [this](platform::TTimer&) { OnTripTimer(); };
    openingTimer.OnTimer = [this](platform::TTimer&) { OnOpeningTimer(); };
    // One button of each unit pair is enough: it toggles on every switch, in either direction.
    inch.signal_toggled().connect(sigc::mem_fun(*this, &SpeedometerWindow::OnLengthUnitChanged));
    mph.signal_toggled().connect(sigc::mem_fun(*this, &SpeedometerWindow::OnSpeedUnitChanged));
    // Connected after the notebook's own handler, which does the switching, so that Recalculate
    // already finds the new tab active.
    tyrePages.signal_switch_page().connect([this](GtkNotebookPage*, guint) { OnTyrePageChanged(); }, true);
    for (speedometer::SizeMaskEdit* e :
         {&newWidthEdit, &newAspectEdit, &newRimEdit, &freeWidthEdit, &freeAspectEdit, &freeRimEdit}) {
        e->OnChange = [this] { Recalculate(); };
        // The toolkit places the cursor when the button is released; the selection follows after it.
        e->signal_button_release_event().connect(
            [e](GdkEventButton*) {
                platform::Application->Loop().Post([e] { e->select_region(0, -1); });
                // Returning false lets the entry's own release handling go on.
                return false;
            },
            false);
    }
    // A click on the caption acts like a click on the radio button beside it. SetItemIndex raises
    // the selection change, so no further call is needed here.
    stockTyreChoiceBox.signal_button_press_event().connect([this](GdkEventButton*) {
        tyreChoice.SetItemIndex(0);
        return true;
    });
    newTyreChoiceBox.signal_button_press_event().connect([this](GdkEventButton*) {
        tyreChoice.SetItemIndex(1);
        return true;
    });
    tyreChoice.OnSelectionChange = [this] { OnTyreChoiceChanged(); };
    // A model shown sets the gear and the final drive itself: that is not the
    // user's pick, and computes nothing (the engine speed stays as it was).
    gearSpin.OnChange = [this] {
        if (!showingModel_) OnGearChanged();
    };
    finalDriveList.signal_changed().connect([this] {
        // The highlight follows each change of the entry, also one made while a model is being
        // shown. The engine speed is recomputed just for the user's own choice.
        OnFinalDriveChanged();
        if (!showingModel_) OnFinalDriveSelected();
    });
    volumeSlider.signal_value_changed().connect(sigc::mem_fun(*this, &SpeedometerWindow::OnVolumeChanged));
    // Dragging updates the digits alone; the dial, the tone and the engine speed follow on
    // release, which spares a new picture and a new stream for each step of the drag.
    speedSlider.signal_value_changed().connect(sigc::mem_fun(*this, &SpeedometerWindow::OnSpeedSliderMoved));
    // Connected ahead of the slider's own handler, which could otherwise end the event first.
    // Returning false still lets that handler finish the drag.
    speedSlider.signal_button_release_event().connect(
        [this](GdkEventButton*) {
            OnSpeedSliderReleased();
            return false;
        },
        false);
    setTripButton.signal_clicked().connect(sigc::mem_fun(*this, &SpeedometerWindow::OnSetTripClicked));
    resetTripButton.signal_clicked().connect(sigc::mem_fun(*this, &SpeedometerWindow::OnResetTripClicked));
}

SpeedometerWindow::~SpeedometerWindow() {
    // The stream's fill procedure points at this window: the device goes before the window does.
    if (audio_) audio_->Free();
}

TripCounterWindow& SpeedometerWindow::TripCounter() {
    // The dialog is created at first use and gets its captions right away. From then on
    // ApplyCaptions and ShowNeedle keep its texts and unit current; before that they skip it.
    if (!tripCounter_) {
        tripCounter_ = std::make_unique<TripCounterWindow>();
        tripCounter_->ApplyCaptions(kmh.get_active());
    }
    return *tripCounter_;
}

// The speed must be one of kSpeeds; another value is a programming error and throws instead of
// returning some other button.
Gtk::Button& SpeedometerWindow::SpeedButton(int speed) {
    for (std::size_t i = 0; i < kSpeeds.size(); ++i)
        if (kSpeeds[i] == speed) return speedButtons[i];
    throw std::logic_error("no button for speed " + std::to_string(speed));
}

// Truncates instead of rounding, so 99.9 counts as 99 wherever the window uses the speed.
int SpeedometerWindow::SliderSpeed() const { return static_cast<int>(std::trunc(speedSlider.get_value())); }

std::string SpeedometerWindow::SpeedUnitText() const {
    return Text(kmh.get_active() ? "unitmain.k_kmh" : "unitmain.k_mph");
}

std::string SpeedometerWindow::DistanceUnitText() const {
    return Text(kmh.get_active() ? "unitmain.k_km" : "unitmain.k_miles");
}

void SpeedometerWindow::SetFinalDrives(std::vector<speedometer::TFinalDrive> drives) {
    // The texts are built before `drives` is moved away. The two vectors and the chooser's rows
    // share one order, so a row number is an index into either vector.
    std::vector<std::string> texts;
    for (const auto& d : drives) texts.push_back(speedometer::FinalDriveEntryText(d));
    finalDriveTexts_ = std::move(texts);
    finalDrives_ = std::move(drives);
    ShowFinalDrives();
}

// The chooser shows the catalogue's entries with the kind of drive in the
// user's language; matching and the record use the catalogue's own text.
void SpeedometerWindow::ShowFinalDrives() {
    // Rebuilding the list loses the selection, so the row number is kept and set again. It is -1
    // when nothing was selected.
    const int selected = finalDriveList.get_active_row_number();
    const bool wasShowingModel = showingModel_;
    showingModel_ = true;  // the same entry again: not a choice of the user's
    finalDriveList.remove_all();
    for (const auto& t : finalDriveTexts_)
        finalDriveList.append(
            speedometer::FinalDriveInWords(t, Text("unitmain.k_drive_shaft"), Text("unitmain.k_drive_chain")));
    // A row beyond the end of a shorter list is not restored: row 3 of a list that now has two
    // entries leaves the chooser without a selection.
    if (selected >= 0 && static_cast<std::size_t>(selected) < finalDriveTexts_.size())
        finalDriveList.set_active(selected);
    // Puts back the earlier value instead of false, so a call made while the flag is already set
    // does not end the outer guard.
    showingModel_ = wasShowingModel;
    HighlightFinalDrive();
}

// Can be run again at any time after the widgets are built. Besides the plain labels it rebuilds
// what contains words or units: the final drive list, the model's tyre text, the dial picture and,
// if it exists, the trip dialog.
void SpeedometerWindow::ApplyCaptions() {
    set_title(Text("unitmain.k_abweichung"));
    keepButton.set_label(Text("record.keep"));
    const std::pair<Gtk::Label*, const char*> captions[] = {
        {&deviationHeading, "unitmain.k_abweichung_berechnen"},
        {&signalHeading, "unitmain.k_tachosignal"},
        {&modelTab, "unitmain.k_tab1"},
        {&freeTab, "unitmain.k_tab2"},
        {&rearTyreCaption, "unitmain.k_hinterrad"},
        {&freeTyreCaption, "unitmain.k_hinterrad"},
        {&modelDiameterCaption, "unitmain.k_durchmesser"},
        {&freeDiameterCaption, "unitmain.k_durchmesser"},
        {&newDiameterCaption, "unitmain.k_durchmesser"},
        {&modelCircumferenceCaption, "unitmain.k_abrollumfang"},
        {&freeCircumferenceCaption, "unitmain.k_abrollumfang"},
        {&newCircumferenceCaption, "unitmain.k_abrollumfang"},
        {&freeWidthCaption, "unitmain.k_reifenbreite"},  // the width is in mm in both units
        {&newWidthCaption, "unitmain.k_reifenbreite"},
        {&freeAspectCaption, "unitmain.k_reifen_hoehe_breite"},
        {&newAspectCaption, "unitmain.k_reifen_hoehe_breite"},
        {&freeRimCaption, "unitmain.k_felgendurchmesser"},
        {&newRimCaption, "unitmain.k_felgendurchmesser"},
        {&newTyreHeading, "unitmain.k_wunschreifen"},
        {&deviationCaption, "unitmain.k_abweichung"},
        {&finalDriveCaption, "unitmain.k_endantrieb"},
        {&volumeCaption, "unitmain.k_volume"},
        {&speedCaption, "unitmain.k_speed"},
        {&dialCaption, "unitmain.k_soll_anzeige"},
        {&engineSpeedCaption, "unitmain.k_berechnete_drehzahl"},
        {&stockTyreChoiceLabel, "unitmain.k_originalbereifung"},
        {&speedButtonsCaption, kmh.get_active() ? "unitmain.k_kmh" : "unitmain.k_mph"},
    };
    for (const auto& [label, id] : captions) platform::SetFittedText(*label, Text(id));
    // A box caption longer than its box goes on to a second line (the box has
    // room for it); a short one stays one centred line.
    platform::SetCentredCaption(kilometreCaption, Text("unitmain.k_kilometer"), kBoxCaptionWidth);
    platform::SetCentredCaption(mileCaption, Text("unitmain.k_meilen"), kBoxCaptionWidth);
    platform::SetCentredCaption(deviationPercentCaption, Text("unitmain.k_abweichung") + " %", kBoxCaptionWidth);
    // The three captions take the same height, so that the figures under them stay on one line.
    int captionHeight = 0;
    for (Gtk::Label* caption : {&kilometreCaption, &mileCaption, &deviationPercentCaption})
        captionHeight = std::max(captionHeight, caption->size_request().height);
    for (Gtk::Label* caption : {&kilometreCaption, &mileCaption, &deviationPercentCaption})
        caption->set_size_request(-1, captionHeight);
    for (int g = 1; g <= 6; ++g) gearCaptions[g].set_text(Text("unitmain.k_gang_" + std::to_string(g)));
    engineSpeedUnitDisplay.SetCaption(Text("unitmain.k_upm"));
    helpButton.set_label(i18n::CurrentHelp(i18n::kHelpSpeedo).caption);
    helpButton.set_visible(i18n::HelpAvailable(i18n::kHelpSpeedo));
    ShowFinalDrives();
    ShowTyreTexts();
    // Uses the speed the needle last showed, not the slider's, so new captions do not move the
    // needle in the middle of a drag.
    dial.SetPicture(
        speedometer::DrawDial(dialFace, SpeedUnitText(), DistanceUnitText(), speedometer::NeedleAngle(needleSpeed_)));
    if (tripCounter_) tripCounter_->ApplyCaptions(kmh.get_active());
    queue_draw();
}

void SpeedometerWindow::SetDefaultUnits() {
    // Where this changes a unit, the toggled handlers recompute the figures; a unit already
    // selected causes no work.
    kmh.set_active(true);
    mm.set_active(true);
}

void SpeedometerWindow::ShowTyreTexts() {
    // Without a model the fields keep their contents; ShowModel is the one that empties them.
    if (!model_) return;
    // The catalogue text joins alternative sizes with the word "oder", which is replaced by the
    // word in the user's language. The stored model keeps the original text.
    rearTyreText.set_text(i18n::ReplaceAll(model_->Rear_Text, "oder", Text("unitmain.k_or")));
    const bool metric = mm.get_active();
    modelDiameterText.set_text(speedometer::LengthText(model_->Diameter, metric));
    modelCircumferenceText.set_text(speedometer::LengthText(model_->Circumference, metric));
}

void SpeedometerWindow::ShowModel(const speedometer::TModel* m, const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
    // model_ holds a copy, so the caller's model need not outlive the call. A null pointer means
    // that no model is chosen.
    if (m)
        model_ = *m;
    else
        model_.reset();
    if (!m) {
        modelPicture.Clear();
        rearTyreText.set_text("");
        modelDiameterText.set_text("");
        modelCircumferenceText.set_text("");
        for (int g = 1; g <= 6; ++g) {
            gearRatioLabels[g].hide();
            gearCaptions[g].hide();
        }
        // The guard keeps the change signal from being taken for the user's choice, so no engine
        // speed is computed for it.
        showingModel_ = true;
        if (!finalDriveTexts_.empty()) finalDriveList.set_active(0);
        showingModel_ = false;
        HighlightFinalDrive();
        return;
    }
    // Without a picture the one on show is left in place.
    if (picture) modelPicture.SetPicture(picture);
    ShowTyreTexts();

    for (int g = 1; g <= 6; ++g) {
        const double ratio = m->Gear[static_cast<std::size_t>(g)];
        gearRatioLabels[g].set_text(platform::FormatFixed(ratio, 3));
        // A ratio of 0 marks a gear the model does not have, and its caption and ratio are hidden
        // together.
        gearRatioLabels[g].set_visible(ratio != 0);
        gearCaptions[g].set_visible(ratio != 0);
    }
    showingModel_ = true;
    // Reads the visibility just set above, so it has to follow the loop. A model without a sixth
    // gear limits the chooser to 5.
    gearSpin.SetMax(gearCaptions[6].get_visible() ? 6 : 5);
    gearSpin.SetValue(1);
    gearDisplay.SetCaption("1");  // also when the gear was 1 already and no change is reported

    if (!finalDriveTexts_.empty()) {
        finalDriveList.set_active(0);
        // Matching runs on the catalogue texts, not on the translated rows of the chooser. Without
        // a match the result is entry 0.
        finalDriveList.set_active(speedometer::PreselectFinalDrive(finalDriveTexts_, m->Final_Drive));
    }
    showingModel_ = false;
    HighlightFinalDrive();
}

// ---- tyre deviation ----

void SpeedometerWindow::ClearResults() {
    // Empties the deviation figures but leaves the new tyre's lengths, the tyre choice and
    // CircumferenceRatio alone; ResetNewTyre goes further.
    for (Gtk::Label* l : {&deviationPercentLabel, &deviationKmLabel, &deviationMileLabel}) l->set_text("");
    keepButton.set_sensitive(false);
}

std::optional<speedometer::ResultFigures> SpeedometerWindow::Figures() const {
    // The deviation as shown: "+ 2.44 %", "- 2.44 %", "0.00 %".
    const std::string label = deviationPercentLabel.get_text().raw();
    // The figure is read back from the label, so what is kept is exactly what was on show.
    // Dropping blanks and the percent sign turns "+ 2.44 %" into "+2.44", and a text that does not
    // parse means there is no result.
    std::string shown;
    for (const char c : label)
        if (c != ' ' && c != '%') shown += c;
    const auto deviation = platform::ParsePointDecimal(shown);
    if (!deviation) return std::nullopt;
    const auto size = [](const speedometer::SizeMaskEdit& w, const speedometer::SizeMaskEdit& a,
                         const speedometer::SizeMaskEdit& r) {
        const auto number = [](const speedometer::SizeMaskEdit& e) {
            // An entry that is blank or does not parse counts as 0.
            return platform::ParseInt(platform::Trim(e.Text())).value_or(0);
        };
        return speedometer::TyreSizeFigures{number(w), number(a), number(r)};
    };
    speedometer::ResultFigures f;
    const bool onModelTab = ModelTabActive();
    // On the model tab without a model the stock size stays at its zeros.
    if (onModelTab && model_)
        f.stockTyre = {model_->Rear_width, model_->Rear_height, model_->Rear_Rim};
    else if (!onModelTab)
        f.stockTyre = size(freeWidthEdit, freeAspectEdit, freeRimEdit);
    f.newTyre = size(newWidthEdit, newAspectEdit, newRimEdit);
    f.deviation = *deviation;
    f.units = mph.get_active() ? "mph" : "km/h";
    // The engine speed and what it is for, only as far as the window shows them.
    const std::string rpm = platform::Trim(engineSpeedDisplay.Caption());
    // A blank display means that no engine speed could be computed; then the speed, gear and final
    // drive keep their defaults too. Trimming removes the padding, so " 2500" is read as 2500.
    if (onModelTab && !rpm.empty()) {
        f.engineSpeed = platform::ParseInt(rpm);
        f.speed = SliderSpeed();
        f.onNewTyre = tyreChoice.ItemIndex() == 1;
        const int gear = static_cast<int>(std::trunc(gearSpin.Value()));
        f.gear = gear >= 1 && gear <= 6 ? gear : 0;
        if (const int j = finalDriveList.get_active_row_number();
            j >= 0 && static_cast<std::size_t>(j) < finalDriveTexts_.size())
            f.finalDrive = finalDriveTexts_[static_cast<std::size_t>(j)];  // the catalogue's words, any language
    }
    return f;
}

void SpeedometerWindow::ResetNewTyre() {
    // The choice between the tyres makes sense just while a new tyre has been computed, so its
    // three widgets disappear together.
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&tyreChoice, &stockTyreChoiceBox, &newTyreChoiceBox})
        w->hide();
    newTyreChoiceLabel.set_text("");
    ClearResults();
    newDiameterText.set_text("");
    newCircumferenceText.set_text("");
    // With a ratio of 1 the new tyre counts the same as the stock tyre in the tone and engine
    // speed formulas. The selection itself is not changed here; callers that need the stock tyre
    // set it first.
    CircumferenceRatio = 1.0;
}

// Collects the entries and units, lets SetChange decide, and then carries out its two outcomes:
// the stock tyre's first, the new tyre's second. Both tabs and each edit of a size come through
// here.
void SpeedometerWindow::Recalculate() {
    speedometer::ChangeInput in;
    in.modelTab = ModelTabActive();
    // 0 stands for no known stock circumference.
    in.modelCircumference = model_ ? model_->Circumference : 0;
    in.stock = {freeWidthEdit.Text(), freeAspectEdit.Text(), freeRimEdit.Text()};
    in.fresh = {newWidthEdit.Text(), newAspectEdit.Text(), newRimEdit.Text()};
    in.metric = mm.get_active();
    const speedometer::ChangeView v = speedometer::SetChange(in);

    using speedometer::NewTyreOutcome;
    using speedometer::StockOutcome;
    // Without a usable stock tyre there is nothing to compare, so this returns before the new
    // tyre's outcome is looked at.
    if (v.stock == StockOutcome::Cleared) {
        for (Gtk::Entry* e : {&freeTyreText, &freeDiameterText, &freeCircumferenceText}) e->set_text("");
        ClearResults();
        return;
    }
    if (v.stock == StockOutcome::Free) {
        freeTyreText.set_text(v.stockSize);
        freeDiameterText.set_text(v.stockDiameter);
        freeCircumferenceText.set_text(v.stockCircumference);
    }

    switch (v.newTyre) {
        case NewTyreOutcome::Unchanged: return;
        case NewTyreOutcome::Reset: ResetNewTyre(); return;
        case NewTyreOutcome::ResetToStock:
            // Selecting the stock tyre first lets the change handler retune the tone and the
            // engine speed to it before the choice is hidden. If it was selected already, nothing
            // is raised.
            tyreChoice.SetItemIndex(0);
            ResetNewTyre();
            return;
        case NewTyreOutcome::NoDeviation:
            // No stock circumference to compare with: the new tyre's own lengths, and no ratio.
            tyreChoice.SetItemIndex(0);
            ResetNewTyre();
            newDiameterText.set_text(v.newDiameter);
            newCircumferenceText.set_text(v.newCircumference);
            return;
        case NewTyreOutcome::Computed: break;
    }
    newDiameterText.set_text(v.newDiameter);
    newCircumferenceText.set_text(v.newCircumference);
    // Has to be stored before the calls at the end of this method, because ShowEngineSpeed and
    // SetToneSpeed read it from the member.
    CircumferenceRatio = v.ratio;
    deviationPercentLabel.set_text(v.deviation.text);
    SetColour(deviationPercentLabel, v.deviation.colour);
    newTyreChoiceLabel.set_text(v.selectorCaption);
    deviationKmLabel.set_text(v.deviation.kilometre);
    deviationMileLabel.set_text(v.deviation.mile);
    keepButton.set_sensitive(true);
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&tyreChoice, &stockTyreChoiceBox, &newTyreChoiceBox})
        w->show();
    ShowEngineSpeed(SliderSpeed());
    // The stock tyre's tone does not depend on the ratio, so the stream is restarted just when the
    // new tyre is selected.
    if (tyreChoice.ItemIndex() == 1) SetToneSpeed(SliderSpeed());
}

void SpeedometerWindow::OnLengthUnitChanged() {
    Recalculate();
    // The model's lengths follow the unit too, so that the window never shows two units at once.
    ShowTyreTexts();
}

void SpeedometerWindow::FocusNewWidth() {
    newWidthEdit.grab_focus();
    newWidthEdit.select_region(0, -1);
}

void SpeedometerWindow::OnTyrePageChanged() {
    Recalculate();
    // On the model tab the stock size comes from the catalogue, so typing starts at the new tyre;
    // on the free tab the stock width is needed first.
    speedometer::SizeMaskEdit& first = ModelTabActive() ? newWidthEdit : freeWidthEdit;
    first.grab_focus();
    first.select_region(0, -1);
}

// ---- gears and engine speed ----

void SpeedometerWindow::ShowEngineSpeed(int v) {
    const bool onModelTab = ModelTabActive();
    // The free tab knows no gears or final drive, so there the engine speed widgets are merely
    // hidden and keep their last contents. Returning to the model tab and calling this again
    // refreshes them.
    if (onModelTab) {
        const int g = static_cast<int>(std::trunc(gearSpin.Value()));
        speedometer::EngineSpeedInput in;
        in.speed = v;
        in.circumference = model_ ? model_->Circumference : 0;
        in.newTyre = tyreChoice.ItemIndex() == 1;
        in.ratio = CircumferenceRatio;
        in.mph = mph.get_active();
        // Without a model or with a gear outside 1 to 6 the ratio stays empty, and
        // ComputeEngineSpeed then leaves that factor out.
        if (model_ && g >= 1 && g <= 6) in.gearRatio = model_->Gear[static_cast<std::size_t>(g)];
        const int j = finalDriveList.get_active_row_number();
        if (j >= 0 && static_cast<std::size_t>(j) < finalDrives_.size())
            in.finalDrive = finalDrives_[static_cast<std::size_t>(j)].Ratio;

        // All six are set back to normal first, so the gear chosen before loses its emphasis
        // without having to be remembered.
        for (int i = 1; i <= 6; ++i) {
            SetColour(gearRatioLabels[i], speedometer::kNavy);
            platform::SetFont(gearRatioLabels[i], "Verdana 9");
        }
        if (g >= 1 && g <= 6) {
            SetColour(gearRatioLabels[g], speedometer::kDarkRed);
            platform::SetFont(gearRatioLabels[g], "Verdana Bold 9");
        }
        const speedometer::EngineSpeedView view = speedometer::ComputeEngineSpeed(in);
        engineSpeedDisplay.SetCaption(view.text);
        SetColour(engineSpeedDisplay, view.colour);
    }
    for (Gtk::Widget* w :
         std::initializer_list<Gtk::Widget*>{&gearSpin, &engineSpeedDisplay, &engineSpeedUnitDisplay, &gearDisplay})
        w->set_visible(onModelTab);
}

void SpeedometerWindow::OnGearChanged() {
    gearDisplay.SetCaption(std::to_string(static_cast<int>(std::trunc(gearSpin.Value()))));
    ShowEngineSpeed(SliderSpeed());
}

void SpeedometerWindow::HighlightFinalDrive() {
    const int j = finalDriveList.get_active_row_number();
    bool own = false;
    // An empty Final_Drive has to be ruled out, because an empty text is found in any name and
    // would mark each drive as the model's own.
    if (model_ && !model_->Final_Drive.empty() && j >= 0 && static_cast<std::size_t>(j) < finalDrives_.size())
        own = finalDrives_[static_cast<std::size_t>(j)].Name.find(model_->Final_Drive) != std::string::npos;
    const speedometer::Colour c = own ? speedometer::kGreen : speedometer::kNavy;
    // The colour and weight belong to the chooser's renderer and not to a single row, so they have
    // to be set again whenever the selection or the model changes.
    for (Gtk::CellRenderer* cell : finalDriveList.get_cells()) {
        if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
            text->property_foreground_gdk() = platform::RgbColor(c.r, c.g, c.b);
            text->property_weight() = own ? Pango::WEIGHT_BOLD : Pango::WEIGHT_NORMAL;
        }
    }
    finalDriveList.queue_draw();
}

void SpeedometerWindow::OnFinalDriveChanged() {
    HighlightFinalDrive();
    // Focus moves just while the window is visible, not while a model or a list is being prepared
    // beforehand.
    if (get_visible()) FocusNewWidth();
}

void SpeedometerWindow::OnFinalDriveSelected() {
    if (get_visible()) FocusNewWidth();
    ShowEngineSpeed(SliderSpeed());
}

// ---- the tone ----

void SpeedometerWindow::OnVolumeChanged() { audio_->SetVolume(static_cast<float>(volumeSlider.get_value() / 10)); }

void SpeedometerWindow::OnTyreChoiceChanged() {
    // Both the tone's frequency and the engine speed depend on the selected tyre. At a speed above
    // zero this starts a fresh stream.
    SetToneSpeed(SliderSpeed());
    ShowEngineSpeed(SliderSpeed());
}

void SpeedometerWindow::PutSpeedDigits(int v) {
    speedDisplay.SetCaption(speedometer::SpeedDigits(v));
    speedUnitDisplay.SetCaption(speedometer::SpeedUnitDigits(SpeedUnitText()));
}

void SpeedometerWindow::SetToneSpeed(int v) {
    // Lit from the speed alone at first and put out below if no tone runs. At 1 km/h, for
    // instance, 0.8 Hz is truncated to 0, so the lamp ends up dark.
    toneLed.SetActive(v > 0);
    const speedometer::SignalPlan plan =
        speedometer::PlanSignal(v, tyreChoice.ItemIndex() == 1, CircumferenceRatio, mph.get_active());
    // A stream still playing takes the new pitch at once, as the old generator did.
    signal_.frequency.store(plan.frequency, std::memory_order_relaxed);
    // Stopped in either case, so the trip counter does not go on with an old step. It starts again
    // below with the step for the new speed.
    tripTimer.SetEnabled(false);
    if (plan.run && soundReady_) {
        Trip.step = plan.tripStep;
        tripTimer.SetEnabled(true);
        // The old stream is gone before the phase starts again, so its last buffer cannot carry on with it.
        audio_->FreeStream(SignalStream);
        speedometer::StartSignal(signal_, plan.frequency);
        // The callback runs on the audio thread and touches nothing of the window but signal_,
        // whose values are atomics. It holds `this`, so the stream must end before the window
        // does.
        SignalStream = audio_->CreateStream(
            [this](std::span<std::int16_t> values) { speedometer::SignalStreamProc(signal_, values); });
        // A handle of 0 means that the stream could not be created.
        if (SignalStream == 0) {
            platform::Application->MessageBox(Text("unitmain.k_no_stream") + "\n" + audio_->LastError());
            return;
        }
        audio_->Play(SignalStream);
    } else {
        // The stream is stopped but keeps its handle; the next start frees it.
        audio_->Stop(SignalStream);
        toneLed.SetActive(false);
    }
    PutSpeedDigits(v);
}

// ---- dial and test speeds ----

void SpeedometerWindow::ShowNeedle(int v) {
    // Brings everything that shows the speed or its unit up to date, apart from the tone and the
    // engine speed, which the callers handle.
    PutSpeedDigits(v);
    // Remembered so that ApplyCaptions can redraw the dial with the needle where it is.
    needleSpeed_ = v;
    dial.SetPicture(speedometer::DrawDial(dialFace, SpeedUnitText(), DistanceUnitText(), speedometer::NeedleAngle(v)));
    speedButtonsCaption.set_text(SpeedUnitText());
    if (tripCounter_) tripCounter_->ShowUnit(kmh.get_active());
    queue_draw();
}

void SpeedometerWindow::OnSpeedButtonClicked(int speed) {
    speedSlider.set_value(speed);
    // Read back from the slider, so that the displays, the tone and the engine speed all work with
    // the value the slider actually holds.
    const int v = SliderSpeed();
    ShowNeedle(v);
    SetToneSpeed(v);
    ShowEngineSpeed(v);
}

void SpeedometerWindow::OnSpeedSliderMoved() { PutSpeedDigits(SliderSpeed()); }

void SpeedometerWindow::OnSpeedSliderReleased() {
    const int v = SliderSpeed();
    ShowNeedle(v);
    SetToneSpeed(v);
    ShowEngineSpeed(v);
}

void SpeedometerWindow::OnSpeedUnitChanged() {
    // The number stays and its meaning changes: 100 km/h becomes 100 mph, and with the stock tyre
    // the tone goes from 80 to 128.7 Hz.
    const int v = SliderSpeed();
    ShowNeedle(v);
    ShowEngineSpeed(v);
    // The lamp serves as the record of whether a tone is running, so switching the unit retunes a
    // tone but does not start one.
    if (toneLed.Active()) SetToneSpeed(v);
}

// ---- trip counter ----

void SpeedometerWindow::ShowTrip(double trip) {
    // Both counters are derived from the same distance, so they cannot drift apart while the timer
    // runs.
    tripCounterLabel.set_text(speedometer::TripText(trip));
    totalCounterLabel.set_text(speedometer::TotalText(trip));
}

void SpeedometerWindow::OnTripTimer() {
    // Adds the step that SetToneSpeed stored; the timer is enabled just while a tone is meant to
    // run.
    Trip.Tick();
    ShowTrip(Trip.distance);
}

void SpeedometerWindow::OnResetTripClicked() {
    Trip.Reset();
    // Writes the reset text directly and leaves the total counter's label as it stands until
    // ShowTrip runs again.
    tripCounterLabel.set_text(speedometer::kTripResetText);
}

void SpeedometerWindow::OnSetTripClicked() {
    const speedometer::TripDialogValues start = speedometer::TripDialogStart(Trip.distance);
    auto& dialog = TripCounter();
    // The dialog starts from the current distance, split into the whole part and the tenths.
    dialog.wholeEdit.SetValue(start.whole);
    dialog.tenthsEdit.SetValue(start.tenths);
    // With a result other than 1 the distance stays as it was.
    if (dialog.ShowModal() != 1) return;
    Trip.distance = speedometer::TripFromDialog(static_cast<int>(std::trunc(dialog.wholeEdit.Value())),
                                                static_cast<int>(std::trunc(dialog.tenthsEdit.Value())));
    ShowTrip(Trip.distance);
}

// ---- opening and closing ----

void SpeedometerWindow::FormShow() { openingTimer.SetEnabled(true); }

void SpeedometerWindow::OnOpeningTimer() {
    // Makes the timer a one-shot: FormShow arms it, and the preparation below runs once per
    // opening.
    openingTimer.SetEnabled(false);
    // Each SetText reports a change and so runs Recalculate. The labels and the ratio are reset
    // after this loop, so they end up in their start state whatever those runs wrote.
    for (speedometer::SizeMaskEdit* e :
         {&newWidthEdit, &newAspectEdit, &newRimEdit, &freeWidthEdit, &freeAspectEdit, &freeRimEdit})
        e->SetText("");
    for (Gtk::Entry* e :
         {&freeTyreText, &freeDiameterText, &freeCircumferenceText, &newDiameterText, &newCircumferenceText})
        e->set_text("");
    stockTyreChoiceLabel.set_text(Text("unitmain.k_originalbereifung"));
    newTyreChoiceLabel.set_text("");
    deviationPercentLabel.set_text("");
    tyreChoice.SetItemIndex(0);
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&tyreChoice, &stockTyreChoiceBox, &newTyreChoiceBox})
        w->hide();
    CircumferenceRatio = 1.0;

    // Opened at each showing, because FormClose frees the device. The sound state and the volume
    // below depend on the result, so they have to come after it.
    soundReady_ = audio_->Init();
    ShowSoundState(soundReady_ ? "" : audio_->LastError());
    ShowTyreTexts();
    // Called directly, since reopening the window need not change the selected entry and then no
    // signal would arrive.
    OnFinalDriveChanged();
    OnVolumeChanged();
    FocusNewWidth();
    ShowNeedle(0);
}

void SpeedometerWindow::FormClose() {
    // If the window closes before the timer has fired, the preparation must not run afterwards and
    // open the device again.
    openingTimer.SetEnabled(false);
    audio_->Free();
    speedSlider.set_value(0);
    ShowNeedle(0);
    // Also stops the trip timer and puts out the lamp. With speed 0 no new stream can be planned,
    // even though soundReady_ still holds its old value.
    SetToneSpeed(0);  // its stop reaches a device that is already closed
    ShowEngineSpeed(0);
}
