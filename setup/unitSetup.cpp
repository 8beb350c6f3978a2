/*
 * Runs the setup window: it lays out the controls, moves values between them and the program, and
 * mirrors the adapter's state. Showing the window starts Timer1, whose tick lists the ports, loads
 * the values and then connects, in that order. Closing it stops the monitor and hands the values
 * to SaveValues. Meanwhile each OnChange of the connection redraws the status line and lamps. Two
 * flags, settingPort_ and quiet_, mark changes made by the code so that they don't act as user
 * input.
 */
#include "setup/unitSetup.h"

#include <algorithm>
#include <cmath>

#include "i18n/HelpDocuments.h"
#include "i18n/OpenDocument.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/util/AppDir.h"
#include "platform/widgets/Controls.h"
#include "setup/PortScan.h"

namespace {
// The normal height ends above the expert frame, which starts at 136; the expert height leaves 6
// pixels below the frame's end at 438.
constexpr int kNormalHeight = 120;
constexpr int kExpertHeight = 444;
}  // namespace

TimingEditor::TimingEditor(std::size_t index)
    : platform::SpinEdit(diagnostics::kTimings[index].stepMin, diagnostics::kTimings[index].stepMax,
                         diagnostics::kTimings[index].editMin, diagnostics::kTimings[index].editMax),
      Index(index) {
    // Gives the editor a defined value until ShowValues puts in the program's own.
    SetValue(diagnostics::kTimings[index].fileDefault);
}

// Callers pair entry i with kTimings[i] and timing[i], so swapping two editors here would show and
// save each one's value under the other's setting.
std::array<TimingEditor*, diagnostics::kTimingCount> TFormSetup::Editors() {
    return {&SpinEdit_Max_Points,       &SpinEdit_Timeout_Puls,      &SpinEdit_Timeout_Group,
            &SpinEdit_Timeout_Signal,   &SpinEdit_Activate_Motronic, &SpinEdit_Reset_Motronic,
            &SpinEdit_Timeout_Ignition, &SpinEdit_Timeout_Puls_ABS,  &SpinEdit_Engine_ON,
            &SpinEdit_Engine_OFF,       &Spinedit_RESET_ABS_SHORT,   &Spinedit_RESET_ABS_LONG};
}

