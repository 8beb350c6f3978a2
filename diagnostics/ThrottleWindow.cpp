/*
 * Lays out the throttle check's widgets and passes the switch's changes to the session by way of a
 * timer. A change arms switchTimer, whose handler calls SwitchOn or SwitchOff. Showing the window
 * arms startTimer for the start-up; closing disables both timers before the session is told.
 */
#include "diagnostics/ThrottleWindow.h"

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"

// The parameter has been moved into the base by the time Session is built, so the session takes
// its port and sink from links_.
ThrottleWindow::ThrottleWindow(diagnostics::DiagnosticLinks links)
    : DiagnosticWindow("TPS", 943, 513, std::move(links)),
      Session(links_.port, *platform::Application, Settings, *this, links_.sink) {
    Place(memo, 8, 0, 586, 56);
    pin1Led.SetColors(0, 1, 0, 1, 0, 0);
    Place(pin1Led, 600, 30, 24, 24);
    readSwitch.SetCaption("Read TPS");
    Place(readSwitch, 632, 0, 69, 55);
    PlaceHelpButton(helpButton, 716, 0, 104, 30, [] { i18n::OpenHelp(i18n::kHelpTps); });
    PlaceCloseButton(closeButton, 832, 0, 102, 30);
    Place(traceChart, 8, 80, 925, 424);
    UseLamps({&pin1Led});

    readSwitch.OnChange = [this] { OnSwitchChanged(); };
    startTimer.OnTimer = [this](platform::TTimer&) { OnStartTimer(); };
    switchTimer.OnTimer = [this](platform::TTimer&) { OnSwitchTimer(); };
    Trace.Rebuild(0);
    ApplyCaptions();
}

void ThrottleWindow::ApplyCaptions() {
    readSwitch.SetCaption(i18n::Text("unitmain.k_tps_read"));
    helpButton.set_label(i18n::CurrentHelp(i18n::kHelpTps).caption);
}

// Turning the switch on acts only when a check can start; turning it off always does.
void ThrottleWindow::EnableActions(const diagnostics::Actions& actions) {
    actions_ = actions;
    readSwitch.set_sensitive(actions.read || readSwitch.Checked());
}

void ThrottleWindow::FormShow() { startTimer.SetEnabled(true); }

void ThrottleWindow::OnStartTimer() {
    startTimer.SetEnabled(false);
    RunStartup(true);
    // Still on from an earlier showing: this runs the switch-off path.
    readSwitch.SetChecked(false);
}

// The waits must not run inside the switch's own event.
void ThrottleWindow::OnSwitchChanged() {
    // Sensitivity depends on the switch's own state, so it is worked out again with the actions
    // last given.
    EnableActions(actions_);
    switchTimer.SetEnabled(true);
}

void ThrottleWindow::OnSwitchTimer() {
    switchTimer.SetEnabled(false);
    // The state counts as it is now: a switch turned on and off again before the timer fires leads
    // to SwitchOff.
    if (readSwitch.Checked()) {
        Session.SwitchOn();
    } else {
        Session.SwitchOff();
    }
}

void ThrottleWindow::FormClose() {
    startTimer.SetEnabled(false);
    switchTimer.SetEnabled(false);
    Session.Closing();
}
