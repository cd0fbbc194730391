#include "ui/elements/canbus_export_dialog.h"
#include "ui/element_dialog_fit.h"
#include "ui/channel_name_control.h"

#include "model/candatabase/canx_export.h"
#include "model/candatabase/canx_writer.h"
#include "model/logmap/channel_names.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/elements/confirm_can_id_zero.h"
#include "ui/variable_choice.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
const wxColour red(255, 0, 0);
constexpr int idMask = 0x1FFFFFFF;
} // namespace

eCanbusExportDialog::eCanbusExportDialog(wxWindow* parent, const wxString& title)
    : eCanbusExportDialogBase(parent, wxID_ANY, title)
{
    SetIcon(theIconRegistry.getIcon("kvq_outputCAN"));
    m_name->SetMaxLength(30);
    SetDefaultItem(FindWindow(wxID_OK));
    m_id->SetBase(16);
    m_id->SetValue(0);
    for (wxSpinCtrl* custom : m_custom)
        custom->SetRange(1, 1000);
}

eMemoryMapEntry* eCanbusExportDialog::member(const char* format, int n) const
{
    if (!adapter)
        return nullptr;
    return adapter->exportMember(n ? wxString::Format(format, n) : wxString(format));
}

bool eCanbusExportDialog::hasMultipliers() const
{
    const eMemoryMapEntry* m = member("multiplier%i", 1);
    return m && m->type != varTypeConstant;
}

void eCanbusExportDialog::setElement(eCanbusExportAdapter* newAdapter, int32_t newIndex, int32_t elementData)
{
    adapter = newAdapter;
    index = newIndex;
    data = elementData;
    toolBarHelper.createOwnToolBar(this, this, adapter, index, true);
    toolBarHelper.connectToolEvents(m_saveCanx);
    for (int k = 0; k < exportRows; k++) {
        rowControllers[k].attachToVariable(this, m_channel[k], m_channelButton[k], member("channel%i", k + 1), data,
                                           nullptr, 0);
        toolBarHelper.addChannelController(&rowControllers[k]);
    }
    triggerController.attachToVariable(this, m_trigger, m_triggerButton, member("triggerChannel"), data, nullptr, 0);
    toolBarHelper.addChannelController(&triggerController);
    loadElement(false);
}

void eCanbusExportDialog::loadElement(bool)
{
    if (!adapter)
        return;
    auto raw = [this](const char* id, int n = 0) {
        const eMemoryMapEntry* e = member(id, n);
        return e ? e->getRaw(data) : 0;
    };
    if (const eMemoryMapEntry* name = member("name"))
        m_name->ChangeValue(name->getValueString(data));
    const bool multipliers = hasMultipliers();
    for (int k = 0; k < exportRows; k++) {
        fillEnumChoice(m_format[k], adapter->formatList, raw("format%i", k + 1));
        m_channel[k]->ChangeValue(formatOperand(eOperandCode(raw("channel%i", k + 1)), true));
        const int32_t stored = multipliers ? raw("multiplier%i", k + 1) : 0;
        const int item = exportMultiplierItem(stored);
        m_multiplier[k]->SetSelection(item);
        m_multiplier[k]->Enable(multipliers);
        m_custom[k]->Show(item == multiplierCustomItem);
        m_custom[k]->SetValue(stored == 0 ? 1 : stored);
    }
    m_canbus->SetSelection(raw("canifChannel") == 1 ? 1 : 0);
    m_frequency->SetValue(raw("frequency") & 0xFF);
    idControls.attach(uint32_t(raw("canbusID")), m_id, m_idType);
    const eMemoryMapEntry* trigger = member("triggerChannel");
    m_trigger->ChangeValue(formatOperand(eOperandCode(raw("triggerChannel")), true));
    m_edge->SetSelection(raw("triggerEdge") == 0 ? 1 : 0);
    m_mode->SetSelection(raw("triggerChannel") != noOperand ? 1 : 0);
    const bool triggers = trigger && trigger->type != varTypeConstant;
    if (triggers)
        m_frequencyLabel->SetMinSize(wxDefaultSize);
    m_modeLabel->Show(triggers);
    m_mode->Show(triggers);
    m_dlc->SetValue(raw("dlc"));
    const eMemoryMapEntry* dlc = member("dlc");
    const bool hasDlc = dlc && dlc->type != varTypeConstant;
    m_dlcLabel->Show(hasDlc);
    m_dlc->Show(hasDlc);
    updateRows();
    updateTransmitMode();
}

