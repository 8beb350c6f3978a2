#include "adapter/OutputRelease.h"

#include "adapter/Detection.h"

namespace adapter {

void RELEASE_OUTPUTS(TLazSerial& port) {
    if (port.Active()) {
        try {
            // During a detection the kind is not known yet: release both ways
            // (the identify command has just gone to the adapter anyway).
            const bool unknown = DetectionUnderWay();
            if (port.AdapterKind == 1 || unknown) port.WriteData(kCmdAllOff);
            if (port.AdapterKind == 0 || unknown) {
                port.SetRTS(false);
                port.SetDTR(false);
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
