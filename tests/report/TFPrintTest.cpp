// The specification of the current order, prepared from the installation's template over the
// demo database: what the pages say and how fresh the data is. (The main window's commands
// that print it are tested with the main window.)

#include "SpecificationFixture.h"

#include "report/engine/ReportPreview.h"


namespace {

// `count` texts from the first that equals `from`.
QStringList run(const QStringList& texts, const QString& from, int count) {
    return texts.mid(texts.indexOf(from), count);
}

const QString Nbsp = QStringLiteral("\u00A0");

} // namespace

TEST_F(SpecificationTest, ShowsTheOrderItsDoorsInKeyOrderAndTheTotals) {
    // A door with a later key comes last, though its room comes first alphabetically.
    data.Conn1.execute(
        "INSERT INTO DOORS (ID_DOOR, ID_ORDER, ROOM, MODEL, DH, DW, SUM1, SUMD, SUM2, "
        "SUM3, SUM_ITOG) VALUES (100, 2, 'Антресоль', 'Эталон', 600, 400, 1000.5, 0, "
        "0, 0, 1000.5)");
    goToOrder(2);
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_EQ(print->Q1.param("id_order"), QVariant(2));
    EXPECT_EQ(print->Q1.rowCount(), 1);
    EXPECT_EQ(print->Q2.rowCount(), 4);

    const QStringList t = texts();
    for (const QString& expected :
         {QStringLiteral("Спецификация к заказу № 2"), QStringLiteral("09.03.2026"),
          QStringLiteral("Завершен"), QStringLiteral("ООО «СтройИнвест»"),
          QStringLiteral("Кузнецова Ольга, прораб"), QStringLiteral("(495) 960-12-30"),
          QStringLiteral("г. Химки, ул. Заводская, д. 2"),
          "За город до 30 км, 1" + Nbsp + "500.00 руб.", QStringLiteral("Итого по дверям (4):"),
          "58" + Nbsp + "162.50", "58" + Nbsp + "662.00",
          QStringLiteral("Сумма прописью: Пятьдесят восемь тысяч шестьсот шестьдесят два рубля "
                         "00 копеек"),
          QStringLiteral("Страница 1 из 1")})
        EXPECT_TRUE(t.contains(expected)) << expected.toStdString();
    // The doors are summed over DS2 (58 162.50); the order total printed is the stored one.

    // One line per door: number, room, model, material, size, area, four subtotals, total.
    EXPECT_EQ(run(t, "1", 11),
              (QStringList{"1", "Кабинет 1", "Модерн", "Шпон ясеня", "2000 × 800", "1.600",
                           "11" + Nbsp + "832.00", "1" + Nbsp + "712.00", "3" + Nbsp + "370.00",
                           "3" + Nbsp + "500.00", "20" + Nbsp + "414.00"}));
    EXPECT_LT(t.indexOf("Кабинет 1"), t.indexOf("Кабинет 2"));
    EXPECT_LT(t.indexOf("Кабинет 2"), t.indexOf("Санузел"));
    EXPECT_LT(t.indexOf("Санузел"), t.indexOf("Антресоль"));
    EXPECT_TRUE(t.contains("0.240"));

    // The preview was shown, modally, through the program's dialogs.
    ASSERT_EQ(dialogs.modals().size(), 1);
    EXPECT_EQ(dialogs.modals()[0].windowName, "ReportPreview");
    EXPECT_EQ(print->Rep1.preview()->report().texts(), t);
}

TEST_F(SpecificationTest, OrderWithoutDoorsHasItsHeaderAndNoDoorLines) {
    data.T_Order->append();
    data.T_OrderCUSTOM_NAME->setValue("Белов Олег");
    data.T_Order->post();
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_EQ(print->Q1.rowCount(), 1);
    EXPECT_EQ(print->Q2.rowCount(), 0);
    const QStringList t = texts();
    EXPECT_TRUE(t.contains("Белов Олег"));
    EXPECT_TRUE(t.contains("Новый"));
    EXPECT_TRUE(t.contains("без доставки"));
    EXPECT_FALSE(t.contains("Помещение"));
    EXPECT_TRUE(t.contains("Итого по дверям (0):"));
}

