#pragma once
// Scope files: one gzip stream of the 128-byte scope header and the 4,096-byte scope block.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

constexpr int scopeHeaderBytes = 128;
constexpr int scopeBlockBytes = 4096;
constexpr const char* scopeFileExtension = ".kvqscp";

// Through a temporary file; false (with "Failed to write to file '%s'.") when it cannot be written.
bool saveScopeFile(const wxString& path, const uint8_t header[scopeHeaderBytes], const uint8_t block[scopeBlockBytes],
                   wxString& error);
// Reads into temporaries and replaces header and block only when the whole file was read:
// the magic EF 65 6D 73, a version up to 2, a full block.
bool loadScopeFile(const wxString& path, uint8_t header[scopeHeaderBytes], uint8_t block[scopeBlockBytes]);
// The same from bytes in memory (the whole file as stored).
bool readScopeBytes(const uint8_t* data, size_t size, uint8_t header[scopeHeaderBytes], uint8_t block[scopeBlockBytes]);
