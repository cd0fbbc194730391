#pragma once
// The emulator panes keep up with the elements through these: each pane sets its hook, the
// adapters call the notifications after an element was added, edited or deleted.
extern void (*outputsChangedHook)();
extern void (*analogInputsChangedHook)();

inline void notifyOutputsChanged()
{
    if (outputsChangedHook)
        outputsChangedHook();
}
inline void notifyAnalogInputsChanged()
{
    if (analogInputsChangedHook)
        analogInputsChangedHook();
}
