#pragma once
// The gradient editor's model: a working copy of a bar graph's colour keys over its raw value
// range, the selected key, the current colour (RGB, HSV and step state), and what the mouse
// does on the colour plane, the brightness strip, the gradient bar and the key strip.
#include "model/memorymap/gradient_keys.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

struct eRgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const eRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
struct eHsv {
    double h = 0, s = 0, v = 0;
};

// As the toolkit's image class converts: a hue of exactly 1 gives magenta.
eHsv rgbToHsv(eRgb c);
eRgb hsvToRgb(eHsv c);
// Key colour words: bit 15 step, five bits each of red, green, blue.
eRgb keyColourRgb(uint16_t colour);
uint16_t keyColourWord(eRgb c, bool step);

// Most keys a double click still adds to.
constexpr int gradientAddLimit = 9;

class eGradientModel {
public:
    // The working copy: fewer than two keys give the red-to-blue default over the range.
    void load(const eGradientKeys& given, int decimals, int16_t minimum, int16_t maximum);
    bool hasKeysOutside() const;
    // Every key outside the range removed; what is left is made two keys again.
    void removeKeysOutside();

    void selectKey(int index);
    // The selected key's colour as the current one.
    void loadKeyColour();
    // The current colour into the selected key, with the current step state.
    void storeCurrentColour();

    // One colour per column of a bar width pixels wide.
    std::vector<eRgb> barColours(int width) const;
    // The strip's marker positions for a bar barWidth pixels wide.
    int markerX(int index, int barWidth) const;
    // The first key near x on the key strip (barWidth the gradient bar's width), -1 when none.
    int findKeyAt(int x, int barWidth) const;

    // Left press on the strip: selects the key under x and starts dragging it.
    bool press(int x, int barWidth);
    // Motion while dragging: the selected key moves to x unless that meets or passes a neighbour
    // or the range's ends.
    bool dragTo(int x, int stripWidth);
    void release() { dragging = false; }
    // Right press: removes the key under x, at least two keys kept.
    bool removeAt(int x, int barWidth);
    // Double click: a key at x with the current colour (no step), into the gap it falls in.
    bool addAt(int x, int stripWidth);

    void setStep(bool on);
    void pickPlane(int x, int y, int width, int height);
    void pickBrightness(int y, int height);
    void clearAll();

    wxString keyText() const;
    wxString valueText() const;

    eGradientKeys value;
    int16_t minimum = 0;
    int16_t maximum = 100;
    uint8_t decimals = 0;
    int selected = 0;
    bool dragging = false;
    eRgb colour;
    eHsv hsv;
    bool step = false;

private:
    double span() const { return double(maximum) - double(minimum); }
    void colourChanged();
};
