#pragma once
#include <gtkmm.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/widgets/Picture.h"
#include "platform/widgets/SpinBtns.h"
#include "platform/widgets/TForm.h"
#include "shell/ModelCatalogue.h"

// The speedometer workshop: tyre deviation on the left, speed signal on the right.
class TFormTacho : public platform::TForm {
public:
    TFormTacho();

    // units
    Gtk::RadioButton mm, inch, kmh, mph;
    Gtk::Button BitBtn1, SpeedButton1;
    Gtk::Label Label1, Label14;

    // model tab (pages before the notebook, so the notebook is destroyed first)
    Gtk::Fixed TabSheet1, TabSheet2;
    Gtk::Label TabLabel1, TabLabel2;
    Gtk::Notebook PageControl1;
    platform::Picture Image1;
    Gtk::Label Label3, Label4, Label5;
    Gtk::Entry Edit1, Edit2, Edit3;
    std::array<Gtk::Label, 7> Label_Name_GANG;  // [1]..[6]
    std::array<Gtk::Label, 7> Label_GANG;       // [1]..[6]
    Gtk::Label Label22;
    Gtk::ComboBoxText ComboBox1;

    // right panel
    Gtk::EventBox Panel;
    Gtk::Fixed PanelFixed;
    Gtk::Label Label49;
    Gtk::HScale ECSlider1;
    platform::SpinBtns ECSpinBtns1;
    Gtk::Label LEDNumber5;

    // Entry texts of the final-drive list, in list order.
    const std::vector<std::string>& FinalDriveTexts() const { return finalDriveTexts_; }
    void SetFinalDrives(std::vector<std::string> texts);
    // Writes every caption that follows the language from the current texts,
    // the help button and the shown model's tyre texts.
    void ApplyCaptions();
    // km/h and mm, as if the user had chosen them.
    void SetDefaultUnits();
    // Shows a catalogue model (its picture, tyre, gears, final drive), or
    // clears the model tab when `model` is null.
    void ShowModel(const shell::TModel* model, const Cairo::RefPtr<Cairo::ImageSurface>& picture);
    // The tone volume, 0..10.
    double Volume() const { return ECSlider1.get_value(); }
    void SetVolume(double volume) { ECSlider1.set_value(volume); }
    int SelectedFinalDrive() const { return ComboBox1.get_active_row_number(); }

private:
    std::vector<std::string> finalDriveTexts_;
    void ShowTyreTexts();
    std::optional<shell::TModel> model_;
};
