#pragma once

// The SQL monitor: every statement and transaction step the connection reports, one entry each,
// collected while the window is shown. A diagnostic window, on top of the others, not modal.

#include <QDialog>

class QPlainTextEdit;
class TFData;

class TFMon : public QDialog {
    Q_OBJECT
public:
    explicit TFMon(TFData* data, QWidget* parent = nullptr);
    ~TFMon() override;

    // Appends one event's text (several lines when it holds line breaks).
    void Mon1SQL(const QString& text);
    void Memo1DblClick();
    // Tracing is on while the window is shown.
    bool isTracing() const { return m_tracing; }

    QPlainTextEdit* Memo1;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTracing(bool on);

    TFData* m_data;
    bool m_tracing = false;
};
