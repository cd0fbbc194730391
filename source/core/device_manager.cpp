#include "core/device_manager.h"

#include "core/current_device.h"
#include "foundation/guarded_xml.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

eDeviceManager theDeviceManager;

namespace {

const wxString defaultName = "Default";
// The full front end's own version on the firmware configuration scale.
const int clientVersionMajor = 84;
const int clientVersionMinor = 5;

bool isForbiddenCharacter(wxUniChar c)
{
    const auto v = c.GetValue();
    return v <= 31 || c == '*' || c == '?' || c == '\\' || c == '/' || c == ':' || c == '<' || c == '>' ||
           c == '|' || c == '"';
}

bool isReservedName(const wxString& name)
{
    const wxString upper = name.Upper();
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return true;
    if (upper.length() == 4 && (upper.StartsWith("COM") || upper.StartsWith("LPT")))
        return upper[3] >= '1' && upper[3] <= '9';
    return false;
}

wxString trimmed(wxString text)
{
    text.Trim(true).Trim(false);
    while (text.EndsWith(".")) {
        text.RemoveLast();
        text.Trim(true).Trim(false);
    }
    return text;
}

} // namespace

wxString eDeviceManager::registryPath() { return eFolders::join(eFolders::perUserFolder(), "devices.xml"); }

wxString eDeviceManager::programVersionText()
{
    return wxString::Format("%i.%i", clientVersionMajor, clientVersionMinor);
}

bool eDeviceManager::initialize()
{
    current = -1;
    entries.clear();
    const wxString path = registryPath();
    wxXmlDocument document;
    if (!loadGuardedXmlFile(document, path)) {
        wxLogStatus("XML file %s not found! eDeviceManager initialization aborted", path);
        return false;
    }
    for (wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != "device")
            continue;
        eDeviceEntry entry;
        entry.deviceID = node->GetAttribute("deviceID", "-1");
        entry.deviceName = node->GetAttribute("deviceName", "Unknown name");
        entry.upgradePromptDesk = node->GetAttribute("upgradePromptDesk", "");
        entries.add(entry);
    }
    return true;
}

int32_t eDeviceManager::addDevice(const eDeviceEntry& entry)
{
    entries.add(entry);
    return entries.getCount() - 1;
}

void eDeviceManager::clear()
{
    entries.clear();
    current = -1;
}

int32_t eDeviceManager::findDevice(const wxString& deviceID) const
{
    for (int32_t i = 0; i < entries.getCount(); ++i)
        if (entries[i].deviceID == deviceID)
            return i;
    return -1;
}

wxString eDeviceManager::getCurrentDeviceName() const
{
    return hasCurrentDevice() ? entries[current].deviceName : defaultName;
}

wxString eDeviceManager::getCurrentDeviceId() const
{
    return hasCurrentDevice() ? entries[current].deviceID : defaultName;
}

wxString eDeviceManager::getCurrentDeviceDirectory() const
{
    const wxString base = eFolders::perUserFolder() + "/";
    const wxString name = getCurrentDeviceName();
    if (name.empty())
        return base;
    // A name from an old list may hold characters a folder level cannot.
    return base + safeDeviceFolderName(name) + "/";
}

wxString eDeviceManager::getDeviceName(const wxString& deviceID) const
{
    const int32_t index = findDevice(deviceID);
    return index >= 0 ? entries[index].deviceName : deviceID;
}

bool eDeviceManager::isUpgradePromptDue() const
{
    return hasCurrentDevice() && entries[current].upgradePromptDesk != programVersionText();
}

void eDeviceManager::setUpgradePromptHandled()
{
    if (!isUpgradePromptDue())
        return;
    entries[current].upgradePromptDesk = programVersionText();
    save();
}

bool eDeviceManager::save()
{
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "devices");
    root->AddAttribute("version", "1.0");
    document.SetRoot(root);
    wxXmlNode* last = nullptr;
    for (const eDeviceEntry& entry : entries) {
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "device");
        node->AddAttribute("deviceID", entry.deviceID);
        node->AddAttribute("deviceName", entry.deviceName);
        node->AddAttribute("upgradePromptDesk", entry.upgradePromptDesk);
        if (last)
            last->SetNext(node);
        else
            root->AddChild(node);
        last = node;
    }
    wxMemoryOutputStream out;
    if (!document.Save(out, 2))
        return false;
    const size_t size = size_t(out.GetLength());
    std::string bytes(size, '\0');
    out.CopyTo(bytes.data(), size);
    eFolders::ensureFolder(eFolders::perUserFolder());
    return saveWholeFile(registryPath(), bytes.data(), bytes.size(), nullptr);
}

wxString eDeviceManager::askDeviceName(const wxString& deviceID)
{
    wxString name = deviceID;
    for (;;) {
        wxString value = name;
        thePrompt().textEntry(
            "New device detected. Please enter device name.\nAll projects will be saved in directory of device "
            "name.\n\nDevice name:",
            productTitle, value, wxOK | wxCENTRE, nullptr);
        name = trimmed(value);
        if (name.empty()) {
            name = deviceID;
            continue;
        }
        bool replaced = false;
        for (size_t i = 0; i < name.length(); ++i) {
            if (!isForbiddenCharacter(name[i]))
                continue;
            if (!replaced)
                thePrompt().messageBox(wxString::Format("Character '%s' is forbidden.", wxString(name[i])),
                                       productTitle, wxOK, nullptr);
            replaced = true;
            name[i] = '_';
        }
        if (replaced)
            continue;
        if (isReservedName(name)) {
            thePrompt().messageBox(wxString::Format("Name '%s' is forbidden.", name), productTitle, wxOK, nullptr);
            continue;
        }
        return name;
    }
}

void eDeviceManager::checkDevice(const wxString& deviceID)
{
    const int32_t index = findDevice(deviceID);
    if (index >= 0) {
        current = index;
        return;
    }
    const wxString name = askDeviceName(deviceID);
    current = addDevice({deviceID, name, wxString()});
    save();
    if (saveDesktops) {
        eFolders::ensureFolder(getCurrentDeviceDirectory());
        saveDesktops(getCurrentDeviceDirectory() + "desktops.kvqlayout");
    }
    wxLogStatus("Device list updated");
}
