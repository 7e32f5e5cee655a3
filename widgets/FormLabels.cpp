/*
 * Builds labelled controls. makeLabel creates a buddy label and gives the control the label's
 * caption, without mnemonic marks, as its accessible name. The addLabeled overloads place the
 * label and the control in a grid or a form layout, and nameByCaption does the same naming for
 * buttons.
 */
#include "widgets/FormLabels.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

QString captionText(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        QChar c = caption[i];
        if (c == '&') {
            // "&X" is X with its mark, "&&" one ampersand.
            if (++i == caption.size()) break;
            c = caption[i];
        }
        text += c == '\n' ? QChar(' ') : c;
    }
    // simplified() trims the text and collapses runs of blanks, including those left by line
    // breaks, so "A\n B" becomes "A B".
    return text.simplified();
}

QLabel* makeLabel(const QString& text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(text, parent ? parent : control->parentWidget());
    label->setBuddy(control);
    control->setAccessibleName(captionText(text));
    return label;
}

QLabel* addLabeled(QGridLayout* grid, int row, int column, const QString& text, QWidget* control,
                   int columnSpan) {
    QLabel* label = makeLabel(text, control, grid->parentWidget());
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1, 1, columnSpan);
    return label;
}

QLabel* addLabeled(QFormLayout* form, const QString& text, QWidget* control) {
    QLabel* label = makeLabel(text, control, form->parentWidget());
    form->addRow(label, control);
    return label;
}

void nameByCaption(QAbstractButton* button) {
    button->setAccessibleName(captionText(button->text()));
}
