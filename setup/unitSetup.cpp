#include "setup/unitSetup.h"

#include "adapter/AdapterLink.h"
#include "diagnostics/BreakSupport.h"
#include "platform/app/Application.h"
#include "platform/util/AppDir.h"
#include "platform/util/Numbers.h"
#include "platform/widgets/Controls.h"
#include "setup/PortHolder.h"
#include "setup/PortScan.h"
#include "shell/AdapterHub.h"
#include "shell/Forms.h"
#include "shell/SettingsReport.h"

setup::StandardColor GridColor = setup::kStandardColors[shell::kDefaultGridColor];
setup::StandardColor LineColor = setup::kStandardColors[shell::kDefaultLineColor];

namespace {
constexpr int kNormalHeight = 120;
constexpr int kExpertHeight = 444;
constexpr const char* kCantOpen = "Can't open COM Port!";
}  // namespace

TimingEditor::TimingEditor(std::size_t index)
    : platform::SpinEdit(shell::kTimingKeys[index].stepMin, shell::kTimingKeys[index].stepMax,
                         shell::kTimingKeys[index].editMin, shell::kTimingKeys[index].editMax),
      Index(index) {
    SetValue(shell::kTimingKeys[index].def);
}

std::array<TimingEditor*, shell::kTimingCount> TFormSetup::Editors() {
    return {&SpinEdit_Max_Points,       &SpinEdit_Timeout_Puls,      &SpinEdit_Timeout_Group,
            &SpinEdit_Timeout_Signal,   &SpinEdit_Activate_Motronic, &SpinEdit_Reset_Motronic,
            &SpinEdit_Timeout_Ignition, &SpinEdit_Timeout_Puls_ABS,  &SpinEdit_Engine_ON,
            &SpinEdit_Engine_OFF,       &Spinedit_RESET_ABS_SHORT,   &Spinedit_RESET_ABS_LONG};
}

TFormSetup::TFormSetup(const std::string& appDir, std::string devDir)
    : platform::TForm("Setup", 548, kNormalHeight), appDir_(appDir), devDir_(std::move(devDir)) {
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
        const int x = 16 + column * 262, y = 232 + row * 34;
        platform::InitLabel(EditorLabels[i], shell::kTimingKeys[i].label);
        Place(EditorLabels[i], x, y + 5, 126, 16);
        Place(*editors[i], x + 126, y, 132, 26);
    }

    Button1.signal_clicked().connect(sigc::mem_fun(*this, &TFormSetup::Button1Click));
    Button2.signal_clicked().connect(sigc::mem_fun(*this, &TFormSetup::Button2Click));
    BitBtn3.signal_clicked().connect(sigc::mem_fun(*this, &TFormSetup::BitBtn3Click));
    ComboBox1.signal_changed().connect([this] {
        if (!settingPort_) ComboBox1Change();
    });
    ComboBox1.property_popup_shown().signal_changed().connect([this] {
        if (!ComboBox1.property_popup_shown().get_value()) ComboBox1CloseUp();
    });
    Expert_Mode.signal_toggled().connect([this] { Expert_ModeChange(); });
    Timer1.OnTimer = [this](platform::TTimer&) { Timer1Timer(); };
    Timer2.OnTimer = [this](platform::TTimer&) { Timer2Timer(); };

    READ_COMPORTS();
}

