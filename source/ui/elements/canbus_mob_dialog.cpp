/*
 * Edits one CAN message object by moving values between the form's widgets and the adapter's
 * memory map entries. setElement has to run first, because the other methods work with the
 * adapter, index and data it stores. An edit is written to the entry and then uploaded, with a
 * capture request in the same packet; captured records return through onLogBlob and are shown
 * later by showCapturedRows. The loading flag holds back the handlers while widgets are filled,
 * and capturing pairs the listener's registration with its removal in stopCapture. validate stands
 * before both OK and the .CANX export.
 */
#include "ui/elements/canbus_mob_dialog.h"
#include "ui/element_dialog_fit.h"
#include "ui/channel_name_control.h"

#include "model/candatabase/canx_export.h"
#include "ui/candatabase/canx_export_commands.h"
#include "model/memorymap/configuration_writes.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/element_commands.h"
#include "core/packet_buffer.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/window_utilities.h"
#include "ui/elements/confirm_can_id_zero.h"
#include "ui/variable_choice.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {
// Lowest definition version at which the multiplexer rows are shown and checked; at 79 a compound
// type counts as not multiplexed.
constexpr uint16_t muxVersion = 80;
// Raw value of the "type" member that, together with muxVersion, makes the object multiplexed.
constexpr uint32_t compoundMuxType = 208;
const wxColour paleGrey(248, 248, 248);
// Backgrounds of the base ID field: which one is used depends on whether the stored ID equals the
// entered one.
const wxColour aligned(255, 255, 255);
const wxColour notAligned(255, 176, 176);

// Leaves a field alone when its text is the same, so steady capture data causes no needless
// redraws. ChangeValue, unlike SetValue, sends no text event.
void setText(wxTextCtrl* field, const wxString& text)
{
    if (field->GetValue() != text)
        field->ChangeValue(text);
}
} // namespace

// Holds just the events the form's table lacks. OK, Cancel and the edit events come through the
// base table, whose handlers are virtual and so land in the overrides here.
wxBEGIN_EVENT_TABLE(eCanbusMobDialog, eCanbusMobDialogBase)
    EVT_TOOL(eCanbusMobDialog::saveCanxToolId, eCanbusMobDialog::onSaveCanx)
    EVT_CLOSE(eCanbusMobDialog::onClose)
wxEND_EVENT_TABLE()

eCanbusMobDialog::eCanbusMobDialog(wxWindow* parent, const wxString& title)
    : eCanbusMobDialogBase(parent, wxID_ANY, title)
{
    SetIcon(theIconRegistry.getIcon("kvq_mob"));
    m_timeout->SetDigits(1);
    SetDefaultItem(FindWindow(wxID_OK));
    // Escape is treated as a press of Cancel and therefore passes through onCancel, which stops
    // the capture.
    SetEscapeId(wxID_CANCEL);
    initFrameRows();
}

// Does nothing more if a handler has already stopped the capture; otherwise it keeps the log store
// from holding a pointer to a destroyed dialog.
eCanbusMobDialog::~eCanbusMobDialog() { stopCapture(); }

// Fills all eight rows, including those that will be hidden, with placeholders that stay until a
// record for that row is shown.
void eCanbusMobDialog::initFrameRows()
{
    for (int r = 0; r < frameRows; r++) {
        m_rowLength[r]->ChangeValue("?");
        m_rowFrequency[r]->ChangeValue("?");
        m_rowLength[r]->SetBackgroundColour(paleGrey);
        m_rowFrequency[r]->SetBackgroundColour(paleGrey);
        for (int i = 0; i < 8; i++) {
            m_rowData[r][i]->ChangeValue("??");
            m_rowData[r][i]->SetBackgroundColour(paleGrey);
        }
    }
}

// Stores the target before anything else, since the toolbar and loadElement both use it. The
// adapter is kept as a plain pointer and must outlive the dialog.
void eCanbusMobDialog::setElement(eCanbusMobAdapter* newAdapter, int32_t newIndex, int32_t elementData, bool reload)
{
    adapter = newAdapter;
    index = newIndex;
    data = elementData;
    toolBarHelper.createOwnToolBar(this, this, adapter, index, true);
    if (wxToolBar* bar = toolBarHelper.toolBar) {
        bar->InsertTool(2, saveCanxToolId, "Save .CANX file", theIconRegistry.getBitmap("saveCanx"), wxNullBitmap,
                        wxITEM_NORMAL, "Save .CANX file");
        // A tool inserted into an existing toolbar appears only after Realize.
        bar->Realize();
    }
    loadElement(reload);
}

