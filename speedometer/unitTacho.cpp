/*
 * Compares a new tyre with the stock one, shows the engine speed for a chosen gear and plays a
 * test signal for a chosen speed. A change in a size entry runs SET_CHANGE, which fills the
 * results and stores CircumferenceRatio; SET_DREHZAHL and SET_SPEED then use that ratio for the
 * engine speed and the tone. The speed itself lives in ECSlider2 and is read through SliderSpeed.
 * Timer2 prepares the window and opens the audio device after showing, Timer1 advances the trip
 * reading while the tone runs, and FormClose shuts the device. showingModel_ masks changes which
 * the code makes itself.
 */
#include "speedometer/unitTacho.h"

#include <cstdlib>

#include <cmath>

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/util/AppDir.h"
#include "platform/util/Numbers.h"
#include "platform/widgets/Controls.h"
#include "speedometer/Deviation.h"
#include "speedometer/EngineSpeed.h"
#include "speedometer/Needle.h"
#include "speedometer/TyreGeometry.h"
#include "speedometer/TripCounterWindow.h"

using i18n::Text;

namespace {
// The boxes are placed 142 wide, so this leaves 8 pixels for the frame and some air at the sides.
constexpr int kBoxCaptionWidth = 134;  // inside the result boxes

// The size request fixes the label's width, so that an alignment set later has room to act in;
// without it the label would be only as wide as its text.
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

// The display takes channels from 0 to 1, a Colour holds 0 to 255: 128 becomes about 0.5.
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
    // References to the window's own widgets: the struct can be built in the call and dropped
    // after it.
    Gtk::Label &widthCaption, &aspectCaption, &rimCaption;
    speedometer::SizeMaskEdit &width, &aspect, &rim;
    Gtk::Label& slash;
};
// Coordinates are relative to `fixed`, so the same layout serves the free tab (top 8, entries at
// 26) and the window itself (top 378, entries at 396). The captions start empty and get their text
// in ApplyCaptions.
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

// The test speeds of the button column, top to bottom.
constexpr int kSpeeds[] = {0, 25, 30, 50, 70, 90, 100, 130, 150, 180, 200, 240};

}  // namespace

// Listening to Item1 alone is enough: the two buttons exclude each other, so Item1 toggles on a
// change in either direction. A second handler on Item0 would report the same change twice.
TwoItemRadioGroup::TwoItemRadioGroup() : Gtk::VBox(true, 0) {
    Gtk::RadioButton::Group group = Item0.get_group();
    Item1.set_group(group);
    pack_start(Item0, true, true);
    pack_start(Item1, true, true);
    Item1.signal_toggled().connect([this] {
        if (OnSelectionChange) OnSelectionChange();
    });
    show_all_children();
}

// An index other than 1 selects the first item. Selecting the item that is already active toggles
// nothing, so OnSelectionChange does not run then.
void TwoItemRadioGroup::SetItemIndex(int index) { (index == 1 ? Item1 : Item0).set_active(true); }

TFormTacho::TFormTacho(const std::string& appDir, std::unique_ptr<platform::AudioOutput> audio)
    : platform::TForm("", 943, 597), audio_(std::move(audio)) {
    platform::SetFont(*this, "Verdana 9");
    BuildUnitsAndHeadings();
    BuildTyreTabs();
    BuildNewTyre();
    BuildSignalPanel(appDir);
    // Connected after building, so that start values such as the volume of 5 run no handler on a
    // half-built window. ApplyCaptions comes last because it fills labels and the chooser that the
    // build steps have placed.
    Connect();
    ApplyCaptions();
}

// The unit choices, the help and close buttons and the three headings.
void TFormTacho::BuildUnitsAndHeadings() {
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

    PlaceHelpButton(BitBtn1, 720, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpSpeedo); });
    Place(KeepButton, 540, 8, 172, 34);
    // Locked until SET_CHANGE has computed a deviation; ClearResults locks it again.
    KeepButton.set_sensitive(false);
    KeepButton.signal_clicked().connect([this] {
        // Nothing is handed over when Figures finds no deviation to read or when no OnKeep is set.
        if (const auto figures = Figures(); figures && OnKeep) OnKeep(*figures);
    });
    PlaceCloseButton(SpeedButton1, 832, 8, 102, 34);

    for (Gtk::Label* heading : {&Label1, &Label14, &Label16}) {
        platform::InitLabel(*heading, "");
        platform::SetFont(*heading, "Verdana Bold 11");
    }
    Place(Label1, 8, 56, 449, 20);
    Place(Label14, 464, 56, 472, 20);
    Place(Label16, 8, 352, 449, 20);
}

// The model tab and the free tab.
void TFormTacho::BuildTyreTabs() {
    PageControl1.append_page(TabSheet1, TabLabel1);
    PageControl1.append_page(TabSheet2, TabLabel2);
    Place(PageControl1, 8, 80, 449, 264);

    // model tab
    PutWidget(TabSheet1, Image1, 4, 4, 174, 131);
    PutLabel(TabSheet1, Label3, "", 4, 140, 174, 16);
    PutWidget(TabSheet1, Edit1, 4, 156, 174, 22);
    PutLabel(TabSheet1, Label4, "", 4, 182, 86, 16);
    PutWidget(TabSheet1, Edit2, 4, 198, 86, 22);
    PutLabel(TabSheet1, Label5, "", 94, 182, 86, 16);
    PutWidget(TabSheet1, Edit3, 94, 198, 86, 22);
    // The gear number is the index, so both arrays are used from 1 to 6. Row g lies at 4 + (g - 1)
    // * 20, which puts gear 6 at 104, above the final drive caption at 130.
    for (int g = 1; g <= 6; ++g) {
        PutLabel(TabSheet1, Label_Name_GANG[g], "", 192, 4 + (g - 1) * 20, 90, 18);
        PutLabel(TabSheet1, Label_GANG[g], "0.000", 290, 4 + (g - 1) * 20, 70, 18);
        platform::SetFont(Label_GANG[g], "Verdana 9");
        SetColour(Label_GANG[g], speedometer::kNavy);
    }
    PutLabel(TabSheet1, Label22, "", 192, 130, 240, 16);
    PutWidget(TabSheet1, ComboBox1, 192, 148, 244, 26);

    // free tab
    PutTyreSize(TabSheet2, {Label30, Label31, Label33, MaskEdit4, MaskEdit5, MaskEdit6, FreeSlash}, 8, 150);
    PutLabel(TabSheet2, Label15, "", 8, 70, 200, 16);
    PutWidget(TabSheet2, Edit6, 8, 86, 200, 24);
    PutTyreFigures(TabSheet2, Label34, Edit7, Label35, Edit8, 120);
}

