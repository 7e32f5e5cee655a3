// The five pages of the order editor: every control under its given name, bound to its field,
// with its label (the control's accessible name), hint, display format and enabled state.

#include "order/SpinButtons.h"
#include "order/TFOrder.h"

#include "data/OrderStatus.h"
#include "data/TFData.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBComboBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBNumEdit.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/DBText.h"
#include "widgets/FormLabels.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each format has two sections split by ';'. The first serves zero and positive values, and the
// second serves negatives, shown in parentheses. ',' asks for thousands grouping. Money shows two
// decimals, whole counts none and metres three.
const QString MoneyFormat = QStringLiteral(",0.00;(,0.00)");
const QString WholeFormat = QStringLiteral(",0;(,0)");
const QString MetresFormat = QStringLiteral(",0.000;(,0.000)");

// Builds a numeric editor bound to field of source. The tooltip is set only for a non-empty hint,
// so a call without a hint sets none.
DBNumEdit* numEdit(const char* name, DataSource* source, const char* field, const QString& format,
                   const QString& hint = {}) {
    auto* e = new DBNumEdit(name, source, field);
    e->setDisplayFormat(format);
    if (!hint.isEmpty()) e->setToolTip(hint);
    return e;
}

DBEdit* textEdit(const char* name, DataSource* source, const char* field) {
    return new DBEdit(name, source, field);
}

// Builds a combo that stores into field of source, while its choices are the listField values of
// list.
DBLookupCombo* lookup(const char* name, DataSource* source, const char* field, DataSource* list,
                      const char* listField, const QString& hint = {}) {
    auto* c = new DBLookupCombo(name, source, field, list, listField);
    // The list's longest name does not decide the width of the page.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under this policy the combo claims room for only eight characters. A wider drop-down has to
    // be set on the view, as E_Ob1 does.
    c->setMinimumContentsLength(8);
    if (!hint.isEmpty()) c->setToolTip(hint);
    return c;
}

// A check box storing 1 when ticked and 0 when cleared.
DBCheckBox* flag(const char* name, const QString& caption, DataSource* source, const char* field,
                 const QString& hint = {}) {
    auto* c = new DBCheckBox(name, caption, source, field);
    c->setValues(1, 0);
    if (!hint.isEmpty()) c->setToolTip(hint);
    nameByCaption(c);
    return c;
}

DBText* display(const char* name, DataSource* source, const char* field, const QString& hint = {}) {
    auto* t = new DBText(name, source, field);
    if (!hint.isEmpty()) t->setToolTip(hint);
    return t;
}

// A small picture button named by its hint.
QToolButton* smallButton(const char* name, const QString& hint, const QString& text) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    // The visible text is only "..." or "<", so the hint also serves as the accessible name.
    b->setAccessibleName(hint);
    b->setFocusPolicy(Qt::NoFocus); // like a speed button: Enter and Tab pass it by
    return b;
}

QGroupBox* group(const char* name, const QString& title) {
    auto* g = new QGroupBox(title);
    g->setObjectName(name);
    return g;
}

// The grid is created as owner's layout, so any widget passed in must not have a layout yet. Every
// group and page built here shares these margins and spacings.
QGridLayout* gridOf(QWidget* owner) {
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    return grid;
}

} // namespace

