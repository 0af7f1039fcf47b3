// CCodeTraitement: the loaded code of one treatment, as far as the machine
// uses it so far: its code version (which opcode table runs it), its code
// area, its code identifier (the treatment number in the high 16 bits), its
// flag word, and the critical section of a treatment that the code declares
// as such. The treatment's loading and the rest of its description come
// with the compiled code.
//
// The code area belongs to the treatment and is rewritten in place by some
// handlers; every frame of the treatment shares it.
#pragma once

#include <mutex>

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeTraitement {
 public:
  static constexpr u32 kFLAG_COMPILE_EXECUTION = 0x2;  // compiled at run time

  // REQUIRES: pbyCode holds nTailleCode bytes and outlives the treatment.
  CCodeTraitement(u32 nVersionCode, u8* pbyCode, u32 nTailleCode)
      : m_nVersionCode(nVersionCode), m_pbyCode(pbyCode), m_nTailleCode(nTailleCode) {}
  CCodeTraitement(const CCodeTraitement&) = delete;
  CCodeTraitement& operator=(const CCodeTraitement&) = delete;

  u32 nGetVersionCode() const { return m_nVersionCode; }
  u8* pbyGetCode() const { return m_pbyCode; }
  u32 nGetTailleCode() const { return m_nTailleCode; }
  u32 dwGetIdCode() const { return m_dwIdCode; }
  void SetIdCode(u32 dw) { m_dwIdCode = dw; }
  // The treatment number: the high 16 bits of the code identifier.
  u32 nGetNumeroTraitement() const { return m_dwIdCode >> 16; }
  u32 nGetFlags() const { return m_nFlags; }
  void SetFlags(u32 n) { m_nFlags = n; }

  // Whether the code declares the treatment a critical section: then each
  // run holds the section for its whole length.
  bool bSectionCritique() const { return m_bSectionCritique; }
  void SetSectionCritique(bool b) { m_bSectionCritique = b; }
  std::recursive_mutex& clGetSectionCritique() { return m_clSection; }

 private:
  u32 m_nVersionCode;
  u8* m_pbyCode;
  u32 m_nTailleCode;
  u32 m_dwIdCode = 0;
  u32 m_nFlags = 0;
  bool m_bSectionCritique = false;
  std::recursive_mutex m_clSection;
};

}  // namespace vj