void TFormSetup::DrawColorItem(const Cairo::RefPtr<Cairo::Context>& cr, int index, const platform::ItemRect& r) {
    if (index < 0 || index >= static_cast<int>(setup::kStandardColors.size())) return;
    const auto& c = setup::kStandardColors[static_cast<std::size_t>(index)];
    cr->set_source_rgb(c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cr->rectangle(r.left + 2, r.top + 3, 14, r.height - 6 > 12 ? 12 : r.height - 6);
    cr->fill_preserve();
    cr->set_source_rgb(0, 0, 0);
    cr->set_line_width(1);
    cr->stroke();
    platform::DrawText(cr, ColorBox1, c.name, r.left + 20, r.top + 1);
}

void TFormSetup::READ_COMPORTS() {
    settingPort_ = true;
    ComboBox1.remove_all();
    for (const auto& name : setup::ScanPorts(devDir_)) ComboBox1.append(name);
    ComboBox1.set_active(-1);
    settingPort_ = false;
}

std::string TFormSetup::PortText() const {
    return ComboBox1.get_active_row_number() < 0 ? std::string() : ComboBox1.get_active_text().raw();
}

void TFormSetup::ShowStatus(const std::string& text, const std::string& reason) {
    Label18.set_text(text);
    Label18.show();
    LabelReason.set_text(reason);
    LabelReason.set_tooltip_text("");
}

void TFormSetup::ConnectPort() {
    // The monitor's exchanges must not interleave with the detection's: it
    // pauses for the whole connection and resumes unless the window closed
    // (in expert mode it also starts after a successful retry).
    const bool monitoring = Timer2.Enabled() || (get_visible() && Expert_Mode.get_active());
    const unsigned closesBefore = closes_;
    Timer2.SetEnabled(false);
    ++connecting_;
    const bool connected = TryConnect();
    --connecting_;
    if (monitoring && connected && closes_ == closesBefore) Timer2.SetEnabled(true);
}

bool TFormSetup::TryConnect() {
    Label18.hide();
    failed_ = false;
    auto& port = shell::AdapterPort();
    try {
        adapter::SET_PORT_ACTIVE(port, false);
        std::string device = PortText();
        if (device.find('=') != std::string::npos) device = shell::PortForSaving(device);
        port.Device = device;
        const std::string name = adapter::DETECT_ADAPTER(port);
        if (!adapter::SET_PORT_ACTIVE(port, true)) {
            const auto error = port.TakeError();
            ShowFailure(error ? Reason(*error) : std::string());
            return false;
        }
        // A basic adapter on a port that cannot hold a break cannot clear the
        // ABS memory: say so now, not when the reset is chosen.
        const auto limit = port.AdapterKind == 0 ? diagnostics::FakedBreak(port.Device) : std::nullopt;
        ShowStatus(name, limit ? diagnostics::BreakWarningText(*limit) : "");
        if (limit) {
            std::string whole;
            for (const auto& line : diagnostics::BreakWarningLines(*limit)) whole += (whole.empty() ? "" : "\n") + line;
            LabelReason.set_tooltip_text(whole);
        }
        return true;
    } catch (const platform::SerialError& e) {
        ShowFailure(PortText().empty() ? "Choose the adapter's port in the list." : Reason(e));
        return false;
    }
}

std::string TFormSetup::Reason(const platform::SerialError& e) const {
    // A busy port: say who holds it when that can be seen (often a modem
    // manager probing a newly plugged USB serial device).
    if (e.reason == platform::SerialFailure::Busy) return setup::BusyPortReason(shell::AdapterPort().Device);
    return adapter::SerialErrorReason(e);
}

void TFormSetup::ShowFailure(const std::string& reason) {
    failed_ = true;
    ShowStatus(kCantOpen, reason);
}

void TFormSetup::ComboBox1CloseUp() {
    // Picking the same entry again changes nothing in the list, but after a
    // failure it is how the user asks to try that port again.
    if (failed_ && !PortText().empty() && !connecting_) ConnectPort();
}

void TFormSetup::ComboBox1Change() { ConnectPort(); }

void TFormSetup::READ_SETUP() {
    Label18.hide();
    const shell::SettingsFile file(shell::SettingsPath(appDir_));
    shell::ReportIfUnreadable(file);
    const shell::SetupSettings s = shell::ReadSetupSettings(file);

    Expert_Mode.set_active(s.expert);  // a change acts like a click
    SetClientSize(548, Expert_Mode.get_active() ? kExpertHeight : kNormalHeight);
    queue_draw();

    std::vector<std::string> entries;
    for (const auto& row : ComboBox1.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        entries.push_back(text.raw());
    }
    const int match = setup::MatchStoredPort(entries, s.port);
    if (match >= 0) {
        settingPort_ = true;
        ComboBox1.set_active(match);
        settingPort_ = false;
    }

    ColorBox1.SetItemIndex(s.gridColor);
    GridColor = setup::ColorAt(ColorBox1.ItemIndex(), shell::kDefaultGridColor);
    ColorBox2.SetItemIndex(s.lineColor);
    LineColor = setup::ColorAt(ColorBox2.ItemIndex(), shell::kDefaultLineColor);

    auto editors = Editors();
    for (std::size_t i = 0; i < editors.size(); ++i) editors[i]->SetValue(s.timing[i]);

    ConnectPort();
}

void TFormSetup::SAVE_SETUP() {
    Timer1.SetEnabled(false);
    std::array<double, shell::kTimingCount> timing{};
    auto editors = Editors();
    for (std::size_t i = 0; i < editors.size(); ++i) timing[i] = editors[i]->Value();
    shell::SettingsFile file(shell::SettingsPath(appDir_));
    shell::WriteSetupSettings(file, Expert_Mode.get_active(), PortText(), ColorBox1.ItemIndex(), ColorBox2.ItemIndex(),
                              timing);
    shell::SaveAndReport(file);
}

void TFormSetup::Expert_ModeChange() {
    auto& port = shell::AdapterPort();
    if (Expert_Mode.get_active()) {
        SetClientSize(548, kExpertHeight);
        adapter::SET_PORT_ACTIVE(port, true);
        // Inside a connection the monitor starts when the connection is done.
        Timer2.SetEnabled(!connecting_);
    } else {
        SetClientSize(548, kNormalHeight);
        adapter::SET_PORT_ACTIVE(port, false);
    }
    queue_draw();
}

void TFormSetup::Timer2Timer() {
    Timer2.SetEnabled(false);
    const unsigned closesBefore = closes_;
    bool p1 = false, p2 = false, p3 = false;
    auto& port = shell::AdapterPort();
    port.TakeError();  // only a failure of this read counts here
    if (adapter::READ_PINS(port, p1, p2, p3)) {
        LED_PIN_1.SetActive(p1);
        LED_PIN_2.SetActive(p2);
        LED_PIN_3.SetActive(p3);
    }
    if (const auto error = port.TakeError()) {
        // The adapter went away: say so and stop polling until the user
        // picks the port again.
        ShowFailure(adapter::SerialErrorReason(*error));
        return;
    }
    platform::Application->ProcessMessages();
    if (closes_ == closesBefore && !connecting_) Timer2.SetEnabled(true);
}

void TFormSetup::Timer1Timer() {
    Timer1.SetEnabled(false);
    // A re-plugged adapter often comes back under another name: offer what is there now.
    READ_COMPORTS();
    READ_SETUP();
}

void TFormSetup::Button2Click() {
    static constexpr std::array<int, shell::kTimingCount> kDefaults = {600,  12, 40,   200,  5000, 5000,
                                                                       5000, 25, 1000, 1000, 8000, 80000};
    auto editors = Editors();
    for (std::size_t i = 0; i < editors.size(); ++i) editors[i]->SetValue(kDefaults[i]);
}

void TFormSetup::BitBtn3Click() {
    const std::string picture = appDir_ + "docs/Schema.png";
    if (platform::FileExists(picture)) platform::Application->OpenDocument(picture);
}

void TFormSetup::FormShow() { Timer1.SetEnabled(true); }

void TFormSetup::FormClose() {
    ++closes_;
    Timer2.SetEnabled(false);
    SAVE_SETUP();
}
