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

wxString withWildcardExtension(const wxString& path, const wxString& wildcard)
{
    const wxFileName name(path);
    if (path.empty() || name.HasExt() || name.GetName().empty())
        return path;
    const wxString pattern = wildcard.AfterFirst('|').BeforeFirst('|').BeforeFirst(';');
    if (!pattern.StartsWith("*.") || pattern.length() < 3 || pattern.find_first_of("*?", 2) != wxString::npos)
        return path;
    return path + pattern.Mid(1);
}

} // namespace eDialogFolder
