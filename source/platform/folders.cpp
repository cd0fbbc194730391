#include "platform/folders.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cstdlib>
#include <mutex>

namespace {

std::mutex folderMutex;
wxString pinnedProgramFolder;

wxString fromEnv(const char* name)
{
    const char* v = std::getenv(name);
    if (!v || !*v)
        return wxString();
    return wxString::FromUTF8(v);
}

wxString stripTrailing(wxString s)
{
    while (s.length() > 1 && s.Last() == '/')
        s.RemoveLast();
    return s;
}

} // namespace

namespace eFolders {

wxString programFolder()
{
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!pinnedProgramFolder.empty())
            return pinnedProgramFolder;
    }
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return stripTrailing(exe.GetPath());
}

void setProgramFolder(const wxString& folder)
{
    std::lock_guard<std::mutex> lock(folderMutex);
    pinnedProgramFolder = stripTrailing(folder);
}

wxString dataFolder()
{
    wxString d = fromEnv("KESTREL_DATA_DIR");
    if (!d.empty())
        return stripTrailing(d);
    return programFolder();
}

wxString documentsFolder()
{
    wxString d = fromEnv("KESTREL_DOCUMENTS_DIR");
    if (!d.empty())
        return stripTrailing(d);
    d = wxStandardPaths::Get().GetDocumentsDir();
    if (d.empty())
        d = wxGetHomeDir();
    return stripTrailing(d);
}

wxString perUserFolder() { return join(documentsFolder(), "KestrelDesk"); }

wxString settingsFolder()
{
    wxString d = fromEnv("XDG_CONFIG_HOME");
    if (d.empty()) {
        wxString home = fromEnv("HOME");
        if (home.empty())
            home = wxGetHomeDir();
        d = join(home, ".config");
    }
    return join(stripTrailing(d), "ZENTRAVOL");
}

wxString join(const wxString& folder, const wxString& name)
{
    if (folder.empty())
        return name;
    if (folder.Last() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool ensureFolder(const wxString& folder)
{
    if (wxFileName::DirExists(folder))
        return true;
    return wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) || wxFileName::DirExists(folder);
}

} // namespace eFolders
