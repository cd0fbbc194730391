/*
 * Looks up the connections a planned deletion would cut and, if there are some, lists them in a
 * warning whose answer decides whether the deletion goes on.
 */
#include "full/projecttree/delete_confirmation.h"

#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/msgdlg.h>

bool confirmDelete(const eDeletionFlags& flags, wxWindow* parent)
{
    const std::vector<wxString> connections = findLostConnections(flags);
    if (connections.empty())
        return true;
    wxArrayString labels;
    labels.Add("Delete anyway");
    const int answer = thePrompt().labelledMessage("deletionCheck", lostConnectionsMessage(connections), productTitle,
                                                   wxOK | wxCANCEL | wxICON_WARNING, labels, wxOK, parent);
    // Only Cancel stops the deletion.
    return answer != wxCANCEL;
}
