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
// by every machine that runs the treatment. A first call reads its
// operands, and rewrites them, under one lock, and looks again at its
// opcode under that lock before it reads: a machine that took the
// first-call opcode before another rewrote the instruction would read the
// fast operands as an element id and a treatment number, so it runs the
// fast call instead. The operands are written first, then the opcode is
// published with a release store, so that a machine that reads the
// fast-call opcode reads its operands too. Every rewrite of one
// instruction writes the same bytes, and leaves the seven bytes after the
// flag as the first call had them.
#include <atomic>
#include <cstring>
#include <mutex>

#include "include/IObjetAPCode.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLStructure.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/context/CElementExecution.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/context/CContexteExecution.h"
#include "vm/startup/CThread.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
// The bytes of the fast form and of the component calls that are not read.
constexpr int kOCTETS_NON_LUS_FASTCALL_7 = 7;  // after the flag byte
constexpr int kOCTETS_NON_LUS_STDCALL_7 = 2;
// The place of a member store whose operand count the stack does not hold.
constexpr int kLIEU_AUTOMATION_7 = 0x2C08;
// The array creation's stack guard, named by file and line in its report.
constexpr const wchar_t* kpszFICHIER_VERSION7 = L"InstructionVersion7";
constexpr int kLIGNE_GARDE_TABLEAU_7 = 432;
// The type options of a structure description of these code versions
// (below 200).
constexpr u32 kOPTIONS_STRUCTURE_7 = 514;

u8 nOpcodeFastCall7() {
  static const int n = nChercheOpcode(GENERATION_7, "Inst_C07_FastCall");
  return static_cast<u8>(n);
}

// Guards the reading and the rewriting of first-call operands.
std::mutex gclVerrouReecriture7;

// Whether the instruction at pbyOpcode is still a first call (not yet the
// fast call).
bool bToujoursPremierAppel7(const u8* pbyOpcode) {
  return std::atomic_ref<const u8>(*pbyOpcode).load(std::memory_order_acquire) != nOpcodeFastCall7();
}
}  // namespace

void CVM::__C07_Call(bool bResultat) {
  u8* pbyOpcode = m_pclCodeExec->m_pbyCode - kTAILLE_OPCODE;
  // 1. (Rewritten by another machine since this one took the opcode: the
  // fast call.)
  std::unique_lock<std::mutex> clVerrou(gclVerrouReecriture7);
  if (!bToujoursPremierAppel7(pbyOpcode)) {
    clVerrou.unlock();
    Inst_C07_FastCall();
    return;
  }
  const u32 nIdBas = nLitDMot(m_pclCodeExec);
  const u32 nIdHaut = nLitDMot(m_pclCodeExec);
  const u32 nTraitement = nLitDMot(m_pclCodeExec);
  clVerrou.unlock();
  const int n = m_pclSommetPile[-1].Lit<i32>();
  if (__bCompteHorsPile(n)) {
    __RapporteErreurAppel();
    return;
  }
  // 2.
  CInfoProchainAppel clInfo;
  CCodeInfo* pclInfo = __pclGetInfoTraitementMono(nIdBas | (u64{nIdHaut} << 32), nTraitement, clInfo, nullptr);
  if (pclInfo == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, L"");
    __RapporteErreurAppel();
    return;
  }
  // 3. The operands, then the opcode that makes them visible (once: a
  // machine that rewrote it meanwhile wrote the same bytes).
  const u32 nIndex = m_pclCodeExec->m_pclTraitement->nIndexeInfoAppel(pclInfo);
  const u8 nFlag = bResultat ? 1 : 0;
  clVerrou.lock();
  if (bToujoursPremierAppel7(pbyOpcode)) {
    std::memcpy(pbyOpcode + kTAILLE_OPCODE, &nIndex, sizeof nIndex);
    pbyOpcode[kTAILLE_OPCODE + sizeof nIndex] = nFlag;
    std::atomic_ref<u8>(*pbyOpcode).store(nOpcodeFastCall7(), std::memory_order_release);
  }
  clVerrou.unlock();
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
  if (__bCompteHorsPile(n)) {
    __RapporteErreurAppel();
    return;
  }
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

