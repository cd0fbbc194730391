#pragma once
// What the page editor hands to the dashboard preview after every change: the page's
// records, its background, the alarms, and a repaint.
#include <cstdint>

class eIPagePreview {
public:
    virtual ~eIPagePreview() = default;
    // records: the page's first record in the working image, size bytes; the background
    // colour member's image offset and the page's background style.
    virtual void setPage(const uint8_t* records, int32_t size, int32_t backgroundColorAddress,
                         int32_t backgroundStyle) = 0;
    virtual void sendAlarms() = 0;
    virtual void repaint() = 0;
};
