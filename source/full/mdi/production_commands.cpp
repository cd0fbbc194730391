#include "full/mdi/production_commands.h"

#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_menus.h"
#include "model/production/barcode_reader.h"
#include "model/production/production_fixture.h"
#include "model/production/serial_entry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "platform/clock.h"
#include "ui/production/edit_batch_dialog_base.h"

#include <wx/msgdlg.h>
#include <wx/progdlg.h>

void runContinuityTestCommand(JqtFrame& frame)
{
    eProductionFixture fixture;
    fixture.enabled = true;
    fixture.parent = &frame;
    eContinuityResult result;
    wxString report;
    fixture.runContinuityTest(result, report);
    thePrompt().messageBox(wxString::Format("Continuity test result code: %d\n%s", result.code, report), productTitle,
                           wxOK | (result.code ? wxICON_WARNING : wxICON_INFORMATION), &frame);
}

void runLaserCheckCommand(JqtFrame& frame)
{
    eProductionFixture fixture;
    fixture.enabled = true;
    fixture.parent = &frame;
    const bool ready = fixture.checkLaserReady();
    thePrompt().messageBox(ready ? "The laser is ready." : "The laser check was aborted.", productTitle,
                           wxOK | (ready ? wxICON_INFORMATION : wxICON_WARNING), &frame);
}

void enterSerialNumberCommand(JqtFrame& frame)
{
    const eSerialNumber number = askSerialNumber("", &frame, "Serial number:");
    if (number.valid)
        thePrompt().messageBox(number.display, productTitle, wxOK | wxICON_INFORMATION, &frame);
}

void scanBarcodeCommand(JqtFrame& frame)
{
    eBarcodeReader reader;
    reader.parent = &frame;
    const wxString port = barcodeScannerPortSetting();
    // A fresh reader has no port: setPort with none would not say that none is configured.
    if (port.empty())
        reader.open(true);
    else
        reader.setPort(port, true);
    if (!reader.isOpen())
        return;
    reader.activate();
    auto progress = thePrompt().progress("Scan barcode", "Scan a code...", 100,
                                         wxPD_APP_MODAL | wxPD_CAN_ABORT, &frame);
    wxString code;
    // Polled every 10 ms until a code comes or the operator cancels.
    while (code.empty()) {
        code = reader.readBarcode();
        if (!code.empty() || !progress->pulse())
            break;
        clockSleepMs(10);
    }
    progress.reset();
    if (!code.empty())
        thePrompt().messageBox(code, productTitle, wxOK | wxICON_INFORMATION, &frame);
}

void showProductionForm(JqtFrame& frame, int command)
{
    if (command == cmdProductionOrder) {
        eEditBatchDialogBase form(&frame, wxID_ANY, "Production order");
        thePrompt().showModal(form, "productionOrder");
    } else if (command == cmdDeviceSeries) {
        eEditSeriesDialogBase form(&frame, wxID_ANY, "Device series");
        thePrompt().showModal(form, "deviceSeries");
    } else {
        eEditRevisionDialogBase form(&frame, wxID_ANY, "Device revision");
        thePrompt().showModal(form, "deviceRevision");
    }
}

void bindProductionCommands(JqtFrame& frame)
{
    JqtFrame* f = &frame;
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { runContinuityTestCommand(*f); }, cmdContinuityTest);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { runLaserCheckCommand(*f); }, cmdLaserCheck);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { enterSerialNumberCommand(*f); }, cmdEnterSerialNumber);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent&) { scanBarcodeCommand(*f); }, cmdScanBarcode);
    frame.Bind(wxEVT_MENU, [f](wxCommandEvent& e) { showProductionForm(*f, e.GetId()); }, cmdProductionOrder,
               cmdDeviceRevision);
}
