#include "ui/elements/canbus_input_dialog.h"
#include "ui/element_dialog_fit.h"
#include "ui/channel_name_control.h"

#include "model/memorymap/configuration_writes.h"
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/element_commands.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uilocale.h>
#include <wx/xml/xml.h>

#include <cmath>

namespace {
const wxColour usedByte(224, 224, 224);
const wxColour unusedByte(255, 255, 255);
const wxColour outOfFrame(255, 0, 0);
const wxColour inFrame(0, 0, 0);
const char* const overrideRangeMessage = "Only \"ecu.\" channels can be overridden.";
constexpr uint16_t createNewChannel = 2;

wxString byteText(uint8_t b) { return wxString::Format("%02X", unsigned(b)); }

// Captured frames arrive thousands a second: only what changes is set again.
void setText(wxTextCtrl* field, const wxString& text)
{
    if (field->GetValue() != text)
        field->ChangeValue(text);
}
} // namespace

wxBEGIN_EVENT_TABLE(eCanbusInputDialog, eCanbusInputDialogBase)
    EVT_CHILD_FOCUS(eCanbusInputDialog::onChildFocus)
wxEND_EVENT_TABLE()

eCanbusInputDialog::eCanbusInputDialog(wxWindow* parent, const wxString& title)
    : eCanbusInputDialogBase(parent, wxID_ANY, title, wxDefaultPosition, wxSize(394, 697),
                             wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL)
{
    m_configuration = &theConfiguration.regConfig();
    SetIcon(theIconRegistry.getIcon("kvq_inputCAN"));
    SetDefaultItem(m_buttonSizerOK);
    m_nameText->SetMaxLength(30);
    fillMessageObjectChoice();
    for (int i = 0; i < 8; i++) {
        m_testBytes[i] = m_testByteText[i];
        m_testBytes[i]->Bind(wxEVT_CHAR, &eCanbusInputDialog::onTestByteChar, this);
    }
    m_capturing = false;
    m_resultEnabled = true;
}

eCanbusInputDialog::~eCanbusInputDialog() { stopLiveCapture(); }

eMemoryMapEntry* eCanbusInputDialog::member(const char* id) const
{
    return m_adapter ? m_adapter->inputMember(id) : nullptr;
}

bool eCanbusInputDialog::isPlaceholder(const char* id) const
{
    const eMemoryMapEntry* e = member(id);
    return !e || e->type == varTypeConstant;
}

int32_t eCanbusInputDialog::raw(const char* id) const
{
    const eMemoryMapEntry* e = member(id);
    return e ? e->getRaw(m_elementData) : 0;
}

eCanbusMobAdapter* eCanbusInputDialog::messageObjects() const
{
    if (g_adapterManager.adapters.getCount() <= mobKind)
        return nullptr;
    auto* mobs = dynamic_cast<eCanbusMobAdapter*>(g_adapterManager.adapters[mobKind]);
    return mobs && mobs->present ? mobs : nullptr;
}

void eCanbusInputDialog::initialize(eCanbusInputAdapter* adapter, int32_t elementNumber, int32_t elementData,
                                    bool isNew)
{
    m_adapter = adapter;
    m_elementNumber = elementNumber;
    m_elementData = uint16_t(elementData);
    m_isNew = isNew;
    m_toolBarHelper.createToolBar(this, this, this, adapter, elementNumber, false);
    const bool live = loadTestFrameSettings();
    m_testLengthSpin->SetValue(m_testFrame.length);
    showTestBytes();
    m_channelController.attachToVariable(this, m_overrideChannelText, m_overrideChannelButton,
                                         member("overrideChannel"), m_elementData, this, 0);
    m_dataFormatChoice->Clear();
    m_dataFormatChoice->Append("8bit");
    m_dataFormatChoice->Append("16bit");
    if (adapter && adapter->hasExtendedDataFormats())
        m_dataFormatChoice->Append("custom");
    loadElement(isNew);
    m_liveCaptureCheck->SetValue(live);
    if (live)
        startLiveCapture();
    layoutGeneratedDialog(this, true);
}

