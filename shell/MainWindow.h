#pragma once
#include <gtkmm.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/app/TTimer.h"
#include "platform/widgets/DrawnComboBox.h"
#include "platform/widgets/Picture.h"
#include "platform/widgets/TForm.h"
#include "shell/MainHost.h"
#include "shell/ModelCatalogue.h"

// The main window: language and model choice, and the doors to every module,
// which the program that owns it opens. It shows what the owner gives it and
// reports what the user chose.
class MainWindow : public platform::TForm {  // TForm1
public:
    MainWindow(std::string appDir, shell::MainHost& host);

    Gtk::Label languageLabel;              // Label12
    Gtk::Label modelLabel;                 // Label6
    Gtk::Label valvesLabel;                // Label13
    platform::DrawnComboBox languageList;  // ComboBox1, drawn with the flags
    Gtk::ComboBoxText modelList;           // ComboBox3
    platform::Picture modelPicture;        // Image1
    platform::Picture headPicture;         // Image2, the cylinder head
    Gtk::Button aboutButton;               // BitBtn7
    Gtk::Button setupButton;               // BitBtn6
    Gtk::Button mailButton;                // BitBtn5
    Gtk::Button closeButton;               // SpeedButton1
    Gtk::Button historyButton;             // the workshop history
    Gtk::Button speedometerButton;         // Button1
    Gtk::Button engineButton;              // Button2
    Gtk::Button absButton;                 // Button3
    Gtk::Button throttleButton;            // Button4

    platform::ImageList flagPictures{16, 16};     // ImageList1
    platform::ImageList modelPictures{174, 131};  // ImageList2
    platform::ImageList headPictures{320, 240};   // ImageList3
    // Drawn when a model has no picture of its own; read when first needed.
    platform::ImageList modelPlaceholder{174, 131};

    platform::TTimer startTimer{100};  // Timer1: the start-up step

    // What the owner gives: the language chosen, the catalogue's models, the
    // model shown (nullptr and -1: none), the support address.
    void ShowLanguage(int language);
    void ShowModels(const std::vector<shell::TModel>& models);
    void ShowModel(const shell::TModel* model, int index);
    void SetSupportAddress(std::string address) { supportAddress_ = std::move(address); }
    // The window's texts in the language applied; the model list again,
    // keeping its selection.
    void ApplyCaptions();

    // The picture of catalogue position `index`, the placeholder when there is none.
    Cairo::RefPtr<Cairo::ImageSurface> ModelPicture(int index) const;
    std::string MailtoLink() const;
    // The button that opens `module`.
    Gtk::Button& ButtonOf(shell::Module module);

    void DrawLanguageItem(const Cairo::RefPtr<Cairo::Context>& cr, int index, const platform::ItemRect& rect);
    void OnStartTimer();
    void OnLanguageChanged();
    void OnModelChanged();
    void OnMailClicked();
    void OnCloseClicked() { Close(); }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void FillModelList(const std::vector<std::string>& names, int selected);
    // The valve count of the model shown, in the language applied.
    void ShowValves();
    // Each module's button enabled as its row asks of `model` (nullptr: none chosen).
    void EnableModules(const shell::TModel* model);

    std::string appDir_;
    shell::MainHost& host_;
    std::string supportAddress_;
    std::vector<std::string> modelNames_;
    std::optional<bool> fourValve_;  // of the model shown
    bool filling_ = false;           // the lists change from code, not by the user
};
