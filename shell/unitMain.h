#pragma once
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapter/AdapterLink.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/DrawnComboBox.h"
#include "platform/widgets/Picture.h"
#include "platform/widgets/TForm.h"
#include "shell/ModelCatalogue.h"

// The main window: language and model choice, and the doors to every module.
class TForm1 : public platform::TForm {
public:
    explicit TForm1(std::string appDir);
    ~TForm1() override;

    Gtk::Label Label12, Label6, Label13;
    platform::DrawnComboBox ComboBox1;  // languages, drawn with their flags
    Gtk::ComboBoxText ComboBox3;        // models
    platform::Picture Image1, Image2;
    Gtk::Button BitBtn7, BitBtn6, BitBtn5, SpeedButton1;
    Gtk::Button Button1, Button2, Button3, Button4;

    platform::ImageList ImageList1{16, 16};
    platform::ImageList ImageList2{174, 131};
    platform::ImageList ImageList3{320, 240};
    Cairo::RefPtr<Cairo::ImageSurface> ModelPlaceholder;

    platform::TTimer Timer1{100};
    // The adapter's serial port; created closed, on device "COM1".
    std::unique_ptr<adapter::TLazSerial> LazSerial1;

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
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void SpeedButton1Click() { Close(); }

    // Shows catalogue position k here and has the speedometer window show it.
    void ShowModel(int k);
    // The selected model, or nullptr when the catalogue is empty.
    const shell::TModel* SelectedModel() const;
    std::string MailtoLink() const;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void FillModelList();
    bool fillingModels_ = false;
    bool settingsRead_ = false;  // section MAIN has been read at start-up
};

// Makes the serial port behind LazSerial1: the termios port in the program,
// a fake one in tests.
extern std::function<std::unique_ptr<platform::SerialPort>()> MakeSerialPort;

// Built-in support address; MAIN/SUPPORT_ADDRESS in the settings file overrides it.
inline constexpr const char* kDefaultSupportAddress = "support@torvan.example";
