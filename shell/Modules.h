#pragma once
#include <array>

#include "shell/ModelCatalogue.h"

namespace shell {

// The windows the main window opens.
enum class Module { Tacho, Motronic, Abs, Tps, Setup, About, History };

// How a module's button looks in the main window.
enum class ModuleButton {
    Large,  // one of the four big buttons at the bottom
    Icon,   // a small button with a picture, at the top
};

// One row per module: everything the main window and the owner need to know
// of it besides its window. A new module is a row here, its window and its
// texts.
struct ModuleRow {
    Module module;
    const char* captionKey;       // its button's caption (resource string)
    const char* designedCaption;  // the caption before a language is applied
    ModuleButton button;
    bool needsModel;      // a model must be chosen
    bool needsFourValve;  // only a four-valve engine unit speaks the blink codes
};

extern const std::array<ModuleRow, 7> kModules;

const ModuleRow& ModuleInfo(Module module);

// Whether the module can be opened with `model` chosen (nullptr: none).
bool ModuleAvailable(const ModuleRow& row, const TModel* model);

}  // namespace shell
