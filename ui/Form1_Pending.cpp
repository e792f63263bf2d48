// Handlers not written yet. Each concern moves its handlers out of here
// into its own file as it implements them; this file disappears at the end.
#include "Form1.h"

#include <QMouseEvent>

namespace kestrel {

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

void Form1::connectList() {}
void Form1::connectHex() {}

}  // namespace kestrel
