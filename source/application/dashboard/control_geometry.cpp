#include "application/dashboard/control_geometry.h"

#include <wx/dc.h>
#include <wx/pen.h>

#include <algorithm>
#include <cstdlib>

namespace {

using A = eControlAttribute;

class eNoMetrics final : public eControlMetrics {
public:
    uint8_t letterWidth(int, unsigned) const override { return 0; }
    uint16_t fontHeight(int) const override { return 0; }
    uint32_t textWidth(int, const uint8_t*, int) const override { return 0; }
    void textureSize(uint8_t, uint16_t& width, uint16_t& height) const override { width = height = 0; }
    void channelUnit(uint16_t, uint8_t, std::string& unitName, std::vector<std::string>& texts) const override
    {
        unitName.clear();
        texts.clear();
    }
};
const eNoMetrics noMetrics;
const eControlMetrics* installedMetrics = &noMetrics;

int32_t get(const eControlRecord& r, A a) { return readAttribute(r, a); }

constexpr int32_t noValueChannel = 2;

eControlBoxes oneBox(const eControlBox& b)
{
    eControlBoxes out;
    out.box[0] = b;
    out.count = 1;
    return out;
}

// From (x, y) by the signed offsets, smaller corner first.
eControlBox normalised(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    return {std::min(x, x + dx), std::min(y, y + dy), std::abs(dx), std::abs(dy)};
}

enum class eLineUse { bounds, marks, hit };

eControlBox lineBox(const eControlRecord& r, int32_t x, int32_t y, eLineUse use)
{
    int32_t w = get(r, A::Line_width), h = get(r, A::Line_height);
    if (use != eLineUse::bounds) {
        const int32_t style = get(r, A::Line_style);
        if (style == 1 || style == 2)
            h = 2;
        else if (style == 3 || style == 4)
            w = 2;
        else if (use == eLineUse::marks && w < 2)
            w = 2;
    }
    eControlBox b = normalised(x, y, w, h);
    if (use == eLineUse::hit)
        b = {b.x - 10, b.y - 10, b.width + 20, b.height + 20};
    return b;
}

eControlBox barGraphBox(const eControlRecord& r, int32_t x, int32_t y)
{
    const bool styled = (get(r, A::BarGraph_barStyle) & 1) != 0;
    const bool upright = (get(r, A::BarGraph_barType) & 1) != 0;
    const int32_t length = get(r, A::BarGraph_length), width = get(r, A::BarGraph_width);
    if (styled && upright)
        return {x - 20, y - 15, int32_t(float(width) * 1.5f + 40.0f), length + 35};
    if (styled)
        return {x, y, length + 35, int32_t(float(width) * 1.55f + 40.0f)};
    if (upright)
        return {x, y, width, length};
    return {x, y, length, width};
}

eControlBoxes tyreBoxes(const eControlRecord& r, int32_t x, int32_t y)
{
    eControlBoxes out;
    if (get(r, A::Tyres_style) == 0) {
        const float s = float(get(r, A::Tyres_scale)) / 100.0f;
        const int32_t w = int32_t(250.0f * s), h = int32_t(128.0f * s);
        out.box[0] = {x, int32_t(float(y)), w, h};
        out.box[1] = {x, int32_t(float(y) + s * 210.0f), w, h};
        out.count = 2;
        return out;
    }
    const bool rotate = get(r, A::Tyres_rotate) != 0;
    const int32_t tw = get(r, A::Tyres_w), th = get(r, A::Tyres_h);
    const int32_t cw = rotate ? th : tw, ch = rotate ? tw : th;
    const int32_t dx = get(r, A::Tyres_spacingX) + cw, dy = get(r, A::Tyres_spacingY) + ch;
    out.box[0] = {x, y, cw, ch};
    out.box[1] = {x + dx, y, cw, ch};
    out.box[2] = {x, y + dy, cw, ch};
    out.box[3] = {x + dx, y + dy, cw, ch};
    out.count = 4;
    return out;
}

eControlBox gearBox(const eControlRecord& r, int32_t x, int32_t y, bool marks)
{
    const int32_t f = get(r, A::GearIndicator_font);
    if (f > 9)
        return {x, y + 2 * f + 42, 32 * f - 224, 24 * f - 144};
    const eControlMetrics& m = *installedMetrics;
    const float height = float(m.fontHeight(f));
    const int32_t w = m.letterWidth(f, '1');
    if (marks) {
        const int32_t hm = int32_t(height * 0.6f);
        return {x, y + int32_t(float(hm) * 0.4f), w, hm};
    }
    const int32_t hh = int32_t(height * 0.8f);
    return {x, y + int32_t(float(hh) * 0.1f), w, hh};
}

eControlBox rpmBarBox(const eControlRecord& r, int32_t rpmType, int32_t x, int32_t y, bool marks)
{
    switch (rpmType) {
    case 0: return {x, y, 800, 200};
    case 1: return {x, y, get(r, A::RpmBar_w), get(r, A::RpmBar_h) + (marks ? 0 : 10)};
    case 2: return {x, y, 444, 412};
    default: return {x, y, 520, 390};
    }
}

eControlBox colorStripBox(const eControlRecord& r, int32_t x, int32_t y)
{
    const float s = float(get(r, A::ColorStrip_scale)) / 100.0f;
    return {x, y, int32_t(32.0f * s), int32_t(256.0f * s)};
}

eControlBox channelListBox(const eControlRecord& r, int32_t x, int32_t y)
{
    int32_t w = 0;
    if (get(r, A::ChannelList_indexActive) != 0)
        w += get(r, A::ChannelList_indexWidth);
    if (get(r, A::ChannelList_descActive) != 0)
        w += get(r, A::ChannelList_descWidth);
    if (get(r, A::ChannelList_oneActive) != 0)
        w += get(r, A::ChannelList_oneWidth);
    if (get(r, A::ChannelList_twoActive) != 0)
        w += get(r, A::ChannelList_twoWidth);
    if (get(r, A::ChannelList_threeActive) != 0)
        w += get(r, A::ChannelList_threeWidth);
    return {x, y, w, installedMetrics->fontHeight(get(r, A::ChannelList_font)) * get(r, A::ChannelList_rowCount)};
}

// The bounding box of a record whose type, position and size have been read once.
[[gnu::always_inline]] inline eControlBox boundsOf(const eControlRecord& r, int32_t type, int32_t x, int32_t y)
{
    switch (type) {
    case 1: return {x, y, get(r, A::Group_width), get(r, A::Group_height)};
    case 2: return {x, y, get(r, A::Rectangle_width), get(r, A::Rectangle_height)};
    case 3: return lineBox(r, x, y, eLineUse::bounds);
    case 4: {
        const int32_t radius = get(r, A::Circle_radius);
        return {x - radius, y - radius, 2 * radius, 2 * radius};
    }
    case 5: {
        uint16_t w = 0, h = 0;
        installedMetrics->textureSize(uint8_t(get(r, A::Image_texture)), w, h);
        const int32_t scale = get(r, A::Image_scale);
        return {x, y, scale * w / 100, scale * h / 100};
    }
    case 7: {
        const int32_t d = 2 * get(r, A::Gauge_radius);
        return {x, y, d, d};
    }
    case 8: {
        const int32_t d = 2 * get(r, A::ClassicGauge_radius);
        return {x, y, d, d};
    }
    case 9: return barGraphBox(r, x, y);
    case 10: return rpmBarBox(r, get(r, A::RpmBar_type), x, y, false);
    case 11: {
        const eTextExtent e = getTextExtent(r);
        return {x, y, e.width, e.height};
    }
    case 12: {
        const eTextExtent e = getTimerExtent(r);
        return {x, y, e.width, e.height};
    }
    case 13: return {x, y, 254, 328};
    case 14: return {x, y, 64, 64};
    case 15: return {x, y, 400, 180};
    case 16: {
        const int32_t d = 2 * get(r, A::GForce_size);
        return {x, y, d, d};
    }
    case 17: return {x, y, get(r, A::Indicator_width), get(r, A::Indicator_height)};
    case 18: return gearBox(r, x, y, false);
    case 19:
    case 22: return {x, y, 800, 480};
    case 20: return {x, y, get(r, A::DeltaGraph_width), get(r, A::DeltaGraph_height)};
    case 21: return channelListBox(r, x, y);
    default: return {};
    }
}

eControlBoxes selectionOf(const eControlRecord& r, int32_t type)
{
    if (type == 0)
        return {};
    if (type == 6)
        return oneBox(eControlBox{});
    const int32_t x = get(r, A::Base_posX), y = get(r, A::Base_posY);
    switch (type) {
    case 3: return oneBox(lineBox(r, x, y, eLineUse::marks));
    case 10: return oneBox(rpmBarBox(r, get(r, A::RpmBar_type), x, y, true));
    case 13: return tyreBoxes(r, x, y);
    case 14: return oneBox(colorStripBox(r, x, y));
    case 18: return oneBox(gearBox(r, x, y, true));
    default: return oneBox(boundsOf(r, type, x, y));
    }
}

// The four areas of the round rpm bar's arc.
eControlBoxes roundRpmHitBoxes(int32_t x, int32_t y)
{
    eControlBoxes out;
    out.box[0] = {x + 210, y + 11, 300, 80};
    out.box[1] = {x + 130, y + 91, 260, 100};
    out.box[2] = {x + 80, y + 190, 190, 100};
    out.box[3] = {x + 40, y + 290, 80, 80};
    out.count = 4;
    return out;
}

bool anyContains(const eControlBoxes& boxes, int32_t px, int32_t py)
{
    for (int k = 0; k < boxes.count; k++)
        if (boxes.box[k].contains(px, py))
            return true;
    return false;
}

// Whether a click falls into the record's hit areas (getHitBoxes without building the list).
bool hits(const eControlRecord& r, int32_t type, int32_t px, int32_t py)
{
    if (type == 0 || type == 6)
        return false;
    const int32_t x = get(r, A::Base_posX), y = get(r, A::Base_posY);
    switch (type) {
    case 3: return lineBox(r, x, y, eLineUse::hit).contains(px, py);
    case 10: {
        const int32_t rpmType = get(r, A::RpmBar_type);
        if (rpmType <= 2)
            return rpmBarBox(r, rpmType, x, y, false).contains(px, py);
        return anyContains(roundRpmHitBoxes(x, y), px, py);
    }
    case 13: return anyContains(tyreBoxes(r, x, y), px, py);
    case 14: return colorStripBox(r, x, y).contains(px, py);
    default: return boundsOf(r, type, x, y).contains(px, py);
    }
}

} // namespace