bool eCanbusInputDialog::loadTestFrameSettings()
{
    m_testFrame = eCanInputTestFrame();
    wxString data;
    long length = 8;
    bool live = true;
    m_configuration->Read(canInputTestDataKey, &data, "123456789ABCDEF0");
    m_configuration->Read(canInputTestLengthKey, &length, 8L);
    m_configuration->Read(canInputTestCaptureKey, &live, true);
    m_testFrame = readCanInputTestFrame(data, length);
    return live;
}

void eCanbusInputDialog::saveTestFrameSettings()
{
    m_configuration->Write(canInputTestDataKey, canInputTestFrameText(m_testFrame));
    m_configuration->Write(canInputTestLengthKey, long(m_testFrame.length));
    m_configuration->Write(canInputTestCaptureKey, m_liveCaptureCheck->GetValue());
    m_configuration->Flush();
}

void eCanbusInputDialog::showTestBytes()
{
    for (int i = 0; i < 8; i++)
        setText(m_testBytes[i], byteText(m_testFrame.bytes[i]));
}

void eCanbusInputDialog::fillMessageObjectChoice()
{
    const eCanbusMobAdapter* mobs = messageObjects();
    const uint32_t n = mobs ? mobs->getCount() : 0;
    wxArrayString items;
    for (uint32_t k = 0; k < n; k++)
        items.Add(mobs->getName(int32_t(k)));
    m_createNewIndex = 255;
    if (mobs && n < mobs->capacity && n < 255) {
        items.Add("<Create new>");
        m_createNewIndex = uint8_t(n);
    }
    m_messageObjectChoice->Set(items);
    m_messageObjectChoice->SetSelection(wxNOT_FOUND);
}

void eCanbusInputDialog::clearFrameOffsets()
{
    m_frameOffsetChoice->Clear();
    m_frameOffsetChoice->SetSelection(wxNOT_FOUND);
    m_frameOffsetChoice->Disable();
    m_messageIdLabel->SetLabel(wxString());
}

void eCanbusInputDialog::fillFrameOffsetChoice(int messageObject, int frameOffset)
{
    const eCanbusMobAdapter* mobs = messageObjects();
    if (messageObject < 0 || !mobs || uint32_t(messageObject) >= mobs->getCount()) {
        clearFrameOffsets();
        return;
    }
    const int frames = 1 << (mobs->getWidth(messageObject) & 3);
    const int f = std::clamp(frameOffset, 0, frames - 1);
    wxArrayString items;
    for (int k = 0; k < frames; k++)
        items.Add(wxString::Format("%i", k));
    m_frameOffsetChoice->Set(items);
    m_frameOffsetChoice->SetSelection(f);
    m_frameOffsetChoice->Enable();
    showFrameId(mobs->getFrameId(messageObject, uint32_t(f)));
}

void eCanbusInputDialog::showFrameId(uint32_t identifier) { m_messageIdLabel->SetLabel("ID: " + formatCanId(identifier)); }

void eCanbusInputDialog::setCreateNewMode(bool create)
{
    wxSizer* top = elementDialogRows(*this);
    const bool decimals = !isPlaceholder("decimalPlaces");
    top->Show(m_nameSizer, create, true);
    m_decimalPlacesSpin->Show(create && decimals);
    top->Show(m_overrideSizer, !create, true);
    m_decimalPlacesText->Show(!create);
    const bool quantities = create && !isPlaceholder("quantity") && !isPlaceholder("unit");
    top->Show(m_quantitySizer, quantities, true);
    top->Show(m_unitSizer, quantities, true);
}

bool eCanbusInputDialog::overrideMode() const { return m_overrideExistingRadio->GetValue(); }

