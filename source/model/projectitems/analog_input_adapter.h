#pragma once
// The analog inputs: each configures one analog input pin as a switch, a rotary switch, a
// linear sensor or a sensor calibrated by a table, and owns one channel, its value.
#include "model/projectitems/custom_adapter.h"

#include <functional>

struct eAnalogInputSettings {
    wxString name;
    uint8_t group = 0;
    uint8_t type = 0;
    uint8_t pullUpDown = 0;
    uint8_t inputPin = 0;
    uint16_t voltage1 = 0;
    uint16_t voltage2 = 0;
    int16_t value1 = 0;
    int16_t value2 = 0;
    uint16_t time1 = 0;
    uint16_t time2 = 0;
};

class eAnalogInputAdapter : public eCustomAdapter {
public:
    eAnalogInputAdapter(const wxString& namePrefix, const wxString& iconName);

    wxString getFormulaText(int32_t i) const override;
    // "A<pin + 1>, <pull resistor>".
    wxString getDetailsText(int32_t i) const override;
    // pin is one-based, 0 for none: the dialog opens with it preselected.
    int32_t newItem(int32_t pin) override;
    // As the element adapter's, then an open analog emulator is told.
    bool editItem(int32_t i) override;
    bool deleteItems(int32_t at, int32_t count, eCustomUndo* undo) override;
    // The prefix and a capital letter.
    wxString makeDefaultName() const override;
    bool getItemRange(eChannelRange& range, int32_t i) const override;
    // The value range scaled down by the decimal places, rounded outwards.
    void updateChannelInfo(int32_t i) override;
    // The analog input dialog when one is installed, else the generic dialog.
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;

    void bindChannelOwners();
    int32_t addInput(const eAnalogInputSettings& settings);
    // The first used element on the pin, 255 when none.
    int32_t findByInputPin(uint8_t pin) const;
    int32_t getType(int32_t i) const;
    int32_t getInputPin(int32_t i) const;
    int32_t getPullUpDown(int32_t i) const;
    int32_t getVoltage1(int32_t i) const;
    int32_t getVoltage2(int32_t i) const;
    int32_t getValue1(int32_t i) const;
    int32_t getValue2(int32_t i) const;
    int32_t getTime1(int32_t i) const;
    int32_t getTime2(int32_t i) const;
    // 0..3: larger values from images count as 3.
    int32_t getDecimalPlaces(int32_t i) const;
    wxString getPullUpDownText(int32_t i) const;
    eChannelRange getValueRange(int32_t i) const;
    void setType(int32_t i, uint8_t value);
    void setInputPin(int32_t i, uint8_t value);
    void setPullUpDown(int32_t i, uint8_t value);
    void setValue1(int32_t i, int16_t value);
    void setValue2(int32_t i, int16_t value);

    uint8_t preselectedPin = 255;
    uint16_t firstVoltageChannel = 0;

private:
    eMemoryMapEntry* typeMember = nullptr;
    eMemoryMapEntry* pinMember = nullptr;
    eMemoryMapEntry* pullMember = nullptr;
    eMemoryMapEntry* voltage1Member = nullptr;
    eMemoryMapEntry* voltage2Member = nullptr;
    eMemoryMapEntry* value1Member = nullptr;
    eMemoryMapEntry* value2Member = nullptr;
    eMemoryMapEntry* time1Member = nullptr;
    eMemoryMapEntry* time2Member = nullptr;
    eMemoryMapEntry* decimalPlacesMember = nullptr;
};

using eAnalogInputDialogFn =
    std::function<int(eAnalogInputAdapter& adapter, bool isNew, int32_t i, const wxString& title)>;
// Returns the dialog it replaces.
eAnalogInputDialogFn installAnalogInputDialog(eAnalogInputDialogFn dialog);