// Builds the order header page; all its controls are bound to DS_Order. Row 0 holds number, date
// and state, rows 1–4 hold the customer lines and row 5 holds delivery. Rows 0 and 5 are
// horizontal layouts spanning both grid columns, so their controls do not line up with the label
// column of rows 1–4.
QWidget* TFOrder::buildInformationPage() {
    TabSheet6 = new QWidget;
    TabSheet6->setObjectName("TabSheet6");
    DataSource* order = m_data->DS_Order;
    QGridLayout* grid = gridOf(TabSheet6);

    E_Num = numEdit("E_Num", order, "NUMBERS", WholeFormat);
    E_Date = new DBDateEdit("E_Date", order, "DATES");
    QList<DBComboBox::Item> states;
    // Each status adds its choice and its code, in that order, and the combo lists them in the
    // order orderStatuses() returns.
    for (const OrderStatus& status : orderStatuses()) states.append({status.choice, status.code});
    CB_State = new DBComboBox("CB_State", order, "STATUS", states);
    CB_State->setEnterMovesFocus(true);
    auto* head = new QHBoxLayout;
    head->addWidget(makeLabel("№ сметы", E_Num, TabSheet6));
    head->addWidget(E_Num);
    head->addSpacing(12);
    head->addWidget(makeLabel("Дата", E_Date, TabSheet6));
    head->addWidget(E_Date);
    head->addSpacing(12);
    head->addWidget(makeLabel("Состояние", CB_State, TabSheet6));
    head->addWidget(CB_State);
    // The trailing stretch keeps the header controls at their natural widths, packed to the left.
    head->addStretch(1);
    grid->addLayout(head, 0, 0, 1, 2);

    E_Cust = textEdit("E_Cust", order, "CUSTOM_NAME");
    E_Kont = textEdit("E_Kont", order, "CUSTOM_KONT");
    E_Tel = textEdit("E_Tel", order, "CUSTOM_TELEF");
    E_Adr = textEdit("E_Adr", order, "CUSTOM_ADDR");
    addLabeled(grid, 1, 0, "Заказчик", E_Cust);
    addLabeled(grid, 2, 0, "Контакты", E_Kont);
    addLabeled(grid, 3, 0, "Телефон", E_Tel);
    addLabeled(grid, 4, 0, "Адрес", E_Adr);

    CH_DELIVERY = flag("CH_DELIVERY", "Доставка", order, "DELIVERY");
    CB_Route = lookup("CB_Route", order, "DELIVERY_ROUTE", m_data->DS_Deliv, "NAME");
    E_DELIVERY_SUM = numEdit("E_DELIVERY_SUM", order, "DELIVERY_SUM", MoneyFormat);
    // Route and delivery sum start disabled, whatever DELIVERY holds; nothing in this builder
    // enables them.
    CB_Route->setEnabled(false);
    E_DELIVERY_SUM->setEnabled(false);
    auto* delivery = new QHBoxLayout;
    delivery->addWidget(CH_DELIVERY);
    delivery->addSpacing(12);
    delivery->addWidget(makeLabel("Маршрут", CB_Route, TabSheet6));
    // With stretches 2 and 1, the route gets twice the delivery sum's share of spare width.
    delivery->addWidget(CB_Route, 2);
    delivery->addSpacing(12);
    delivery->addWidget(makeLabel("Сумма доставки", E_DELIVERY_SUM, TabSheet6));
    delivery->addWidget(E_DELIVERY_SUM, 1);
    grid->addLayout(delivery, 5, 0, 1, 2);
    // Row 6 is empty and takes all spare height, which keeps rows 0–5 at the top. Column 1 takes
    // all spare width.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    return TabSheet6;
}