void eCanbusInputDialog::loadElement(bool clearSelection)
{
    if (!m_adapter)
        return;
    wxSizer* top = elementDialogRows(*this);
    const eMemoryMapEntry* nameEntry = member("name");
    const wxString name = nameEntry ? nameEntry->getValueString(m_elementData) : wxString();
    const int32_t mobIndex = raw("mobIndex");
    const int32_t dataFormat = raw("dataFormat");
    const int32_t bitCount = raw("bitCount");
    const int32_t bitPosition = raw("bitPosition");
    const bool holdPrevious = raw("holdPrevious") != 0;
    const int32_t defaultValue = raw("defaultValue");
    int32_t timeoutValue = raw("timeoutValue");
    if (isPlaceholder("timeoutValue")) {
        timeoutValue = defaultValue;
        top->Hide(m_defaultValueSizer, true);
        top->Hide(m_timeoutLine, true);
    }
    int32_t decimals = raw("decimalPlaces");
    if (isPlaceholder("decimalPlaces")) {
        decimals = 0;
        m_decimalPlacesSpin->Hide();
        m_decimalPlacesLabel->Hide();
    }

    eMemoryMapEntry* anchor = m_adapter->nameMember ? m_adapter->nameMember : m_adapter->quantityMember;
    m_elementBytes = std::make_unique<eElementMemberBytes>();
    m_elementBytes->adapter = m_adapter;
    m_elementBytes->base = anchor ? anchor->base : nullptr;
    m_quantityVariable.reset(m_adapter->quantityMember ? new eElementMemberVariable(m_adapter->quantityMember)
                                                       : nullptr);
    m_unitVariable.reset(m_adapter->unitMember ? new eElementMemberVariable(m_adapter->unitMember) : nullptr);
    m_quantityUnitHelper.setListener(this);
    const bool bytes = m_elementBytes->base != nullptr;
    m_quantityUnitHelper.attach(m_elementBytes.get(), m_elementNumber, bytes ? m_quantityVariable.get() : nullptr,
                                bytes ? m_unitVariable.get() : nullptr, m_quantityChoice, m_unitChoice,
                                m_quantitySizer, m_unitSizer);

    m_nameText->ChangeValue(name);
    m_frameOffset = uint8_t(raw("mobOffset"));
    const eCanbusMobAdapter* mobs = messageObjects();
    int selection = wxNOT_FOUND;
    if (!clearSelection && mobs && mobIndex >= 0 && uint32_t(mobIndex) < mobs->getCount())
        selection = mobIndex;

    m_multiplierSpin->SetValue(raw("multiplier"));
    m_dividerSpin->SetValue(raw("divider"));
    m_offsetSpin->SetValue(raw("offset"));
    m_defaultValueSpin->SetValue(defaultValue);
    m_timeoutValueSpin->SetValue(timeoutValue);
    m_timeoutPreviousRadio->SetValue(holdPrevious);
    m_timeoutSetValueRadio->SetValue(!holdPrevious);
    m_byteOffsetSpin->SetValue(raw("byteOffset"));
    m_bitCountSpin->SetValue(bitCount);
    m_bitPositionSpin->SetValue(bitPosition);

    m_endianChoice->SetSelection(raw("dataEndian") == 1 ? 1 : 0);
    const int layout = dataFormat / 2;
    m_dataFormatChoice->SetSelection(layout >= 0 && layout < int(m_dataFormatChoice->GetCount()) ? layout
                                                                                                 : wxNOT_FOUND);
    m_typeChoice->SetSelection(dataFormat & 1);
    m_messageObjectChoice->SetSelection(selection);

    const int width = layout == 1 ? 16 : 8;
    m_extractBitfieldCheck->SetValue(!(layout == 2 || (bitCount == width && bitPosition == 0)));
    m_decimalPlacesSpin->SetValue(decimals);
    m_customBitCountSpin->SetValue(bitCount);
    m_startBitSpin->SetValue(bitPosition);

    const uint16_t first = g_logMap.findChannel("ecu.rpm");
    const uint16_t end = g_logMap.findChannel("ecu.end");
    const bool ecuRange = first != noChannel && end != noChannel;
    if (ecuRange && !isPlaceholder("overrideChannel")) {
        m_overrideFirst = first;
        m_overrideEnd = end;
        m_channelController.setRange(first, end, overrideRangeMessage);
        m_channelController.refreshText();
        const auto c = uint16_t(raw("overrideChannel"));
        onChannelSelected(c, 0);
        const bool create = c == createNewChannel;
        if (!create)
            m_nameText->ChangeValue(wxString());
        setCreateNewMode(create);
        m_createNewRadio->SetValue(create);
        m_overrideExistingRadio->SetValue(!create);
    } else {
        if (!ecuRange && !isPlaceholder("overrideChannel"))
            tracePrintf("CAN input: no override, the log map lacks \"ecu.rpm\" or \"ecu.end\"\n");
        m_createNewRadio->SetValue(true);
        m_overrideExistingRadio->SetValue(false);
        setCreateNewMode(true);
        top->Hide(m_modeSizer, true);
        top->Hide(m_overrideSizer, true);
    }

    wxCommandEvent plain;
    onExtractBitfield(plain);
    onMessageObjectChanged();
}

