#include "model/projectitems/element_settings.h"
#include "model/projectitems/emulator_hooks.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/adapter_manager.h"

#include <vector>

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// The kind's adapter and the image offset of its element i; false when i is no element of it.
bool locate(int kind, int32_t i, const eCustomAdapter*& adapter, int32_t& data)
{
    if (kind >= g_adapterManager.adapters.getCount())
        return false;
    adapter = g_adapterManager.adapters[kind];
    if (!adapter || !adapter->present || adapter->firstVariableIndex < 0 || i < 0 || i >= adapter->capacity)
        return false;
    data = adapter->getElementData(i);
    return true;
}

eMemoryMapEntry* field(const eCustomAdapter* adapter, const char* id)
{
    return adapter->structure ? adapter->structure->findFieldEntry(id) : nullptr;
}

int32_t readField(const eCustomAdapter* adapter, const char* id, int32_t data)
{
    const eMemoryMapEntry* f = field(adapter, id);
    return f ? f->getRaw(data) : 0;
}

void writeField(const eCustomAdapter* adapter, const char* id, int32_t value, int32_t data)
{
    if (eMemoryMapEntry* f = field(adapter, id))
        f->setRaw(value, data);
}

// Name, its length and the group: the head of every record.
void readHead(const eCustomAdapter* adapter, int32_t i, int32_t data, char (&name)[33], uint8_t& length,
              uint8_t& group)
{
    std::memset(name, 0, sizeof name);
    length = 0;
    const eMemoryMapEntry* f = adapter->nameMember;
    const int64_t v = int64_t(adapter->firstVariableIndex) + i;
    if (f && f->type == varTypeName) {
        // The element's symbol in the names area: its record holds no text.
        const std::string text = v < g_memoryMap.variables.getCount()
                                     ? g_memoryMap.getSymbolBytes(g_memoryMap.variables[int32_t(v)].symbol)
                                     : std::string();
        const size_t n = std::min(text.size(), sizeof name - 1);
        std::memcpy(name, text.data(), n);
        length = uint8_t(n);
    } else if (f) {
        // A name that fills its field has no zero: copy it to the field's size, at most 33.
        const int32_t size = std::clamp<int32_t>(f->getSize(), 0, int32_t(sizeof name));
        const uint8_t* p = f->dataPointer(data);
        if (p) {
            int32_t n = 0;
            while (n < size && p[n])
                n++;
            std::memcpy(name, p, size_t(n));
            length = uint8_t(n);
        }
    }
    group = uint8_t(readField(adapter, "groupId", data));
}

void writeHead(const eCustomAdapter* adapter, int32_t data, const char (&name)[33], uint8_t length, uint8_t group)
{
    if (eMemoryMapEntry* f = adapter->nameMember) {
        size_t n = std::min<size_t>(length, sizeof name);
        n = strnlen(name, n);
        f->setString(name, n, data);
    }
    writeField(adapter, "groupId", group, data);
}

wxString elementName(int kind, int32_t i, const char* channelFamily)
{
    const eCustomAdapter* adapter = nullptr;
    int32_t data = 0;
    if (locate(kind, i, adapter, data) && uint32_t(i) < adapter->getCount())
        return adapter->getName(i);
    const uint16_t base = g_logMap.findChannelBySource(channelFamily, "");
    if (!isElementChannel(base) || i < 0 || uint64_t(base) + uint32_t(i) >= elementChannelLimit ||
        int64_t(base) + i >= g_logMap.getChannelCount())
        return wxString();
    return g_logMap.channel(uint32_t(base) + uint32_t(i)).userName;
}
} // namespace

namespace {
// A record field from or into its image field; flags read as 1 when the field is not 0.
template <typename T>
void transfer(bool write, const eCustomAdapter* a, const char* id, T& value, int32_t data)
{
    if (write)
        writeField(a, id, int32_t(value), data);
    else
        value = T(readField(a, id, data));
}

void transferNumber(bool write, const eCustomAdapter* a, eNumberSettings& s, int32_t d)
{
    transfer(write, a, "quantity", s.quantity, d);
    transfer(write, a, "unit", s.unit, d);
    transfer(write, a, "decimalPlaces", s.decimalPlaces, d);
}

void transferOutput(bool write, const eCustomAdapter* a, eOutputSettings& s, int32_t d)
{
    transfer(write, a, "minCurrent", s.minCurrent, d);
    transfer(write, a, "maxCurrent", s.maxCurrent, d);
    transfer(write, a, "inrushCurrent", s.inrushCurrent, d);
    transfer(write, a, "inrushTime", s.inrushTime, d);
    transfer(write, a, "retryDelay", s.retryDelay, d);
    transfer(write, a, "retryCount", s.retryCount, d);
    transfer(write, a, "channel", s.channel, d);
    transfer(write, a, "output1", s.output1, d);
    transfer(write, a, "output2", s.output2, d);
    transfer(write, a, "output3", s.output3, d);
    transfer(write, a, "softStartEnabled", s.softStartEnabled, d);
    transfer(write, a, "softStartDuration", s.softStartDuration, d);
    transfer(write, a, "pwmEnabled", s.pwmEnabled, d);
    transfer(write, a, "pwmFrequency", s.pwmFrequency, d);
    transfer(write, a, "pwmDCChannel", s.pwmDCChannel, d);
    transfer(write, a, "pwmDCRange", s.pwmDCRange, d);
}
// The record of element i of the kind from or into the image: its name, group and the fields
// the body moves. False when i is no element of the kind.
template <typename Record, typename Body>
bool transferRecord(int kind, int32_t i, Record& s, bool write, Body body)
{
    const eCustomAdapter* adapter = nullptr;
    int32_t data = 0;
    if (!locate(kind, i, adapter, data))
        return false;
    if (write)
        writeHead(adapter, data, s.name, s.nameLength, s.group);
    else
        readHead(adapter, i, data, s.name, s.nameLength, s.group);
    body(write, adapter, s, data);
    return true;
}

void noFields(bool, const eCustomAdapter*, eFunctionSettings&, int32_t) {}
} // namespace

