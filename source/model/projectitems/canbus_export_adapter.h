#pragma once
// The CAN export frames: each element makes the device send one frame, periodically or on an
// edge of a trigger channel, packed from up to eight channel values. The kind has no channels
// of its own. Also the text form of CAN identifiers that the other CAN kinds show.
#include "model/projectitems/custom_adapter.h"

#include <functional>

class eParamList;

// "0x%08X" of the low 29 bits for an extended identifier (bit 29), else "0x%03X" of the low 11.
wxString formatCanId(uint32_t identifier);
// Bytes of one exported value: 1 for codes 0 and 4, 2 for 1 and 2, 4 for every other code.
uint32_t getExportValueSize(int32_t format);

class eCanbusExportAdapter : public eCustomAdapter {
public:
    eCanbusExportAdapter(const wxString& namePrefix, const wxString& iconName);

    // The values the frame's length holds, "(empty)" for a length of 0.
    wxString getFormulaText(int32_t i) const override;
    // "send <id> @ CAN<n>, ", the length from version 82 on, then the rate or the trigger.
    wxString getDetailsText(int32_t i) const override;

    uint32_t getCanbusId(int32_t i) const;
    int32_t getCanifChannel(int32_t i) const;
    int32_t getDlc(int32_t i) const;
    int32_t getFrequency(int32_t i) const;
    // Rates of the used frames on the bus but the skipped one (the dialog's per-bus limit).
    uint32_t getBusFrequencySum(uint8_t bus, int32_t skipped) const;
    // Value n (1..8): its format code, channel operand and multiplier.
    int32_t getFormat(int32_t i, int n) const;
    uint16_t getChannel(int32_t i, int n) const;
    int32_t getMultiplier(int32_t i, int n) const;

    // The element's members for its dialog ("canbusID", "format1" .. "multiplier8", ...); older
    // definitions' placeholders are constants.
    eMemoryMapEntry* exportMember(const wxString& id) const;
    // Opens the CAN export dialog where one is installed, the generic element dialog otherwise.
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;

    const eParamList* formatList = nullptr;

private:
    eMemoryMapEntry* canbusIdMember = nullptr;
    eMemoryMapEntry* frequencyMember = nullptr;
    eMemoryMapEntry* busMember = nullptr;
    eMemoryMapEntry* dlcMember = nullptr;
    eMemoryMapEntry* formatMembers[8] = {};
    eMemoryMapEntry* channelMembers[8] = {};
    eMemoryMapEntry* multiplierMembers[8] = {};
    eMemoryMapEntry* triggerChannelMember = nullptr;
    eMemoryMapEntry* triggerEdgeMember = nullptr;
};

using eCanbusExportDialogFn =
    std::function<int(eCanbusExportAdapter& adapter, bool isNew, int32_t i, const wxString& title)>;
eCanbusExportDialogFn installCanbusExportDialog(eCanbusExportDialogFn dialog);

// The member of value n (1..8) of a run named prefix + number: definitions number such runs
// from 1, arrays of a structure from 0.
eMemoryMapEntry* findNumberedMember(eEntryStructure* structure, const wxString& prefix, int n, uint16_t version,
                                    int32_t constant);
