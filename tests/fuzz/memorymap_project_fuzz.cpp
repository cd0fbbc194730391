// Project XML read into a small definition built here: a structure with a base, an array,
// a channel, a colour, a text and an enumeration field, a top-level variable and a table.
// Only the instance and the tables area may change, and every checked value stays within
// its limits.
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "foundation/trace.h"
#include "foundation/guarded_xml.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Displacement of the rec instance in the working image. It lies above the speed variable's bytes,
// 100 to 103, so the two don't overlap.
constexpr int32_t instanceAt = 200;

// Fills in a field over the working image, with its minimum as the default. The offset is left for
// layout() or the caller to set.
eMemoryMapEntry makeField(const char* id, int32_t type, int32_t min, int32_t max, int32_t arrayCount = 0)
{
    eMemoryMapEntry f;
    f.id = id;
    f.type = type;
    // A type without a name gets an empty text, since a null pointer can't be turned into a
    // string.
    f.typeName = varTypeInfo(type).name ? varTypeInfo(type).name : "";
    f.min = min;
    f.max = max;
    f.defaultValue = min;
    f.base = g_memoryMap.working().bytes;
    f.arrayCount = uint16_t(arrayCount);
    return f;
}

// Runs once, before the first input is parsed. Order matters because links are indexes: the list
// is number 0 for mode, base is structure 0 for rec, and rec is structure 1 for the entry point.
void buildDefinition()
{
    eMemoryMap& m = g_memoryMap;
    eParamList modes;
    modes.name = "modes";
    // The values leave a gap, so 2 and 3 lie within the field's limits of 0 to 255 but aren't in
    // the list.
    modes.addItem(1, "on");
    modes.addItem(4, "off");
    m.paramLists.add(modes);

    eEntryStructure base;
    base.name = "base";
    base.fields.add(makeField("enabled", varTypeBool, 0, 1));
    base.fields.add(makeField("gain", varTypeS16, -500, 500));
    m.structures.add(base);

    eEntryStructure rec;
    rec.name = "rec";
    rec.base = 0;
    for (int i = 0; i < 4; i++) {
        // The array is four fields, lim0 to lim3, and only the first carries the count of 4.
        eMemoryMapEntry e = makeField("lim", varTypeU16, 10, 4000, i == 0 ? 4 : 0);
        e.id = wxString::Format("lim%d", i);
        rec.fields.add(e);
    }
    rec.fields.add(makeField("input", varTypeChannel, 0, 65535));
    rec.fields.add(makeField("colour", varTypeColor3, INT32_MIN, INT32_MAX));
    rec.fields.add(makeField("label", varTypeString16, 0, 1));
    eMemoryMapEntry mode = makeField("mode", varTypeParamList8, 0, 255);
    mode.paramList = 0;
    mode.typeName = "modes";
    // Replaces the default of 0 from makeField, which isn't a value in the list.
    mode.defaultValue = 4;
    rec.fields.add(mode);
    rec.fields.add(makeField("tex", varTypeTexture, 1, 20));
    rec.fields.add(makeField("text", varTypeStringv, 0, 1));
    m.structures.add(rec);
    // Goes in index order, so base is laid out before rec, which builds on it.
    for (eEntryStructure& s : m.structures)
        s.layout();

    eMemoryMapVarEntry v;
    // The cast assigns only the entry part and leaves the members that eMemoryMapVarEntry adds as
    // they were.
    static_cast<eMemoryMapEntry&>(v) = makeField("speed", varTypeU32, 0, 1000000);
    v.offset = 100;
    m.addVariable(v);

    // Builds one 2 x 2 block by hand at offset 2, just after the 16-bit used size. The header must
    // be written before attach(), which reads it, and the used size after, because it needs
    // blockSize.
    uint8_t* area = m.working().tables();
    area[2] = tableBlockMarker;
    area[3] = 2;
    area[4] = 2;
    area[5] = varTypeU12;
    eMemoryMapTblEntry t;
    t.id = t.name = "Boost";
    t.min = 0;
    t.max = 4095;
    t.attach(area, 2);
    memoryMapCodec::write16(area, 2 + t.blockSize);
    m.tables.add(t);
}

