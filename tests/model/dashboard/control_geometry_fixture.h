#pragma once
// Controls made in the shipped definition's records, measured by a display of fixed metrics.
#include "model/dashboard/control_geometry.h"
#include "../projectitems/dashboard_fixture.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Every letter `letter` wide, font f 2f + 10 high, texture id t (t + 1) x 2(t + 1), channels in
// `unit`; `keeps` says whether the answers may be kept (they never change unless a test
// changes them).
class eSteadyMetrics final : public eControlMetrics {
public:
    explicit eSteadyMetrics(bool keeps, uint8_t letter = 10) : keeps(keeps), letter(letter) {}
    uint8_t letterWidth(int, unsigned) const override { return letter; }
    uint16_t fontHeight(int font) const override { return uint16_t(2 * font + 10); }
    uint32_t textWidth(int, const uint8_t* text, int n) const override
    {
        uint32_t w = 0;
        for (int k = 0; k < n && text[k]; k++)
            w += letter;
        return w;
    }
    void textureSize(uint8_t id, uint16_t& width, uint16_t& height) const override
    {
        width = uint16_t(id + 1);
        height = uint16_t(2 * (id + 1));
    }
    void channelUnit(uint16_t, uint8_t, std::string& unitName, std::vector<std::string>& texts) const override
    {
        unitName = unit;
        texts.clear();
    }
    bool followsMeasuresCount() const override { return keeps; }
    bool keeps;
    uint8_t letter;
    std::string unit = "km/h";
};

inline std::string controlBoxText(const eControlBox& b)
{
    return std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.width) + " " + std::to_string(b.height);
}

// The shipped pages with `metrics` installed.
class ControlRecords : public DashboardKinds {
protected:
    void SetUp() override
    {
        DashboardKinds::SetUp();
        loadShippedDashboard();
        ASSERT_EQ(pages().controlTypes.size(), 23u);
        installControlMetrics(&metrics);
    }
    void TearDown() override
    {
        installControlMetrics(nullptr);
        DashboardKinds::TearDown();
    }
    // A record of the type at o with the members set and the text as its first variable field
    // (its length byte, then its bytes); o moves past it.
    eControlRecord make(int32_t& o, int type, const std::map<std::string, int32_t>& members,
                        const char* text = nullptr)
    {
        eDashboardPageAdapter& p = pages();
        p.initControl(o, type);
        for (const auto& [name, value] : members)
            set(o, type, name, value);
        if (text) {
            const eControlType& t = p.controlTypes[size_t(type)];
            p.area()[o + t.lengthOffset] = uint8_t(std::strlen(text));
            std::memcpy(p.area() + o + t.size, text, std::strlen(text));
        }
        const eControlRecord r{p.area() + o, p.getControlSize(o)};
        o += r.size;
        return r;
    }
    void set(int32_t o, int type, const std::string& name, int32_t value)
    {
        eMemoryMapEntry* f = pages().controlTypes[size_t(type)].structure->findField(name);
        ASSERT_NE(f, nullptr) << name;
        f->setRaw(value, pages().imageOffset(o));
    }
    eSteadyMetrics metrics{false};
};
