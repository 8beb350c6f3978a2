#include "adapter/OutputRelease.h"

namespace adapter {

void RELEASE_OUTPUTS(TLazSerial& port) {
    if (port.Active()) {
        try {
            if (AdapterKind == 1) {
                port.WriteData(kCmdAllOff);
            } else {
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