// Builds the door parameters page from controls bound to DS_Doors. P_Base sits top-left, with a
// lower row of leaves, sealant and page totals under it. P_Kor fills the right column across both
// rows, and the two columns share spare width equally.
QWidget* TFOrder::buildParametersPage() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    DataSource* doors = m_data->DS_Doors;
    auto* page = gridOf(TabSheet1);

    // The door itself.
    P_Base = group("P_Base", "Базовая");
    QGridLayout* base = gridOf(P_Base);
    E_Room = textEdit("E_Room", doors, "ROOM");
    addLabeled(base, 0, 0, "Комната", E_Room, 3);
    // The model is only displayed here. B_Zak, hinted as the model choice, is placed beside it in
    // column 3.
    RzDBStatusPane1 = display("RzDBStatusPane1", doors, "MODEL");
    B_Zak = smallButton("B_Zak", "Выбор модели", "...");
    addLabeled(base, 1, 0, "Модель", RzDBStatusPane1, 2);
    base->addWidget(B_Zak, 1, 3);
    E_PriceDoor = numEdit("E_PriceDoor", doors, "PRICE", MoneyFormat, "Цена полотна двери за 1 м2");
    addLabeled(base, 2, 0, "Цена м2", E_PriceDoor);
    RzDBStatusPane9 = display("RzDBStatusPane9", doors, "DOOR_SUM", "Стоимость полотна");
    addLabeled(base, 2, 2, "Сумма", RzDBStatusPane9);
    E_MatDoor = textEdit("E_MatDoor", doors, "MATERIAL");
    addLabeled(base, 3, 0, "Материал", E_MatDoor, 3);
    E_HDoor = numEdit("E_HDoor", doors, "DH", WholeFormat);
    E_WDoor = numEdit("E_WDoor", doors, "DW", WholeFormat);
    addLabeled(base, 4, 0, "Высота", E_HDoor);
    addLabeled(base, 4, 2, "Ширина", E_WDoor);
    RzDBStatusPane3 = display("RzDBStatusPane3", doors, "DP");
    RzDBStatusPane2 = display("RzDBStatusPane2", doors, "DS");
    addLabeled(base, 5, 0, "Периметр, м", RzDBStatusPane3);
    addLabeled(base, 5, 2, "Площадь, м2", RzDBStatusPane2);
    CB_Porog = flag("CB_Porog", "Порог", doors, "POROG");
    base->addWidget(CB_Porog, 6, 1);
    // Columns 1 and 3 share spare width equally, and row 7, left empty, absorbs spare height so
    // the rows stay packed at the top.
    base->setColumnStretch(1, 1);
    base->setColumnStretch(3, 1);
    base->setRowStretch(7, 1);

    // The frame, its extension and the casings.
    P_Kor = group("P_Kor", "Коробка");
    QGridLayout* kor = gridOf(P_Kor);
    CB_Kor = lookup("CB_Kor", doors, "KOR_MOD", m_data->DS_Kor, "NAME");
    addLabeled(kor, 0, 0, "Модель", CB_Kor);
    E_KorMat = textEdit("E_KorMat", doors, "KOR_MATERIAL");
    addLabeled(kor, 0, 2, "Материал", E_KorMat, 2);
    RzDBStatusPane8 = display("RzDBStatusPane8", doors, "KOR_D");
    addLabeled(kor, 1, 0, "Глубина", RzDBStatusPane8);
    E_KorW = numEdit("E_KorW", doors, "KD", WholeFormat, "Увеличение глубины коробки, мм\n(Добор)");
    RzSpinButtons1 = new SpinButtons("RzSpinButtons1", "Изменение глубины коробки");
    // The edit and RzSpinButtons1 sit in one zero-spaced layout so the buttons touch the edit.
    // That layout is no single widget, so its label is made and placed by hand in column 2, and
    // the pair spans columns 3–4.
    auto* depth = new QHBoxLayout;
    depth->setSpacing(0);
    depth->addWidget(E_KorW, 1);
    depth->addWidget(RzSpinButtons1);
    kor->addWidget(makeLabel("Глубина добора", E_KorW, P_Kor), 1, 2);
    kor->addLayout(depth, 1, 3, 1, 2);
    RzDBStatusPane10 = display("RzDBStatusPane10", doors, "SUM_KD");
    addLabeled(kor, 2, 0, "Сумма добора", RzDBStatusPane10);
    E_KorSum =
        numEdit("E_KorSum", doors, "KOR_SUMALL", MoneyFormat, "Сумма за коробку\n(Коробка+Добор)");
    // Bound and formatted like the other sums but read-only, so the frame total cannot be typed
    // in.
    E_KorSum->setReadOnly(true);
    addLabeled(kor, 2, 2, "Сумма коробки", E_KorSum, 2);
    E_Ob1 = lookup("E_Ob1", doors, "KWF1", m_data->DS_Obnal, "NAMEFULL",
                   "Ширина обналички 1 стороны, мм");
    // lookup keeps the combo itself narrow. Only this combo's drop-down list is set to at least
    // 220 pixels, so its NAMEFULL entries get room.
    E_Ob1->view()->setMinimumWidth(220); // the wide drop-down
    E_Ob1->setEnterMovesFocus(true);
    Sum_Ob1 = numEdit("Sum_Ob1", doors, "SUM_KW1", MoneyFormat);
    addLabeled(kor, 3, 0, "Обналичка 1-ст.", E_Ob1);
    addLabeled(kor, 3, 2, "Сумма", Sum_Ob1, 2);
    E_Ob2 = lookup("E_Ob2", doors, "KWF2", m_data->DS_Obnal, "NAMEFULL",
                   "Ширина обналички 2 стороны, мм");
    E_Ob2->setEnterMovesFocus(true);
    Sum_Ob2 = numEdit("Sum_Ob2", doors, "SUM_KW2", MoneyFormat);
    addLabeled(kor, 4, 0, "Обналичка 2-ст.", E_Ob2);
    addLabeled(kor, 4, 2, "Сумма", Sum_Ob2, 2);
    CH_KOR_OVAL =
        flag("CH_KOR_OVAL", "Арочного типа", doors, "KOR_OVAL", "Овальная коробка арочного типа");
    E_KOR_OVAL_SUM = numEdit("E_KOR_OVAL_SUM", doors, "KOR_OVAL_SUM", MoneyFormat,
                             "Овальная коробка арочного типа, сумма");
    // Nothing labels this editor, so its hint is reused as the accessible name. It starts disabled
    // and is not enabled in this builder.
    E_KOR_OVAL_SUM->setAccessibleName(E_KOR_OVAL_SUM->toolTip());
    E_KOR_OVAL_SUM->setEnabled(false);
    kor->addWidget(CH_KOR_OVAL, 5, 1);
    kor->addWidget(E_KOR_OVAL_SUM, 5, 3, 1, 2);
    kor->setColumnStretch(1, 1);
    kor->setColumnStretch(3, 1);
    kor->setRowStretch(6, 1);

    // The leaves.
    P_Sh = group("P_Sh", "Створки");
    QGridLayout* leaves = gridOf(P_Sh);
    E_ShNum = numEdit("E_ShNum", doors, "SHUTT", WholeFormat);
    // The editor accepts only counts from MinLeaves to MaxLeaves.
    E_ShNum->setRange(MinLeaves, MaxLeaves);
    addLabeled(leaves, 0, 0, "Колич.", E_ShNum);
    RG_ShSide =
        new DBRadioGroup("RG_ShSide", QString(), doors, "SIDE", {{"Влево", "L"}, {"Вправо", "R"}});
    RG_ShSide->setToolTip("Сторона открытия створки");
    RG_ShSide->setAccessibleName(RG_ShSide->toolTip());
    leaves->addWidget(RG_ShSide, 1, 0, 1, 2);

    // The sealant.
    P_Seal = group("P_Seal", "Уплотнитель");
    QGridLayout* seal = gridOf(P_Seal);
    CB_SealMod = lookup("CB_SealMod", doors, "SEALANT_MOD", m_data->DS_Sealants, "NAME");
    addLabeled(seal, 0, 0, "Модель", CB_SealMod, 2);
    E_SEALANT_NUM = numEdit("E_SEALANT_NUM", doors, "SEALANT_NUM", MetresFormat);
    B_SealantGet = smallButton("B_SealantGet", "Вставить периметр", "<");
    addLabeled(seal, 1, 0, "Длинна", E_SEALANT_NUM);
    seal->addWidget(B_SealantGet, 1, 2);
    E_SEALANT_SUM = numEdit("E_SEALANT_SUM", doors, "SEALANT_SUM", MoneyFormat);
    addLabeled(seal, 2, 0, "Сумма", E_SEALANT_SUM, 2);
    seal->setColumnStretch(1, 1);

    // The totals of the page.
    RzDBStatusPane6 = display("RzDBStatusPane6", doors, "SUM1", "Сумма базовая");
    RzDBStatusPane7 = display("RzDBStatusPane7", doors, "SUMD", "Сумма дополнительная");
    // This grid has no owner widget; it becomes part of TabSheet1's layout only once added to
    // lower. Row 2 stretches, so the two totals stay at its top.
    auto* totals = new QGridLayout;
    addLabeled(totals, 0, 0, "Базовая", RzDBStatusPane6);
    addLabeled(totals, 1, 0, "Дополнит.", RzDBStatusPane7);
    totals->setRowStretch(2, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(P_Sh);
    // Of the lower row's three parts, only the sealant panel stretches; leaves and totals keep
    // their natural widths.
    lower->addWidget(P_Seal, 1);
    lower->addLayout(totals);
    page->addWidget(P_Base, 0, 0);
    page->addLayout(lower, 1, 0);
    page->addWidget(P_Kor, 0, 1, 2, 1);
    page->setColumnStretch(0, 1);
    page->setColumnStretch(1, 1);
    return TabSheet1;
}

