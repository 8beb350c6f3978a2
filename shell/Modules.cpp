/*
 * Holds the table that describes every module, finds a module's row in it, and decides from the
 * row and the chosen model whether the module can be opened.
 */
#include "shell/Modules.h"

#include <stdexcept>

namespace shell {

const std::array<ModuleRow, 7> kModules = {{
    {Module::Tacho, "unitmain.k_tachometer", "Tachometer", ModuleButton::Large, true, false},
    {Module::Motronic, "unitmain.k_motronic", "Motronic", ModuleButton::Large, true, true},
    {Module::Abs, "unitmain.k_abs", "ABS 1 / 2", ModuleButton::Large, false, false},
    {Module::Tps, "unitmain.k_tps", "TPS", ModuleButton::Large, true, true},
    {Module::Setup, "setup.title", "Setup", ModuleButton::Icon, false, false},
    {Module::About, "unitmain.k_about", "About", ModuleButton::Icon, false, false},
    {Module::History, "record.button", "Historie", ModuleButton::Icon, false, false},
}};

const ModuleRow& ModuleInfo(Module module) {
    for (const ModuleRow& row : kModules)
        if (row.module == module) return row;
    throw std::logic_error("a module without a row");
}

// Without a model only needsModel counts. That is enough, because both rows that need four valves,
// Motronic and Tps, set it too.
bool ModuleAvailable(const ModuleRow& row, const TModel* model) {
    if (!model) return !row.needsModel;
    return !row.needsFourValve || IsFourValve(*model);
}

}  // namespace shell
