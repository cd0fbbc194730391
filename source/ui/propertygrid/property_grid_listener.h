#pragma once
class ePropertyDescriptor;

// Told by a property grid about accepted edits and group-row buttons.
class eIPropertyGridListener {
public:
    virtual ~eIPropertyGridListener() = default;
    // The descriptor's value was accepted and already written into its variable.
    virtual void onPropertyChanged(ePropertyDescriptor* descriptor) {}
    // The button of a group row was pressed.
    virtual void onPropertyNotify(ePropertyDescriptor* descriptor) {}
};
