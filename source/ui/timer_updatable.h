#pragma once
// Something outside the panes that wants the periodic refresh (a dialog showing live values).
class eITimerUpdatable {
public:
    virtual ~eITimerUpdatable() = default;
    virtual void onTimerUpdate() = 0;
};