std::array<int32_t, exportRows> eCanbusExportDialog::shownFormats() const
{
    std::array<int32_t, exportRows> formats{};
    for (int k = 0; k < exportRows; k++)
        formats[size_t(k)] = getEnumChoiceValue(m_format[k], adapter ? adapter->formatList : nullptr);
    return formats;
}

void eCanbusExportDialog::updateRows()
{
    const auto states = exportRowStates(shownFormats(), uint32_t(m_dlc->GetValue()));
    const bool multipliers = hasMultipliers();
    const wxColour normal = m_name->GetForegroundColour();
    for (int k = 0; k < exportRows; k++) {
        const bool on = states[size_t(k)].enabled;
        m_rowLabel[k]->Enable(on);
        m_format[k]->Enable(on);
        m_channel[k]->Enable(on);
        m_channelButton[k]->Enable(on);
        if (multipliers) {
            m_multiplier[k]->Enable(on);
            m_custom[k]->Enable(on && m_custom[k]->IsShown());
        }
        const wxColour colour = states[size_t(k)].beyond ? red : normal;
        if (m_rowLabel[k]->GetForegroundColour() != colour) {
            m_rowLabel[k]->SetForegroundColour(colour);
            m_rowLabel[k]->Refresh();
        }
    }
}

void eCanbusExportDialog::updateTransmitMode()
{
    const bool cycle = m_mode->GetSelection() != 1;
    m_frequencyLabel->Show(cycle);
    m_frequency->Show(cycle);
    for (wxWindow* w : {static_cast<wxWindow*>(m_edgeLabel), static_cast<wxWindow*>(m_edge),
                        static_cast<wxWindow*>(m_triggerLabel), static_cast<wxWindow*>(m_trigger),
                        static_cast<wxWindow*>(m_triggerButton)})
        w->Show(!cycle);
    Layout();
    m_mainSizer->Fit(this);
}

void eCanbusExportDialog::onChoice(wxCommandEvent& event)
{
    const wxObject* source = event.GetEventObject();
    if (source == m_idType) {
        idControls.onTypeChanged();
        return;
    }
    if (source == m_mode) {
        updateTransmitMode();
        return;
    }
    for (int k = 0; k < exportRows; k++) {
        if (source == m_multiplier[k]) {
            const bool custom = m_multiplier[k]->GetSelection() == multiplierCustomItem;
            m_custom[k]->Show(custom);
            m_custom[k]->Enable(custom);
            Layout();
            return;
        }
        if (source == m_format[k]) {
            updateRows();
            return;
        }
    }
}

void eCanbusExportDialog::onDlcSpin(wxSpinEvent&) { updateRows(); }
void eCanbusExportDialog::onDlcText(wxCommandEvent&) { updateRows(); }

bool eCanbusExportDialog::checkFrameLimit()
{
    const uint32_t can1 = adapter->getBusFrequencySum(0, index);
    const uint32_t can2 = adapter->getBusFrequencySum(1, index);
    const wxString message = exportFrameLimitMessage(can1, can2, m_canbus->GetSelection() == 1 ? 1 : 0,
                                                     uint32_t(m_frequency->GetValue()), g_memoryMap.definitionVersion);
    if (message.empty())
        return true;
    thePrompt().messageBox(message, productTitle, wxOK | wxICON_INFORMATION, this);
    return false;
}

