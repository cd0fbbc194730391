/*
 * Edits a colour gradient made of keys over a value range. The dialog owns a model that holds the
 * gradient, the selected key and the current colour; mouse handlers pass pixel positions to it and
 * then redraw the parts that may have changed. All drawing goes into the images of the buttons,
 * which showImage then displays. editGradient is the way in: it loads a gradient, shows the dialog
 * and copies the outcome back only after OK.
 */
#include "ui/dashboard/gradient_editor_dialog.h"

#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(eGradientEditorDialog, eGradientEditorDialogBase)
    EVT_BUTTON(wxID_OK, eGradientEditorDialog::onOk)
wxEND_EVENT_TABLE()

namespace {

// The image gets the button's client size, so mouse positions can be used as image positions. At
// least 1 x 1 is made, even for a button without an area.
void newImage(eImageButton* button)
{
    const wxSize size = button->GetClientSize();
    button->image.Create(std::max(size.x, 1), std::max(size.y, 1), true);
}

// Drops pixels outside the image. The callers count on this, since cursors and key markers may
// reach past an edge.
void setPixel(wxImage& image, int x, int y, eRgb c)
{
    if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight())
        image.SetRGB(x, y, c.r, c.g, c.b);
}

// Outline of a rectangle, clipped.
void frame(wxImage& image, int x, int y, int w, int h, eRgb c)
{
    // The far sides are at x + w - 1 and y + h - 1: a width of 5 from x = 10 covers columns 10 to
    // 14.
    for (int i = x; i < x + w; i++) {
        setPixel(image, i, y, c);
        setPixel(image, i, y + h - 1, c);
    }
    for (int j = y; j < y + h; j++) {
        setPixel(image, x, j, c);
        setPixel(image, x + w - 1, j, c);
    }
}

void fill(wxImage& image, int x, int y, int w, int h, eRgb c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            setPixel(image, i, j, c);
}

constexpr eRgb black{0, 0, 0};

} // namespace

eGradientEditorDialog::eGradientEditorDialog(wxWindow* parent) : eGradientEditorDialogBase(parent)
{
    // Layout and fitting come before newImage, which reads the client sizes they produce.
    layoutGeneratedDialog(this, false);
    Fit();
    Centre();
    for (eImageButton* b : {colourPlane, brightnessStrip, swatch, gradientBar, keyStrip})
        newImage(b);
    // A press and a drag share one handler, so a single click picks a colour as well.
    colourPlane->Bind(wxEVT_LEFT_DOWN, &eGradientEditorDialog::onPlaneMouse, this);
    colourPlane->Bind(wxEVT_MOTION, &eGradientEditorDialog::onPlaneMouse, this);
    brightnessStrip->Bind(wxEVT_LEFT_DOWN, &eGradientEditorDialog::onStripMouse, this);
    brightnessStrip->Bind(wxEVT_MOTION, &eGradientEditorDialog::onStripMouse, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_RIGHT_DOWN,
                      wxEVT_LEFT_DCLICK})
        keyStrip->Bind(type, &eGradientEditorDialog::onKeyStripMouse, this);
    gradientBar->Bind(wxEVT_LEFT_DCLICK, &eGradientEditorDialog::onBarMouse, this);
}

void eGradientEditorDialog::setGradient(const eGradientKeys& value, int decimals, int minimum, int maximum)
{
    // Clamped before the cast to 16 bits: a maximum of 40000 becomes 32767, where the bare cast
    // would give -25536.
    model.load(value, decimals, int16_t(std::clamp(minimum, -32768, 32767)),
               int16_t(std::clamp(maximum, -32768, 32767)));
    // If the user answers no, the keys outside the range stay in the model.
    if (model.hasKeysOutside() &&
        thePrompt().messageBox("There are colour keys outside the defined range. Do you want to remove them ?",
                               productTitle, wxYES_NO | wxICON_QUESTION, this) == wxYES) {
        model.removeKeysOutside();
        // Removal can shift or drop the key that was selected, so the selection starts again at
        // the first one.
        model.selectKey(0);
    }
    stepColour->SetValue(model.step);
    drawAll();
}

void eGradientEditorDialog::drawAll()
{
    drawColourPlane();
    drawSwatch();
    drawBrightnessStrip();
    drawGradientBar();
    updateFields();
}

