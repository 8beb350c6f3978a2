// torvan-screenshots: pictures of the program's real windows for the README and the help documents.
//
// The windows are created exactly as the program creates them, but on the virtual clock, with the
// virtual motorcycle behind a fake smart adapter and a fake sound output, the way the window tests
// drive them: buttons pressed with clicked(), a modal window driven by a call posted before it
// opens. Each window is photographed from its own drawing surface once the toolkit has drawn it,
// so the program must run on a display (Xvfb will do).
//
// Usage: torvan-screenshots OUTDIR [APPDIR]
// APPDIR is the build tree's run-time tree (catalogues, translations, pictures); it is copied to a
// temporary program folder first, so its settings file is never touched.

#include <gdk/gdk.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "adapter/InstructionWindow.h"
#include "diagnostics/AbsWindow.h"
#include "diagnostics/EngineWindow.h"
#include "diagnostics/ThrottleWindow.h"
#include "i18n/Languages.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/app/Desktop.h"
#include "platform/app/VirtualLoop.h"
#include "platform/audio/FakeAudioOutput.h"
#include "platform/serial/FakeSerialPort.h"
#include "platform/util/UserFolders.h"
#include "platform/widgets/Style.h"
#include "record/HistoryWindow.h"
#include "setup/AboutWindow.h"
#include "setup/SetupWindow.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"
#include "simulator/Bike.h"
#include "speedometer/SpeedometerWindow.h"
#include "tools/clipmaker/ClipMaker.h"
#include "video/VideoDialog.h"

#ifndef TORVAN_APP_DIR
#define TORVAN_APP_DIR ""
#endif

namespace fs = std::filesystem;
using platform::Millis;
using simulator::AdapterType;
using simulator::Connector;

namespace {

// The settings the pictures are taken with: English, a four-valve model (so every module button is
// available), the virtual adapter's port.
constexpr int kLanguageEnglish = 1;
constexpr int kFourValveModel = 3;  // "Solano 1000 RT" (rear 150/70-17) in the shipped catalogue
constexpr const char* kPort = "ttyUSB0";

// Message boxes go to standard error: nobody is there to answer them.
class QuietDesktop : public platform::Desktop {
public:
    bool Ask(const std::string&, const std::string&, const std::string&, const std::string&) override { return false; }
    void MessageBox(const std::string& text, const std::string& title) override {
        std::fprintf(stderr, "torvan-screenshots: message box \"%s\": %s\n", title.c_str(), text.c_str());
    }
    bool OpenDocument(const std::string&) override { return true; }
};

// A folder under /tmp removed again at the end.
struct ScratchDir {
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "torvan-shots-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string Dir() const { return path.string() + "/"; }
    fs::path path;
};

// Lets the toolkit and the X server finish every pending drawing.
void Settle() {
    for (int round = 0; round < 6; ++round) {
        while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
        gdk_window_process_all_updates();
        Gdk::Display::get_default()->sync();
        g_usleep(20000);
    }
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Whether a picture shows a window rather than a black (never drawn) surface: most of it must be
// lighter than near-black, and it must not be one colour.
bool LooksDrawn(const Glib::RefPtr<Gdk::Pixbuf>& pb) {
    const int w = pb->get_width(), h = pb->get_height(), n = pb->get_n_channels(), stride = pb->get_rowstride();
    const guint8* data = pb->get_pixels();
    long light = 0;
    bool varied = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const guint8* p = data + y * stride + x * n;
            if (p[0] + p[1] + p[2] > 90) ++light;
            varied = varied || p[0] != data[0] || p[1] != data[1] || p[2] != data[2];
        }
    return varied && light * 2 > static_cast<long>(w) * h;
}

// How many pixels of two pictures differ (every pixel when their sizes do).
long DifferingPixels(const Glib::RefPtr<Gdk::Pixbuf>& a, const Glib::RefPtr<Gdk::Pixbuf>& b) {
    const int w = a->get_width(), h = a->get_height();
    if (w != b->get_width() || h != b->get_height()) return static_cast<long>(w) * h + 1;
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const guint8* p = a->get_pixels() + y * a->get_rowstride() + x * a->get_n_channels();
            const guint8* q = b->get_pixels() + y * b->get_rowstride() + x * b->get_n_channels();
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++differing;
        }
    return differing;
}