void eCanbusInputDialog::controlsRestored()
{
    // The override's decimals, the frame, the capture's selection and the result follow the
    // entries put back.
    if (overrideMode()) {
        wxString error;
        const eOperandCode code = parseOperand(m_overrideChannelText->GetValue(), error);
        if (code >= m_overrideFirst && code < m_overrideEnd)
            onChannelSelected(uint16_t(code), 0);
    }
    onFrameOffsetChanged();
    updateByteShading();
}

void eCanbusInputDialog::onChannelSelected(uint16_t code, int32_t)
{
    const eLogMapEntry& e = g_logMap.channel(code);
    m_overrideUnit = e.getUnit();
    const auto divider = int32_t(std::lround(e.getDivider()));
    const wxString separator = wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
    int decimals = 0;
    m_decimalPlacesText->SetLabel(canInputOverrideNote(divider, m_overrideUnit, separator, decimals));
    m_overrideDecimals = uint8_t(decimals);
    updateResult();
}

void eCanbusInputDialog::onUnitChanged() { updateResult(); }

void eCanbusInputDialog::onCreateNewChannel(wxCommandEvent&)
{
    setCreateNewMode(true);
    Layout();
    refitElementDialog(*this);
    updateResult();
}

void eCanbusInputDialog::onOverrideExisting(wxCommandEvent&)
{
    setCreateNewMode(false);
    Layout();
    refitElementDialog(*this);
    updateResult();
}

void eCanbusInputDialog::onChoice(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == m_messageObjectChoice->GetId())
        onMessageObjectChanged();
    else if (id == m_frameOffsetChoice->GetId())
        onFrameOffsetChanged();
    else if (id == m_endianChoice->GetId())
        onEndianChanged();
    else if (id == m_dataFormatChoice->GetId())
        onDataFormatChanged();
    else if (id == m_typeChoice->GetId())
        updateResult();
    else
        event.Skip();
}

void eCanbusInputDialog::onMessageObjectChanged()
{
    const int m = m_messageObjectChoice->GetSelection();
    eCanbusMobAdapter* mobs = messageObjects();
    if (m >= 0 && m == m_createNewIndex && mobs) {
        m_messageIdLabel->SetLabel(wxString());
        eMemoryMapEntry* nameEntry = member("name");
        eMemoryMapEntry* groupEntry = member("groupId");
        wxString keptName;
        int32_t keptGroup = 0;
        // The element being made must not count as in use while the new object is made.
        if (m_isNew) {
            keptName = nameEntry ? nameEntry->getValueString(m_elementData) : wxString();
            keptGroup = groupEntry ? groupEntry->getRaw(m_elementData) : 0;
            if (nameEntry)
                nameEntry->setString(wxString(), m_elementData);
            if (groupEntry)
                groupEntry->setRaw(255, m_elementData);
        }
        const int32_t r = mobs->quickCreate();
        if (m_capturing)
            theLogStore.setPacketListener(this);
        if (m_isNew) {
            if (nameEntry)
                nameEntry->setString(keptName, m_elementData);
            if (groupEntry)
                groupEntry->setRaw(keptGroup, m_elementData);
        }
        fillMessageObjectChoice();
        if (r < 0) {
            m_messageObjectChoice->SetSelection(wxNOT_FOUND);
            clearFrameOffsets();
            return;
        }
        m_messageObjectChoice->SetSelection(m);
    }
    fillFrameOffsetChoice(m, m_frameOffset);
    sendCaptureSelection();
    updateResult();
}

void eCanbusInputDialog::onFrameOffsetChanged()
{
    sendCaptureSelection();
    const int m = m_messageObjectChoice->GetSelection();
    if (m >= 0) {
        if (m == m_createNewIndex) {
            m_messageIdLabel->SetLabel(wxString());
        } else if (const eCanbusMobAdapter* mobs = messageObjects()) {
            const int f = m_frameOffsetChoice->GetSelection();
            if (f >= 0) {
                m_frameOffset = uint8_t(f);
                showFrameId(mobs->getFrameId(m, uint32_t(f)));
            }
        }
    }
    updateResult();
}

