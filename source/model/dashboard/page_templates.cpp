// Reading templates and the clipboard into the edited page: the layout goes into a scratch
// buffer first, and the page buffer (and, for a template, the page's own members) change only
// after the capacity check passed, as one undo step.
#include "model/dashboard/page_templates.h"

#include "model/dashboard/page_editor.h"
#include "model/dashboard/page_undo.h"
#include "model/dashboard/preview_picture.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/projectfiles/migration_chain.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"

#include <wx/defs.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace {

// "major.minor" with digits only on both sides (anything after a further "." is ignored,
// as in "0.084.5"); false for anything else.
bool parseVersion(const wxString& text, uint32_t& major, uint32_t& minor)
{
    const std::string s = text.ToStdString();
    size_t k = 0;
    const auto number = [&](uint32_t& out) {
        const size_t from = k;
        uint64_t v = 0;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9' && k - from < 9)
            v = v * 10 + uint64_t(s[k++] - '0');
        out = uint32_t(v);
        return k > from && (k >= s.size() || s[k] < '0' || s[k] > '9');
    };
    if (!number(major) || k >= s.size() || s[k] != '.')
        return false;
    k++;
    if (!number(minor))
        return false;
    return k == s.size() || s[k] == '.';
}

void versionMessage(const wxString& text)
{
    thePrompt().messageBox(text, productTitle, wxOK | wxICON_EXCLAMATION, nullptr);
}

wxXmlNode* childNamed(wxXmlNode* node, const wxString& name)
{
    for (wxXmlNode* c = node ? node->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == name)
            return c;
    return nullptr;
}

constexpr int maxFolderDepth = 32;
constexpr size_t maxTemplateFiles = 10000;

void scanFolder(const std::filesystem::path& folder, const std::string& extension, int depth,
                std::set<std::filesystem::path>& visited, std::vector<std::string>& found)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    if (error || depth > maxFolderDepth || !visited.insert(real).second)
        return;
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (found.size() >= maxTemplateFiles)
            return;
        const std::filesystem::path p = it->path();
        std::error_code e;
        if (std::filesystem::is_directory(p, e)) {
            scanFolder(p, extension, depth + 1, visited, found);
            continue;
        }
        const std::string name = p.filename().string();
        if (std::filesystem::is_regular_file(p, e) && name.size() >= extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            found.push_back(p.string());
    }
}

} // namespace

bool checkFileVersion(wxXmlNode* node)
{
    if (!node)
        return false;
    uint32_t major = 0, minor = 0;
    if (!parseVersion(node->GetAttribute("minimumClientVersion", "0.043"), major, minor) || major >= 50 ||
        minor >= 1000) {
        versionMessage("File is corrupted. Could not parse 'minimumClientVersion'.");
        return false;
    }
    const uint32_t needed = uint16_t(major * 1000 + minor);
    if (needed > uint32_t(clientVersion)) {
        versionMessage(wxString::Format("To open this file you need KestrelDesk version %u.%u or later.\nDownload "
                                        "latest software version from ",
                                        unsigned(needed), 0u) +
                       makerWebAddress);
        return false;
    }
    uint32_t first = 0, second = 0;
    if (!parseVersion(node->GetAttribute("version", wxString()), first, second) || second >= 1000 || first >= 100) {
        versionMessage("File is corrupted. Could not parse 'version'.");
        return false;
    }
    if (second + 10 * first < 48 && g_memoryMap.definitionVersion >= 48)
        migrateLayoutTo48(node);
    return true;
}

void writeTemplateXml(eDashboardPageEditor& editor, wxXmlNode* root, const std::function<void(wxXmlNode*)>& writeMembers,
                      const uint8_t* frame)
{
    if (!root || !editor.pages || editor.pageElement < 0)
        return;
    if (writeMembers)
        writeMembers(root);
    editor.pages->writeLayoutXml(root, editor.pageStart);
    if (frame)
        makeTemplatePreview(root, frame);
}

