#pragma once
#include "shell/Modules.h"

namespace shell {

// What the main window reports to the program that owns it.
class MainHost {
public:
    virtual ~MainHost() = default;
    // Opens a module window modally; returns when it has closed.
    virtual void OpenModule(Module module) = 0;
    // The start-up step, once the window is on screen: settings, catalogue,
    // language and the adapter.
    virtual void StartUp() = 0;
    // The user chose a language (an index into the language list).
    virtual void LanguageChosen(int language) = 0;
    // The user chose a model (an index into the catalogue).
    virtual void ModelChosen(int model) = 0;
    // The main window closes, which ends the program: every adapter output
    // off first, then the settings saved.
    virtual void MainClosing() = 0;
};

}  // namespace shell
