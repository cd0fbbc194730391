#include "model/candatabase/dbc_to_canx.h"

#include "foundation/trace.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

int64_t roundSaturated(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = std::round(x);  // halves away from zero
    if (r >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

uint64_t greatestCommonDivisor(uint64_t a, uint64_t b)
{
    while (b != 0) {
        const uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

void warn(std::vector<wxString>* warnings, const wxString& text)
{
    tracePrintfWide("WARNING: %ls\n", static_cast<const wchar_t*>(text.wc_str()));
    if (warnings)
        warnings->push_back(text);
}

int64_t clampWarned(int64_t value, int64_t low, int64_t high, const char* what, const wxString& name,
                    std::vector<wxString>* warnings)
{
    if (value >= low && value <= high)
        return value;
    const int64_t clamped = value < low ? low : high;
    warn(warnings, wxString::Format("%s of '%s' clamped from %lld to %lld", what, name, static_cast<long long>(value),
                                    static_cast<long long>(clamped)));
    return clamped;
}

} // namespace

std::pair<int64_t, int64_t> toDecimalFraction(double x)
{
    for (const int64_t denominator : {10000, 1000, 100, 10}) {
        const int64_t numerator = roundSaturated(x * double(denominator));
        if (numerator < 32767)
            return {numerator, denominator};
    }
    return {roundSaturated(x), 1};
}

bool layoutDbcSignal(eCanbusInputSettings& settings, const eDbcSignal& signal, eUnitMap& units, bool& truncated,
                     uint16_t configurationVersion, std::vector<wxString>* warnings)
{
    eUnitMapResult unit;
    units.convert(unit, signal.unit);
    const double sign = signal.factor >= 0 ? 1.0 : -1.0;
    const double k = std::fabs(signal.factor * unit.scale);
    double e = unit.scale * signal.offset + unit.offset;
    if (!(k > 0) || !std::isfinite(k) || !std::isfinite(e)) {
        warn(warnings, wxString::Format("signal '%s' has factor %g and offset %g, which cannot be laid out; skipped",
                                        signal.name, signal.factor, signal.offset));
        return false;
    }
    int64_t multiplier = 1, divider = 1;
    int decimals = 0;
    if (k >= 1) {
        const auto [n, m] = toDecimalFraction(k);
        multiplier = n;
        divider = m;
    } else {
        const double h = 1 / k;
        if (signal.bitCount <= 12)
            decimals = h > 100 ? 3 : h > 10 ? 2 : h > 1 ? 1 : 0;
        else
            decimals = h >= 1000 ? 3 : h >= 100 ? 2 : h >= 10 ? 1 : 0;
        const double p = std::pow(10.0, decimals);
        e *= p;
        const auto [an, am] = toDecimalFraction(h / p);
        const auto [bn, bm] = toDecimalFraction(k * p);
        const double errorA = an ? std::fabs(double(am) / double(an) / p - k) : HUGE_VAL;
        const double errorB = bm ? std::fabs(double(bn) / double(bm) / p - k) : HUGE_VAL;
        if (errorB <= errorA) {
            multiplier = bn;
            divider = bm;
        } else {
            multiplier = am;
            divider = an;
        }
    }
    const uint64_t gcd = greatestCommonDivisor(uint64_t(std::llabs(multiplier)), uint64_t(std::llabs(divider)));
    if (gcd > 1) {
        multiplier /= int64_t(gcd);
        divider /= int64_t(gcd);
    }
    divider = clampWarned(divider, 1, 32767, "divider", signal.name, warnings);
    multiplier = clampWarned(multiplier, 1, 32767, "multiplier", signal.name, warnings) * int64_t(sign);
    const int64_t offset = clampWarned(roundSaturated(e), -32768, 32767, "offset", signal.name, warnings);

    int position = signal.position;
    int bitCount = signal.bitCount;
    if (position > 63) {
        tracePrintf("WARNING: startBit=%i outside of the 64 bits of the frame (bitCount=%i)\n", position, bitCount);
        position = 63;
    }
    if (bitCount > 64 - position) {
        tracePrintf("WARNING: bitCount=%i outside of the 64 bits of the frame (startBit=%i)\n", bitCount, position);
        bitCount = 64 - position;
    }
    const int b = position & 7;
    const int span = b + bitCount;
    int byteIndex = signal.isBigEndian ? 7 - position / 8 - (span > 8 ? 1 : 0) : position / 8;
    const int rest = 16 - b;
    int format;
    int bitPosition = b;
    if (bitCount <= rest) {
        format = span > 8 ? 2 : 0;
    } else if (configurationVersion >= 80) {
        format = 4;
        byteIndex = 0;
        bitPosition = position;
        if (bitCount > 16) {
            tracePrintf("WARNING: bitCount=%i > 16 when using CUSTOM\n", bitCount);
            bitCount = 16;
        }
    } else {
        tracePrintf("WARNING: bitCount=%i > 16-rest\n", bitCount);
        truncated = true;
        bitCount = rest;
        format = 2;
    }
    if (signal.isSigned)
        ++format;

    settings.mobIndex = 0xFF;
    settings.mobOffset = 0;
    settings.byteOffset = uint8_t(byteIndex < 0 ? 0 : byteIndex);
    settings.dataFormat = uint8_t(format);
    settings.dataEndian = signal.isBigEndian ? 1 : 0;
    settings.bitCount = uint8_t(bitCount);
    settings.bitPosition = uint8_t(bitPosition);
    settings.multiplier = uint16_t(int16_t(multiplier));
    settings.divider = uint16_t(divider);
    settings.offset = uint16_t(int16_t(offset));
    settings.holdPrevious = 1;
    settings.defaultValue = 0;
    settings.timeoutValue = 0;
    settings.decimalPlaces = uint8_t(decimals);
    settings.quantity = unit.quantity;
    settings.unit = unit.unit;
    settings.overrideChannel = 2;
    return true;
}

#include "model/candatabase/canx_format.h"
#include "model/candatabase/canx_writer.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/text_export.h"

#include <wx/filefn.h>
#include <wx/defs.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <set>

namespace {

// Little-endian signals from the frame's first bit upwards, big-endian ones from the first byte.
std::vector<eDbcSignal> framedOrder(const std::vector<eDbcSignal>& signals)
{
    std::vector<eDbcSignal> sorted = signals;
    std::stable_sort(sorted.begin(), sorted.end(), [](const eDbcSignal& a, const eDbcSignal& b) {
        if (a.isBigEndian && b.isBigEndian)
            return a.position > b.position;
        return a.position < b.position;
    });
    return sorted;
}

bool hasKind(const eDbcMessage& m, int kind)
{
    return std::any_of(m.signals.begin(), m.signals.end(), [kind](const eDbcSignal& s) { return s.muxKind == kind; });
}

} // namespace

void writeCanxChannel(wxXmlNode* frame, const eDbcSignal& signal, eUnitMap& units, uint16_t configurationVersion,
                      eDbcCanxCounts& counts)
{
    eCanbusInputSettings settings;
    bool truncated = false;
    if (!layoutDbcSignal(settings, signal, units, truncated, configurationVersion, nullptr)) {
        counts.skipped.push_back(signal.name);
        return;
    }
    addCanxChannel(frame, signal.name, settings);
    counts.channels++;
}

void writeCanxFrame(wxXmlNode* mob, const eDbcMessage& message, uint32_t offset, eUnitMap& units,
                    uint16_t configurationVersion, eDbcCanxCounts& counts)
{
    wxXmlNode* frame = addCanxFrame(mob, offset & 0xFF, message.name, 0);
    for (const eDbcSignal& s : framedOrder(message.signals)) {
        tracePrintfWide("  count=%-2i at pos=%-2i:  f=%6.2f, o=%6.2f ---- %50ls: \n", int(s.bitCount), int(s.position),
                        s.factor, s.offset, static_cast<const wchar_t*>(s.name.wc_str()));
        if (s.muxKind == 0)
            writeCanxChannel(frame, s, units, configurationVersion, counts);
    }
}

void writeCompoundFrames(wxXmlNode* mob, const eDbcMessage& message, uint32_t base, eUnitMap& units,
                         uint16_t configurationVersion, eDbcCanxCounts& counts)
{
    const std::vector<eDbcSignal> sorted = framedOrder(message.signals);
    for (uint32_t v = base; v < base + 8; ++v) {
        const auto inFrame = [v](const eDbcSignal& s) { return s.muxKind == 2 && (uint32_t(s.muxValue) & 0xFFFF) == v; };
        if (std::none_of(sorted.begin(), sorted.end(), inFrame))
            continue;
        wxXmlNode* frame = addCanxFrame(mob, v - base, wxString::Format("mux=0x%X", v), 0);
        for (const eDbcSignal& s : sorted)
            if (inFrame(s))
                writeCanxChannel(frame, s, units, configurationVersion, counts);
    }
}

eDbcFrameRun dbcFrameRun(uint32_t firstId, uint32_t lastId)
{
    const uint32_t x = firstId ^ lastId;
    if (x == 0)
        return {firstId, 1};
    if ((x & ~1u) == 0)
        return {firstId & ~1u, 2};
    if ((x & ~3u) == 0)
        return {firstId & ~3u, 4};
    return {firstId & ~7u, 8};
}

std::vector<uint32_t> dbcCompoundBlocks(const std::vector<uint32_t>& ascendingValues)
{
    std::vector<uint32_t> starts;
    uint32_t limit = 0;
    for (const uint32_t v : ascendingValues) {
        if (v < limit)
            continue;
        const uint32_t base = v & ~7u;
        limit = base + 8;
        starts.push_back(base);
    }
    return starts;
}

wxXmlNode* makeCanxFromDbc(const eDbcFile& dbc, eUnitMap& units, uint16_t configurationVersion,
                           eDbcCanxCounts& counts)
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, canxRootName);
    tracePrintf("=========================\n");
    std::vector<const eDbcMessage*> plain;
    for (const eDbcMessage& m : dbc.messages)
        if (hasKind(m, 0))
            plain.push_back(&m);
    for (size_t first = 0; first < plain.size();) {
        size_t last = first;
        while (last + 1 < plain.size() && (plain[last + 1]->id >> 3) == (plain[first]->id >> 3))
            ++last;
        const auto [base, width] = dbcFrameRun(plain[first]->id, plain[last]->id);
        wxXmlNode* mob = makeCanxMob(plain[first]->name, -1, base, 0, width, eCanbusMuxSettings{});
        root->AddChild(mob);
        counts.mobs++;
        for (size_t i = first; i <= last; ++i) {
            tracePrintfWide("0x%03X, dlc:%i - '%ls'\n", plain[i]->id, int(plain[i]->length),
                            static_cast<const wchar_t*>(plain[i]->name.wc_str()));
            writeCanxFrame(mob, *plain[i], plain[i]->id - base, units, configurationVersion, counts);
            counts.frames++;
        }
        first = last + 1;
    }
    for (const eDbcMessage& m : dbc.messages) {
        const auto sw = std::find_if(m.signals.begin(), m.signals.end(), [](const eDbcSignal& s) { return s.muxKind == 1; });
        if (sw == m.signals.end() || !hasKind(m, 2))
            continue;
        std::set<uint32_t> values;
        for (const eDbcSignal& s : m.signals)
            if (s.muxKind == 2)
                values.insert(uint32_t(s.muxValue) & 0xFFFF);
        eCanbusMuxSettings mux;
        mux.endian = sw->isBigEndian ? 1 : 0;
        mux.bitPosition = sw->position;
        mux.bitCount = uint8_t(std::min<int>(sw->bitCount, 16));
        for (const uint32_t base : dbcCompoundBlocks({values.begin(), values.end()})) {
            mux.startValue = uint16_t(base);
            wxXmlNode* mob = makeCanxMob(m.name + wxString::Format("_m=%X", base), -1, m.id, 0x80, 8, mux);
            root->AddChild(mob);
            counts.mobs++;
            counts.frames++;
            writeCompoundFrames(mob, m, base, units, configurationVersion, counts);
        }
    }
    tracePrintf("=========================\n");
    return root;
}

bool writeCanxFromDbc(const eDbcFile& dbc, const wxString& canxPath, eUnitMap& units, uint16_t configurationVersion)
{
    units.clearNotConverted();
    eDbcCanxCounts counts;
    wxXmlNode* root = makeCanxFromDbc(dbc, units, configurationVersion, counts);
    const bool saved = saveCANXFile(canxPath, root);
    tracePrintf("%i frames, %i optimizedMobs, %i signals\n", counts.frames, counts.mobs, counts.channels);
    if (!saved)
        return false;
    wxString report = units.notConvertedReport();
    if (!counts.skipped.empty()) {
        report += "\nSignals not converted (their scaling cannot be laid out): ";
        for (size_t i = 0; i < counts.skipped.size(); ++i)
            report += (i ? ", " : "") + counts.skipped[i];
    }
    thePrompt().messageBox(report, productTitle, wxOK | wxCENTRE, nullptr);
    return true;
}

bool convertDbcToCanx(const wxString& dbcPath, uint16_t configurationVersion)
{
    eDbcFile dbc;
    if (!dbc.load(dbcPath))
        return false;
    const wxString canxPath = changeFileExtension(dbcPath, "canx");
    const wxString mapPath = changeFileExtension(dbcPath, "unitmap");
    eUnitMap units;
    if (wxFileExists(mapPath))
        units.load(mapPath);
    if (wxFileExists(canxPath) &&
        thePrompt().messageBox(wxString::Format("File '%s' exists. Replace it?", canxPath), productTitle,
                               wxYES_NO | wxICON_QUESTION, nullptr) != wxYES)
        return false;
    return writeCanxFromDbc(dbc, canxPath, units, configurationVersion);
}
