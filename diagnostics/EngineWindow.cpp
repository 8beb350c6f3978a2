/*
 * Lays out the engine window, wires its buttons to the session and runs the start-up from a timer
 * instead of from FormShow itself. Showing the window arms the timer, its tick calls RunStartup,
 * and closing stops it before the session is told. Captions are kept apart from the layout so that
 * a language change can apply them again.
 */
#include "diagnostics/EngineWindow.h"

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"

// The session takes its port and sink from links_, since links has already been moved from.
EngineWindow::EngineWindow(diagnostics::DiagnosticLinks links)
    : DiagnosticWindow("Motronic (ECU)", 943, 524, std::move(links)),
      Session(links_.port, *platform::Application, Settings, *this, links_.sink) {
    Place(memo, 8, 8, 526, 81);
    // Lies over the lower part of the memo (54 to 87 within 8 to 89), hence hidden at first.
    Place(holdProgress, 11, 54, 517, 33);
    holdProgress.hide();
    Place(readButton, 544, 8, 152, 34);
    Place(resetButton, 544, 54, 152, 34);
    resetButton.set_label("Reset Motronic");
    PlaceHelpButton(helpButton, 712, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpMotronic); });
    PlaceCloseButton(closeButton, 831, 8, 102, 34);
    platform::Led* lamps[3] = {&pin1Led, &pin2Led, &pin3Led};
    diagnostics::PlacePinLamps(*this, lamps, pinLabels, {832, 871, 909}, 63);
    UseLamps({&pin1Led, &pin2Led, &pin3Led});
    UseButtons(&readButton, &resetButton);
    Place(videoButton, 706, 54, 120, 34);
    UseVideoButton(videoButton, diagnostics::Procedure::MotronicReading);
    Place(traceChart, 8, 98, 925, 419);

    readButton.signal_clicked().connect([this] { OnReadClicked(); });
    resetButton.signal_clicked().connect([this] { OnResetClicked(); });
    startTimer.OnTimer = [this](platform::TTimer&) { OnStartTimer(); };
    Trace.Rebuild(0);
    ApplyCaptions();
}

void EngineWindow::ApplyCaptions() {
    readButton.set_label(i18n::Text("unitmain.mot_me_4"));
    videoButton.set_label(i18n::Text("unitmain.from_video"));
    helpButton.set_label(i18n::CurrentHelp(i18n::kHelpMotronic).caption);
    helpButton.set_visible(i18n::HelpAvailable(i18n::kHelpMotronic));
}

void EngineWindow::FormShow() { startTimer.SetEnabled(true); }

void EngineWindow::OnStartTimer() {
    // Disabled first, so one showing gives one start-up.
    startTimer.SetEnabled(false);
    RunStartup(false);
}

void EngineWindow::FormClose() {
    startTimer.SetEnabled(false);
    Session.Closing();
}