void eCanbusInputDialog::onEndianChanged() { updateByteShading(); }

void eCanbusInputDialog::onDataFormatChanged()
{
    wxSizer* top = elementDialogRows(*this);
    const int f = m_dataFormatChoice->GetSelection();
    if (f == 2) {
        top->Show(m_standardLayoutSizer, false, true);
        top->Show(m_customLayoutSizer, true, true);
    } else {
        top->Show(m_standardLayoutSizer, true, true);
        top->Show(m_customLayoutSizer, false, true);
        const int w = f == 1 ? 16 : 8;
        m_bitCountSpin->SetRange(1, w);
        m_bitPositionSpin->SetRange(0, w - 1);
        m_byteOffsetSpin->SetRange(0, f == 1 ? 6 : 7);
        if (m_extractBitfieldCheck->GetValue()) {
            const int count = std::min(w, m_bitCountSpin->GetValue());
            m_bitCountSpin->SetValue(count);
            m_bitPositionSpin->SetValue(std::min(w - count, m_bitPositionSpin->GetValue()));
        } else {
            m_bitCountSpin->SetValue(w);
            m_bitPositionSpin->SetValue(0);
        }
    }
    Layout();
    // Rows shown again must not fall below the window's edge.
    if (GetSizer()->CalcMin().y > GetClientSize().y)
        SetClientSize(GetClientSize().x, GetSizer()->CalcMin().y);
    refitElementDialog(*this);
    updateByteShading();
}

void eCanbusInputDialog::onExtractBitfield(wxCommandEvent&)
{
    const bool on = m_extractBitfieldCheck->GetValue();
    m_bitCountSpin->Enable(on);
    m_bitPositionSpin->Enable(on);
    onDataFormatChanged();
}

void eCanbusInputDialog::limitBitPosition()
{
    const int w = m_dataFormatChoice->GetSelection() == 1 ? 16 : 8;
    const int position = limitCanInputBitPosition(w, m_bitCountSpin->GetValue(), m_bitPositionSpin->GetValue());
    if (position != m_bitPositionSpin->GetValue())
        m_bitPositionSpin->SetValue(position);
    updateResult();
}

void eCanbusInputDialog::limitBitCount()
{
    const int w = m_dataFormatChoice->GetSelection() == 1 ? 16 : 8;
    const int count = limitCanInputBitCount(w, m_bitCountSpin->GetValue(), m_bitPositionSpin->GetValue());
    if (count != m_bitCountSpin->GetValue())
        m_bitCountSpin->SetValue(count);
    updateResult();
}

void eCanbusInputDialog::onByteOffsetSpin(wxSpinEvent&) { updateByteShading(); }
void eCanbusInputDialog::onByteOffsetText(wxCommandEvent&) { updateByteShading(); }
void eCanbusInputDialog::onBitCountSpin(wxSpinEvent&) { limitBitPosition(); }
void eCanbusInputDialog::onBitCountText(wxCommandEvent&) { limitBitPosition(); }
void eCanbusInputDialog::onBitPositionSpin(wxSpinEvent&) { limitBitCount(); }
void eCanbusInputDialog::onBitPositionText(wxCommandEvent&) { limitBitCount(); }
void eCanbusInputDialog::onCustomBitCountSpin(wxSpinEvent&) { updateByteShading(); }
void eCanbusInputDialog::onCustomBitCountText(wxCommandEvent&) { updateByteShading(); }
void eCanbusInputDialog::onStartBitSpin(wxSpinEvent&) { updateByteShading(); }
void eCanbusInputDialog::onStartBitText(wxCommandEvent&) { updateByteShading(); }
void eCanbusInputDialog::onMultiplierSpin(wxSpinEvent&) { updateResult(); }
void eCanbusInputDialog::onMultiplierText(wxCommandEvent&) { updateResult(); }
void eCanbusInputDialog::onDividerSpin(wxSpinEvent&) { updateResult(); }
void eCanbusInputDialog::onDividerText(wxCommandEvent&) { updateResult(); }
void eCanbusInputDialog::onOffsetSpin(wxSpinEvent&) { updateResult(); }
void eCanbusInputDialog::onOffsetText(wxCommandEvent&) { updateResult(); }
void eCanbusInputDialog::onDecimalPlacesSpin(wxSpinEvent&) { updateResult(); }
void eCanbusInputDialog::onDecimalPlacesText(wxCommandEvent&) { updateResult(); }

