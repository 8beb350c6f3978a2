/*
 * Builds the main window, from which the user picks a language and a motorcycle model and opens
 * the other modules through the host. Start-up is delayed: showing the window starts a timer,
 * whose single tick reads the settings and the model catalogue, starts the host and then applies
 * the language. A change of model runs through ShowModel, a change of language through
 * SET_LANGUAGE. Closing releases the adapter, saves and ends the program. The flag fillingModels_
 * separates the code's own changes to the model list from the user's.
 */
#include "shell/unitMain.h"

#include "record/EntryText.h"

#include <cmath>
#include <stdexcept>

#include "i18n/HelpDocuments.h"
#include "i18n/OpenDocument.h"
#include "i18n/Languages.h"
#include "i18n/PoReader.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/util/AppDir.h"
#include "platform/util/Numbers.h"
#include "platform/widgets/ButtonIcon.h"
#include "platform/widgets/Controls.h"
#include "record/EntryText.h"
#include "shell/SettingsReport.h"
#include "shell/SettingsSchema.h"

using i18n::Text;

namespace {
// Matches the numbering of the picture files: 7 gives "07", 12 gives "12".
std::string TwoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// The module buttons show their captions in bold.
void SetModuleCaption(Gtk::Button& button, const std::string& caption) {
    button.set_label(caption);
    platform::SetButtonFont(button, "Sans Bold 10");
}
}  // namespace

// Only lays out and connects the controls; no settings are read yet. The captions given here stand
// until SET_LANGUAGE replaces them at the end of start-up.
TForm1::TForm1(std::string appDir, shell::MainHost& host)
    : platform::TForm("TORVAN by wren4", 523, 463), AppDir(std::move(appDir)), host_(host) {
    SupportAddress = kDefaultSupportAddress;

    platform::InitLabel(Label12, "Sprache");
    Place(Label12, 8, 0, 173, 15);  // room for the descenders above the list
    std::vector<std::string> languages;
    for (const auto& l : i18n::kLanguages) languages.emplace_back(l.entry);
    ComboBox1.SetItems(languages);
    ComboBox1.DropDownCount = i18n::kLanguageCount;  // every language in view, none behind a scroll
    ComboBox1.ItemHeight = 18;
    ComboBox1.OnDrawItem = [this](const Cairo::RefPtr<Cairo::Context>& cr, int i, const platform::ItemRect& r) {
        ComboBox1DrawItem(cr, i, r);
    };
    ComboBox1.OnChange = [this] { ComboBox1Change(); };
    Place(ComboBox1, 8, 15, 173, 24);

    platform::InitLabel(Label6, "Wähle Dein Modell");
    Place(Label6, 8, 54, 173, 16);
    Place(ComboBox3, 8, 70, 173, 24);
    // The list also signals a change when code refills it or sets its row, so the flag keeps
    // ShowModel from running on those half-finished states.
    ComboBox3.signal_changed().connect([this] {
        if (!fillingModels_) ComboBox3Select();
    });
    Place(Image1, 8, 107, 173, 131);
    platform::InitLabel(Label13, "Ventile");
    Place(Label13, 194, 88, 142, 13);
    Image2.Proportional = true;
    Place(Image2, 192, 104, 322, 219);

    struct IconButton {
        Gtk::Button& button;
        const char* caption;
        platform::Glyph icon;
        int left, top, width;
    };
    // Two rows beside the model picture; the widths leave room for the
    // longest translations.
    using shell::Module;
    using shell::ModuleInfo;
    // The upper row fills the width of the cylinder head picture: 192 + 98 leaves a gap of 4
    // before 294, 294 + 118 one of 4 before 416, and 416 + 98 ends at 514, as does 192 + 322. A
    // wider button has to take its room from a neighbour.
    for (const IconButton& b :
         {IconButton{aboutButton, ModuleInfo(Module::About).designedCaption, platform::Glyph::About, 192, 6, 98},
          IconButton{setupButton, ModuleInfo(Module::Setup).designedCaption, platform::Glyph::Setup, 294, 6, 118},
          IconButton{mailButton, "eMail", platform::Glyph::Mail, 416, 6, 98},
          IconButton{historyButton, ModuleInfo(Module::History).designedCaption, platform::Glyph::History, 192, 44, 152},
                                IconButton{closeButton, "Close", platform::Glyph::Close, 416, 44, 98}}) {
        b.button.set_label(b.caption);
        platform::SetButtonIcon(b.button, b.icon);
        Place(b.button, b.left, b.top, b.width, 32);
    }
    closeButton.set_relief(Gtk::RELIEF_NONE);

    struct LargeButton {
        Gtk::Button& button;
        int left, top;
    };
    for (const LargeButton& b : {LargeButton{speedometerButton, 8, 342}, LargeButton{engineButton, 270, 342},
                                 LargeButton{absButton, 8, 406}, LargeButton{throttleButton, 270, 406}})
        Place(b.button, b.left, b.top, 244, 49);
    // Every module's button opens its window, with the caption its row gives.
    for (const shell::ModuleRow& row : shell::kModules) {
        // Needs a button for every row of kModules: ButtonOf throws for a module it does not know,
        // and the window then cannot be built.
        Gtk::Button& button = ButtonOf(row.module);
        if (row.button == shell::ModuleButton::Large) SetModuleCaption(button, row.designedCaption);
        button.signal_clicked().connect([this, module = row.module] { host_.OpenModule(module); });
    }

    mailButton.signal_clicked().connect(sigc::mem_fun(*this, &TForm1::OnMailClicked));
    closeButton.signal_clicked().connect(sigc::mem_fun(*this, &TForm1::OnCloseClicked));

    // Pictures are looked up by position later, so they are added in the order of the language
    // entries and of the catalogue's models.
    for (int i = 0; i < i18n::kLanguageCount; ++i)
        ImageList1.Add(AppDir + "images/flags/flag_" + TwoDigits(i) + ".png");
    for (int i = 0; i < 15; ++i) ImageList2.Add(AppDir + "images/models/model_" + TwoDigits(i) + ".png");
    for (int i = 0; i < 3; ++i) ImageList3.Add(AppDir + "images/heads/head_" + std::to_string(i) + ".png");
    ModelPlaceholder.Add(AppDir + "images/models/model_placeholder.png");

    // The first tick comes 100 ms after FormShow enables the timer, which leaves the window time
    // to appear before the start-up work.
    Timer1.SetInterval(100);
    Timer1.OnTimer = [this](platform::TTimer&) { Timer1Timer(); };
}