void eGradientEditorDialog::drawColourPlane()
{
    wxImage& image = colourPlane->image;
    const int w = image.GetWidth(), h = image.GetHeight();
    // The plane depends on its size alone, so its colours are computed once. Copying them back on
    // each draw also wipes the old cursor.
    if (planeCache.size() != size_t(w) * size_t(h)) {
        planeCache.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                planeCache[size_t(y) * size_t(w) + size_t(x)] =
                    hsvToRgb({double(w - x) / w, double(h - y) / h, 1.0});
    }
    unsigned char* pixels = image.GetData();
    // wxImage stores three bytes per pixel, row by row, in the same order as the cache.
    for (size_t i = 0; i < planeCache.size(); i++) {
        pixels[3 * i] = planeCache[i].r;
        pixels[3 * i + 1] = planeCache[i].g;
        pixels[3 * i + 2] = planeCache[i].b;
    }
    // The reverse of the mapping above: hue 0.75 at width 200 gives 50, and the cursor covers
    // columns 47 to 51.
    frame(image, int((1 - model.hsv.h) * w) - 3, int((1 - model.hsv.s) * h) - 3, 5, 5, black);
    frame(image, 0, 0, w, h, black);
    colourPlane->showImage();
}

void eGradientEditorDialog::drawBrightnessStrip()
{
    wxImage& image = brightnessStrip->image;
    const int w = image.GetWidth(), h = image.GetHeight();
    for (int y = 0; y < h; y++) {
        // The strip shows the current hue and saturation, from full brightness at the top to 1 / h
        // in the last row.
        const eRgb c = hsvToRgb({model.hsv.h, model.hsv.s, double(h - y) / h});
        fill(image, 0, y, w, 1, c);
    }
    // With brightness 0.5 and height 100 this is 48, so the five-row marker covers rows 48 to 52
    // around the middle.
    const int y0 = int((1 - rgbToHsv(model.colour).v) * h - 2);
    frame(image, 0, y0, w, 5, black);
    frame(image, 0, y0 + 1, w, 3, {128, 128, 128});
    frame(image, 0, 0, w, h, black);
    brightnessStrip->showImage();
}

void eGradientEditorDialog::drawSwatch()
{
    wxImage& image = swatch->image;
    fill(image, 0, 0, image.GetWidth(), image.GetHeight(), model.colour);
    frame(image, 0, 0, image.GetWidth(), image.GetHeight(), black);
    swatch->showImage();
}

void eGradientEditorDialog::drawGradientBar()
{
    wxImage& image = gradientBar->image;
    const int w = image.GetWidth(), h = image.GetHeight();
    // One colour per pixel column; the loop below reads w of them.
    const std::vector<eRgb> columns = model.barColours(w);
    for (int x = 0; x < w; x++)
        fill(image, x, 0, 1, h, columns[size_t(x)]);
    frame(image, 0, 0, w, h, black);
    gradientBar->showImage();
    // The key markers belong to the bar, so callers that redraw the bar need not draw them
    // separately.
    drawKeyStrip();
}

void eGradientEditorDialog::drawKeyStrip()
{
    wxImage& image = keyStrip->image;
    const int h = image.GetHeight();
    const wxColour back = GetBackgroundColour();
    // Cleared to the dialog's background, otherwise markers would leave traces where they were
    // before a drag.
    fill(image, 0, 0, image.GetWidth(), h, {back.Red(), back.Green(), back.Blue()});
    // Markers are placed by the bar's width, not the strip's, so that they line up with the bar.
    const int barWidth = gradientBar->image.GetWidth();
    const auto marker = [&](int i, eRgb pen) {
        const int x = model.markerX(i, barWidth);
        const uint16_t colour = model.value.keys[i].colour;
        // The body spans x - 1 to x + 7 below a stem at x + 3, its middle column.
        fill(image, x - 1, 4, 9, h - 4, keyColourRgb(colour));
        frame(image, x - 1, 4, 9, h - 4, pen);
        fill(image, x + 3, 0, 1, 5, pen);
        // Keys with the top bit of their colour set get a black foot of four rows.
        if (colour & 0x8000)
            fill(image, x - 1, h - 4, 9, 4, black);
    };
    for (int i = 0; i < model.value.count; i++)
        marker(i, black);
    // Drawn a second time, last and in white, so the selected key lies over neighbours that
    // overlap it. An index out of range marks none.
    if (model.selected >= 0 && model.selected < model.value.count)
        marker(model.selected, {255, 255, 255});
    keyStrip->showImage();
}

void eGradientEditorDialog::updateFields()
{
    // ChangeValue sends no text event, so filling in the fields does not look like typing.
    keyField->ChangeValue(model.keyText());
    valueField->ChangeValue(model.valueText());
    red->SetValue(model.colour.r);
    green->SetValue(model.colour.g);
    blue->SetValue(model.colour.b);
}

