/*
 * Builds one list of system textures, user textures and icons in which an entry's index is its id,
 * and answers the selector's questions from it. rebuild must run first and again after the bank
 * changes, because the entries are filled from the bank at that moment. listedIds then filters the
 * ids for a choice, while entry and detailsText look up a single one. The label and message texts
 * do not depend on the list.
 */
#include "model/dashboard/texture_selector_model.h"

#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_formats.h"

#include <cmath>

namespace {

eTextureSelectorEntry placeholder(eTextureGroup group)
{
    eTextureSelectorEntry e;
    e.name = "placeholder";
    e.group = group;
    return e;
}

eTextureSelectorEntry systemEntry(const eSystemTextureSource& s, eTextureGroup group, const uint8_t* data,
                                  uint32_t length)
{
    eTextureSelectorEntry e;
    e.name = s.name;
    e.fileName = s.name;
    // typeOffset packs the format into its top byte and the data offset into the lower 24 bits.
    e.format = uint8_t(s.typeOffset >> 24);
    const uint32_t low = s.typeOffset & 0xFFFFFF;
    // A descriptor below the system area points at nothing of ours.
    e.dataOffset = low >= systemPictureBase ? low - systemPictureBase : length;
    e.width = s.width;
    e.height = s.height;
    e.group = group;
    e.dataBase = data;
    e.dataLength = length;
    return e;
}

} // namespace

void eTextureSelectorModel::rebuild(const std::vector<eSystemTextureSource>& textures,
                                    const std::vector<eSystemTextureSource>& icons, const eUserTextureBank& userBank,
                                    const uint8_t* systemData, uint32_t systemLength)
{
    // The address is kept and listedIds reads through it later, so the bank must stay alive as
    // long as the model uses it.
    bank = &userBank;
    entries.clear();
    for (const eSystemTextureSource& s : textures) {
        // Ids 0 to 9 are kept for system textures. Extra ones are dropped and missing ones padded,
        // so user slot n always has id n + 10; listedIds relies on this when it subtracts 10.
        if (entries.size() >= 10)
            break;
        entries.push_back(systemEntry(s, eTextureGroup::textures, systemData, systemLength));
    }
    // Id 0 is "None" whatever the definition lists first.
    while (entries.size() < 10)
        entries.push_back(placeholder(eTextureGroup::textures));
    freeSlot = 255;
    // Searching downwards picks the highest free slot: with 3 and 7 free, it is 7. A slot is free
    // when either side is 0, and 255 means none is.
    for (int i = maxUserAssets - 1; i >= 0; i--)
        if (userBank.directory[i].w == 0 || userBank.directory[i].h == 0) {
            freeSlot = uint8_t(i);
            break;
        }
    for (int i = 0; i < maxUserAssets; i++) {
        const eTextureDescription& d = userBank.directory[i];
        eTextureSelectorEntry e;
        e.name = userBank.names[i];
        e.fileName = userBank.names[i];
        e.format = uint8_t(d.typeOffset >> 24);
        e.dataOffset = d.typeOffset & 0xFFFFFF;
        e.width = d.w;
        e.height = d.h;
        e.group = eTextureGroup::user;
        e.dataBase = userBank.contents.data();
        e.dataLength = uint32_t(userBank.contents.size());
        entries.push_back(e);
    }
    for (const eSystemTextureSource& s : icons) {
        // Icons beyond this are dropped, so the highest id is 252 and fits uint8_t.
        if (entries.size() >= 253)
            break;
        entries.push_back(systemEntry(s, eTextureGroup::icons, systemData, systemLength));
    }
}

const eTextureSelectorEntry* eTextureSelectorModel::entry(uint8_t id) const
{
    return id < entries.size() ? &entries[id] : nullptr;
}

std::vector<uint8_t> eTextureSelectorModel::listedIds(int choice) const
{
    int first = 0, last = 254;
    if (choice == showTexturesId)
        last = 39;
    else if (choice == showIconsId)
        first = 10;
    std::vector<uint8_t> out;
    for (size_t id = 0; id < entries.size() && id <= 254; id++) {
        const eTextureSelectorEntry& e = entries[id];
        // Id 0 passes both filters, so "None" is offered for every choice.
        if (id != 0 && (int(id) < first || int(id) > last))
            continue;
        if (id != 0 && !e.shown())
            continue;
        if (id == 0) {
            out.push_back(0);
            continue;
        }
        if (e.group == eTextureGroup::user && bank) {
            // User entries can lie in both ranges, so the bank's icon mark decides which list
            // takes them. A choice that is neither textures nor icons keeps both kinds.
            const bool icon = bank->isCustomIcon(int(id) - 10);
            if ((choice == showTexturesId && icon) || (choice == showIconsId && !icon))
                continue;
        }
        out.push_back(uint8_t(id));
    }
    // The add ids are not entries of the list; they follow it while a slot is free, and a choice
    // without a filter gets both.
    if (freeSlot != 255) {
        if (choice != showIconsId)
            out.push_back(addCustomTextureId);
        if (choice != showTexturesId)
            out.push_back(addCustomIconId);
    }
    return out;
}

wxString eTextureSelectorModel::detailsText(uint8_t id) const
{
    const eTextureSelectorEntry* e = entry(id);
    if (!e)
        return noSelectionText();
    // Rounds up to a tenth, so that the usage is not understated: 1025 bytes give 10.01 tenths,
    // then 11, shown as 1.1 kB.
    const double kb = std::ceil(double(textureByteSize(e->width, e->height, e->format)) / 1024 * 10) / 10;
    return wxString::Format("Usage: %.1f kB, Size: %s, Format: %s, File: %s", kb, textureSizeText(e->width, e->height),
                            textureFormatLabel(e->format), e->fileName);
}

wxString eTextureSelectorModel::noSelectionText() { return wxString::Format("Usage: %.1f kB, %i files selected", 0.0, 0); }

wxString eTextureSelectorModel::okLabel(uint8_t id)
{
    if (id == addCustomTextureId)
        return "Add texture";
    if (id == addCustomIconId)
        return "Add icon";
    return "OK";
}

wxString eTextureSelectorModel::stillUsedMessage(const std::vector<wxString>& pages)
{
    wxString text = wxString::Format("Could not delete texture, because is still used on following page%s:\n",
                                     pages.size() >= 2 ? "s" : "");
    // At most 12 pages are named. Exactly 12 get no closing line; 14 give 12 names and the "more"
    // line.
    for (size_t i = 0; i < pages.size() && i < 12; i++)
        text += "\n - " + pages[i];
    if (pages.size() > 12)
        text += "\n --- more ---";
    return text;
}
