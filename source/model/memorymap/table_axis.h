#pragma once
// One axis of a table block: the axis word (bit 15: signed bins, bits 0..14: the channel)
// and the 16-bit bins after it, with their conversion through the bound channel's scaling.
#include "model/memorymap/channel_lookup.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

class wxXmlNode;
class eMigrationReport;

constexpr uint16_t axisNoChannel = 2;
constexpr uint16_t axisChannelNotFound = 3;
constexpr uint16_t switchBinUnknown = 0xFFFF;

class eTableAxis {
public:
    // Places the axis on a word of the tables area with count bins after it; the channel
    // is taken from the word.
    void attach(uint8_t* tablesArea, uint8_t* word, uint8_t binCount);
    bool present() const { return bins != nullptr; }
    bool isSigned() const { return bins && (bins[0] & 0x80); }

    // rawBin and binValue are inline: views convert every bin on every refresh.
    int32_t rawBin(int i) const;
    void setRawBin(int i, int32_t raw);
    // raw x multiplier / D + offset, D the channel's divider truncated (below 1 counts as 1).
    float binValue(int i) const;
    int32_t valueToRawBin(double value) const;
    void setBinFromValue(int i, double value);
    // Keeps the bins strictly increasing (in physical units).
    void setBinValue(int i, double value);
    void setRawBins(const eArray<int32_t>& raw);
    void setChannel(uint16_t number);
    wxString getChannelName() const;
    bool hasScaledChannel() const;
    double binPosition(int i) const;
    double currentPosition() const;
    int32_t headerOffset() const;

    wxString binsText() const;
    wxString switchBinsText() const;
    bool parseBins(const wxString& text);
    bool parseSwitchBins(const wxString& text);
    bool readXml(const wxString& binsText, const wxString& channelText, bool isSwitch, eMigrationReport* report);
    wxXmlNode* toXML(const wxString& elementName, bool isSwitch) const;

    // The default binding and bins from a definition text ("start,step" or a channel name);
    // returns the bytes used, 2 + 2 x count.
    int32_t initDefaultBins(uint8_t* tablesArea, uint8_t* word, const wxString& text, uint8_t binCount);
    // The name the block writer knows it by.
    int32_t initDefault(uint8_t* tablesArea, uint8_t* word, const wxString& text, uint8_t binCount)
    {
        return initDefaultBins(tablesArea, word, text, binCount);
    }

    uint8_t* bins = nullptr;   // the axis word; the bins follow it
    uint8_t* area = nullptr;   // the tables area the word lies in
    uint8_t count = 0;
    uint16_t channel = 0;
    bool hasChannelEntry = false;
    eChannelRecord channelEntry;
    wxString desc;

private:
    double integerDivider() const;
};

// Tokens of bin and cell texts: runs of spaces separate, a leading space gives an empty
// first token.
eArray<wxString> splitTableTokens(const wxString& text);
// Channel texts through the installed operand parser (a number or a log-map name without one).
wxString channelText(uint16_t channel);

inline int32_t eTableAxis::rawBin(int i) const
{
    if (!bins || i < 0 || i >= count)
        return 0;
    const uint8_t* p = bins + 2 + 2 * i;
    const uint16_t v = uint16_t((p[0] << 8) | p[1]);
    return isSigned() ? int32_t(int16_t(v)) : int32_t(v);
}

inline double eTableAxis::integerDivider() const
{
    // Truncated to an integer; below 1 (0 included), NaN or huge counts as 1.
    const double d = hasChannelEntry ? channelEntry.divider : 1.0;
    if (!(d >= 1.0 && d < 9.0e15))
        return 1.0;
    return double(int64_t(d));
}

inline float eTableAxis::binValue(int i) const
{
    const double multiplier = hasChannelEntry ? channelEntry.multiplier : 1.0;
    const double offset = hasChannelEntry ? channelEntry.offset : 0.0;
    return float(double(rawBin(i)) * multiplier / integerDivider() + offset);
}
