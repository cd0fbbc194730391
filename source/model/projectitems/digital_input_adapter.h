#pragma once
// The digital inputs: device input pins used as switches, frequency or speed inputs or one of
// a few fixed sensors. Each element owns one channel, its value.
#include "model/projectitems/custom_adapter.h"

// The digital input's own dialog, installed above this library; without one the generic
// element dialog opens.
eElementDialog installDigitalInputDialog(eElementDialog dialog);

class eDigitalInputAdapter : public eCustomAdapter {
public:
    eDigitalInputAdapter(const wxString& namePrefix, const wxString& iconName);

    wxString getFormulaText(int32_t i) const override;
    // "D<pin + 1>", with ", pu 4K7" when the pull-up is on.
    wxString getDetailsText(int32_t i) const override;
    // The prefix and the first free capital letter.
    wxString makeDefaultName() const override;
    // Switch-like inputs (types 0, 1 and 5) give 0..1.
    bool getItemRange(eChannelRange& range, int32_t i) const override;
    void updateChannelInfo(int32_t i) override;
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;

    int32_t getInputPin(int32_t i) const;
    void setInputPin(int32_t i, int32_t pin) { writeMember(pinMember, i, pin); }
    int32_t getType(int32_t i) const;
    bool hasPullup(int32_t i) const;

private:
    eMemoryMapEntry* typeMember = nullptr;
    eMemoryMapEntry* pinMember = nullptr;
    eMemoryMapEntry* pullupMember = nullptr;
};
