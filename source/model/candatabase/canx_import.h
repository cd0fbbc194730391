#pragma once
// Importing a CANX file into the project. The first pass checks the file and fills a chooser
// with one line per channel; after the user confirms, one undo step is recorded and the second
// pass finds or creates the ticked message objects and CAN inputs, sends the new elements to
// the device in one packet and reports what was skipped.
#include "model/candatabase/canx_format.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class wxXmlNode;

// What the import asks of the window that lets the user choose.
class eICanxChooser {
public:
    virtual ~eICanxChooser() = default;
    virtual void addInput(int mobIndex, int frameIndex, const wxString& frameLabel, const wxString& name,
                          const wxString& displayName, const wxString& details, bool checked) = 0;
    virtual void lockSelection() = 0;
    virtual void setName(const wxString& name) = 0;
    virtual void setCanbus(int bus) = 0;
    // The identifier it shows: 0 when id breaks the alignment rule, else id.
    virtual uint32_t setBaseId(uint32_t id, uint8_t rangeBits, uint8_t minShift, uint8_t maxShift) = 0;
    // True when the user confirmed.
    virtual bool choose() = 0;
    virtual uint32_t getBaseId() const = 0;
    virtual int getCanbus() const = 0;  // -1 none
    virtual bool isAnyInputChecked() const = 0;
    virtual bool isMobChecked(int mobIndex) const = 0;
    virtual bool isInputChecked(const wxString& name) const = 0;
};

// The loaded definition's facts that the reader decides by.
struct eCanxImportContext {
    eCanxFamily family;
    bool overrideSupported = false;
};
eCanxImportContext currentCanxImportContext(bool zdxFamily);

struct eCanxFirstPass {
    int mobCount = 0;
    bool namesOk = true;
    uint16_t maxRequiredVersion = 0;
    uint8_t minShift = 0;
    uint8_t maxShift = 0;
    uint8_t rangeBits = 0;
    uint32_t baseId = 0xFFFFFFFF;
    uint8_t kvqType = 0;  // 34..36: a power unit's built-in stream
    std::vector<wxString> tooLongNames;
};
// findMob: the index of an equal message object of the project, -1 when none.
eCanxFirstPass readCanxFirstPass(const wxXmlNode* root, eICanxChooser& chooser, const eCanxImportContext& context,
                                 const std::function<int32_t(const eCanbusMobSettings&)>& findMob);

// The lines of a power unit's built-in stream (prefix "kvq1." ...), ticked.
void addKvqBuiltInInputs(eICanxChooser& chooser, int mobIndex, const wxString& prefix);

// The message objects and CAN inputs an import added, sent to the device in one packet.
void uploadImportedElements(int32_t firstMob, int32_t mobCount, int32_t firstInput, int32_t inputCount);

using eCanxChooserFactory = std::function<std::unique_ptr<eICanxChooser>(const wxString& title)>;
// The element index of the file's first message object found or created, -1 when none.
int32_t importCanxFile(const wxString& path, const eCanxChooserFactory& makeChooser, const eCanxImportContext& context);
