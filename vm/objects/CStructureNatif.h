// CStructureNatif: the native (C) form of a language structure for a call
// of a native function: a libffi struct type built from the structure's
// description, member by member, and the copies between the language's
// layout of the structure and the native one.
//
// The language lays members out at the offsets its description gives; C
// aligns each member on its own size. The native layout is computed with
// the platform's C rules, and values are copied member by member both
// ways, so that a real or a 64-bit member lands where the callee reads it
// (a structure of reals travels in floating-point registers).
//
// Members by type word (null flag masked):
//   11 float, 12 double;
//   1 to 9, 14, 15, 17, 81 an integer of the member's size (1, 2, 4, 8
//     bytes; 14 and 15 of pointer size are pointers);
//   16, 19, 28 of pointer size: a pointer (the text's characters);
//   36 a nested structure (its own description, recursively);
//   anything else: the member's bytes, unaligned.
// Static members are not part of a value and are skipped.
//
// REQUIRES: the description outlives the object; the object outlives the
// call that uses its type. Not shared between threads.
#pragma once

#include <ffi.h>

#include <cstddef>
#include <deque>
#include <vector>

namespace vj {

class CBaseTypeStructure;

class CStructureNatif {
 public:
  CStructureNatif() = default;
  CStructureNatif(const CStructureNatif&) = delete;
  CStructureNatif& operator=(const CStructureNatif&) = delete;

  // Builds the native form of a structure description. False when the
  // description is no class or has no member to lay out (the caller passes
  // the bytes as they are).
  bool bConstruit(const CBaseTypeStructure* pclDescription);
  // The struct type (REQUIRES: bConstruit answered true).
  ffi_type* pType() const noexcept { return m_pType; }
  // The native size and alignment.
  std::size_t nTaille() const noexcept { return m_nTaille; }
  std::size_t nAlignement() const noexcept { return m_nAlignement; }
  // REQUIRES: pbyNatif holds nTaille() bytes; pbyLangage the description's
  // size. Padding of the native form is zero.
  void VersNatif(const unsigned char* pbyLangage, unsigned char* pbyNatif) const;
  void DepuisNatif(const unsigned char* pbyNatif, unsigned char* pbyLangage) const;

 private:
  // One leaf member: where it is in each layout, its size.
  struct STCopie {
    std::size_t nLangage;
    std::size_t nNatif;
    std::size_t nTaille;
  };
  // The struct type of one description, its native size and alignment;
  // its leaf copies appended with offsets from its own start. Null when the
  // description gives no member; nProfondeur bounds nesting.
  ffi_type* __pTypeDe(const CBaseTypeStructure* pclDescription, int nProfondeur, std::size_t& nTaille,
                      std::size_t& nAlignement);

  std::deque<ffi_type> m_tabStruct;                 // the struct types (stable addresses)
  std::deque<std::vector<ffi_type*>> m_tabElements;  // their element lists, null-terminated
  std::vector<STCopie> m_tabCopie;
  ffi_type* m_pType = nullptr;
  std::size_t m_nTaille = 0;
  std::size_t m_nAlignement = 1;
};

}  // namespace vj
