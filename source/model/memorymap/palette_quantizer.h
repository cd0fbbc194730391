#pragma once
// Reduces an RGBA picture to at most maxColours colours: a median cut builds the palette, a
// search tree over the cut maps each pixel (pruned, so approximately the nearest entry), and a
// reduced Floyd-Steinberg diffusion (a third of its weights) spreads the error on red, green
// and blue.
#include <cstdint>
#include <vector>

class ePaletteQuantizer {
public:
    // pixels: width x height x 4 bytes red, green, blue, alpha, row by row.
    void quantize(const uint8_t* pixels, int width, int height, int maxColours);

    std::vector<uint8_t> indices;  // one per pixel, row by row
    uint8_t palette[256][4] = {};  // red, green, blue, alpha
    int boxCount = 0;              // palette entries in use

private:
    struct eColour {
        uint32_t value;  // red in the low byte, alpha in the high
        uint32_t count;
    };
    struct eBox {
        int32_t first = 0;
        int32_t end = 0;
        uint32_t pixelCount = 0;
        uint16_t splits = 0;
        uint8_t minimum[4] = {};  // by channel: 0 red, 1 green, 2 blue, 3 alpha
        uint8_t maximum[4] = {};
        uint32_t volume = 0;
        int32_t leaf = -1;
        int32_t radius = 0;
    };
    struct eNode {
        int32_t channel = 0;
        int32_t split = 0;
        int32_t left = -1;
        int32_t right = -1;
        int32_t parent = -1;
        int32_t box = -1;  // leaves only
    };

    void measure(eBox& box) const;
    void search(int32_t node, const int32_t* pixel, int32_t radius, uint32_t& bestDistance, int& bestIndex) const;

    std::vector<eColour> colours;
    std::vector<eBox> boxes;
    std::vector<eNode> nodes;
    std::vector<int32_t> squares;  // (b - a)^2 for every pair of bytes
};

inline uint8_t colourChannel(uint32_t value, int channel) { return uint8_t(value >> (8 * channel)); }
