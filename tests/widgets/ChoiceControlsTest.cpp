// The data-aware choice and display controls over the data module's orders on a real
// database: check box, fixed-list combo, radio group, lookup combo, field text and picture.

#include "tests/widgets/ControlsFixture.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBComboBox.h"
#include "widgets/DBImage.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/DBSpinEdit.h"
#include "widgets/DBText.h"

#include <QAbstractItemView>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QSignalSpy>

#include <functional>

namespace {

// ---------------------------------------------------------------- one table of cases

struct ChoiceCase {
    // The case name is printed by PrintTo and is also used as the generated test's name.
    const char* name;
    // The widget is built only when the test runs, with the live data module. A widget the factory
    // makes is given to Form.
    std::function<QWidget*(TFData&)> make;
    std::function<void(QWidget*)> choose; // what the operator does
    const char* column;
    QVariant value; // stored after the post; invalid: the control refused, nothing changed
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the shared controls fixture with one ChoiceCase per instantiated test.
class ChoiceRoundTrip : public ControlsFixture, public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceRoundTrip, ChosenOrRefused) {
    const ChoiceCase& c = GetParam();
    // Two delivery routes are added so that the lookup combo has rows to pick from.
    data.Conn1.execute("INSERT INTO DELIV (NAME, PRICE) VALUES ('Область', 3000)");
    data.Conn1.execute("INSERT INTO DELIV (NAME, PRICE) VALUES ('По городу', 800)");
    data.T_Deliv->refresh();
    Form form(c.make(data));
    // The value from before the choice is kept to prove that a refused choice left the column
    // untouched.
    const QVariant before = stored(c.column);
    c.choose(form.control);
    // An invalid expected value marks a refusal: the order must stay in Browse with the column
    // unchanged. Otherwise the control must have put the order into Edit, and the posted value
    // must equal the case's value.
    if (!c.value.isValid()) {
        EXPECT_EQ(data.T_Order->state(), DatasetState::Browse);
        EXPECT_EQ(stored(c.column), before);
    } else {
        EXPECT_EQ(data.T_Order->state(), DatasetState::Edit);
        data.T_Order->post();
        EXPECT_EQ(stored(c.column), c.value);
    }
    // Neither a choice nor a refusal may raise a message box.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

using Make = std::function<QWidget*(TFData&)>;

Make checkBox(bool readOnly = false) {
    return [=](TFData& d) {
        auto* box = new DBCheckBox("CH_DELIVERY", "Доставка", d.DS_Order, "DELIVERY");
        box->setReadOnly(readOnly);
        return box;
    };
}

// Each item pairs the text shown with the code stored, so picking "Завершена" stores 20.
const QList<DBComboBox::Item> States{{"Новая", 0}, {"Рабочая", 10}, {"Завершена", 20}};

Make states(bool readOnly = false) {
    return [=](TFData& d) {
        auto* combo = new DBComboBox("CB_State", d.DS_Order, "STATUS", States);
        combo->setReadOnly(readOnly);
        return combo;
    };
}

Make sides() {
    return [](TFData& d) {
        return new DBRadioGroup("RG_ShSide", "Сторона", d.DS_Order, "CURR",
                                {{"Влево", "L"}, {"Вправо", "R"}});
    };
}

Make routes() {
    return [](TFData& d) {
        return new DBLookupCombo("CB_Route", d.DS_Order, "DELIVERY_ROUTE", d.DS_Deliv);
    };
}

// On the box or circle at the left, where a click takes effect.
void click(QWidget* w) {
    // The click lands at x = 6 and half the height, and on no other point. A default QTest click
    // would land at the widget's centre.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}
void space(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Space);
}
// Down on a combo with no current item moves to the first item. That is why the ComboArrowKey case
// expects STATUS 0, the code of "Новая".
void down(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Down);
}

// Drops the list down and picks the row with the text.
void pick(QWidget* w, const QString& text) {
    auto* combo = qobject_cast<QComboBox*>(w);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // findText gives the row with the text, and the view's current index is set to it. Return then
    // commits the row as an operator's choice would.
    list->setCurrentIndex(combo->model()->index(combo->findText(text), 0));
    QTest::keyClick(list, Qt::Key_Return);
}

void clickSecondRadio(QWidget* w) {
    // button(1) is the second button, "Вправо", so the RadioClicked case expects the stored "R".
    click(static_cast<DBRadioGroup*>(w)->button(1));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, ChoiceRoundTrip, testing::Values(
    ChoiceCase{"CheckBoxClicked", checkBox(), click, "DELIVERY", 1},
    ChoiceCase{"CheckBoxSpace", checkBox(), space, "DELIVERY", 1},
    ChoiceCase{"CheckBoxTwice", checkBox(), [](QWidget* w) { click(w); click(w); }, "DELIVERY", 0},
    ChoiceCase{"ReadOnlyCheckBox", checkBox(true), click, "DELIVERY", {}},
    ChoiceCase{"ComboPicked", states(), [](QWidget* w) { pick(w, "Завершена"); }, "STATUS", 20},
    ChoiceCase{"ComboArrowKey", states(), down, "STATUS", 0},
    ChoiceCase{"ReadOnlyCombo", states(true), [](QWidget* w) { down(w); pick(w, "Рабочая"); },
               "STATUS", {}},
    ChoiceCase{"RadioClicked", sides(), clickSecondRadio, "CURR", "R"},
    ChoiceCase{"LookupPicked", routes(), [](QWidget* w) { pick(w, "По городу"); },
               "DELIVERY_ROUTE", "По городу"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------- following the record

class ChoiceControls : public ControlsFixture, public testing::Test {
protected:
    // Order 2 gets a delivery, state 10 and a route. Each route's price is 100 times the UTF-8
    // byte length of its name. "Область" has 7 Cyrillic letters at 2 bytes each, so 14 bytes,
    // which gives 1400.
    ChoiceControls() {
        data.Conn1.execute(
            "UPDATE ORDERS SET DELIVERY = 1, STATUS = 10, DELIVERY_ROUTE = 'Область' "
            "WHERE ID_ORDER = 2");
        for (const char* route : {"Область", "По городу", "Самовывоз"})
            data.Conn1.execute("INSERT INTO DELIV (NAME, PRICE) VALUES (?, ?)",
                               {QString::fromUtf8(route), 100 * int(qstrlen(route))});
        // Both datasets are refreshed to see the rows written directly through the connection.
        data.T_Order->refresh();
        data.T_Deliv->refresh();
    }

    double listPrice() { return data.T_Deliv->fieldByName("PRICE")->asFloat(); }
    QString listName() { return data.T_Deliv->fieldByName("NAME")->asString(); }
};

TEST_F(ChoiceControls, FollowTheCurrentRecordAndSayWhenTheyChange) {
    QWidget window;
    auto* box = new DBCheckBox("CH_DELIVERY", "Доставка", data.DS_Order, "DELIVERY", &window);
    auto* combo = new DBComboBox("CB_State", data.DS_Order, "STATUS", States, &window);
    QSignalSpy clicks(box, &DBCheckBox::changed);
    QSignalSpy comboChanges(combo, &DBComboBox::changed);
    EXPECT_EQ(box->accessibleName(), "Доставка");
    // On the first order the box is unchecked and the combo shows no item.
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(combo->currentIndex(), -1);

    data.T_Order->next();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(combo->currentText(), "Рабочая");
    // The changed signal fires when a control follows its field to a new record, not only on an
    // operator's click.
    EXPECT_EQ(clicks.count(), 1) << "the box's click reaction runs when it follows its field";
    EXPECT_EQ(comboChanges.count(), 1);

    // A code no item has is shown as it is.
    data.T_Order->edit();
    data.T_OrderSTATUS->setValue(5);
    EXPECT_EQ(combo->currentIndex(), -1);
    // An unknown code leaves no item selected, and the number is shown as placeholder text.
    EXPECT_EQ(combo->placeholderText(), "5");
    data.T_Order->cancel();

    // Closing the dataset empties both controls.
    data.T_Order->close();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(ChoiceControls, LookupKeepsItsListOnTheFieldsRow) {
    auto* route = new DBLookupCombo("CB_Route", data.DS_Order, "DELIVERY_ROUTE", data.DS_Deliv);
    Form form(route);
    // The three DELIV rows inserted in the constructor make the combo's three items.
    EXPECT_EQ(route->count(), 3);
    EXPECT_EQ(route->itemText(0), "Область");

    data.T_Order->next();
    EXPECT_EQ(route->currentText(), "Область");
    EXPECT_EQ(listName(), "Область");

    // The close-up is told after the choice is stored and the list stands on its row.
    QString nameAtCloseUp;
    double priceAtCloseUp = 0;
    QObject::connect(route, &DBLookupCombo::closeUp, [&] {
        nameAtCloseUp = data.T_OrderDELIVERY_ROUTE->asString();
        priceAtCloseUp = listPrice();
    });
    pick(route, "Самовывоз");
    EXPECT_EQ(nameAtCloseUp, "Самовывоз");
    // The close-up sees the stored choice and the list's matching row. "Самовывоз" is 9 letters of
    // 2 bytes each, so 18 bytes, and its price is 1800.
    EXPECT_EQ(priceAtCloseUp, 100.0 * qstrlen("Самовывоз"));
    data.T_Order->post();

    // Back on the first order, whose route no row has: the list stays where it stood.
    data.T_Order->first();
    // No item is selected, and the list row is not moved off its last match.
    EXPECT_EQ(route->currentIndex(), -1);
    EXPECT_EQ(listName(), "Самовывоз");
    data.T_Order->last();
    EXPECT_EQ(listName(), "Самовывоз");

    // A row added to the list appears in it.
    data.T_Deliv->append();
    data.T_Deliv->fieldByName("NAME")->setValue("Город");
    data.T_Deliv->post();
    // Posting a fourth DELIV row grows the combo to 4 items without any explicit refresh.
    EXPECT_EQ(route->count(), 4);
}

TEST_F(ChoiceControls, LookupClosedWithoutAChoiceChangesNothing) {
    auto* route = new DBLookupCombo("CB_Route", data.DS_Order, "DELIVERY_ROUTE", data.DS_Deliv);
    Form form(route);
    QSignalSpy closeUps(route, &DBLookupCombo::closeUp);
    QSignalSpy edits(route, &DBLookupCombo::edited);
    route->showPopup();
    QTest::keyClick(route->view(), Qt::Key_Escape);
    // Posted events are delivered so that a close-up handled later is counted. Escape yields one
    // closeUp, no edit, and the order stays in Browse.
    QCoreApplication::sendPostedEvents(route);
    EXPECT_EQ(closeUps.count(), 1);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(data.T_Order->state(), DatasetState::Browse);
}

TEST_F(ChoiceControls, SpinEditStepsWithinItsRangeAndIsNotTyped) {
    auto* spin = new DBSpinEdit("RzDBSpinEdit1", data.DS_Cfg, "NUMBERS");
    Form form(spin);
    auto cfgNumbers = [&] { return data.Conn1.query("SELECT NUMBERS FROM CFG").value(0).value(0); };
    EXPECT_EQ(spin->value(), 0);
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_PageUp);
    // From 0, Up adds 1 and PageUp adds 10, giving 11. The typed "5" is ignored, because the
    // control does not take typed input.
    type(spin, "5");
    EXPECT_EQ(data.T_CfgNUMBERS->asInteger(), 11);
    data.T_Cfg->post();
    EXPECT_EQ(cfgNumbers(), 11);

    // A counter grown past the range is shown as it is; a step brings it to the bound.
    data.Conn1.execute("UPDATE CFG SET NUMBERS = 150");
    data.T_Cfg->refresh();
    EXPECT_EQ(spin->value(), 150);
    // 150 lies outside the range. A single Up brings it to the bound, 100, rather than to 151.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(data.T_CfgNUMBERS->asInteger(), 100);
    data.T_Cfg->cancel();

    spin->setReadOnly(true);
    // When read-only, a key step neither starts an edit nor changes the value shown.
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(data.T_Cfg->state(), DatasetState::Browse);
    EXPECT_EQ(spin->value(), 150);
}

TEST_F(ChoiceControls, FieldTextInItsDisplayFormat) {
    QWidget window;
    auto* sum = new DBText("RzDBStatusPane18", data.DS_Order, "SUMMA", &window);
    auto* delivery = new DBText("S_Delivery", data.DS_Order, "DELIVERY_SUM", &window);
    // The first section groups thousands and is used for positive values. The part after ';' is
    // for negatives, so -1500 shows as "(1 500.00)".
    delivery->setDisplayFormat(",0.00;(,0.00)");
    data.T_Order->edit();
    data.T_OrderSUMMA->setValue(1234567.891);
    data.T_OrderDELIVERY_SUM->setValue(-1500.0);
    // With no format, SUMMA still groups thousands with a non-breaking space and rounds to two
    // decimals, so .891 becomes .89.
    EXPECT_EQ(sum->text(), QString("1\u00A0234\u00A0567.89"));
    EXPECT_EQ(delivery->text(), QString("(1\u00A0500.00)"));
    data.T_Order->cancel();
    // Cancel restores the first order's unedited SUMMA, which shows as empty text.
    EXPECT_EQ(sum->text(), "");
}

// ---------------------------------------------------------------- pictures

struct PictureCase {
    const char* file;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.file;
}

class PictureOfABlob : public ControlsFixture, public testing::TestWithParam<PictureCase> {};

TEST_P(PictureOfABlob, ShownUnscaledFromTheStoredBytes) {
    QFile file(QStringLiteral(VANTOR_INSTALL_DIR "/pictures/") + GetParam().file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The picture's bytes are stored in the blob exactly as read from the installation's pictures
    // folder.
    const QByteArray bytes = file.readAll();
    data.Conn1.execute("INSERT INTO MODELS (ID_MODEL, NAME, LEVELS, PICT) VALUES (1, 'М', 2, ?)",
                       {bytes});
    data.T_Model->refresh();
    data.T_Model->first();

    DBImage image("DBImage1", data.DS_Model, "PICT");
    image.resize(400, 300);
    // The widget's picture must have the size Qt reads from the same bytes, so nothing was scaled.
    ASSERT_FALSE(image.picture().isNull());
    EXPECT_EQ(image.picture().size(), QImage::fromData(bytes).size());

    // Drawn centred at its own size.
    const QImage drawn = image.grab().toImage();
    const QSize size = image.picture().size();
    const QPoint corner =
        image.contentsRect().center() - QPoint(size.width() / 2, size.height() / 2);
    // The picture is converted to the grab's format so that the two pixel values can be compared
    // directly.
    const QImage expected = image.picture().toImage().convertToFormat(drawn.format());
    EXPECT_EQ(drawn.pixel(corner + QPoint(size.width() / 2, size.height() / 2)),
              expected.pixel(size.width() / 2, size.height() / 2));

    // Bytes that are no picture, and an empty field, show nothing.
    data.T_Model->edit();
    data.T_ModelPICT->setValue(QByteArray("no picture"));
    EXPECT_TRUE(image.picture().isNull());
    data.T_ModelPICT->clear();
    EXPECT_TRUE(image.picture().isNull());
    data.T_Model->cancel();
    // Cancel brings back the stored bytes, and with them the picture.
    EXPECT_FALSE(image.picture().isNull());
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureOfABlob,
                         testing::Values(PictureCase{"loft.bmp"}, PictureCase{"classic.jpg"},
                                         PictureCase{"arka.gif"}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             // A dot cannot appear in a test name, so "loft.bmp" becomes
                             // "loft_bmp".
                             return QString(info.param.file).replace('.', '_').toStdString();
                         });

} // namespace