TFormSetup::TFormSetup(const std::string& appDir, std::string devDir, setup::AdapterConnection& connection,
                       const setup::SetupValues& values)
    : platform::TForm("Setup", 548, kNormalHeight),
      appDir_(appDir),
      devDir_(std::move(devDir)),
      connection_(connection) {
    platform::InitLabel(Label6, "COM Port");
    Place(Label6, 8, 4, 70, 16);
    Place(ComboBox1, 8, 21, 248, 26);
    Button1.set_label("R");
    Place(Button1, 260, 21, 26, 26);
    platform::InitLabel(Label18, "");
    platform::SetTextColor(Label18, 128, 0, 0);
    Place(Label18, 80, 4, 186, 16);
    Label18.hide();
    platform::InitLabel(LabelReason, "");
    platform::SetTextColor(LabelReason, 128, 0, 0);
    Place(LabelReason, 8, 50, 530, 16);
    BitBtn3.set_label("Connector");
    Place(BitBtn3, 336, 6, 112, 32);
    PlaceCloseButton(SpeedButton1, 456, 6, 82, 32);

    std::vector<std::string> names;
    for (const auto& c : setup::kStandardColors) names.emplace_back(c.name);
    platform::InitLabel(Label7, "Grid color");
    Place(Label7, 8, 66, 100, 14);
    platform::InitLabel(Label11, "Line color");
    Place(Label11, 120, 66, 100, 14);
    for (platform::DrawnComboBox* box : {&ColorBox1, &ColorBox2}) {
        box->SetItems(names);
        box->DropDownCount = 16;
        box->OnDrawItem = [this](const Cairo::RefPtr<Cairo::Context>& cr, int i, const platform::ItemRect& r) {
            DrawColorItem(cr, i, r);
        };
    }
    Place(ColorBox1, 8, 80, 104, 24);
    Place(ColorBox2, 120, 80, 104, 24);
    Expert_Mode.set_label("Expert Mode (better leave it, except wren4 said)");
    Place(Expert_Mode, 248, 83, 296, 20);
    platform::SetButtonFont(Expert_Mode, "Sans 7");
    Place(ConfirmClear, 248, 64, 296, 18);

    Place(Bevel1, 8, 136, 530, 302);
    platform::InitLabel(Label17,
                        "Don't touch this values, except, that wren4 did say it.\n"
                        "In Emergency case, press the default button and pray :-)");
    platform::SetTextColor(Label17, 128, 0, 0);
    platform::SetFont(Label17, "Sans Italic 8");
    Place(Label17, 16, 146, 510, 32);
    Button2.set_label("Set default values");
    Place(Button2, 16, 192, 150, 28);

    platform::Led* leds[] = {&LED_PIN_1, &LED_PIN_2, &LED_PIN_3};
    const int ledX[] = {424, 464, 502};
    for (int i = 0; i < 3; ++i) {
        platform::InitLabel(LedLabels[static_cast<std::size_t>(i)], "#" + std::to_string(i + 1));
        Place(LedLabels[static_cast<std::size_t>(i)], ledX[i] + 4, 178, 24, 14);
        Place(*leds[i], ledX[i], 193, 24, 24);
    }

    auto editors = Editors();
    for (std::size_t i = 0; i < editors.size(); ++i) {
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        // Two columns, filled row by row: i = 5 is column 1, row 2, so x = 278 and y = 300. The
        // last row starts at 402 and ends at 428, still inside the frame.
        const int x = 16 + column * 262, y = 232 + row * 34;
        platform::InitLabel(EditorLabels[i], diagnostics::kTimings[i].label);
        EditorLabels[i].set_size_request(126, 16);
        Place(EditorLabels[i], x, y + 5, 126, 16);
        Place(*editors[i], x + 126, y, 132, 26);
    }

    Button1.signal_clicked().connect(sigc::mem_fun(*this, &TFormSetup::Button1Click));
    Button2.signal_clicked().connect(sigc::mem_fun(*this, &TFormSetup::Button2Click));
    BitBtn3.signal_clicked().connect(sigc::mem_fun(*this, &TFormSetup::BitBtn3Click));
    // Clearing the list or selecting a row in code also emits this signal; without the flag each
    // rescan could start a connection.
    ComboBox1.signal_changed().connect([this] {
        if (!settingPort_) ComboBox1Change();
    });
    // The property changes on opening as well as on closing; only the change to false is a close.
    ComboBox1.property_popup_shown().signal_changed().connect([this] {
        if (!ComboBox1.property_popup_shown().get_value()) ComboBox1CloseUp();
    });
    Expert_Mode.signal_toggled().connect([this] { Expert_ModeChange(); });
    Timer1.OnTimer = [this](platform::TTimer&) { Timer1Timer(); };
    connection_.OnChange = [this] { ShowConnection(); };

    // The list must be filled before ShowValues, which looks for the stored port among its
    // entries.
    READ_COMPORTS();
    // What the program holds now, and what its start found of the adapter.
    quiet_ = true;
    // With quiet_ set, restoring the expert box resizes the window but does not send SetExpert to
    // the connection.
    ShowValues(values);
    quiet_ = false;
    ShowConnection();
}

// The connection is only referenced here and its handler captures `this`, so the handler must go
// before the window does.
TFormSetup::~TFormSetup() { connection_.OnChange = nullptr; }

void TFormSetup::ShowConnection() {
    const setup::AdapterStatus& s = connection_.Status();
    Label18.set_text(s.failed ? i18n::Text("setup.cant_open") : s.text);
    Label18.set_visible(s.shown);
    // The reason's first line fits the window; the rest (what to do about a
    // busy port) is in the tooltip, and said once in a message while the
    // window is open.
    const std::string reason = s.shown ? s.reason : "";
    const auto lineEnd = reason.find('\n');
    // A reason without a line break gives npos, and substr then returns it whole.
    LabelReason.set_text(reason.substr(0, lineEnd));
    LabelReason.set_tooltip_text(s.shown ? (s.detail.empty() ? reason : s.detail) : "");
    if (lineEnd != std::string::npos && get_visible() && reason != announced_) {
        // Noted before the message opens, so that a status change arriving meanwhile does not say
        // the same reason again.
        announced_ = reason;
        platform::Application->Desk().MessageBox(reason, i18n::Text("setup.title"));
    }
    // Once the reason has gone, the same failure coming back counts as new and is said again.
    if (reason.empty()) announced_.clear();
    LED_PIN_1.SetActive(s.lamps[0]);
    LED_PIN_2.SetActive(s.lamps[1]);
    LED_PIN_3.SetActive(s.lamps[2]);
}