TEST_F(SpecificationTest, NoCurrentOrderGivesEmptyDatasets) {
    data.T_Order->setListCondition("1=0");
    ASSERT_TRUE(data.T_Order->isEmpty());
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_EQ(print->Q1.param("id_order"), QVariant(0));
    EXPECT_EQ(print->Q1.rowCount(), 0);
    EXPECT_EQ(print->Q2.rowCount(), 0);
    // The title and totals stand alone on the one page; no order, no door.
    ASSERT_EQ(print->Rep1.prepared().pages.size(), 1u);
    const QStringList t = texts();
    EXPECT_TRUE(t.contains("Спецификация к заказу № "));
    EXPECT_FALSE(t.contains("Заказчик:"));
    EXPECT_TRUE(t.contains("Итого по дверям (0):"));
}

TEST_F(SpecificationTest, MissingTemplateKeepsTheOneLoadedBeforeAndAnEmptyReportBeforeAny) {
    ASSERT_TRUE(QFile::rename(templatePath(), file("elsewhere.frf")));
    goToOrder(1);
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_TRUE(print->Rep1.prepared().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    ASSERT_TRUE(QFile::rename(file("elsewhere.frf"), templatePath()));
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_TRUE(texts().contains("Смирнов Игорь Петрович"));

    ASSERT_TRUE(QFile::remove(templatePath()));
    goToOrder(3);
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_TRUE(texts().contains("Петрова Анна Сергеевна"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(SpecificationTest, EveryPrintReadsTheOrderAfresh) {
    goToOrder(4);
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_TRUE(texts().contains("Волков Дмитрий Андреевич"));
    data.Conn1.execute("UPDATE ORDERS SET CUSTOM_NAME = 'Волков Д. А.' WHERE ID_ORDER = 4");
    data.Conn1.execute("UPDATE DOORS SET ROOM = 'Зал' WHERE ID_DOOR = 7");
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_TRUE(texts().contains("Волков Д. А."));
    EXPECT_TRUE(texts().contains("Зал"));
    EXPECT_FALSE(texts().contains("Гостиная"));
}

TEST_F(SpecificationTest, PendingOrderAndDoorAreStoredBeforePrinting) {
    goToOrder(7);
    data.T_Order->edit();
    data.T_OrderCUSTOM_TELEF->setValue("+7 900 000-00-00");
    ASSERT_TRUE(data.T_Doors->locate("ID_DOOR", 13));
    data.T_Doors->edit();
    data.T_Doors->fieldByName("ROOM")->setValue("Кладовая");
    ASSERT_TRUE(print->N_PR_SPClick());
    EXPECT_EQ(data.T_Order->state(), DatasetState::Browse);
    EXPECT_EQ(data.T_Doors->state(), DatasetState::Browse);
    EXPECT_EQ(data.Conn1.query("SELECT ROOM FROM DOORS WHERE ID_DOOR = 13").value(0).value(0),
              QVariant("Кладовая"));
    EXPECT_TRUE(texts().contains("Кладовая"));
    EXPECT_TRUE(texts().contains("+7 900 000-00-00"));
}

TEST_F(SpecificationTest, FailedPostIsShownAndNothingIsPrepared) {
    goToOrder(1);
    ASSERT_TRUE(print->N_PR_SPClick());
    dialogs.clear();
    goToOrder(7);
    data.T_Doors->edit();
    data.T_DoorsID_ORDER->setValue(9999); // no such order: the database refuses the door
    EXPECT_FALSE(print->N_PR_SPClick());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains("FK_DOORS_ORDER"))
        << dialogs.messages()[0].request.text.toStdString();
    EXPECT_TRUE(dialogs.modals().isEmpty());
    EXPECT_TRUE(data.T_Doors->isEditing());
    // The pages of the last print stay as they were.
    EXPECT_TRUE(texts().contains("Смирнов Игорь Петрович"));
    data.T_Doors->cancel();
}

