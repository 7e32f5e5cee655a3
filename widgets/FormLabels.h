#pragma once

// Labels of controls. Every control's accessible name is the text on the screen that names it:
// its label's text (the label's buddy is the control) or, for buttons and check boxes, their
// own caption. Window builders write one line per control:
//     addLabeled(grid, 0, 0, "&Заказчик", E_Cust = new DBEdit("E_Cust", DS_Order, "CUSTOM_NAME"));

#include <QString>

class QAbstractButton;
class QFormLayout;
class QGridLayout;
class QLabel;
class QWidget;

// A caption as read aloud: without the mnemonic mark ("&&" is one "&"), line breaks as blanks.
QString captionText(const QString& caption);

// A label whose buddy is control (Alt and the marked letter focus it); its text without the
// mark becomes the control's accessible name. The label gets control's parent unless given one.
QLabel* makeLabel(const QString& text, QWidget* control, QWidget* parent = nullptr);

// The label at (row, column) and the control at (row, column + 1) over columnSpan columns.
QLabel* addLabeled(QGridLayout* grid, int row, int column, const QString& text, QWidget* control,
                   int columnSpan = 1);
// The label and the control as one row of a form.
QLabel* addLabeled(QFormLayout* form, const QString& text, QWidget* control);

// A button or check box named by its caption.
void nameByCaption(QAbstractButton* button);
