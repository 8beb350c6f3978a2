/*
 * Holds the global window pointers and manages the windows' lifetime. CreateForms fills the
 * pointers and is meant to run once, since a second call would overwrite them; CloseAllForms
 * closes the windows that exist but keeps the objects, and DestroyForms frees them.
 */
#include "shell/Forms.h"

#include "adapter/unitHint.h"
#include "diagnostics/unitABS.h"
#include "diagnostics/unitMotronic.h"
#include "diagnostics/unitTPS.h"
#include "setup/unitAbfrage.h"
#include "setup/unitAbout.h"
#include "setup/unitSetup.h"
#include "shell/unitMain.h"
#include "speedometer/unitTacho.h"
#include "speedometer/unitWegstrecke.h"

TForm1* Form1 = nullptr;
TFormTacho* FormTacho = nullptr;
TFormTripCounter* FormTripCounter = nullptr;
TFormMotronic* FormMotronic = nullptr;
TFormHint* FormHint = nullptr;
TFormABS* FormABS = nullptr;
TFormTPS* FormTPS = nullptr;
TFormSetup* FormSetup = nullptr;
TFormAbout* FormAbout = nullptr;
TFormAbfrage* FormAbfrage = nullptr;

namespace shell {

void CreateForms(const std::string& appDir, const std::string& devDir) {
    Form1 = new TForm1(appDir);
    FormTacho = new TFormTacho(appDir);
    FormTripCounter = new TFormTripCounter();
    FormMotronic = new TFormMotronic();
    FormHint = new TFormHint(appDir);
    FormABS = new TFormABS();
    FormTPS = new TFormTPS();
    FormSetup = new TFormSetup(appDir, devDir);
    FormAbout = new TFormAbout();
    FormAbfrage = new TFormAbfrage();
}

namespace {
// Takes the pointer by reference, so the global itself becomes null and later null checks hold.
// Deleting null does nothing, which makes a second DestroyForms harmless.
template <typename T>
void Destroy(T*& form) {
    delete form;
    form = nullptr;
}
}  // namespace

void CloseAllForms() {
    // Converting to the base pointer needs the full class definitions, hence the includes above.
    platform::TForm* modules[] = {FormAbfrage, FormAbout,    FormSetup,       FormTPS,  FormABS,
                                  FormHint,    FormMotronic, FormTripCounter, FormTacho};
    for (platform::TForm* form : modules)
        if (form) form->Close();
    if (Form1) Form1->Close();
}

void DestroyForms() {
    Destroy(FormAbfrage);
    Destroy(FormAbout);
    Destroy(FormSetup);
    Destroy(FormTPS);
    Destroy(FormABS);
    Destroy(FormHint);
    Destroy(FormMotronic);
    Destroy(FormTripCounter);
    Destroy(FormTacho);
    Destroy(Form1);
}

}  // namespace shell
