#pragma once
// The CAN inputs: each takes one value out of the frames of a CAN message object, scales it
// and publishes it as its channel, or writes it into another channel (an override).
#include "model/projectitems/custom_adapter.h"

class eParamList;

struct eCanbusInputSettings {
    uint8_t mobIndex = 0;
    uint8_t mobOffset = 0;
    uint8_t byteOffset = 0;
    uint8_t dataFormat = 0;
    uint8_t dataEndian = 0;
    uint8_t bitCount = 8;
    uint8_t bitPosition = 0;
    uint16_t multiplier = 1;
    uint16_t divider = 1;
    uint16_t offset = 0;
    uint16_t holdPrevious = 0;
    uint16_t defaultValue = 0;
    uint16_t timeoutValue = 0;
    uint8_t decimalPlaces = 0;
    uint8_t quantity = 0;
    uint8_t unit = 0;
    uint16_t overrideChannel = 2;
};

// The name, or the name followed by "-" and one or more decimal digits.
bool matchesNameOrSuffixed(const wxString& candidate, const wxString& name);

class eCanbusInputAdapter;
// The CAN input dialog of the front end; without one the generic element dialog opens.
using eCanbusInputDialogFn =
    std::function<int(eCanbusInputAdapter& adapter, bool isNew, int32_t i, const wxString& title)>;
eCanbusInputDialogFn installCanbusInputDialog(eCanbusInputDialogFn dialog);

class eCanbusInputAdapter : public eCustomAdapter {
public:
    eCanbusInputAdapter(const wxString& namePrefix, const wxString& iconName);

    // An overriding input shows the channel it overrides.
    wxString getName(int32_t i) const override;
    wxString getFormulaText(int32_t i) const override;
    // The message object's name, offset and frame, or "deleted mob".
    wxString getDetailsText(int32_t i) const override;
    // The channel's value range: from the format, bit count and scaling, clamped to 16 bits.
    void updateChannelInfo(int32_t i) override;
    // An overriding input has no channel of its own.
    bool hasChannels(int32_t i) const override;
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;
    // The member entry (a constant where the definition lacks it), for the dialog; null when unknown.
    eMemoryMapEntry* inputMember(const wxString& id) const;

    void bindChannelOwners();
    eChannelRange getValueRange(int32_t i) const;
    int32_t addInput(const wxString& name, const eCanbusInputSettings& settings);
    eCanbusInputSettings getSettings(int32_t i) const;
    // First used input on the message object that matches by name (override 2) or by override.
    int32_t findInput(const wxString& name, uint16_t overrideChannel, uint8_t mobIndex) const;
    uint32_t getMobIndex(int32_t i) const;
    void setMobIndex(int32_t i, uint8_t mob);
    uint16_t getOverrideChannel(int32_t i) const;
    int32_t getDecimalPlaces(int32_t i) const;
    bool isOverrideChannelSupported() const;
    bool hasExtendedDataFormats() const;

    const eParamList* dataFormatList = nullptr;

private:
    eMemoryMapEntry* mobIndexMember = nullptr;
    eMemoryMapEntry* mobOffsetMember = nullptr;
    eMemoryMapEntry* byteOffsetMember = nullptr;
    eMemoryMapEntry* dataFormatMember = nullptr;
    eMemoryMapEntry* dataEndianMember = nullptr;
    eMemoryMapEntry* bitCountMember = nullptr;
    eMemoryMapEntry* bitPositionMember = nullptr;
    eMemoryMapEntry* multiplierMember = nullptr;
    eMemoryMapEntry* dividerMember = nullptr;
    eMemoryMapEntry* offsetMember = nullptr;
    eMemoryMapEntry* holdPreviousMember = nullptr;
    eMemoryMapEntry* defaultValueMember = nullptr;
    eMemoryMapEntry* timeoutValueMember = nullptr;
    eMemoryMapEntry* decimalPlacesMember = nullptr;

protected:
    // A constant 2 unless the display family is built.
    eMemoryMapEntry* overrideChannelMember = nullptr;
};
