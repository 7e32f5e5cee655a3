#include "order/DoorPricing.h"

#include "data/TFData.h"

namespace DoorPricing {

namespace {

Money money(const Dataset* doors, const char* name) {
    return doors->fieldByName(name)->asMoney();
}

long double number(const Dataset* doors, const char* name) {
    return doors->fieldByName(name)->asFloat();
}

std::int64_t whole(const Dataset* doors, const char* name) {
    return doors->fieldByName(name)->asInteger();
}

// Cent rounding takes its argument as a double: an extended sum is first rounded to the
// nearest double, so that a half cent goes by the stored value of the sum (a sum of 1234.565
// is stored a little above and gives 1234.57).
Money cents(long double x) {
    return centRound(static_cast<double>(x));
}

// Partial areas are listed in square metres in the general format: up to 15 significant
// digits, no trailing zeros.
QString squareMetresText(std::int64_t squareMillimetres) {
    return QString::number(double(squareMillimetres) / 1000.0 / 1000.0, 'g', 15);
}

} // namespace

Subtotals doorSubtotals(const TFData& data) {
    const Dataset* d = data.T_Doors;
    Subtotals s;
    // The leaf product stays in extended precision until the cent rounding of the sum.
    const long double leaf = number(d, "PRICE") * number(d, "DS") * number(d, "GLASS_KOEF");
    s.sum1 =
        cents(leaf + money(d, "SUM_KW1").toLongDouble() + money(d, "KOR_PRICE").toLongDouble());
    s.sumd = cents((money(d, "SUM_KD") + money(d, "SUM_KW2") + money(d, "KOR_OVAL_SUM") +
                    money(d, "KOR_ADDW_SUM") + money(d, "SEALANT_SUM"))
                       .toLongDouble());
    s.sum2 = cents((money(d, "LATCH_SUM") + money(d, "HINGE_SUM") + money(d, "LOCK_SUM") +
                    money(d, "HAND_SUM") + money(d, "LATCH_SETSUM") + money(d, "HINGE_SETSUM") +
                    money(d, "LOCK_SETSUM") + money(d, "HAND_SETSUM"))
                       .toLongDouble());
    // The finishing sum is a plain double (area times price), added as it stands.
    s.sum3 = cents(
        (money(d, "PACKING_SUM") + money(d, "FLOOR_SUM") + money(d, "INSTALL_SUM")).toLongDouble() +
        number(d, "FURN_SUM"));
    s.itog = s.sum1 + s.sumd + s.sum2 + s.sum3;
    return s;
}

void rollUp(TFData& data) {
    Dataset* doors = data.T_Doors;
    Field* sum1 = doors->fieldByName("SUM1");
    Field* sumd = doors->fieldByName("SUMD");
    Field* sum2 = doors->fieldByName("SUM2");
    Field* sum3 = doors->fieldByName("SUM3");
    Field* itog = doors->fieldByName("SUM_ITOG");

    doors->first(); // posts a door still being edited
    // The controls show the door list again once, at the end, not at every door.
    struct HeldControls {
        Dataset* dataset;
        explicit HeldControls(Dataset* d) : dataset(d) { dataset->disableControls(); }
        ~HeldControls() { dataset->enableControls(); }
    } held(doors);
    Money total;
    while (!doors->eof()) {
        doors->edit();
        const Subtotals s = doorSubtotals(data);
        sum1->setAsMoney(s.sum1);
        sumd->setAsMoney(s.sumd);
        sum2->setAsMoney(s.sum2);
        sum3->setAsMoney(s.sum3);
        itog->setAsMoney(s.itog);
        total += s.itog;
        doors->next(); // posts the row
    }
    const Money delivery = data.T_OrderDELIVERY_SUM->asMoney();
    total = Money::fromUnits(total.units() + data.T_OrderDELIVERY->asInteger() * delivery.units());
    if (doors->isEditing()) doors->post();

    data.T_Order->edit(); // a new order not yet stored stays in insert state
    data.T_OrderSUMMA->setAsMoney(cents(total.toLongDouble()));
    data.T_Order->post();
}

double FinishingAreas::squareMetres() const {
    return thousandthRound(static_cast<long double>(total()) / 1000 / 1000);
}

FinishingAreas finishingAreas(const TFData& data) {
    const Dataset* d = data.T_Doors;
    const std::int64_t height = whole(d, "DH");
    const std::int64_t width = whole(d, "DW");
    FinishingAreas a;
    if (number(d, "PRICE") != 0) a.leaf = height * width * 2 + (height + width) * 80;
    a.casing = (height * 2 + width) * (whole(d, "KW1") + whole(d, "KW2"));
    a.frame = (width * (whole(d, "POROG") + 1) + height * 2) *
              (whole(d, "KD") + whole(d, "KOR_D") + whole(d, "KOR_W") * 2);
    return a;
}

QStringList finishingLines(const FinishingAreas& areas) {
    // The three texts are equally long, so that the "=" signs stand in one column of the
    // memo's fixed-pitch font.
    return {QStringLiteral("Площадь полотна,м2   = ") + squareMetresText(areas.leaf),
            QStringLiteral("Площадь обналички,м2 = ") + squareMetresText(areas.casing),
            QStringLiteral("Площадь коробки,м2   = ") + squareMetresText(areas.frame)};
}

FinishingAreas applyFinishingArea(TFData& data) {
    const FinishingAreas areas = finishingAreas(data);
    Field* area = data.T_Doors->fieldByName("FURN_NUM");
    area->setValue(areas.squareMetres());
    const long double price = data.T_Furn->fieldByName("PRICE")->asFloat();
    data.T_Doors->fieldByName("FURN_SUM")->setValue(double(area->asFloat() * price));
    return areas;
}

} // namespace DoorPricing
