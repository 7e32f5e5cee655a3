#pragma once

// The report module: the specification of the current order. Two queries read the order and
// its doors, the report datasets DS1 and DS2 hand their rows to the report Rep1, whose template
// is "Vantor.frf" in AppDir; the preview shows the pages and saves, prints and exports them.
// Created once at start and alive until exit.

#include "report/ReportQuery.h"
#include "report/engine/Report.h"
#include "report/engine/RtfExport.h"
#include "report/engine/XlsxExport.h"

#include <QObject>

class TFData;

class TFPrint : public QObject {
    Q_OBJECT
public:
    static constexpr const char* TemplateFile = "Vantor.frf";

    explicit TFPrint(TFData* data, QObject* parent = nullptr);

    // Prints the specification of T_Order's current order: posts a pending order and door,
    // reads both afresh, loads the template, prepares the report and shows it in the preview.
    // The main window's menu, toolbar and tree and the order editor's print menu all call this.
    // A failure is shown in the application-wide error box and nothing is shown; false then.
    bool N_PR_SPClick();
    void N1Click() { N_PR_SPClick(); }

    // The same steps without showing the preview; throws on a failure.
    void prepareSpecification();

    ReportQuery Q1, Q2;
    report::ReportDataset DS1, DS2;
    report::Report Rep1;
    report::XlsxExport XlsExport1;
    report::RtfExport RtfExport1;

private:
    TFData* m_data;
};
