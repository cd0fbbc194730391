#include "model/projectitems/dashboard_controls.h"

#include "model/memorymap/element_kinds.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/gradient_keys.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/xml_sink.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

uint16_t g_controlTypeSizes[maxControlTypes];
uint8_t g_controlTypeVariableCounts[maxControlTypes];

namespace {
int32_t lengthBytesAt(const eControlType& t) { return t.lengthOffset; }

bool isSpace(wxUniChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void warnGradient(const wxString& input, const char* what)
{
    tracePrintf("WARNING: parse gradient %s\n", wxString::Format(what, input).utf8_str().data());
}

// The node's attribute of the name, null when it has none; read in place, as the walks over
// every control of a project ask for it.
const wxString* attributeOf(const wxXmlNode* node, const wxChar* name)
{
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        if (a->GetName() == name)
            return &a->GetValue();
    return nullptr;
}

// A child element of the name whose attribute has the value; null when none.
wxXmlNode* childWith(wxXmlNode* node, const wxChar* name, const wxChar* attribute, const wxString& value)
{
    for (wxXmlNode* c = node ? node->GetChildren() : nullptr; c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE || c->GetName() != name)
            continue;
        const wxString* v = attributeOf(c, attribute);
        if (v ? *v == value : value.empty())
            return c;
    }
    return nullptr;
}

wxXmlNode* firstChild(wxXmlNode* node, const wxChar* name)
{
    for (wxXmlNode* c = node ? node->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == name)
            return c;
    return nullptr;
}

} // namespace

