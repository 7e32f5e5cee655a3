/*
 * Checks that FilterExpression parses text and evaluates it against one fixed record. Each case
 * parses with a resolver that maps upper-cased column names to indexes, then evaluates over the
 * record's values. Malformed text must throw DatasetError.
 */
#include "data/Dataset.h"
#include "data/FilterExpression.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// One record: ID_PARENT 17, NAME 'Дуб', PRICE 1500.5, EMPTY null.
const QStringList Names{"ID_PARENT", "NAME", "PRICE", "EMPTY"};
const QList<QVariant> Values{17, QString("Дуб"), 1500.5, QVariant()};

bool matches(const QString& text) {
    // The resolver upper-cases the name, so "name" finds NAME; an unknown name gets -1 from
    // indexOf.
    const auto filter = FilterExpression::parse(text, [](const QString& n) { return int(Names.indexOf(n.toUpper())); });
    // Values.value returns a null QVariant for an index outside the list.
    return filter->matches([](int i) { return Values.value(i); });
}

struct Case {
    const char* text;
    bool expected;
};

class FilterCases : public testing::TestWithParam<Case> {};

TEST_P(FilterCases, Evaluates) { EXPECT_EQ(matches(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text; }

// The null EMPTY column satisfies both IS NULL and = NULL, but fails > 0; a doubled quote inside a
// literal stands for one quote.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterCases,
    testing::Values(Case{"(ID_PARENT = 17)", true}, Case{"(ID_PARENT = 0)", false},
                    Case{"((ID_PARENT = 17)) AND (ID_PARENT = 17)", true},
                    Case{"(NAME = 'Дуб') AND (PRICE > 1000)", true}, Case{"NAME = 'Бук' OR PRICE >= 1500.5", true},
                    Case{"NOT (NAME = 'Дуб')", false}, Case{"NAME <> 'Дуб'", false}, Case{"PRICE < 1500.5", false},
                    Case{"PRICE <= 1500.5", true}, Case{"EMPTY IS NULL", true}, Case{"EMPTY = NULL", true},
                    Case{"EMPTY > 0", false}, Case{"name = 'Дуб'", true}, Case{"NAME = 'O''Brien'", false},
                    Case{"ID_PARENT = -3 OR ID_PARENT <> 17 AND NAME = 'Дуб'", false}));

TEST(FilterExpression, BadTextIsReported) {
    for (const char* text : {"(ID_PARENT = 17", "ID_PARENT == 17", "NOPE = 1", "NAME = 'open", "AND", ""})
        EXPECT_THROW(matches(QString::fromUtf8(text)), DatasetError) << text;
}

} // namespace