uint16_t eCanbusMobDialog::configVersion() const { return g_memoryMap.definitionVersion; }

// Gives the type chosen in the dialog, which may differ from the stored one until the next write.
// Without an adapter or a "type" member the result is 0.
uint32_t eCanbusMobDialog::selectedType() const
{
    const eMemoryMapEntry* type = adapter ? adapter->mobMember("type") : nullptr;
    if (!type)
        return 0;
    // A stored type the enumeration lacks stays as it is.
    if (m_type->GetSelection() == wxNOT_FOUND)
        return uint32_t(type->getRaw(data));
    return uint32_t(getVariableChoiceValue(m_type, type));
}

bool eCanbusMobDialog::isMultiplexed() const
{
    return selectedType() == compoundMuxType && configVersion() >= muxVersion;
}

// Takes the settings from the widgets, not from the entry, so callers see edits that are not yet
// written.
eCanbusMuxSettings eCanbusMobDialog::readMuxSettings() const
{
    const int selection = m_muxType->GetSelection();
    const auto startValue = uint16_t(m_muxStart->GetValue());
    if (selection == wxNOT_FOUND) {
        // Nothing chosen: a fixed type of the Bit count's width.
        eCanbusMuxSettings m;
        // The field is placed at the top of the 64 bits: a bit count of 8 gives position 56, and
        // 16 gives 48. The spin control's range of 1 to 16 keeps the subtraction positive.
        m.startValue = startValue;
        m.bitCount = uint8_t(m_bitCount->GetValue());
        m.bitPosition = uint8_t(64 - m.bitCount);
        return m;
    }
    // The selection index is cast straight to eMuxKind, so the order of the choice's strings must
    // match the enumeration.
    return muxSettingsOf(eMuxKind(selection), startValue, uint8_t(m_endian->GetSelection() == 1 ? 1 : 0),
                         uint8_t(m_bitCount->GetValue()), uint8_t(m_startBit->GetValue()));
}

void eCanbusMobDialog::loadElement(bool)
{
    if (!adapter)
        return;
    // Setting a spin control may raise events; with this flag set the handlers return instead of
    // writing half-loaded widgets back to the entry.
    loading = true;
    // A member the adapter doesn't have reads as 0.
    auto raw = [this](const char* id) {
        const eMemoryMapEntry* e = adapter->mobMember(id);
        return e ? e->getRaw(data) : 0;
    };
    if (const eMemoryMapEntry* name = adapter->mobMember("name"))
        m_name->ChangeValue(name->getValueString(data));
    m_canbus->SetSelection(raw("canifChannel") == 1 ? 1 : 0);
    // The mask keeps the index within the four size choices: a raw 2 selects "4 frames", and a raw
    // 5 would select index 1.
    m_size->SetSelection(int(raw("width") & 3));
    if (const eMemoryMapEntry* timeout = adapter->mobMember("timeout"))
        m_timeout->SetValue(timeout->getValue(data));
    idControls.attach(uint32_t(raw("canbusID")), m_baseId, m_idType);
    const eMemoryMapEntry* type = adapter->mobMember("type");
    fillVariableChoice(m_type, type, raw("type"));
    m_mainSizer->Show(m_typeRow, type && type->type != varTypeConstant, true);

    // Keeps the low 16 bits to fit the field's range, so a raw -1 would show as FFFF.
    m_muxStart->SetValue(raw("muxStartValue") & 0xFFFF);
    m_bitCount->SetValue(raw("muxBitCount"));
    m_startBit->SetValue(raw("muxBitPosition"));
    m_endian->SetSelection(raw("muxEndian") == 1 ? 1 : 0);
    // The kind has no member of its own; it is worked out from the stored endian, bit count and
    // position.
    m_muxType->SetSelection(
        int(muxKindOf(uint32_t(raw("muxEndian")), uint32_t(raw("muxBitCount")), uint32_t(raw("muxBitPosition")))));

    // Row visibility has to be settled before the fit, which measures what is shown. On the first
    // load all frame rows are still visible at that point, and showRows hides the surplus
    // afterwards.
    updateMuxRows();
    fitDialogToSizer(this, true, -1);
    refitElementDialog(*this);
    updateFrameLabels();
    showRows(1 << m_size->GetSelection());
    // Registers the listener once, even if loadElement runs again for a reload.
    if (!capturing) {
        capturing = true;
        theLogStore.setPacketListener(this);
    }
    // Must be cleared before the upload, which returns at once while loading. As capturing is
    // already set, this first upload also carries the capture request.
    loading = false;
    uploadElement(false);
}

