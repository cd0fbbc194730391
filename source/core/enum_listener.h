#pragma once
// The listener the device search reports to: after each attempt to find a device while an
// adapter is open, the communication timer's retry step calls it with true when a device was
// found and false otherwise. One listener at a time (null when none); GUI thread only.
class eIEnumListener {
public:
    virtual ~eIEnumListener() = default;
    virtual void onEnumProgress(bool deviceFound) = 0;
};

void setEnumListener(eIEnumListener* listener);
eIEnumListener* enumListener();
// Called by the retry step after each search attempt; nothing when no listener is set.
void notifyEnumListener(bool deviceFound);