// ---- Calls by name, of a window's procedures, and the host action ------------------------

void CVM::__C07_ExCall(bool bResultat) {
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  const int n = m_pclSommetPile[-1].Lit<i32>();
  // No dotted-name fallback in this code.
  if (!__bAppelProcedureUtilisateurNom(pszNom != nullptr ? pszNom : L"", n, bResultat ? 1 : 0, 0)) {
    __RapporteErreurAppel();
  }
}

void CVM::Inst_C07_ExCall() { __C07_ExCall(true); }
void CVM::Inst_C07_VExCall() { __C07_ExCall(false); }

void CVM::__C07_WinCall(bool bResultat) {
  // 1. The window object on top (its slot goes, its reference with it).
  IObjetAPCode* piObjet = nullptr;
  (m_pclSommetPile - 1)->eGetObjetAPCode(&piObjet, this, &m_clErreur);
  bDepileNiveau(1);
  const u32 nIdBas = nLitDMot(m_pclCodeExec);
  const u32 nIdHaut = nLitDMot(m_pclCodeExec);
  const u32 nTraitement = nLitDMot(m_pclCodeExec);
  CInfoProchainAppel clInfo;
  CCodeInfo* pclInfo = __pclGetInfoTraitementMono(nIdBas | (u64{nIdHaut} << 32), nTraitement, clInfo, nullptr);
  // 2.
  bool b = false;
  if (piObjet != nullptr && pclInfo != nullptr) {
    b = __bAppelProcedureObjetIHM(piObjet, pclInfo, 0, bResultat ? 1 : 0, 0);
  } else if (m_clErreur.nGetUserErrorCode() == 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE,
                            pclInfo != nullptr ? pclInfo->m_clNom.pszGet() : L"");
  }
  // 3.
  if (piObjet != nullptr) piObjet->vRelease();
  if (!b) __RapporteErreurAppel();
}

void CVM::Inst_C07_WinCall() { __C07_WinCall(true); }
void CVM::Inst_C07_VWinCall() { __C07_WinCall(false); }

bool CVM::__bC07_VJTouche() {
  // 1., 2. The top value as a wide text (the slot stays).
  CXYString<wchar_t> str;
  if (!(m_pclSommetPile - 1)->bGetStringConversion(str, 0, nullptr, &m_clErreur)) {
    __bErreurExecution(&m_clErreur);
    return false;
  }
  // 3.
  __KLEStockeAction(str.pszGet() != nullptr ? str.pszGet() : L"");
  return true;
}

void CVM::Inst_C07_VJTouche() { __bC07_VJTouche(); }

void CVM::Inst_C07_CallVJTouche() {
  if (__bC07_VJTouche()) __KLECallbackExterne();
}

// ---- Exceptions and resources ------------------------------------------------------------
// The forms of the newer exception and resource instructions, with the
// differences of the code they were compiled for.

namespace {
constexpr int kETAT_AUCUNE_7 = 0;
constexpr int kETAT_CODE_EXCEPTION_7 = 4;
constexpr int kLIEU_EXCEPTION_OFFSET_7 = 0x2C07;
}  // namespace

bool CVM::__bC07_LongueurValide(u32 nLongueur) {
  // Offsets and lengths come from the code: outside it, the code is damaged.
  CCodeTraitement* pclTraitement = m_pclCodeExec->m_pclTraitement;
  const u8* pbyFin = pclTraitement->pbyGetCode() + pclTraitement->nGetTailleCode();
  if (nLongueur <= static_cast<u64>(pbyFin - m_pclCodeExec->m_pbyCode)) return true;
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_EXCEPTION_OFFSET_7);
  __bSignaleErreurNiveau3();
  return false;
}