// Writes every widget to the entry and skips members the adapter lacks. Besides OK, the type,
// endian and multiplexer handlers call it, so name and timeout go along with those edits. The
// unnamed adapter argument is ignored in favour of the stored one.
void eCanbusMobDialog::saveElement(eCustomAdapter*, int32_t, int32_t elementData)
{
    if (!adapter)
        return;
    auto write = [this, elementData](const char* id, int32_t value) {
        if (eMemoryMapEntry* e = adapter->mobMember(id))
            e->setRaw(value, elementData);
    };
    if (eMemoryMapEntry* name = adapter->mobMember("name"))
        name->setString(m_name->GetValue(), elementData);
    write("canifChannel", m_canbus->GetSelection());
    write("canbusID", int32_t(idControls.getId()));
    write("type", int32_t(selectedType()));
    write("width", m_size->GetSelection());
    if (eMemoryMapEntry* timeout = adapter->mobMember("timeout"))
        timeout->setValue(m_timeout->GetValue(), elementData);
    const eCanbusMuxSettings mux = readMuxSettings();
    write("muxStartValue", mux.startValue);
    write("muxEndian", mux.endian);
    write("muxBitCount", mux.bitCount);
    write("muxBitPosition", mux.bitPosition);
    // Turns the position within the adapter into a memory map variable index: with a first index
    // of 40, element 3 is variable 43.
    g_memoryMap.markVariableDirty(adapter->firstVariableIndex + index);
}

// The start value and kind belong to any multiplexed object, while endian, bit count and start bit
// are shown for the custom kind only. It does no layout itself; callers fit the dialog afterwards.
void eCanbusMobDialog::updateMuxRows()
{
    const bool mux = isMultiplexed();
    const bool custom = mux && m_muxType->GetSelection() == int(eMuxKind::custom);
    m_mainSizer->Show(m_muxStartRow, mux, true);
    m_mainSizer->Show(m_muxTypeRow, mux, true);
    m_mainSizer->Show(m_endianRow, custom, true);
    m_mainSizer->Show(m_bitCountRow, custom, true);
    m_mainSizer->Show(m_startBitRow, custom, true);
}

// Stores width, type and the aligned form of the ID, but leaves the typed ID in the field. If
// 0x101 were aligned to 0x100, the entry would get 0x100 while the field kept 101 and changed
// colour.
void eCanbusMobDialog::applyIdentifier()
{
    if (!adapter)
        return;
    // The selection is the exponent of the frame count: 0, 1, 2 and 3 stand for 1, 2, 4 and 8
    // frames.
    const auto w = uint32_t(m_size->GetSelection());
    const uint32_t t = selectedType();
    const uint32_t id = idControls.getId();
    const uint32_t written = mobAlignedId(id, t, w);
    auto write = [this](const char* member, int32_t value) {
        if (eMemoryMapEntry* e = adapter->mobMember(member))
            e->setRaw(value, data);
    };
    write("width", int32_t(w));
    write("canbusID", int32_t(written));
    write("type", int32_t(t));
    g_memoryMap.markVariableDirty(adapter->firstVariableIndex + index);
    m_baseId->SetBackgroundColour(written == id ? aligned : notAligned);
    m_baseId->Refresh();
}

// Uses the adapter without a check, so callers must have made sure it is set.
wxString eCanbusMobDialog::maximumMessage() const
{
    return wxString::Format("There can be maximum %i Message Objects per each CAN1/CAN2 channel.",
                            int(adapter->getMaxPerBus()));
}

