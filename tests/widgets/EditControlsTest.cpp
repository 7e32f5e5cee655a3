// The data-aware edit controls over the data module's orders on a real database: typing,
// leaving, refusing, read-only, posting while a control still holds typed text.

#include "tests/widgets/ControlsFixture.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBMemo.h"
#include "widgets/DBNumEdit.h"
#include "widgets/DropDownCalendar.h"
#include "widgets/FormLabels.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// ---------------------------------------------------------------- one table of cases

enum class Outcome { Stored, Refused, ReadOnly };

// One row of the round-trip table: how to build the control, the column read back from the
// database, the typed text and the expected outcome. value and shown are checked only where the
// outcome uses them; ReadOnly rows leave both empty and compare against the state taken before
// typing.
struct EditCase {
    const char* name;
    std::function<QWidget*(TFData&)> make;
    const char* column;
    QString typed;
    Outcome outcome;
    QVariant value; // Stored: the value in the database after the post
    QString shown;  // Stored: the text after leaving; Refused: the text kept
};

// gtest prints a parameter with this in test names and failures; printing only the name keeps the
// std::function and QVariant members out of the output.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class EditRoundTrip : public ControlsFixture, public testing::TestWithParam<EditCase> {};

// The flow is the same for every row: Ctrl+A selects the shown text so typing replaces it, and Tab
// then leaves the control. Leaving is the moment the control writes its text into the field or
// refuses it. before and shownBefore are taken first, so the Refused and ReadOnly branches can
// prove that nothing changed.
TEST_P(EditRoundTrip, TypedRefusedOrReadOnly) {
    const EditCase& c = GetParam();
    // The refusal opens an error box; the Ok answer has to be queued before any typing so that the
    // box closes without a person.
    if (c.outcome == Outcome::Refused) dialogs.answerMessage(MessageButton::Ok);
    // Form puts the control into its window's layout, which makes form.window the control's
    // parent, and gives the control the focus before typing.
    Form form(c.make(data));
    const QVariant before = stored(c.column);
    const QString shownBefore = textOf(form.control);
    QTest::keyClick(form.control, Qt::Key_A, Qt::ControlModifier);
    type(form.control, c.typed);
    QTest::keyClick(form.control, Qt::Key_Tab);

    switch (c.outcome) {
    case Outcome::Stored:
        // Tab moved the focus on and put the dataset into Edit, but the value is only in the
        // record; it reaches the database through the explicit post.
        EXPECT_TRUE(form.other->hasFocus());
        EXPECT_EQ(data.T_Order->state(), DatasetState::Edit);
        EXPECT_EQ(textOf(form.control), c.shown);
        data.T_Order->post();
        EXPECT_EQ(stored(c.column), c.value);
        EXPECT_TRUE(dialogs.messages().isEmpty());
        break;
    case Outcome::Refused:
        EXPECT_TRUE(form.control->hasFocus()) << "the control keeps the focus";
        EXPECT_EQ(textOf(form.control), c.shown) << "and the typed text";
        // ASSERT rather than EXPECT, so that first() below is never called on an empty list.
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().first().request.icon, MessageIcon::Error);
        // A post meets the same refusal; nothing reaches the database.
        EXPECT_THROW(data.T_Order->post(), DatasetError);
        // After the failed post the dataset is still in Edit and the control still shows the
        // refused text; cancel drops the pending edit at the end.
        EXPECT_EQ(data.T_Order->state(), DatasetState::Edit);
        EXPECT_EQ(textOf(form.control), c.shown);
        EXPECT_EQ(stored(c.column), before);
        data.T_Order->cancel();
        break;
    case Outcome::ReadOnly:
        // Read-only: typing changed neither the text nor the dataset state, which is still Browse,
        // and no box was shown.
        EXPECT_EQ(textOf(form.control), shownBefore);
        EXPECT_EQ(data.T_Order->state(), DatasetState::Browse);
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_EQ(stored(c.column), before);
        break;
    }
}