// The new tyre's entries and the three result boxes under it.
void TFormTacho::BuildNewTyre() {
    Gtk::Fixed& client = Client();
    PutTyreSize(client, {Label6, Label8, Label10, MaskEdit1, MaskEdit2, MaskEdit3, NewSlash}, 378, 160);
    PutTyreFigures(client, Label36, Edit9, Label39, Edit10, 436);
    PutLabel(client, Label7, "", 8, 486, 449, 16);
    const struct {
        Gtk::Frame* frame;
        Gtk::VBox* box;
        Gtk::Label* caption;
        Gtk::Label* value;
        const char* design;
        int x;
    } boxes[] = {{&KilometreFrame, &KilometreBox, &Label47, &Label13, "1:0,8765", 8},
                 {&MileFrame, &MileBox, &Label48, &Label45, "1:0,8765", 158},
                 {&DeviationFrame, &DeviationBox, &Label38, &Label37, "---", 308}};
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
    // These fields show results: code writes them, the user can still select and copy the text.
    for (Gtk::Entry* e : {&Edit1, &Edit2, &Edit3, &Edit6, &Edit7, &Edit8, &Edit9, &Edit10}) e->set_editable(false);
}

// The right panel on black: the dial with its counters, the speed and engine
// speed displays, the volume, the speed buttons and the speed slider.
void TFormTacho::BuildSignalPanel(const std::string& appDir) {
    Panel.modify_bg(Gtk::STATE_NORMAL, platform::RgbColor(0, 0, 0));
    Panel.add(PanelFixed);
    Place(Panel, 464, 80, 472, 513);
    PutWidget(PanelFixed, BGRALED1, 2, 2, 16, 16);
    BGRALED1.SetColors(0, 1, 0, 0, 0.25, 0);

    // The dial, then what lies over it: the two counters and the Set and Reset buttons.
    Tacho_Bild = platform::LoadPng(appDir + "images/tacho/dial.png", 250, 250);
    PutWidget(PanelFixed, Image2, 18, 20, 250, 250);
    for (const auto& [label, design, x, y, w] :
         {std::tuple{&Label11, "0 0 0 0 0 0", 85, 104, 116}, std::tuple{&Label2, "0 0 0 , 0", 101, 177, 85}}) {
        PutLabel(PanelFixed, *label, design, x, y, w, 17);
        label->set_alignment(0.5, 0.5);
        platform::SetFont(*label, "Arial Bold 9");
        platform::SetTextColor(*label, 0, 0, 0);
    }
    Button12.set_label("Set");
    Button14.set_label("Reset");
    PutWidget(PanelFixed, Button12, 74, 223, 59, 17);
    PutWidget(PanelFixed, Button14, 156, 223, 59, 17);
    for (Gtk::Button* b : {&Button12, &Button14}) platform::SetButtonFont(*b, "Sans 7");
    PutLabel(PanelFixed, Label46, "", 18, 254, 250, 16);
    Label46.set_alignment(0.5, 0.0);

    PutWidget(PanelFixed, LEDNumber2, 48, 282, 52, 22);
    PutWidget(PanelFixed, LEDNumber1, 14, 313, 84, 48);
    LEDNumber1.SetCaption(speedometer::SpeedDigits(0));
    LEDNumber2.SetCaption("km/h");
    for (platform::LedNumber* d : {&LEDNumber1, &LEDNumber2}) d->SetColour(1, 1, 0);
    LEDNumber2.SetCaptionOnly(true);  // the unit: " mph" shows no unlit cell before it

    PutLabel(PanelFixed, Label54, "", 130, 282, 240, 16);
    PutWidget(PanelFixed, LEDNumber3, 130, 300, 140, 48);
    PutWidget(PanelFixed, LEDNumber5, 290, 300, 28, 48);
    PutWidget(PanelFixed, LEDNumber4, 130, 352, 104, 22);
    PutWidget(PanelFixed, ECSpinBtns1, 276, 352, 56, 24);
    LEDNumber5.SetCaption("0");
    LEDNumber5.SetColour(1, 0, 0);
    LEDNumber4.SetColour(0, 1, 0);
    LEDNumber4.SetCaptionOnly(true);
    // Gears count from 1; the upper limit follows with each model in ShowModel.
    ECSpinBtns1.SetMin(1);

    PutLabel(PanelFixed, Label49, "", 14, 372, 110, 16);
    ECSlider1.set_range(0, 10);
    ECSlider1.set_increments(0.1, 1);
    ECSlider1.set_digits(1);
    ECSlider1.set_value(5);
    for (int mark = 0; mark <= 10; ++mark) ECSlider1.add_mark(mark, Gtk::POS_BOTTOM, "");
    PutWidget(PanelFixed, ECSlider1, 8, 388, 116, 46);

    PutWidget(PanelFixed, ECRadioGroup1, 130, 384, 22, 44);
    PutWidget(PanelFixed, Label52Box, 152, 386, 220, 18);
    PutWidget(PanelFixed, Label53Box, 152, 408, 220, 18);
    for (const auto& [box, label] : {std::pair{&Label52Box, &Label52}, std::pair{&Label53Box, &Label53}}) {
        // The radio buttons are 22 pixels wide and carry no text, so the captions stand beside
        // them in event boxes, which receive the clicks a plain label does not. An invisible box
        // window lets the black panel show through.
        box->set_visible_window(false);
        box->add(*label);
        platform::InitLabel(*label, "");
    }

    PutLabel(PanelFixed, Label51, "", 384, 2, 80, 16);
    Label51.set_alignment(0.5, 0.0);
    Gtk::Button* speedButtons[] = {&Button15, &Button1, &Button2, &Button3, &Button4,  &Button5,
                                   &Button6,  &Button7, &Button8, &Button9, &Button10, &Button11};
    // kSpeeds and speedButtons are paired by index and must keep the same length, twelve now. The
    // last button lies at 20 + 11 * 30 = 350.
    for (std::size_t i = 0; i < std::size(kSpeeds); ++i) {
        // Captured by value below, so that each button keeps its own speed after the loop has
        // moved on.
        const int speed = kSpeeds[i];
        speedButtons[i]->set_label(std::to_string(speed));
        PutWidget(PanelFixed, *speedButtons[i], 384, 20 + static_cast<int>(i) * 30, 80, 26);
        speedButtons[i]->signal_clicked().connect([this, speed] { Button1Click(speed); });
    }

    PutLabel(PanelFixed, Label50, "", 8, 440, 200, 16);
    ECSlider2.set_range(0, speedometer::kSpeedMax);
    ECSlider2.set_increments(0.1, 10);
    ECSlider2.set_digits(1);
    ECSlider2.set_draw_value(false);
    // A mark every 5 and a number at every fourth mark: 0, 20, 40 and so on.
    for (int mark = 0; mark <= speedometer::kSpeedMax; mark += 5)
        ECSlider2.add_mark(mark, Gtk::POS_BOTTOM, mark % 20 == 0 ? std::to_string(mark) : "");
    PutWidget(PanelFixed, ECSlider2, 1, 458, 462, 50);
    PutLabel(PanelFixed, NoSoundLabel, "", 8, 458, 448, 50);
    NoSoundLabel.set_line_wrap(true);
    NoSoundLabel.set_alignment(0, 0.5);

    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&Label46, &Label49, &Label50, &Label51, &Label52,
                                                              &Label53, &Label54, &ECSlider1, &ECSlider2,
                                                              &NoSoundLabel})
        platform::SetTextColor(*w, 255, 255, 255);
    // show_all also shows what must start hidden, so the hiding has to come after it. The tyre
    // selector appears with the first computed deviation, and NoSoundLabel waits for
    // ShowSoundState.
    Panel.show_all();
    PageControl1.show_all();
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&ECRadioGroup1, &Label52Box, &Label53Box, &NoSoundLabel})
        w->hide();
}

