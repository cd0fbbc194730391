#pragma once
// Loads the two keypad icon palettes used by the keypad dialogs.
void loadKeypadPalettes();
