#include "adapter/OutputRelease.h"

#include "adapter/Detection.h"

namespace adapter {

void ReleaseOutputs(AdapterPort& port) {
    if (port.Active()) {
        try {
            // During a detection the adapter is not known yet: release both
            // ways (the identify command has just gone to the adapter anyway).
            if (DetectionUnderWay()) {
                SmartAdapter().AllOff(port.Line());
                BasicAdapter().AllOff(port.Line());
            } else {
                port.Kind().AllOff(port.Line());
            }
        } catch (const platform::SerialError& e) {
            port.NoteError(e);  // unplugged: the outputs went with the adapter
        }
    }
    try {
        port.SetActive(false);
    } catch (const platform::SerialError& e) {
        port.NoteError(e);
    }
}

}  // namespace adapter
