#pragma once
// Where each control of a page lies on the 800 x 480 display: its bounding box (page editor),
// the boxes of its selection marks (preview) and its hit area (clicks into the preview). All
// read the record through the attribute layout table; fonts and textures are measured by the
// display emulation's metrics, installed at start-up. Each thread keeps a record's boxes while
// its bytes and what they were measured from stay the same (measures_generation.h).
#include "model/dashboard/dashboard_control_node.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>


struct eControlBox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    // Right and bottom edges are outside; points left of or above the box too.
    bool contains(int32_t px, int32_t py) const
    {
        return uint32_t(px - x) < uint32_t(width) && uint32_t(py - y) < uint32_t(height);
    }
    bool operator==(const eControlBox&) const = default;
};

// Up to four boxes, kept in place (the rules run on every repaint and click).
struct eControlBoxes {
    eControlBox box[4];
    int count = 0;

    eControlBoxes() = default;
    eControlBoxes(std::initializer_list<eControlBox> boxes)
    {
        for (const eControlBox& b : boxes)
            if (count < 4)
                box[count++] = b;
    }
    const eControlBox* begin() const { return box; }
    const eControlBox* end() const { return box + count; }
};

// Font, texture and unit measures of the display.
class eControlMetrics {
public:
    virtual ~eControlMetrics() = default;
    virtual uint8_t letterWidth(int font, unsigned character) const = 0;
    virtual uint16_t fontHeight(int font) const = 0;
    // Letter widths of at most n characters, ending early at a 0 byte.
    virtual uint32_t textWidth(int font, const uint8_t* text, int n) const = 0;
    virtual void textureSize(uint8_t id, uint16_t& width, uint16_t& height) const = 0;
    // The unit a channel's value shows in (the unit override as index within its quantity):
    // its name, or for an enumeration channel the texts it shows (name and items).
    virtual void channelUnit(uint16_t channel, uint8_t unitOverride, std::string& unitName,
                             std::vector<std::string>& enumerationTexts) const = 0;
    // True when every change to what letterWidth, fontHeight, textWidth and textureSize answer
    // calls noteControlMeasuresChanged (measures_generation.h): only then are a record's boxes kept between calls.
    virtual bool followsMeasuresCount() const { return false; }
};
// The metrics in use; without installed ones every measure is 0.
const eControlMetrics& controlMetrics();
void installControlMetrics(const eControlMetrics* metrics);

struct eTextExtent {
    int32_t width = 0;
    int32_t height = 0;
};
eTextExtent getTextExtent(const eControlRecord& text);
eTextExtent getTimerExtent(const eControlRecord& timer);

// Types 0, 6 and unknown ones: (0, 0, 0, 0).
eControlBox getControlBounds(const eControlRecord& r);
// The boxes the selection marks go round (tyres have four or two; an empty box for types
// without marks of their own).
eControlBoxes getSelectionBoxes(const eControlRecord& r);
// The boxes a click may hit (none for types 0 and 6; an open group's children are tested
// instead of its box).
eControlBoxes getHitBoxes(const eControlRecord& r);

// The node hit (for an open group: the last of its children hit), or null.
const eDashboardControlNode* hitTestControl(const eDashboardControlNode& node, int32_t px, int32_t py);
// The last node of the list hit: what is drawn later lies on top.
const eDashboardControlNode* hitTestControls(const eDashboardControlNode* first, int32_t px, int32_t py);
