#pragma once
#include <string>
#include <vector>

#include "diagnostics/EngineWindow.h"
#include "record/RecordTypes.h"
#include "shell/Program.h"
#include "tests/gui/GuiFixture.h"

// The program with a smart adapter on the engine unit's plug, its engine
// window open: readings and resets as the user makes them.
class HistoryFixture : public GuiFixture {
protected:
    void Connect(const std::string& extra = "") {
        dev.Write("ttyUSB0", "");
        bike.SetAdapter(simulator::AdapterType::Smart);
        bike.SetConnector(simulator::Connector::Motronic);
        InstallData();
        InstallLanguagesAndDocs();
        app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n" + extra);
        Start();
        Motronic().Prepare(Program().DiagnosticSettings(), Program().ChartColours());
        Motronic().show();
        RunFor(60);
    }
    platform::Millis Now() const { return loop->NowMs(); }
    // A whole reading: the pop-up's steps answered by the bike, the codes read.
    void Read() {
        bike.SetIgnition(Now(), false);
        bike.SetIgnition(Now() + 2000, true);
        Motronic().readButton.clicked();
        RunFor(40000);
    }
    // A reset whose hold runs to its end.
    void Reset() {
        bike.SetIgnition(Now(), false);
        bike.SetIgnition(Now() + 1500, true);
        Motronic().resetButton.clicked();
    }
    std::vector<record::EntrySummary> Kept() { return Program().Recorder().Open()->List({}); }
};