const eControlMetrics& controlMetrics() { return *installedMetrics; }
void installControlMetrics(const eControlMetrics* metrics) { installedMetrics = metrics ? metrics : &noMetrics; }

eTextExtent getTextExtent(const eControlRecord& r)
{
    const eControlMetrics& m = *installedMetrics;
    const int32_t f = get(r, A::Text_font);
    const eRecordText text = readTextAttribute(r, A::Text_text);
    const int32_t label = std::max<int32_t>(int32_t(m.textWidth(f, text.data, text.length)), get(r, A::Text_textWidth));
    eTextExtent e{label, m.fontHeight(f)};
    const int32_t channel = get(r, A::Text_variableChannel);
    if (channel == noValueChannel)
        return e;
    const bool twoLines = get(r, A::Text_twoLines) != 0;
    const int32_t vf = twoLines ? get(r, A::Text_secondFont) : f;
    if (twoLines)
        e.height = m.fontHeight(f) + m.fontHeight(vf);
    const int32_t space = m.letterWidth(vf, ' ');
    int32_t v = m.letterWidth(vf, '0');
    const int32_t decimals = get(r, A::Text_decimalPlaces);
    if (decimals > 0)
        v = m.letterWidth(vf, '.') + v * (decimals + 1);
    v = std::max(v, get(r, A::Text_variableWidth));
    if (get(r, A::Text_displayUnit) != 0) {
        const eRecordText unit = readTextAttribute(r, A::Text_unit);
        const uint8_t* unitData = unit.data;
        int unitLength = unit.length;
        if (unitLength == 0) {
            // The buffers keep their room between calls: this runs on every repaint.
            thread_local std::string unitName;
            thread_local std::vector<std::string> texts;
            m.channelUnit(uint16_t(channel), uint8_t(get(r, A::Text_unitOverride)), unitName, texts);
            if (!texts.empty()) {
                for (const std::string& t : texts)
                    v = std::max<int32_t>(v, int32_t(m.textWidth(vf, reinterpret_cast<const uint8_t*>(t.data()),
                                                               int(std::min<size_t>(t.size(), 16)))));
                unitLength = 0;
            } else {
                unitData = reinterpret_cast<const uint8_t*>(unitName.data());
                unitLength = int(std::min<size_t>(unitName.size(), 255));
            }
        }
        v += int32_t(m.textWidth(vf, unitData, unitLength)) + space;
    }
    e.width = twoLines ? std::max(v, label) : v + space + label;
    return e;
}

