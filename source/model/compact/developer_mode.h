#pragma once
// Set by the "-dev" switch of the compact front end; the descriptor check reads it.
extern bool developerMode;