void TFormTacho::ShowSoundState(const std::string& problem) {
    // Only the tone needs the device: tyres, engine speed and dial work without.
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&ECSlider1, &Button15, &Button1, &Button2, &Button3,
                                                              &Button4, &Button5, &Button6, &Button7, &Button8,
                                                              &Button9, &Button10, &Button11})
        w->set_sensitive(soundReady_);
    // The slider and NoSoundLabel are placed at the same height in the panel, so one is shown
    // exactly when the other is not.
    ECSlider2.set_visible(soundReady_);
    Label50.set_visible(soundReady_);
    NoSoundLabel.set_text(Text("unitmain.k_no_sound"));
    // The message itself is general; the device's own error text goes into the tooltip.
    NoSoundLabel.set_tooltip_text(problem);
    NoSoundLabel.set_visible(!soundReady_);
}

// The handlers.
void TFormTacho::Connect() {
    Timer1.OnTimer = [this](platform::TTimer&) { Timer1Timer(); };
    Timer2.OnTimer = [this](platform::TTimer&) { Timer2Timer(); };
    // One button of each pair is enough here too: inch toggles when mm is chosen as well, and mph
    // when kmh is.
    inch.signal_toggled().connect(sigc::mem_fun(*this, &TFormTacho::inchClick));
    mph.signal_toggled().connect(sigc::mem_fun(*this, &TFormTacho::kmhClick));
    // The `true` runs the handler after the notebook's own, which does the switching, so the
    // current page is already the new one when SET_CHANGE looks at the tab.
    PageControl1.signal_switch_page().connect([this](GtkNotebookPage*, guint) { PageControl1Change(); }, true);
    for (speedometer::SizeMaskEdit* e : {&MaskEdit1, &MaskEdit2, &MaskEdit3, &MaskEdit4, &MaskEdit5, &MaskEdit6}) {
        e->OnChange = [this] { SET_CHANGE(); };
        // The toolkit places the cursor when the button is released; the selection follows after it.
        e->signal_button_release_event().connect(
            [e](GdkEventButton*) {
                platform::Application->Loop().Post([e] { e->select_region(0, -1); });
                // False lets the entry's own handling of the release run as usual.
                return false;
            },
            false);
    }
    Label52Box.signal_button_press_event().connect([this](GdkEventButton*) {
        ECRadioGroup1.SetItemIndex(0);
        return true;
    });
    Label53Box.signal_button_press_event().connect([this](GdkEventButton*) {
        ECRadioGroup1.SetItemIndex(1);
        return true;
    });
    ECRadioGroup1.OnSelectionChange = [this] { ECRadioGroup1SelectionChange(); };
    // A model shown sets the gear and the final drive itself: that is not the
    // user's pick, and computes nothing (the engine speed stays as it was).
    ECSpinBtns1.OnChange = [this] {
        if (!showingModel_) ECSpinBtns1Change();
    };
    ComboBox1.signal_changed().connect([this] {
        // Colour and focus follow a change made by code as well; the engine speed is recomputed
        // only for the user's pick.
        ComboBox1Change();
        if (!showingModel_) ComboBox1Select();
    });
    ECSlider1.signal_value_changed().connect(sigc::mem_fun(*this, &TFormTacho::ECSlider1Change));
    ECSlider2.signal_value_changed().connect(sigc::mem_fun(*this, &TFormTacho::ECSlider2Change));
    // The release is what moves the needle and starts the tone; the value handler above only
    // refreshes the digits during the drag.
    ECSlider2.signal_button_release_event().connect(
        [this](GdkEventButton*) {
            ECSlider2MouseUp();
            return false;
        },
        false);
    Button12.signal_clicked().connect(sigc::mem_fun(*this, &TFormTacho::Button12Click));
    Button14.signal_clicked().connect(sigc::mem_fun(*this, &TFormTacho::Button14Click));
}

