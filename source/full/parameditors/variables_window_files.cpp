// Parameters files and restore to defaults from the pane's tool bar.
#include "model/configtreestructure/param_block.h"
#include "model/configtreestructure/parameters_file.h"
#include "model/memorymap/configuration_writes.h"
#include "model/memorymap/memory_map.h"
#include "full/parameditors/variables_window.h"
#include "core/device_manager.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/filedlg.h>

namespace {

// An empty text means success, and the caller tests for just that; any result other than ok and
// cannotCreate is reported as a failed write.
wxString saveFailure(eSaveResult result, const wxString& path)
{
    switch (result) {
    case eSaveResult::ok:
        return wxString();
    case eSaveResult::cannotCreate:
        return wxString::Format("Could not create file '%s'.", path);
    default:
        return wxString::Format("Could not write file '%s'.", path);
    }
}

// Hands over the whole memory map instead of one variable as send does, because loading or
// restoring can change many variables at once.
void sendDirty()
{
    const eVariablesLink link = variablesLink();
    writeDirtyVariables(g_memoryMap, *link.comm, *link.transport);
}

} // namespace

void eVariablesWindow::onSaveParameters(wxCommandEvent&)
{
    if (!block)
        return;
    // Text still being typed in a row is taken into the image first, through
    // onPropertyGridChanged, since the file is made from the image.
    grid->CommitChangesFromEditor();
    const wxString path = thePrompt().fileDialog("Save Parameters", theDeviceManager.getCurrentDeviceDirectory(),
                                                 parametersFileName(blockName), parametersFileFilter(),
                                                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (path.empty())
        return;
    const wxString failure = saveFailure(saveParametersFile(*block, g_memoryMap, path), path);
    // The text goes in as an argument, not as the format, so a percent sign in the path is printed
    // as it is.
    if (!failure.empty())
        reportWarningW(L"%ls", failure.wc_str());
}

void eVariablesWindow::onOpenParameters(wxCommandEvent&)
{
    if (!block)
        return;
    const wxString path = thePrompt().fileDialog("Open parameters", theDeviceManager.getCurrentDeviceDirectory(),
                                                 parametersFileName(blockName), parametersFileFilter(),
                                                 wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (path.empty())
        return;
    const eParametersLoad result = loadParametersFile(*block, g_memoryMap, path);
    if (!result.message.empty())
        reportWarningW(L"%ls", result.message.wc_str());
    // A message alone does not stop the load: it is shown first, and only these three outcomes end
    // here. With any other outcome the changes are sent and the rows made anew.
    if (result.outcome == eParametersLoad::unreadable || result.outcome == eParametersLoad::noVariablesNode ||
        result.outcome == eParametersLoad::refused)
        return;
    sendDirty();
    updateValues();
}

void eVariablesWindow::onRestoreDefaults(wxCommandEvent&)
{
    if (!block)
        return;
    if (thePrompt().messageBox("You are about restoring all parameters to default values. Are you sure?", productTitle,
                               wxYES_NO | wxICON_QUESTION, nullptr) != wxYES)
        return;
    // The defaults go into the image first and are then sent together, without passing through
    // onPropertyGridChanged row by row.
    restoreParameterDefaults(*block, g_memoryMap);
    sendDirty();
    updateValues();
}