// Builds the hardware page. The latch, hinge, lock and handle panels come out of one table,
// followed by a glass panel and the hardware total.
QWidget* TFOrder::buildHardwarePage() {
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    DataSource* doors = m_data->DS_Doors;
    auto* page = gridOf(TabSheet2);

    // Each widget slot is a reference to a TFOrder member, so assigning through k.panel, k.model
    // and the rest in the loop sets the members themselves. The const array freezes only the
    // references, not the pointers they refer to.
    struct Kind {
        QGroupBox*& panel;
        const char* panelName;
        const char* title;
        DBLookupCombo*& model;
        const char* modelName;
        DataSource* list;
        const char* modelField;
        DBNumEdit*& count;
        const char* countName;
        const char* countField;
        DBNumEdit*& sum;
        const char* sumName;
        const char* sumField;
        DBCheckBox*& fitting;
        const char* fittingName;
        const char* fittingField;
        const char* fittingWhat;
        DBNumEdit*& fittingSum;
        const char* fittingSumName;
        const char* fittingSumField;
    };
    // Table order decides placement through at / 2 and at % 2: latches go to (0,0), hinges to
    // (0,1), locks to (1,0) and handles to (1,1).
    const Kind kinds[] = {
        {RzPanel7,         "RzPanel7",    "Шпингалеты",   CB_Latch,         "CB_Latch",
         m_data->DS_Latch, "LATCH_MOD",   E_LATCH_NUM,    "E_LATCH_NUM",    "LATCH_NUM",
         E_LATCH_SUM,      "E_LATCH_SUM", "LATCH_SUM",    CB_LATCH_SET,     "CB_LATCH_SET",
         "LATCH_SET",      "шпингалетов", E_LATCH_SETSUM, "E_LATCH_SETSUM", "LATCH_SETSUM"},
        {RzPanel8,         "RzPanel8",    "Петли",        CB_Hinge,         "CB_Hinge",
         m_data->DS_Hinge, "HINGE_MOD",   E_HINGE_NUM,    "E_HINGE_NUM",    "HINGE_NUM",
         E_HINGE_SUM,      "E_HINGE_SUM", "HINGE_SUM",    CB_HINGE_SET,     "CB_HINGE_SET",
         "HINGE_SET",      "петель",      E_HINGE_SETSUM, "E_HINGE_SETSUM", "HINGE_SETSUM"},
        {RzPanel9,        "RzPanel9",   "Замки",       CB_Lock,         "CB_Lock",
         m_data->DS_Lock, "LOCK_MOD",   E_LOCK_NUM,    "E_LOCK_NUM",    "LOCK_NUM",
         E_LOCK_SUM,      "E_LOCK_SUM", "LOCK_SUM",    CB_LOCK_SET,     "CB_LOCK_SET",
         "LOCK_SET",      "замков",     E_LOCK_SETSUM, "E_LOCK_SETSUM", "LOCK_SETSUM"},
        {RzPanel5,        "RzPanel5",   "Ручки",       CB_HAND,         "CB_HAND",
         m_data->DS_Hand, "HAND_MOD",   E_HAND_NUM,    "E_HAND_NUM",    "HAND_NUM",
         E_HAND_SUM,      "E_HAND_SUM", "HAND_SUM",    CB_HAND_SET,     "CB_HAND_SET",
         "HAND_SET",      "ручек",      E_HAND_SETSUM, "E_HAND_SETSUM", "HAND_SETSUM"},
    };
    int at = 0;
    for (const Kind& k : kinds) {
        k.panel = group(k.panelName, k.title);
        QGridLayout* g = gridOf(k.panel);
        k.model = lookup(k.modelName, doors, k.modelField, k.list, "NAME");
        addLabeled(g, 0, 0, "Модель", k.model, 3);
        k.count = numEdit(k.countName, doors, k.countField, WholeFormat);
        k.sum = numEdit(k.sumName, doors, k.sumField, MoneyFormat);
        addLabeled(g, 1, 0, "Количество", k.count);
        addLabeled(g, 1, 2, "Сумма", k.sum);
        k.fitting =
            flag(k.fittingName, QString("Установка\n") + k.fittingWhat, doors, k.fittingField);
        k.fittingSum = numEdit(k.fittingSumName, doors, k.fittingSumField, MoneyFormat);
        // The fitting sum starts disabled and is not enabled in this builder.
        k.fittingSum->setEnabled(false);
        g->addWidget(k.fitting, 2, 0, 1, 2);
        addLabeled(g, 2, 2, "Сумма", k.fittingSum);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        page->addWidget(k.panel, at / 2, at % 2);
        ++at;
    }

    RzPanel13 = group("RzPanel13", "Стекло");
    QGridLayout* glass = gridOf(RzPanel13);
    RzDBLookupComboBox1 =
        lookup("RzDBLookupComboBox1", doors, "GLASS_MOD", m_data->DS_Glass, "NAME", "Марка стекла");
    // The combo spans both columns with no label, so the hint text is also given as its accessible
    // name.
    RzDBLookupComboBox1->setAccessibleName("Марка стекла");
    glass->addWidget(RzDBLookupComboBox1, 0, 0, 1, 2);
    RzDBNumericEdit15 = numEdit("RzDBNumericEdit15", doors, "GLASS_WITH", WholeFormat);
    addLabeled(glass, 1, 0, "Толщина стекла", RzDBNumericEdit15);
    RzDBNumericEdit16 = numEdit("RzDBNumericEdit16", doors, "GLASS_KOEF", MoneyFormat);
    addLabeled(glass, 2, 0, "Коэффициент", RzDBNumericEdit16);
    glass->setRowStretch(3, 1);
    RzDBStatusPane4 = display("RzDBStatusPane4", doors, "SUM2", "Сумма за фурнитуру");
    auto* side = new QVBoxLayout;
    side->addWidget(RzPanel13, 1);
    auto* total = new QHBoxLayout;
    total->addWidget(makeLabel("Фурнитура", RzDBStatusPane4, TabSheet2));
    total->addWidget(RzDBStatusPane4, 1);
    side->addLayout(total);
    // The glass column spans both rows. Stretches 3:3:2 give each hardware column three eighths of
    // spare width and the glass column two eighths.
    page->addLayout(side, 0, 2, 2, 1);
    page->setColumnStretch(0, 3);
    page->setColumnStretch(1, 3);
    page->setColumnStretch(2, 2);
    return TabSheet2;
}