// Where the pictures go: saved into OUTDIR, or, checking, compared with the
// pictures OUTDIR already holds (a picture that differs is saved beside the
// system's temporary files for a look, and the check fails at the end).
struct Camera {
    std::string outDir;
    bool check = false;
    std::vector<std::string> mismatches;

    void Grab(Gtk::Window& window, const std::string& name) {
        Settle();
        if (!window.get_visible()) throw std::runtime_error(name + ": the window is not shown");
        const Glib::RefPtr<Gdk::Window> gw = window.get_window();
        int w = 0, h = 0;
        gw->get_size(w, h);
        const Glib::RefPtr<Gdk::Pixbuf> pb = Gdk::Pixbuf::create(Glib::RefPtr<Gdk::Drawable>(gw), 0, 0, w, h);
        if (!pb) throw std::runtime_error(name + ": the window could not be read");
        if (!LooksDrawn(pb)) throw std::runtime_error(name + ": the picture is black or empty");
        const std::vector<Glib::ustring> keys{"compression"}, values{"9"};
        if (!check) {
            pb->save(outDir + "/" + name, "png", keys, values);
            std::printf("%s/%s  %dx%d\n", outDir.c_str(), name.c_str(), w, h);
            return;
        }
        long differing = w * static_cast<long>(h);
        try {
            differing = DifferingPixels(pb, Gdk::Pixbuf::create_from_file(outDir + "/" + name));
        } catch (const Glib::Error&) {}
        if (differing == 0) return;
        const std::string fresh = (fs::temp_directory_path() / ("torvan-shot-" + name)).string();
        pb->save(fresh, "png", keys, values);
        mismatches.push_back(name + ": " + std::to_string(differing) +
                             " pixels differ from the committed picture (the window draws " + fresh + ")");
    }
};

class Photographer {
public:
    Photographer(const std::string& appTree, Camera& camera) : camera_(camera) {
        // The run-time tree without its settings file, and our own settings.
        for (const auto& entry : fs::directory_iterator(appTree))
            if (entry.is_directory())
                fs::copy(entry.path(), app_.path / entry.path().filename(), fs::copy_options::recursive);
        fs::create_directories(app_.path / "config");
        fs::remove(app_.path / "config/TORVAN.ini");
        std::ofstream(app_.path / "config/TORVAN.ini")
            << "[MAIN]\nLANGUAGE=" << kLanguageEnglish << "\nMODEL=" << kFourValveModel << "\nVOLUME=5\n"
            << "[COM]\nPORT=" << kPort
            << "\n"
            // A bench name of its own: the photographs are the same on every computer.
            << "[RECORD]\nBENCH=2\n";
        std::ofstream(dev_.path / kPort);  // the setup window finds the adapter's port here
        // Marked as a build's tree, so that the copy's settings are the ones read.
        std::ofstream(app_.path / platform::kBuildTreeMarker);
        // What the windows keep goes to a history of the tool's own, never the user's.
        ::setenv("XDG_DATA_HOME", (app_.path / "user-data").c_str(), 1);

        bike_.SetAdapter(AdapterType::Smart);
        bike_.SetCodes({"1223", "2341"});

        auto loop = std::make_unique<platform::VirtualLoop>();
        loop_ = loop.get();
        loop_->PumpToolkit = [] { return Gtk::Main::events_pending() && !Gtk::Main::iteration(false); };
        application_ = std::make_unique<platform::TApplication>(std::move(loop), std::make_unique<QuietDesktop>());
    }