bool eDashboardPageEditor::readPageXml(wxXmlNode* node, bool isTemplate, const std::function<bool(wxXmlNode*)>& readMembers)
{
    if (!node || !checkFileVersion(node))
        return false;
    if (!editable() || !pages->structure)
        return false;
    if (isTemplate) {
        // Without a layout the page would be emptied; another element's file is no template.
        const wxString kind = node->GetAttribute("type", wxString());
        if (!kind.empty() && kind != pages->structure->name) {
            versionMessage(wxString::Format("The file holds the parameters of a '%s' element, not a page template.", kind));
            return false;
        }
        if (!childNamed(node, "layout")) {
            versionMessage("The file is not a page template: it holds no 'layout'.");
            return false;
        }
    }
    // The page's own members are read into a copy: a template refused below changes nothing.
    const int32_t elementSize = pages->structure->size;
    uint8_t* element = g_memoryMap.working().bytes + pageElement;
    std::vector<uint8_t> members;
    if (isTemplate && readMembers) {
        const std::vector<uint8_t> kept(element, element + elementSize);
        const bool read = readMembers(node);
        members.assign(element, element + elementSize);
        std::memcpy(element, kept.data(), kept.size());
        if (!read)
            return false;
    }

    eMigrationReport report(2, 2);
    std::vector<uint8_t> scratch(size_t(std::max(capacity(), 0)));
    const int32_t n = pages->readLayoutXml(node, scratch.data(),
                                           int32_t(scratch.size()), &report);
    report.resolveChannelReferences();
    if (n <= 0)
        return false;
    const int32_t replaced = isTemplate ? pageSize : (placeholder ? pageSize : 0);
    if (!fits(int64_t(n) - replaced))
        return refuseOverflow();

    recordPageUndo(isTemplate ? "Load template" : "Paste control(s)");
    busy = true;
    if (view)
        view->freeze();
    ePagePackets packets;
    if (!members.empty())
        std::memcpy(element, members.data(), members.size());
    int32_t at = pageStart;
    if (isTemplate) {
        if (pageSize > 0 && removeBytes(packets, pageStart, pageSize)) {
            usedBytes -= pageSize;
            pageSize = 0;
        }
        placeholder = false;
    } else {
        removePlaceholder(packets);
        at = pageStart + pageSize;
    }
    if (openGap(packets, at, n)) {
        usedBytes += n;
        pageSize += n;
        std::memcpy(pages->area() + at, scratch.data(), size_t(n));
    }
    placeholder = pages->getControlType(pageStart) == 0;
    clearTree();
    buildNodes(pageStart + pageSize);
    if (!placeholder)
        flagLastControl();
    else
        pages->setLastControlFlag(pageStart);
    rebuildItems();
    if (view)
        view->setItemText(view->rootItem(), pages->getName(pageIndex));
    preparePagePush(packets);
    addPageSelection(packets);
    send(packets);
    updateSizeLabels();
    updatePreview();
    report.showSummary();
    for (eDashboardControlNode* c : preOrder())
        c->expanded = true;
    pageNode.selected = true;
    selection.assign(1, &pageNode);
    pageShown = true;
    if (view) {
        for (eDashboardControlNode* c : preOrder())
            if (c != &pageNode && c->firstChild)
                view->expand(c->treeItem, true);
        view->unselectAll();
        view->selectItem(view->rootItem(), true);
        view->setFocusedItem(view->rootItem());
        view->thaw();
    }
    busy = false;
    g_memoryMap.showFreeNameBytes();
    return true;
}

bool eDashboardPageEditor::pasteControls()
{
    wxXmlNode* root = pageClipboard().GetRoot();
    return root && readPageXml(root, false, {});
}

std::vector<wxString> findTemplateFiles(const wxString& folder, const wxString& extension)
{
    std::vector<std::string> found;
    std::set<std::filesystem::path> visited;
    if (!folder.empty())
        scanFolder(std::filesystem::path(folder.ToStdString()), extension.ToStdString(), 0, visited, found);
    std::sort(found.begin(), found.end());
    std::vector<wxString> out;
    out.reserve(found.size());
    for (const std::string& f : found)
        out.push_back(wxString::FromUTF8(f));
    return out;
}
