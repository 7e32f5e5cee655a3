#pragma once

// Door pricing: the roll-up of every door of the open order into its subtotals and of the
// order into its total, and the finishing area of one door. Both work on the data module's
// datasets (the current order of T_Order, its doors in T_Doors, the finishing kind on which
// T_Furn stands) and leave message boxes and focus to the order editor.

#include "data/Money.h"

#include <QStringList>

#include <cstdint>

class TFData;

namespace DoorPricing {

struct Subtotals {
    Money sum1; // base: the leaf, casing of side 1, the frame
    Money sumd; // additional: extension, casing of side 2, arched frame, sealant
    Money sum2; // hardware and its fitting
    Money sum3; // services: packing, lifting, installation, finishing
    Money itog; // the exact sum of the four
};

// The subtotals of the current door of T_Doors, from the amounts standing in the row.
Subtotals doorSubtotals(const TFData& data);

// Prices every door of the current order from the first to the last, posting each, then sets
// ORDERS.SUMMA (the doors plus the delivery sum when delivery is ticked) and posts the order.
// The door list is left at its end. A failing post stops the roll-up there: the doors before
// keep their subtotals, that door stays in edit state and SUMMA is not changed.
void rollUp(TFData& data);

// The area to be finished, in square millimetres, from the current door's sizes.
struct FinishingAreas {
    std::int64_t leaf = 0;   // both faces and edges of the leaf; none without a leaf price
    std::int64_t casing = 0; // the casings of both sides
    std::int64_t frame = 0;  // the frame with its extension

    std::int64_t total() const { return leaf + casing + frame; }
    // The total in square metres with thousandth rounding.
    double squareMetres() const;
};

FinishingAreas finishingAreas(const TFData& data);

// The three aligned lines listing the partial areas in square metres.
QStringList finishingLines(const FinishingAreas& areas);

// Writes the finishing area of the current door (FURN_NUM) and its price (FURN_SUM, the area
// times the price of the finishing kind on which T_Furn stands). The door must be in edit or
// insert state. Returns the areas for the listing.
FinishingAreas applyFinishingArea(TFData& data);

} // namespace DoorPricing