using Make = std::function<QWidget*(TFData&)>;

// Each builder returns a factory that the test calls with its own data module, so the control
// binds to DS_Order of that test's fresh database. The object name is the field name with a
// prefix.
Make text(const char* field, bool readOnly = false) {
    return [=](TFData& d) {
        auto* e = new DBEdit(QStringLiteral("E_") + field, d.DS_Order, field);
        e->setReadOnly(readOnly);
        return e;
    };
}

// An empty format, the default, leaves the control with no display format.
Make number(const char* field, const QString& format = {}) {
    return [=](TFData& d) {
        auto* e = new DBNumEdit(QStringLiteral("E_") + field, d.DS_Order, field);
        e->setDisplayFormat(format);
        return e;
    };
}

// The AboveTheRange and BelowTheRange rows show that an out-of-range number is clamped, not
// refused: with the range 1 to 4, typing 7 stores 4 and typing 0 stores 1.
Make bounded(const char* field, double minimum, double maximum) {
    return [=](TFData& d) {
        auto* e = new DBNumEdit(QStringLiteral("E_") + field, d.DS_Order, field);
        e->setRange(minimum, maximum);
        return e;
    };
}

Make memo(const char* field) {
    return [=](TFData& d) { return new DBMemo(QStringLiteral("M_") + field, d.DS_Order, field); };
}

Make date(const char* field, bool readOnly = false) {
    return [=](TFData& d) {
        auto* e = new DBDateEdit(QStringLiteral("E_") + field, d.DS_Order, field);
        e->setReadOnly(readOnly);
        return e;
    };
}

// Marks the dataset field read-only before the control is built, which differs from text(field,
// true), where only the control is read-only.
Make readOnlyField(const char* field, Make make) {
    return [=](TFData& d) {
        d.T_Order->fieldByName(field)->setReadOnly(true);
        return make(d);
    };
}

