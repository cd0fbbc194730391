#pragma once
// The two service commands of output current calibration (no window of their own): read,
// check, dump and summarise the connected device's calibration; restore its default.
#include <wx/string.h>

class eCommunication;
class eTransport;

void readOutputCalibration(eCommunication& communication, eTransport& transport);
void restoreOutputCalibration(eCommunication& communication, eTransport& transport);