void CVM::Inst_C07_BeginExcep() {
  CCodeExec* pclFrame = m_pclCodeExec;
  const u32 nOffset = nLitDMot(pclFrame);
  if (nOffset >= pclFrame->m_pclTraitement->nGetTailleCode()) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_EXCEPTION_OFFSET_7);
    __bSignaleErreurNiveau3();
    return;
  }
  pclFrame->DebutTraitementExceptionLocal(nOffset, static_cast<u32>(m_pclSommetPile - m_pclDebutPile), false);
}

void CVM::Inst_C07_EndExcep() { m_pclCodeExec->uFinTraitementExceptionLocal(); }

void CVM::Inst_C07_ActiveCode() {
  // The element identifier (low word, then high word) and the event word.
  CCodeExec* pclFrame = m_pclCodeExec;
  const u64 nBas = nLitDMot(pclFrame);
  const u64 nHaut = nLitDMot(pclFrame);
  const u32 nTraitement = nLitDMot(pclFrame);
  __ActiveCode((nHaut << 32) | nBas, nTraitement);
}

void CVM::Inst_C07_BeginExcepLoc() {
  CCodeExec* pclFrame = m_pclCodeExec;
  const u32 nLongueur = nLitDMot(pclFrame);
  if (!__bC07_LongueurValide(nLongueur)) return;
  pclFrame->ArmeTraitementException(pclFrame->m_pbyCode, false);
  pclFrame->m_pbyCode += nLongueur;
}

void CVM::Inst_C07_BeginExcepGlo() {
  // Always the global handler, whatever the code and its context.
  CCodeExec* pclFrame = m_pclCodeExec;
  const u32 nLongueur = nLitDMot(pclFrame);
  if (!__bC07_LongueurValide(nLongueur)) return;
  pclFrame->ArmeTraitementExceptionGlobal(pclFrame->m_pbyCode, false);
  EnregistreTraitementException(pclFrame);
  pclFrame->m_pbyCode += nLongueur;
}

void CVM::Inst_C07_EnterException() {
  // The stack stays as the failing statement left it, and the frame's
  // exception-pending byte is not set.
  if (m_pclThread == nullptr) return;
  m_pclThread->EnregistreReactivation(this, m_pclCodeExec, m_pclCodeExec->m_pbyCode - kTAILLE_OPCODE);
  m_pclThread->m_nEtatException = kETAT_CODE_EXCEPTION_7;
}

void CVM::Inst_C07_LeaveException() {
  // The pending byte and the prepared dump stay.
  if (m_pclThread == nullptr) return;
  m_pclThread->VideReactivation();
  m_pclThread->m_clErreur.RAZ();
  m_pclThread->m_pclVMException = nullptr;
  m_pclThread->m_nEtatException = kETAT_AUCUNE_7;
}

void CVM::Inst_C07_PropageExcep() { ExceptionPropage(nullptr); }

void CVM::Inst_C07_GlobalRes() {
  const u32 nIdBas = nLitDMot(m_pclCodeExec);
  const u32 nIdHaut = nLitDMot(m_pclCodeExec);
  const auto nRessource = static_cast<int>(nLitDMot(m_pclCodeExec));
  CContexteExecution* pclContexte = pclGetContexteExecution();
  if (pclContexte == nullptr || !pclContexte->bEmpileRessourceGlobale(*this, nIdBas | (u64{nIdHaut} << 32), nRessource,
                                                                       veGetNationContexte(), &m_clErreur)) {
    __bSignaleRessourceAbsente(nRessource);
  }
}

void CVM::Inst_C07_LocalRes() {
  const auto nRessource = static_cast<int>(nLitDMot(m_pclCodeExec));
  if (!__bEmpileRessourceLocale(nRessource)) __bSignaleRessourceAbsente(nRessource);
}