// Follows each pick on the plane or the strip. The strip's colours depend on the picked hue and
// saturation, so it is redrawn even when the pick was made on the plane.
void eGradientEditorDialog::colourPicked()
{
    drawColourPlane();
    drawSwatch();
    drawBrightnessStrip();
    drawGradientBar();
    updateFields();
}

void eGradientEditorDialog::onPlaneMouse(wxMouseEvent& event)
{
    // Plain movement is ignored; motion counts only while a button is held.
    if (event.GetEventType() == wxEVT_MOTION && !event.ButtonIsDown(wxMOUSE_BTN_ANY))
        return;
    model.pickPlane(event.GetX(), event.GetY(), colourPlane->image.GetWidth(), colourPlane->image.GetHeight());
    colourPicked();
}

void eGradientEditorDialog::onStripMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_MOTION && !event.ButtonIsDown(wxMOUSE_BTN_ANY))
        return;
    model.pickBrightness(event.GetY(), brightnessStrip->image.GetHeight());
    colourPicked();
}

void eGradientEditorDialog::onKeyStripMouse(wxMouseEvent& event)
{
    const int barWidth = gradientBar->image.GetWidth(), stripWidth = keyStrip->image.GetWidth();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        // The press can change the current colour and step along with the key, so everything is
        // redrawn. It is tested with the bar's width, the one the markers were drawn with.
        if (model.press(event.GetX(), barWidth)) {
            stepColour->SetValue(model.step);
            drawColourPlane();
            drawSwatch();
            drawBrightnessStrip();
            drawGradientBar();
            updateFields();
        }
    } else if (type == wxEVT_MOTION) {
        // Dragging moves a key but picks no colour, so the plane, strip and swatch are left alone.
        if (model.dragging && event.ButtonIsDown(wxMOUSE_BTN_ANY) && model.dragTo(event.GetX(), stripWidth)) {
            drawGradientBar();
            updateFields();
        }
    } else if (type == wxEVT_LEFT_UP || type == wxEVT_LEAVE_WINDOW) {
        // Leaving the strip ends the drag too, since a button released elsewhere may not be
        // reported here.
        model.release();
    } else if (type == wxEVT_RIGHT_DOWN) {
        if (model.removeAt(event.GetX(), barWidth)) {
            // The model's step is shown again after a removal, as after a press.
            stepColour->SetValue(model.step);
            drawGradientBar();
            drawSwatch();
            updateFields();
        }
    } else if (type == wxEVT_LEFT_DCLICK) {
        // wxWidgets reports the first click of a double click as a normal press, so press has
        // already run by now.
        if (model.addAt(event.GetX(), stripWidth)) {
            drawGradientBar();
            updateFields();
        }
    }
}

void eGradientEditorDialog::onBarMouse(wxMouseEvent& event)
{
    if (model.addAt(event.GetX(), keyStrip->image.GetWidth())) {
        drawGradientBar();
        updateFields();
    }
}

void eGradientEditorDialog::onStepColour(wxCommandEvent&)
{
    model.setStep(stepColour->GetValue());
    drawGradientBar();
}

void eGradientEditorDialog::onRemoveGradient(wxCommandEvent&)
{
    if (thePrompt().messageBox("Do you want to remove the gradinet from the Bargraph ?", productTitle,
                               wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    // Closing with wxID_OK makes editGradient hand the cleared gradient back to its caller.
    model.clearAll();
    uiEndModal(*this, wxID_OK);
}

void eGradientEditorDialog::onOk(wxCommandEvent&) { uiEndModal(*this, wxID_OK); }

// Returns true only when the user confirmed, and value is changed only then.
bool editGradient(eGradientKeys& value, int decimals, int minimum, int maximum, wxWindow* parent)
{
    // Key positions are placed by their share of the range: an empty range has none.
    if (maximum <= minimum) {
        // Equal limits are refused as well: 5 to 5 has no width to place a key in.
        thePrompt().messageBox(wxString::Format("The gradient cannot be edited: the maximum (%i) is not above the "
                                                "minimum (%i).",
                                                maximum, minimum),
                               productTitle, wxOK | wxICON_WARNING, parent);
        return false;
    }
    eGradientEditorDialog dialog(parent);
    // May ask about keys outside the range before the dialog itself is shown.
    dialog.setGradient(value, decimals, minimum, maximum);
    if (thePrompt().showModal(dialog, "gradientEditor") != wxID_OK)
        return false;
    value = dialog.gradient();
    return true;
}
