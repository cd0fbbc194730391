#pragma once
// Whether a project that was just loaded may go on to the working image and the device.
class eCommunication;
class eProjectXmlDocument;
class wxWindow;

// With a device connected, asks whether the project may be written to it; true to go on.
bool checkProjectFirmwareConfiguration(eCommunication& comm, const eProjectXmlDocument& document, wxWindow* parent);
