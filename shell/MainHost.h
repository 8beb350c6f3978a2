#pragma once
#include "shell/Modules.h"

namespace shell {

// What the main window asks of the program that owns it.
class MainHost {
public:
    virtual ~MainHost() = default;
    // Opens a module window modally; returns when it has closed.
    virtual void OpenModule(Module module) = 0;
    // The program's part of the start-up step, after the main window's own
    // settings and catalogues: the setup values and the adapter.
    virtual void StartUp() = 0;
    // A language was applied: every other window takes its texts, and GTK's
    // own dialogs speak it.
    virtual void LanguageApplied(int language) = 0;
    // The model the main window shows now: an index into its catalogue, -1 for none.
    virtual void ModelShown(int model) = 0;
    // The tone volume (0..10) the settings keep.
    virtual void SetVolume(double volume) = 0;
    virtual double Volume() const = 0;
    // The main window closes: every adapter output off, the port closed.
    virtual void ReleaseAdapter() = 0;
};

}  // namespace shell
