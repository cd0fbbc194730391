#include "application/deviceservices/project_version_check.h"

#include "core/communication.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/msgdlg.h>

// Not built yet: projects newer than the program, the firmware upgrade advice for projects of
// a newer configuration, and the offline choice of the configuration version; only the
// question before a connected device is overwritten.
bool checkProjectFirmwareConfiguration(eCommunication& comm, const eProjectXmlDocument&, wxWindow* parent)
{
    if (!comm.isAdapterOpen() || !comm.isConnected())
        return true;
    const wxString question =
        wxString::Format("The opened project will be written to connected %s device! Proceed?", productShortName);
    return thePrompt().messageBox(question, productTitle, wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}
