#pragma once
// The form of the gradient editor: the colour plane and brightness strip, the key's fields
// and colour, the gradient bar with its key strip, "Remove gradient", OK and Cancel.
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/panel.h>

class wxCheckBox;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
class wxButton;

// A fixed-size picture that draws its image and never erases its background.
class eImageButton : public wxPanel {
public:
    eImageButton(wxWindow* parent, const wxSize& size);
    wxImage image;
    void showImage();

private:
    void onPaint(wxPaintEvent& event);
};

class eGradientEditorDialogBase : public wxDialog {
public:
    explicit eGradientEditorDialogBase(wxWindow* parent);

    static constexpr int stepColourId = 1000;
    static constexpr int removeGradientId = 1001;

    eImageButton* colourPlane = nullptr;
    eImageButton* brightnessStrip = nullptr;
    wxTextCtrl* keyField = nullptr;
    wxTextCtrl* valueField = nullptr;
    wxSpinCtrl* red = nullptr;
    wxSpinCtrl* green = nullptr;
    wxSpinCtrl* blue = nullptr;
    wxCheckBox* stepColour = nullptr;
    eImageButton* swatch = nullptr;
    eImageButton* gradientBar = nullptr;
    eImageButton* keyStrip = nullptr;
    wxButton* removeGradient = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

protected:
    // The fields only display: their changes pass on.
    virtual void onKeyText(wxCommandEvent& event) { event.Skip(); }
    virtual void onValueText(wxCommandEvent& event) { event.Skip(); }
    virtual void onSpin(wxSpinEvent& event);
    virtual void onSpinText(wxCommandEvent& event) { event.Skip(); }
    virtual void onSpinEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void onStepColour(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoveGradient(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }
};