TFormTacho::~TFormTacho() {
    // The stream's fill procedure points at this window: the device goes before the window does.
    if (audio_) audio_->Free();
}

// Created on first use and then kept. The captions are set here because ApplyCaptions and
// SET_NEEDLE update the dialog only if it exists already.
TripCounterWindow& TFormTacho::TripCounter() {
    if (!tripCounter_) {
        tripCounter_ = std::make_unique<TripCounterWindow>();
        tripCounter_->ApplyCaptions(kmh.get_active());
    }
    return *tripCounter_;
}

// The slider holds tenths, the rest of the window works in whole numbers: 49.9 counts as 49.
int TFormTacho::SliderSpeed() const { return static_cast<int>(std::trunc(ECSlider2.get_value())); }

std::string TFormTacho::SpeedUnitText() const { return Text(kmh.get_active() ? "unitmain.k_kmh" : "unitmain.k_mph"); }

std::string TFormTacho::DistanceUnitText() const {
    return Text(kmh.get_active() ? "unitmain.k_km" : "unitmain.k_miles");
}

// finalDriveTexts_ and finalDrives_ keep the same order and length, and the chooser's row number
// indexes both. A change to one list alone would pair a drive's text with another drive's ratio.
void TFormTacho::SetFinalDrives(std::vector<speedometer::TFinalDrive> drives) {
    // The texts are made first, since `drives` is moved away below.
    std::vector<std::string> texts;
    for (const auto& d : drives) texts.push_back(speedometer::FinalDriveEntryText(d));
    finalDriveTexts_ = std::move(texts);
    finalDrives_ = std::move(drives);
    ShowFinalDrives();
}

// The chooser shows the catalogue's entries with the kind of drive in the
// user's language; matching and the record use the catalogue's own text.
void TFormTacho::ShowFinalDrives() {
    // remove_all drops the selection, so the row is remembered and set again afterwards. It is -1
    // when nothing was selected.
    const int selected = ComboBox1.get_active_row_number();
    // Saved and restored rather than set to false, so that a caller that has already raised the
    // flag still finds it raised.
    const bool wasShowingModel = showingModel_;
    showingModel_ = true;  // the same entry again: not a choice of the user's
    ComboBox1.remove_all();
    for (const auto& t : finalDriveTexts_)
        ComboBox1.append(
            speedometer::FinalDriveInWords(t, Text("unitmain.k_drive_shaft"), Text("unitmain.k_drive_chain")));
    // The bounds check covers a new catalogue that is shorter than the old one; the chooser is
    // then left without a selection.
    if (selected >= 0 && static_cast<std::size_t>(selected) < finalDriveTexts_.size()) ComboBox1.set_active(selected);
    showingModel_ = wasShowingModel;
    HighlightFinalDrive();
}

// Takes every text from the current language and units, and leaves the typed sizes, the computed
// results and the chosen drive alone. Texts that are built rather than looked up, such as the
// model's lengths and the dial, are made again through the methods that own them.
void TFormTacho::ApplyCaptions() {
    set_title(Text("unitmain.k_abweichung"));
    KeepButton.set_label(Text("record.keep"));
    const std::pair<Gtk::Label*, const char*> captions[] = {
        {&Label1, "unitmain.k_abweichung_berechnen"},
        {&Label14, "unitmain.k_tachosignal"},
        {&TabLabel1, "unitmain.k_tab1"},
        {&TabLabel2, "unitmain.k_tab2"},
        {&Label3, "unitmain.k_hinterrad"},
        {&Label15, "unitmain.k_hinterrad"},
        {&Label4, "unitmain.k_durchmesser"},
        {&Label34, "unitmain.k_durchmesser"},
        {&Label36, "unitmain.k_durchmesser"},
        {&Label5, "unitmain.k_abrollumfang"},
        {&Label35, "unitmain.k_abrollumfang"},
        {&Label39, "unitmain.k_abrollumfang"},
        {&Label30, "unitmain.k_reifenbreite"},  // the width is in mm in both units
        {&Label6, "unitmain.k_reifenbreite"},
        {&Label31, "unitmain.k_reifen_hoehe_breite"},
        {&Label8, "unitmain.k_reifen_hoehe_breite"},
        {&Label33, "unitmain.k_felgendurchmesser"},
        {&Label10, "unitmain.k_felgendurchmesser"},
        {&Label16, "unitmain.k_wunschreifen"},
        {&Label7, "unitmain.k_abweichung"},
        {&Label22, "unitmain.k_endantrieb"},
        {&Label49, "unitmain.k_volume"},
        {&Label50, "unitmain.k_speed"},
        {&Label46, "unitmain.k_soll_anzeige"},
        {&Label54, "unitmain.k_berechnete_drehzahl"},
        {&Label52, "unitmain.k_originalbereifung"},
        {&Label51, kmh.get_active() ? "unitmain.k_kmh" : "unitmain.k_mph"},
    };
    for (const auto& [label, id] : captions) platform::SetFittedText(*label, Text(id));
    // A box caption longer than its box goes on to a second line (the box has
    // room for it); a short one stays one centred line.
    platform::SetCentredCaption(Label47, Text("unitmain.k_kilometer"), kBoxCaptionWidth);
    platform::SetCentredCaption(Label48, Text("unitmain.k_meilen"), kBoxCaptionWidth);
    platform::SetCentredCaption(Label38, Text("unitmain.k_abweichung") + " %", kBoxCaptionWidth);
    // The three captions take the same height, so that the figures under them stay on one line.
    int captionHeight = 0;
    for (Gtk::Label* caption : {&Label47, &Label48, &Label38})
        captionHeight = std::max(captionHeight, caption->size_request().height);
    for (Gtk::Label* caption : {&Label47, &Label48, &Label38}) caption->set_size_request(-1, captionHeight);
    // The gear number completes the text's key: gear 3 reads "unitmain.k_gang_3".
    for (int g = 1; g <= 6; ++g) Label_Name_GANG[g].set_text(Text("unitmain.k_gang_" + std::to_string(g)));
    LEDNumber4.SetCaption(Text("unitmain.k_upm"));
    BitBtn1.set_label(i18n::CurrentHelp(i18n::kHelpSpeedo).caption);
    BitBtn1.set_visible(i18n::HelpAvailable(i18n::kHelpSpeedo));
    ShowFinalDrives();
    ShowTyreTexts();
    // The unit names are part of the dial's picture, so it is drawn anew; needleSpeed_ keeps the
    // needle where SET_NEEDLE last put it.
    Image2.SetPicture(
        speedometer::DrawDial(Tacho_Bild, SpeedUnitText(), DistanceUnitText(), speedometer::NeedleAngle(needleSpeed_)));
    if (tripCounter_) tripCounter_->ApplyCaptions(kmh.get_active());
    queue_draw();
}

