#include "ui/keypad_palettes.h"

// The palettes come with the keypad dialogs.
void loadKeypadPalettes() {}
