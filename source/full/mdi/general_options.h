#pragma once
// "General Options": the main frame's options and two table settings of the configuration;
// OK stores them and saves the settings file, Cancel stores nothing.
class wxWindow;
class eConfiguration;
class ePropertyWindow;

// Runs the dialog modally over the configuration (the global one from the frame).
void showGeneralOptions(wxWindow* parent, eConfiguration& configuration);