// Where a choice really changes, the toggle handlers run and the figures are converted at once; a
// unit that is active already causes no work.
void TFormTacho::SetDefaultUnits() {
    kmh.set_active(true);
    mm.set_active(true);
}

void TFormTacho::ShowTyreTexts() {
    // Without a model there is nothing to convert; ShowModel empties the fields itself.
    if (!model_) return;
    // The model's tyre text joins alternatives with the word "oder", which is replaced by its
    // counterpart in the user's language. The stored text stays untouched, so a later change of
    // language starts from the same source.
    Edit1.set_text(i18n::ReplaceAll(model_->Rear_Text, "oder", Text("unitmain.k_or")));
    const bool metric = mm.get_active();
    Edit2.set_text(speedometer::LengthText(model_->Diameter, metric));
    Edit3.set_text(speedometer::LengthText(model_->Circumference, metric));
}

// The model is copied into model_, so the pointer need not outlive the call. A null pointer means
// that no model is chosen: the fields are emptied, the gears hidden and the first final drive
// selected. In both cases showingModel_ is raised around the changes to the chooser, and the
// colour is set again at the end.
void TFormTacho::ShowModel(const speedometer::TModel* m, const Cairo::RefPtr<Cairo::ImageSurface>& picture) {
    if (m)
        model_ = *m;
    else
        model_.reset();
    if (!m) {
        Image1.Clear();
        Edit1.set_text("");
        Edit2.set_text("");
        Edit3.set_text("");
        for (int g = 1; g <= 6; ++g) {
            Label_GANG[g].hide();
            Label_Name_GANG[g].hide();
        }
        showingModel_ = true;
        if (!finalDriveTexts_.empty()) ComboBox1.set_active(0);
        showingModel_ = false;
        HighlightFinalDrive();
        return;
    }
    if (picture) Image1.SetPicture(picture);
    ShowTyreTexts();

    for (int g = 1; g <= 6; ++g) {
        // A ratio of 0 marks a gear the model does not have; its name and figure are hidden.
        const double ratio = m->Gear[static_cast<std::size_t>(g)];
        Label_GANG[g].set_text(platform::FormatFixed(ratio, 3));
        Label_GANG[g].set_visible(ratio != 0);
        Label_Name_GANG[g].set_visible(ratio != 0);
    }
    showingModel_ = true;
    // Depends on the loop above: a model whose Gear[6] is 0 has just had that label hidden and so
    // gets 5 as its highest gear. get_visible reads the label's own flag, so it does not matter
    // which tab is in front.
    ECSpinBtns1.SetMax(Label_Name_GANG[6].get_visible() ? 6 : 5);
    ECSpinBtns1.SetValue(1);
    LEDNumber5.SetCaption("1");  // also when the gear was 1 already and no change is reported

    if (!finalDriveTexts_.empty()) {
        ComboBox1.set_active(0);
        ComboBox1.set_active(speedometer::PreselectFinalDrive(finalDriveTexts_, m->Final_Drive));
    }
    showingModel_ = false;
    HighlightFinalDrive();
}

// ---- tyre deviation ----

void TFormTacho::ClearResults() {
    for (Gtk::Label* l : {&Label37, &Label13, &Label45}) l->set_text("");
    KeepButton.set_sensitive(false);
}

