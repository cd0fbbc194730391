#pragma once
// Told after the unit selection of a quantity/unit picker changed.
class eIUnitChangedListener {
public:
    virtual ~eIUnitChangedListener() = default;
    virtual void onUnitChanged() = 0;
};