void TForm1::FormShow() { Timer1.SetEnabled(true); }

void TForm1::Timer1Timer() {
    // Switched off first so that start-up runs once, however long the steps below take.
    Timer1.SetEnabled(false);
    const auto v = platform::FileVersion();
    set_title("TORVAN V" + std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
              std::to_string(v[3]) + "  by wren4");
    // The order matters: this fills the language and model choosers, and SET_LANGUAGE below
    // depends on both. The host is started in between, before it is told of the language.
    READ_SETUP();
    host_.StartUp();
    SET_LANGUAGE(ComboBox1.ItemIndex());
    // Said once everything has started, in the user's language; the adapter
    // is looked for meanwhile.
    ReportCatalogue(AppDir + "config/" + shell::kModelsFileName, AppDir + "config/" + shell::kFinalDrivesFileName);
}

// Loads the saved choices and the catalogue, then brings the window in line with them. Captions
// are not touched here; SET_LANGUAGE has to follow.
void TForm1::READ_SETUP() {
    const shell::SettingsFile file(shell::SettingsPath(AppDir));
    shell::ReportIfUnreadable(file);
    const shell::MainSettings s = shell::ReadMainSettings(file);
    // From here on SAVE_SETUP may write, since the choosers now receive values that come from the
    // file or its defaults.
    settingsRead_ = true;
    ComboBox1.SetItemIndex(s.language);
    host_.SetVolume(s.volume);
    // The default is applied twice because a value of blanks only is not empty to ReadString and
    // becomes empty only after trimming.
    SupportAddress = platform::Trim(file.ReadString("MAIN", "SUPPORT_ADDRESS", kDefaultSupportAddress));
    if (SupportAddress.empty()) SupportAddress = kDefaultSupportAddress;

    const std::string config = AppDir + "config/";
    Models = shell::LoadModels(config + shell::kModelsFileName);
    FinalDrives = shell::LoadFinalDrives(config + shell::kFinalDrivesFileName);
    FillModelList();
    // The number is kept as read, before it is fitted to the list, so that SAVE_SETUP can write it
    // back if the catalogue is empty.
    storedModel_ = s.model;

    if (Models.empty()) {
        ShowModel(-1);
        return;
    }
    const int k = shell::SelectStoredModel(s.model, Models.size());
    // The signal is silenced and ShowModel called directly, so the model is shown exactly once,
    // whether or not setting the row signals a change.
    fillingModels_ = true;
    ComboBox3.set_active(k);
    fillingModels_ = false;
    ShowModel(k);
}

