/*
 * Runs the program's real windows in a test against a simulated bike, with time that moves only
 * when a test advances it. A test first fills the temporary program directory, then Start builds
 * the program from it and lets its start-up step pass. The static accessors reach the windows
 * through one shared pointer to the current fixture, so they work only between Make and the
 * fixture's end.
 */
#include "platform/util/UserFolders.h"
#include "tests/gui/GuiFixture.h"

#include <gtkmm.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "adapter/InstructionWindow.h"
#include "diagnostics/AbsWindow.h"
#include "diagnostics/EngineWindow.h"
#include "diagnostics/ThrottleWindow.h"
#include "platform/audio/FakeAudioOutput.h"
#include "setup/ResetQuery.h"
#include "setup/AboutWindow.h"
#include "setup/SetupWindow.h"
#include "shell/MainWindow.h"
#include "speedometer/SpeedometerWindow.h"

// Set by the constructor and cleared by the destructor, so one fixture may live at a time. It lets
// lambdas that capture nothing reach the windows.
GuiFixture* GuiFixture::current_ = nullptr;

void WriteSolidPng(const std::string& path, int width, int height, double r, double g, double b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(r, g, b);
    cr->paint();
    surface->write_to_png(path);
}

GuiFixture::GuiFixture() {
    current_ = this;
    // The false makes the iteration non-blocking, so virtual time never waits for a real event.
    loop->PumpToolkit = [] { return Gtk::Main::events_pending() && !Gtk::Main::iteration(false); };
    makeAudio = [] { return std::make_unique<platform::FakeAudioOutput>(); };
}

GuiFixture::~GuiFixture() {
    // The program goes before the application object its windows run on; `port` dangles from here
    // on.
    program.reset();
    virtualApp.app.reset();
    current_ = nullptr;
}

shell::Program& GuiFixture::Program() {
    if (!current_ || !current_->program) throw std::logic_error("the program has not been started");
    return *current_->program;
}
MainWindow& GuiFixture::Main() { return Program().Main(); }
SpeedometerWindow& GuiFixture::Tacho() { return Program().Tacho(); }
TripCounterWindow& GuiFixture::TripCounter() { return Program().Tacho().TripCounter(); }
EngineWindow& GuiFixture::Motronic() { return Program().Motronic(); }
InstructionWindow& GuiFixture::Hint() { return Program().Hint(); }
AbsWindow& GuiFixture::Abs() { return Program().Abs(); }
ThrottleWindow& GuiFixture::Tps() { return Program().Tps(); }
SetupWindow& GuiFixture::SetupForm() { return Program().Setup(); }
AboutWindow& GuiFixture::About() { return Program().About(); }
ResetQuery& GuiFixture::Query() { return Program().Query(); }
adapter::AdapterPort& GuiFixture::Port() { return Program().Port(); }

// Call it once per fixture: copy_file throws when the target already exists.
void GuiFixture::InstallData(const std::string* models) {
    const std::string data = TORVAN_TEST_DATA;
    std::filesystem::create_directories(app.File("config"));
    app.Write(platform::kBuildTreeMarker, "");
    if (models)
        app.Write("config/TORVAN_MODELS.ini", *models);
    else
        std::filesystem::copy_file(data + "/config/TORVAN_MODELS.ini", app.File("config/TORVAN_MODELS.ini"));
    std::filesystem::copy_file(data + "/config/FINAL_DRIVE.ini", app.File("config/FINAL_DRIVE.ini"));
    for (int i = 0; i < 11; ++i) {
        // Pads to two digits: 9 gives flag_09.png, 10 gives flag_10.png.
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
        if (entry.path().extension() == ".pdf" || entry.path().filename().string().rfind("Schema_", 0) == 0)
            fs::copy_file(entry.path(), app.File("docs/" + entry.path().filename().string()));
}

void GuiFixture::Make() {
    program = std::make_unique<shell::Program>(shell::ProgramParts{
        app.Dir(), dev.Dir(),
        [this] {
            auto fake = std::make_unique<platform::FakeSerialPort>(*loop, bike);
            // An empty port name and COM1 fail as missing devices, set before the program can try
            // to open them.
            fake->FailOpen("", platform::SerialFailure::Missing);
            fake->FailOpen("COM1", platform::SerialFailure::Missing);
            // The program takes ownership; this raw pointer stays for tests to inspect and steer
            // the port.
            port = fake.get();
            return fake;
        },
        [this] { return makeAudio(); }});
    started = true;
}

void GuiFixture::Start() {
    Make();
    program->Show();
    RunFor(150);  // the one-shot start-up step after 100 ms
}

// The check is posted before the click because a modal window keeps clicked() from returning until
// it closes. The posted step then runs inside that window's loop, and its Close lets the click
// return. `form` is a function so that the window is looked up only once it is open.
void GuiFixture::OpenWith(Gtk::Button& button, const std::function<platform::TForm&()>& form,
                          const std::function<void()>& during) {
    bool ran = false;
    loop->Post([&] {
        RunFor(60);
        ran = true;
        during();
        form().Close();
    });
    button.clicked();
    EXPECT_TRUE(ran) << "the window closed before the check ran";
}

void GuiFixture::OpenTacho(const std::function<void()>& during) {
    OpenWith(Main().speedometerButton, []() -> platform::TForm& { return Tacho(); }, during);
}
