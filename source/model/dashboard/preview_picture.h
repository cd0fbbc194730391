#pragma once
// Where the emulated display lies in the preview pane, window to display points, and the
// small preview pictures page templates carry (a "preview" element, PNG in Base64).
#include <wx/image.h>

#include <cstdint>

class wxXmlNode;

struct eDisplayArea {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The 800 x 480 display fitted into a client area of width x height below its caption, the
// aspect kept, at most 4000 x 2400 and centred.
eDisplayArea computeDisplayArea(int32_t clientWidth, int32_t clientHeight, int32_t captionHeight);
// Display pixel of a window point (an empty area gives (0, 0)).
void windowToDisplay(const eDisplayArea& area, int32_t x, int32_t y, int32_t& displayX, int32_t& displayY);

// frame: 800 x 480 pixels of blue, green, red and an ignored byte. The 400 x 240 picture of
// rounded 2 x 2 means.
wxImage reduceFrame(const uint8_t* frame);
// Appends "preview" with the frame's picture to parent; false when it cannot be encoded.
bool makeTemplatePreview(wxXmlNode* parent, const uint8_t* frame);
// The picture of node's "preview"; an empty image when there is none or it is not a sound PNG
// of at most 1 MiB and 800 x 480 pixels.
wxImage readTemplatePreview(const wxXmlNode* node);
