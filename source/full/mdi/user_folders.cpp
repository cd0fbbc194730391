#include "full/mdi/user_folders.h"

#include "foundation/atomic_file.h"
#include "foundation/product.h"
#include "platform/folders.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

const wxString layoutExtension = ".kvqlayout";
// Larger than any firmware image or desktops file the program ships.
constexpr wxFileOffset largestCopied = 64 * 1024 * 1024;

bool readFile(const wxString& path, std::string& bytes)
{
    wxLogNull quiet;
    if (!wxFileName::FileExists(path))
        return false;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0 || length > largestCopied)
        return false;
    bytes.resize(size_t(length));
    return length == 0 || file.Read(bytes.data(), bytes.size()) == bytes.size();
}

// Through a temporary file and a rename, so that an interrupted copy leaves the old file.
void copyFile(const wxString& from, const wxString& to)
{
    std::string bytes;
    if (!readFile(from, bytes)) {
        wxLogWarning("Cannot read '%s'.", from);
        return;
    }
    if (saveFileAtomically(to, bytes.data(), bytes.size()) != eSaveResult::ok)
        wxLogWarning("Cannot write '%s'.", to);
}

} // namespace

wxString userFolder() { return eFolders::perUserFolder(); }

wxString programDefaultDesktopsPath() { return eFolders::join(userFolder(), "programDefault" + layoutExtension); }

wxString userDefaultDesktopsPath() { return eFolders::join(userFolder(), "userDefault" + layoutExtension); }

wxString deviceDesktopsPath() { return eFolders::join(userFolder(), "DEFAULT/desktops" + layoutExtension); }

wxString shippedDefaultDesktopsPath(const wxString& dataFolder)
{
    return eFolders::join(dataFolder, "Xml/KestrelDesk/programDefault" + layoutExtension);
}

eArray<wxString> getDataFolders()
{
    eArray<wxString> folders;
    folders.add(eFolders::dataFolder());
    return folders;
}

void ensureUserFolders(const eFamilyBuild& family)
{
    eFolders::ensureFolder(userFolder());
    eFolders::ensureFolder(eFolders::join(userFolder(), "DEFAULT"));
    if (family.zdx)
        eFolders::ensureFolder(eFolders::join(userFolder(), "TRACKS"));
}

void copyShippedFirmware(const wxString& targetFolder, const wxString& dataFolder)
{
    const wxString source = eFolders::join(dataFolder, "Resources/Firmware/" + productShortName);
    if (!wxDirExists(source))
        return;
    wxDir dir(source);
    if (!dir.IsOpened())
        return;
    wxString name;
    for (bool more = dir.GetFirst(&name, productShortName + "*", wxDIR_FILES); more; more = dir.GetNext(&name)) {
        const wxString target = eFolders::join(targetFolder, name);
        if (!wxFileName::Exists(target))
            copyFile(eFolders::join(source, name), target);
    }
}

void installUserFiles()
{
    const wxString firmware = eFolders::join(userFolder(), "FIRMWARE");
    eFolders::ensureFolder(firmware);
    const eArray<wxString> folders = getDataFolders();
    for (int i = 0; i < folders.getCount(); ++i)
        copyShippedFirmware(firmware, folders[i]);
    const wxString shipped = shippedDefaultDesktopsPath(eFolders::dataFolder());
    copyFile(shipped, programDefaultDesktopsPath());
    if (!wxFileName::Exists(userDefaultDesktopsPath()))
        copyFile(shipped, userDefaultDesktopsPath());
}
