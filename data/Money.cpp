#include "data/Money.h"

#include <cfenv>
#include <cmath>

namespace {

// nearbyintl rounds in the current mode, which the program never changes from the default
// round-to-nearest-even.
long double roundHalfEven(long double x) { return std::nearbyintl(x); }

long double roundToStep(long double x, double step) {
    const long double s = step;
    return roundHalfEven(x / s) * s;
}

} // namespace

Money Money::fromDouble(long double value) {
    return Money(static_cast<std::int64_t>(roundHalfEven(value * UnitsPerMain)));
}

Money Money::fromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Money();
    return fromDouble(value.toDouble());
}

Money centRound(long double x) { return Money::fromDouble(roundToStep(x, 0.01)); }

double thousandthRound(long double x) { return static_cast<double>(roundToStep(x, 0.001)); }
