/*
 * Builds the setup window and moves values between its controls and the program. ShowValues()
 * fills the controls and Values() reads them back, with the ReadValues and SaveValues callbacks as
 * the link to the owner's copy. Showing the window starts a timer whose tick lists the ports,
 * reads the settings and connects; closing it stops the pin monitor and saves. Port and expert
 * mode changes go to the AdapterConnection, which reports back through OnChange to
 * ShowConnection(). settingPort_ and quiet_ are raised where a change made by the code must not
 * act like the user's.
 */
#include "setup/SetupWindow.h"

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
// The normal height ends above the pin frame at y 136, which keeps the expert controls out of
// sight; the expert height takes in the frame's lower edge at 136 + 302 = 438.
constexpr int kNormalHeight = 120;
constexpr int kExpertHeight = 444;
}  // namespace

// The index is not checked and must be below kTimingCount. It picks the table row for the limits,
// so it has to equal the editor's position in Editors().
TimingEditor::TimingEditor(std::size_t index)
    : platform::SpinEdit(diagnostics::kTimings[index].stepMin, diagnostics::kTimings[index].stepMax,
                         diagnostics::kTimings[index].editMin, diagnostics::kTimings[index].editMax),
      Index(index) {
    SetValue(diagnostics::kTimings[index].fileDefault);
}

// The order is that of kTimings and of SetupValues::timing: position i takes caption, default and
// value i. Swapping two entries would show and save values under the wrong caption.
std::array<TimingEditor*, diagnostics::kTimingCount> SetupWindow::Editors() {
    return {&chartPointsEditor,        &pulseTimeoutEditor,  &groupTimeoutEditor,    &signalTimeoutEditor,
            &motronicActivationEditor, &motronicResetEditor, &ignitionTimeoutEditor, &absPulseTimeoutEditor,
            &engineOnEditor,           &engineOffEditor,     &absResetShortEditor,   &absResetLongEditor};
}