void TFormSetup::DrawColorItem(const Cairo::RefPtr<Cairo::Context>& cr, int index, const platform::ItemRect& r) {
    if (index < 0 || index >= static_cast<int>(setup::kStandardColors.size())) return;
    const auto& c = setup::kStandardColors[static_cast<std::size_t>(index)];
    cr->set_source_rgb(c.r / 255.0, c.g / 255.0, c.b / 255.0);
    // The swatch leaves 3 pixels above and below but stops at 12: a row of 16 gives 10, a row of
    // 24 gives 12.
    cr->rectangle(r.left + 2, r.top + 3, 14, r.height - 6 > 12 ? 12 : r.height - 6);
    // Keeps the path, so the stroke below can outline the same rectangle in black.
    cr->fill_preserve();
    cr->set_source_rgb(0, 0, 0);
    cr->set_line_width(1);
    cr->stroke();
    platform::DrawText(cr, ColorBox1, i18n::Text(c.textId), r.left + 20, r.top + 1);
}

void TFormSetup::READ_COMPORTS() {
    // The port chosen stays chosen while its device is there.
    const std::string chosen = PortText();
    settingPort_ = true;
    ComboBox1.remove_all();
    int keep = -1, row = 0;
    for (const auto& name : setup::ScanPorts(devDir_)) {
        ComboBox1.append(name);
        if (name == chosen) keep = row;
        ++row;
    }
    ComboBox1.set_active(keep);
    settingPort_ = false;
}

std::string TFormSetup::PortText() const {
    return ComboBox1.get_active_row_number() < 0 ? std::string() : ComboBox1.get_active_text().raw();
}

void TFormSetup::ComboBox1CloseUp() {
    // Picking the same entry again changes nothing in the list, but after a
    // failure it is how the user asks to try that port again.
    if (connection_.Status().failed && !PortText().empty() && !connection_.Connecting()) connection_.Connect(PortText());
}

void TFormSetup::ComboBox1Change() { connection_.Connect(PortText()); }

void TFormSetup::ShowValues(const setup::SetupValues& v) {
    Expert_Mode.set_active(v.expert);  // a change acts like a click
    ConfirmClear.set_label(i18n::Text("record.confirm_option"));  // in the language applied last
    FitCaption(ConfirmClear);
    platform::SetButtonFont(ConfirmClear, "Sans 7");
    ConfirmClear.set_active(v.confirmClear);
    // Needed besides the toggle handler, because set_active emits nothing when the box already has
    // that state.
    SetClientSize(548, Expert_Mode.get_active() ? kExpertHeight : kNormalHeight);
    queue_draw();

    std::vector<std::string> entries;
    // Taken from the list itself rather than from a new scan, so the index that matches is a row
    // of ComboBox1.
    for (const auto& row : ComboBox1.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        entries.push_back(text.raw());
    }
    // Remembered even when no entry matches, so that Values can give it back and an unplugged
    // adapter does not erase the setting.
    storedPort_ = v.port;
    const int match = setup::MatchStoredPort(entries, v.port);
    if (match >= 0) {
        // Selecting the stored port must not connect here: READ_SETUP does so itself once all
        // values are shown.
        settingPort_ = true;
        ComboBox1.set_active(match);
        settingPort_ = false;
    }
    ColorBox1.SetItemIndex(v.gridColor);
    ColorBox2.SetItemIndex(v.lineColor);
    auto editors = Editors();
    for (std::size_t i = 0; i < editors.size(); ++i) editors[i]->SetValue(v.timing[i]);
}

setup::SetupValues TFormSetup::Values() const {
    setup::SetupValues v;
    v.expert = Expert_Mode.get_active();
    v.confirmClear = ConfirmClear.get_active();
    // No device chosen (the adapter is unplugged right now) keeps the port stored.
    v.port = PortText().empty() ? storedPort_ : PortText();
    v.gridColor = ColorBox1.ItemIndex();
    v.lineColor = ColorBox2.ItemIndex();
    // Editors() is not const because it hands out changeable pointers; this method only reads
    // through them.
    auto editors = const_cast<TFormSetup*>(this)->Editors();
    // Fractions are cut toward zero: 12.9 becomes 12.
    for (std::size_t i = 0; i < editors.size(); ++i) v.timing[i] = static_cast<int>(std::trunc(editors[i]->Value()));
    return v;
}

