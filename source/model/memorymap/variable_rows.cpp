#include "model/memorymap/variable_rows.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/param_list.h"

#include <algorithm>
#include <cmath>

bool isTextVariable(const eMemoryMapEntry& entry)
{
    return isFixedTextType(entry.type) || entry.type == varTypeName;
}

bool isScaledVariable(const eMemoryMapEntry& entry)
{
    // NaN compares unequal to 1.0 as well.
    return entry.divider != 1.0 || entry.decimalPlacesVariable != nullptr ||
           !entry.decimalPlacesVariableName.empty();
}

int precisionForDivider(double divider)
{
    if (divider > 1000000)
        return 7;
    if (divider > 100000)
        return 6;
    if (divider > 10000)
        return 5;
    if (divider > 1000)
        return 4;
    if (divider > 100)
        return 3;
    return 2;
}

namespace {

void describeNumber(const eMemoryMapEntry& entry, eVariableRowShape& row)
{
    if (isScaledVariable(entry)) {
        const double divider = entry.dividerInForce();
        row.kind = divider > 1000000 ? eVariableRowKind::fullValueReal : eVariableRowKind::real;
        row.min = double(entry.min) / divider;
        row.max = double(entry.max) / divider;
        row.precision = precisionForDivider(divider);
        row.step = 1.0 / divider;
    } else {
        row.kind = entry.radix == 16 ? eVariableRowKind::hexadecimal : eVariableRowKind::integer;
        row.min = entry.min;
        row.max = entry.max;
        row.step = 1.0;
    }
    // The single-precision 0.1 these two have always stepped by.
    if (entry.id == "dwellTime" || entry.id == "injectionTime")
        row.step = double(0.1f);
    row.units = entry.unit;
}

} // namespace

eVariableRowShape describeVariableRow(const eMemoryMapEntry& entry, const wxString& rowName)
{
    eVariableRowShape row;
    if (entry.hidden)
        return row;
    row.label = entry.name.empty() ? entry.id : entry.name;
    row.name = rowName;
    switch (entry.type) {
    case varTypeName:
        row.kind = eVariableRowKind::none;
        break;
    case varTypeCategory:
        row.kind = eVariableRowKind::category;
        break;
    case varTypeStructure:
        row.kind = eVariableRowKind::category;
        row.label = rowName;
        break;
    case varTypeChannel:
        row.kind = eVariableRowKind::channel;
        break;
    case varTypeParamList8:
    case varTypeParamList16:
        row.kind = eVariableRowKind::enumeration;
        if (const eParamList* list = entry.getParamList())
            for (int32_t i = 0; i < list->values.getCount(); i++)
                row.choices.push_back({i < list->texts.getCount() ? list->texts[i] : wxString(), list->values[i]});
        break;
    case varTypeBool:
        row.kind = eVariableRowKind::boolean;
        break;
    case varTypeColor3:
    case varTypeColor4:
        row.kind = eVariableRowKind::colour;
        row.name = entry.id;
        row.alpha = entry.type == varTypeColor4;
        break;
    case varTypeTexture:
        row.kind = eVariableRowKind::texture;
        break;
    case varTypeCanbusId16:
    case varTypeCanbusId32:
        row.kind = eVariableRowKind::canbusId;
        row.alignBits = entry.alignBits;
        break;
    case varTypeString8:
    case varTypeString16:
    case varTypeString32:
    case varTypeString64:
        row.kind = entry.id == "passwordStr" ? eVariableRowKind::password : eVariableRowKind::text;
        row.maxLength = entry.getSize();
        break;
    default:
        describeNumber(entry, row);
        break;
    }
    if (row.kind == eVariableRowKind::none)
        row.name.clear();
    return row;
}

