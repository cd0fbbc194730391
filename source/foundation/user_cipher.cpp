#include "foundation/user_cipher.h"

#include "foundation/configuration.h"

#include <wx/config.h>

#include <cstring>

eUserCipherContext g_userCipherContext;

namespace {

constexpr uint32_t scrambleSeed = 0x5EED1E55;

} // namespace

uint32_t rotateLeft(uint32_t x, unsigned n)
{
    n &= 31;
    return n ? (x << n) | (x >> (32 - n)) : x;
}

uint32_t rotateRight(uint32_t x, unsigned n)
{
    n &= 31;
    return n ? (x >> n) | (x << (32 - n)) : x;
}

void scrambleWords(uint32_t* words, int count)
{
    uint32_t a = scrambleSeed;
    for (int i = 0; i < count; ++i) {
        a = rotateLeft(a ^ words[i], 7);
        words[i] = a;
    }
}

void unscrambleWords(uint32_t* words, int count)
{
    uint32_t a = scrambleSeed;
    for (int i = 0; i < count; ++i) {
        const uint32_t scrambled = words[i];
        words[i] = a ^ rotateRight(scrambled, 7);
        a = scrambled;
    }
}

void eUserCipherContext::scrambleContext(eBlowfishContext& c)
{
    scrambleWords(c.blowfish_piTable, 96);
    scrambleWords(c.blowfish_P, BLOWFISH_N + 2);
    for (auto& box : c.blowfish_S)
        scrambleWords(box, 256);
}

void eUserCipherContext::unscrambleContext(eBlowfishContext& c)
{
    unscrambleWords(c.blowfish_piTable, 96);
    unscrambleWords(c.blowfish_P, BLOWFISH_N + 2);
    for (auto& box : c.blowfish_S)
        unscrambleWords(box, 256);
}

bool isValidUpdateUrl(const wxString& text)
{
    return text.empty() || (text.StartsWith("http://") && text.EndsWith("/") && text.length() > 8);
}

bool eUserCipherContext::isValidKeyText(const wxString& text)
{
    if (text.length() != 56)
        return false;
    for (wxUniChar c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

void eUserCipherContext::setKey(const wxString& text, bool flag)
{
    setKeyFromHexText(context, text);
    context.blowfish_isEncrypted = flag;
}

void eUserCipherContext::clear() { memset(&context, 0, sizeof context); }

void eUserCipherContext::loadFromSettings()
{
    wxConfigBase& config = theConfiguration.regConfig();
    wxString key;
    config.Read("encriptionKey", &key, wxString());
    if (isValidKeyText(key))
        setKey(key, true);
    else
        clear();
    // The key text leaves no copy behind in this object.
    key.assign(key.length(), '0');
    wxString url;
    config.Read("updateURL", &url, wxString());
    if (url == "<n/a>" || !isValidUpdateUrl(url))
        clearUpdateUrl();
    else
        updateUrl = url;
}