std::optional<speedometer::ResultFigures> TFormTacho::Figures() const {
    // The deviation as shown: "+ 2.44 %", "- 2.44 %", "0.00 %".
    const std::string label = Label37.get_text().raw();
    std::string shown;
    // Dropping blanks and the percent sign turns "- 2.44 %" into "-2.44", which keeps the sign
    // next to the number for parsing.
    for (const char c : label)
        if (c != ' ' && c != '%') shown += c;
    const auto deviation = platform::ParsePointDecimal(shown);
    if (!deviation) return std::nullopt;
    const auto size = [](const speedometer::SizeMaskEdit& w, const speedometer::SizeMaskEdit& a,
                         const speedometer::SizeMaskEdit& r) {
        // A size that does not read as a whole number counts as 0, so that a record can still be
        // made.
        const auto number = [](const speedometer::SizeMaskEdit& e) {
            return platform::ParseInt(platform::Trim(e.Text())).value_or(0);
        };
        return speedometer::TyreSizeFigures{number(w), number(a), number(r)};
    };
    speedometer::ResultFigures f;
    // There are three cases: the chosen model's tyre, the sizes typed on the free tab, or, on the
    // model tab without a model, the default left in `f`.
    const bool modelTab = ModelTabActive();
    if (modelTab && model_)
        f.stockTyre = {model_->Rear_width, model_->Rear_height, model_->Rear_Rim};
    else if (!modelTab)
        f.stockTyre = size(MaskEdit4, MaskEdit5, MaskEdit6);
    f.newTyre = size(MaskEdit1, MaskEdit2, MaskEdit3);
    f.deviation = *deviation;
    // A fixed word instead of SpeedUnitText, so that the record does not depend on the display
    // language.
    f.units = mph.get_active() ? "mph" : "km/h";
    // The engine speed and what it is for, only as far as the window shows them.
    const std::string rpm = platform::Trim(LEDNumber3.Caption());
    // The tab has to be checked as well: on the free tab SET_DREHZAHL only hides LEDNumber3, whose
    // caption still holds the last engine speed.
    if (modelTab && !rpm.empty()) {
        f.engineSpeed = platform::ParseInt(rpm);
        f.speed = SliderSpeed();
        f.onNewTyre = ECRadioGroup1.ItemIndex() == 1;
        const int gear = static_cast<int>(std::trunc(ECSpinBtns1.Value()));
        // 0 stands for a gear outside 1 to 6.
        f.gear = gear >= 1 && gear <= 6 ? gear : 0;
        if (const int j = ComboBox1.get_active_row_number();
            j >= 0 && static_cast<std::size_t>(j) < finalDriveTexts_.size())
            f.finalDrive = finalDriveTexts_[static_cast<std::size_t>(j)];  // the catalogue's words, any language
    }
    return f;
}

// Takes back what a computed result has shown. The ratio returns to 1.0, so that later calls for
// engine speed or tone do not go on using the old tyre's ratio.
void TFormTacho::ResetNewTyre() {
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&ECRadioGroup1, &Label52Box, &Label53Box}) w->hide();
    Label53.set_text("");
    ClearResults();
    Edit9.set_text("");
    Edit10.set_text("");
    CircumferenceRatio = 1.0;
}

// Gathers the entries into a plain ChangeInput, lets SetChange decide, and then only carries out
// the outcome: first for the stock tyre, then for the new one. It runs on each edit, on a change
// of the length unit and on a change of tab, so it has to cope with half-typed sizes.
void TFormTacho::SET_CHANGE() {
    speedometer::ChangeInput in;
    in.modelTab = ModelTabActive();
    // 0 stands for "no model chosen".
    in.modelCircumference = model_ ? model_->Circumference : 0;
    in.stock = {MaskEdit4.Text(), MaskEdit5.Text(), MaskEdit6.Text()};
    in.fresh = {MaskEdit1.Text(), MaskEdit2.Text(), MaskEdit3.Text()};
    in.metric = mm.get_active();
    const speedometer::ChangeView v = speedometer::SetChange(in);

    using speedometer::NewTyreOutcome;
    using speedometer::StockOutcome;
    if (v.stock == StockOutcome::Cleared) {
        for (Gtk::Entry* e : {&Edit6, &Edit7, &Edit8}) e->set_text("");
        ClearResults();
        return;
    }
    if (v.stock == StockOutcome::Free) {
        Edit6.set_text(v.stockSize);
        Edit7.set_text(v.stockDiameter);
        Edit8.set_text(v.stockCircumference);
    }

    switch (v.newTyre) {
        case NewTyreOutcome::Unchanged: return;
        case NewTyreOutcome::Reset: ResetNewTyre(); return;
        case NewTyreOutcome::ResetToStock:
            // The selector is about to be hidden, so it must not stay on the new tyre. If it was
            // there, this runs the selection handler, and tone and engine speed go back to the
            // stock tyre at once.
            ECRadioGroup1.SetItemIndex(0);
            ResetNewTyre();
            return;
        case NewTyreOutcome::NoDeviation:
            // No stock circumference to compare with: the new tyre's own lengths, and no ratio.
            ECRadioGroup1.SetItemIndex(0);
            ResetNewTyre();
            Edit9.set_text(v.newDiameter);
            Edit10.set_text(v.newCircumference);
            return;
        case NewTyreOutcome::Computed: break;
    }
    Edit9.set_text(v.newDiameter);
    Edit10.set_text(v.newCircumference);
    // Stored before the calls at the end, since SET_DREHZAHL and SET_SPEED both read it.
    CircumferenceRatio = v.ratio;
    Label37.set_text(v.deviation.text);
    SetColour(Label37, v.deviation.colour);
    Label53.set_text(v.selectorCaption);
    Label13.set_text(v.deviation.kilometre);
    Label45.set_text(v.deviation.mile);
    KeepButton.set_sensitive(true);
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&ECRadioGroup1, &Label52Box, &Label53Box}) w->show();
    SET_DREHZAHL(SliderSpeed());
    // The tone is started anew only when the new tyre is the one selected. With the stock tyre
    // selected a running tone is left undisturbed while sizes are typed.
    if (ECRadioGroup1.ItemIndex() == 1) SET_SPEED(SliderSpeed());
}

void TFormTacho::inchClick() {
    SET_CHANGE();
    // The model's lengths follow the unit too, so that the window never shows two units at once.
    ShowTyreTexts();
}

// The whole content is selected, so that typing replaces the old width.
void TFormTacho::FocusNewWidth() {
    MaskEdit1.grab_focus();
    MaskEdit1.select_region(0, -1);
}

void TFormTacho::PageControl1Change() {
    // The stock tyre comes from another place on each tab, so the comparison has to be made again.
    SET_CHANGE();
    speedometer::SizeMaskEdit& first = ModelTabActive() ? MaskEdit1 : MaskEdit4;
    first.grab_focus();
    first.select_region(0, -1);
}

// ---- gears and engine speed ----

