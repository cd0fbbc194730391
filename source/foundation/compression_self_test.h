#pragma once
// The "-c" compression self-test: compresses and decompresses a sample file in every way
// the codec offers and writes the results beside it. True when every step succeeded.
bool runCompressionSelfTest();
