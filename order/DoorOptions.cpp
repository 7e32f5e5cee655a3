/*
 * Keeps the money sums of the current door, and the order's delivery sum, in step with what the
 * operator enters in the order editor. The constructor connects the editor's widgets to handlers
 * and wraps each call in guarded, and four hardware groups share one set of handlers through their
 * Hardware records. Handlers read prices either from the current row of a lookup combo's list,
 * which listRow checks against the chosen value, or from the configuration dataset. They write
 * into door fields looked up by name. Most write only while the door dataset is being edited, or
 * they open it for editing first.
 */
#include "order/DoorOptions.h"

#include "data/Dataset.h"
#include "data/Field.h"
#include "data/Money.h"
#include "data/TFData.h"
#include "order/SpinButtons.h"
#include "order/TFOrder.h"
#include "platform/Dialogs.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBNumEdit.h"

#include <QPlainTextEdit>
#include <QToolButton>

#include <cmath>

namespace {

// The whole part of a value: truncated toward zero.
std::int64_t wholePart(long double value) {
    // trunc rounds toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int64_t>(std::trunc(value));
}

// The fitting of count pieces, charged in whole currency units.
Money fittingSum(double count, Money perPiece) {
    // The product is truncated to whole main units before conversion: 3 pieces at 12.50 make
    // 37.50, which is charged as 37.
    return Money::fromUnits(wholePart(count * perPiece.toLongDouble()) * Money::UnitsPerMain);
}

Field* fieldOf(const TFOrder* editor, const char* name) {
    return editor->data()->T_Doors->fieldByName(name);
}

} // namespace

