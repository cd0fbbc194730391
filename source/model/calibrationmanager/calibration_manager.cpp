/*
 * Reads the preset file into the five lists of theCalibrationManager. initialize empties the
 * lists, loads the document and hands each known group to its parse method. Coils, injectors and
 * MAF sensors share one path: split the data text, check every token as hexadecimal, then store
 * the numbers. Pressure and temperature sensors share the other, which reads separate decimal
 * attributes with defaults. In both, an entry with an unreadable value is logged and left out
 * while the rest of its group is still read.
 */
#include "model/calibrationmanager/calibration_manager.h"

#include "foundation/guarded_xml.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <limits>

eCalibrationManager theCalibrationManager;

void eInjectorsCal::setValue(int index, int32_t raw)
{
    if (index >= 0 && index < 12)
        values[index] = raw;
}

// A raw 1500 reads as 1.5; rawAt supplies 0 for an index out of range.
float eInjectorsCal::getValue(int index) const { return float(rawAt(index)) / 1000.0f; }

// Only the scale differs from the injectors: a raw 50 reads as 2.5. The call is virtual, so a coil
// used through its base class keeps this scale.
float eCoilsCal::getValue(int index) const { return float(rawAt(index)) / 20.0f; }

void eMafSensorCal::setValue(int index, int32_t raw)
{
    // The bound has to match the size of values and the count parseMafSensors passes; a larger
    // count would lose its extra values here.
    if (index >= 0 && index < 20)
        values[index] = raw;
}

float eMafSensorCal::getValue(int index) const
{
    return index >= 0 && index < 20 ? float(values[index]) / 1000.0f : 0.0f;
}

// For count 3, "A  B" gives "A", "B" and an empty token. A leading space yields an empty first
// token, which shifts the later values by one place.
eArray<wxString> splitCalibrationTokens(const wxString& data, int count)
{
    eArray<wxString> tokens;
    wxString current;
    const size_t length = data.length();
    for (size_t i = 0; i < length && tokens.getCount() < count; ++i) {
        const wxUniChar c = data[i];
        if (c != ' ') {
            current += c;
            continue;
        }
        // A run of spaces ends exactly one token, at its last space.
        if (i + 1 < length && data[i + 1] == ' ')
            continue;
        tokens.add(current);
        current.clear();
    }
    // The last token has no space after it, so it is added here, unless the loop already stopped
    // at count.
    if (tokens.getCount() < count)
        tokens.add(current);
    while (tokens.getCount() < count)
        tokens.add(wxString());
    return tokens;
}