// Builds the finishing page: one group with kind, area, area button and sum on the left, and a
// read-only memo on the right.
QWidget* TFOrder::buildFinishingPage() {
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    DataSource* doors = m_data->DS_Doors;
    // The stretch added after the group keeps the group at its natural height at the top of the
    // page.
    auto* page = new QVBoxLayout(TabSheet3);
    RzPanel6 = group("RzPanel6", "Отделка/покраска");
    page->addWidget(RzPanel6);
    QGridLayout* g = gridOf(RzPanel6);
    CB_Furn = lookup("CB_Furn", doors, "FURN_MOD", m_data->DS_Furn, "NAME", "Вид отделки");
    addLabeled(g, 0, 0, "Вид", CB_Furn, 2);
    E_FURN_NUM = numEdit("E_FURN_NUM", doors, "FURN_NUM", MetresFormat, "Площадь отделки");
    B_FurnGet = smallButton("B_FurnGet", "Вставить площадь", "<");
    addLabeled(g, 1, 0, "Площадь, м2", E_FURN_NUM);
    g->addWidget(B_FurnGet, 1, 2);
    E_FurnSum = numEdit("E_FurnSum", doors, "FURN_SUM", MoneyFormat, "Отделка, сумма");
    addLabeled(g, 2, 0, "Сумма", E_FurnSum, 2);
    g->setRowStretch(3, 1);

    // The area lines are aligned by their "=" signs, so the memo uses a fixed-pitch font.
    M_Otd = new QPlainTextEdit;
    M_Otd->setObjectName("M_Otd");
    M_Otd->setReadOnly(true);
    M_Otd->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    M_Otd->setAccessibleName("Площади отделки");
    // With the Window role on both the widget and its viewport, the read-only memo takes the
    // panel's background instead of an input field's.
    M_Otd->setBackgroundRole(QPalette::Window);
    M_Otd->viewport()->setBackgroundRole(QPalette::Window);
    // A long line scrolls sideways instead of wrapping onto the next line.
    M_Otd->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo occupies column 3 across rows 0–3. Its stretch of 2 against column 1's 1 gives it
    // two thirds of spare width.
    g->addWidget(M_Otd, 0, 3, 4, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 2);
    page->addStretch(1);
    return TabSheet3;
}

