#pragma once
// The table tab's graphs. Not built yet: each is a plain window the tab arranges; the 3D
// graph keeps its top-view switch.
#include <wx/window.h>

class eTableModel;
class eTable3D;

class eGraph2D : public wxWindow {
public:
    eGraph2D(wxWindow* parent, eTableModel* model, eTable3D* grid);
    eTableModel* model;
    eTable3D* grid;
};

class eGraph3D : public wxWindow {
public:
    eGraph3D(wxWindow* parent, eTableModel* model, eTable3D* grid);
    void setTopView(bool on) { topView = on; }
    bool isTopView() const { return topView; }
    eTableModel* model;
    eTable3D* grid;

private:
    bool topView = false;
};
