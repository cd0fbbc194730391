#include "foundation/dialog_folder.h"

#include "platform/folders.h"

#include <wx/filename.h>

#include <mutex>

namespace {
std::mutex folderMutex;
wxString lastFolder;
} // namespace

namespace eDialogFolder {

wxString current()
{
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!lastFolder.empty() && wxFileName::DirExists(lastFolder))
            return lastFolder;
    }
    const wxString folder = eFolders::perUserFolder();
    eFolders::ensureFolder(folder);
    return folder;
}

void follow(const wxString& chosenPath)
{
    if (chosenPath.empty())
        return;
    const wxString folder = wxFileName(chosenPath).GetPath();
    if (folder.empty())
        return;
    std::lock_guard<std::mutex> lock(folderMutex);
    lastFolder = folder;
}

} // namespace eDialogFolder
