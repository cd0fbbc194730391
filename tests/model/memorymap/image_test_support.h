#pragma once
// Small definitions built in code for the configuration image tests: scopes, variables,
// arrays, structures and tables in the global memory map, and a log map stand-in lending its
// CRC, default rates and log requests.
#include "model/memorymap/image_log_link.h"
#include "model/memorymap/memory_map.h"
#include "core/packet_buffer.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

struct eTestImageLogLink : eImageLogLink {
    struct eGroup {
        int32_t rateIndex;
        uint8_t code;
    };
    eTestImageLogLink() { previous = setImageLogLink(this); }
    ~eTestImageLogLink() override { setImageLogLink(previous); }
    uint16_t crc16() const override { return crc; }
    int32_t channelCount() const override { return int32_t(channelRates.size()); }
    uint8_t channelDefaultRate(int32_t c) const override { return channelRates[size_t(c)]; }
    int32_t groupCount() const override { return int32_t(groups.size()); }
    bool groupDefaultRate(int32_t g, int32_t& index, uint8_t& code) const override
    {
        index = groups[size_t(g)].rateIndex;
        code = groups[size_t(g)].code;
        return index >= 0;
    }
    // Item 150 with the given bytes when there are any.
    bool prepareLogRequests(ePacketBuffer& packet) override
    {
        if (requestBytes.empty())
            return false;
        packet.beginItem(150);
        packet.addBytes(requestBytes.data(), requestBytes.size());
        packet.endItem();
        return true;
    }
    void createSourceFiles(const wxString& prefix, uint16_t projectCrc) override
    {
        sourceCalls.emplace_back(prefix.utf8_string(), projectCrc);
    }

    uint16_t crc = 0;
    std::vector<uint8_t> channelRates;
    std::vector<eGroup> groups;
    std::vector<uint8_t> requestBytes;
    std::vector<std::pair<std::string, uint16_t>> sourceCalls;
    eImageLogLink* previous = nullptr;
};

// Builds a definition into g_memoryMap from an empty one.
class eTestDefinition {
public:
    eTestDefinition(uint16_t version = 84)
    {
        eMemoryMap& m = g_memoryMap;
        m.resetDefinitions(version);
        std::memset(m.working().tables(), 0, imageLayout::tablesSize);
        m.variablesUsed = 0;
        m.storedVariableCount = 0;
        m.userTablesSize = 0;
        m.tablesQuota = 0x8000;
        m.defaultTablesSize = 0;
        m.namesQuota = 8192;
        m.dashboardFamily = 0;
        m.undoManager.clear();
    }
    void scope(const char* name)
    {
        eMemoryMapScope s;
        s.name = name;
        s.first = s.end = g_memoryMap.variables.getCount();
        g_memoryMap.scopes.add(s);
    }
    // A variable of the current scope; returns its index.
    int32_t variable(const wxString& id, int32_t type, int32_t defaultValue = 0, uint32_t initMask = 0,
                     uint16_t symbol = 0xFFFF)
    {
        eMemoryMapVarEntry v;
        v.id = id;
        v.name = id;
        v.setType(type);
        v.typeName = varTypeInfo(type).name ? varTypeInfo(type).name : "";
        v.defaultValue = defaultValue;
        v.min = INT32_MIN;
        v.max = INT32_MAX;
        v.initMask = initMask;
        v.symbol = symbol;
        v.base = g_memoryMap.working().bytes;
        const int32_t index = g_memoryMap.addVariable(v);
        g_memoryMap.scopes[g_memoryMap.scopes.getCount() - 1].end = g_memoryMap.variables.getCount();
        return index;
    }
    // count elements "<id>0".."<id>n-1"; names from the first symbol on when given.
    int32_t array(const char* id, int32_t type, int32_t count, int32_t defaultValue = 0, uint32_t initMask = 0,
                  int32_t firstSymbol = -1)
    {
        int32_t first = -1;
        for (int32_t i = 0; i < count; i++) {
            const std::string name = std::string(id) + std::to_string(i);
            const int32_t k = variable(wxString(name), type, defaultValue, initMask,
                                       firstSymbol < 0 ? 0xFFFF : uint16_t(firstSymbol + i));
            if (i == 0)
                first = k;
        }
        g_memoryMap.variables[first].arrayCount = uint16_t(count);
        return first;
    }
    int32_t table(const char* id, int32_t cellType, int32_t width, int32_t height, int32_t subIndex = 0,
                  int32_t subCount = 1, const char* xBins = "0,10", const char* yBins = "0,100")
    {
        eMemoryMapTblEntry t;
        t.id = id;
        t.name = id;
        t.setType(cellType);
        t.min = -100000;
        t.max = 100000;
        t.defaultWidth = width;
        t.defaultHeight = height;
        t.subIndex = subIndex;
        t.subCount = subCount;
        t.xBins = xBins;
        t.yBins = yBins;
        t.base = g_memoryMap.working().tables();
        g_memoryMap.tables.add(t);
        return g_memoryMap.tables.getCount() - 1;
    }
    // Lays out, builds the defaults and the check value as a definition load does.
    void load(bool resetPassword = false)
    {
        wxString error;
        layedOut = g_memoryMap.layoutVariables(&error);
        g_memoryMap.buildDefaultImage(resetPassword);
        g_memoryMap.computeLayoutCrc();
    }
    bool layedOut = false;
};