namespace {

bool isBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int hexDigit(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return int(c.GetValue() - '0');
    if (c >= 'a' && c <= 'f')
        return int(c.GetValue() - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return int(c.GetValue() - 'A') + 10;
    return -1;
}

// Position after leading white space and a sign; negative tells a minus.
size_t skipSign(const wxString& text, bool& negative)
{
    size_t i = 0;
    while (i < text.length() && isBlank(text[i]))
        ++i;
    negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

int32_t saturate(int64_t magnitude, bool negative)
{
    // Negated in 64 bits, where the magnitude of the smallest int32_t still fits. "80000000" with
    // a minus gives -2147483648 and without one 2147483647.
    const int64_t value = negative ? -magnitude : magnitude;
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Past 2^32 the end of the range is certain: stop growing there.
constexpr int64_t magnitudeCap = int64_t(1) << 33;

} // namespace

// "-0x1F" gives -31: the sign is skipped, then the prefix, then 1 * 16 + 15. "FFFFFFFF" gives
// 2147483647, not -1, since the digits are a magnitude and not a bit pattern.
int32_t parseCalibrationHex(const wxString& token)
{
    bool negative = false;
    size_t i = skipSign(token, negative);
    // "0x" counts as a prefix only before a digit; alone it reads as the digit 0.
    if (i + 2 < token.length() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X') &&
        hexDigit(token[i + 2]) >= 0)
        i += 2;
    int64_t magnitude = 0;
    for (; i < token.length(); ++i) {
        const int d = hexDigit(token[i]);
        if (d < 0)
            break;
        // Capping at each digit keeps the product within 64 bits however long the token is.
        magnitude = std::min(magnitude * 16 + d, magnitudeCap);
    }
    return saturate(magnitude, negative);
}

namespace {

// The whole token is one hexadecimal number (or empty, which reads as 0).
bool isCalibrationHex(const wxString& token)
{
    bool negative = false;
    size_t i = skipSign(token, negative);
    if (i == token.length())
        return i == 0; // empty reads as 0; a sign or blanks alone are no number
    // The prefix rule has to stay the same as in parseCalibrationHex, so that a token accepted
    // here is also read to its last digit. "0x" alone fails, as the x is left over after the digit
    // 0.
    if (i + 2 < token.length() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X') &&
        hexDigit(token[i + 2]) >= 0)
        i += 2;
    const size_t first = i;
    while (i < token.length() && hexDigit(token[i]) >= 0)
        ++i;
    if (i == first)
        return false;
    // The splitter cuts only at spaces, so a tab or line break can still trail a number; anything
    // after it rejects the token.
    while (i < token.length() && isBlank(token[i]))
        ++i;
    return i == token.length();
}

} // namespace

// Out of range means failure here, not the nearest end as in parseCalibrationHex, and value is
// then left untouched. Trailing blanks fail too: "12 " is rejected.
bool parseCalibrationDecimal(const wxString& text, int32_t& value)
{
    bool negative = false;
    size_t i = skipSign(text, negative);
    if (i >= text.length())
        return false;
    int64_t magnitude = 0;
    for (; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + int64_t(c.GetValue() - '0');
        // Leaving at the cap keeps the next multiplication by 10 within 64 bits. The exact 32-bit
        // limits are tested after the sign is known, as -2147483648 is valid and 2147483648 is
        // not.
        if (magnitude > magnitudeCap)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < std::numeric_limits<int32_t>::min() || signedValue > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(signedValue);
    return true;
}

namespace {

// The node that holds an entry's values: its first child other than white space text. A
// comment or text there takes the place of the element; none at all reads like an element
// without attributes.
const wxXmlNode* valuesNode(const wxXmlNode* entry)
{
    for (const wxXmlNode* child = entry->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_TEXT_NODE && child->GetContent().Strip(wxString::both).empty())
            continue;
        return child->GetType() == wxXML_ELEMENT_NODE ? child : nullptr;
    }
    return nullptr;
}

// The fallback stands in for a missing node or a missing attribute. An attribute that is present
// but empty comes back empty.
wxString valuesAttribute(const wxXmlNode* entry, const wxString& name, const wxString& fallback)
{
    const wxXmlNode* node = valuesNode(entry);
    return node ? node->GetAttribute(name, fallback) : fallback;
}

template <class Record>
void parseHexGroup(const wxXmlNode* group, const wxString& entryName, const wxString& defaultName, int count,
                   eArray<Record>& list)
{
    for (const wxXmlNode* entry = group->GetChildren(); entry; entry = entry->GetNext()) {
        if (entry->GetType() != wxXML_ELEMENT_NODE || entry->GetName() != entryName)
            continue;
        const wxString data = valuesAttribute(entry, "data", wxString());
        // Covers an entry without values as well as an empty text; neither is logged.
        if (data.empty())
            continue;
        const wxString name = entry->GetAttribute("name", defaultName);
        const eArray<wxString> tokens = splitCalibrationTokens(data, count);
        // A value that is no hexadecimal number would read as 0: the entry is left out.
        int bad = -1;
        // All tokens are checked before a record is appended, so a bad value cannot leave a
        // half-filled one in the list. Missing tokens are empty and pass: "10 20" for 12 values
        // stores 16, 32 and ten zeros.
        for (int i = 0; i < count && bad < 0; ++i)
            if (!isCalibrationHex(tokens[i]))
                bad = i;
        if (bad >= 0) {
            wxLogStatus("Line %d: %s \"%s\": value %d \"%s\" is no hexadecimal number, skipped", entry->GetLineNumber(),
                        entryName, name, bad + 1, tokens[bad]);
            continue;
        }
        Record& record = list.append();
        record.setName(name);
        for (int i = 0; i < count; ++i)
            record.setValue(i, parseCalibrationHex(tokens[i]));
    }
}

// Ties one attribute to the number it fills. The fallback is text because it goes through the same
// parser, and target must outlive the read.
struct eDecimalField {
    const char* attribute;
    const char* fallback;
    int32_t* target;
};

// False, logged with the entry's name, when a present attribute is no decimal integer.
bool readDecimalFields(const wxXmlNode* entry, const wxString& name, const std::vector<eDecimalField>& fields)
{
    for (const eDecimalField& field : fields) {
        const wxString text = valuesAttribute(entry, field.attribute, field.fallback);
        if (!parseCalibrationDecimal(text, *field.target)) {
            wxLogStatus("Line %d: sensor \"%s\": %s \"%s\" is no integer, skipped", entry->GetLineNumber(), name,
                        field.attribute, text);
            return false;
        }
    }
    return true;
}

// Every "sensor" of the group whose values are decimal integers (or missing: their defaults).
template <class Record>
void parseDecimalGroup(const wxXmlNode* group, eArray<Record>& list,
                       const std::function<std::vector<eDecimalField>(Record&)>& fieldsOf)
{
    for (const wxXmlNode* entry = group->GetChildren(); entry; entry = entry->GetNext()) {
        if (entry->GetType() != wxXML_ELEMENT_NODE || entry->GetName() != "sensor")
            continue;
        Record record;
        record.name = entry->GetAttribute("name", "undefined sensor");
        // The fields point into the local record, which joins the list only once all of them are
        // read. A failure partway discards it with whatever was already written.
        if (readDecimalFields(entry, record.name, fieldsOf(record)))
            list.add(record);
    }
}

} // namespace

void eCalibrationManager::parseCoils(const wxXmlNode* group)
{
    // The 12 matches the values array of the record. The logged number is the size of the whole
    // list, so a second group of the same name adds to it.
    parseHexGroup(group, "coil", "undefined coil", 12, coils);
    wxLogStatus("%d coils definitions found", int(coils.getCount()));
}

void eCalibrationManager::parseInjectors(const wxXmlNode* group)
{
    parseHexGroup(group, "injector", "undefined sensor", 12, injectors);
    wxLogStatus("%d injectors definitions found", int(injectors.getCount()));
}

void eCalibrationManager::parseMafSensors(const wxXmlNode* group)
{
    parseHexGroup(group, "sensor", "undefined sensor", 20, mafSensors);
    wxLogStatus("%d MAF sensors definitions found", int(mafSensors.getCount()));
}

void eCalibrationManager::parsePressureSensors(const wxXmlNode* group)
{
    // The fallbacks repeat the initial values of ePressureSensorCal, but the texts here decide,
    // since a successful read overwrites all four numbers. A change of default belongs in both
    // places.
    parseDecimalGroup<ePressureSensorCal>(group, pressureSensors, [](ePressureSensorCal& r) {
        return std::vector<eDecimalField>{
            {"temp1", "128", &r.temp1}, {"temp2", "1152", &r.temp2}, {"value1", "0", &r.value1}, {"value2", "2560", &r.value2}};
    });
    wxLogStatus("%d pressure sensors definitions found", int(pressureSensors.getCount()));
}

void eCalibrationManager::parseTempSensors(const wxXmlNode* group)
{
    // Three points instead of two, with the same rule: the fallbacks match the initial values of
    // eTempSensorCal.
    parseDecimalGroup<eTempSensorCal>(group, tempSensors, [](eTempSensorCal& r) {
        return std::vector<eDecimalField>{{"temp1", "-40", &r.temp1},    {"temp2", "0", &r.temp2},
                                          {"temp3", "120", &r.temp3},    {"value1", "50000", &r.value1},
                                          {"value2", "4000", &r.value2}, {"value3", "200", &r.value3}};
    });
    wxLogStatus("%d temperature sensors definitions found", int(tempSensors.getCount()));
}

void eCalibrationManager::initialize(const wxString& folder)
{
    wxLogStatus("eCalibrationManager::initialize()");
    // A frame built again reads the file again instead of adding its presets twice.
    clear();
    const wxString path = folder + "/Xml/KestrelDesk/sensors.xml";
    wxXmlDocument document;
    // The lists are already empty at this point, so a failed load does not keep presets from an
    // earlier run.
    if (!loadGuardedXmlFile(document, path)) {
        wxLogStatus("XML file %s not found! eCalibrationManager initialization aborted \n", path);
        return;
    }
    for (const wxXmlNode* group = document.GetRoot()->GetChildren(); group; group = group->GetNext()) {
        if (group->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // Names must match exactly, and other elements are passed over. The order of groups in the
        // file does not matter, as each fills its own list.
        const wxString name = group->GetName();
        if (name == "tempSensors")
            parseTempSensors(group);
        else if (name == "injectors")
            parseInjectors(group);
        else if (name == "coils")
            parseCoils(group);
        else if (name == "pressureSensors")
            parsePressureSensors(group);
        else if (name == "mafSensors")
            parseMafSensors(group);
    }
}

void eCalibrationManager::clear()
{
    tempSensors.clear();
    injectors.clear();
    coils.clear();
    pressureSensors.clear();
    mafSensors.clear();
}
