/*
 * The default wait only sleeps; without an application object it returns at once.
 */
#include "platform/serial/SerialPort.h"

#include "platform/app/Application.h"

namespace platform {

void SerialPort::WaitForLine(int ms) {
    if (Application) Application->Sleep(ms);
}

}  // namespace platform