// Expects READ_SETUP to have filled Models and FinalDrives. An empty catalogue gets its own
// message and ends the check; otherwise all implausible figures are gathered into one box, a line
// each.
void TForm1::ReportCatalogue(const std::string& modelsFile, const std::string& drivesFile) {
    if (Models.empty()) {
        platform::Application->Desk().MessageBox(record::Format(Text("unitmain.catalogue_missing"), {modelsFile}),
                                                 "TORVAN");
        return;
    }
    const auto wrong = shell::ImplausibleFigures(Models, FinalDrives);
    if (wrong.empty()) return;
    std::string text = record::Format(Text("unitmain.catalogue_implausible"), {modelsFile + ", " + drivesFile});
    for (const auto& line : wrong) text += "\n" + line;
    platform::Application->Desk().MessageBox(text, "TORVAN");
}

// Leaves the list without a selection and the flag false. A caller that wants a row selected
// quietly must raise the flag again around set_active, and must have noted the old row beforehand.
void TForm1::FillModelList() {
    fillingModels_ = true;
    ComboBox3.remove_all();
    for (const auto& m : Models) ComboBox3.append(m.Name);
    fillingModels_ = false;
}

// Also returns true when there was nothing to save yet; false means that the write failed and was
// reported.
bool TForm1::SAVE_SETUP() {
    // Only values the program has read or the user has chosen are written:
    // a close before the start-up step must not store "no language".
    if (!settingsRead_) return true;
    // The file is read afresh, so sections written by other windows since start-up are kept.
    shell::SettingsFile file(shell::SettingsPath(AppDir));
    // Without a model to choose (no catalogue) the stored one is kept for when it is back.
    const int model = ComboBox3.get_active_row_number();
    // With a stored model of 3 and an empty list, the row is -1 and 3 is written again; with row 5
    // chosen, 5 is written.
    shell::WriteMainSettings(file, ComboBox1.ItemIndex(), model < 0 ? storedModel_ : model, host_.Volume());
    return shell::SaveAndReport(file);
}

void TForm1::FormClose() {
    // The outputs first: saving may wait on the user (a message box).
    host_.ReleaseAdapter();
    // Stops a start-up that is still pending when the window closes within the first 100 ms.
    Timer1.SetEnabled(false);
    SAVE_SETUP();
    platform::Application->Terminate();
}

// The pointer leads into Models and is valid only until the catalogue is loaded again. Null when
// no row is selected or the row has no model.
const shell::TModel* TForm1::SelectedModel() const {
    const int k = ComboBox3.get_active_row_number();
    if (k < 0 || static_cast<std::size_t>(k) >= Models.size()) return nullptr;
    return &Models[static_cast<std::size_t>(k)];
}

// Any k without a model counts as none, and the host is then told -1. The chooser must already
// stand on row k, because the model picture is looked up from its active row and not from k.
void TForm1::ShowModel(int k) {
    const shell::TModel* m =
        (k >= 0 && static_cast<std::size_t>(k) < Models.size()) ? &Models[static_cast<std::size_t>(k)] : nullptr;
    host_.ModelShown(m ? k : -1);
    if (!m) {
        // Nothing to show: an empty catalogue leaves only the modules that need no model.
        Image1.Clear();
        Image2.Clear();
        Label13.set_text("");
        EnableModules(nullptr);
        return;
    }
    Image1.SetPicture(SelectedModelPicture());

    const bool fourValve = shell::IsFourValve(*m);
    Image2.SetPicture(ImageList3.Get(static_cast<std::size_t>(shell::CylinderHeadPicture(*m))));
    Label13.set_text(Text(fourValve ? "unitmain.k_4v" : "unitmain.k_2v"));
    EnableModules(m);
}

void TForm1::EnableModules(const shell::TModel* model) {
    for (const shell::ModuleRow& row : shell::kModules)
        ButtonOf(row.module).set_sensitive(shell::ModuleAvailable(row, model));
}

// Rows beyond the loaded pictures get the placeholder: with 15 pictures, row 14 still has its own
// and row 15 does not.
Cairo::RefPtr<Cairo::ImageSurface> TForm1::SelectedModelPicture() const {
    const int k = ComboBox3.get_active_row_number();
    if (k >= 0 && static_cast<std::size_t>(k) < ImageList2.Count()) return ImageList2.Get(static_cast<std::size_t>(k));
    return ModelPlaceholder.Get(0);
}

void TForm1::ComboBox3Select() { ShowModel(ComboBox3.get_active_row_number()); }