// Sends the entry as it stands in the memory map, so edits have to be written before this call.
void eCanbusMobDialog::uploadElement(bool showMessage)
{
    if (!adapter || loading)
        return;
    const auto bus = uint8_t(m_canbus->GetSelection() == 1 ? 1 : 0);
    // One is added for this object: with a maximum of 15, a count of 14 passes and a count of 15
    // is refused. Widening to 64 bits keeps the addition from wrapping.
    if (uint64_t(adapter->countOnBus(bus, index)) + 1 > adapter->getMaxPerBus()) {
        // The message appears once per dialog, because the flag is never set again. It is cleared
        // before the box opens, so events handled meanwhile can't open a second one.
        if (showMessage && maximumArmed) {
            maximumArmed = false;
            thePrompt().messageBox(maximumMessage(), productTitle, wxOK | wxCENTRE, this);
        }
        return;
    }
    // Frame times are measured from the latest upload, so each upload restarts the clock.
    uploadStart = stopwatchNow();
    ePacketBuffer packet;
    g_memoryMap.prepareSingleVariable(packet, adapter->firstVariableIndex + index);
    // Added after the variable, so the request follows the new settings within the packet.
    if (capturing)
        addItem9D(packet, 1, mobCaptureRequest(index, configVersion()));
    // Lives until the method returns and so covers the send below.
    eDrainedLock lock;
    sendCommandPacket(packet);
}

// Shows the first n rows and hides the rest. rowsShown starts at -1, so the first call always
// takes effect.
void eCanbusMobDialog::showRows(int n)
{
    if (n == rowsShown)
        return;
    for (int r = 0; r < frameRows; r++)
        m_framesSizer->Show(m_rowSizer[r], r < n, true);
    rowsShown = n;
    Layout();
}

// The order matters: the entry is written first, then the packet is built from the memory map, and
// only then do rows and labels follow.
void eCanbusMobDialog::refreshFrames()
{
    applyIdentifier();
    uploadElement(true);
    showRows(1 << m_size->GetSelection());
    updateFrameLabels();
}

// Shows all eight rows before fitting, so the dialog gets room for the largest size and needn't
// grow when more frames are chosen; refreshFrames then hides the extra ones. Freezing hides these
// steps from the user.
void eCanbusMobDialog::onTypeChoice()
{
    Freeze();
    updateMuxRows();
    showRows(frameRows);
    fitDialogToSizer(this, false, -1);
    refitElementDialog(*this);
    // Stores the ID as entered along with the multiplexer settings; applyIdentifier, run by
    // refreshFrames, then replaces the ID with its aligned form.
    saveElement(adapter, index, data);
    refreshFrames();
    Thaw();
}

void eCanbusMobDialog::updateFrameLabels()
{
    const eCanbusMuxSettings mux = readMuxSettings();
    const wxArrayString labels = mobFrameLabels(idControls.getId(), selectedType(), uint32_t(m_size->GetSelection()),
                                                isMultiplexed(), mux.startValue, mux.bitCount);
    // Stops at the shorter of the two counts; rows without a new label keep their old text.
    for (size_t r = 0; r < labels.size() && r < size_t(frameRows); r++)
        if (m_rowLabel[r]->GetLabel() != labels[r])
            m_rowLabel[r]->SetLabel(labels[r]);
}

// Serves both the spin and the text event of the base ID field, so typing uploads at each change.
// The row count can't change here and is left alone.
void eCanbusMobDialog::onIdentifierChanged()
{
    if (loading)
        return;
    applyIdentifier();
    uploadElement(true);
    updateFrameLabels();
}

void eCanbusMobDialog::onBaseIdSpin(wxSpinEvent&) { onIdentifierChanged(); }
void eCanbusMobDialog::onBaseIdText(wxCommandEvent&) { onIdentifierChanged(); }

void eCanbusMobDialog::onMuxSpin(wxSpinEvent&)
{
    if (loading)
        return;
    // The full save is needed because refreshFrames writes only width, ID and type, not the
    // multiplexer members.
    saveElement(adapter, index, data);
    refreshFrames();
}

void eCanbusMobDialog::onMuxText(wxCommandEvent&)
{
    if (loading)
        return;
    saveElement(adapter, index, data);
    refreshFrames();
}

