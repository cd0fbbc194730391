/*
 * Loads a change log into a heap-allocated dialog, shows it modally and destroys it once the call
 * returns.
 */
#include "compact/kd_td_preview_dialog.h"

#include "compact/kd_changelog_view.h"
#include "foundation/prompt.h"


void showTdPreview(const wxString& path)
{
    auto* dialog = new eKDTDPreviewDialog(nullptr);
    dialog->changelogView->loadFile(path);
    dialog->changelogView->render(true);
    dialog->SetTitle("Preview: " + path);
    thePrompt().showModal(*dialog, "tdPreview");
    dialog->Destroy();
}