void eCanbusInputDialog::onTestLengthSpin(wxSpinEvent&)
{
    m_testFrame.length = m_testLengthSpin->GetValue();
    updateResult();
}

void eCanbusInputDialog::onTestLengthText(wxCommandEvent&)
{
    m_testFrame.length = m_testLengthSpin->GetValue();
    updateResult();
}

eCanInputPreviewSettings eCanbusInputDialog::previewSettings() const
{
    eCanInputPreviewSettings s;
    const int layout = m_dataFormatChoice->GetSelection();
    s.layout = layout >= 0 && layout <= 2 ? eCanInputLayout(layout) : eCanInputLayout::none;
    s.isSigned = m_typeChoice->GetSelection() == 1;
    s.bigEndian = m_endianChoice->GetSelection() == 1;
    s.byteOffset = m_byteOffsetSpin->GetValue();
    s.bitfield = m_extractBitfieldCheck->GetValue();
    s.bitCount = m_bitCountSpin->GetValue();
    s.bitPosition = m_bitPositionSpin->GetValue();
    s.customBitCount = m_customBitCountSpin->GetValue();
    s.customStartBit = m_startBitSpin->GetValue();
    s.multiplier = m_multiplierSpin->GetValue();
    s.divider = m_dividerSpin->GetValue();
    s.offset = m_offsetSpin->GetValue();
    s.createMode = !overrideMode();
    s.decimals = s.createMode ? m_decimalPlacesSpin->GetValue() : m_overrideDecimals;
    s.unit = s.createMode ? m_quantityUnitHelper.getUnitName() : m_overrideUnit;
    return s;
}

void eCanbusInputDialog::updateByteShading()
{
    const eCanInputPreviewSettings s = previewSettings();
    for (int i = 0; i < 8; i++) {
        m_testBytes[i]->SetBackgroundColour(canInputUsesByte(s, i) ? usedByte : unusedByte);
        m_testBytes[i]->Refresh();
    }
    updateResult();
}

void eCanbusInputDialog::updateResult()
{
    if (!m_resultEnabled)
        return;
    const eCanInputPreview preview = decodeCanInputPreview(previewSettings(), m_testFrame);
    const wxColour& colour = preview.outOfFrame ? outOfFrame : inFrame;
    if (m_resultLabel->GetLabel() == preview.text && m_resultLabel->GetForegroundColour() == colour)
        return;
    m_resultLabel->SetLabel(preview.text);
    m_resultLabel->SetForegroundColour(colour);
    m_resultLabel->Refresh();
}

void eCanbusInputDialog::onTestByteChar(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const bool hex = (code >= '0' && code <= '9') || (code >= 'a' && code <= 'f') || (code >= 'A' && code <= 'F');
    // Tab stays the dialog's navigation key.
    const bool passes = hex || code == WXK_BACK || code == WXK_DELETE || code == WXK_LEFT || code == WXK_RIGHT ||
                        code == WXK_UP || code == WXK_DOWN || code == WXK_TAB;
    if (code == 1) {
        if (auto* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject()))
            field->SelectAll();
        event.Skip();
        return;
    }
    if (passes)
        event.Skip();
}

void eCanbusInputDialog::onTestDataText(wxCommandEvent& event)
{
    const int i = event.GetId() - firstTestByteId;
    if (i < 0 || i > 7)
        return;
    const wxString text = m_testBytes[i]->GetValue();
    m_testFrame.bytes[i] = parseTestByte(text);
    if (text.length() == 2) {
        if (i < 7) {
            m_testBytes[i + 1]->SetFocus();
            m_testBytes[i + 1]->SelectAll();
        } else {
            m_buttonSizerOK->SetFocus();
        }
    }
    updateResult();
}

