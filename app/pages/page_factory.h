#pragma once

class QWidget;
class Shell;

// Builds the screen of one page slot (index as in PageSlots::Index).
// Slots whose screen is not built yet get an empty page.
QWidget *makePage(int index, Shell &shell);