// The form sends the events of all its choices here, so the source widget decides what has to be
// written.
void eCanbusMobDialog::onChoice(wxCommandEvent& event)
{
    if (loading || !adapter)
        return;
    const wxObject* source = event.GetEventObject();
    // The channel is written directly, as applyIdentifier doesn't cover it.
    if (source == m_canbus) {
        if (eMemoryMapEntry* bus = adapter->mobMember("canifChannel"))
            bus->setRaw(m_canbus->GetSelection(), data);
        g_memoryMap.markVariableDirty(adapter->firstVariableIndex + index);
        uploadElement(true);
    } else if (source == m_size) {
        refreshFrames();
    } else if (source == m_type || source == m_muxType) {
        onTypeChoice();
    } else if (source == m_endian) {
        saveElement(adapter, index, data);
        refreshFrames();
    } else if (source == m_idType) {
        idControls.onTypeChanged();
    }
}

// Clearing Live Capture only drops records here, so the last values stay visible and the listener
// remains registered.
void eCanbusMobDialog::onLogBlob(uint8_t, const uint8_t* bytes, int length)
{
    if (!capturing || !m_liveCapture->GetValue())
        return;
    eMobCaptureRecord record;
    if (!parseMobCaptureRecord(bytes, length, record))
        return;
    // Only the newest record of a row is kept; older ones not yet shown are overwritten.
    lastFrame[record.row] = record;
    frameSeconds[record.row] = stopwatchSeconds(uploadStart);
    rowDirty[record.row] = true;
    // A drain hands over many records at once: the fields show the last of each row once.
    if (!flushPending) {
        flushPending = true;
        CallAfter(&eCanbusMobDialog::showCapturedRows);
    }
}

void eCanbusMobDialog::showCapturedRows()
{
    // Cleared before the rows are read, so a record arriving afterwards can queue another pass.
    flushPending = false;
    for (int r = 0; r < frameRows; r++) {
        if (!rowDirty[r])
            continue;
        rowDirty[r] = false;
        const eMobCaptureTexts texts = mobCaptureTexts(lastFrame[r], frameSeconds[r]);
        setText(m_rowLength[r], texts.length);
        for (int i = 0; i < 8; i++)
            setText(m_rowData[r][i], texts.data[i]);
        setText(m_rowFrequency[r], texts.rate);
    }
}

// May be called repeatedly: OK, Cancel, closing and the destructor all use it. Clearing the flag
// first also makes onLogBlob ignore anything that still arrives.
void eCanbusMobDialog::stopCapture()
{
    if (!capturing)
        return;
    capturing = false;
    theLogStore.setPacketListener(nullptr);
    sendItem9E(elementCommandTransport());
}

