#include "can/koralink/koralink_connector.h"

int KoralinkConnector::loadDLL() { return loadNoAdapter; }
void KoralinkConnector::uninitialize() {}
int KoralinkConnector::getMaxTransferSize() { return 61440; }
void KoralinkConnector::setListenOnly(bool) {}
void KoralinkConnector::setSpeed(int code) { speedCode = code; }
bool KoralinkConnector::writeBuffer(uint32_t, const uint8_t*, unsigned, bool) { return false; }
bool KoralinkConnector::writeCommand(int) { return false; }
bool KoralinkConnector::writeDataN(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t)
{
    return false;
}

bool KoralinkConnector::read(uint8_t*, int, bool, int, int* framesRead, uint32_t*, eCanFrameInfo*, int16_t* errorFlag)
{
    if (framesRead)
        *framesRead = 0;
    if (errorFlag)
        *errorFlag = 0;
    return false;
}

void KoralinkConnector::flush() {}
bool KoralinkConnector::isOpen() { return false; }
wxString KoralinkConnector::getCANbusStatusText() { return "OK"; }
wxString KoralinkConnector::getName() { return "Koralink"; }

void KoralinkConnector::setFilter(uint32_t from, uint32_t to)
{
    filterFrom = from;
    filterTo = to;
}
