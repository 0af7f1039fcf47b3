// STKLFonction / STKLSyntaxe: a row of a component's function table and its
// overloads, as the component declares them to the machine and the machine
// reads them when it calls the function or reports its error. In-memory
// records of the declaring library (native pointers), read-only.
#pragma once

#include <cstdint>

namespace vj {

struct STKLSyntaxe {
  void* pfnFonction;             // the native function
  const void* ptabType;          // declared types, position 0 the return type
  std::uint8_t nNbParametre;     // low 7 bits: the parameter count
  std::uint8_t nFlags;           // bit 0: a method of a component object
};

struct STKLFonction {
  static constexpr std::uint8_t kFLAG_SANS_SECTION = 0x1;  // runs without the language's critical section

  std::uint8_t nFlags;
  std::uint16_t nFonction;       // the function's number in its component
  std::uint8_t nComposante;      // the component number
  std::uint8_t nNbSyntaxe;
  const STKLSyntaxe* ptabSyntaxe;
};

}  // namespace vj
