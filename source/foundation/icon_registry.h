#pragma once
// Named pictures of toolbars, menus, trees and dialogs, loaded once per front end from the
// shipped PNGs "Resources/Bitmaps/Icons/<name>.png" of the data folder. Lookups ignore
// letter case; an unregistered name gives the picture of entry 0, "undefined". GUI thread only.
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class eIconEntry {
public:
    // Loads the picture of that name; a missing or unreadable file leaves bitmap and icon empty.
    explicit eIconEntry(const wxString& name);
    ~eIconEntry();
    eIconEntry(const eIconEntry&) = delete;
    eIconEntry& operator=(const eIconEntry&) = delete;

    // The file a name is loaded from.
    static wxString fileFor(const wxString& name);

    wxString name;
    wxBitmap* bitmap;
    wxIcon* icon;
};

class eIconRegistry {
public:
    eIconRegistry();
    ~eIconRegistry();
    eIconRegistry(const eIconRegistry&) = delete;
    eIconRegistry& operator=(const eIconRegistry&) = delete;

    // Registers the compact front end's list (the full front end calls registerFrontEnd itself).
    void registerAll();
    // Registers the list of the compact (true) or the full (false) front end.
    void registerFrontEnd(bool compact);

    // Takes ownership; returns the entry's position.
    int add(eIconEntry* entry);
    const eIconEntry* find(const char* name) const;
    bool contains(const char* name) const;
    // Entry 0's picture for unregistered names; an empty picture while nothing is registered.
    const wxBitmap& getBitmap(const char* name) const;
    const wxIcon& getIcon(const char* name) const;
    // A new greyed and faded copy for disabled buttons; the caller owns it.
    wxBitmap* getDisabledBitmap(const char* name) const;

    int count() const { return int(entries.size()); }
    const wxImage& getAddImage() const { return addImage; }
    const wxImage& getClearImage() const { return clearImage; }

    // The name lists of the two front ends, in registration order.
    static const std::vector<const char*>& compactNames();
    static const std::vector<const char*>& fullNames();

private:
    const eIconEntry* lookup(const char* name) const;

    std::vector<std::unique_ptr<eIconEntry>> entries;
    wxImage addImage;
    wxImage clearImage;
};

extern eIconRegistry theIconRegistry;

// The greyed copy of an image: grey = (54 r + 183 g + 18 b) / 256, alpha / 3 (an alpha channel
// is added first when missing, from the mask or fully opaque).
wxImage makeDisabledImage(const wxImage& source);
