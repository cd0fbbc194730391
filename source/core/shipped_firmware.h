#pragma once
// Warns in message boxes when a firmware file shipped with this program version is missing.
void checkShippedFirmwareFiles();
