#pragma once

class QWidget;

// The child centred in a box of its own, for content states (spinner, messages).
QWidget *centredBox(QWidget *child);