// ---- Automation objects and controls --------------------------------------------------------
// This machine offers neither: the old code's operands are dropped so that
// the stack stays as the code expects, and only the search of a control
// reports an error.

void CVM::Inst_C07_OLEVarFen() {}
void CVM::Inst_C07_OLEVarLoc() {}
void CVM::Inst_C07_PushAutomMember() {}
void CVM::Inst_C07_AutomCall() { bDepileNiveau(2); }
void CVM::Inst_C07_VAutomCall() { bDepileNiveau(2); }
void CVM::Inst_C07_AutomStoCall() { bDepileNiveau(2); }
void CVM::Inst_C07_AutomCreate() { bDepileNiveau(1); }

void CVM::Inst_C07_StoAutomMember() {
  // The member's value, the n operands of the member and the two below
  // them: n + 3 slots. The count comes from the code: it may not reach
  // below the frame's own slots, and every slot dropped is freed.
  const u8 n = nLitOctet(m_pclCodeExec);
  const CSLevel* pclBase = m_pclCodeExec->pclGetBaseParametre() != nullptr ? m_pclCodeExec->pclGetBaseParametre()
                                                                            : m_pclDebutPile;
  const int nDisponible = static_cast<int>(m_pclSommetPile - pclBase);
  if (n + 3 > nDisponible) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_AUTOMATION_7);
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(n + 3);
}

void CVM::Inst_C07_FindOCX() {
  CTString strNom;
  const CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetTypeMasque() == 16 && pcl->pGetPointeur() != nullptr) {
    strNom.Set(static_cast<const wchar_t*>(pcl->pGetPointeur()));
  } else if (pcl->wGetTypeMasque() == 19 && pcl->pGetPointeur() != nullptr) {
    strNom.SetANSIEx(static_cast<const char*>(pcl->pGetPointeur()), -1, 1252);
  }
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, strNom.pszGet() != nullptr ? strNom.pszGet() : L"");
  __bSignaleErreurNiveau3();
}

// ---- Objects, structures and arrays made at run time ----------------------------------------

void CVM::Inst_C07_NewObj() {
  // The class by name; its instance initialised, its constructor run with
  // the call block on the stack, then the instance pushed as a user object.
  // Failures are reported at the level the step gave them.
  const wchar_t* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  if (pszNom == nullptr) pszNom = L"";
  CContexteExecution* pclContexte = pclGetContexteExecution();
  auto* pclClasse = dynamic_cast<CKLClass*>(pclContexte != nullptr ? pclContexte->pclGetClasse(pszNom, this, &m_clErreur)
                                                                   : nullptr);
  if (pclClasse == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
    __bErreurExecution(&m_clErreur);
    return;
  }
  CInstanceClasse* pclInstance = pclClasse->pclInitInstance(1, L"", this, &m_clErreur);
  if (pclInstance == nullptr) {
    __bErreurExecution(&m_clErreur);
    return;
  }
  // The creation's reference keeps the instance through its constructor.
  CManipuleInstance clHolder;
  clHolder._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), CManipuleInstance::kREFERENCE_AUCUNE);
  if (!__bAppelConstructeur(&clHolder, -1, 0xFFFFFFFFu)) {
    CKLClass::s_bLibereInstance(pclInstance, 0, this);
    __bErreurExecution(&m_clErreur);
    return;
  }
  CSLevel* pcl = m_pclSommetPile++;
  pcl->__Vide();
  pcl->EmpileObjetUtilisateur(pclInstance, pclClasse->pclGetManipulateur());
  // The creation's reference goes: the slot holds the instance.
  CKLClass::s_bLibereInstance(pclInstance, 0, this);
}