    ~Photographer() {
        program_.reset();
        application_.reset();
    }

    void Run() {
        // The program made as the program makes itself, with the virtual adapter and a silent sound output.
        program_ = std::make_unique<shell::Program>(shell::ProgramParts{
            app_.Dir(), dev_.Dir(),
            [this] {
                auto fake = std::make_unique<platform::FakeSerialPort>(*loop_, bike_);
                fake->FailOpen("", platform::SerialFailure::Missing);
                fake->FailOpen("COM1", platform::SerialFailure::Missing);
                return fake;
            },
            [] { return std::make_unique<platform::FakeAudioOutput>(); }, [this] { return VirtualDate(); }});
        program_->Show();
        RunFor(150);  // the main window's one-shot start-up step
        // English for the README, without a suffix; then every other language
        // for its help documents, as NAME_<code>.png.
        Photograph("");
        for (int language = 0; language < i18n::kLanguageCount; ++language) {
            if (language == kLanguageEnglish) continue;
            program_->Main().languageList.SelectByUser(language);  // as a user picks it: the chooser shows it too
            Photograph("_" + i18n::LanguageCode(language));
        }
    }

private:
    void Photograph(const std::string& suffix) {
        suffix_ = suffix;
        camera_.Grab(program_->Main(), Name("main"));
        EngineUnit();
        VideoWindow();
        Abs();
        Throttle();
        Speedometer();
        History();
        Setup();
        About();
        Hint();
    }
    std::string Name(const std::string& window) const { return window + suffix_ + ".png"; }

    void RunFor(Millis ms) { loop_->AdvanceBy(ms); }
    Millis Now() const { return loop_->NowMs(); }

    // Opens a window modally with its button in the main window, as the user does; `during` runs
    // once the window's start-up tick has passed, then the window is closed.
    void OpenModal(Gtk::Button& button, const std::function<platform::TForm&()>& form,
                   const std::function<void()>& during) {
        if (!button.get_sensitive()) throw std::runtime_error("the main window's button for a window is disabled");
        bool ran = false;
        std::exception_ptr failure;
        loop_->Post([&] {
            try {
                RunFor(60);
                during();
                ran = true;
            } catch (...) {
                failure = std::current_exception();
            }
            form().Close();
        });
        button.clicked();
        if (failure) std::rethrow_exception(failure);
        if (!ran) throw std::runtime_error("a window closed before its picture was taken");
        RunFor(500);
    }

    // The ignition off now and on again shortly: each reading first waits for it to go off.
    void CycleIgnition(Millis onAfter) {
        bike_.SetIgnition(Now(), false);
        bike_.SetIgnition(Now() + onAfter, true);
    }

    // A full blink-code reading: both stored codes in words, the whole 20 s reading on the trace.
    void EngineUnit() {
        bike_.SetConnector(Connector::Motronic);
        auto& p = *program_;
        OpenModal(
            p.Main().ButtonOf(shell::Module::Motronic), [&p]() -> platform::TForm& { return p.Motronic(); },
            [&] {
                CycleIgnition(2000);
                p.Motronic().OnReadClicked();
                RunFor(30000);
                camera_.Grab(p.Motronic(), Name("motronic"));
            });
    }

    // The video window over the engine window, a clip of the lamp read: the
    // lamp circled, the codes in words. Cancelled, so the history stays as it was.
    void VideoWindow() {
        auto& p = *program_;
        if (clip_.empty()) {
            clip_ = (app_.path / "lamp.webm").string();
            clipmaker::ClipSpec spec;
            spec.lit = clipmaker::EngineCodes({"1223", "2341"}, 3);
            spec.lampX = 0.3;
            spec.lampY = 0.6;
            clipmaker::WriteClip(spec, clip_);
        }
        p.ChooseVideo = [this](Gtk::Window&) { return std::optional<std::string>(clip_); };
        OpenModal(
            p.Main().ButtonOf(shell::Module::Motronic), [&p]() -> platform::TForm& { return p.Motronic(); },
            [&] {
                bool shot = false;
                loop_->Post([&] {
                    // Decoding runs on a thread of its own, in real time.
                    if (!p.Video().Job()->Wait(std::chrono::seconds(60)))
                        throw std::runtime_error("the video was not read within a minute");
                    RunFor(300);
                    camera_.Grab(p.Video(), Name("video"));
                    shot = true;
                    p.Video().cancelButton.clicked();
                });
                p.Motronic().videoButton.clicked();
                if (!shot) throw std::runtime_error("the video window closed before its picture was taken");
            });
    }