void TFormTacho::SET_DREHZAHL(int v) {
    // Gears and final drives belong to the model tab. On the free tab the calculation is skipped,
    // and the visibility loop at the end hides the displays.
    const bool modelTab = ModelTabActive();
    if (modelTab) {
        const int g = static_cast<int>(std::trunc(ECSpinBtns1.Value()));
        speedometer::EngineSpeedInput in;
        in.speed = v;
        in.circumference = model_ ? model_->Circumference : 0;
        in.newTyre = ECRadioGroup1.ItemIndex() == 1;
        in.ratio = CircumferenceRatio;
        in.mph = mph.get_active();
        // Where the model, a valid gear or a selected drive is missing, the input keeps its
        // default for that value; the checks also keep the index inside the arrays.
        if (model_ && g >= 1 && g <= 6) in.gearRatio = model_->Gear[static_cast<std::size_t>(g)];
        const int j = ComboBox1.get_active_row_number();
        if (j >= 0 && static_cast<std::size_t>(j) < finalDrives_.size())
            in.finalDrive = finalDrives_[static_cast<std::size_t>(j)].Ratio;

        // All six go back to normal first, because the gear that was marked before is not
        // remembered.
        for (int i = 1; i <= 6; ++i) {
            SetColour(Label_GANG[i], speedometer::kNavy);
            platform::SetFont(Label_GANG[i], "Verdana 9");
        }
        if (g >= 1 && g <= 6) {
            SetColour(Label_GANG[g], speedometer::kDarkRed);
            platform::SetFont(Label_GANG[g], "Verdana Bold 9");
        }
        const speedometer::EngineSpeedView view = speedometer::ComputeEngineSpeed(in);
        LEDNumber3.SetCaption(view.text);
        SetColour(LEDNumber3, view.colour);
    }
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&ECSpinBtns1, &LEDNumber3, &LEDNumber4, &LEDNumber5})
        w->set_visible(modelTab);
}

// Reached only outside ShowModel, which writes the gear digit itself while showingModel_ holds
// this handler back.
void TFormTacho::ECSpinBtns1Change() {
    LEDNumber5.SetCaption(std::to_string(static_cast<int>(std::trunc(ECSpinBtns1.Value()))));
    SET_DREHZAHL(SliderSpeed());
}

// Shows in green and bold that the selected drive is the model's own, and in plain navy that it is
// another one.
void TFormTacho::HighlightFinalDrive() {
    const int j = ComboBox1.get_active_row_number();
    bool own = false;
    // An empty Final_Drive is ruled out first, because find would report an empty string as
    // contained in every name. The match is a substring one: the model's text may be just a part
    // of the catalogue's name.
    if (model_ && !model_->Final_Drive.empty() && j >= 0 && static_cast<std::size_t>(j) < finalDrives_.size())
        own = finalDrives_[static_cast<std::size_t>(j)].Name.find(model_->Final_Drive) != std::string::npos;
    const speedometer::Colour c = own ? speedometer::kGreen : speedometer::kNavy;
    // The style belongs to the cell renderer and not to a row, so it has to be set again whenever
    // the selection or the model changes.
    for (Gtk::CellRenderer* cell : ComboBox1.get_cells()) {
        if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
            text->property_foreground_gdk() = platform::RgbColor(c.r, c.g, c.b);
            text->property_weight() = own ? Pango::WEIGHT_BOLD : Pango::WEIGHT_NORMAL;
        }
    }
    ComboBox1.queue_draw();
}

void TFormTacho::ComboBox1Change() {
    HighlightFinalDrive();
    // While the window is still hidden, as during construction, the focus is left alone.
    if (get_visible()) FocusNewWidth();
}

void TFormTacho::ComboBox1Select() {
    if (get_visible()) FocusNewWidth();
    SET_DREHZAHL(SliderSpeed());
}

// ---- the tone ----

void TFormTacho::ECSlider1Change() { audio_->SetVolume(static_cast<float>(ECSlider1.get_value() / 10)); }

// Both the pitch and the engine speed depend on which tyre is selected, so both are renewed for
// the unchanged speed.
void TFormTacho::ECRadioGroup1SelectionChange() {
    SET_SPEED(SliderSpeed());
    SET_DREHZAHL(SliderSpeed());
}

void TFormTacho::PutSpeedDigits(int v) {
    LEDNumber1.SetCaption(speedometer::SpeedDigits(v));
    LEDNumber2.SetCaption(speedometer::SpeedUnitDigits(SpeedUnitText()));
}

// Starts the signal for speed v, or stops it when the plan says not to run or no device is open. v
// is in the unit currently chosen. A start always builds a new stream, so calling this again with
// the same speed restarts the tone.
void TFormTacho::SET_SPEED(int v) {
    BGRALED1.SetActive(v > 0);
    // The frequency goes into signal_ through an atomic store because the stream's fill procedure
    // works on the same object. Relaxed order is enough for one value that no other data depends
    // on.
    const speedometer::SignalPlan plan =
        speedometer::PlanSignal(v, ECRadioGroup1.ItemIndex() == 1, CircumferenceRatio, mph.get_active());
    // A stream still playing takes the new pitch at once, as the old generator did.
    signal_.frequency.store(plan.frequency, std::memory_order_relaxed);
    // The trip counter stands still unless the signal is started below. Switching the timer off
    // and on also begins a fresh tick interval for the new speed.
    Timer1.SetEnabled(false);
    if (plan.run && soundReady_) {
        // Set before the timer runs, so that the first tick already adds the new step.
        Trip.step = plan.tripStep;
        Timer1.SetEnabled(true);
        // The old stream is gone before the phase starts again, so its last buffer cannot carry on with it.
        audio_->FreeStream(SignalStream);
        // The phase is prepared before the stream exists, since the fill procedure may read
        // signal_ as soon as there is one.
        speedometer::StartSignal(signal_, plan.frequency);
        SignalStream = audio_->CreateStream(
            [this](std::span<std::int16_t> values) { speedometer::SignalStreamProc(signal_, values); });
        // 0 is the handle of a stream that could not be created.
        if (SignalStream == 0) {
            platform::Application->MessageBox(Text("unitmain.k_no_stream") + "\n" + audio_->LastError());
            return;
        }
        audio_->Play(SignalStream);
    } else {
        // Stopped but not freed: SignalStream keeps its handle, and the next start frees it.
        audio_->Stop(SignalStream);
        // Puts the light out again for a speed above 0 that cannot sound, for instance without a
        // device.
        BGRALED1.SetActive(false);
    }
    PutSpeedDigits(v);
}

