/*
 * Finds key pictures on disk, decodes them within a size limit, converts between file names, image
 * codes and labels, and produces the recoloured or resized images. File reading funnels through
 * readKeyImage, which checks the header before any pixels are decoded. Recolouring first builds a
 * 256-entry shade table from a colour pair, then looks each pixel up in it. The functions share no
 * changing state, just the two constant tables.
 */
#include "model/projectitems/key_images.h"

#include "foundation/number_functions.h"
#include "foundation/picture_header.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstring>

// The position is the image number, so moving an entry would relabel codes already in use.
const char* const keyImageNames[keyImageNumberCount] = {
    "???", "water pump", "drink", "cool suit", "rain light", "left", "home", "fan blower", "intercooler",
    "launch", "TC", "wiper fluid", "fog light", "suspension", "alt 2", "PIT", "AC", "seat heater", "right",
    "OK", "parking lights", "flash", "data", "wipers", "radiator fan", "fuel reset", "power steering", "boost",
    "CAL", "dome light", "helmet blower", "up", "work lights", "low beam", "dim / bright", "start", "oil fan",
    "trans fan", "fuel pump two", "hazard", "sensor", "left turn", "right turn", "seat adjust", "down",
    "headlights", "high beam", "top light", "ignition", "circuit reset", "horn", "fuel pump one", "-"};

const eKeyImageColourPair keyImageColours[keyImageColourCount] = {
    {{70, 70, 70}, {250, 243, 157}},  {{128, 194, 105}, {70, 70, 70}}, {{255, 241, 0}, {70, 70, 70}},
    {{236, 27, 36}, {250, 243, 157}}, {{64, 199, 244}, {70, 70, 70}},  {{252, 185, 77}, {70, 70, 70}}};

namespace {

// Collects matching files itself: wxDir's own patterns compare the letter case of "*.png".
class ePngCollector : public wxDirTraverser {
public:
    explicit ePngCollector(std::vector<wxString>& files) : files(files) {}
    wxDirTraverseResult OnFile(const wxString& name) override
    {
        if (name.Lower().EndsWith(".png"))
            files.push_back(name);
        return wxDIR_CONTINUE;
    }
    // Continuing here makes the traversal enter the subfolder; wxDIR_IGNORE would skip it.
    wxDirTraverseResult OnDir(const wxString&) override { return wxDIR_CONTINUE; }

private:
    // Refers to the caller's vector, which must outlive the collector.
    std::vector<wxString>& files;
};

} // namespace

bool readKeyImage(wxInputStream& stream, wxImage& image)
{
    image = wxImage();
    // Silences wxWidgets log messages until the function returns, so a broken picture shows up
    // just as a false result.
    wxLogNull quiet;
    ePictureHeader header;
    if (!readPictureHeader(stream, header) || header.width == 0 || header.height == 0 ||
        header.width > maxKeyImageSide || header.height > maxKeyImageSide)
        return false;
    // The decoded size must equal the declared one, since the limit was tested on the header
    // alone. On a mismatch the image is emptied, so a false result comes with no leftover picture.
    if (!image.LoadFile(stream, header.type) || !image.IsOk() || uint32_t(image.GetWidth()) != header.width ||
        uint32_t(image.GetHeight()) != header.height) {
        image = wxImage();
        return false;
    }
    return true;
}

bool readKeyImageFile(const wxString& path, wxImage& image)
{
    image = wxImage();
    wxLogNull quiet;
    if (!wxFileName::FileExists(path))
        return false;
    wxFileInputStream stream(path);
    return stream.IsOk() && readKeyImage(stream, image);
}