    // The ABS unit's pulse group after the ignition comes on: three pulses, a wheel-sensor fault.
    void Abs() {
        bike_.SetConnector(Connector::Abs);
        bike_.SetAbsCount(3);
        auto& p = *program_;
        OpenModal(
            p.Main().ButtonOf(shell::Module::Abs), [&p]() -> platform::TForm& { return p.Abs(); },
            [&] {
                CycleIgnition(2000);
                p.Abs().OnReadClicked();
                RunFor(15000);
                camera_.Grab(p.Abs(), Name("abs"));
            });
    }

    // The throttle switch opened and closed every second once the engine runs: a square wave.
    void Throttle() {
        bike_.SetConnector(Connector::Tps);
        auto& p = *program_;
        OpenModal(
            p.Main().ButtonOf(shell::Module::Tps), [&p]() -> platform::TForm& { return p.Tps(); },
            [&] {
                auto& tps = p.Tps();
                bike_.SetIgnition(Now(), false);
                bike_.StartEngine(Now() + 2000);
                tps.readSwitch.Click();
                if (!platform::Application->WaitUntil([&] { return !tps.switchTimer.Enabled(); }))
                    throw std::runtime_error("the throttle check did not start");
                RunFor(14000);
                camera_.Grab(tps, Name("tps"));
                tps.readSwitch.Click();
                platform::Application->WaitUntil([&] { return !tps.switchTimer.Enabled(); });
            });
    }

    // The workshop at 100 km/h in fifth gear with a new rear tyre entered beside the model's own.
    void Speedometer() {
        auto& p = *program_;
        OpenModal(
            p.Main().ButtonOf(shell::Module::Tacho), [&p]() -> platform::TForm& { return p.Tacho(); },
            [&] {
                auto& tacho = p.Tacho();
                tacho.newWidthEdit.SetText("140");
                tacho.newAspectEdit.SetText("80");
                tacho.newRimEdit.SetText("17");
                for (int gear = 1; gear < 5; ++gear) tacho.gearSpin.Up.clicked();
                tacho.SpeedButton(100).clicked();  // 100 km/h
                RunFor(1000);
                camera_.Grab(tacho, Name("speedometer"));
            });
    }

    // The history's clock on virtual time, from a fixed morning: the same pictures on every run.
    std::string VirtualDate() const {
        const long long s = 10 * 3600 + Now() / 1000;
        char text[32];
        std::snprintf(text, sizeof text, "2026-12-14 %02lld:%02lld:%02lld", s / 3600 % 24, s / 60 % 60, s % 60);
        return text;
    }

    // The history with what the windows above kept, the newest entry selected.
    void History() {
        auto& p = *program_;
        OpenModal(
            p.Main().ButtonOf(shell::Module::History), [&p]() -> platform::TForm& { return p.History(); },
            [&] {
                RunFor(100);
                // The file as a user's default setup names it, not the tool's scratch folder.
                p.History().fileLabel.set_text(i18n::Text("record.file") + ": ~/.local/share/torvan/records.sqlite");
                camera_.Grab(p.History(), Name("history"));
            });
    }

