#include "application/projectitems/element_settings.h"

#include "application/logmap/log_map.h"
#include "application/memorymap/memory_map.h"
#include "application/projectitems/adapter_manager.h"

#include <vector>

#include <algorithm>
#include <cstring>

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
void readHead(const eCustomAdapter* adapter, int32_t data, char (&name)[33], uint8_t& length, uint8_t& group)
{
    std::memset(name, 0, sizeof name);
    length = 0;
    if (const eMemoryMapEntry* f = adapter->nameMember) {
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

eFunctionSettings readFunctionSettings(int32_t i)
{
    eFunctionSettings s;
    const eCustomAdapter* adapter = nullptr;
    int32_t data = 0;
    if (locate(functionKind, i, adapter, data))
        readHead(adapter, data, s.name, s.nameLength, s.group);
    return s;
}

void writeFunctionSettings(int32_t i, const eFunctionSettings& s)
{
    const eCustomAdapter* adapter = nullptr;
    int32_t data = 0;
    if (locate(functionKind, i, adapter, data))
        writeHead(adapter, data, s.name, s.nameLength, s.group);
}

eNumberSettings readNumberSettings(int32_t i)
{
    eNumberSettings s;
    const eCustomAdapter* adapter = nullptr;
    int32_t data = 0;
    if (!locate(numberKind, i, adapter, data))
        return s;
    readHead(adapter, data, s.name, s.nameLength, s.group);
    s.quantity = uint8_t(readField(adapter, "quantity", data));
    s.unit = uint8_t(readField(adapter, "unit", data));
    s.decimalPlaces = uint8_t(readField(adapter, "decimalPlaces", data));
    return s;
}

void writeNumberSettings(int32_t i, const eNumberSettings& s)
{
    const eCustomAdapter* adapter = nullptr;
    int32_t data = 0;
    if (!locate(numberKind, i, adapter, data))
        return;
    writeHead(adapter, data, s.name, s.nameLength, s.group);
    writeField(adapter, "quantity", s.quantity, data);
    writeField(adapter, "unit", s.unit, data);
    writeField(adapter, "decimalPlaces", s.decimalPlaces, data);
}

eOutputSettings getOutputSettings(int32_t i)
{
    eOutputSettings s;
    const eCustomAdapter* a = nullptr;
    int32_t d = 0;
    if (!locate(outputKind, i, a, d))
        return s;
    readHead(a, d, s.name, s.nameLength, s.group);
    s.minCurrent = uint16_t(readField(a, "minCurrent", d));
    s.maxCurrent = uint16_t(readField(a, "maxCurrent", d));
    s.inrushCurrent = uint16_t(readField(a, "inrushCurrent", d));
    s.inrushTime = uint16_t(readField(a, "inrushTime", d));
    s.retryDelay = uint16_t(readField(a, "retryDelay", d));
    s.retryCount = uint8_t(readField(a, "retryCount", d));
    s.channel = uint16_t(readField(a, "channel", d));
    s.output1 = uint8_t(readField(a, "output1", d));
    s.output2 = uint8_t(readField(a, "output2", d));
    s.output3 = uint8_t(readField(a, "output3", d));
    s.softStartEnabled = readField(a, "softStartEnabled", d) != 0;
    s.softStartDuration = uint16_t(readField(a, "softStartDuration", d));
    s.pwmEnabled = readField(a, "pwmEnabled", d) != 0;
    s.pwmFrequency = uint16_t(readField(a, "pwmFrequency", d));
    s.pwmDCChannel = uint16_t(readField(a, "pwmDCChannel", d));
    s.pwmDCRange = uint16_t(readField(a, "pwmDCRange", d));
    return s;
}

void writeOutputSettings(int32_t i, const eOutputSettings& s)
{
    const eCustomAdapter* a = nullptr;
    int32_t d = 0;
    if (!locate(outputKind, i, a, d))
        return;
    writeHead(a, d, s.name, s.nameLength, s.group);
    writeField(a, "minCurrent", s.minCurrent, d);
    writeField(a, "maxCurrent", s.maxCurrent, d);
    writeField(a, "inrushCurrent", s.inrushCurrent, d);
    writeField(a, "inrushTime", s.inrushTime, d);
    writeField(a, "retryDelay", s.retryDelay, d);
    writeField(a, "retryCount", s.retryCount, d);
    writeField(a, "channel", s.channel, d);
    writeField(a, "output1", s.output1, d);
    writeField(a, "output2", s.output2, d);
    writeField(a, "output3", s.output3, d);
    writeField(a, "softStartEnabled", s.softStartEnabled ? 1 : 0, d);
    writeField(a, "softStartDuration", s.softStartDuration, d);
    writeField(a, "pwmEnabled", s.pwmEnabled ? 1 : 0, d);
    writeField(a, "pwmFrequency", s.pwmFrequency, d);
    writeField(a, "pwmDCChannel", s.pwmDCChannel, d);
    writeField(a, "pwmDCRange", s.pwmDCRange, d);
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
