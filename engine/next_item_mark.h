#pragma once

#include <vector>

// The edit table's row that holds a run table row, after empty rows were inserted into today's grid at the
// given edit rows (in the order of inserting); each insert pushes the rows at and below it down by one.
int editRowOfRunRow(int runRow, const std::vector<int>& insertedRows);
