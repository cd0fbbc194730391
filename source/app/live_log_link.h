#pragma once
// Gives the live log its snapshot sources (the memory map's names buffer, the log map's base
// buffer) and makes it the communication object's drain sink. Full front end only.
void startLiveLog();
