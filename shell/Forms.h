#pragma once
#include <string>

// The program's windows: each exists once, from start to end, reached through
// the variable named after it.
class TForm1;
class TFormTacho;
class TFormTripCounter;
class TFormMotronic;
class TFormHint;
class TFormABS;
class TFormTPS;
class TFormSetup;
class TFormAbout;
class TFormAbfrage;

extern TForm1* Form1;
extern TFormTacho* FormTacho;
extern TFormTripCounter* FormTripCounter;
extern TFormMotronic* FormMotronic;
extern TFormHint* FormHint;
extern TFormABS* FormABS;
extern TFormTPS* FormTPS;
extern TFormSetup* FormSetup;
extern TFormAbout* FormAbout;
extern TFormAbfrage* FormAbfrage;

namespace shell {
// Creates the ten windows in their fixed order; `appDir` ends with "/".
// `devDir` is where the setup window looks for serial devices.
void CreateForms(const std::string& appDir, const std::string& devDir = "/dev/");
// Closes every open window, the main window last, which ends the program.
void CloseAllForms();
// Destroys them in reverse order.
void DestroyForms();
}  // namespace shell
