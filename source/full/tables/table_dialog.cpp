#include "full/tables/table_dialog.h"
#include "ui/channel_name_control.h"

#include "full/childrenmanager/children_manager.h"
#include "model/configtreestructure/subtables.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_content.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/ui_services.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double minimumStep = 0.000001;
constexpr int32_t mostCellsAccepted = 21;
constexpr uint16_t axisWithoutChannel = 2;
const wxColour countRed(255, 64, 64);
const wxColour countBlack(0, 0, 0);
} // namespace

int32_t tableAxisCount(double min, double max, double step)
{
    const double span = max - min;
    if (step < minimumStep || span <= 0.0)
        return 0;
    const double quotient = span / step;
    if (!std::isfinite(quotient) || quotient > 1e6)
        return 1000000;
    return int32_t(std::floor(quotient + 1e-6)) + 1;
}

eTableDialog::eTableDialog(wxWindow* parent, const wxString& title) : eTableDialogBase(parent, wxID_ANY, title)
{
    for (wxSpinCtrlDouble* f : {xMin, xMax, xStep, yMin, yMax, yStep}) {
        f->SetRange(0, 100);
        f->SetDigits(0);
        f->SetIncrement(1);
    }
    xMin->SetValue(0);
    xMax->SetValue(100);
    xStep->SetValue(10);
    yMin->SetValue(0);
    yMax->SetValue(100);
    yStep->SetValue(10);
    for (wxStaticText* count : {xCount, yCount}) {
        wxFont bold = count->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        count->SetFont(bold);
    }
    grid->setModel(&model);
    grid->SetBackgroundColour(GetBackgroundColour());
    grid->xHeaderAllowance = 1.6f;
    grid->yHeaderAllowance = 1.5f;
    grid->setResizeListener(this);
    grid->setMaxSize(21, 21);
    grid->setFixedFontSize(11);
    okButton->SetDefault();
    nameText->SetMaxLength(30);
    bindAxisSpinEvents();
    theChildrenManager.addRefreshListener(this);
    const wxSize outer = GetSize();
    initialWidth = outer.x;
    initialHeight = outer.y;
}

eTableDialog::~eTableDialog()
{
    theChildrenManager.removeRefreshListener(this);
    grid->setResizeListener(nullptr);
}

void eTableDialog::bindAxisSpinEvents()
{
    for (wxSpinCtrlDouble* f : {xMin, xMax, xStep, yMin, yMax, yStep}) {
        f->Bind(wxEVT_SPINCTRLDOUBLE, [this, f](wxSpinDoubleEvent& e) {
            updateAxisCount(f);
            e.Skip();
        });
        f->Bind(wxEVT_TEXT, [this, f](wxCommandEvent& e) {
            updateAxisCount(f);
            e.Skip();
        });
        f->Bind(wxEVT_TEXT_ENTER, [this, f](wxCommandEvent& e) {
            updateAxisCount(f);
            e.Skip();
        });
    }
}

void eTableDialog::loadFromElement(eCustomAdapter* owner, int32_t index, int32_t elementData, bool keepFocus)
{
    adapter = owner;
    element = index;
    data = elementData;
    toolBarHelper.createHelpToolBar(this, adapter, element, false);
    if (adapter && adapter->nameMember)
        nameText->ChangeValue(adapter->nameMember->getValueString(data));

    eMemoryMapEntry* base = adapter ? (adapter->nameMember ? adapter->nameMember : adapter->quantityMember) : nullptr;
    elementBytes = std::make_unique<eElementMemberBytes>();
    elementBytes->adapter = adapter;
    elementBytes->base = base ? base->base : nullptr;
    quantityVariable.reset(adapter && adapter->quantityMember ? new eElementMemberVariable(adapter->quantityMember) : nullptr);
    unitVariable.reset(adapter && adapter->unitMember ? new eElementMemberVariable(adapter->unitMember) : nullptr);
    if (elementBytes->base)
        quantityUnit.attach(elementBytes.get(), element, quantityVariable.get(), unitVariable.get(), quantityChoice,
                            unitChoice, quantityRow, unitRow);
    else
        quantityUnit.attach(elementBytes.get(), element, nullptr, nullptr, quantityChoice, unitChoice, quantityRow,
                            unitRow);

    decimalsEntry = adapter && adapter->structure
                        ? adapter->structure->findFieldOrConstant("decimalPlaces", uiConfigurationVersion(), 0)
                        : nullptr;
    if (!decimalsEntry || decimalsEntry->type == varTypeConstant)
        decimalsRow->ShowItems(false);
    else
        decimalsSpin->SetValue(decimalsEntry->getRaw(data));

    table = nullptr;
    if (adapter && adapter->firstTableIndex >= 0 && element >= 0) {
        const int64_t t = int64_t(adapter->firstTableIndex) + element;
        if (t < g_memoryMap.tables.getCount())
            table = &g_memoryMap.tables[int32_t(t)];
    }
    if (table && table->width() > 0) {
        xChannel = table->xAxis.channel;
        yChannel = table->height() > 0 ? table->yAxis.channel : axisWithoutChannel;
        mainSizer->Show(definitionSizer, false, true);
    } else {
        mainSizer->Show(gridSizer, false, true);
        buttonSizer->Show(okButton, false);
        createButton->SetDefault();
        enableAxisRows(0, false);
        enableAxisRows(1, false);
    }
    model.setTable(table);
    sizeDialogToTable();
    grid->setModel(&model);
    grid->setLiveUpload(false);

    xController.attachToChannel(this, xChannelText, xChannelButton, xChannel, this, 0);
    yController.attachToChannel(this, yChannelText, yChannelButton, yChannel, this, 1);
    if (!keepFocus)
        grid->SetFocus();
    fitDialogToSizer(this, false);
}

