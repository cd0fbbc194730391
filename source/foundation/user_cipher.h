#pragma once
// The program's one cipher context, keyed from the "encriptionKey" setting (56 hexadecimal
// digits, a secret of the installation: never traced, shown or stored anywhere else), with
// the update address programmed into devices.
#include "foundation/blowfish.h"

#include <wx/string.h>

#include <cstdint>

class eUserCipherContext {
public:
    // Reads "encriptionKey" and "updateURL" from the settings object.
    void loadFromSettings();
    static bool isValidKeyText(const wxString& text);
    void setKey(const wxString& text, bool flag);
    void setUpdateUrl(const wxString& text) { updateUrl = text; }
    void clear();
    void clearUpdateUrl() { updateUrl.clear(); }
    static void scrambleContext(eBlowfishContext& context);
    static void unscrambleContext(eBlowfishContext& context);

    eBlowfishContext context;
    wxString updateUrl;
};

extern eUserCipherContext g_userCipherContext;

// Empty, or "http://" ... "/" longer than 8 characters.
bool isValidUpdateUrl(const wxString& text);
uint32_t rotateLeft(uint32_t x, unsigned n);
uint32_t rotateRight(uint32_t x, unsigned n);
void scrambleWords(uint32_t* words, int count);
void unscrambleWords(uint32_t* words, int count);
