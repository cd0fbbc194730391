#include "can/kvaser/kvaser_connector.h"

int KvaserConnector::loadDLL() { return loadNoAdapter; }
void KvaserConnector::uninitialize() {}
int KvaserConnector::getMaxTransferSize() { return 256; }
void KvaserConnector::setListenOnly(bool) {}
void KvaserConnector::setSpeed(int code) { speedCode = code; }
bool KvaserConnector::writeBuffer(uint32_t, const uint8_t*, unsigned, bool) { return false; }
bool KvaserConnector::writeCommand(int) { return false; }
bool KvaserConnector::writeDataN(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t)
{
    return false;
}

bool KvaserConnector::read(uint8_t*, int, bool, int, int* framesRead, uint32_t*, eCanFrameInfo*, int16_t* errorFlag)
{
    if (framesRead)
        *framesRead = 0;
    if (errorFlag)
        *errorFlag = 0;
    return false;
}

void KvaserConnector::flush() {}
bool KvaserConnector::isOpen() { return false; }
wxString KvaserConnector::getCANbusStatusText() { return "OK"; }
wxString KvaserConnector::getName() { return "Kvaser"; }

void KvaserConnector::setFilter(uint32_t from, uint32_t to)
{
    filterFrom = from;
    filterTo = to;
}