void eTableDialog::storeToElement(eCustomAdapter* owner, int32_t index, int32_t elementData)
{
    if (owner && owner->nameMember)
        owner->nameMember->setString(nameText->GetValue(), elementData);
    if (elementBytes && elementBytes->base)
        quantityUnit.storeSelection(elementBytes.get(), index);
    if (decimalsEntry && decimalsEntry->type != varTypeConstant)
        decimalsEntry->setRaw(decimalsSpin->GetValue(), elementData);
}

bool eTableDialog::isEditingLayout() const { return model.getColumnCount() > 0; }

void eTableDialog::refuse(const wxString& message, wxWindow* field)
{
    thePrompt().messageBox(message, productTitle, wxOK | wxCENTRE, this);
    if (field)
        field->SetFocus();
}

void eTableDialog::checkBitfieldFirmware(bool& ok, uint16_t channel, wxTextCtrl* field)
{
    if (uiConfigurationVersion() >= 48 || !ok || channel <= 1023)
        return;
    refuse("Bitfield requires firmware 48.0 or later.", field);
    ok = false;
}

void eTableDialog::onCreate(wxCommandEvent& event)
{
    if (isEditingLayout()) {
        event.Skip();
        return;
    }
    bool ok = true;
    xController.validate(ok, false);
    checkBitfieldFirmware(ok, xChannel, xChannelText);
    if (is3D()) {
        yController.validate(ok, false);
        checkBitfieldFirmware(ok, yChannel, yChannelText);
    }
    if (!ok)
        return;
    createButton->SetFocus();
    const double x0 = xMin->GetValue(), x1 = xMax->GetValue(), dx = xStep->GetValue();
    const double y0 = yMin->GetValue(), y1 = yMax->GetValue(), dy = yStep->GetValue();
    if (dx <= minimumStep)
        return refuse("Please specify X step.", xStep);
    if (is3D() && dy <= minimumStep)
        return refuse("Please specify Y step.", yStep);
    const int32_t cols = tableAxisCount(x0, x1, dx);
    const int32_t rows = tableAxisCount(y0, y1, dy);
    if (cols >= mostCellsAccepted)
        return refuse("Too many columns.", xStep);
    if (is3D() && rows >= mostCellsAccepted)
        return refuse("Too many rows.", yStep);
    if (cols <= 1 || x1 - x0 <= 0)
        return refuse("Invalid X range.", xMin);
    if (is3D() && (rows <= 1 || y1 - y0 <= 0))
        return refuse("Invalid Y range.", yMin);
    if (!table || !checkTableMemory(*table, cols, is3D() ? rows : 0, wxString(), "Create table"))
        return;

    eTableContent content;
    content.clear();
    content.resize(uint32_t(cols), uint32_t(is3D() ? rows : 1));
    content.setXAxisChannel(xChannel);
    // Breakpoint i is min + i x step; the last lies on max when the count took it in.
    for (int32_t i = 0; i < cols; i++)
        content.x.setBreakpointValue(i, float(std::min(x0 + i * dx, x1)));
    if (is3D()) {
        content.setYAxisChannel(yChannel);
        for (int32_t j = 0; j < rows; j++)
            content.y.setBreakpointValue(j, float(std::min(y0 + j * dy, y1)));
    }
    if (!content.isXAxisIncreasing())
        return refuse("Invalid X step.", xStep);
    if (is3D() && !content.isYAxisIncreasing())
        return refuse("Invalid Y step.", yStep);
    if (!content.writeToObject(*table))
        return;
    model.setTable(table);
    sizeDialogToTable();
    refreshGridValues();
    showEditingLayout();
}

void eTableDialog::showEditingLayout()
{
    mainSizer->Show(definitionSizer, false, true);
    mainSizer->Show(gridSizer, true, true);
    createButton->Hide();
    buttonSizer->Show(okButton, true);
    okButton->SetDefault();
    fitDialogToSizer(this, false);
    Refresh();
    grid->SetFocus();
}

void eTableDialog::onOk(wxCommandEvent& event)
{
    if (!isEditingLayout()) {
        event.Skip();
        return;
    }
    if (!validateChannelNameControl(g_adapterManager, adapter, element, nameText, -1, true))
        return;
    if (!quantityUnit.validate())
        return;
    bool ok = true;
    xController.validate(ok, true);
    yController.validate(ok, true);
    if (!ok)
        return;
    uiEndModal(*this, wxID_OK);
}

