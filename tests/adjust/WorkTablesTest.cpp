/*
 * Checks the tables from AllocMatrix and AllocStringTable: their first contents, their rows lying
 * in one block, empty sizes that still give a table and impossible sizes that give none, and
 * FreeMatrix clearing the handle it is passed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "vemowin/adjust/solver/WorkTables.h"

TEST(WorkTables, NumberTablesStartAtZeroWithRowsOneAfterAnother) {
    auto table = AllocMatrix(3, 5);
    ASSERT_TRUE(table);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ((*table)[i][j], 0.0f);
    EXPECT_EQ((*table)[1], (*table)[0] + 5);
    EXPECT_EQ((*table)[2], (*table)[1] + 5);
    (*table)[2][4] = 7.5f;
    // Row 2, column 4 is element 2·5 + 4 = 14 counted from the start of row 0.
    EXPECT_EQ((*table)[0][14], 7.5f);
    FreeMatrix(table);
    EXPECT_FALSE(table);
}

TEST(WorkTables, StringRowsAreBlanksEndedByAZero) {
    auto table = AllocStringTable(4, 10);
    ASSERT_TRUE(table);
    // Ten columns hold nine blanks and the closing zero.
    for (int i = 0; i < 4; ++i) EXPECT_STREQ((*table)[i], "         ");
    std::strcpy((*table)[1], "123456789");
    EXPECT_STREQ((*table)[2], "         ");
    FreeMatrix(table);
}

TEST(WorkTables, EmptyAndImpossibleTables) {
    auto none = AllocMatrix(0, 4);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Rows(), 0);
    auto narrow = AllocStringTable(2, 0);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->Cols(), 0);
    EXPECT_FALSE(AllocMatrix(-1, 3));
    // More than memory can hold: nothing is left allocated.
    EXPECT_FALSE(AllocMatrix(1 << 30, 1 << 30));
    EXPECT_FALSE(AllocStringTable(1 << 30, 1 << 30));
}