// The connection must outlive the window, whose destructor still writes to it.
SetupWindow::SetupWindow(const std::string& appDir, std::string devDir, setup::AdapterConnection& connection,
                         const setup::SetupValues& values)
    : platform::TForm("Setup", 548, kNormalHeight),
      appDir_(appDir),
      devDir_(std::move(devDir)),
      connection_(connection) {
    platform::InitLabel(portCaption, "COM Port");
    Place(portCaption, 8, 4, 70, 16);
    Place(portList, 8, 21, 248, 26);
    rescanButton.set_label("R");
    Place(rescanButton, 260, 21, 26, 26);
    platform::InitLabel(portStatusLabel, "");
    platform::SetTextColor(portStatusLabel, 128, 0, 0);
    // As wide as the row allows (the connector button begins at 336), in
    // smaller type: the status in a longer language ("COM-Anschluss lässt
    // sich nicht öffnen!") fits whole.
    Place(portStatusLabel, 80, 4, 250, 16);
    {
        Pango::AttrList small;
        auto scale = Pango::Attribute::create_attr_scale(PANGO_SCALE_SMALL);
        small.insert(scale);
        portStatusLabel.set_attributes(small);
    }
    portStatusLabel.hide();
    platform::InitLabel(portReasonLabel, "");
    platform::SetTextColor(portReasonLabel, 128, 0, 0);
    Place(portReasonLabel, 8, 50, 530, 16);
    connectorButton.set_label("Connector");
    Place(connectorButton, 336, 6, 112, 32);
    PlaceCloseButton(closeButton, 456, 6, 82, 32);

    std::vector<std::string> names;
    // These names serve until ApplyCaptions() puts the translated ones in their place.
    for (const auto& c : setup::kStandardColors) names.emplace_back(c.name);
    platform::InitLabel(gridColourCaption, "Grid color");
    Place(gridColourCaption, 8, 66, 100, 14);
    platform::InitLabel(lineColourCaption, "Line color");
    Place(lineColourCaption, 120, 66, 100, 14);
    for (platform::DrawnComboBox* box : {&gridColourList, &lineColourList}) {
        box->SetItems(names);
        box->DropDownCount = 16;
        box->OnDrawItem = [this](const Cairo::RefPtr<Cairo::Context>& cr, int i, const platform::ItemRect& r) {
            DrawColorItem(cr, i, r);
        };
    }
    Place(gridColourList, 8, 80, 104, 24);
    Place(lineColourList, 120, 80, 104, 24);
    expertModeBox.set_label("Expert Mode (better leave it, except wren4 said)");
    Place(expertModeBox, 248, 83, 296, 20);
    platform::SetButtonFont(expertModeBox, "Sans 7");
    Place(confirmClearBox, 248, 64, 296, 18);

    Place(pinFrame, 8, 136, 530, 302);
    platform::InitLabel(expertWarningLabel,
                        "Don't touch this values, except, that wren4 did say it.\n"
                        "In Emergency case, press the default button and pray :-)");
    platform::SetTextColor(expertWarningLabel, 128, 0, 0);
    platform::SetFont(expertWarningLabel, "Sans Italic 8");
    Place(expertWarningLabel, 16, 146, 510, 32);
    defaultsButton.set_label("Set default values");
    Place(defaultsButton, 16, 192, 150, 28);

    platform::Led* leds[] = {&pin1Led, &pin2Led, &pin3Led};
    const int ledX[] = {424, 464, 502};
    for (int i = 0; i < 3; ++i) {
        platform::InitLabel(pinLabels[static_cast<std::size_t>(i)], "#" + std::to_string(i + 1));
        Place(pinLabels[static_cast<std::size_t>(i)], ledX[i] + 4, 178, 24, 14);
        Place(*leds[i], ledX[i], 193, 24, 24);
    }

    auto editors = Editors();
    // Two columns, filled row by row: editor 5 is in column 1, row 2, so x = 16 + 262 = 278 and y
    // = 232 + 68 = 300. The last row ends at 402 + 26 = 428, inside the expert height.
    for (std::size_t i = 0; i < editors.size(); ++i) {
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        const int x = 16 + column * 262, y = 232 + row * 34;
        platform::InitLabel(timingCaptions[i], diagnostics::kTimings[i].label);
        timingCaptions[i].set_size_request(126, 16);
        Place(timingCaptions[i], x, y + 5, 126, 16);
        Place(*editors[i], x + 126, y, 132, 26);
    }

    rescanButton.signal_clicked().connect(sigc::mem_fun(*this, &SetupWindow::OnRescanClicked));
    defaultsButton.signal_clicked().connect(sigc::mem_fun(*this, &SetupWindow::OnDefaultsClicked));
    connectorButton.signal_clicked().connect(sigc::mem_fun(*this, &SetupWindow::OnConnectorClicked));
    // Refilling the list or selecting a row in code raises this signal too; the flag lets only the
    // user's choice connect.
    portList.signal_changed().connect([this] {
        if (!settingPort_) OnPortChanged();
    });
    // The property changes on opening as well as on closing; only the closing counts.
    portList.property_popup_shown().signal_changed().connect([this] {
        if (!portList.property_popup_shown().get_value()) OnPortListClosed();
    });
    expertModeBox.signal_toggled().connect([this] { OnExpertModeChanged(); });
    showTimer.OnTimer = [this](platform::TTimer&) { OnShowTimer(); };
    connection_.OnChange = [this] { ShowConnection(); };

    // Comes before ShowValues(), which looks for the stored port among the rows listed here.
    ListPorts();
    // What the program holds now, and what its start found of the adapter.
    quiet_ = true;
    // The toggle handler is already connected, so without quiet_ a stored expert flag would open
    // the port and start the monitor before the window is shown.
    ShowValues(values);
    quiet_ = false;
    ShowConnection();
}

// The callback holds this window, and a change reported after its end would call into a destroyed
// object.
SetupWindow::~SetupWindow() { connection_.OnChange = nullptr; }

void SetupWindow::ShowConnection() {
    const setup::AdapterStatus& s = connection_.Status();
    // The connection's own failure text is fixed English, so the flag decides when the translated
    // sentence is shown.
    portStatusLabel.set_text(s.failed ? i18n::Text("setup.cant_open") : s.text);
    portStatusLabel.set_visible(s.shown);
    // The reason's first line fits the window; the rest (what to do about a
    // busy port) is in the tooltip, and said once in a message while the
    // window is open.
    const std::string reason = s.shown ? s.reason : "";
    const auto lineEnd = reason.find('\n');
    // Without a line break lineEnd is npos, and substr() then gives the whole reason.
    portReasonLabel.set_text(reason.substr(0, lineEnd));
    portReasonLabel.set_tooltip_text(s.shown ? (s.detail.empty() ? reason : s.detail) : "");
    // Each successful monitor tick leads here too, so without announced_ the same message would
    // come back again and again.
    if (lineEnd != std::string::npos && get_visible() && reason != announced_) {
        // Noted before the box opens, so a call that arrives while it is up does not open a second
        // one.
        announced_ = reason;
        platform::Application->Desk().MessageBox(reason, i18n::Text("setup.title"));
    }
    // A new connection attempt hides the status first and so clears this; a port that is still
    // busy is then announced again.
    if (reason.empty()) announced_.clear();
    pin1Led.SetActive(s.lamps[0]);
    pin2Led.SetActive(s.lamps[1]);
    pin3Led.SetActive(s.lamps[2]);
}

