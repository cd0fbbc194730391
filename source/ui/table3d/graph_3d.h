#pragma once
// The surface of a 3D table inside a unit box, drawn with OpenGL on the shared context and
// rotated by dragging with the left button; read only. Selected cells are lit brighter,
// with white grid corners and points.
#include <wx/glcanvas.h>

class eTableModel;
class eTable3D;

class eGraph3D : public wxGLCanvas {
public:
    eGraph3D(wxWindow* parent, eTableModel* model, eTable3D* grid);

    void setTopView(bool on) { topView = on; }
    bool isTopView() const { return topView; }
    float getRotationX() const { return rotationX; }
    float getRotationY() const { return rotationY; }

    // Draws the scene into the back buffer without swapping; false when no context could be
    // had (the canvas is not shown yet), and nothing is drawn then.
    bool render();

    eTableModel* model;
    eTable3D* grid;

    static constexpr float startRotationX = 21.0f;
    static constexpr float startRotationY = -166.0f;

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onEraseBackground(wxEraseEvent&) {}

    bool topView = false;
    float rotationX = startRotationX;
    float rotationY = startRotationY;
    int lastX = 0;
    int lastY = 0;
    wxDECLARE_EVENT_TABLE();
};