// Builds the services page, bound to DS_Doors: packing sum, floor number with its lift sum, an
// installation group and the services total.
QWidget* TFOrder::buildServicesPage() {
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName("TabSheet4");
    DataSource* doors = m_data->DS_Doors;
    QGridLayout* page = gridOf(TabSheet4);
    E_PackSum = numEdit("E_PackSum", doors, "PACKING_SUM", MoneyFormat);
    addLabeled(page, 0, 0, "Упаковка изделия", E_PackSum);
    E_NUMFloor = numEdit("E_NUMFloor", doors, "FLOOR", WholeFormat, "Этаж");
    E_FLOOR_SUM = numEdit("E_FLOOR_SUM", doors, "FLOOR_SUM", MoneyFormat, "Подьем на этаж, сумма");
    // The floor sum shares row 1 with the floor number and has no label of its own, so its hint
    // becomes its accessible name.
    E_FLOOR_SUM->setAccessibleName(E_FLOOR_SUM->toolTip());
    addLabeled(page, 1, 0, "Подъем на этаж", E_NUMFloor);
    page->addWidget(E_FLOOR_SUM, 1, 2);

    auto* install = new QGroupBox("Установка");
    install->setObjectName("GB_Install");
    QGridLayout* g = gridOf(install);
    CH_INSTALL = flag("CH_INSTALL", "Установка изделия", doors, "INSTALL");
    g->addWidget(CH_INSTALL, 0, 0, 1, 2);
    E_INSTALL_WAY = lookup("E_INSTALL_WAY", doors, "INSTALL_WAY", m_data->DS_Inst, "NAME");
    // Installation kind and sum start disabled, whatever INSTALL holds; nothing here enables them.
    E_INSTALL_WAY->setEnabled(false);
    addLabeled(g, 1, 0, "Вид установки", E_INSTALL_WAY);
    E_INSTALL_SUM = numEdit("E_INSTALL_SUM", doors, "INSTALL_SUM", MoneyFormat);
    E_INSTALL_SUM->setEnabled(false);
    addLabeled(g, 2, 0, "Сумма установки", E_INSTALL_SUM);
    g->setColumnStretch(1, 1);
    page->addWidget(install, 2, 0, 1, 3);

    RzDBStatusPane5 = display("RzDBStatusPane5", doors, "SUM3");
    addLabeled(page, 3, 0, "Сумма за услуги", RzDBStatusPane5);
    // Row 4 absorbs spare height. Column 3 holds no control, yet with stretch 2 out of 1+1+2 it
    // takes half the spare width, which keeps the filled columns from spreading across the page.
    page->setRowStretch(4, 1);
    page->setColumnStretch(1, 1);
    page->setColumnStretch(2, 1);
    page->setColumnStretch(3, 2);
    return TabSheet4;
}
