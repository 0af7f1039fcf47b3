// The view options that a query's mode asks of the view that holds its
// result (a query a server runs comes back as a view).
#pragma once

namespace vj {

// 0x2000 stays, 0x2 becomes 0x40 (the fill may be interrupted), 0x100
// becomes 0x800000; every other bit goes.
int xnConvertQueryModeToViewMode(int nMode);

}  // namespace vj
