#pragma once
// The full front end's events while the GUI thread waits for a device's reply: windows
// repaint and resize, menus open and are browsed, and the rest of what the user does waits
// (a chosen command, a click, a close) until the exchange is over, so that no second exchange
// starts inside the first. Keys and clicks reach only the toolkit's own handling meanwhile
// (menu keys and accelerators); timer ticks are skipped, a one-shot timer fires again later.
#include <cstddef>

// Installs the pump of core/reply_wait.h (the main frame, for its lifetime).
void installReplyWaitEvents();
void removeReplyWaitEvents();

// The pump itself: one pass of the event loop with the filter above; nothing while the loop
// is yielding already or no loop runs.
void pumpReplyWaitEvents();
bool replyWaitEventsReady();

// Commands kept back by the filter and not yet handed on.
size_t deferredReplyWaitEvents();
