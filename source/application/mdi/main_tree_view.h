#pragma once
// The catalogue of pane kinds and the pane factory. not built yet: the catalogue stays empty
// (rebuild does nothing) and the factory makes a placeholder pane, captioned with its kind and
// path, for every kind the catalogue knows.
#include <wx/treectrl.h>

class eContainerPane;
class wxWindow;

class eMainTreeView : public wxTreeCtrl {
public:
    eMainTreeView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    void rebuild() {}
    // A new pane in the pane area for that kind and path, or none for a kind not known.
    eContainerPane* createPane(wxWindow* paneArea, const wxString& kind, const wxString& path) const;
    static bool isKnownKind(const wxString& kind);
};