// A positive section and a negative section split by ';', with the negative in parentheses; with
// it -1500 shows as "(1 500.00)" with a no-break space between the groups, as the
// NegativeInParentheses row expects.
const QString Money = QStringLiteral(",0.00;(,0.00)");
// Short names so that each table row fits on its lines.
const auto Stored = Outcome::Stored;
const auto Refused = Outcome::Refused;
const auto ReadOnly = Outcome::ReadOnly;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, EditRoundTrip, testing::Values(
    EditCase{"Text", text("CUSTOM_NAME"), "CUSTOM_NAME", "Петров", Stored, "Петров", "Петров"},
    EditCase{"TextCutToTheFieldWidth", text("DELIVERY_ROUTE"), "DELIVERY_ROUTE", QString(30, 'x'),
             Stored, QString(25, 'x'), QString(25, 'x')},
    EditCase{"NumberInATextEdit", text("NUMBERS"), "NUMBERS", "123", Stored, 123, "123"},
    EditCase{"TextInANumberField", text("NUMBERS"), "NUMBERS", "12abc", Refused, {}, "12abc"},
    EditCase{"WholeNumber", number("NUMBERS"), "NUMBERS", "-42", Stored, -42, "-42"},
    EditCase{"LettersAndPointNotTyped", number("DELIVERY_SUM", Money), "DELIVERY_SUM", "1a2.5b",
             Stored, 125.0, "125.00"},
    EditCase{"NegativeInParentheses", number("DELIVERY_SUM", Money), "DELIVERY_SUM", "(1500)",
             Stored, -1500.0, QString("(1\u00A0500.00)")},
    EditCase{"NumberOutOfRange", number("STATUS"), "STATUS", "99999", Refused, {}, "99999"},
    EditCase{"AboveTheRange", bounded("NUMBERS", 1, 4), "NUMBERS", "7", Stored, 4, "4"},
    EditCase{"BelowTheRange", bounded("NUMBERS", 1, 4), "NUMBERS", "0", Stored, 1, "1"},
    EditCase{"SignInTheMiddle", number("NUMBERS"), "NUMBERS", "5-3", Refused, {}, "5-3"},
    EditCase{"ReadOnlyControl", text("CUSTOM_NAME", true), "CUSTOM_NAME", "Петров", ReadOnly, {}, {}},
    EditCase{"ReadOnlyField", readOnlyField("NUMBERS", number("NUMBERS")), "NUMBERS", "5", ReadOnly, {}, {}},
    EditCase{"CalculatedField", text("STAT"), "NUMBERS", "x", ReadOnly, {}, {}},
    EditCase{"Memo", memo("INFO"), "INFO", "Доставить утром", Stored, "Доставить утром",
             "Доставить утром"},
    EditCase{"MemoCutToTheFieldWidth", memo("INFO"), "INFO", QString(205, 'y'), Stored,
             QString(200, 'y'), QString(200, 'y')},
    EditCase{"ReadOnlyMemo", readOnlyField("INFO", memo("INFO")), "INFO", "x", ReadOnly, {}, {}},
    EditCase{"DateLettersNotTyped", date("DATES"), "DATES", "0a1.02.2026", Stored, QDate(2026, 2, 1),
             "01.02.2026"},
    EditCase{"NoSuchDate", date("DATES"), "DATES", "31.02.2026", Refused, {}, "31.02.2026"},
    EditCase{"ReadOnlyDate", date("DATES", true), "DATES", "01.02.2026", ReadOnly, {}, {}}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------- typed text and posting

struct PostCase {
    // The way the post is set off; the toolbar is handed in so that one case can hang an action on
    // it.
    const char* name;
    std::function<void(TFData&, QToolBar&)> post;
};

void PrintTo(const PostCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case builds a fresh fixture, so the three ways of posting start from the same first order.
class PostKeepsTypedText : public ControlsFixture, public testing::TestWithParam<PostCase> {};

// The focus stays in the edit: only the update-record event brings its text into the field.
TEST_P(PostKeepsTypedText, WhileTheEditHasTheFocus) {
    // The text is typed but the focus never leaves the edit, so each of the three ways of posting
    // has to take the edit's pending text into the field before writing.
    auto* name = new DBEdit("E_Cust", data.DS_Order, "CUSTOM_NAME");
    Form form(name);
    QToolBar toolbar;
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    type(name, "Петров");
    ASSERT_EQ(data.T_Order->state(), DatasetState::Edit);
    // Proves that typing alone has not written the field, so a stored "Петров" afterwards can only
    // have come through the post.
    ASSERT_EQ(data.T_OrderCUSTOM_NAME->asString(), "Сидоров") << "not written yet";
    // MovingToAnotherOrder posts the edited record before it moves, as the Browse state and the
    // stored value show.
    GetParam().post(data, toolbar);
    EXPECT_TRUE(name->hasFocus());
    // The focus is still in the edit after the post, so the text was taken without a focus change.
    EXPECT_EQ(data.T_Order->state(), DatasetState::Browse);
    EXPECT_EQ(stored("CUSTOM_NAME"), "Петров");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PostKeepsTypedText,
    testing::Values(PostCase{"ToolbarAction",
                             [](TFData& d, QToolBar& bar) {
                                 // The lambda holds d by reference; this holds because trigger()
                                 // runs the connected slot before the function returns.
                                 QAction* post = bar.addAction("Записать");
                                 QObject::connect(post, &QAction::triggered,
                                                  [&d] { d.T_Order->post(); });
                                 post->trigger();
                             }},
                    PostCase{"DirectPost", [](TFData& d, QToolBar&) { d.T_Order->post(); }},
                    PostCase{"MovingToAnotherOrder",
                             [](TFData& d, QToolBar&) { d.T_Order->next(); }}),
    [](const testing::TestParamInfo<PostCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- showing and signals

class EditControls : public ControlsFixture, public testing::Test {};

// changed counts every value the control shows, edited only the operator's typing. Traced:
// setValue gives changed 1; focus in and out only reformat the same value, still 1; typing 7 gives
// edited 1 and changed 2; next() posts the 7 and then shows the second order's empty sum, giving
// changed 4.
TEST_F(EditControls, NumberSetFromCodeIsShownInTheDisplayFormat) {
    auto* sum = new DBNumEdit("E_DELIVERY_SUM", data.DS_Order, "DELIVERY_SUM");
    sum->setDisplayFormat(Money);
    Form form(sum);
    // The focus is moved away first, so the value set from code is shown in the display format and
    // not the editing one.
    form.other->setFocus();
    QSignalSpy changed(sum, &DBNumEdit::changed);
    QSignalSpy edited(sum, &DBNumEdit::edited);

    data.T_Order->edit();
    data.T_OrderDELIVERY_SUM->setValue(-1234.5);
    EXPECT_EQ(sum->text(), QString("(1\u00A0234.50)"));
    EXPECT_EQ(sum->value(), -1234.5);
    EXPECT_EQ(changed.count(), 1);

    // Focus in shows the number for editing, focus out formats it again: the value is the
    // same, so neither is a change.
    sum->setFocus();
    // For editing the number is plain: a minus sign, no grouping, two decimals.
    EXPECT_EQ(sum->text(), "-1234.50");
    form.other->setFocus();
    EXPECT_EQ(sum->text(), QString("(1\u00A0234.50)"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edited.count(), 0);

    sum->setFocus();
    QTest::keyClick(sum, Qt::Key_A, Qt::ControlModifier);
    type(sum, "7");
    EXPECT_EQ(sum->value(), 7.0) << "the number shown, before it reaches the field";
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(changed.count(), 2);

    // Another record shows its own value: a change, not an edit.
    data.T_Order->next();
    // next() first posted the typed 7 into order 1; order 2 was inserted without DELIVERY_SUM, so
    // its sum shows as empty text.
    EXPECT_EQ(stored("DELIVERY_SUM"), 7.0);
    EXPECT_EQ(sum->text(), "");
    EXPECT_EQ(changed.count(), 4) << "the written 7, then the second order's empty sum";
    EXPECT_EQ(edited.count(), 1);
}

// With the dataset closed the edit is emptied and read-only, and typed keys are dropped; opening
// again shows the first order and makes the edit editable again.
TEST_F(EditControls, ClosedDatasetShowsNothingAndTakesNoTyping) {
    auto* name = new DBEdit("E_Cust", data.DS_Order, "CUSTOM_NAME");
    Form form(name);
    EXPECT_EQ(name->text(), "Сидоров");
    data.T_Order->close();
    EXPECT_EQ(name->text(), "");
    EXPECT_TRUE(name->isReadOnly());
    type(name, "Петров");
    EXPECT_EQ(name->text(), "");
    data.T_Order->open();
    EXPECT_EQ(name->text(), "Сидоров");
    EXPECT_FALSE(name->isReadOnly());
}

// With every row deleted and the dataset refreshed, the first typed key starts an insert that
// holds the typed text; the post writes the only row, which the unfiltered SELECT reads back.
TEST_F(EditControls, TypingIntoAnEmptyDatasetStartsANewRecordWithTheTypedText) {
    data.Conn1.execute("DELETE FROM ORDERS");
    data.T_Order->refresh();
    auto* name = new DBEdit("E_Cust", data.DS_Order, "CUSTOM_NAME");
    Form form(name);
    type(name, "Новиков");
    EXPECT_EQ(data.T_Order->state(), DatasetState::Insert);
    EXPECT_EQ(name->text(), "Новиков");
    data.T_Order->post();
    EXPECT_EQ(data.Conn1.query("SELECT CUSTOM_NAME FROM ORDERS").value(0).value(0), "Новиков");
}

// Order 2 gets a name so that the second cancel has something to show. The first cancel brings
// back the stored name of order 1; append then adds an empty row at the end, and cancelling it
// makes the last order current again with two records left.
TEST_F(EditControls, CancelDropsTheTypedText) {
    data.Conn1.execute("UPDATE ORDERS SET CUSTOM_NAME = 'Орлов' WHERE ID_ORDER = 2");
    data.T_Order->refresh();
    auto* name = new DBEdit("E_Cust", data.DS_Order, "CUSTOM_NAME");
    Form form(name);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    type(name, "Петров");
    data.T_Order->cancel();
    EXPECT_EQ(name->text(), "Сидоров");

    data.T_Order->append();
    EXPECT_EQ(name->text(), "");
    type(name, "Новиков");
    data.T_Order->cancel();
    EXPECT_EQ(name->text(), "Орлов") << "the last order is current again";
    EXPECT_EQ(data.T_Order->recordCount(), 2);
}

// On an open dataset the constructor throws at once. On a closed one it is accepted, and the
// dataset then refuses to open; cfg is a local that stays bound until the end of the test.
TEST_F(EditControls, UnknownFieldIsAnErrorAtSetUp) {
    EXPECT_THROW(DBEdit("E_X", data.DS_Order, "NO_SUCH_FIELD"), DatasetError);
    // A closed dataset learns of the field and refuses to open without it.
    data.T_Cfg->close();
    DBEdit cfg("E_X", data.DS_Cfg, "NO_SUCH_FIELD");
    EXPECT_THROW(data.T_Cfg->open(), DatasetError);
}

// The closeUp handler reads the field, so atCloseUp equals the chosen date only if the field was
// written before the signal. F4 opens the calendar and Return accepts; the second drop-down opens
// on the date shown, and the today button writes the current date and closes.
TEST_F(EditControls, DateChosenInTheCalendarGoesIntoTheFieldBeforeTheCloseUp) {
    auto* date = new DBDateEdit("E_Date", data.DS_Order, "DATES");
    Form form(date);
    QDate atCloseUp;
    QObject::connect(date, &DBDateEdit::closeUp, [&] { atCloseUp = data.T_OrderDATES->asDate(); });

    QTest::keyClick(date, Qt::Key_F4);
    ASSERT_TRUE(date->isDroppedDown());
    DropDownCalendar* calendar = date->calendar();
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendar->todayButton()->text(), "Сегодня");
    calendar->setSelectedDate(QDate(2026, 3, 15));
    // While the calendar is open the focus is inside it, so the key goes to the application's
    // focus widget and not to the date edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(date->isDroppedDown());
    EXPECT_EQ(atCloseUp, QDate(2026, 3, 15));
    EXPECT_EQ(date->text(), "15.03.2026");

    date->dropDown();
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 15)) << "opens on the date shown";
    calendar->todayButton()->click();
    EXPECT_EQ(atCloseUp, QDate::currentDate());
    data.T_Order->post();
    EXPECT_EQ(stored("DATES"), QDate::currentDate());
}

// addLabeled puts the label and the edit into the grid and sets the buddy, so the '&' mnemonic
// focuses the edit; the caption without '&' becomes the edit's accessible name, and the layout
// makes the window the edit's parent. captionText joins lines with a space, turns "&&" into a
// single '&' and drops a lone '&'.
TEST(FormLabels, LabelNamesItsControlAndFocusesIt) {
    QWidget window;
    auto* grid = new QGridLayout(&window);
    auto* edit = new QLineEdit;
    QLabel* label = addLabeled(grid, 0, 0, "&Заказчик", edit);
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(edit->accessibleName(), "Заказчик");
    EXPECT_EQ(edit->parentWidget(), &window);
    EXPECT_EQ(captionText("Установка\nшпингалетов"), "Установка шпингалетов");
    EXPECT_EQ(captionText("Цена && &скидка"), "Цена & скидка");
}

} // namespace
