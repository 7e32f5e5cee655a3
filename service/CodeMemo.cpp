/*
 * Builds the plain-text editor used for SQL text: a fixed-pitch font, dark blue text on the
 * palette's tooltip background, no line wrap, and a vertical scroll bar that is always shown.
 */
#include "service/CodeMemo.h"

#include <QFont>
#include <QPalette>

QPlainTextEdit* makeCodeMemo(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setAccessibleName(accessibleName);
    QFont font(QStringLiteral("Courier New"));
    // The style hint lets Qt choose another monospace font when Courier New is not installed.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    memo->setFont(font);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, QColor(0, 0, 0x80));
    memo->setPalette(palette);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}
