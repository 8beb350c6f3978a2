#pragma once
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/TTimer.h"
#include "platform/widgets/DrawnComboBox.h"
#include "platform/widgets/Picture.h"
#include "platform/widgets/TForm.h"
#include "shell/MainHost.h"
#include "shell/ModelCatalogue.h"

// The main window: language and model choice, and the doors to every module,
// which the program that owns it opens.
class TForm1 : public platform::TForm {
public:
    TForm1(std::string appDir, shell::MainHost& host);

    Gtk::Label Label12, Label6, Label13;
    platform::DrawnComboBox ComboBox1;  // languages, drawn with their flags
    Gtk::ComboBoxText ComboBox3;        // models
    platform::Picture Image1, Image2;
    Gtk::Button aboutButton;        // BitBtn7
    Gtk::Button setupButton;        // BitBtn6
    Gtk::Button mailButton;         // BitBtn5
    Gtk::Button closeButton;        // SpeedButton1
    Gtk::Button historyButton;      // the workshop history
    Gtk::Button speedometerButton;  // Button1
    Gtk::Button engineButton;       // Button2
    Gtk::Button absButton;          // Button3
    Gtk::Button throttleButton;     // Button4

    platform::ImageList ImageList1{16, 16};
    platform::ImageList ImageList2{174, 131};
    platform::ImageList ImageList3{320, 240};
    // Drawn when a model has no picture of its own; read when first needed.
    platform::ImageList ModelPlaceholder{174, 131};

    platform::TTimer Timer1{100};

    std::vector<shell::TModel> Models;
    std::vector<shell::TFinalDrive> FinalDrives;
    std::string AppDir;
    std::string SupportAddress;

    void Timer1Timer();
    void READ_SETUP();
    // Writes section MAIN; false after showing the user why it failed.
    bool SAVE_SETUP();
    void SET_LANGUAGE(int index);
    void ComboBox1DrawItem(const Cairo::RefPtr<Cairo::Context>& cr, int index, const platform::ItemRect& rect);
    void ComboBox1Change();
    void ComboBox3Select();
    void OnMailClicked();
    void OnCloseClicked() { Close(); }

    // Shows catalogue position k.
    void ShowModel(int k);
    // The selected model, or nullptr when the catalogue is empty.
    const shell::TModel* SelectedModel() const;
    // Its picture, the placeholder when the catalogue has none for it.
    Cairo::RefPtr<Cairo::ImageSurface> SelectedModelPicture() const;
    std::string MailtoLink() const;
    // The button that opens `module`.
    Gtk::Button& ButtonOf(shell::Module module);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void FillModelList();
    // Each module's button enabled as its row asks of `model` (nullptr: none chosen).
    void EnableModules(const shell::TModel* model);
    shell::MainHost& host_;
    bool fillingModels_ = false;
    bool settingsRead_ = false;  // section MAIN has been read at start-up
    int storedModel_ = 0;        // MODEL as read, kept while no model can be chosen
    // A missing or empty catalogue, or figures no motorcycle has, said once at start-up.
    void ReportCatalogue(const std::string& modelsFile, const std::string& drivesFile);
};

// Built-in support address; MAIN/SUPPORT_ADDRESS in the settings file overrides it.
inline constexpr const char* kDefaultSupportAddress = TORVAN_SUPPORT_ADDRESS;  // set when building a package
