/*
 * Builds both graph classes as plain child windows that keep the model and grid pointers they are
 * given and show a grey background.
 */
#include "ui/table3d/graph_standins.h"

eGraph2D::eGraph2D(wxWindow* parent, eTableModel* model, eTable3D* grid)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "graph2d"), model(model), grid(grid)
{
    SetBackgroundColour(wxColour(153, 153, 153));
}

eGraph3D::eGraph3D(wxWindow* parent, eTableModel* model, eTable3D* grid)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "graph3d"), model(model), grid(grid)
{
    SetBackgroundColour(wxColour(153, 153, 153));
}