void SetupWindow::DrawColorItem(const Cairo::RefPtr<Cairo::Context>& cr, int index, const platform::ItemRect& r) {
    if (index < 0 || index >= static_cast<int>(setup::kStandardColors.size())) return;
    const auto& c = setup::kStandardColors[static_cast<std::size_t>(index)];
    cr->set_source_rgb(c.r / 255.0, c.g / 255.0, c.b / 255.0);
    // The colour patch is at most 12 high: a row of 20 leaves 14 and is cut to 12, a row of 16
    // gives 10.
    cr->rectangle(r.left + 2, r.top + 3, 14, r.height - 6 > 12 ? 12 : r.height - 6);
    // Keeps the path, so that stroke() can outline the same rectangle.
    cr->fill_preserve();
    cr->set_source_rgb(0, 0, 0);
    cr->set_line_width(1);
    cr->stroke();
    platform::DrawText(cr, gridColourList, i18n::Text(c.textId), r.left + 20, r.top + 1);
}

void SetupWindow::ListPorts() {
    // The port chosen stays chosen while its device is there.
    const std::string chosen = PortText();
    settingPort_ = true;
    // This drops the active row as well, which is why the choice is read first.
    portList.remove_all();
    int keep = -1, row = 0;
    for (const auto& name : setup::ScanPorts(devDir_)) {
        portList.append(name);
        if (name == chosen) keep = row;
        ++row;
    }
    // When the chosen device is gone, keep is still -1: no row is active and PortText() is empty.
    portList.set_active(keep);
    settingPort_ = false;
}

std::string SetupWindow::PortText() const {
    return portList.get_active_row_number() < 0 ? std::string() : portList.get_active_text().raw();
}

// Does nothing while a connection is under way: its detection lets events through, and a second
// attempt would nest inside the first.
void SetupWindow::OnPortListClosed() {
    // Picking the same entry again changes nothing in the list, but after a
    // failure it is how the user asks to try that port again.
    if (connection_.Status().failed && !PortText().empty() && !connection_.Connecting())
        connection_.Connect(PortText());
}

// The return value is not needed, since the outcome reaches ShowConnection() through OnChange.
void SetupWindow::OnPortChanged() { connection_.Connect(PortText()); }

void SetupWindow::ShowValues(const setup::SetupValues& v) {
    // The toggle signal comes only when the state differs, so an unchanged expert flag leaves the
    // port alone.
    expertModeBox.set_active(v.expert);                              // a change acts like a click
    confirmClearBox.set_label(i18n::Text("record.confirm_option"));  // in the language applied last
    FitCaption(confirmClearBox);
    platform::SetButtonFont(confirmClearBox, "Sans 7");
    confirmClearBox.set_active(v.confirmClear);
    // Set here as well, because an unchanged box raises no signal and OnExpertModeChanged() then
    // does not run.
    SetClientSize(548, expertModeBox.get_active() ? kExpertHeight : kNormalHeight);
    queue_draw();

    std::vector<std::string> entries;
    // Rows are taken in list order, so the index MatchStoredPort() returns is also the row to
    // select.
    for (const auto& row : portList.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        entries.push_back(text.raw());
    }
    storedPort_ = v.port;
    const int match = setup::MatchStoredPort(entries, v.port);
    // Without a match the row that was active stays active.
    if (match >= 0) {
        // Only selects the row; ReadSettings() connects afterwards, once all values are shown.
        settingPort_ = true;
        portList.set_active(match);
        settingPort_ = false;
    }
    gridColourList.SetItemIndex(v.gridColor);
    lineColourList.SetItemIndex(v.lineColor);
    auto editors = Editors();
    for (std::size_t i = 0; i < editors.size(); ++i) editors[i]->SetValue(v.timing[i]);
}

setup::SetupValues SetupWindow::Values() const {
    setup::SetupValues v;
    v.expert = expertModeBox.get_active();
    v.confirmClear = confirmClearBox.get_active();
    // No device chosen (the adapter is unplugged right now) keeps the port stored.
    v.port = PortText().empty() ? storedPort_ : PortText();
    v.gridColor = gridColourList.ItemIndex();
    v.lineColor = lineColourList.ItemIndex();
    // The cast is needed only because Editors() is not const; the editors are read, not changed.
    auto editors = const_cast<SetupWindow*>(this)->Editors();
    // Fractions are cut off, not rounded: 12.7 is saved as 12.
    for (std::size_t i = 0; i < editors.size(); ++i) v.timing[i] = static_cast<int>(std::trunc(editors[i]->Value()));
    return v;
}

