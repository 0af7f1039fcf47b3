// The machine's own declarations as language component 0: the answers of
// its exported InfoComposante(code, index). Codes not listed answer 0.
//
//   0 format 13 (names UTF-8)   1 component 0     2 1636    3 1
//   4, 39 help entry of index   14 22 columns of the property access matrix
//   24 679 constants            26 1 variable     30 12 classes
//   32 15 type references       34 358 functions  36 44 global properties
//   41 the size of the name block   44 1
// and the addresses of the tables (TablesComposanteVM.h): 13 the property
// access matrix, 23 constants, 25 the variable, 29 the class table, 31
// the type references, 33 functions, 35 global properties, 40 the name
// block. The help table holds eight entries: 0 to 2 an empty text, 3 to 7
// null; any other index answers null.
#pragma once

namespace vj {

void* InfoComposanteVM(unsigned int nCode, int nIndice);

}  // namespace vj
