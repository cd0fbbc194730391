#pragma once
// The power outputs: device pins driven by a channel or by their own operation rows. The kind
// is absent where the family mask leaves it out: the adapter then has no elements and no pins.
// The pin rules themselves are the memory map's (output_settings.h).
#include "model/memorymap/output_settings.h"
#include "model/projectitems/function_adapters.h"

#include <vector>

// The loaded project's "outputs0" records through the output kind's adapter: no outputs while
// the kind is absent.
class eProjectOutputs : public eOutputSettingsAccess {
public:
    int32_t getOutputCount() const override;
    wxString getOutputName(int32_t i) const override;
    eOutputSettings getOutputSettings(int32_t i) const override;
    void setOutputSettings(int32_t i, const eOutputSettings& settings) override;
};
eProjectOutputs& projectOutputs();

class eOutputAdapter : public eOperationAdapter {
public:
    eOutputAdapter(const wxString& namePrefix, const wxString& iconName);
    ~eOutputAdapter() override;

    wxString getFormulaText(int32_t i) const override;
    wxString getDetailsText(int32_t i) const override;
    void markOwnedChannels(int32_t i, uint8_t* flags) const override;
    void writeItemsXml(wxXmlNode* item, int32_t i) const override;
    // As the operation adapter's, then an open output emulator is told.
    int32_t newItem(int32_t pin) override;
    bool editItem(int32_t i) override;
    bool deleteItems(int32_t at, int32_t count, eCustomUndo* undo) override;

    // The pin names of the project's hardware variant; empty while the kind is absent.
    const std::vector<wxString>& getPinNames() const;
    // Used outputs other than except with PWM or soft start on.
    int32_t countWithSoftStartOrPwm(int32_t except) const;
    // The first used output driven by the operand; 255 when none.
    uint8_t findByChannel(uint16_t operand) const;

private:
    std::vector<wxString> pinNames15A;
    std::vector<wxString> pinNames40A;
};