std::vector<wxString> listKeyImageFiles(const wxString& folder)
{
    std::vector<wxString> files;
    if (!wxDir::Exists(folder))
        return files;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return files;
    ePngCollector collector(files);
    dir.Traverse(collector, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    // Traversal order depends on the file system; sorting makes it repeatable. The comparison is
    // case-sensitive, so "B" comes before "a".
    std::sort(files.begin(), files.end());
    return files;
}

wxString keyImageBaseName(const wxString& path)
{
    wxString name;
    wxFileName::SplitPath(path, nullptr, &name, nullptr);
    return name;
}

bool isFallbackKeyImage(const wxString& baseName) { return baseName.Lower() == "bug"; }

uint16_t makerKeyImageCode(const wxString& baseName)
{
    const wxString name = baseName.Upper();
    // "b12" becomes "B12", then 10000 + 12 = 10012. A name such as "bug" also starts with B, and
    // its rest is no number, so it gives 10000. The cast wraps large numbers: "B60000" gives 70000
    // - 65536 = 4464.
    if (name.StartsWith("B"))
        return uint16_t(10000 + parseIntOrDefault(name.Mid(1), 0));
    return uint16_t(parseIntOrDefault(name, 0));
}

wxString makerKeyImageLabel(uint16_t code)
{
    if (code > 9999)
        return wxString::Format("B%03u", unsigned(code - 10000));
    return wxString::Format("%03u", unsigned(code));
}

int otherKeyImageNumber(const wxString& baseName)
{
    const int number = parseIntOrDefault(baseName.Lower(), 0);
    return number >= 0 && number < keyImageNumberCount ? number : -1;
}

wxString otherKeyImageLabel(uint16_t code)
{
    // Dropping the thousands removes the colour: 2017 gives 17, "seat heater", while 2060 gives
    // 60, past the table, and so "060".
    const unsigned number = code % 1000u;
    if (number < unsigned(keyImageNumberCount))
        return keyImageNames[number];
    return wxString::Format("%03u", number);
}

void keyImageShades(const eKeyImageColourPair& colours, eKeyImageShades& shade)
{
    // The sum is at most 255 x 255, and the division rounds down. For the first colour pair, v =
    // 128 gives red (70 x 127 + 250 x 128) / 255 = 160. The ends v = 0 and v = 255 give exactly a
    // and b.
    for (unsigned v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c)
            shade[v][c] = static_cast<unsigned char>((colours.a[c] * (255u - v) + colours.b[c] * v) / 255u);
}

wxImage recolourKeyImage(const wxImage& templ, const eKeyImageColourPair& colours)
{
    const int w = templ.GetWidth();
    const int h = templ.GetHeight();
    if (w > keyImageSize || h > keyImageSize || !templ.IsOk())
        return templ;
    eKeyImageShades shade;
    keyImageShades(colours, shade);
    // The pixels start uninitialised, which is fine because the loop below writes each of them.
    wxImage out(w, h, false);
    out.InitAlpha();
    const unsigned char* in = templ.GetData();
    unsigned char* rgb = out.GetData();
    for (int p = 0; p < w * h; ++p) {
        // Just the red byte picks the shade; the template's green and blue are ignored, as is its
        // alpha.
        const unsigned char* s = shade[in[3 * p]];
        rgb[3 * p] = s[0];
        rgb[3 * p + 1] = s[1];
        rgb[3 * p + 2] = s[2];
    }
    std::memset(out.GetAlpha(), 255, size_t(w) * size_t(h));
    return out;
}

wxImage plainColourDot(const eKeyImageColourPair& colours, int size)
{
    wxImage dot(size, size, true);
    dot.InitAlpha();
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - r;
            const double dy = y + 0.5 - r;
            // Distances are taken from pixel centres. For size 16, r is 8 and the disc's radius 7,
            // which leaves a rim of about one pixel.
            const bool inside = dx * dx + dy * dy <= (r - 1) * (r - 1);
            dot.SetRGB(x, y, colours.a[0], colours.a[1], colours.a[2]);
            dot.SetAlpha(x, y, inside ? 255 : 0);
        }
    }
    return dot;
}

wxImage fitKeyImage(const wxImage& image, int size)
{
    if (!image.IsOk() || (image.GetWidth() == size && image.GetHeight() == size))
        return image;
    wxImage scaled = image;
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    if (w > size || h > size) {
        // The smaller ratio keeps the proportions: 128 x 64 into 32 gives f = 0.25, so 32 x 16,
        // placed at y0 = 8. The lower bound of 1 keeps a very thin image from being scaled to zero
        // height or width.
        const double f = std::min(double(size) / w, double(size) / h);
        scaled = image.Scale(std::max(1, int(w * f)), std::max(1, int(h * f)), wxIMAGE_QUALITY_HIGH);
    }
    wxImage square(size, size, true);
    square.InitAlpha();
    // InitAlpha leaves the new square opaque, so its alpha is cleared here; otherwise the border
    // around a smaller image would show black.
    std::fill(square.GetAlpha(), square.GetAlpha() + size * size, 0);
    const int x0 = (size - scaled.GetWidth()) / 2;
    const int y0 = (size - scaled.GetHeight()) / 2;
    for (int y = 0; y < scaled.GetHeight(); ++y) {
        for (int x = 0; x < scaled.GetWidth(); ++x) {
            square.SetRGB(x0 + x, y0 + y, scaled.GetRed(x, y), scaled.GetGreen(x, y), scaled.GetBlue(x, y));
            square.SetAlpha(x0 + x, y0 + y, scaled.HasAlpha() ? scaled.GetAlpha(x, y) : 255);
        }
    }
    return square;
}