void CVM::Inst_C07_NewStruct() {
  // The structure's class from its description, read against the running
  // treatment's element with the loading options of these code versions.
  const u32 nLongueur = nLitDMot(m_pclCodeExec);
  const u8* pby = pbyLitOctets(m_pclCodeExec, nLongueur);
  CElementExecution* pclElement =
      m_pclCodeExec->m_pclTraitement != nullptr ? m_pclCodeExec->m_pclTraitement->clGetElementExecution() : nullptr;
  CKLStructure* pclClasse =
      CKLStructure::s_pclLitDescriptionCode(pclElement, pby, nLongueur, kOPTIONS_STRUCTURE_7, &m_clErreur);
  if (pclClasse == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      m_clErreur.AddDebugMessageNoFormat(L"structure description");
    }
    if (!__bSignaleErreurNiveau3()) return;
  }
  // The allocation is tried even after a reported description.
  CObjetStructureDynamique* pclStructure =
      pclClasse != nullptr ? CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, this, &m_clErreur)
                           : nullptr;
  if (pclClasse != nullptr) pclClasse->Release();  // the structure holds its own reference
  if (pclStructure == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      m_clErreur.AddDebugMessageNoFormat(L"structure description");
    }
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile++;
  pcl->__Vide();
  pcl->SetTypeSimple(CTypeCommun::kTYPE_STRUCTURE_DYN, true);
  pcl->SetPointeur(pclStructure);
}

void CVM::Inst_C07_AlloueTableauSeul() {
  // Operands and sizes as the newer array form (the top slot is the last
  // dimension); then the stack guard after the push.
  // (The count looked at where the array form reads it: at the code's end
  // there is none, and that form reports the damaged code.)
  const CCodeExec* pclFrame = m_pclCodeExec;
  const u8 nNbDim = pclFrame->m_pbyCode < pclFrame->m_pbyFinCode ? *pclFrame->m_pbyCode : 0;
  const CSLevel* pclPousse = m_pclSommetPile - nNbDim;  // where the array lands
  __CreeInstanceDynamiqueTableau();
  const bool bPousse = m_pclSommetPile == pclPousse + 1 && pclPousse->wGetTypeMasque() == CTypeCommun::kTYPE_TABLEAU_DYN;
  if (bPousse && __bHorsLimite(m_pclSommetPile)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_VERSION7, kLIGNE_GARDE_TABLEAU_7);
    __bSignaleErreurNiveau3();
  }
}

// ---- Loops and the stack -------------------------------------------------------------------

void CVM::__C07_PourTout(bool (CVM::*pfnEtape)(signed char*)) {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  signed char bTrouve = 1;
  if (!(this->*pfnEtape)(&bTrouve)) {
    __bSignaleErreurNiveau3();
    return;
  }
  if (bTrouve) m_pclCodeExec->m_pbyCode += nSaut;
}

bool CVM::__bC07_LitPremier(signed char* pbTrouve) { return __bParcoursQB_HLitPremier(1, pbTrouve); }
bool CVM::__bC07_FiltreCondition(signed char* pbTrouve) { return __bParcoursQB_HFiltreCondition(1, pbTrouve); }

void CVM::Inst_C07_ForAll_HLP() { __C07_PourTout(&CVM::__bC07_LitPremier); }
void CVM::Inst_C07_ForAll_HFiltre() { __C07_PourTout(&CVM::__bC07_FiltreCondition); }
void CVM::Inst_C07_ForAll_HLS() { __C07_PourTout(&CVM::__bParcoursQB_HLitSuivant); }

void CVM::Inst_C07_ForLocalIntInit_Ancien() { Inst_C10_ForLocalIntInit(); }

void CVM::Inst_C07_Dup() {
  CSLevel* pclSommet = m_pclSommetPile - 1;
  const u16 wType = static_cast<u16>(pclSommet->wGetType() & ~CTypeCommun::kFLAG_NULL);
  if (!bPush(pclSommet->pbyGetValeur(), wType, &m_clErreur, &pclSommet->clGetType())) __bSignaleErreurNiveau3();
}

VJ_INSTRUCTIONS_VERSION7(VJ_INSTRUCTION_A_CONSTRUIRE)

}  // namespace vj
