#include "full/servicedialogs/output_calibration_commands.h"

#include "model/memorymap/configuration_writes.h"
#include "model/service/output_calibration.h"
#include "core/communication.h"
#include "core/device_record.h"
#include "core/transport.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/msgdlg.h>

#include <cstring>

namespace {

const char notConnected[] = "KVQ not connected.";

} // namespace

void readOutputCalibration(eCommunication& communication, eTransport& transport)
{
    if (!communication.isConnected()) {
        showMessageBox(notConnected, wxOK | wxICON_WARNING);
        return;
    }
    uint8_t reply[calibrationBlockSize] = {};
    communication.lock();
    const bool received =
        transport.requestBuffer(calibrationBufferCode, reply, 0, uint16_t(calibrationBlockSize), uint16_t(calibrationBlockSize));
    const uint8_t statusFlags = communication.flags;
    const bool asVariant = communication.variant & 1;
    const eDeviceRecord* record = communication.currentDeviceRecord();
    const wxString deviceName = record ? record->name : wxString();
    communication.unlock();

    eCalibrationBlock block;
    if (!received || !parseCalibrationBlock(reply, sizeof reply, block)) {
        showMessageBox("Timeout.\n\nFailed to get calibration data.", wxOK | wxICON_ERROR);
        return;
    }
    const int revision = hardwareRevision(statusFlags);
    const eCalibrationReport report = buildCalibrationReport(block, revision, asVariant);
    // The dump has a file of its own: a trace file the user keeps open stays as it is.
    const wxString path = calibrationDumpPath(deviceName);
    if (!writeCalibrationDump(path, report.dump))
        reportWarning("ERROR: Could not create file '%s'.\n", static_cast<const char*>(path.utf8_str()));
    showMessageBox(report.message, wxOK | (report.errors ? wxICON_ERROR : wxICON_INFORMATION));
}

void restoreOutputCalibration(eCommunication& communication, eTransport& transport)
{
    if (!communication.isConnected()) {
        showMessageBox(notConnected, wxOK | wxICON_WARNING);
        return;
    }
    if (showMessageBox("Are you sure to restore Calibration Data to default.", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) !=
        wxYES)
        return;
    uint8_t erased[calibrationDataSize];
    std::memset(erased, 0xFF, sizeof erased);
    communication.lock();
    const bool sent = writeCalibrationData(communication, transport, erased);
    communication.unlock();
    if (sent)
        showMessageBox("Calibration Changed.", wxOK);
    else
        showMessageBox("Failed to restore calibration data: the device did not acknowledge it.", wxOK | wxICON_ERROR);
}
