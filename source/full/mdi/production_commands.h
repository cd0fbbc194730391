#pragma once
// The production-line tools of the developer menu: the continuity and laser stations, serial
// number entry and the barcode scanner.
class JqtFrame;

void runContinuityTestCommand(JqtFrame& frame);
void runLaserCheckCommand(JqtFrame& frame);
void enterSerialNumberCommand(JqtFrame& frame);
void scanBarcodeCommand(JqtFrame& frame);
// The order, series and revision forms, modal.
void showProductionForm(JqtFrame& frame, int command);

void bindProductionCommands(JqtFrame& frame);
