// Handlers not written yet. Each concern moves its handlers out of here
// into its own file as it implements them; this file disappears at the end.
#include "Form1.h"

#include <QMouseEvent>

namespace kestrel {

// Form1_Layout.cpp
void Form1::LoadSetUp() {}
void Form1::Form_MouseMove() {}
void Form1::Frame1_MouseMove() {}
void Form1::RangeCommand1_MouseDown(int /*index*/) {}
void Form1::RangeCommand1_MouseUp(int /*index*/) {}
void Form1::CorruptCommand1_MouseDown() {}
void Form1::CorruptCommand1_MouseUp() {}
void Form1::HexEditorCommand1_MouseDown() {}
void Form1::HexEditorCommand1_MouseUp() {}
void Form1::HelpCommand1_MouseDown() {}
void Form1::HelpCommand1_MouseUp() {}
void Form1::HelpCommand1_Click() {}
void Form1::setCaption(const QString& /*caption*/) {}
void Form1::setBusy(bool /*busy*/) {}

// Form1_Fields.cpp
void Form1::Form_KeyPress(std::int16_t& /*key*/) {}
void Form1::HexEditor_GotFocus() {}
void Form1::Text1_GotFocus() {}
void Form1::Text2_GotFocus() {}
void Form1::Text3_GotFocus() {}
void Form1::Text4_GotFocus() {}
void Form1::Text5_GotFocus() {}
void Form1::Text3_Change() {}
void Form1::Text4_Change() {}
void Form1::Text5_Change() {}
void Form1::Text3_MouseDown(int /*button*/) {}
void Form1::Text4_MouseDown(int /*button*/) {}
void Form1::Text5_MouseDown(int /*button*/) {}
void Form1::Check1_Click() {}

// Form1_Corrupt.cpp
void Form1::mnuCorrupt_Click(int /*index*/) {}
void Form1::mnuCorruptOptions_Click(int /*index*/) {}
void Form1::mnuPatterns_Click(int /*index*/) {}
void Form1::ApplyInputLook(Rgb /*colour*/, std::int16_t /*scope*/) {}
void Form1::CorruptCommand1_Click() {}
void Form1::CorruptCommand2_Click() {}
void Form1::RangeCommand1_Click(int /*index*/) {}
void Form1::RefreshWorkingFile() {}

// Form1_List.cpp
void Form1::FScroll1_MouseMove(int /*button*/, double /*y*/) {}
void Form1::FScroll1_MouseDown(int /*button*/, double /*y*/) {}
void Form1::FScroll1_MouseUp(int /*button*/) {}
void Form1::FScroll1_GotFocus() {}
void Form1::FScroll1_LostFocus() {}
void Form1::FScroll2_Change() {}
void Form1::mnuList_Click(int /*index*/) {}
void Form1::StoredList1_MouseDown(int /*button*/) {}
void Form1::StoredList1_Click() {}
double Form1::FScroll1ScaleHeight() const { return 1.0; }
void Form1::setFScroll1ScaleHeight(double /*height*/) {}

// Form1_Hex.cpp
bool Form1::HexStep() { return false; }
void Form1::RTB1_Change() {}
void Form1::mnuHexLines_Click(int /*index*/) {}

// Form1_HexEdit.cpp
void Form1::HexEditor_KeyPress(std::int16_t /*key*/) {}
void Form1::HexEditorCommand1_Click() {}
void Form1::mnuHexEditor_Click(int /*index*/) {}
void Form1::GoTo() {}

void Form1::buildLayout() {}
void Form1::connectFields() {}
void Form1::connectCorrupt() {}
void Form1::connectList() {}
void Form1::connectHex() {}
void Form1::mouseMoveEvent(QMouseEvent*) {}
bool Form1::eventFilter(QObject* watched, QEvent* event) { return QWidget::eventFilter(watched, event); }
std::int16_t FilterKeys(std::int16_t& key, bool) { return key; }

}  // namespace kestrel