DoorOptions::DoorOptions(TFOrder* editor) : QObject(editor), m_editor(editor) {
    TFOrder& e = *editor;
    // Each Hardware record lists, in order, the count edit, the model combo, the door sum field,
    // the fitting box, the fitting sum edit and the configuration price column.
    m_latch = {e.E_LATCH_NUM,  e.CB_Latch,       "LATCH_SUM",
               e.CB_LATCH_SET, e.E_LATCH_SETSUM, "LATCH_SETSUM"};
    m_hinge = {e.E_HINGE_NUM,  e.CB_Hinge,       "HINGE_SUM",
               e.CB_HINGE_SET, e.E_HINGE_SETSUM, "HINGE_SETSUM"};
    m_lock = {e.E_LOCK_NUM, e.CB_Lock, "LOCK_SUM", e.CB_LOCK_SET, e.E_LOCK_SETSUM, "LOCK_SETSUM"};
    m_hand = {e.E_HAND_NUM, e.CB_HAND, "HAND_SUM", e.CB_HAND_SET, e.E_HAND_SETSUM, "HAND_SETSUM"};
    // The groups are members, so the references that connectHardware captures stay valid for as
    // long as this object lives.
    for (const Hardware* group : {&m_latch, &m_hinge, &m_lock, &m_hand})
        connectHardware(*group);

    // Connects a signal to a member handler and runs that handler through guarded.
    auto react = [this](auto* sender, auto signal, void (DoorOptions::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    react(e.E_SEALANT_NUM, &DBNumEdit::changed, &DoorOptions::E_SEALANT_NUMChange);
    react(e.CB_SealMod, &DBLookupCombo::closeUp, &DoorOptions::CB_SealModCloseUp);
    react(e.B_SealantGet, &QToolButton::clicked, &DoorOptions::B_SealantGetClick);
    react(e.E_FURN_NUM, &DBNumEdit::changed, &DoorOptions::E_FURN_NUMChange);
    react(e.CB_Furn, &DBLookupCombo::closeUp, &DoorOptions::CB_FurnCloseUp);
    react(e.E_Ob1, &DBLookupCombo::closeUp, &DoorOptions::E_Ob1CloseUp);
    react(e.E_Ob2, &DBLookupCombo::closeUp, &DoorOptions::E_Ob2CloseUp);
    react(e.CB_Kor, &DBLookupCombo::closeUp, &DoorOptions::CB_KorCloseUp);
    react(e.RzDBLookupComboBox1, &DBLookupCombo::closeUp, &DoorOptions::RzDBLookupComboBox4CloseUp);
    react(e.E_INSTALL_WAY, &DBLookupCombo::closeUp, &DoorOptions::E_INSTALL_WAYCloseUp);
    react(e.CB_Route, &DBLookupCombo::closeUp, &DoorOptions::CB_RouteCloseUp);
    react(e.E_KorW, &DBNumEdit::changed, &DoorOptions::E_KorWChange);
    react(e.RzSpinButtons1, &SpinButtons::upRightClick, &DoorOptions::RzSpinButtons1UpRightClick);
    react(e.RzSpinButtons1, &SpinButtons::downLeftClick, &DoorOptions::RzSpinButtons1DownLeftClick);
    react(e.E_NUMFloor, &DBNumEdit::changed, &DoorOptions::E_NUMFloorChange);

    auto click = [this](DBCheckBox* box, void (DoorOptions::*handler)(bool)) {
        connect(box, &DBCheckBox::changed, this,
                [this, handler](bool ticked) { guarded([&] { (this->*handler)(ticked); }); });
    };
    click(e.CH_DELIVERY, &DoorOptions::CH_DELIVERYClick);
    click(e.CH_INSTALL, &DoorOptions::CH_INSTALLClick);
    click(e.CH_KOR_OVAL, &DoorOptions::CH_KOR_OVALClick);
}

// group is captured by reference, so it must be one of the member records and never a temporary.
void DoorOptions::connectHardware(const Hardware& group) {
    connect(group.count, &DBNumEdit::changed, this,
            [this, &group] { guarded([&] { countChange(group); }); });
    connect(group.model, &DBLookupCombo::closeUp, this,
            [this, &group] { guarded([&] { modelCloseUp(group); }); });
    connect(group.fitting, &DBCheckBox::changed, this,
            [this, &group](bool ticked) { guarded([&] { fittingClick(group, ticked); }); });
}

// ---------------------------------------------------------------- reading

const Dataset* DoorOptions::listRow(const DBLookupCombo* combo, const char* listField) const {
    // Returns the list dataset only when its current row is the one chosen in the combo, compared
    // through listField. An empty list, an empty choice or a different current row gives null, so
    // callers write nothing or use a default Money rather than a stale row's values.
    const Dataset* list = combo->listDataset();
    const Field* chosen = combo->field();
    if (!list || !chosen || list->recordCount() == 0) return nullptr;
    const QString name = chosen->asString();
    if (name.isEmpty() || list->fieldByName(listField)->asString() != name) return nullptr;
    return list;
}

Money DoorOptions::listPrice(const DBLookupCombo* combo, const char* column) const {
    // With no matching row, the price is a default Money.
    const Dataset* row = listRow(combo);
    return row ? row->fieldByName(column)->asMoney() : Money();
}

Money DoorOptions::cfgPrice(const char* column) const {
    return m_editor->data()->T_Cfg->fieldByName(column)->asMoney();
}

bool DoorOptions::doorEditing() const {
    return m_editor->data()->T_Doors->isEditing();
}

bool DoorOptions::shown() const {
    return m_editor->isVisible();
}

bool DoorOptions::sizeChangedHere(const DBNumEdit* edit) const {
    // True while the operator types in the edit, or while the door is already being edited.
    return edit->hasFocus() || doorEditing();
}

// ---------------------------------------------------------------- pattern 1

void DoorOptions::countChange(const Hardware& group) {
    // Runs only for the operator's own typing in a door being edited. A count that changes because
    // another door became current leaves the stored sums alone.
    if (!shown() || !group.count->hasFocus() || !doorEditing()) return;
    const double count = group.count->value();
    fieldOf(m_editor, group.sumField)
        ->setValue(double(count * listPrice(group.model).toLongDouble()));
    // The fitting sum follows the count only while fitting is ticked.
    if (group.fitting->isChecked())
        group.fittingSum->field()->setAsMoney(fittingSum(count, cfgPrice(group.cfgPrice)));
}

void DoorOptions::modelCloseUp(const Hardware& group) {
    // Closing the list is an operator action, so there is no focus check; only a door being edited
    // is recomputed.
    if (!doorEditing()) return;
    fieldOf(m_editor, group.sumField)
        ->setValue(double(group.count->value() * listPrice(group.model).toLongDouble()));
}

void DoorOptions::fittingClick(const Hardware& group, bool ticked) {
    group.fittingSum->setEnabled(ticked);
    // A box following another door leaves that door's stored fitting sum alone.
    if (!doorEditing()) return;
    // Unticking clears the fitting sum; ticking prices it from the current count.
    const Money sum = ticked ? fittingSum(group.count->value(), cfgPrice(group.cfgPrice)) : Money();
    group.fittingSum->field()->setAsMoney(sum);
}

// ---------------------------------------------------------------- pattern 2

void DoorOptions::E_SEALANT_NUMChange() {
    const DBNumEdit* length = m_editor->E_SEALANT_NUM;
    if (!shown() || !length->hasFocus() || !doorEditing()) return;
    fieldOf(m_editor, "SEALANT_SUM")
        ->setValue(double(length->value() * listPrice(m_editor->CB_SealMod).toLongDouble()));
}

void DoorOptions::CB_SealModCloseUp() {
    // Opens the door for editing first, so the sum is written even when the door was not being
    // edited.
    m_editor->openDoorForEditing();
    fieldOf(m_editor, "SEALANT_SUM")
        ->setValue(double(m_editor->E_SEALANT_NUM->value() *
                          listPrice(m_editor->CB_SealMod).toLongDouble()));
}

void DoorOptions::B_SealantGetClick() {
    m_editor->openDoorForEditing();
    TFData* data = m_editor->data();
    // Copies T_DoorsDP, the value E_KorWChange uses as the perimeter, into SEALANT_NUM, then
    // reprices from the edit's value.
    fieldOf(m_editor, "SEALANT_NUM")->setValue(data->T_DoorsDP->asFloat());
    fieldOf(m_editor, "SEALANT_SUM")
        ->setValue(double(m_editor->E_SEALANT_NUM->value() *
                          listPrice(m_editor->CB_SealMod).toLongDouble()));
}

void DoorOptions::E_FURN_NUMChange() {
    const DBNumEdit* area = m_editor->E_FURN_NUM;
    // Only the operator's typing reprices; the clearing below runs on every change.
    if (shown() && area->hasFocus() && doorEditing())
        fieldOf(m_editor, "FURN_SUM")
            ->setValue(double(area->value() * listPrice(m_editor->CB_Furn).toLongDouble()));
    // The area lines belong to the area they were computed for.
    m_editor->M_Otd->clear();
}

void DoorOptions::CB_FurnCloseUp() {
    if (!doorEditing()) return;
    fieldOf(m_editor, "FURN_SUM")
        ->setValue(
            double(m_editor->E_FURN_NUM->value() * listPrice(m_editor->CB_Furn).toLongDouble()));
}

// ---------------------------------------------------------------- pattern 3

void DoorOptions::recomputeCasing(const DBLookupCombo* combo, const char* sumField,
                                  const char* width) {
    m_editor->openDoorForEditing();
    // The casing row is matched by NAMEFULL, and its PRICE becomes the sum and its NAME the width.
    // The door is opened even when no row matches.
    const Dataset* obnal = listRow(combo, "NAMEFULL");
    if (!obnal) return;
    fieldOf(m_editor, sumField)->setAsMoney(obnal->fieldByName("PRICE")->asMoney());
    fieldOf(m_editor, width)->setValue(obnal->fieldByName("NAME")->value());
}

void DoorOptions::E_Ob1CloseUp() {
    recomputeCasing(m_editor->E_Ob1, "SUM_KW1", "KW1");
}

void DoorOptions::E_Ob2CloseUp() {
    recomputeCasing(m_editor->E_Ob2, "SUM_KW2", "KW2");
}

void DoorOptions::CB_KorCloseUp() {
    const Dataset* kor = listRow(m_editor->CB_Kor);
    // Material, depth and price are copied only for a door being edited that has a matching frame
    // row.
    if (doorEditing() && kor) {
        fieldOf(m_editor, "KOR_MATERIAL")->setValue(kor->fieldByName("MATER")->value());
        fieldOf(m_editor, "KOR_D")->setValue(kor->fieldByName("KD")->value());
        fieldOf(m_editor, "KOR_PRICE")->setAsMoney(kor->fieldByName("PRICE")->asMoney());
    }
    // Focus moves to the depth edit in every case.
    m_editor->E_KorW->setFocus();
}

void DoorOptions::RzDBLookupComboBox4CloseUp() {
    const Dataset* glass = listRow(m_editor->RzDBLookupComboBox1);
    if (!shown() || !doorEditing() || !glass) return;
    fieldOf(m_editor, "GLASS_WITH")->setValue(glass->fieldByName("GW")->value());
    fieldOf(m_editor, "GLASS_KOEF")->setValue(glass->fieldByName("KOEF")->value());
}

void DoorOptions::E_INSTALL_WAYCloseUp() {
    const Dataset* inst = listRow(m_editor->E_INSTALL_WAY);
    if (!doorEditing() || !inst) return;
    fieldOf(m_editor, "INSTALL_SUM")->setAsMoney(inst->fieldByName("PRICE")->asMoney());
}

void DoorOptions::CB_RouteCloseUp() {
    Dataset* order = m_editor->data()->T_Order;
    const Dataset* route = listRow(m_editor->CB_Route);
    if (!order->isEditing() || !route) return;
    // Delivery belongs to the order, so this checks and writes the order dataset rather than the
    // door.
    order->fieldByName("DELIVERY_SUM")->setAsMoney(route->fieldByName("PRICE")->asMoney());
}

// ---------------------------------------------------------------- pattern 4

void DoorOptions::E_KorWChange() {
    const DBNumEdit* depth = m_editor->E_KorW;
    // Another door becoming current keeps its stored extension sum: its frame list row may not
    // have followed yet, and the operator changed nothing.
    if (!shown() || !sizeChangedHere(depth)) return;
    m_editor->openDoorForEditing();
    // Integer division counts whole steps only: a depth of two and a half steps counts as 2, and a
    // depth below one step adds nothing.
    const std::int64_t steps = wholePart(depth->value()) / DepthStep;
    const Money perStep = listPrice(m_editor->CB_Kor, "SUM_ADD");
    const double perimeter = m_editor->data()->T_DoorsDP->asFloat();
    m_editor->data()->T_DoorsSUM_KD->setAsMoney(
        Money::fromDouble(steps * perStep.toLongDouble() * perimeter / 2));
}

void DoorOptions::RzSpinButtons1UpRightClick() {
    m_editor->openDoorForEditing();
    const std::int64_t depth = wholePart(m_editor->E_KorW->value());
    // Adds one step to the whole part of the shown depth, dropping any fraction.
    fieldOf(m_editor, "KD")->setValue(qlonglong(depth + DepthStep));
}

void DoorOptions::RzSpinButtons1DownLeftClick() {
    const std::int64_t depth = wholePart(m_editor->E_KorW->value());
    // The step down is refused below one step, so the depth never goes negative, and the door is
    // not opened in that case.
    if (depth < DepthStep) return;
    m_editor->openDoorForEditing();
    fieldOf(m_editor, "KD")->setValue(qlonglong(depth - DepthStep));
}

void DoorOptions::E_NUMFloorChange() {
    const DBNumEdit* floor = m_editor->E_NUMFloor;
    if (!shown() || !sizeChangedHere(floor)) return;
    m_editor->openDoorForEditing();
    const Money perFloor = cfgPrice("FLOOR_UPSUM");
    fieldOf(m_editor, "FLOOR_SUM")
        ->setAsMoney(Money::fromUnits(wholePart(floor->value()) * perFloor.units()));
}

// ---------------------------------------------------------------- pattern 5

void DoorOptions::CH_DELIVERYClick(bool ticked) {
    // The widgets follow the box on every change. The stored values are cleared only when the box
    // is unticked on a shown editor with the order being edited.
    m_editor->E_DELIVERY_SUM->setEnabled(ticked);
    m_editor->CB_Route->setEnabled(ticked);
    Dataset* order = m_editor->data()->T_Order;
    if (ticked || !shown() || !order->isEditing()) return;
    order->fieldByName("DELIVERY_SUM")->setAsMoney(Money());
    order->fieldByName("DELIVERY_ROUTE")->clear();
}

void DoorOptions::CH_INSTALLClick(bool ticked) {
    m_editor->E_INSTALL_SUM->setEnabled(ticked);
    m_editor->E_INSTALL_WAY->setEnabled(ticked);
    // The same rule applies to installation, but it checks the door's edit state instead of the
    // order's.
    if (ticked || !shown() || !doorEditing()) return;
    fieldOf(m_editor, "INSTALL_SUM")->setAsMoney(Money());
    fieldOf(m_editor, "INSTALL_WAY")->clear();
}

void DoorOptions::CH_KOR_OVALClick(bool ticked) {
    // The surcharge stays: it still counts in the door's additional sum.
    m_editor->E_KOR_OVAL_SUM->setEnabled(ticked);
}
