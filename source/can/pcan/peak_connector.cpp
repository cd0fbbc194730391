#include "can/pcan/peak_connector.h"

int PeakConnector::loadDLL() { return loadNoAdapter; }
void PeakConnector::uninitialize() {}
int PeakConnector::getMaxTransferSize() { return 61440; }
void PeakConnector::setListenOnly(bool) {}
void PeakConnector::setSpeed(int code) { speedCode = code; }
bool PeakConnector::writeBuffer(uint32_t, const uint8_t*, unsigned, bool) { return false; }
bool PeakConnector::writeCommand(int) { return false; }
bool PeakConnector::writeDataN(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t)
{
    return false;
}

bool PeakConnector::read(uint8_t*, int, bool, int, int* framesRead, uint32_t*, eCanFrameInfo*, int16_t* errorFlag)
{
    if (framesRead)
        *framesRead = 0;
    if (errorFlag)
        *errorFlag = 0;
    return false;
}

void PeakConnector::flush() {}
bool PeakConnector::isOpen() { return false; }
wxString PeakConnector::getCANbusStatusText() { return "OK"; }
wxString PeakConnector::getName() { return "PCAN-USB"; }

void PeakConnector::setFilter(uint32_t from, uint32_t to)
{
    filterFrom = from;
    filterTo = to;
}
