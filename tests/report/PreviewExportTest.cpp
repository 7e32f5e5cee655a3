// The preview of the specification: long orders over several pages, search, and every way out
// of it: the prepared report's own file, PDF, the spreadsheet and rich-text exports, the printer.
// Files written are read back by real readers (unzip, unrtf, pdftotext).

#include "SpecificationFixture.h"

#include "report/engine/ReportPreview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// The standard output of a tool, which must succeed.
QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

const QString Nbsp = QStringLiteral("\u00A0");

class PreviewTest : public SpecificationTest {
protected:
    report::ReportPreview* preview() { return print->Rep1.preview(); }

    // Prints order 2 (three doors) and leaves the preview holding it.
    void printOrder(int id) {
        goToOrder(id);
        ASSERT_TRUE(print->N_PR_SPClick());
        preview()->show();
        QTest::qWait(1);
    }

    // Saves through the preview's save button and the scripted file dialog.
    void saveAs(const QString& path) {
        dialogs.answerFile(path);
        preview()->B_Save->click();
        ASSERT_EQ(dialogs.pendingAnswers(), 0);
    }

    int highlightedPixels() {
        const QImage image = preview()->findChild<QWidget*>("Pages")->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 235, 0)) ++count;
        return count;
    }
};

} // namespace

TEST_F(PreviewTest, ManyDoorsRunOverPagesUnderRepeatedHeadersAndNumberedPages) {
    for (int i = 0; i < 60; ++i)
        data.Conn1.execute("INSERT INTO DOORS (ID_DOOR, ID_ORDER, ROOM, MODEL, DH, DW, SUM_ITOG) "
                           "VALUES (?, 3, ?, 'Витраж', 2000, 700, 100)",
                           {200 + i, QStringLiteral("Комната %1").arg(i + 1)});
    printOrder(3);
    const auto& pages = print->Rep1.prepared().pages;
    ASSERT_GE(pages.size(), 2u);
    const QString pageHeader =
        QStringLiteral("Спецификация к заказу № 3 от 17.03.2026, Петрова Анна Сергеевна");
    int rows = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        QStringList t;
        for (const auto& p : pages[i].items)
            t << p.text;
        // The page header from the second page on; the column titles wherever doors run.
        EXPECT_EQ(t.count(pageHeader), i == 0 ? 0 : 1) << i;
        if (t.contains("Комната 1") || t.contains("Комната 60") || t.contains("Комната 30")) {
            EXPECT_EQ(t.count("Помещение"), 1) << i;
        }
        EXPECT_TRUE(t.contains(QStringLiteral("Страница %1 из %2").arg(i + 1).arg(pages.size())));
        for (const QString& text : t)
            rows += text.startsWith("Комната ");
    }
    EXPECT_EQ(rows, 60);
    EXPECT_TRUE(print->Rep1.prepared().texts().contains("Итого по дверям (61):"));
    EXPECT_EQ(preview()->S_Page->text(), QStringLiteral("Страница 1 из %1").arg(pages.size()));
}

TEST_F(PreviewTest, FindHighlightsEveryTextHoldingTheWordsAndMovesOn) {
    printOrder(2);
    EXPECT_EQ(highlightedPixels(), 0);
    preview()->E_Find->setText("кабинет");
    preview()->B_Find->click();
    ASSERT_EQ(preview()->hits().size(), 2);
    EXPECT_EQ(preview()->currentHit(), 0);
    EXPECT_GT(highlightedPixels(), 100);
    QTest::keyClick(preview()->E_Find, Qt::Key_Return);
    EXPECT_EQ(preview()->currentHit(), 1);
    EXPECT_TRUE(dialogs.messages().isEmpty());

    preview()->E_Find->setText("дверной проём");
    preview()->B_Find->click();
    EXPECT_TRUE(preview()->hits().isEmpty());
    EXPECT_EQ(highlightedPixels(), 0);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Текст «дверной проём» не найден."});
}

TEST_F(PreviewTest, SaveOffersTheOwnFormatsAndBothExportFilters) {
    printOrder(2);
    dialogs.answerFile(QString());
    preview()->B_Save->click();
    ASSERT_EQ(dialogs.files().size(), 1);
    EXPECT_TRUE(dialogs.files()[0].save);
    EXPECT_EQ(dialogs.files()[0].request.filter,
              "Подготовленный отчет|*.vpr|Документ PDF|*.pdf|Таблица Excel|*.xlsx|Документ "
              "RTF|*.rtf");
    EXPECT_TRUE(QDir(db.dir()).entryList({"*.vpr", "*.pdf", "*.xlsx", "*.rtf"}).isEmpty());
}