bool eCanbusExportDialog::validate()
{
    if (!adapter)
        return false;
    m_name->SetFocus();
    rowFormat.fill(0);
    rowChannel.fill(noOperand);
    rowMultiplier.fill(1);
    if (!validateChannelNameControl(g_adapterManager, adapter, index, m_name, -1, true))
        return false;
    if (m_mode->IsShown() && m_mode->GetSelection() == 1) {
        bool ok = true;
        triggerController.validate(ok, true);
        if (!ok)
            return false;
    }
    uint32_t start = 0;
    const uint32_t dlc = uint32_t(m_dlc->GetValue());
    for (int k = 0; k < exportRows; k++) {
        if (!m_channel[k]->IsEnabled())
            continue;
        const int32_t format = getEnumChoiceValue(m_format[k], adapter->formatList);
        const wxString text = m_channel[k]->GetValue();
        if (!text.empty()) {
            wxString error;
            const eOperandCode code = parseOperand(text, error);
            if (code == invalidOperand) {
                thePrompt().messageBox(error, productTitle, wxOK | wxCENTRE, nullptr);
                m_channel[k]->SetFocus();
                return false;
            }
            if (const wxString message = exportSpaceMessage(start, format, dlc, text); !message.empty()) {
                thePrompt().messageBox(message, productTitle, wxOK | wxCENTRE, nullptr);
                m_channel[k]->SetFocus();
                return false;
            }
            rowChannel[size_t(k)] = code;
        }
        rowFormat[size_t(k)] = uint8_t(format);
        rowMultiplier[size_t(k)] =
            uint16_t(exportMultiplierValue(m_multiplier[k]->GetSelection(), m_custom[k]->GetValue()));
        start += getExportValueSize(format);
    }
    if (!checkFrameLimit()) {
        m_frequency->SetFocus();
        return false;
    }
    const uint32_t id = uint32_t(m_id->GetValue()) & idMask;
    if (id == 0 && !confirmCanIdZero(this)) {
        m_id->SetFocus();
        return false;
    }
    if (const wxString message = exportReservedIdMessage(id, m_canbus->GetSelection() == 1 ? 1 : 0);
        !message.empty()) {
        thePrompt().messageBox(message, productTitle, wxOK | wxICON_WARNING, nullptr);
        m_id->SetFocus();
        return false;
    }
    return true;
}

void eCanbusExportDialog::saveElement()
{
    if (!adapter)
        return;
    auto write = [this](const char* id, int n, int32_t value) {
        if (eMemoryMapEntry* e = member(id, n))
            e->setRaw(value, data);
    };
    if (eMemoryMapEntry* name = member("name"))
        name->setString(m_name->GetValue(), data);
    for (int k = 0; k < exportRows; k++) {
        write("format%i", k + 1, rowFormat[size_t(k)]);
        write("channel%i", k + 1, rowChannel[size_t(k)]);
        write("multiplier%i", k + 1, rowMultiplier[size_t(k)]);
    }
    write("canifChannel", 0, m_canbus->GetSelection());
    write("canbusID", 0, int32_t(idControls.getId()));
    if (m_mode->GetSelection() != 1) {
        write("triggerChannel", 0, noOperand);
        write("triggerEdge", 0, 1);
        write("frequency", 0, m_frequency->GetValue() & 0xFF);
    } else {
        triggerController.storeToVariable();  // also a name typed without leaving the field
        write("triggerEdge", 0, m_edge->GetSelection() == 1 ? 0 : 1);
        write("frequency", 0, 10);
    }
    write("dlc", 0, m_dlc->GetValue() & 0xFF);
    g_memoryMap.markVariableDirty(adapter->firstVariableIndex + index);
}

bool eCanbusExportDialog::writeCanxFile(const wxString& path)
{
    std::array<eExportCanxRow, exportRows> rows{};
    for (size_t k = 0; k < rows.size(); k++)
        rows[k] = {rowFormat[k], rowChannel[k]};
    const bool saved = saveCANXFile(path, makeExportCanx(m_name->GetValue(), uint32_t(m_id->GetValue()) & idMask,
                                                         m_canbus->GetSelection() == 1 ? 1 : 0,
                                                         m_idType->GetSelection() == 1,
                                                         uint32_t(m_frequency->GetValue()), rows));
    return saved;
}

void eCanbusExportDialog::onSaveCanx(wxCommandEvent&)
{
    if (!validate())
        return;
    const wxString path =
        thePrompt().fileDialog("Save CANX file", canxExportFolder(), m_name->GetValue(),
                               "CAN Export file (*.canx)|*.canx", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, theMainFrame);
    if (!path.empty())
        writeCanxFile(path);
}

void eCanbusExportDialog::onOk(wxCommandEvent& event)
{
    if (validate())
        event.Skip();
}

int eCanbusExportDialog::runElementDialog()
{
    keepElementDialogOnScreen(*this);
    const int result = thePrompt().showModal(*this, "canbusExport");
    return result == wxID_OK ? itemDialogOk : itemDialogCancel;
}

int showCanbusExportDialog(eCanbusExportAdapter& adapter, bool, int32_t i, const wxString& title)
{
    eCanbusExportDialog dialog(nullptr, title);
    dialog.setElement(&adapter, i, adapter.getElementData(i));
    const int result = dialog.runElementDialog();
    if (result == itemDialogOk)
        dialog.saveElement();
    return result;
}
