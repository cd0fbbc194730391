/*
 * Tracks the live panes by pointer, keeps at most one of them active when activation goes through
 * setActivePane, and saves and loads the desktops as XML. Panes are never deleted here. The
 * layout, tabs and pane factory come from setDesktopArea, which has to run before saving or
 * loading can touch any desktop.
 */
#include "application/children_manager.h"

#include "foundation/atomic_file.h"
#include "foundation/guarded_xml.h"
#include "foundation/ui_utilities.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>

#include <algorithm>

eChildrenManager theChildrenManager;

// -1 tells wxWidgets to process the event as usual.
int eChildrenManager::filterEvent(wxEvent&) { return -1; }

// Child panes: not built yet, so there is nothing to rebuild or update.
void eChildrenManager::rebuildAllPanes() {}

void eChildrenManager::updateAllPanes(bool) {}

void eChildrenManager::addPane(eDockPane* pane)
{
    // Adding a pane twice has no effect, so each pane is visited once by the loops below.
    if (std::find(livePanes.begin(), livePanes.end(), pane) == livePanes.end())
        livePanes.push_back(pane);
}

void eChildrenManager::setActivePane(eDockPane* pane)
{
    // The others are switched off before the new pane is switched on; null leaves no live pane
    // active.
    for (eDockPane* live : livePanes)
        if (live != pane && live->isActive())
            live->setActive(false);
    if (pane)
        pane->setActive(true);
}

void eChildrenManager::hideAllPanes()
{
    for (eDockPane* pane : livePanes)
        pane->showPane(false);
}

void eChildrenManager::reactivateActivePane()
{
    for (eDockPane* pane : livePanes)
        if (pane->isActive()) {
            // Switched off first, so that the pane goes through a full activation again.
            pane->setActive(false);
            pane->setActive(true);
            return;
        }
}

void eChildrenManager::setDesktopArea(eGridSplitterLayout* layout, eDesktopTabs* tabs, ePaneFactory factory)
{
    desktopLayout = layout;
    desktopTabs = tabs;
    paneFactory = std::move(factory);
}

void eChildrenManager::closeAllDesktops()
{
    // The list is emptied before the desktops go, so it cannot hold pointers to panes removed with
    // them. The idle pass then lets wxWidgets delete windows waiting for destruction.
    livePanes.clear();
    if (desktopLayout)
        desktopLayout->removeAllDesktops();
    if (wxTheApp)
        wxTheApp->ProcessIdle();
}

void eChildrenManager::saveDesktops(const wxString& fileName)
{
    if (!desktopLayout)
        return;
    desktopLayout->saveDesktopSettings();
    wxXmlDocument document;
    buildDesktopsDocument(document, *desktopLayout);
    // The document is written to memory first, so a failed serialization returns before the file
    // is touched.
    wxMemoryOutputStream stream;
    if (!document.Save(stream, 2))
        return;
    std::string bytes(size_t(stream.GetLength()), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    // A failed write leaves the old file (or none); it is not reported.
    saveFileAtomically(fileName, bytes.data(), bytes.size());
}

bool eChildrenManager::loadDesktops(const wxString& fileName)
{
    wxXmlDocument document;
    bool loaded = false;
    loaded = loadGuardedXmlFile(document, fileName);
    if (!loaded) {
        showMessageBox(wxString::Format("Failed to load desktop template '%s'.", fileName), wxOK);
        return false;
    }
    // Only after the file has parsed: an unreadable one leaves the current desktops open.
    closeAllDesktops();
    const wxXmlNode* desktops = nullptr;
    for (const wxXmlNode* child = document.GetRoot()->GetChildren(); child && !desktops; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "desktops")
            desktops = child;
    if (!desktops) {
        wxLogStatus("Desktops file %s does not contain 'desktops' subnode - probably loading obsolete file version! ",
                    fileName);
        return false;
    }
    wxBusyCursor busy;
    if (desktopLayout && desktopTabs)
        readDesktopsElement(desktops, *desktopLayout, *desktopTabs, paneFactory);
    return true;
}