inline eMemoryMapVarEntry& var(int32_t index) { return g_memoryMap.variables[index]; }
inline eMemoryMapTblEntry& table(int32_t index) { return g_memoryMap.tables[index]; }

inline std::vector<uint8_t> imageBytes(const eConfigImage& image, uint32_t offset, uint32_t count)
{
    return std::vector<uint8_t>(image.bytes + offset, image.bytes + offset + count);
}
inline std::vector<uint8_t> tableBytes(uint32_t offset, uint32_t count)
{
    return imageBytes(g_memoryMap.working(), imageLayout::tablesOffset + offset, count);
}
// Payload bytes of a packet.
inline std::vector<uint8_t> payloadOf(const ePacketBuffer& packet)
{
    return std::vector<uint8_t>(packet.data() + ePacketBuffer::headerSize,
                                packet.data() + ePacketBuffer::headerSize + packet.payloadLength());
}

// The layout as the Python peer reads it, from the model.
inline std::string describeLayout()
{
    const eMemoryMap& m = g_memoryMap;
    std::ostringstream out;
    const auto text = [](const wxString& s) {
        std::string json = "\"";
        for (wxUniChar c : s) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c.GetValue()) & 0xFFFF);
            json += buffer;
        }
        return json + "\"";
    };
    const auto entry = [&](const eMemoryMapEntry& e) {
        return "{\"id\":" + text(e.id) + ",\"size\":" + std::to_string(e.getSize()) +
               ",\"offset\":" + std::to_string(e.offset) +
               ",\"category\":" + (e.type == varTypeCategory ? "true" : "false") + "}";
    };
    out << "{\"version\":" << m.definitionVersion << ",\"variablesUsed\":" << m.variablesUsed
        << ",\"storedVariableCount\":" << m.storedVariableCount << ",\"defaultTablesSize\":" << m.defaultTablesSize
        << ",\"userTablesSize\":" << m.userTablesSize << ",\"structures\":[";
    for (int32_t i = 0; i < m.structures.getCount(); i++) {
        out << (i ? "," : "") << "{\"id\":" << text(m.structures[i].name) << ",\"fields\":[";
        for (int32_t k = 0; k < m.structures[i].orderedFields.getCount(); k++)
            out << (k ? "," : "") << entry(*m.structures[i].orderedFields[k]);
        out << "]}";
    }
    out << "],\"variables\":[";
    for (int32_t i = 0; i < m.imageOrder.getCount(); i++)
        out << (i ? "," : "") << entry(*m.imageOrder[i]);
    out << "],\"tables\":[";
    for (int32_t i = 0; i < m.tables.getCount(); i++)
        out << (i ? "," : "") << "{\"id\":" << text(m.tables[i].id)
            << ",\"defaultHeight\":" << m.tables[i].defaultHeight << "}";
    out << "]}";
    return out.str();
}

inline uint16_t pythonLayoutCrc()
{
    const std::string path = eTestEnv::freshFolder("layoutcrc") + "/layout.json";
    eTestEnv::writeFile(path, describeLayout());
    std::string output;
    const int rc = eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/layout_crc.py' '" +
                                     path + "'",
                                 &output);
    EXPECT_EQ(rc, 0) << output;
    return uint16_t(std::stoul(output, nullptr, 16));
}
