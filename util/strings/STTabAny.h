// STTabAny: a list of dynamic values, {first CAny, count}, as the dynamic
// value lays it out, and the one reading of its elements that the string
// layer needs.
//
// The dynamic value (CAny) lives above the string layer. The byte block
// reads a list of them through STTabAny_nGetBYTE, which the dynamic value
// defines where CAny is complete (CAny::nGetBYTE on element i). Only the
// code that converts such a list depends on it (CKLBINAny.cpp), so a
// library that never does links without the dynamic value.
#pragma once

namespace vj {

class CAny;

struct STTabAny {
  CAny* pclTab = nullptr;   // first element
  int nNb = 0;              // elements
};

// REQUIRES: 0 <= i < values.nNb. CAny::nGetBYTE of element i: an integer
// value of 1, 2, 4 or 8 bytes that reads, unsigned, at most 255 is stored in
// `byte` and gives 0; any other value gives 115 and leaves `byte` unchanged.
int STTabAny_nGetBYTE(const STTabAny& values, int i, unsigned char& byte);

}  // namespace vj
