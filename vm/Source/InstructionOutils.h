// The operand readers that the instruction files share. Every reader takes
// its operand at the frame's code pointer and moves the pointer past it, in
// the widths of TabInst.h; a jump moves it by its offset from the end of
// the offset field.
//
// Compiled code is untrusted: a reader whose operand would run past the end
// of the treatment's code (CCodeExec::m_pbyFinCode) reads nothing and
// throws XCodeHorsLimite (user error 1004, the damaged code); the run loop
// catches it and reports it, so the handler never goes on with an operand
// it did not read. The run loop checks the opcode byte itself.
//
// Also the access to a local by its index (CVM::__pclGetVariableLocale),
// which nearly every instruction on variables makes: a declared local is
// read from the frame's table in place.
#pragma once

#include <cstddef>
#include <cstring>

#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

// An operand past the end of its treatment's code: user error 1004 with
// "UEL = %d" (kLIEU_CODE_HORS_LIMITE) and the offset of the operand.
class XCodeHorsLimite : public CXError {
 public:
  static constexpr int kLIEU_CODE_HORS_LIMITE = 0x1A03;
  // Other damage, told by its place: a text cell into which the loader
  // resolved no text of the width the instruction reads, the stack's top
  // taken below its base.
  static constexpr int kLIEU_CELLULE_SANS_TEXTE = 0x1A04;
  static constexpr int kLIEU_PILE_SOUS_BASE = 0x1A05;
  // A slot that must hold a reference to a variable holds none; a constant
  // whose bytes would be an address.
  static constexpr int kLIEU_REFERENCE_ATTENDUE = 0x1A06;
  static constexpr int kLIEU_CONSTANTE_ADRESSE = 0x1A07;
  // The WITH link designates no slot of the stack.
  static constexpr int kLIEU_AVEC_HORS_PILE = 0x1A08;
  // A next turn of a counted loop with no such loop in the loop context.
  static constexpr int kLIEU_BOUCLE_ABSENTE = 0x1A09;
  // A local worked on as a dynamic text or buffer holds another type.
  static constexpr int kLIEU_SEQUENCE_AUTRE_TYPE = 0x1A0A;
  // A comparison run for a chained comparison left the stack in another
  // shape than one result for its two operands.
  static constexpr int kLIEU_MULTI_AUTRE_FORME = 0x1A0B;
  // A component function's call that names a syntax declaring more
  // parameters than the call pushed.
  static constexpr int kLIEU_PARAMETRES_MANQUANTS = 0x1A0C;
  explicit XCodeHorsLimite(std::ptrdiff_t nOffset, int nLieu = kLIEU_CODE_HORS_LIMITE);
};

