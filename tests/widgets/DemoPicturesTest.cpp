// The pictures of the demo catalogue, as the picture control decodes them.

#include "data/fb/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(DemoPicturesTest, EveryModelsPictureDecodes) {
    TestDatabase file(true);
    fb::Connection db;
    db.open(file.params());
    const auto models =
        db.query(QStringLiteral("SELECT NAME, PICT FROM MODELS WHERE LEVELS = 2"));
    EXPECT_GE(models.size(), 8);
    for (const fb::Row& m : models)
        EXPECT_FALSE(QImage::fromData(m.at(1).toByteArray()).isNull())
            << m.at(0).toString().toStdString();
}

} // namespace
