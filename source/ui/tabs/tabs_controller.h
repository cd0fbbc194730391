#pragma once
// The owner of a tab strip: told of every change the user makes, and asked before some.
#include <wx/string.h>

#include <memory>

// The owner's datum of one tab; the strip stores it and never looks inside.
using eTabData = std::shared_ptr<void>;

class eTabsController {
public:
    virtual ~eTabsController() = default;
    virtual void onTabChanged(unsigned index, eTabData data, bool programmatic) = 0;
    virtual bool canAddTab() { return true; }
    virtual eTabData onTabAdded(unsigned index, wxString& name) = 0;
    virtual bool canDuplicateTab(unsigned, eTabData) { return true; }
    virtual eTabData onTabDuplicated(unsigned index, eTabData data, wxString& name) = 0;
    virtual void onTabClosing(unsigned, eTabData) {}
    virtual void onTabClosed(unsigned, eTabData) {}
    virtual bool canRenameTab(unsigned, eTabData, const wxString&) { return true; }
    virtual void onTabRenamed(unsigned, eTabData, const wxString&, bool) {}
    virtual void onAfterTabRename(unsigned, eTabData) {}
    virtual void onTabMovedLeft(unsigned, eTabData) {}
    virtual void onTabMovedRight(unsigned, eTabData) {}
};
