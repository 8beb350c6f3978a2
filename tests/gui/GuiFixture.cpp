#include "tests/gui/GuiFixture.h"

#include <gtkmm.h>

#include <filesystem>
#include <fstream>

#include "platform/serial/PosixSerialPort.h"
#include "shell/Forms.h"
#include "shell/unitMain.h"

void WriteSolidPng(const std::string& path, int width, int height, double r, double g, double b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(r, g, b);
    cr->paint();
    surface->write_to_png(path);
}

GuiFixture::GuiFixture() {
    loop->PumpToolkit = [] { return Gtk::Main::events_pending() && !Gtk::Main::iteration(false); };
    MakeSerialPort = [this] {
        auto fake = std::make_unique<platform::FakeSerialPort>(*loop, bike);
        fake->FailOpen("", platform::SerialFailure::Missing);
        fake->FailOpen("COM1", platform::SerialFailure::Missing);
        port = fake.get();
        return fake;
    };
}

GuiFixture::~GuiFixture() {
    if (started) shell::DestroyForms();
    virtualApp.app.reset();
    MakeSerialPort = [] { return std::make_unique<platform::PosixSerialPort>(); };
}

void GuiFixture::InstallData(const std::string* models) {
    const std::string data = TORVAN_TEST_DATA;
    std::filesystem::create_directories(app.File("config"));
    if (models)
        app.Write("config/TORVAN_MODELS.ini", *models);
    else
        std::filesystem::copy_file(data + "/config/TORVAN_MODELS.ini", app.File("config/TORVAN_MODELS.ini"));
    std::filesystem::copy_file(data + "/config/FINAL_DRIVE.ini", app.File("config/FINAL_DRIVE.ini"));
    for (int i = 0; i < 11; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        WriteSolidPng(app.File("images/flags/flag_" + n + ".png"), 16, 16, 1, 0, 0);
    }
}

void GuiFixture::InstallLanguagesAndDocs() {
    namespace fs = std::filesystem;
    const std::string data = TORVAN_TEST_DATA;
    const std::string built = TORVAN_BUILT_APP;
    fs::copy(data + "/languages", app.File("languages"), fs::copy_options::recursive);
    fs::create_directories(app.File("docs"));
    for (const auto& entry : fs::directory_iterator(built + "/docs"))
        if (entry.path().extension() == ".pdf")
            fs::copy_file(entry.path(), app.File("docs/" + entry.path().filename().string()));
}

void GuiFixture::Start() {
    shell::CreateForms(app.Dir(), dev.Dir());
    started = true;
    Form1->show();
    RunFor(150);  // the one-shot start-up step after 100 ms
}
