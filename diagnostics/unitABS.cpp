/*
 * Builds the ABS window and passes its events on to the session. The constructor places the
 * controls, registers lamps and buttons with the base form and connects the handlers. Showing the
 * window only arms a timer, whose tick runs the startup; closing disarms it and tells the session.
 */
#include "diagnostics/unitABS.h"

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"

TFormABS::TFormABS(diagnostics::DiagnosticLinks links)
    : TDiagnosticForm("ABS 1/2", 943, 513, std::move(links)), Session(links_.port, *platform::Application, Settings, *this, links_.sink) {
    Place(Memo1, 8, 8, 526, 81);
    // Lies over the lower part of the memo, so it starts hidden.
    Place(ECProgressBar1, 11, 54, 517, 33);
    ECProgressBar1.hide();
    Place(BitBtn1, 540, 8, 120, 34);
    BitBtn1.set_label("READ ABS");
    Place(BitBtn4, 540, 53, 120, 34);
    BitBtn4.set_label("Reset ABS");
    PlaceHelpButton(BitBtn3, 696, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpAbs); });
    PlaceCloseButton(SpeedButton1, 832, 8, 102, 34);
    platform::Led* lamps[3] = {&LED_PIN_1, &LED_PIN_2, &LED_PIN_3};
    diagnostics::PlacePinLamps(*this, lamps, LedLabels, {832, 872, 910}, 60);
    UseLamps({&LED_PIN_1, &LED_PIN_2, &LED_PIN_3});
    UseButtons(&BitBtn1, &BitBtn4);
    Place(ECConfCurve1, 8, 96, 926, 410);

    BitBtn1.signal_clicked().connect([this] { BitBtn1Click(); });
    BitBtn4.signal_clicked().connect([this] { BitBtn4Click(); });
    Timer1.OnTimer = [this](platform::TTimer&) { Timer1Timer(); };
    Trace.Rebuild(0);
    ApplyCaptions();
}

void TFormABS::ApplyCaptions() {
    // Replaces the label set in the constructor; the reset button keeps its fixed one.
    BitBtn1.set_label(i18n::Text("unitabs.read"));
    BitBtn3.set_label(i18n::CurrentHelp(i18n::kHelpAbs).caption);
}

int TFormABS::AskResetDuration() {
    // Without a query handler the answer is -1, the same as no choice.
    return links_.askResetHold ? links_.askResetHold(Settings.ResetAbsShort, Settings.ResetAbsLong) : -1;
}

void TFormABS::FormShow() { Timer1.SetEnabled(true); }

void TFormABS::Timer1Timer() {
    // Disabled first, so the timer works as a one-shot and cannot start the startup twice.
    Timer1.SetEnabled(false);
    RunStartup(false);
}

void TFormABS::FormClose() {
    Timer1.SetEnabled(false);
    Session.Closing();
}