std::vector<uint8_t> parseGradientText(const wxString& text)
{
    const size_t comma = text.find(',');
    if (comma == wxString::npos)
        return {};
    eGradientKeys list;
    list.lead = uint8_t(std::strtol(text.Left(comma).utf8_str().data(), nullptr, 10));
    wxString rest = text.Mid(comma + 1);
    rest.Trim(true).Trim(false);
    if (rest.length() < 2 || rest[0] != '{' || rest.Last() != '}') {
        warnGradient(text, "error (input='%s') -- expected '{' and '}'");
        return {};
    }
    const wxString keys = rest.Mid(1, rest.length() - 2);
    const size_t n = keys.length();
    size_t i = 0;
    for (;;) {
        while (i < n && isSpace(keys[i]))
            i++;
        if (i >= n || keys[i] != '{') {
            warnGradient(text, "key error (input='%s') -- expected '{'");
            break;
        }
        const size_t close = keys.find('}', i);
        if (close == wxString::npos) {
            warnGradient(text, "key error (input='%s') -- expected '}'");
            break;
        }
        int position = 0;
        unsigned rgb = 0;
        int flag = 0;
        const int got = std::sscanf(keys.Mid(i + 1, close - i - 1).utf8_str().data(), "%d,%06X,%d", &position, &rgb, &flag);
        if (got < 3) {
            tracePrintf("WARNING: parse gradient key data error (input='%s') -- sscanf failed with result %i\n",
                        text.utf8_str().data(), got);
            break;
        }
        if (list.count >= maxGradientKeys) {
            warnGradient(text, "failed (input='%s') -- too many keys");
            break;
        }
        eGradientKey& key = list.keys[list.count++];
        key.position = int16_t(position);
        key.colour = uint16_t((flag & 1) << 15 | ((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 |
                              ((rgb >> 3) & 0x1F));
        i = close + 1;
        while (i < n && isSpace(keys[i]))
            i++;
        if (i >= n)
            break;
        if (keys[i] != ',') {
            tracePrintf("WARNING: parse gradient key data error (input='%s') -- end or ',' expected, got %lc\n",
                        text.utf8_str().data(), wint_t(keys[i].GetValue()));
            break;
        }
        i++;
    }
    std::vector<uint8_t> data(maxGradientBytes);
    data.resize(packPairList(list, data.data()));
    return data;
}

wxString formatGradientText(const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return wxString();
    const eGradientKeys list = unpackPairList(data, length);
    const auto widen = [](unsigned c5) { return c5 * 255 / 31; };
    wxString text = wxString::Format("%i, {", int(list.lead));
    for (int k = 0; k < list.count; k++) {
        const uint16_t c = list.keys[k].colour;
        const unsigned rgb = widen((c >> 10) & 0x1F) << 16 | widen((c >> 5) & 0x1F) << 8 | widen(c & 0x1F);
        text += wxString::Format("%s{%d,%06X,%d}", k ? ", " : "", int(list.keys[k].position), rgb, int(c >> 15));
    }
    return text + "}";
}

void eDashboardControls::bindControls()
{
    eMemoryMap& m = g_memoryMap;
    controlTypes.clear();
    for (eEntryStructure& s : m.structures) {
        if (!s.name.StartsWith("eUI"))
            continue;
        if (int(controlTypes.size()) == maxControlTypes) {
            tracePrintf("WARNING: more than %i dashboard control types; '%s' and later ones are not taken\n",
                          maxControlTypes, s.name.utf8_str().data());
            break;
        }
        eControlType t;
        t.structure = &s;
        t.size = s.size;
        const int32_t fields = s.variableFields.getCount();
        if (fields > maxControlVariableFields)
            tracePrintf("WARNING: control type '%s' has %i variable-length fields; only %i are taken\n",
                          s.name.utf8_str().data(), int(fields), maxControlVariableFields);
        // Length bytes that the fixed part cannot hold are no fields of it.
        t.variableCount = uint8_t(std::clamp<int32_t>(std::min<int32_t>(fields, s.size), 0, maxControlVariableFields));
        t.lengthOffset = uint16_t(std::max<int32_t>(int32_t(s.size) - fields, 0));
        int depth = 0;
        for (eEntryStructure* c = &s; c && depth < maxStructureDepth; c = c->getBase(), depth++)
            for (eMemoryMapEntry& f : c->fields)
                if (f.type == varTypeChannel) {
                    t.channelFields.push_back(&f);
                    t.channelLabels.push_back((s.displayName.empty() ? s.name : s.displayName) + "." + f.id);
                }
        controlTypes.push_back(t);
    }
    for (int t = 0; t < maxControlTypes; t++) {
        const bool found = t < int(controlTypes.size());
        g_controlTypeSizes[t] = found ? controlTypes[size_t(t)].size : 0;
        g_controlTypeVariableCounts[t] = found ? controlTypes[size_t(t)].variableCount : 0;
    }
    const auto bind = [&](size_t t, const char* id) {
        return t < controlTypes.size() ? controlTypes[t].structure->findField(id) : nullptr;
    };
    typeMember = bind(0, "type");
    flagsMember = bind(0, "flags");
    posXMember = bind(0, "posX");
    posYMember = bind(0, "posY");
    countMember = bind(1, "count");
    widthMember = bind(1, "width");
    heightMember = bind(1, "height");
    groupNameMember = bind(1, "name");
    const auto byteOf = [](const eMemoryMapEntry* m, int32_t fallback) {
        if (!m)
            return fallback;
        return m->type == varTypeU8 && m->offset >= 0 && m->offset < defaultBaseControlSize ? m->offset : -1;
    };
    typeByte = byteOf(typeMember, 0);
    flagsByte = byteOf(flagsMember, 1);
    pageStarts.assign(1, 0);
    startsReadFrom.clear();

    areaVariable = m.findVarIndexInScope(m.findScope("functions"), "dashboardControls0");
    areaImageOffset = 0;
    areaCapacity = 0;
    if (areaVariable < 0 || areaVariable >= m.variables.getCount()) {
        areaVariable = -1;
        return;
    }
    eMemoryMapVarEntry& v = m.variables[areaVariable];
    v.flags |= adapterOwnedFlag;
    const int64_t count = std::min<int64_t>(std::max<uint16_t>(v.arrayCount, 1), m.variables.getCount() - areaVariable);
    const int64_t start = std::clamp<int64_t>(v.offset, 0, imageLayout::variablesSize);
    const int64_t capacity = std::min<int64_t>(count * std::max<int32_t>(v.getSize(), 0),
                                               int64_t(imageLayout::variablesSize) - start);
    areaImageOffset = int32_t(start);
    areaCapacity = int32_t(std::max<int64_t>(capacity, 0));
}

uint8_t* eDashboardControls::area() const
{
    return areaVariable >= 0 ? g_memoryMap.working().bytes + areaImageOffset : nullptr;
}

int32_t eDashboardControls::baseControlSize() const
{
    return controlTypes.empty() || controlTypes[0].size == 0 ? defaultBaseControlSize : controlTypes[0].size;
}

int32_t eDashboardControls::getControlType(int32_t o) const
{
    if (o < 0 || int64_t(o) + baseControlSize() > areaCapacity)
        return -1;
    return typeByte >= 0 ? area()[o + typeByte] : typeMember->getRaw(imageOffset(o));
}

uint8_t eDashboardControls::getControlFlags(int32_t o) const
{
    if (o < 0 || int64_t(o) + baseControlSize() > areaCapacity)
        return 0;
    return uint8_t(flagsByte >= 0 ? area()[o + flagsByte] : flagsMember->getRaw(imageOffset(o)));
}

const eControlType* eDashboardControls::typeAt(int32_t o) const
{
    const int32_t t = getControlType(o);
    return t >= 0 && t < int32_t(controlTypes.size()) ? &controlTypes[size_t(t)] : nullptr;
}

int32_t eDashboardControls::getControlSize(int32_t o) const
{
    if (o < 0 || o >= areaCapacity)
        return 0;
    return recordSize(o, typeAt(o));
}

int32_t eDashboardControls::recordSize(int32_t o, const eControlType* t) const
{
    return sizeOf(area(), o, t, baseControlSize());
}

int32_t eDashboardControls::getRunEnd(int32_t o) const
{
    const uint8_t* a = area();
    const int32_t s0 = baseControlSize();
    while (o >= 0 && int64_t(o) + s0 <= areaCapacity) {
        const eControlType* t = knownType(typeOf(a, o));
        // A damaged record has no size of its own: the run ends before it.
        if (isDamaged(t))
            break;
        const int32_t n = sizeOf(a, o, t, s0);
        const bool last = (flagsOf(a, o) & lastControlFlag) != 0;
        o += n;
        if (last || n <= 0)
            break;
    }
    return o;
}

int32_t eDashboardControls::getControlsSize(int32_t n) const
{
    const uint8_t* a = area();
    if (n <= 0 || !a)
        return 0;
    size_t k = std::min<size_t>(size_t(n), pageStarts.size() - 1);
    if (k > 0 && std::memcmp(a, startsReadFrom.data(), size_t(pageStarts[k])) != 0) {
        pageStarts.assign(1, 0);
        startsReadFrom.clear();
        k = 0;
    }
    int32_t o = pageStarts[k];
    const bool extends = k + 1 == pageStarts.size();
    for (; k < size_t(n); k++) {
        const int32_t next = getRunEnd(o);
        if (next == o)
            break;
        o = next;
        if (extends)
            pageStarts.push_back(o);
    }
    // The bytes before the last start are those compared above: only the new ones are kept.
    if (extends && size_t(o) > startsReadFrom.size())
        startsReadFrom.insert(startsReadFrom.end(), a + startsReadFrom.size(), a + o);
    return o;
}

int32_t eDashboardControls::getPageRunSize(int32_t k) const
{
    if (k < 0 || !area()) {
        const int32_t start = getControlsSize(k);
        return getRunEnd(start) - start;
    }
    // The next page's start checks the bytes of both ends at once; without it the walk
    // stopped before page k, whose run is then empty.
    const int32_t end = getControlsSize(k + 1);
    return size_t(k) + 1 < pageStarts.size() ? end - pageStarts[size_t(k)] : 0;
}

void eDashboardControls::initControl(int32_t o, int32_t type)
{
    if (type < 0 || type >= int32_t(controlTypes.size()) || o < 0)
        return;
    const eControlType& t = controlTypes[size_t(type)];
    if (int64_t(o) + t.size > areaCapacity)
        return;
    std::memset(area() + o, 0, t.size);
    t.structure->clearFields(imageOffset(o));
    if (typeMember)
        typeMember->setRaw(type, imageOffset(o));
    else
        area()[o] = uint8_t(type);
}

void eDashboardControls::setLastControlFlag(int32_t o)
{
    if (getControlType(o) < 0)
        return;
    const uint8_t flags = getControlFlags(o) | lastControlFlag;
    if (flagsMember)
        flagsMember->setRaw(flags, imageOffset(o));
    else
        area()[o + 1] = flags;
}

void eDashboardControls::clearLastControlFlag(int32_t o)
{
    if (getControlType(o) < 0)
        return;
    const uint8_t flags = getControlFlags(o) & uint8_t(~lastControlFlag);
    if (flagsMember)
        flagsMember->setRaw(flags, imageOffset(o));
    else
        area()[o + 1] = flags;
}

void eDashboardControls::setControlCount(int32_t o, int32_t n)
{
    if (countMember && getControlType(o) == 1)
        countMember->setRaw(n, imageOffset(o));
}

int32_t eDashboardControls::getControlCount(int32_t o) const
{
    return countMember && getControlType(o) == 1 ? countMember->getRaw(imageOffset(o)) : 0;
}

void eDashboardControls::setControlSize(int32_t o, int32_t width, int32_t height)
{
    if (getControlType(o) != 1)
        return;
    if (widthMember)
        widthMember->setRaw(width, imageOffset(o));
    if (heightMember)
        heightMember->setRaw(height, imageOffset(o));
}

void eDashboardControls::setControlPosition(int32_t o, int32_t x, int32_t y)
{
    if (getControlType(o) < 0)
        return;
    if (posXMember)
        posXMember->setRaw(x, imageOffset(o));
    if (posYMember)
        posYMember->setRaw(y, imageOffset(o));
}

void eDashboardControls::writeVariableFields(eXmlSink& sink, int32_t o, const eControlType& t) const
{
    const uint8_t* record = area() + o;
    const uint8_t* lengths = record + lengthBytesAt(t);
    int64_t at = t.size;
    for (int k = 0; k < t.variableCount; k++) {
        const eMemoryMapEntry* f = t.structure->variableFields[k];
        // Data past the area reads as none.
        const int64_t length = std::min<int64_t>(lengths[k], std::max<int64_t>(areaCapacity - o - at, 0));
        const uint8_t* data = record + at;
        at += lengths[k];
        sink.open(wxS("variable"));
        sink.attribute(wxS("id"), f->id);
        sink.attribute(wxS("value"), f->type == varTypeGradientv
                                         ? formatGradientText(data, size_t(length))
                                         : stringFromBytes(reinterpret_cast<const char*>(data), size_t(length)));
        sink.attribute(wxS("type"), wxString::FromAscii(varTypeInfo(f->type).name));
        sink.close();
    }
}

int32_t eDashboardControls::writeControlsXml(wxXmlNode* node, int32_t o, int32_t capacity) const
{
    eXmlNodeSink sink(node);
    return writeControlsXml(sink, o, capacity);
}

int32_t eDashboardControls::writeControlsXml(eXmlSink& sink, int32_t o, int32_t capacity) const
{
    capacity = std::min(capacity, areaCapacity);
    const int32_t s0 = baseControlSize();
    if (o < 0 || int64_t(o) + s0 > capacity)
        return o;
    if (getControlType(o) == 0)
        return o + s0;
    for (;;) {
        const eControlType* t = typeAt(o);
        if (isDamaged(t)) {
            reportWarning("The dashboard controls are damaged at byte %i (control type %i): the page ends there.",
                          int(o), int(getControlType(o)));
            break;
        }
        const int32_t size = getControlSize(o);
        const bool last = isLastControl(o);
        if (t && int64_t(o) + t->size <= capacity) {
            sink.open(wxS("item"));
            sink.attribute(wxS("type"), t->structure->name);
            t->structure->writeFields(sink, imageOffset(o));
            writeVariableFields(sink, o, *t);
            sink.close();
        }
        o += size;
        if (last || size <= 0 || int64_t(o) + s0 > capacity)
            break;
    }
    return o;
}

int32_t eDashboardControls::writeLayoutXml(wxXmlNode* parent, int32_t o) const
{
    eXmlNodeSink sink(parent);
    return writeLayoutXml(sink, o);
}

int32_t eDashboardControls::writeLayoutXml(eXmlSink& sink, int32_t o) const
{
    sink.open(wxS("layout"));
    o = writeControlsXml(sink, o, areaCapacity);
    sink.close();
    return o;
}

int32_t eDashboardControls::readVariableFields(wxXmlNode* item, int32_t o, int32_t limit, const eControlType& t,
                                              eMigrationReport* report)
{
    uint8_t* record = area() + o;
    const int64_t room = int64_t(limit) - o;
    int64_t at = t.size;
    for (int k = 0; k < t.variableCount; k++) {
        const eMemoryMapEntry* f = t.structure->variableFields[k];
        const wxXmlNode* v = childWith(item, wxS("variable"), wxS("id"), f->id);
        const wxString* text = v ? attributeOf(v, wxS("value")) : nullptr;
        const wxString value = text ? *text : wxString();
        std::vector<uint8_t> data;
        if (f->type == varTypeGradientv) {
            data = parseGradientText(value);
        } else {
            std::string bytes = bytesFromString(value);
            // The length byte holds 255: the text keeps that much.
            if (bytes.size() > 255) {
                bytes.resize(255);
                if (report)
                    report->addNote(wxString::Format("The text '%s' of a control '%s' was cut to 255 characters.",
                                                     f->id, t.structure->name));
            }
            data.assign(bytes.begin(), bytes.end());
        }
        if (at + int64_t(data.size()) > room)
            return -1;
        record[lengthBytesAt(t) + k] = uint8_t(data.size());
        if (!data.empty())
            std::memcpy(record + at, data.data(), data.size());
        at += int64_t(data.size());
    }
    if (at & 1) {
        if (at + 1 > room)
            return -1;
        record[at++] = 0;
    }
    return int32_t(at - t.size);
}

int32_t eDashboardControls::readLayoutXml(wxXmlNode* page, uint8_t* target, int32_t capacity,
                                         eMigrationReport* report)
{
    uint8_t* a = area();
    const int32_t limit = std::clamp(capacity, 0, areaCapacity);
    if (!a || !target || limit == 0)
        return 0;
    const std::vector<uint8_t> kept(a, a + limit);
    const int32_t end = readLayoutXmlWithin(page, 0, limit, report);
    // Channel names point into the workspace: they are written before it is given back.
    if (report)
        report->resolveChannelReferences();
    std::memcpy(target, a, size_t(end));
    std::memcpy(a, kept.data(), kept.size());
    return end;
}

int32_t eDashboardControls::readLayoutXmlWithin(wxXmlNode* page, int32_t o, int32_t limit, eMigrationReport* report)
{
    limit = std::min(limit, areaCapacity);
    struct eOpenGroup {
        int32_t record;
        int32_t loaded;
    };
    std::vector<eOpenGroup> open;
    const bool upgrading = report && report->isUpgrade();
    int32_t lastRecord = -1;
    int32_t dropped = 0;
    const auto closeCompleted = [&] {
        while (!open.empty() && open.back().loaded >= getControlCount(open.back().record))
            open.pop_back();
    };
    wxXmlNode* layout = firstChild(page, wxS("layout"));
    for (wxXmlNode* item = layout ? layout->GetChildren() : nullptr; item; item = item->GetNext()) {
        if (item->GetType() != wxXML_ELEMENT_NODE || item->GetName() != wxS("item"))
            continue;
        if (dropped > 0) {
            dropped++;
            continue;
        }
        const wxString* typeText = attributeOf(item, wxS("type"));
        const wxString typeName = typeText ? *typeText : wxString();
        int32_t type = -1;
        for (size_t t = 0; t < controlTypes.size() && type < 0; t++)
            if (controlTypes[t].structure->name == typeName)
                type = int32_t(t);
        if (type < 0) {
            if (report && !upgrading)
                report->addNote(wxString::Format("UI control type '%s' not found.", typeName));
            if (!open.empty())
                setControlCount(open.back().record, std::max(getControlCount(open.back().record) - 1, 0));
            closeCompleted();
            continue;
        }
        const eControlType& t = controlTypes[size_t(type)];
        if (int64_t(o) + t.size > limit) {
            dropped++;
            continue;
        }
        initControl(o, type);
        t.structure->parseFields(item, imageOffset(o), report);
        // The record's own type and place in the run are not the file's to say.
        if (typeMember)
            typeMember->setRaw(type, imageOffset(o));
        clearLastControlFlag(o);
        const int32_t length = readVariableFields(item, o, limit, t, report);
        if (length < 0) {
            dropped++;
            continue;
        }
        lastRecord = o;
        o += t.size + length;
        if (!open.empty())
            open.back().loaded++;
        if (type == 1)
            open.push_back({lastRecord, 0});
        closeCompleted();
    }
    if (dropped > 0 && report)
        report->addNote(wxString::Format("Too many controls: %i controls of a page were not loaded.", int(dropped)));
    while (!open.empty()) {
        const eOpenGroup g = open.back();
        open.pop_back();
        if (report)
            report->addNote(wxString::Format("Only %i of %i controls loaded for group.", int(g.loaded),
                                             int(getControlCount(g.record))));
        setControlCount(g.record, g.loaded);
    }
    if (lastRecord < 0) {
        const int32_t s0 = baseControlSize();
        if (o < 0 || int64_t(o) + s0 > limit)
            return o;
        if (controlTypes.empty()) {
            std::memset(area() + o, 0, size_t(s0));
        } else {
            initControl(o, 0);
        }
        lastRecord = o;
        o += s0;
    }
    setLastControlFlag(lastRecord);
    return o;
}