TEST_F(PreviewTest, SpreadsheetHasTheTextsInReadingOrderNumbersAsNumbersAndNoStyles) {
    printOrder(2);
    saveAs(file("spec.xlsx"));
    EXPECT_EQ(opened, QStringList{file("spec.xlsx")});

    const QString sheet = output("unzip", {"-p", file("spec.xlsx"), "xl/worksheets/sheet1.xml"});
    const QString strings = output("unzip", {"-p", file("spec.xlsx"), "xl/sharedStrings.xml"});
    ASSERT_FALSE(sheet.isEmpty());
    // No cell carries a style.
    EXPECT_FALSE(sheet.contains(" s=\"")) << sheet.toStdString();
    // Amounts are numbers: a door's total 20 414, the order's 58 662, a door's area 1.6.
    for (const char* number : {"20414", "58662", "1.6", "16334"})
        EXPECT_TRUE(
            sheet.contains(QRegularExpression(QStringLiteral("<c r=\"[A-Z]+\\d+\"><v>%1</v>")
                                                  .arg(QRegularExpression::escape(number)))))
            << number;
    // Texts in reading order: the customer before the first door, the doors in order.
    QStringList shared;
    const QRegularExpression item("<t[^>]*>([^<]*)</t>");
    for (auto it = item.globalMatch(strings); it.hasNext();)
        shared << it.next().captured(1);
    EXPECT_LT(shared.indexOf("ООО «СтройИнвест»"), shared.indexOf("Кабинет 1"));
    EXPECT_LT(shared.indexOf("Кабинет 1"), shared.indexOf("Кабинет 2"));
    EXPECT_LT(shared.indexOf("Кабинет 2"), shared.indexOf("Санузел"));
    EXPECT_TRUE(shared.contains("2000 × 800"));
}

TEST_F(PreviewTest, RichTextHasTheSameContentAndTables) {
    printOrder(2);
    saveAs(file("spec.rtf"));
    QFile rtf(file("spec.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray bytes = rtf.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    EXPECT_GE(bytes.count("\\trowd"), 5); // column titles, three doors, the totals row
    EXPECT_GE(bytes.count("\\row"), 5);
    EXPECT_TRUE(opened.isEmpty());

    // unrtf reads the document's code page and its Unicode characters in its HTML output.
    QTextDocument html;
    html.setHtml(output("unrtf", {"--html", file("spec.rtf")}));
    const QString text = html.toPlainText();
    for (const QString& expected :
         {QStringLiteral("Спецификация к заказу № 2"), QStringLiteral("ООО «СтройИнвест»"),
          QStringLiteral("Кабинет 1"), QStringLiteral("Санузел"), QStringLiteral("Помещение"),
          "20" + Nbsp + "414.00", "58" + Nbsp + "662.00",
          QStringLiteral("Пятьдесят восемь тысяч шестьсот шестьдесят два рубля")})
        EXPECT_TRUE(text.contains(expected) || text.contains(QString(expected).replace(Nbsp, " ")))
            << expected.toStdString() << "\n"
            << text.toStdString();
}

TEST_F(PreviewTest, PdfAndPrinterGiveThePagesThatArePreviewed) {
    printOrder(2);
    saveAs(file("spec.pdf"));
    const QString pdf = output("pdftotext", {"-layout", file("spec.pdf"), "-"});
    EXPECT_TRUE(pdf.contains("Спецификация к заказу № 2")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Кабинет 2"));
    EXPECT_TRUE(pdf.contains("Страница 1 из 1"));

    // The print dialog is the platform's, shown through the program's dialogs; here it sends
    // the pages to a file.
    const QString printed = file("printed.pdf");
    dialogs.answerModal([&](QDialog* window) {
        auto* dialog = qobject_cast<QPrintDialog*>(window);
        EXPECT_NE(dialog, nullptr);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(printed);
        return int(QDialog::Accepted);
    });
    preview()->B_Print->click();
    ASSERT_EQ(dialogs.modals().size(), 2);
    EXPECT_EQ(dialogs.modals()[1].windowName, "PrintDialog");
    EXPECT_TRUE(output("pdftotext", {printed, "-"}).contains("Санузел"));

    // A cancelled print dialog prints nothing.
    QFile::remove(printed);
    preview()->B_Print->click();
    EXPECT_FALSE(QFile::exists(printed));
}

TEST_F(PreviewTest, SavedReportOpensAgainAsItWas) {
    printOrder(2);
    saveAs(file("spec")); // no extension: the engine's own file
    ASSERT_TRUE(QFile::exists(file("spec.vpr")));
    const QStringList before = preview()->report().texts();

    goToOrder(1);
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_NE(preview()->report().texts(), before);
    dialogs.answerFile(file("spec.vpr"));
    preview()->B_Open->click();
    EXPECT_EQ(preview()->report().texts(), before);

    // Something else is refused with a message, and the pages stay.
    dialogs.answerFile(templatePath());
    preview()->B_Open->click();
    EXPECT_EQ(dialogs.messageTexts().value(0),
              QStringLiteral("Файл «%1» не является подготовленным отчетом.").arg(templatePath()));
    EXPECT_EQ(preview()->report().texts(), before);
}

TEST_F(PreviewTest, ZoomFitsThePageToTheWindow) {
    printOrder(2);
    QWidget* pages = preview()->findChild<QWidget*>("Pages");
    const int actual = pages->width();
    preview()->CB_Zoom->setCurrentText("200%");
    EXPECT_NEAR(pages->width() - 24, (actual - 24) * 2, 2);
    preview()->CB_Zoom->setCurrentText("Вся страница");
    const QWidget* viewport = preview()
                                  ->findChild<QWidget*>("PagesScroll")
                                  ->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_NE(viewport, nullptr);
    EXPECT_LE(pages->height() / 1, viewport->height() + 2);
}