eTextExtent getTimerExtent(const eControlRecord& r)
{
    const eControlMetrics& m = *installedMetrics;
    const int32_t f = get(r, A::Timer_font);
    static const uint8_t sample[] = "00:00.00";
    return {int32_t(m.textWidth(f, sample, 8)), m.fontHeight(f)};
}

eControlBox getControlBounds(const eControlRecord& r)
{
    return boundsOf(r, get(r, A::Base_type), get(r, A::Base_posX), get(r, A::Base_posY));
}

eControlBoxes getSelectionBoxes(const eControlRecord& r) { return selectionOf(r, get(r, A::Base_type)); }

eControlBoxes getHitBoxes(const eControlRecord& r)
{
    const int32_t type = get(r, A::Base_type);
    if (type == 0 || type == 6)
        return {};
    const int32_t x = get(r, A::Base_posX), y = get(r, A::Base_posY);
    switch (type) {
    case 3: return oneBox(lineBox(r, x, y, eLineUse::hit));
    case 10: {
        const int32_t rpmType = get(r, A::RpmBar_type);
        if (rpmType <= 2)
            return oneBox(rpmBarBox(r, rpmType, x, y, false));
        return roundRpmHitBoxes(x, y);
    }
    case 13:
    case 14: return selectionOf(r, type);
    default: return oneBox(boundsOf(r, type, x, y));
    }
}

