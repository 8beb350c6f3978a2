#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/VirtualLoop.h"
#include "platform/serial/FakeSerialPort.h"
#include "simulator/Bike.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualApp.h"

// The real windows on virtual time: a temporary program directory with the
// catalogue files, the ten windows created as the program creates them, and a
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
    // Creates the windows, shows the main window and runs its start-up step.
    void Start();
    void RunFor(platform::Millis ms) { loop->AdvanceBy(ms); }

    TempDir app;
    TempDir dev;                               // where the setup window looks for serial devices
    simulator::Bike bike;                      // what sits behind the adapter
    platform::FakeSerialPort* port = nullptr;  // the main window's port
    VirtualApp virtualApp;
    platform::VirtualLoop* loop = virtualApp.loop;
    RecordingDesktop* desktop = virtualApp.desktop;
    bool started = false;
};

// Writes a solid-colour PNG of the given size.
void WriteSolidPng(const std::string& path, int width, int height, double r, double g, double b);