eFunctionSettings readFunctionSettings(int32_t i)
{
    eFunctionSettings s;
    transferRecord(functionKind, i, s, false, noFields);
    return s;
}

void writeFunctionSettings(int32_t i, const eFunctionSettings& settings)
{
    eFunctionSettings s = settings;
    transferRecord(functionKind, i, s, true, noFields);
}

eNumberSettings readNumberSettings(int32_t i)
{
    eNumberSettings s;
    transferRecord(numberKind, i, s, false, transferNumber);
    return s;
}

void writeNumberSettings(int32_t i, const eNumberSettings& settings)
{
    eNumberSettings s = settings;
    transferRecord(numberKind, i, s, true, transferNumber);
}

eOutputSettings getOutputSettings(int32_t i)
{
    eOutputSettings s;
    transferRecord(outputKind, i, s, false, transferOutput);
    return s;
}

void writeOutputSettings(int32_t i, const eOutputSettings& settings)
{
    eOutputSettings s = settings;
    transferRecord(outputKind, i, s, true, transferOutput);
    notifyOutputsChanged();
}

wxString getFunctionName(int32_t i) { return elementName(functionKind, i, "functions.functions0"); }
wxString getNumberName(int32_t i) { return elementName(numberKind, i, "functions.numbers0"); }
wxString getOutputName(int32_t i) { return elementName(outputKind, i, "functions.outputs0"); }

wxString formatCurrent(uint16_t v)
{
    if (v % 10 == 0)
        return wxString::Format("%iA", int(v / 10));
    return wxString::Format("%.1fA", v / 10.0);
}

wxString formatTime(uint16_t v)
{
    if (v % 100 == 0)
        return wxString::Format("%is", int(v / 100));
    if (v % 10 == 0)
        return wxString::Format("%.1fs", v / 100.0);
    return wxString::Format("%.2fs", v / 100.0);
}

wxString formatOutputLimits(const eOutputSettings& s)
{
    wxString text;
    if (s.minCurrent > 0)
        text << "min " << formatCurrent(s.minCurrent) << ", ";
    text << "max " << formatCurrent(s.maxCurrent);
    if (s.inrushTime > 0)
        text << " (inrush " << formatCurrent(s.inrushCurrent) << " " << formatTime(s.inrushTime) << ")";
    text << ": ";
    if (s.retryCount == 0)
        return text + "0x";
    if (s.retryCount == 255)
        text << wxUniChar(0x221E);
    else
        text << wxString::Format("%ix", int(s.retryCount));
    return text + " / " + formatTime(s.retryDelay);
}

wxString formatOutputDetails(int32_t i)
{
    const eOutputSettings s = getOutputSettings(i);
    wxString text;
    if (s.output3 != 0)
        text = formatOutputPinName(s.output1) + "," + formatOutputPinName(s.output2) + "," +
               formatOutputPinName(s.output3);
    else if (s.output2 != 0)
        text = formatOutputPinName(s.output1) + "," + formatOutputPinName(s.output2);
    else
        text = formatOutputPinName(s.output1);
    text << ", " << formatOutputLimits(s);
    if (s.softStartEnabled)
        text << ", softStart";
    return text;
}

wxString makeDefaultElementName(const wxString& prefix, int32_t firstVariable, bool letters)
{
    const eMemoryMap& m = g_memoryMap;
    std::vector<wxString> names;
    if (firstVariable >= 0 && firstVariable < m.variables.getCount()) {
        const eMemoryMapVarEntry& first = m.variables[firstVariable];
        const eEntryStructure* structure =
            first.structure >= 0 && first.structure < m.structures.getCount() ? &m.structures[first.structure] : nullptr;
        const eMemoryMapEntry* name = structure ? structure->findField("name") : nullptr;
        const int64_t end = std::min<int64_t>(int64_t(firstVariable) + std::max<uint16_t>(first.arrayCount, 1),
                                              m.variables.getCount());
        for (int64_t v = firstVariable; name && v < end; v++) {
            wxString text = name->getValueString(m.variables[int32_t(v)].offset);
            if (text.empty())
                break;
            names.push_back(std::move(text));
        }
    }
    // The names are told apart through a sorted copy: every candidate is one lookup.
    std::vector<wxString> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (uint64_t d = names.size();; d++) {
        const wxString candidate = letters && d < 26 ? prefix + wxUniChar(wxUniChar::value_type(65 + d))
                                                     : prefix + wxString::Format("%llu", (unsigned long long)(d + 1));
        if (!std::binary_search(sorted.begin(), sorted.end(), candidate))
            return candidate;
    }
}

wxString makeDefaultNameForVariable(const wxString& prefix, const wxString& variableName, bool letters)
{
    return makeDefaultElementName(prefix, g_memoryMap.findVarIndex("functions", variableName), letters);
}

wxString stringFromFixedBuffer(const uint8_t* bytes, size_t length)
{
    if (!bytes)
        return wxString();
    while (length > 0 && bytes[length - 1] == 0)
        length--;
    // Zeros inside the buffer stay: wxCSConv would end the text at the first one.
    wxString text;
    text.reserve(length);
    for (size_t k = 0; k < length; k++)
        text << wxUniChar(wxUniChar::value_type(bytes[k]));
    return text;
}
