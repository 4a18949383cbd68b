/*
 * Checks that isBlobType accepts the five blob field types listed and rejects four other types,
 * naming any type that fails through fieldTypeName.
 */
#include "db/paradox/ParadoxTypes.h"

#include <gtest/gtest.h>

using namespace korvane::db;

TEST(ParadoxTypes, BlobKindsAreTheFiveBlobTypes) {
    for (auto t : {FieldType::Memo, FieldType::Blob, FieldType::FormattedMemo, FieldType::Ole,
                   FieldType::Graphic})
        EXPECT_TRUE(isBlobType(t)) << fieldTypeName(t).toStdString();
    for (auto t : {FieldType::Alpha, FieldType::Long, FieldType::Bytes, FieldType::Bcd})
        EXPECT_FALSE(isBlobType(t)) << fieldTypeName(t).toStdString();
}
