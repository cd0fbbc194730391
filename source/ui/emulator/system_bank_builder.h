#pragma once
// Builds the display firmware's built-in system texture bank from the pictures and fonts
// below the program's "Resources" folder and writes it as firmware sources: a table of
// texture descriptors (dashboardSystemBank.h) and the zlib-compressed bytes
// (dashboardSystemBank.cpp), CR LF line ends.
#include <wx/string.h>

#include <cstdint>
#include <vector>

constexpr int systemBankMaxDescriptors = 128;
constexpr uint32_t systemBankCapacity = 0xA3400;
constexpr uint32_t systemBankDataSize = 1u << 20;
constexpr uint32_t systemFontMaxFileSize = 164000;
constexpr uint32_t systemFontMetricsSize = 148;

struct eSystemTextureDescriptor {
    wxString name;
    uint32_t offset = 0;
    uint8_t format = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t boundingRect[4] = {};
    wxString group;
};

class eSystemTextureBankBuilder {
public:
    eSystemTextureBankBuilder();

    // resources: the program's "Resources" folder; pictures lie in Bitmaps/Dashboard/<group>/.
    void addSystemTexture(const wxString& resources, const wxString& group, const wxString& fileName, uint8_t format,
                          int sourceChannel);
    // A ".raw" font: its 148-byte metrics block skipped, the bitmap taken as it is.
    void addSystemFont(const wxString& resources, const wxString& group, const wxString& fileName, uint16_t width,
                       uint16_t height, uint8_t format);
    // The 43 fixed entries, then the memory map's texture and icon lists.
    void addAll(const wxString& resources);
    void compress();
    wxString headerText() const;
    wxString sourceText() const;  // warns when the bank overflows
    bool writeSystemBankHeader(const wxString& folder) const;
    bool writeSystemBankSource(const wxString& folder) const;

    std::vector<eSystemTextureDescriptor> descriptors;
    uint32_t used = 0;
    std::vector<uint8_t> data = std::vector<uint8_t>(systemBankDataSize);
    std::vector<uint8_t> compressed;

private:
    bool roomForDescriptor(const wxString& fileName);
};

// Builds the bank and writes the header, then the source, into <developerFolder>/Source/Dashboard/Generated/.
bool generateSystemBankSources(const wxString& resources, const wxString& developerFolder);
