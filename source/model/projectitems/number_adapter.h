#pragma once
// The numbers: user channels computed by a short list of operation rows. Each owns one channel.
#include "model/projectitems/function_adapters.h"

class eNumberAdapter : public eOperationAdapter {
public:
    eNumberAdapter(const wxString& namePrefix, const wxString& iconName);
    ~eNumberAdapter() override;

    wxString getFormulaText(int32_t i) const override;
    // The unit text after "*0.1 ", "*0.01 ", "*0.001 " or "*? " for the decimal places.
    wxString getDetailsText(int32_t i) const override;
    // The full signed 32 bits.
    bool getItemRange(eChannelRange& range, int32_t i) const override;
    void writeItemsXml(wxXmlNode* item, int32_t i) const override;

    // Every element slot owns its channel of the log map.
    void bindChannelOwners();
    int32_t getDecimalPlaces(int32_t i) const;

private:
    eMemoryMapEntry* decimalPlacesMember = nullptr;
};