// Runs the checks in order and stops at the first failure, mostly moving the focus to the field
// concerned. The ID overlap is the one finding reported as a warning the user can accept with
// Continue.
bool eCanbusMobDialog::validate()
{
    if (!adapter)
        return false;
    sendFocusEvent(m_timeout);
    if (!validateChannelNameControl(g_adapterManager, adapter, index, m_name, -1, true))
        return false;
    // Checks the value in the field, not the stored one, which applyIdentifier has already
    // aligned; otherwise a misaligned entry would go unnoticed.
    const auto base = uint32_t(m_baseId->GetValue());
    if (base == 0 && !confirmCanIdZero(this)) {
        m_baseId->SetFocus();
        return false;
    }
    const uint32_t t = selectedType();
    const auto w = uint32_t(m_size->GetSelection());
    if (const wxString message = mobAlignmentMessage(base, t, w); !message.empty()) {
        thePrompt().messageBox(message, productTitle, wxOK | wxCENTRE, this);
        m_baseId->SetFocus();
        return false;
    }
    // The same limit as in uploadElement, but reported on each attempt because it blocks OK.
    const auto bus = uint8_t(m_canbus->GetSelection() == 1 ? 1 : 0);
    if (uint64_t(adapter->countOnBus(bus, index)) + 1 > adapter->getMaxPerBus()) {
        thePrompt().messageBox(maximumMessage(), productTitle, wxOK | wxCENTRE, this);
        m_canbus->SetFocus();
        return false;
    }
    const uint32_t id = idControls.getId();
    const eCanbusMuxSettings mux = readMuxSettings();
    // A negative result means no conflict; otherwise it is the index of the other object.
    const int32_t k = adapter->findConflictingMessageObject(bus, index, id, w, t, mux);
    if (k >= 0) {
        const bool current = configVersion() >= muxVersion;
        // Each ID is followed by the number of IDs it covers, so a base of 0x100 covering four
        // reads 0x100/4.
        wxString message = wxString::Format("The ID 0x%X/%i is overlapping ID 0x%X/%i in '%s'.", id,
                                            int(getMobIdCount(t, w)), adapter->getCanbusId(k),
                                            int(getMobIdCount(adapter->getType(k), adapter->getWidth(k))),
                                            adapter->getName(k));
        if (!current)
            message += "\nSome frames may not be received.";
        wxArrayString labels;
        labels.Add(current ? "Continue" : "Continue anyway");
        labels.Add("Edit");
        if (thePrompt().labelledMessage("mobOverlap", message, productTitle, wxOK | wxCANCEL | wxICON_WARNING, labels,
                                        wxOK, this) != wxOK) {
            m_baseId->SetFocus();
            return false;
        }
    }
    if (t == compoundMuxType && configVersion() >= muxVersion) {
        wxString message;
        // With no kind selected the check runs as for bits8, while the settings still carry the
        // width from the Bit count field.
        const eMuxFault fault =
            checkMux(m_muxType->GetSelection() == wxNOT_FOUND ? eMuxKind::bits8 : eMuxKind(m_muxType->GetSelection()),
                     mux, message);
        if (fault != eMuxFault::none) {
            thePrompt().messageBox(message, productTitle, wxOK | wxCENTRE, this);
            (fault == eMuxFault::startBit ? static_cast<wxWindow*>(m_startBit) : m_muxStart)->SetFocus();
            return false;
        }
    }
    return true;
}

// Restores nothing itself: edits are already in the memory map, and the caller learns of the
// cancel from the result.
void eCanbusMobDialog::onCancel(wxCommandEvent&)
{
    stopCapture();
    EndModal(itemDialogRevert);
}

void eCanbusMobDialog::onClose(wxCloseEvent& event)
{
    stopCapture();
    // EndModal is only valid for a modal dialog; otherwise skipping leaves the close to the
    // default handling.
    if (IsModal())
        EndModal(itemDialogRevert);
    else
        event.Skip();
}

void eCanbusMobDialog::onOK(wxCommandEvent& event)
{
    // Returning without Skip keeps the dialog open; the Skip at the end lets wxDialog finish with
    // wxID_OK.
    if (!validate())
        return;
    stopCapture();
    event.Skip();
}

void eCanbusMobDialog::onSaveCanx(wxCommandEvent&)
{
    // Exports only what would also pass OK. The timeout comes from the entry, whereas name, ID and
    // multiplexer settings come from the widgets.
    if (!adapter || !validate())
        return;
    const eMemoryMapEntry* timeout = adapter->mobMember("timeout");
    exportMessageObject(this, m_name->GetValue(), index & 0xFF, idControls.getId(), selectedType(),
                        1u << m_size->GetSelection(), timeout ? uint32_t(timeout->getRaw(data)) : 0,
                        readMuxSettings());
}

int eCanbusMobDialog::runElementDialog()
{
    keepElementDialogOnScreen(*this);
    const int result = thePrompt().showModal(*this, "canbusMob");
    // Any result other than wxID_OK counts as a revert, including the code passed to EndModal by
    // onCancel.
    return result == wxID_OK ? itemDialogOk : itemDialogRevert;
}

// The dialog lives on the stack, so its destructor ends any capture still running when this
// returns.
int showCanbusMobDialog(eCanbusMobAdapter& adapter, bool, int32_t i, const wxString& title)
{
    eCanbusMobDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, title);
    dialog.setElement(&adapter, i, adapter.getElementData(i), false);
    const int result = dialog.runElementDialog();
    // The name and timeout reach the element only here.
    if (result == itemDialogOk)
        dialog.saveElement(&adapter, i, adapter.getElementData(i));
    return result;
}
