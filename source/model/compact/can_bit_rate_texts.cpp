/*
 * Holds the single definition of the table that its users index by speed code.
 */
#include "model/compact/can_bit_rate_texts.h"

const wxString canBitRateTexts[4] = {"1 Mbps", "500 kbps", "250 kbps", "125 kbps"};
