/*
 * Wires up the order specification report: two queries on TFData's Conn1, filtered by :id_order,
 * feed the datasets DS1 and DS2 of Rep1. The constructor registers the datasets, a STATUS
 * function, the two export filters and the help file. prepareSpecification() posts pending edits,
 * reopens both queries for the current order and prepares the report from the template;
 * N_PR_SPClick() adds the preview.
 */
#include "report/TFPrint.h"

#include "data/TFData.h"
#include "platform/Dialogs.h"

#include <QDir>

TFPrint::TFPrint(TFData* data, QObject* parent)
    : QObject(parent),
      Q1(data->Conn1, QStringLiteral("select * from orders\nwhere id_order=:id_order")),
      Q2(data->Conn1,
         QStringLiteral("select * from doors\nwhere id_order=:id_order\norder by ID_DOOR")),
      m_data(data) {
    setObjectName("FPrint");
    DS1 = {QStringLiteral("DS1"), &Q1};
    DS2 = {QStringLiteral("DS2"), &Q2};
    Rep1.setDatasets({DS1, DS2});
    // STATUS(x) in the template shows TFData::statusText of the value.
    Rep1.setFunction(QStringLiteral("STATUS"),
                     [](const QVariant& status) { return QVariant(TFData::statusText(status)); });
    Rep1.addExportFilter(&XlsExport1);
    Rep1.addExportFilter(&RtfExport1);
    Rep1.helpFile = QDir(data->appDir()).filePath(QStringLiteral("Kalkon.hlp"));
}

void TFPrint::prepareSpecification() {
    // Pending edits to the order and its door are posted before the queries read them.
    if (m_data->T_Order->isEditing()) m_data->T_Order->post();
    if (m_data->T_Doors->isEditing()) m_data->T_Doors->post();
    Q1.close();
    Q2.close();
    const int order = m_data->T_OrderID_ORDER->asInteger();
    Q1.setParam(QStringLiteral("id_order"), order);
    Q1.open();
    Q2.setParam(QStringLiteral("id_order"), order);
    Q2.open();
    Rep1.loadFromFile(QDir(m_data->appDir()).filePath(TemplateFile));
    Rep1.prepareReport();
}

bool TFPrint::N_PR_SPClick() {
    // When guarded() returns false, the preview is not opened and the caller gets false.
    if (!guarded([this] { prepareSpecification(); })) return false;
    Rep1.showPreparedReport();
    return true;
}