void drawCornerMarks(wxDC& dc, const eControlBox& b, const eDashboardControlNode& node)
{
    if (!node.selected)
        return;
    dc.SetPen(wxPen(wxColour(255, 0, 0, 255), 2, wxPENSTYLE_SOLID));
    const int32_t x = b.x, y = b.y, r = b.x + b.width, d = b.y + b.height;
    dc.DrawLine(x, y, x + 10, y);
    dc.DrawLine(x, y, x, y + 10);
    dc.DrawLine(r, y, r - 10, y);
    dc.DrawLine(r, y, r, y + 10);
    dc.DrawLine(x, d, x + 10, d);
    dc.DrawLine(x, d, x, d - 10);
    dc.DrawLine(r, d, r - 10, d);
    dc.DrawLine(r, d, r, d - 10);
}

void drawSelectionMarks(wxDC& dc, const eDashboardControlNode& node)
{
    const int32_t type = node.type();
    for (const eControlBox& b : selectionOf(node.record, type))
        drawCornerMarks(dc, b, node);
    if (type == 1)
        for (const eDashboardControlNode* c = node.firstChild; c; c = c->next)
            drawSelectionMarks(dc, *c);
}

const eDashboardControlNode* hitTestControl(const eDashboardControlNode& node, int32_t px, int32_t py)
{
    const int32_t type = node.type();
    if (type == 1 && readAttribute(node.record, A::Group_isOpen) != 0)
        return hitTestControls(node.firstChild, px, py);
    return hits(node.record, type, px, py) ? &node : nullptr;
}

const eDashboardControlNode* hitTestControls(const eDashboardControlNode* first, int32_t px, int32_t py)
{
    const eDashboardControlNode* hit = nullptr;
    for (const eDashboardControlNode* n = first; n; n = n->next)
        if (const eDashboardControlNode* h = hitTestControl(*n, px, py))
            hit = h;
    return hit;
}