double clampScaledValue(const eMemoryMapEntry& entry, double value, int32_t displacement)
{
    const double divider = entry.dividerInForce(displacement);
    const double high = double(entry.max) / divider;
    const double low = double(entry.min) / divider;
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

int32_t clampRawValue(const eMemoryMapEntry& entry, int64_t value)
{
    if (value > entry.max)
        value = entry.max;
    if (value < entry.min)
        value = entry.min;
    return int32_t(value);
}

namespace {
wxString outsideText(const eMemoryMapEntry& entry, int64_t value, int64_t low, int64_t high)
{
    return wxString::Format("%s %lld is outside %lld..%lld", entry.id, (long long)value, (long long)low, (long long)high);
}
} // namespace

bool isRawValueChecked(int32_t type)
{
    switch (type) {
    case varTypeParamList8:
    case varTypeParamList16:
    case varTypeBool:
    case varTypeTexture:
    case varTypeChannel:
    case varTypeCanbusId16:
    case varTypeCanbusId32:
    case varTypeU8:
    case varTypeS8:
    case varTypeU12:
    case varTypeS12:
    case varTypeU16:
    case varTypeS16:
    case varTypeU32:
    case varTypeS32:
        return true;
    default:
        return false;
    }
}

wxString rawValueProblem(const eMemoryMapEntry& entry, int64_t value)
{
    if (!isRawValueChecked(entry.type))
        return wxString();
    const eVarTypeInfo& info = varTypeInfo(entry.type);
    if (entry.type == varTypeParamList8 || entry.type == varTypeParamList16) {
        if (const eParamList* list = entry.getParamList(); list && list->values.getCount() > 0) {
            for (int32_t v : list->values)
                if (v == value)
                    return wxString();
            return wxString::Format("%s %lld is not one of its %d choices", entry.id, (long long)value,
                                    int(list->values.getCount()));
        }
    }
    const bool number = entry.type >= varTypeU8 && entry.type <= varTypeS32;
    if (!number)
        return value < info.minimum || value > info.maximum ? outsideText(entry, value, info.minimum, info.maximum)
                                                            : wxString();
    const bool wide = entry.type == varTypeU32 || entry.type == varTypeS32;
    // A u32 without limits of its own takes every 32-bit value (its table limit stops at 2^31).
    const bool ownLimits = !(entry.min == info.minimum && entry.max == info.maximum);
    int64_t low = wide ? INT32_MIN : info.minimum;
    int64_t high = wide ? (entry.type == varTypeU32 ? int64_t(UINT32_MAX) : int64_t(INT32_MAX)) : info.maximum;
    if (ownLimits && !wide) {
        low = std::max<int64_t>(low, entry.min);
        high = std::min<int64_t>(high, entry.max);
    }
    if (value < low || value > high)
        return outsideText(entry, value, low, high);
    const int64_t raw = int32_t(uint32_t(uint64_t(value)));
    if (ownLimits && wide && (raw < entry.min || raw > entry.max))
        return outsideText(entry, value, entry.min, entry.max);
    return wxString();
}

namespace {
// A raw number as the field's type means it: a u32's negative "%d" is 2^31 and above.
int64_t meantValue(const eMemoryMapEntry& entry, int64_t raw)
{
    return entry.type == varTypeU32 ? int64_t(uint32_t(uint64_t(raw))) : raw;
}
} // namespace

std::vector<wxString> linkedLimitProblems(const eEntryStructure& structure, int32_t displacement,
                                          const std::map<wxString, eGivenValue>& given)
{
    // Each pair once, whichever of the two names the other: {lower, upper}.
    std::vector<std::pair<const eMemoryMapEntry*, const eMemoryMapEntry*>> pairs;
    auto addPair = [&pairs](const eMemoryMapEntry* lower, const eMemoryMapEntry* upper) {
        if (!isRawValueChecked(lower->type) || !isRawValueChecked(upper->type))
            return;
        for (const auto& p : pairs)
            if (p.first == lower && p.second == upper)
                return;
        pairs.emplace_back(lower, upper);
    };
    int levels = 0;
    for (const eEntryStructure* s = &structure; s && levels < maxStructureDepth; s = s->getBase(), ++levels)
        for (const eMemoryMapEntry& f : s->fields) {
            if (f.maxVariable)
                addPair(&f, f.maxVariable);
            if (f.minVariable)
                addPair(f.minVariable, &f);
        }
    std::vector<wxString> problems;
    for (const auto& [lower, upper] : pairs) {
        const auto lowerGiven = given.find(lower->id);
        const auto upperGiven = given.find(upper->id);
        if (lowerGiven == given.end() && upperGiven == given.end())
            continue;
        const int64_t low = meantValue(*lower, lowerGiven != given.end() ? lowerGiven->second.value : lower->getRaw(displacement));
        const int64_t high = meantValue(*upper, upperGiven != given.end() ? upperGiven->second.value : upper->getRaw(displacement));
        if (low <= high)
            continue;
        // Named by the field the file gives, the lower one when it gives both.
        if (lowerGiven != given.end())
            problems.push_back(wxString::Format("line %d: %s %lld is above %s %lld", lowerGiven->second.line, lower->id,
                                                (long long)low, upper->id, (long long)high));
        else
            problems.push_back(wxString::Format("line %d: %s %lld is below %s %lld", upperGiven->second.line, upper->id,
                                                (long long)high, lower->id, (long long)low));
    }
    return problems;
}

eRgba colourOfEntry(const eMemoryMapEntry& entry, int32_t displacement)
{
    eRgba c;
    if (const uint8_t* p = entry.dataPointer(displacement)) {
        c.r = p[0];
        c.g = p[1];
        c.b = p[2];
        c.a = entry.type == varTypeColor4 ? p[3] : 255;
    }
    return c;
}

wxString colourText(const eRgba& c, bool alphaFlag, bool fullValue)
{
    if (alphaFlag || fullValue)
        return wxString::Format("(%i,%i,%i,%i)", c.r, c.g, c.b, c.a);
    return wxString::Format("(%i,%i,%i)", c.r, c.g, c.b);
}

namespace {

// One number as "%i" reads it: sign, then 0x hexadecimal, leading-0 octal or decimal.
bool readInteger(const wxString& text, size_t& at, int64_t& out)
{
    size_t i = at;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        i++;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    size_t digitsAt = i;
    if (i + 1 < text.length() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        const wxUniChar after = i + 2 < text.length() ? text[i + 2] : wxUniChar(' ');
        const bool hexDigit = (after >= '0' && after <= '9') || (after >= 'a' && after <= 'f') || (after >= 'A' && after <= 'F');
        if (hexDigit) {
            base = 16;
            digitsAt = i + 2;
        }
    } else if (i < text.length() && text[i] == '0') {
        base = 8;
    }
    uint64_t value = 0;
    size_t j = digitsAt;
    for (; j < text.length(); j++) {
        const wxUniChar ch = text[j];
        int digit = -1;
        if (ch >= '0' && ch <= '9')
            digit = int(ch.GetValue() - '0');
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = int(ch.GetValue() - 'a' + 10);
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            digit = int(ch.GetValue() - 'A' + 10);
        if (digit < 0 || digit >= base)
            break;
        // Only the low byte counts in the end: keep the sum bounded.
        value = (value * uint64_t(base) + uint64_t(digit)) & 0xFFFFFFFFull;
    }
    if (j == digitsAt)
        return false;
    out = negative ? -int64_t(value) : int64_t(value);
    at = j;
    return true;
}

} // namespace

eRgba parseColourText(const wxString& text, bool alphaFlag)
{
    int numbers[4] = {255, 255, 255, 255};
    size_t at = 0;
    // The pattern "(%i,%i,%i,%i)": each separator must match, a space skips blanks.
    while (at < text.length() && (text[at] == ' ' || text[at] == '\t'))
        at++;
    if (at < text.length() && text[at] == '(') {
        at++;
        for (int n = 0; n < 4; n++) {
            if (n > 0) {
                if (at >= text.length() || text[at] != ',')
                    break;
                at++;
            }
            int64_t value = 0;
            if (!readInteger(text, at, value))
                break;
            numbers[n] = int(uint8_t(uint64_t(value) & 0xFF));
        }
    }
    return {uint8_t(numbers[0]), uint8_t(numbers[1]), uint8_t(numbers[2]), alphaFlag ? uint8_t(numbers[3]) : uint8_t(255)};
}

eRgba pickedColour(const eRgba& picked, const wxString& currentFullText, bool alphaFlag)
{
    eRgba out = picked;
    out.a = alphaFlag ? parseColourText(currentFullText, true).a : 255;
    return out;
}

ePasswordKey passwordKeyDown(int keyCode)
{
    if (keyCode == 343)  // F4
        return {ePasswordKeyAction::open, 0};
    if (keyCode == 127)  // Delete
        return {ePasswordKeyAction::clear, 0};
    return {};
}

ePasswordKey passwordCharacter(int keyCode, uint32_t unicode)
{
    if (unicode == 0)
        return {};
    switch (keyCode) {
    case 27:  // Escape
    case 1:   // Ctrl+A
    case 3:   // Ctrl+C
        return {};
    case 13:
        return {ePasswordKeyAction::open, 0};
    case 127:
    case 8:
        return {ePasswordKeyAction::clear, 0};
    default:
        return {ePasswordKeyAction::open, uint16_t(unicode)};
    }
}

wxString maskedPassword(const wxString& text) { return wxString(wxUniChar(0x25CF), text.length()); }

namespace {

// A bound camera entry: a variable of the map (by index, so that growing arrays do not
// leave it dangling) or a constant.
struct eCameraEntry {
    const eMemoryMap* map = nullptr;
    int32_t variable = -1;
    int32_t constant = 0;
};
const eCameraEntry cameraDefaults[4] = {{nullptr, -1, 0}, {nullptr, -1, 100}, {nullptr, -1, 0}, {nullptr, -1, 100}};
eCameraEntry cameraEntries[4] = {cameraDefaults[0], cameraDefaults[1], cameraDefaults[2], cameraDefaults[3]};

int readCamera(const eCameraEntry& e)
{
    if (e.map && e.variable >= 0 && e.variable < e.map->variables.getCount())
        return e.map->variables[e.variable].getRaw();
    return e.constant;
}

} // namespace

void loadCameraTemperatureLimits(eMemoryMap& map)
{
    struct eBinding {
        const char* id;
        uint16_t fromVersion;
        int32_t constant;
    };
    static const eBinding bindings[4] = {
        {"cameraTempMin", 47, 0}, {"cameraTempMax", 47, 100}, {"brakeCameraTempMin", 84, 0}, {"brakeCameraTempMax", 84, 100}};
    const eMemoryMapScope* scope = map.findScope("zdx");
    for (int i = 0; i < 4; i++) {
        eCameraEntry& e = cameraEntries[i];
        e.map = &map;
        e.constant = bindings[i].constant;
        e.variable = map.definitionVersion >= bindings[i].fromVersion && scope
                         ? map.findVarIndexInScope(scope, bindings[i].id)
                         : -1;
    }
}

void clearCameraTemperatureLimits() { std::copy(std::begin(cameraDefaults), std::end(cameraDefaults), cameraEntries); }

int getCameraTempMin() { return readCamera(cameraEntries[0]); }
int getCameraTempMax() { return readCamera(cameraEntries[1]); }
int getBrakeCameraTempMin() { return readCamera(cameraEntries[2]); }
int getBrakeCameraTempMax() { return readCamera(cameraEntries[3]); }
