#pragma once
// The gradient editor: places, moves, recolours and removes the colour keys of a bar graph's
// gradient on a working copy; the caller's value changes only when the dialog ends with OK.
#include "model/dashboard/gradient_model.h"
#include "ui/dashboard/gradient_editor_dialog_base.h"

#include <vector>

class eGradientEditorDialog : public eGradientEditorDialogBase {
public:
    explicit eGradientEditorDialog(wxWindow* parent);

    // Loads the working copy and the range; asks about keys outside the range.
    void setGradient(const eGradientKeys& value, int decimals, int minimum, int maximum);
    const eGradientKeys& gradient() const { return model.value; }
    eGradientModel model;

    void drawAll();

protected:
    void onStepColour(wxCommandEvent& event) override;
    void onRemoveGradient(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void drawColourPlane();
    void drawBrightnessStrip();
    void drawSwatch();
    void drawGradientBar();
    void drawKeyStrip();
    void updateFields();
    void colourPicked();
    void onPlaneMouse(wxMouseEvent& event);
    void onStripMouse(wxMouseEvent& event);
    void onKeyStripMouse(wxMouseEvent& event);
    void onBarMouse(wxMouseEvent& event);

    std::vector<eRgb> planeCache;
    wxDECLARE_EVENT_TABLE();
};

// The gradient of value edited between minimum and maximum (raw units, decimals for the
// display); true, with value overwritten, when the dialog ends with OK. A range whose maximum
// is not above its minimum opens no editor.
bool editGradient(eGradientKeys& value, int decimals, int minimum, int maximum, wxWindow* parent);
