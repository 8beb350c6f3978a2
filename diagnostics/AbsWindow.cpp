/*
 * Lays out the ABS window and passes its buttons to the session, which calls back into the window
 * to show lamps, text and trace. Showing the window arms a short timer, and the start-up work runs
 * from its tick rather than inside FormShow().
 */
#include "diagnostics/AbsWindow.h"

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"

AbsWindow::AbsWindow(diagnostics::DiagnosticLinks links)
    : DiagnosticWindow("ABS 1/2", 943, 513, std::move(links)),
      Session(links_.port, *platform::Application, Settings, *this, links_.sink) {
    Place(memo, 8, 8, 526, 81);
    // Lies over the lower part of the memo, hence hidden at first.
    Place(holdProgress, 11, 54, 517, 33);
    holdProgress.hide();
    Place(readButton, 540, 8, 120, 34);
    readButton.set_label("READ ABS");
    Place(resetButton, 540, 53, 120, 34);
    resetButton.set_label("Reset ABS");
    PlaceHelpButton(helpButton, 696, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpAbs); });
    PlaceCloseButton(closeButton, 832, 8, 102, 34);
    Place(videoButton, 696, 53, 120, 34);
    UseVideoButton(videoButton, diagnostics::Procedure::AbsReading);
    platform::Led* lamps[3] = {&pin1Led, &pin2Led, &pin3Led};
    diagnostics::PlacePinLamps(*this, lamps, pinLabels, {832, 872, 910}, 60);
    // The order fixes the lamp numbers: the session's lamp 0 is pin 1.
    UseLamps({&pin1Led, &pin2Led, &pin3Led});
    UseButtons(&readButton, &resetButton);
    Place(traceChart, 8, 96, 926, 410);

    readButton.signal_clicked().connect([this] { OnReadClicked(); });
    resetButton.signal_clicked().connect([this] { OnResetClicked(); });
    startTimer.OnTimer = [this](platform::TTimer&) { OnStartTimer(); };
    Trace.Rebuild(0);
    // Runs last, replacing the fixed read caption with the translated one; the reset caption stays
    // as set above.
    ApplyCaptions();
}

void AbsWindow::ApplyCaptions() {
    readButton.set_label(i18n::Text("unitabs.read"));
    videoButton.set_label(i18n::Text("unitmain.from_video"));
    helpButton.set_label(i18n::CurrentHelp(i18n::kHelpAbs).caption);
}

int AbsWindow::AskResetDuration() {
    // Without a query callback the answer is -1, which Reset() takes as no choice and starts
    // nothing.
    return links_.askResetHold ? links_.askResetHold(Settings.ResetAbsShort, Settings.ResetAbsLong) : -1;
}

void AbsWindow::FormShow() { startTimer.SetEnabled(true); }

void AbsWindow::OnStartTimer() {
    // Switched off first so that the start-up runs once per showing.
    startTimer.SetEnabled(false);
    RunStartup(false);
}

void AbsWindow::FormClose() {
    // Keeps a start-up that is still pending from running after the close.
    startTimer.SetEnabled(false);
    Session.Closing();
}
