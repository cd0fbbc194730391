#pragma once
// The format and size a picture file declares, read from its header before anything is
// decoded: a small file may declare a picture of gigabytes.
#include <wx/image.h>

#include <cstdint>

class wxInputStream;

struct ePictureHeader {
    wxBitmapType type = wxBITMAP_TYPE_INVALID;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The format (the first image handler that reads the stream) and the size its header
// declares, without decoding a pixel. False for a format whose size cannot be read so (only
// PNG, JPEG and BMP are) or a header cut short; the stream is left where it was.
bool readPictureHeader(wxInputStream& stream, ePictureHeader& header);
