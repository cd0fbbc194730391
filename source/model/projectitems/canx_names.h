#pragma once
// The CANX file's root element, spelled once: the element writers of this folder sit below
// the CAN database folder, whose canx_format.h holds the rest of the format.
inline constexpr const char* canxRootName = "CANbuseXport";