void eCanbusInputDialog::onChildFocus(wxChildFocusEvent& event)
{
    if (IsBeingDeleted())
        return;
    // A capture waiting for its first frame keeps showing "??".
    const bool waiting = m_capturing && !m_resultEnabled;
    for (int i = 0; i < 8 && !waiting; i++) {
        const wxString text = byteText(m_testFrame.bytes[i]);
        if (m_testBytes[i]->GetValue() != text)
            m_testBytes[i]->ChangeValue(text);
    }
    for (wxTextCtrl* field : m_testBytes)
        if (event.GetWindow() == field)
            field->SelectAll();
}

void eCanbusInputDialog::sendCaptureSelection()
{
    if (!m_capturing)
        return;
    const uint16_t selection =
        canInputCaptureSelection(m_messageObjectChoice->GetSelection(), m_frameOffsetChoice->GetSelection());
    sendItem9D(elementCommandTransport(), 1, selection);
}

void eCanbusInputDialog::startLiveCapture()
{
    if (!m_capturing) {
        m_capturing = true;
        m_resultEnabled = false;
        theLogStore.setPacketListener(this);
        m_resultLabel->SetLabel("??");
        m_resultLabel->SetForegroundColour(inFrame);
        for (wxTextCtrl* field : m_testBytes)
            field->ChangeValue("??");
    }
    sendCaptureSelection();
}

void eCanbusInputDialog::stopLiveCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_resultEnabled = true;
    if (theLogStore.getPacketListener() == this)
        theLogStore.setPacketListener(nullptr);
    showTestBytes();
    sendItem9E(elementCommandTransport());
}

void eCanbusInputDialog::onLogBlob(uint8_t, const uint8_t* data, int count)
{
    if (!m_capturing || !takeCapturedFrame(data, count, m_testFrame))
        return;
    m_resultEnabled = true;
    // A drain hands over many records at once: the fields show the last of them once.
    if (!m_showPending) {
        m_showPending = true;
        CallAfter(&eCanbusInputDialog::showCapturedFrame);
    }
}

void eCanbusInputDialog::showCapturedFrame()
{
    m_showPending = false;
    if (m_testLengthSpin->GetValue() != m_testFrame.length)
        m_testLengthSpin->SetValue(m_testFrame.length);
    showTestBytes();
    updateResult();
}

void eCanbusInputDialog::onLiveCapture(wxCommandEvent&)
{
    if (m_liveCaptureCheck->GetValue()) {
        startLiveCapture();
    } else {
        stopLiveCapture();
        updateResult();
    }
}

bool eCanbusInputDialog::validate()
{
    if (!m_adapter)
        return false;
    auto refuse = [this](const wxString& message, wxWindow* focus) {
        thePrompt().messageBox(message, productTitle, wxOK | wxCENTRE, this);
        focus->SetFocus();
        return false;
    };
    if (!overrideMode() &&
        !validateChannelNameControl(g_adapterManager, m_adapter, m_elementNumber, m_nameText, -1, true))
        return false;
    const int m = m_messageObjectChoice->GetSelection();
    if (m < 0 || m == m_createNewIndex)
        return refuse("Please specify CANbus Mob.", m_messageObjectChoice);
    if (m_frameOffsetChoice->GetSelection() < 0)
        return refuse("Please specify frame offset.", m_frameOffsetChoice);
    if (!m_quantityUnitHelper.validate())
        return false;
    if (overrideMode()) {
        bool ok = true;
        m_channelController.validate(ok, false);
        if (!ok)
            return false;
        // The controller holds only the lower end: the channels from "ecu.end" on are no ECU's.
        wxString error;
        const eOperandCode code = parseOperand(m_overrideChannelText->GetValue(), error);
        if (code < m_overrideFirst || code >= m_overrideEnd)
            return refuse(overrideRangeMessage, m_overrideChannelText);
    }
    return true;
}