namespace instruction {

// Throws XCodeHorsLimite for the operand at the frame's code pointer.
[[noreturn]] void xOperandeHorsCode(const CCodeExec* pclFrame);

// The address of the n bytes of operand at the code pointer, which moves
// past them; throws when they do not fit before the end of the code.
inline const u8* pbyLitOctets(CCodeExec* pclFrame, std::size_t n) {
  const u8* pby = pclFrame->m_pbyCode;
  // Signed: a pointer already past the end fails as well.
  if (static_cast<std::ptrdiff_t>(n) > pclFrame->m_pbyFinCode - pby) [[unlikely]] xOperandeHorsCode(pclFrame);
  pclFrame->m_pbyCode += n;
  return pby;
}

template <typename T>
inline T Lit(CCodeExec* pclFrame) {
  T v;
  std::memcpy(&v, pbyLitOctets(pclFrame, sizeof v), sizeof v);
  return v;
}
inline u8 nLitOctet(CCodeExec* pclFrame) { return Lit<u8>(pclFrame); }
inline u16 nLitMot(CCodeExec* pclFrame) { return Lit<u16>(pclFrame); }
inline u32 nLitDMot(CCodeExec* pclFrame) { return Lit<u32>(pclFrame); }
// The jump offset; the pointer is left after it.
inline i32 nLitSaut(CCodeExec* pclFrame) { return Lit<i32>(pclFrame); }
// Reads the offset and jumps by it (the run loop checks the target before
// it reads an opcode there).
inline void Saute(CCodeExec* pclFrame) {
  const i32 n = nLitSaut(pclFrame);
  pclFrame->m_pbyCode += n;
}
// Skips the offset without jumping.
inline void PasseSaut(CCodeExec* pclFrame) { pbyLitOctets(pclFrame, kTAILLE_SAUT); }
// The address an address cell designates (null for none); the pointer is
// left after the cell (4 or 8 bytes by the treatment's layout).
inline const void* pLitCellule(CCodeExec* pclFrame) {
  const CCodeTraitement* const pclTraitement = pclFrame->m_pclTraitement;
  const u8* pby = pbyLitOctets(pclFrame, pclTraitement->nTailleCellule());
  // (A cell read lately, as a call by name in a loop reads its name: no
  // call to the search.)
  const void* pvRecent = nullptr;
  if (pclTraitement->bTexteCelluleRecente(pby, true, &pvRecent)) return pvRecent;
  return pclTraitement->pvGetCellule(pby);
}

// A count of slots that the code gives: more slots than the stack holds
// is damaged code (throws XCodeHorsLimite).
void VerifieNiveauxPile(const CVM* pclVM, u64 n);

// The text of the text cell at the code pointer, which moves past it: null
// for an empty cell. A cell into which the loader resolved no text, or a
// text of the other width, is damaged code (throws XCodeHorsLimite).
const void* pLitTexteCellule(CCodeExec* pclFrame, bool bLarge);

// The copy of a text constant pv (wide or 8-bit, null for an empty one) in
// the slot, as its push makes it: false, the slot untouched, when the copy
// is refused.
bool bEcritTexteConstante(CSLevel* pcl, const void* pv, bool bLarge);

// Whether the instruction at the frame's code pointer, with its n bytes,
// lies in the code and is run by handler F in the machine's table (always
// the plain table of its code's generation: only those are installed): a
// handler may then do that instruction's work with its own and pass it.
template <void (CVM::*F)()>
inline bool bSuivanteEst(CVM* pclVM, std::size_t n) {
  const CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  const u8* q = pclFrame->m_pbyCode;
  const EntreeInst* pTab = pclVM->pGetTabInst();
  return q != nullptr && q >= pclFrame->m_pclTraitement->pbyGetCode() && q < pclFrame->m_pbyFinCode &&
         static_cast<std::size_t>(pclFrame->m_pbyFinCode - q) >= n &&
         pTab[*q].load(std::memory_order_relaxed) == &AppelleInstruction<F>;
}

// The memory of a local of the special kinds (their own assignment, in the
// frame or not) with no mutex of its own, no property, its memory present
// and a wide string of no fixed size: a shared block's address, which the
// wide string forms may read and replace as its assignment would. Null for
// any other local.
unsigned char* pbyChaineLocaleDirecte(CGeneriqueObjet* pcl);

// A local of the special kinds (no mutex of its own, no property, its
// memory present) holding an associative array: pushed into pclNiveau
// (above the top) as the variable's push makes it, the slot owning one
// reference more; true. False, nothing done, for any other local.
bool bPousseAssociatifDirect(CGeneriqueObjet* pcl, CSLevel* pclNiveau);

// The same for a string of either kind: the memory of such a local holding
// a wide or an 8-bit string and its type (16 or 19; a null memory for any
// other local), given back as a value (the run loop keeps no local whose
// address is taken). And a slot of string type w (16, or 19 with no flag in
// its type word) stored into a local holding that kind, as the push and the
// store handlers make them (Inst_PushVarLoc, Inst_StoVarLoc): the
// assignment would take a reference on the slot's block for the local and
// release the local's old block, the pop the slot's reference. The block
// moves instead (a reference is taken only when the slot does not own it),
// the old block is released, the slot emptied. False, nothing done, for any
// other local or slot.
struct STChaineLocale {
  unsigned char* pbyMemoire;
  u16 wType;
};
STChaineLocale stChaineLocaleAWDirecte(CGeneriqueObjet* pcl);
bool bDeplaceChaineLocaleAW(CGeneriqueObjet* pcl, CSLevel* pclNiveau, u16 w);
// The move of bDeplaceChaineLocaleAW into the memory pby of a local it
// accepts for the slot (stChaineLocaleAWDirecte's, of the slot's type, the
// slot with no extra word in its type).
void DeplaceChaineDansLocale(unsigned char* pby, CSLevel* pclNiveau);

// The sum of two wide strings, neither empty (pszG, pszD: their blocks'
// characters), written into the block psz as the addition and the store of
// the sum into a local holding psz would leave it, when it has room: the
// characters (those of pszG stay in place when psz is pszG), the left
// string's flags with the right one's end marker, the length, the
// terminator. False, nothing written, when the sum does not fit. REQUIRES:
// psz is not pszD, and no other holder than the caller's reads psz.
bool bEcritSommeDansBloc(wchar_t* psz, const wchar_t* pszG, const wchar_t* pszD);

// A string of the stack with what nConcat appends to it (a text and its
// length, or another string): 0, or the string layer's code of the
// failure, after which the string is as it was (a shared block, which a
// refused copy would give up, is held until the append is done), so that
// the general addition may compute it again and report it. (The shared
// case takes its operands by value, so that the other one keeps them in
// registers.)
template <typename T, typename... A>
[[gnu::noinline]] int nConcatTenue(CXYString<T>& cl, A... args) {
  const CXYString<T> clTenue(cl);
  const int n = cl.nConcat(args...);
  if (n != STRMEM_OK) cl = clTenue;
  return n;
}
template <typename T, typename... A>
[[gnu::always_inline]] inline int nConcatOuInchangee(CXYString<T>& cl, const A&... args) {
  if (cl.nGetCompteur() < 2) [[likely]] return cl.nConcat(args...);
  return nConcatTenue(cl, args...);
}

}  // namespace instruction

inline CGeneriqueObjet* CVM::__pclGetVariableLocale(unsigned int i) {
  if (m_pclCodeExec != nullptr) [[likely]] {
    if (CGeneriqueObjet* pcl = m_pclCodeExec->pclGetVariableDeclaree(i)) [[likely]] return pcl;
  }
  return __pclGetVariableLocaleAutre(i);
}

}  // namespace vj
