#include "model/memorymap/image_log_link.h"

namespace {
eImageLogLink* installedLink = nullptr;
}

eImageLogLink* setImageLogLink(eImageLogLink* link)
{
    eImageLogLink* previous = installedLink;
    installedLink = link;
    return previous;
}

eImageLogLink* imageLogLink() { return installedLink; }
