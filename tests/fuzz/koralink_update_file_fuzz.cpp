// The adapter update file reader on arbitrary bytes: a status, never a crash, and an image
// only when the header's length and CRC hold.
#include "update_file.h"

#include "adapter_message.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    eUpdateFile file;
    const int status = parseUpdateFile(data, size, file);
    if (status == 0) {
        if (file.image.empty() || file.image.size() > maxFirmwarePages * updatePageBytes ||
            crc32Buffer(file.image.data(), file.image.size()) != file.crc)
            std::abort();
    } else if (status != KORALINK_STAT_UPD_WRONG_FILE_ERR && status != KORALINK_STAT_UPD_FILE_READ_ERR) {
        std::abort();
    }
    return 0;
}
