#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/VirtualLoop.h"
#include "platform/audio/AudioOutput.h"
#include "platform/serial/FakeSerialPort.h"
#include "platform/widgets/TForm.h"
#include "shell/Program.h"
#include "simulator/Bike.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualApp.h"

class MainWindow;
class SpeedometerWindow;
class TripCounterWindow;
class EngineWindow;
class InstructionWindow;
class AbsWindow;
class ThrottleWindow;
class SetupWindow;
class AboutWindow;
class ResetQuery;

// The real windows on virtual time: a temporary program directory with the
// catalogue files, the program's owner made as the program makes it (with
// the virtual motorcycle behind a fake port and a fake sound output), and a
// desktop that records message boxes and opened links.
class GuiFixture : public ::testing::Test {
protected:
    GuiFixture();
    ~GuiFixture() override;

    // Writes the shipped catalogues (or `models` in their place) and simple
    // solid-colour pictures into the program directory.
    void InstallData(const std::string* models = nullptr);
    // Copies the shipped translations and the built help documents.
    void InstallLanguagesAndDocs();
    // Makes the program (its main window, not yet shown).
    void Make();
    // Makes the program, shows the main window and runs its start-up step.
    void Start();
    void RunFor(platform::Millis ms) { loop->AdvanceBy(ms); }
    // Opens a window as the user does, with its button in the main window;
    // `during` runs once the window's start-up tick has passed, then the
    // window is closed (unless it closed itself). Fails the test when
    // `during` never ran.
    void OpenWith(Gtk::Button& button, const std::function<platform::TForm&()>& form,
                  const std::function<void()>& during);
    // The speedometer window so.
    void OpenTacho(const std::function<void()>& during);

    // The running program and its windows (made when first asked for, as
    // the program makes them when first opened).
    static shell::Program& Program();
    static MainWindow& Main();
    static SpeedometerWindow& Tacho();
    static TripCounterWindow& TripCounter();
    static EngineWindow& Motronic();
    static InstructionWindow& Hint();
    static AbsWindow& Abs();
    static ThrottleWindow& Tps();
    static SetupWindow& SetupForm();
    static AboutWindow& About();
    static ResetQuery& Query();
    static adapter::AdapterPort& Port();

    TempDir app;
    TempDir dev;                               // where the setup window looks for serial devices
    simulator::Bike bike;                      // what sits behind the adapter
    platform::FakeSerialPort* port = nullptr;  // the program's port
    // The sound output the speedometer window is given.
    std::function<std::unique_ptr<platform::AudioOutput>()> makeAudio;
    VirtualApp virtualApp;
    platform::VirtualLoop* loop = virtualApp.loop;
    RecordingDesktop* desktop = virtualApp.desktop;
    std::unique_ptr<shell::Program> program;
    bool started = false;

private:
    static GuiFixture* current_;
};

// Writes a solid-colour PNG of the given size.
void WriteSolidPng(const std::string& path, int width, int height, double r, double g, double b);
