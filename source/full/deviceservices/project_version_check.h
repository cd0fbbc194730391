#pragma once
// Whether a project that was just loaded may go on to the working image and the device.
class eCommunication;
class eProjectXmlDocument;
class wxWindow;

// The project's configuration version against the program's and the device's: newer projects,
// an upgrade recommended before loading, the offline choice of a configuration, and the
// question before a connected device is overwritten. True to go on.
bool checkProjectFirmwareConfiguration(eCommunication& comm, const eProjectXmlDocument& document, wxWindow* parent);