void TFormSetup::READ_SETUP() {
    connection_.HideStatus();
    // Without a ReadValues handler the window's own values are shown again, which leaves the
    // settings as they are.
    ShowValues(ReadValues ? ReadValues() : Values());
    // Comes after ShowValues, which may select another port. With no entry selected, the name
    // passed is empty.
    connection_.Connect(PortText());
}

void TFormSetup::SAVE_SETUP() {
    // If the window closes before the timer has fired, this stops a late tick from reading the
    // settings and connecting.
    Timer1.SetEnabled(false);
    if (SaveValues) SaveValues(Values());
}

void TFormSetup::Expert_ModeChange() {
    SetClientSize(548, Expert_Mode.get_active() ? kExpertHeight : kNormalHeight);
    if (!quiet_) connection_.SetExpert(Expert_Mode.get_active());
    queue_draw();
}

void TFormSetup::Timer1Timer() {
    // Makes the timer fire once per showing; FormShow enables it again.
    Timer1.SetEnabled(false);
    // A re-plugged adapter often comes back under another name: offer what is there now.
    READ_COMPORTS();
    READ_SETUP();
}

void TFormSetup::Button2Click() {
    auto editors = Editors();
    // Only the editors change here; the port and colours stay, and the program gets the new
    // numbers when the window closes.
    for (std::size_t i = 0; i < editors.size(); ++i) editors[i]->SetValue(diagnostics::kTimings[i].buttonDefault);
}

void TFormSetup::BitBtn3Click() {
    const std::string& picture = i18n::CurrentConnectorPicture();
    // Falls back to the English picture when the current language has none.
    i18n::OpenOrSay(picture.empty() ? i18n::ConnectorPicture(appDir_, "en_EN") : picture, i18n::Viewer::Image);
}

void TFormSetup::FitCaption(Gtk::CheckButton& box) {
    // A caption longer than its place ends in "…", whole in the tooltip.
    if (auto* label = dynamic_cast<Gtk::Label*>(box.get_child())) {
        label->set_ellipsize(Pango::ELLIPSIZE_END);
        // A check button gives its caption only the width the caption asks for.
        int width = 0, height = 0;
        box.get_size_request(width, height);
        // Leaves 20 pixels for the check mark: a width of 296 gives the caption 276. With no width
        // requested (-1) the result is held at 0.
        label->set_size_request(std::max(0, width - 20), -1);
        label->set_alignment(0, 0.5);
        box.set_tooltip_text(label->get_text());
    }
}

void TFormSetup::ApplyCaptions() {
    using i18n::Text;
    set_title(Text("setup.title"));
    platform::SetFittedText(Label6, Text("setup.com_port"));
    BitBtn3.set_label(Text("setup.connector"));
    platform::SetFittedText(Label7, Text("setup.grid_color"));
    platform::SetFittedText(Label11, Text("setup.line_color"));
    Expert_Mode.set_label(Text("setup.expert"));  // a new caption: its small font again
    platform::SetButtonFont(Expert_Mode, "Sans 7");
    FitCaption(Expert_Mode);
    Label17.set_text(Text("setup.expert_warning"));
    Button2.set_label(Text("setup.defaults"));
    for (std::size_t i = 0; i < diagnostics::kTimingCount; ++i) {
        const std::string caption = Text(diagnostics::kTimings[i].textId);
        platform::SetFittedText(EditorLabels[i], caption);
        EditorLabels[i].set_tooltip_text(caption);
    }
    std::vector<std::string> names;
    for (const auto& c : setup::kStandardColors) names.push_back(Text(c.textId));
    for (platform::DrawnComboBox* box : {&ColorBox1, &ColorBox2}) {
        // The choice is carried over by index, since the names change with the language: entry 2
        // stays chosen whatever green is called.
        const int chosen = box->ItemIndex();
        box->SetItems(names);
        box->SetItemIndex(chosen);
    }
}

void TFormSetup::FormShow() {
    ApplyCaptions();
    connection_.SetWindowShown(true);
    // The port scan and the connection wait for the timer, so they don't hold up the showing
    // itself.
    Timer1.SetEnabled(true);
}

void TFormSetup::FormClose() {
    connection_.SetWindowShown(false);
    connection_.StopMonitor();
    // Runs last, and also stops the timer in case it is still waiting.
    SAVE_SETUP();
}