void eCanbusInputDialog::saveElement()
{
    if (!m_adapter)
        return;
    auto write = [this](const char* id, int32_t value) {
        if (eMemoryMapEntry* e = member(id); e && e->type != varTypeConstant)
            e->setRaw(value, m_elementData);
    };
    const bool custom = m_dataFormatChoice->GetSelection() == 2;
    const int layout = std::max(0, m_dataFormatChoice->GetSelection());
    const int32_t defaultValue =
        isPlaceholder("timeoutValue") ? m_timeoutValueSpin->GetValue() : m_defaultValueSpin->GetValue();
    wxString name = m_nameText->GetValue();
    if (overrideMode()) {
        m_channelController.storeToVariable();
        name = ".";
    } else {
        write("overrideChannel", createNewChannel);
    }
    if (eMemoryMapEntry* nameEntry = member("name"))
        nameEntry->setString(name, m_elementData);
    write("mobIndex", m_messageObjectChoice->GetSelection());
    write("mobOffset", m_frameOffsetChoice->GetSelection());
    write("byteOffset", m_byteOffsetSpin->GetValue());
    write("dataFormat", layout * 2 + (m_typeChoice->GetSelection() == 1 ? 1 : 0));
    write("dataEndian", m_endianChoice->GetSelection() == 1 ? 1 : 0);
    write("bitCount", custom ? m_customBitCountSpin->GetValue() : m_bitCountSpin->GetValue());
    write("bitPosition", custom ? m_startBitSpin->GetValue() : m_bitPositionSpin->GetValue());
    write("multiplier", m_multiplierSpin->GetValue());
    write("divider", m_dividerSpin->GetValue());
    write("offset", m_offsetSpin->GetValue());
    write("holdPrevious", m_timeoutPreviousRadio->GetValue() ? 1 : 0);
    write("defaultValue", defaultValue);
    write("timeoutValue", m_timeoutValueSpin->GetValue());
    write("decimalPlaces", m_decimalPlacesSpin->GetValue());
    m_quantityUnitHelper.storeSelection(m_elementBytes.get(), m_elementNumber);
    m_adapter->updateChannelInfo(m_elementNumber);
    g_memoryMap.markVariableDirty(m_adapter->firstVariableIndex + m_elementNumber);
}

void eCanbusInputDialog::writeParameters(wxXmlNode* root)
{
    m_toolBarHelper.writeParameters(root);
    const int m = m_messageObjectChoice->GetSelection();
    const eCanbusMobAdapter* mobs = messageObjects();
    // No object, or "<Create new>": an empty name, which no object has.
    const wxString mobName = mobs && m >= 0 && m != m_createNewIndex ? mobs->getName(m) : wxString();
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
    node->AddAttribute("id", "mobName");
    node->AddAttribute("value", mobName);
    node->AddAttribute("type", "name");
    root->AddChild(node);
}

bool eCanbusInputDialog::readParameters(wxXmlNode* root)
{
    const bool result = m_toolBarHelper.readParameters(root);
    int m = -1;
    const eCanbusMobAdapter* mobs = messageObjects();
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetAttribute("id") != "mobName")
            continue;
        const wxString value = child->GetAttribute("value");
        m = mobs && !value.empty() ? mobs->findByName(value) : -1;
        break;
    }
    const int32_t offset = raw("mobOffset");
    if (m >= 0 && (offset < 0 || offset >= (1 << (mobs->getWidth(m) & 3))))
        m = -1;
    m_messageObjectChoice->SetSelection(m);
    fillFrameOffsetChoice(m, offset);
    return result;
}

void eCanbusInputDialog::onOK(wxCommandEvent&)
{
    if (!validate())
        return;
    stopLiveCapture();
    saveTestFrameSettings();
    EndModal(wxID_OK);
}

void eCanbusInputDialog::onCancel(wxCommandEvent&)
{
    stopLiveCapture();
    saveTestFrameSettings();
    EndModal(wxID_CANCEL);
}

int eCanbusInputDialog::runElementDialog()
{
    keepElementDialogOnScreen(*this);
    const int result = thePrompt().showModal(*this, "canbusInput");
    return result == wxID_OK ? itemDialogOk : itemDialogCancel;
}

int showCanbusInputDialog(eCanbusInputAdapter& adapter, bool isNew, int32_t i, const wxString& title)
{
    eCanbusInputDialog dialog(nullptr, title);
    dialog.initialize(&adapter, i, adapter.getElementData(i), isNew);
    const int result = dialog.runElementDialog();
    if (result == itemDialogOk)
        dialog.saveElement();
    return result;
}