void eTableDialog::onChannelSelected(uint16_t code, int32_t axis)
{
    const bool usable = code != axisWithoutChannel && !(code & 0x8000);
    enableAxisRows(axis, usable);
    if (usable)
        setupAxisSpins(axis, code);
    (axis == 0 ? xChannel : yChannel) = code;
}

void eTableDialog::enableAxisRows(int32_t axis, bool on)
{
    const bool x = axis == 0;
    for (wxWindow* w : std::initializer_list<wxWindow*>{x ? xMinLabel : yMinLabel, x ? xMin : yMin,
                                                        x ? xMaxLabel : yMaxLabel, x ? xMax : yMax,
                                                        x ? xStepLabel : yStepLabel, x ? xStep : yStep,
                                                        x ? xCountLabel : yCountLabel, x ? xCount : yCount})
        w->Enable(on);
}

void eTableDialog::setupAxisSpins(int32_t axis, uint16_t code)
{
    const bool x = axis == 0;
    wxSpinCtrlDouble* min = x ? xMin : yMin;
    wxSpinCtrlDouble* max = x ? xMax : yMax;
    wxSpinCtrlDouble* step = x ? xStep : yStep;
    const eLogMapEntry& channel = g_logMap.channel(code);
    const double divider = memoryMapCodec::usableDivider(channel.getDivider());
    // The channel's value range, in physical units.
    const double low = channel.graphMin;
    const double high = channel.graphMax;
    min->SetRange(low, high);
    max->SetRange(low, high);
    step->SetRange(0, high - low);
    int digits = 3;
    const int whole = int(divider);
    if (whole == 1)
        digits = 0;
    else if (channel.precision != 0)
        digits = channel.precision;
    else if (whole == 1000)
        digits = 3;
    else if (whole == 100)
        digits = 2;
    else if (whole == 10)
        digits = 1;
    for (wxSpinCtrlDouble* f : {min, max, step})
        f->SetDigits(unsigned(std::clamp(digits, 0, 20)));
    updateAxisCount(min);
}

void eTableDialog::updateAxisCount(wxSpinCtrlDouble* field)
{
    const bool x = field == xMin || field == xMax || field == xStep;
    const double min = (x ? xMin : yMin)->GetValue();
    const double max = (x ? xMax : yMax)->GetValue();
    const double step = (x ? xStep : yStep)->GetValue();
    wxStaticText* count = x ? xCount : yCount;
    const int32_t n = tableAxisCount(min, max, step);
    count->SetLabel(wxString::Format("%i", int(std::clamp(n, 0, 999))));
    count->SetForegroundColour(n >= 2 && n <= mostCellsAccepted ? countBlack : countRed);
    count->Refresh();
}

int32_t eTableDialog::cellWidthFor(int32_t columns) { return columns <= 10 ? 80 : std::max(50, 110 - 3 * columns); }

void eTableDialog::sizeDialogToTable()
{
    const int32_t cols = model.getColumnCount();
    const int32_t rows = std::max(model.getRowCount(), 1);
    grid->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
    const int32_t cell = cellWidthFor(cols);
    const int w = int(cell * (cols + 1 + 1.2));
    const int h = int((rows + 1 + 1.3) * 25);
    grid->xHeaderAllowance = 2.0f;
    grid->yHeaderAllowance = 2.3f;
    grid->SetSize(w, h);
    grid->SetMinSize(wxSize(w, h));
    grid->SetVirtualSize(w, h);
    grid->SetMaxSize(wxSize(w, 5 * h));
    const int wanted = std::max(w, initialWidth - 26);
    const wxSize outer = GetSize();
    const int width = int(getFrameBorderWidth(this) + (wanted * dpiScaleX + 10));
    SetSize(outer.x > 0 ? GetPosition().x - (width - outer.x) / 2 : GetPosition().x, GetPosition().y, width, outer.y);
}

void eTableDialog::refreshGridValues()
{
    model.updateValueRange();
    grid->Refresh(true);
}

void eTableDialog::onSpin(wxSpinEvent& event)
{
    refreshGridValues();
    event.Skip();
}

void eTableDialog::onText(wxCommandEvent& event)
{
    refreshGridValues();
    event.Skip();
}

void eTableDialog::onTimerUpdate()
{
    if (isEditingLayout() && !grid->isEditing())
        grid->Refresh(false);
}

void eTableDialog::tableResized()
{
    sizeDialogToTable();
    fitDialogToSizer(this, false);
    Refresh();
}

int showTableDialog(eCustomAdapter& adapter, int32_t i, const wxString& title, bool isNew)
{
    eTableDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, title);
    dialog.loadFromElement(&adapter, i, adapter.getElementData(i), isNew);
    const int result = thePrompt().showModal(dialog, "tableDialog");
    if (result != wxID_OK)
        return itemDialogCancel;
    dialog.storeToElement(&adapter, i, adapter.getElementData(i));
    return itemDialogOk;
}
