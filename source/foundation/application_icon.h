#pragma once
// The program's icon (PNG bytes compiled in), at 16 and 32 pixels.
extern const unsigned char applicationIconPng16[];
extern const unsigned applicationIconPng16Size;
extern const unsigned char applicationIconPng32[];
extern const unsigned applicationIconPng32Size;