void SetupWindow::ReadSettings() {
    connection_.HideStatus();
    // The values come before Connect(), as they select the port it is given. Without a callback
    // the window's own values are shown again.
    ShowValues(ReadValues ? ReadValues() : Values());
    // A monitor that the expert box has just started pauses here and resumes only if the
    // connection succeeds.
    connection_.Connect(PortText());
}

void SetupWindow::SaveSettings() {
    // A window closed before its first tick must not read the settings and connect afterwards.
    showTimer.SetEnabled(false);
    if (SaveValues) SaveValues(Values());
}

void SetupWindow::OnExpertModeChanged() {
    SetClientSize(548, expertModeBox.get_active() ? kExpertHeight : kNormalHeight);
    // The size follows the box in any case, but the port is switched only outside the
    // constructor's filling.
    if (!quiet_) connection_.SetExpert(expertModeBox.get_active());
    queue_draw();
}

void SetupWindow::OnShowTimer() {
    // Makes the timer fire once per showing. It is stopped before the work, since the detection
    // lets events through and another tick could come in.
    showTimer.SetEnabled(false);
    // A re-plugged adapter often comes back under another name: offer what is there now.
    ListPorts();
    // Needs the fresh list, because the stored port is matched against its rows.
    ReadSettings();
}

// Uses buttonDefault, a table entry separate from the fileDefault the editors start with. The
// owner's copy stays as it is until SaveSettings() runs.
void SetupWindow::OnDefaultsClicked() {
    auto editors = Editors();
    for (std::size_t i = 0; i < editors.size(); ++i) editors[i]->SetValue(diagnostics::kTimings[i].buttonDefault);
}

void SetupWindow::OnConnectorClicked() {
    const std::string& picture = i18n::CurrentConnectorPicture();
    // When the current language has no picture, the one for "en_EN" is opened.
    i18n::OpenOrSay(picture.empty() ? i18n::ConnectorPicture(appDir_, "en_EN") : picture, i18n::Viewer::Image);
}

void SetupWindow::FitCaption(Gtk::CheckButton& box) {
    // A caption longer than its place ends in "…", whole in the tooltip.
    if (auto* label = dynamic_cast<Gtk::Label*>(box.get_child())) {
        label->set_ellipsize(Pango::ELLIPSIZE_END);
        // A check button gives its caption only the width the caption asks for.
        int width = 0, height = 0;
        box.get_size_request(width, height);
        // A box with a requested width of 296 leaves 276 for the caption; a width below 20, or -1
        // for none requested, gives 0 and not a negative size.
        label->set_size_request(std::max(0, width - 20), -1);
        label->set_alignment(0, 0.5);
        box.set_tooltip_text(label->get_text());
    }
}

void SetupWindow::ApplyCaptions() {
    using i18n::Text;
    set_title(Text("setup.title"));
    platform::SetFittedText(portCaption, Text("setup.com_port"));
    connectorButton.set_label(Text("setup.connector"));
    platform::SetFittedText(gridColourCaption, Text("setup.grid_color"));
    platform::SetFittedText(lineColourCaption, Text("setup.line_color"));
    expertModeBox.set_label(Text("setup.expert"));  // a new caption: its small font again
    platform::SetButtonFont(expertModeBox, "Sans 7");
    FitCaption(expertModeBox);
    expertWarningLabel.set_text(Text("setup.expert_warning"));
    defaultsButton.set_label(Text("setup.defaults"));
    for (std::size_t i = 0; i < diagnostics::kTimingCount; ++i) {
        const std::string caption = Text(diagnostics::kTimings[i].textId);
        platform::SetFittedText(timingCaptions[i], caption);
        // The label has a fixed place 126 wide, so the tooltip carries the caption in full.
        timingCaptions[i].set_tooltip_text(caption);
    }
    std::vector<std::string> names;
    for (const auto& c : setup::kStandardColors) names.push_back(Text(c.textId));
    for (platform::DrawnComboBox* box : {&gridColourList, &lineColourList}) {
        // Read before the items are replaced and set again after, so a change of language keeps
        // the chosen colour.
        const int chosen = box->ItemIndex();
        box->SetItems(names);
        box->SetItemIndex(chosen);
    }
}

void SetupWindow::FormShow() {
    ApplyCaptions();
    // Set before the tick can connect: Connect() reads this flag to decide whether the monitor
    // runs afterwards.
    connection_.SetWindowShown(true);
    // The port work waits for the tick, so showing the window does not wait for the detection.
    showTimer.SetEnabled(true);
}

void SetupWindow::FormClose() {
    // A Connect() still under way sees that this has gone from true to false and does not start
    // the monitor again.
    connection_.SetWindowShown(false);
    connection_.StopMonitor();
    SaveSettings();
}
