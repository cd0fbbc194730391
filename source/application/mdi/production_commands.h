#pragma once
// The production-line tools of the developer menu: the continuity and laser stations, serial
// number entry and the barcode scanner.
class JqtFrame;

void runContinuityTestCommand(JqtFrame& frame);
void runLaserCheckCommand(JqtFrame& frame);
void enterSerialNumberCommand(JqtFrame& frame);
void scanBarcodeCommand(JqtFrame& frame);

void bindProductionCommands(JqtFrame& frame);