// ---- dial and test speeds ----

void TFormTacho::SET_NEEDLE(int v) {
    PutSpeedDigits(v);
    // Remembered so that ApplyCaptions can redraw the dial without moving the needle.
    needleSpeed_ = v;
    Image2.SetPicture(
        speedometer::DrawDial(Tacho_Bild, SpeedUnitText(), DistanceUnitText(), speedometer::NeedleAngle(v)));
    // The units are refreshed here because kmhClick relies on this method to bring the dial, the
    // column heading and the trip dialog to the new unit.
    Label51.set_text(SpeedUnitText());
    if (tripCounter_) tripCounter_->ShowUnit(kmh.get_active());
    queue_draw();
}

void TFormTacho::Button1Click(int speed) {
    ECSlider2.set_value(speed);
    // Read back from the slider instead of using `speed`, so that the slider's range limits the
    // value and needle, tone and engine speed all agree with it.
    const int v = SliderSpeed();
    SET_NEEDLE(v);
    SET_SPEED(v);
    SET_DREHZAHL(v);
}

// Called for every step of a drag, so it only writes digits; redrawing the dial and building a new
// stream wait for ECSlider2MouseUp.
void TFormTacho::ECSlider2Change() { PutSpeedDigits(SliderSpeed()); }

void TFormTacho::ECSlider2MouseUp() {
    const int v = SliderSpeed();
    SET_NEEDLE(v);
    SET_SPEED(v);
    SET_DREHZAHL(v);
}

// The number stays and its unit changes: 100 km/h becomes 100 mph. That alters the engine speed
// and the pitch, so both are computed again.
void TFormTacho::kmhClick() {
    const int v = SliderSpeed();
    SET_NEEDLE(v);
    SET_DREHZAHL(v);
    // BGRALED1 serves as the mark of a running signal, so that a change of unit does not start a
    // tone that was off.
    if (BGRALED1.Active()) SET_SPEED(v);
}

// ---- trip counter ----

void TFormTacho::SET_WEGSTRECKE(double trip) {
    // Both displays come from the one reading: 12.34 gives "0 1 2 . 3" here and "0 0 0 1 1" in the
    // total below.
    Label2.set_text(speedometer::TripText(trip));
    Label11.set_text(speedometer::TotalText(trip));
}

void TFormTacho::Timer1Timer() {
    // TripStep(90) is 90 / 7200 = 0.0125, so at 90 the last digit of the trip moves on after eight
    // ticks.
    Trip.Tick();
    SET_WEGSTRECKE(Trip.distance);
}

void TFormTacho::Button14Click() {
    // Only the distance is cleared. The step stays, so a running counter goes on from 0, and its
    // next tick replaces the reset text with a normal reading.
    Trip.Reset();
    Label2.set_text(speedometer::kTripResetText);
}

void TFormTacho::Button12Click() {
    // A reading of 12.97 opens as 12 and 10; accepted unchanged it comes back as 12 + 10 / 10 =
    // 13.
    const speedometer::TripDialogValues start = speedometer::TripDialogStart(Trip.distance);
    auto& dialog = TripCounter();
    dialog.wholeEdit.SetValue(start.whole);
    dialog.tenthsEdit.SetValue(start.tenths);
    // Any result other than 1 leaves the reading and both displays as they were.
    if (dialog.ShowModal() != 1) return;
    Trip.distance = speedometer::TripFromDialog(static_cast<int>(std::trunc(dialog.wholeEdit.Value())),
                                                static_cast<int>(std::trunc(dialog.tenthsEdit.Value())));
    SET_WEGSTRECKE(Trip.distance);
}

// ---- opening and closing ----

void TFormTacho::FormShow() { Timer2.SetEnabled(true); }

// Runs once for each showing, started by FormShow, and brings the window to its starting state.
// The work depends on order: entries and selector first, then the device, then what needs the
// device.
void TFormTacho::Timer2Timer() {
    // Switched off first, so that the timer does not fire again and wipe what the user has typed
    // since.
    Timer2.SetEnabled(false);
    for (speedometer::SizeMaskEdit* e : {&MaskEdit1, &MaskEdit2, &MaskEdit3, &MaskEdit4, &MaskEdit5, &MaskEdit6})
        e->SetText("");
    for (Gtk::Entry* e : {&Edit6, &Edit7, &Edit8, &Edit9, &Edit10}) e->set_text("");
    Label52.set_text(Text("unitmain.k_originalbereifung"));
    Label53.set_text("");
    Label37.set_text("");
    ECRadioGroup1.SetItemIndex(0);
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&ECRadioGroup1, &Label52Box, &Label53Box}) w->hide();
    CircumferenceRatio = 1.0;

    // Opened before ShowSoundState, which enables the controls from this flag, and before the
    // volume is passed on further down. SET_SPEED reads the flag too.
    soundReady_ = audio_->Init();
    ShowSoundState(soundReady_ ? "" : audio_->LastError());
    ShowTyreTexts();
    // Called directly because the selection has not changed and so no signal would set the colour.
    ComboBox1Change();
    // The slider got its value before its handler was connected, so the volume has to be passed on
    // here: 5 on the slider is sent as 0.5.
    ECSlider1Change();
    FocusNewWidth();
    SET_NEEDLE(0);
}

void TFormTacho::FormClose() {
    // The window may be closed before the start timer has fired; it would otherwise open the
    // device after the close.
    Timer2.SetEnabled(false);
    audio_->Free();
    // The slider goes to 0 first, so that the next showing starts from rest and SliderSpeed agrees
    // with the zeros passed below.
    ECSlider2.set_value(0);
    SET_NEEDLE(0);
    SET_SPEED(0);  // its stop reaches a device that is already closed
    SET_DREHZAHL(0);
}
