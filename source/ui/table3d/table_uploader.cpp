/*
 * Keeps one unowned uploader pointer, null at first; setting the returned one again restores it.
 */
#include "ui/table3d/table_uploader.h"

namespace {
eTableUploader* installed = nullptr;
} // namespace

eTableUploader* theTableUploader() { return installed; }

eTableUploader* setTableUploader(eTableUploader* uploader)
{
    eTableUploader* previous = installed;
    installed = uploader;
    return previous;
}
