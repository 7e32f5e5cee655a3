#pragma once

// The preview window: the prepared pages one under another, with zoom, open (a saved prepared
// report), save (the engine's own file, PDF and the report's export filters), print (the
// platform's print dialog), find (every text holding the words is highlighted), help and exit.

#include "report/engine/PreparedReport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace report {

class PageView;
class Report;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Report* owner, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows the pages and runs the window modally (through the program's dialogs).
    void showReport(const PreparedReport& report);
    // Shows the pages without running the window.
    void setReport(PreparedReport report);
    const PreparedReport& report() const { return m_report; }

    // Commands of the buttons.
    void setZoom(double factor); // 1.0: actual size
    double zoom() const { return m_zoom; }
    // Highlights every text holding the words and moves to the next one; false when none does.
    bool findText(const QString& text);
    const QList<TextHit>& hits() const { return m_hits; }
    int currentHit() const { return m_current; }
    void saveReport();
    // Writes the pages in the format the file's extension names: the prepared report ("vpr",
    // also for a name without a known extension), "pdf", or an export filter's. Throws
    // ReportError.
    void saveTo(const QString& fileName);
    void printReport();
    void openReport();
    void openHelp();

    QComboBox* CB_Zoom;
    QToolButton *B_Open, *B_Save, *B_Print, *B_Find, *B_Help, *B_Exit;
    QLineEdit* E_Find;
    QLabel* S_Page;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void zoomChosen(int index);
    void applyFitZoom();
    void showHits();
    void updatePageLabel();

    Report* m_owner;
    PreparedReport m_report;
    PageView* m_view;
    QScrollArea* m_scroll;
    double m_zoom = 1.0;
    QList<TextHit> m_hits;
    QString m_searched;
    int m_current = -1;
};

} // namespace report
