// Instruction handlers: the calls, exceptions, resources, objects and loops of code of
// version 102 and below.
// Each reads its operands at the current frame's code pointer and leaves
// the pointer after them (TabInst.h). The list in Instructions.h says which
// are built; those still to be built report the unavailable-instruction
// error.
//
// Procedure calls by identifier rewrite themselves, at their first run,
// into a fast call that keeps what the lookup found:
//   first call  op | u32 element id low | u32 element id high | u32 treatment
//   fast call   op | u32 index of the description in the treatment's table
//               | u8 result expected | 3 bytes | 4 bytes (not read)
// The index stands for the description (a pointer does not fit in 4 bytes
// on a 64-bit build; CCodeTraitement::nIndexeInfoAppel). The code is shared
// by every machine that runs the treatment: the operands are written
// first, then the opcode is published with a release store, so that a
// machine that reads the fast-call opcode reads its operands too. Every
// rewrite of one instruction writes the same bytes.
#include <atomic>
#include <cstring>

#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
// The bytes of a first call after its opcode, and of the fast form.
constexpr int kTAILLE_OPERANDES_APPEL_7 = 12;
constexpr int kOCTETS_NON_LUS_FASTCALL_7 = 7;  // after the flag byte
constexpr int kOCTETS_NON_LUS_STDCALL_7 = 2;

u8 nOpcodeFastCall7() {
  static const int n = nChercheOpcode(GENERATION_7, "Inst_C07_FastCall");
  return static_cast<u8>(n);
}
}  // namespace

void CVM::__C07_Call(bool bResultat) {
  u8* pbyOpcode = m_pclCodeExec->m_pbyCode - kTAILLE_OPCODE;
  // 1.
  const u32 nIdBas = nLitDMot(m_pclCodeExec);
  const u32 nIdHaut = nLitDMot(m_pclCodeExec);
  const u32 nTraitement = nLitDMot(m_pclCodeExec);
  const int n = m_pclSommetPile[-1].Lit<i32>();
  // 2.
  CInfoProchainAppel clInfo;
  CCodeInfo* pclInfo = __pclGetInfoTraitementMono(nIdBas | (u64{nIdHaut} << 32), nTraitement, clInfo, nullptr);
  if (pclInfo == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, L"");
    __RapporteErreurAppel();
    return;
  }
  // 3. The operands, then the opcode that makes them visible.
  u8 tabOperandes[kTAILLE_OPERANDES_APPEL_7] = {};
  const u32 nIndex = m_pclCodeExec->m_pclTraitement->nIndexeInfoAppel(pclInfo);
  std::memcpy(tabOperandes, &nIndex, sizeof nIndex);
  tabOperandes[4] = bResultat ? 1 : 0;
  std::memcpy(pbyOpcode + kTAILLE_OPCODE + 4, tabOperandes + 4, kTAILLE_OPERANDES_APPEL_7 - 4);
  std::memcpy(pbyOpcode + kTAILLE_OPCODE, tabOperandes, 4);
  std::atomic_ref<u8>(*pbyOpcode).store(nOpcodeFastCall7(), std::memory_order_release);
  // 4.
  CCodeAExecuter clCode;
  clCode.pclInfo = pclInfo;
  if (__eAppelProcedureUtilisateur(nullptr, clCode, n, bResultat ? 1 : 0, 0) >= RESULTATCODE_ECHEC) {
    __RapporteErreurAppel();
  }
}

void CVM::Inst_C07_Call() { __C07_Call(true); }
void CVM::Inst_C07_VCall() { __C07_Call(false); }

void CVM::Inst_C07_FastCall() {
  const u32 nIndex = nLitDMot(m_pclCodeExec);
  const bool bResultat = nLitOctet(m_pclCodeExec) != 0;
  pbyLitOctets(m_pclCodeExec, kOCTETS_NON_LUS_FASTCALL_7);
  const int n = m_pclSommetPile[-1].Lit<i32>();
  CCodeAExecuter clCode;
  clCode.pclInfo = m_pclCodeExec->m_pclTraitement->pclGetInfoAppel(nIndex);
  if (clCode.pclInfo == nullptr) {
    // A fast call that no first call wrote: damaged code.
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, L"");
    __RapporteErreurAppel();
    return;
  }
  if (__eAppelProcedureUtilisateur(nullptr, clCode, n, bResultat ? 1 : 0, 0) >= RESULTATCODE_ECHEC) {
    __RapporteErreurAppel();
  }
}

// The component calls of the oldest code always take the logged path.
void CVM::InstEx_C07_StdCall() {
  const u8 nComposante = nLitOctet(m_pclCodeExec);
  const u16 nFonction = nLitMot(m_pclCodeExec);
  const u8 nSyntaxe = nLitOctet(m_pclCodeExec);
  pbyLitOctets(m_pclCodeExec, kOCTETS_NON_LUS_STDCALL_7);
  __LibCall(nComposante, nFonction, nSyntaxe, true, 0, true);
}

void CVM::InstEx_C07_VStdCall() {
  const u8 nComposante = nLitOctet(m_pclCodeExec);
  const u16 nFonction = nLitMot(m_pclCodeExec);
  const u8 nSyntaxe = nLitOctet(m_pclCodeExec);
  pbyLitOctets(m_pclCodeExec, kOCTETS_NON_LUS_STDCALL_7);
  __LibCall(nComposante, nFonction, nSyntaxe, false, 0, true);
}

VJ_INSTRUCTIONS_VERSION7(VJ_INSTRUCTION_A_CONSTRUIRE)

}  // namespace vj
