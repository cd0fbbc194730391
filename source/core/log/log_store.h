#pragma once
// The live log store: logged samples of the loaded or recorded log.
class eLogStore {
public:
    // Starts the comparison of two laps of the loaded log.
    void compareLaps(int lapA, int lapB, bool flag1, bool flag2, bool flag3);
};

extern eLogStore theLogStore;