// True for bytes that parsing must leave alone. The whole tables area is exempt, not just the
// current block, as a table may be resized.
bool outside(size_t i, size_t instanceSize)
{
    const size_t tables = imageLayout::tablesOffset;
    if (i >= size_t(instanceAt) && i < size_t(instanceAt) + instanceSize)
        return false;
    if (i >= 100 && i < 104)
        return false;
    return i < tables || i >= tables + imageLayout::tablesSize;
}
} // namespace

// Resets the instance and the variable, copies the image, parses the document over it, then checks
// stray writes first and limits second. The table isn't reset, so its block carries over from one
// input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static wxLogNull noLog;
    static bool ready = (setTraceMuted(true), buildDefinition(), true);
    (void)ready;
    eMemoryMap& m = g_memoryMap;
    eEntryStructure& rec = m.structures[1];
    rec.clearFields(instanceAt);
    m.variables[0].clear(0);
    static std::vector<uint8_t> before(m.working().bytes, m.working().bytes + imageLayout::imageSize);
    // The static buffer is allocated once but refilled for each input, and this has to happen
    // before parsing.
    std::memcpy(before.data(), m.working().bytes, imageLayout::imageSize);

    wxXmlDocument doc;
    if (!loadGuardedXml(doc, data, size))
        return 0;
    wxXmlNode* root = doc.GetRoot();
    const uint16_t version = parseVersionAttribute(root, "version", "0.084");
    // 0xFFFF is let through as a version; otherwise 6999 passes and 7000 traps.
    if (version != 0xFFFF && (version % 1000 > 999 || version / 1000 > 6))
        __builtin_trap();
    eMigrationReport report(50, version);
    // The root serves as the instance's node, so its fields share one level with the speed and
    // table elements, which the loop below picks out by name.
    rec.parseFields(root, instanceAt, &report);
    for (wxXmlNode* c = root->GetChildren(); c; c = c->GetNext()) {
        if (c->GetName() == "speed")
            m.parseEntryValue(m.variables[0], c, 0, &report);
        else if (c->GetName() == "table")
            m.parseTable(m.tables[0], c, &report, true, c->GetAttribute("resize", "") == "1");
    }

    for (size_t i = 0; i < imageLayout::imageSize; i++)
        if (outside(i, rec.size) && m.working().bytes[i] != before[i])
            __builtin_trap();
    // The gain field is declared in base, so findField on rec has to reach inherited fields; the
    // result is used without a null check.
    for (const char* id : {"gain", "lim0", "lim1", "lim2", "lim3", "tex"}) {
        const eMemoryMapEntry* f = rec.findField(id);
        const int32_t raw = f->getRaw(instanceAt);
        // A texture may also be 0, below its minimum of 1.
        if ((raw < f->min || raw > f->max) && !(f->type == varTypeTexture && raw == 0))
            __builtin_trap();
    }
    const int32_t mode = rec.findField("mode")->getRaw(instanceAt);
    // Besides the two listed values 0 is accepted, while 2 or 3 would trap.
    if (mode != 1 && mode != 4 && mode != 0)
        __builtin_trap();
    const int32_t speed = m.variables[0].getRaw();
    // A stored value above INT32_MAX would read as negative, so the first test catches it.
    if (speed < 0 || speed > 1000000)
        __builtin_trap();
    // With a single table, the used size must end exactly where its block ends, also after a
    // resize.
    const eMemoryMapTblEntry& t = m.tables[0];
    if (t.width() > 32 || t.height() > 32 ||
        memoryMapCodec::read16(m.working().tables()) != t.blockOffset + t.blockSize)
        __builtin_trap();
    return 0;
}
