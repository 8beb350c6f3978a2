/*
 * Lays out the main window and turns clicks and list choices into calls on the host, which does
 * the work. The constructor places the widgets, wires their signals and registers the pictures.
 * Showing the window arms a timer whose one tick hands over to the host's start-up step; closing
 * it reports to the host too. The host then passes language, models and captions in through the
 * Show methods and ApplyCaptions. These fill the lists under filling_, which keeps a change made
 * by code from coming back as a user's choice.
 */
#include "shell/MainWindow.h"

#include <cmath>
#include <stdexcept>

#include "i18n/Languages.h"
#include "i18n/OpenDocument.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/widgets/ButtonIcon.h"
#include "platform/widgets/Controls.h"
#include "shell/Settings.h"

using i18n::Text;

namespace {
// Index 3 gives "03" and 12 stays "12", as the numbered picture files are named.
std::string TwoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// The module buttons show their captions in bold.
void SetModuleCaption(Gtk::Button& button, const std::string& caption) {
    button.set_label(caption);
    platform::SetButtonFont(button, "Sans Bold 10");
}
}  // namespace

MainWindow::MainWindow(std::string appDir, shell::MainHost& host)
    : platform::TForm("TORVAN by wren4", 523, 463),
      appDir_(std::move(appDir)),
      host_(host),
      supportAddress_(shell::kDefaultSupportAddress) {
    // The language and model labels keep these texts only until ApplyCaptions puts the translated
    // ones in their place.
    platform::InitLabel(languageLabel, "Sprache");
    Place(languageLabel, 8, 0, 173, 15);  // room for the descenders above the list
    std::vector<std::string> languages;
    for (const auto& l : i18n::kLanguages) languages.emplace_back(l.entry);
    languageList.SetItems(languages);
    languageList.DropDownCount = i18n::kLanguageCount;  // every language in view, none behind a scroll
    languageList.ItemHeight = 18;
    languageList.OnDrawItem = [this](const Cairo::RefPtr<Cairo::Context>& cr, int i, const platform::ItemRect& r) {
        DrawLanguageItem(cr, i, r);
    };
    // Selecting a row from code may fire this as well; the flag lets only the user's own choice
    // through.
    languageList.OnChange = [this] {
        if (!filling_) OnLanguageChanged();
    };
    Place(languageList, 8, 15, 173, 24);

    platform::InitLabel(modelLabel, "Wähle Dein Modell");
    Place(modelLabel, 8, 54, 173, 16);
    Place(modelList, 8, 70, 173, 24);
    // GTK emits this signal for changes made by code too. Without the check, emptying the list
    // would report row -1 to the host and so lose the model chosen.
    modelList.signal_changed().connect([this] {
        if (!filling_) OnModelChanged();
    });
    Place(modelPicture, 8, 107, 173, 131);
    platform::InitLabel(valvesLabel, "Ventile");
    Place(valvesLabel, 194, 88, 142, 13);
    headPicture.Proportional = true;
    Place(headPicture, 192, 104, 322, 219);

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
    // Each entry refers to the member button itself, so the loop changes the real widgets.
    for (const IconButton& b :
         {IconButton{aboutButton, ModuleInfo(Module::About).designedCaption, platform::Glyph::About, 192, 6, 98},
          IconButton{setupButton, ModuleInfo(Module::Setup).designedCaption, platform::Glyph::Setup, 294, 6, 118},
          IconButton{mailButton, "eMail", platform::Glyph::Mail, 416, 6, 98},
          IconButton{historyButton, ModuleInfo(Module::History).designedCaption, platform::Glyph::History, 192, 44,
                     152},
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
    // Only the places are set here; the captions of these four come from the module table in the
    // next loop.
    for (const LargeButton& b : {LargeButton{speedometerButton, 8, 342}, LargeButton{engineButton, 270, 342},
                                 LargeButton{absButton, 8, 406}, LargeButton{throttleButton, 270, 406}})
        Place(b.button, b.left, b.top, 244, 49);
    // Every module's button opens its window, with the caption its row gives.
    for (const shell::ModuleRow& row : shell::kModules) {
        // ButtonOf throws for a module without a button, so a table row added without one shows up
        // as soon as the window is built.
        Gtk::Button& button = ButtonOf(row.module);
        if (row.button == shell::ModuleButton::Large) SetModuleCaption(button, row.designedCaption);
        button.signal_clicked().connect([this, module = row.module] { host_.OpenModule(module); });
    }

    mailButton.signal_clicked().connect(sigc::mem_fun(*this, &MainWindow::OnMailClicked));
    closeButton.signal_clicked().connect(sigc::mem_fun(*this, &MainWindow::OnCloseClicked));

    // Files are added in number order so that list position and file number agree: catalogue
    // position 7 is drawn from model_07.png, language 3 from flag_03.png.
    for (int i = 0; i < i18n::kLanguageCount; ++i)
        flagPictures.Add(appDir_ + "images/flags/flag_" + TwoDigits(i) + ".png");
    for (int i = 0; i < 15; ++i) modelPictures.Add(appDir_ + "images/models/model_" + TwoDigits(i) + ".png");
    // One picture for each value, 0 to 2, that CylinderHeadPicture returns. ShowModel uses that
    // value as the position, so the two must be changed together.
    for (int i = 0; i < 3; ++i) headPictures.Add(appDir_ + "images/heads/head_" + std::to_string(i) + ".png");
    modelPlaceholder.Add(appDir_ + "images/models/model_placeholder.png");

    startTimer.SetInterval(100);
    startTimer.OnTimer = [this](platform::TTimer&) { OnStartTimer(); };
}

// The start-up step is left to a timer tick instead of running here, so that the event loop can
// draw the window first.
void MainWindow::FormShow() { startTimer.SetEnabled(true); }

void MainWindow::OnStartTimer() {
    // Switched off before the step runs: StartUp can open a message box, and another tick during
    // it would start everything a second time.
    startTimer.SetEnabled(false);
    const auto v = platform::FileVersion();
    set_title("TORVAN V" + std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
              std::to_string(v[3]) + "  by wren4");
    host_.StartUp();
}

void MainWindow::FormClose() {
    // A window closed before its first tick must not begin the start-up while the program ends.
    startTimer.SetEnabled(false);
    host_.MainClosing();
}

void MainWindow::ShowLanguage(int language) {
    // The host calls this while it applies a language, so an unguarded change would report that
    // language to it again.
    filling_ = true;
    languageList.SetItemIndex(language);
    filling_ = false;
}

void MainWindow::ShowModels(const std::vector<shell::TModel>& models) {
    // The names are kept because ApplyCaptions fills the list again without being given the
    // models. No row is selected until ShowModel is called.
    modelNames_.clear();
    for (const auto& m : models) modelNames_.push_back(m.Name);
    FillModelList(modelNames_, -1);
}

void MainWindow::FillModelList(const std::vector<std::string>& names, int selected) {
    filling_ = true;
    // Emptying the list drops its selection, so the row to select comes in as an argument and is
    // set once the names are back; -1 selects none.
    modelList.remove_all();
    for (const auto& name : names) modelList.append(name);
    modelList.set_active(selected);
    filling_ = false;
}

void MainWindow::ShowModel(const shell::TModel* model, int index) {
    filling_ = true;
    // Without a model no row is selected, whatever the index says.
    modelList.set_active(model ? index : -1);
    filling_ = false;
    if (!model) {
        // Nothing to show: an empty catalogue leaves only the modules that need no model.
        fourValve_.reset();
        modelPicture.Clear();
        headPicture.Clear();
        valvesLabel.set_text("");
        EnableModules(nullptr);
        return;
    }
    // Remembered apart from the model, so that ShowValves can word it again after a change of
    // language.
    fourValve_ = shell::IsFourValve(*model);
    modelPicture.SetPicture(ModelPicture(index));
    headPicture.SetPicture(headPictures.Get(static_cast<std::size_t>(shell::CylinderHeadPicture(*model))));
    ShowValves();
    EnableModules(model);
}

void MainWindow::ShowValves() {
    // An empty value means no model is shown, and the label stays as it is. Any valve count other
    // than 4 is worded as two valves.
    if (fourValve_) valvesLabel.set_text(Text(*fourValve_ ? "unitmain.k_4v" : "unitmain.k_2v"));
}

void MainWindow::EnableModules(const shell::TModel* model) {
    for (const shell::ModuleRow& row : shell::kModules)
        ButtonOf(row.module).set_sensitive(shell::ModuleAvailable(row, model));
}

Cairo::RefPtr<Cairo::ImageSurface> MainWindow::ModelPicture(int index) const {
    // Fifteen model pictures are registered while the catalogue may have up to 50 sections, so
    // later positions, like -1, get the placeholder.
    if (index >= 0 && static_cast<std::size_t>(index) < modelPictures.Count())
        return modelPictures.Get(static_cast<std::size_t>(index));
    return modelPlaceholder.Get(0);
}

// The row number is the catalogue position, because ShowModels adds one name per model in the same
// order; it is -1 when no row is active.
void MainWindow::OnModelChanged() { host_.ModelChosen(modelList.get_active_row_number()); }

void MainWindow::OnLanguageChanged() { host_.LanguageChosen(languageList.ItemIndex()); }

void MainWindow::DrawLanguageItem(const Cairo::RefPtr<Cairo::Context>& cr, int index, const platform::ItemRect& r) {
    if (!r.selected) {  // the list's highlight of its current row stays under flag and text
        cr->save();
        cr->set_source_rgb(1, 1, 1);
        cr->rectangle(r.left, r.top, r.width, r.height);
        cr->fill();
        cr->restore();
    }
    const int chooserHeight = 24;
    if (index >= 0 && static_cast<std::size_t>(index) < flagPictures.Count()) {
        // Centres the flag for the closed chooser's 24 pixels: (24 - 16) * 0.5 is 4, less 1 puts
        // it 3 pixels below the row's top.
        const int top = r.top + static_cast<int>(std::trunc((chooserHeight - flagPictures.Height()) * 0.5)) - 1;
        cr->set_source(flagPictures.Get(static_cast<std::size_t>(index)), r.left, top);
        cr->paint();
    }
    // Checked apart from the flag, so a language without a picture still shows its name.
    if (index >= 0 && static_cast<std::size_t>(index) < languageList.Items().size()) {
        cr->set_source_rgb(0, 0, 0);
        platform::DrawText(cr, languageList, languageList.Items()[static_cast<std::size_t>(index)],
                           r.left + flagPictures.Width() + 2, r.top - 1);
    }
}

// Text reads from the translation loaded last, so the host must load the new language before it
// calls this.
void MainWindow::ApplyCaptions() {
    platform::SetIconButtonCaption(closeButton, Text("common.close"));
    platform::SetIconButtonCaption(mailButton, Text("unitmain.k_mail"));
    for (const shell::ModuleRow& row : shell::kModules) {
        if (row.button == shell::ModuleButton::Large)
            SetModuleCaption(ButtonOf(row.module), Text(row.captionKey));
        else
            platform::SetIconButtonCaption(ButtonOf(row.module), Text(row.captionKey));
    }
    languageLabel.set_text(Text("unitmain.k_sprache"));
    modelLabel.set_text(Text("unitmain.k_tab1"));
    ShowValves();
    queue_draw();
    // The model list again, keeping the selection.
    FillModelList(modelNames_, modelList.get_active_row_number());
}

Gtk::Button& MainWindow::ButtonOf(shell::Module module) {
    // There is no default case, so a compiler with switch warnings on can point out a module that
    // was added without a button; the throw covers it at run time.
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

std::string MainWindow::MailtoLink() const {
    // Language 0 gets the German greeting, every other choice the English one, also when nothing
    // is selected.
    const char* greeting = languageList.ItemIndex() == 0 ? "Hallo Anselm, " : "Hello Anselm, ";
    return "mailto:" + supportAddress_ + "?subject=TORVAN&body=" + greeting;
}

void MainWindow::OnMailClicked() { i18n::OpenOrSay(MailtoLink(), i18n::Viewer::Mail, supportAddress_); }
