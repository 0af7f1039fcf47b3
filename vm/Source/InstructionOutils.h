// The operand readers that the instruction files share. Every reader takes
// its operand at the frame's code pointer and moves the pointer past it, in
// the widths of TabInst.h; a jump moves it by its offset from the end of
// the offset field.
#pragma once

#include <cstring>

#include "vm/Source/TabInst.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"

namespace vj::instruction {

template <typename T>
inline T Lit(CCodeExec* pclFrame) noexcept {
  T v;
  std::memcpy(&v, pclFrame->m_pbyCode, sizeof v);
  pclFrame->m_pbyCode += sizeof v;
  return v;
}
inline u8 nLitOctet(CCodeExec* pclFrame) noexcept { return Lit<u8>(pclFrame); }
inline u16 nLitMot(CCodeExec* pclFrame) noexcept { return Lit<u16>(pclFrame); }
inline u32 nLitDMot(CCodeExec* pclFrame) noexcept { return Lit<u32>(pclFrame); }
// The jump offset; the pointer is left after it.
inline i32 nLitSaut(CCodeExec* pclFrame) noexcept { return Lit<i32>(pclFrame); }
// Reads the offset and jumps by it.
inline void Saute(CCodeExec* pclFrame) noexcept {
  const i32 n = nLitSaut(pclFrame);
  pclFrame->m_pbyCode += n;
}
// Skips the offset without jumping.
inline void PasseSaut(CCodeExec* pclFrame) noexcept { pclFrame->m_pbyCode += kTAILLE_SAUT; }
// The address an address cell designates (null for none); the pointer is
// left after the cell (4 or 8 bytes by the treatment's layout).
inline const void* pLitCellule(CCodeExec* pclFrame) noexcept {
  const u8* pby = pclFrame->m_pbyCode;
  pclFrame->m_pbyCode += pclFrame->m_pclTraitement->nTailleCellule();
  return pclFrame->m_pclTraitement->pvGetCellule(pby);
}

}  // namespace vj::instruction