void TForm1::ComboBox1DrawItem(const Cairo::RefPtr<Cairo::Context>& cr, int index, const platform::ItemRect& r) {
    if (!r.selected) {  // the list's highlight of its current row stays under flag and text
        cr->save();
        cr->set_source_rgb(1, 1, 1);
        cr->rectangle(r.left, r.top, r.width, r.height);
        cr->fill();
        cr->restore();
    }
    const int chooserHeight = 24;
    if (index >= 0 && static_cast<std::size_t>(index) < ImageList1.Count()) {
        // Centres the flag in the chooser's height, not in r.height, and lifts it by one pixel: a
        // flag 16 high gives trunc(4.0) - 1 = 3, one 17 high trunc(3.5) - 1 = 2.
        const int top = r.top + static_cast<int>(std::trunc((chooserHeight - ImageList1.Height()) * 0.5)) - 1;
        cr->set_source(ImageList1.Get(static_cast<std::size_t>(index)), r.left, top);
        cr->paint();
    }
    // Checked apart from the flag, so a language without a picture still shows its name, at the
    // same indent as the others.
    if (index >= 0 && static_cast<std::size_t>(index) < ComboBox1.Items().size()) {
        cr->set_source_rgb(0, 0, 0);
        platform::DrawText(cr, ComboBox1, ComboBox1.Items()[static_cast<std::size_t>(index)],
                           r.left + ImageList1.Width() + 2, r.top - 1);
    }
}

void TForm1::ComboBox1Change() { SET_LANGUAGE(ComboBox1.ItemIndex()); }

// The texts are loaded first because every caption below is fetched through Text(). Can be run
// again at any later change of language; the chosen model stays.
void TForm1::SET_LANGUAGE(int index) {
    const std::string code = i18n::LanguageCode(index);
    // 1-2: the fallback file, then the language's own; each one that exists sets every text.
    for (const std::string& file : i18n::TranslationFiles(AppDir, code))
        if (platform::FileExists(file)) i18n::ApplyPoFile(file);

    // 3: help documents of the language, else the English ones.
    i18n::SetCurrentHelp(i18n::ChooseHelp(AppDir, code));
    i18n::SetCurrentConnectorPicture(i18n::ConnectorPicture(AppDir, code));

    // 5: this window.
    platform::SetIconButtonCaption(closeButton, Text("common.close"));
    platform::SetIconButtonCaption(mailButton, Text("unitmain.k_mail"));
    for (const shell::ModuleRow& row : shell::kModules) {
        if (row.button == shell::ModuleButton::Large)
            SetModuleCaption(ButtonOf(row.module), Text(row.captionKey));
        else
            platform::SetIconButtonCaption(ButtonOf(row.module), Text(row.captionKey));
    }
    Label12.set_text(Text("unitmain.k_sprache"));
    Label6.set_text(Text("unitmain.k_tab1"));
    // Without a model the valve label stays blank, as ShowModel left it.
    if (const shell::TModel* m = SelectedModel())
        Label13.set_text(Text(shell::IsFourValve(*m) ? "unitmain.k_4v" : "unitmain.k_2v"));
    queue_draw();

    // 6-7: the model list again, keeping the selection.
    const int selected = ComboBox3.get_active_row_number();
    // The row had to be read before this call, which clears it. Restoring it under the flag keeps
    // ShowModel from running, so the host hears of no model change; a row of -1 restores "no
    // selection".
    FillModelList();
    fillingModels_ = true;
    ComboBox3.set_active(selected);
    fillingModels_ = false;

    // 4, 8-11: every other window applies its own texts (units, help
    // buttons, tyre texts, the pop-up's caption).
    host_.LanguageApplied(index);
}

// The switch has no default, so a new module needs its own case here; until then it ends in the
// exception below.
Gtk::Button& TForm1::ButtonOf(shell::Module module) {
    switch (module) {
        case shell::Module::Tacho: return speedometerButton;
        case shell::Module::Motronic: return engineButton;
        case shell::Module::Abs: return absButton;
        case shell::Module::Tps: return throttleButton;
        case shell::Module::Setup: return setupButton;
        case shell::Module::About: return aboutButton;
        case shell::Module::History: return historyButton;
    }
    throw std::logic_error("a module without a button");
}

std::string TForm1::MailtoLink() const {
    // Row 0 of the language list gets the German greeting; any other index, also one without a
    // selection, gets the English one.
    const char* greeting = ComboBox1.ItemIndex() == 0 ? "Hallo Anselm, " : "Hello Anselm, ";
    return "mailto:" + SupportAddress + "?subject=TORVAN&body=" + greeting;
}

void TForm1::OnMailClicked() { i18n::OpenOrSay(MailtoLink(), i18n::Viewer::Mail, SupportAddress); }