    // The setup window in expert mode, every caption shown, the adapter found.
    void Setup() {
        auto& p = *program_;
        OpenModal(
            p.Main().ButtonOf(shell::Module::Setup), [&p]() -> platform::TForm& { return p.Setup(); },
            [&] {
                p.Setup().expertModeBox.set_active(true);
                // The port as a user's machine names it, not the tool's scratch folder.
                p.Setup().portList.remove_all();
                p.Setup().portList.append("/dev/ttyUSB0");
                p.Setup().portList.set_active(0);
                RunFor(1500);
                camera_.Grab(p.Setup(), Name("setup"));
                p.Setup().expertModeBox.set_active(false);
            });
    }

    // The about window, opened from the main window.
    void About() {
        auto& p = *program_;
        OpenModal(
            p.Main().ButtonOf(shell::Module::About), [&p]() -> platform::TForm& { return p.About(); },
            [&] {
                RunFor(100);
                camera_.Grab(p.About(), Name("about"));
            });
    }

    // The instruction pop-up asking for the ignition, its seconds counting down.
    void Hint() {
        auto& hint = program_->Hint();
        hint.ShowStep(static_cast<adapter::HintStep>(2));
        hint.CountDown(5000);
        RunFor(1200);
        camera_.Grab(hint, Name("hint"));
        hint.ShowStep(static_cast<adapter::HintStep>(0));
        RunFor(100);
    }

    ScratchDir app_, dev_;
    std::string clip_;  // the video window's clip, made once
    Camera& camera_;
    std::string suffix_;
    simulator::Bike bike_;
    platform::VirtualLoop* loop_ = nullptr;
    std::unique_ptr<platform::TApplication> application_;
    std::unique_ptr<shell::Program> program_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Camera camera;
    if (!args.empty() && args[0] == "--check") {
        camera.check = true;
        args.erase(args.begin());
    }
    if (args.empty() || args.size() > 2 || args[0].rfind("-", 0) == 0) {
        std::fprintf(
            stderr,
            "usage: torvan-screenshots [--check] OUTDIR [APPDIR]\n"
            "Saves main.png, motronic.png, video.png, abs.png, tps.png, speedometer.png, history.png, setup.png,\n"
            "about.png and hint.png (English) and the same as NAME_<language>.png for every other language in "
            "OUTDIR; with --check, compares\n"
            "what the windows draw with the pictures in OUTDIR pixel by pixel instead (exit 1 when\n"
            "any differs). APPDIR is the program's run-time tree (default: the build tree's).\n");
        return 2;
    }
    camera.outDir = args[0];
    const std::string appTree = args.size() == 2 ? args[1] : TORVAN_APP_DIR;
    if (appTree.empty() || !fs::is_directory(fs::path(appTree) / "config")) {
        std::fprintf(stderr, "torvan-screenshots: no run-time tree at \"%s\"\n", appTree.c_str());
        return 2;
    }
    // The fonts are pinned: only the DejaVu fonts, rendered one way, so that a
    // picture is the same on every machine that has the font package.
    ::setenv("FONTCONFIG_FILE", TORVAN_PINNED_FONTS, 1);
    ::setenv("GTK2_RC_FILES", "/dev/null", 1);
    int gtkArgc = 1;
    char** gtkArgv = argv;
    if (!gtk_init_check(&gtkArgc, &gtkArgv)) {
        std::fprintf(stderr, "torvan-screenshots: no display (run it under xvfb-run)\n");
        return 1;
    }
    Gtk::Main kit(gtkArgc, gtkArgv);
    platform::InstallStyle();
    try {
        if (!camera.check) fs::create_directories(camera.outDir);
        Photographer(appTree, camera).Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvan-screenshots: %s\n", e.what());
        return 1;
    }
    for (const auto& m : camera.mismatches) std::fprintf(stderr, "torvan-screenshots: %s\n", m.c_str());
    if (!camera.mismatches.empty()) std::fprintf(stderr, "torvan-screenshots: renew them with: make screenshots\n");
    return camera.mismatches.empty() ? 0 : 1;
}
