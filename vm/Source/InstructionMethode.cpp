// Instruction handlers: the method calls. A method known when the code was
// compiled is first called through a first-call instruction that looks its
// treatment up by identifiers and rewrites itself into a fast call keeping
// what the lookup found; every later run calls directly. The rewritten
// instruction keeps its length (L):
//   static fast call (0xE6), 17 bytes
//     op | u32 index of the description | u32 kept | u32 treatment | u32 options
//   instance fast call (0x4F)
//     op | u32 index of the description | u32 0 | u32 index of the class | u32 0
//     | u32 b | u32 a | u32 options | u32 s = L - 33 | s bytes skipped
//   older instance fast call (0xE3)
//     op | u32 index of the description | u32 index of the class | u32 b
//     | u32 options | u32 s = L - 21 | s bytes skipped
// Indexes stand for the description and the class (the treatment's tables,
// CCodeTraitement::nIndexeInfoAppel and nIndexeClasseAppel): a pointer does
// not fit in 4 bytes on a 64-bit build, and an index read from the code is
// checked where a pointer could not be.
//
// The code is shared by every machine that runs the treatment. A first call
// reads its operands and rewrites them under one lock, and looks again,
// under that lock, at its opcode before it reads: an instruction already
// rewritten runs as the fast call. The fast operands are written first and
// the opcode is published last with a release store, so a machine that
// reads the fast opcode reads whole fast operands, and no machine reads
// first-call operands while they are overwritten. Every rewrite of one
// instruction writes the same bytes.
#include <atomic>
#include <cstring>
#include <mutex>

#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CPretInstanceAppel.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr u32 kTRAITEMENT_SURCHARGE = 0xFFFFFFFFu;  // every syntax of an overloaded method
constexpr u32 kOPTION_RESULTAT = 0x2;               // the result is kept
constexpr u32 kOPTION_SURCHARGE = 0x40;             // fast forms: the treatment is overloaded
constexpr int kTAILLE_FAST_INSTANCE = 33;
constexpr int kTAILLE_FAST_INSTANCE_C10 = 21;
constexpr int kOCTETS_NON_LUS_C11 = 12;
constexpr int kOCTETS_NON_LUS_C10_MP = 4;
constexpr int kOCTETS_NON_LUS_VIRTUELLE = 24;
// A fast call whose index no first call wrote: damaged code.
constexpr int kLIEU_FAST_CALL = 0x1A20;

enum EFormeFirstCall : int { FORME_510 = 0, FORME_C18 = 1, FORME_C11 = 2, FORME_C10_MP = 3, FORME_C10 = 4 };

u8 nOpcode(const CCodeExec* pclFrame, const char* pszNom) {
  return static_cast<u8>(nChercheOpcode(eGenerationCode(pclFrame->m_pclTraitement->nGetVersionCode()), pszNom));
}

void Publie(u8* pbyOpcode, u8 nNouveau) {
  std::atomic_ref<u8>(*pbyOpcode).store(nNouveau, std::memory_order_release);
}

void EcritDMot(u8* pby, u32 n) { std::memcpy(pby, &n, sizeof n); }

// A fast call whose indexes name no call information or class: damaged
// code, reported at level 3.
void SignaleFastCallEndommage(CVM* pclVM) {
  pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  pclVM->pclGetErreur()->AddDebugMessagePrintf(L"UEL = %d", kLIEU_FAST_CALL);
  pclVM->__bSignaleErreurNiveau3();
}

// Guards the reading and the rewriting of first-call operands.
std::mutex gstVerrouReecriture;

// Whether the instruction at pbyOpcode is still the first call nPremier.
bool bToujoursPremierAppel(const u8* pbyOpcode, u8 nPremier) {
  return std::atomic_ref<const u8>(*pbyOpcode).load(std::memory_order_acquire) == nPremier;
}

const wchar_t* pszLitCellule32(CCodeExec* pclFrame) {
  const u8* pby = pbyLitOctets(pclFrame, 4);
  return static_cast<const wchar_t*>(pclFrame->m_pclTraitement->pvGetCellule(pby));
}
}  // namespace

// ---- Static methods ------------------------------------------------------------------

void CVM::Inst_FirstCallMethStatique() {
  u8* pbyOpcode = m_pclCodeExec->m_pbyCode - kTAILLE_OPCODE;
  const u8 nPremier = nOpcode(m_pclCodeExec, "Inst_FirstCallMethStatique");
  std::unique_lock<std::mutex> clVerrou(gstVerrouReecriture);
  if (!bToujoursPremierAppel(pbyOpcode, nPremier)) {
    clVerrou.unlock();
    Inst_FastCallMethStatique();
    return;
  }
  const u32 nIdBas = nLitDMot(m_pclCodeExec);
  const u32 nIdHaut = nLitDMot(m_pclCodeExec);
  const u32 nTraitement = nLitDMot(m_pclCodeExec);
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  clVerrou.unlock();
  CInfoProchainAppel clInfo;
  CCodeInfo* pclInfo =
      __pclGetInfoTraitementMulti(nIdBas | (u64{nIdHaut} << 32), nTraitement, clInfo, &m_clErreur);
  if (pclInfo == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_INTROUVABLE);
    __bSignaleErreurNiveau3();
    return;
  }
  // The description over the first word of the identifier; the rest stays.
  const u32 nIndex = m_pclCodeExec->m_pclTraitement->nIndexeInfoAppel(pclInfo);
  clVerrou.lock();
  if (bToujoursPremierAppel(pbyOpcode, nPremier)) {
    EcritDMot(pbyOpcode + kTAILLE_OPCODE, nIndex);
    Publie(pbyOpcode, nOpcode(m_pclCodeExec, "Inst_FastCallMethStatique"));
  }
  clVerrou.unlock();
  if (!__bAppelProcedureUtilisateur(nullptr, pclInfo, nTraitement == kTRAITEMENT_SURCHARGE ? 1 : 0,
                                    (nOptions & kOPTION_RESULTAT) != 0 ? 1 : 0, nOptions)) {
    __bSignaleErreurNiveau3();
  }
}

void CVM::Inst_FastCallMethStatique() {
  const u32 nIndex = nLitDMot(m_pclCodeExec);
  nLitDMot(m_pclCodeExec);
  const u32 nTraitement = nLitDMot(m_pclCodeExec);
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  CCodeInfo* pclInfo = m_pclCodeExec->m_pclTraitement->pclGetInfoAppel(nIndex);
  if (pclInfo == nullptr) {
    SignaleFastCallEndommage(this);
    return;
  }
  // Overloaded by the options' bit, or by the treatment number the rewrite
  // kept (a first call marks an overloaded method by its number only).
  const bool bSurcharge = (nOptions & kOPTION_SURCHARGE) != 0 || nTraitement == kTRAITEMENT_SURCHARGE;
  if (!__bAppelProcedureUtilisateur(nullptr, pclInfo, bSurcharge ? 1 : 0, (nOptions & kOPTION_RESULTAT) != 0 ? 1 : 0,
                                    nOptions)) {
    __bErreurExecution(&m_clErreur);
  }
}

// ---- Methods of the instance register ---------------------------------------------------

void CVM::__FirstCallMethInstance(int eForme) {
  u8* pbyOpcode = m_pclCodeExec->m_pbyCode - kTAILLE_OPCODE;
  const bool bC10 = eForme == FORME_C10 || eForme == FORME_C10_MP;
  const u8 nPremier = pbyOpcode[0];
  std::unique_lock<std::mutex> clVerrou(gstVerrouReecriture);
  if (!bToujoursPremierAppel(pbyOpcode, nPremier)) {
    clVerrou.unlock();
    if (bC10) {
      Inst_C10_FastCallMethInstance32();
    } else {
      Inst_FastCallMethInstance();
    }
    return;
  }
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  // 1. The operands.
  const u32 nIdBas = nLitDMot(m_pclCodeExec);
  const u32 nIdHaut = nLitDMot(m_pclCodeExec);
  const u32 nTraitement = nLitDMot(m_pclCodeExec);
  const wchar_t* pszClasse = nullptr;
  u32 b = 0;
  u32 a = 0;
  switch (eForme) {
    case FORME_510:
    case FORME_C18: {
      if (eForme == FORME_510) pLitCellule(m_pclCodeExec);  // the standard form: the lookup makes its own
      pszClasse = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
      const u8 n = nLitOctet(m_pclCodeExec);
      const u8* pby = pbyLitOctets(m_pclCodeExec, static_cast<std::size_t>(n) * 4);
      if (n > 6) std::memcpy(&b, pby + 6 * 4, 4);
      if (eForme == FORME_510 && n > 2) std::memcpy(&a, pby + 2 * 4, 4);
      break;
    }
    case FORME_C11:
      pszClasse = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
      b = nLitDMot(m_pclCodeExec);
      pbyLitOctets(m_pclCodeExec, kOCTETS_NON_LUS_C11);
      break;
    default:
      pszClasse = pszLitCellule32(m_pclCodeExec);
      if (eForme == FORME_C10_MP) pbyLitOctets(m_pclCodeExec, kOCTETS_NON_LUS_C10_MP);
      b = nLitDMot(m_pclCodeExec);
      break;
  }
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  const u8* pbyFin = m_pclCodeExec->m_pbyCode;
  clVerrou.unlock();
  const bool bResultat = (nOptions & kOPTION_RESULTAT) != 0;
  // 2. The class of the method.
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CKLCommunClass* pclClasse =
      pclContexte != nullptr ? pclContexte->pclGetClasse(pszClasse, this, &m_clErreur) : nullptr;
  if (pclClasse == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszClasse != nullptr ? pszClasse : L"");
    }
    clHolder.bLibereReferenceInstance(this);
    __bErreurExecution(&m_clErreur);
    return;
  }
  // 3.
  clHolder.MoveToClass(pclClasse, b, a);
  // 4. The treatment.
  CInfoProchainAppel clInfo;
  const u64 nId = nIdBas | (u64{nIdHaut} << 32);
  CCodeInfo* pclInfo = eForme <= FORME_C18 ? __pclGetInfoTraitementMulti(nId, nTraitement, clInfo, &m_clErreur)
                                           : __pclGetInfoTraitementMono(nId, nTraitement, clInfo, &m_clErreur);
  if (pclInfo == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_INTROUVABLE);
    clHolder.bLibereReferenceInstance(this);
    __bSignaleErreurNiveau3();
    return;
  }
  // 5. The rewrite: operands first, the opcode last.
  CCodeTraitement* pclTraitement = m_pclCodeExec->m_pclTraitement;
  const u32 nIndexInfo = pclTraitement->nIndexeInfoAppel(pclInfo);
  const u32 nIndexClasse = pclTraitement->nIndexeClasseAppel(pclClasse);
  const int nLongueur = static_cast<int>(pbyFin - pbyOpcode);
  u8* pby = pbyOpcode + kTAILLE_OPCODE;
  clVerrou.lock();
  if (!bToujoursPremierAppel(pbyOpcode, nPremier) ||
      nLongueur < (bC10 ? kTAILLE_FAST_INSTANCE_C10 : kTAILLE_FAST_INSTANCE)) {
    // Rewritten meanwhile by another machine (with the same bytes), or too
    // short for the fast form (it then looks the method up at every run).
  } else if (bC10) {
    EcritDMot(pby, nIndexInfo);
    EcritDMot(pby + 4, nIndexClasse);
    EcritDMot(pby + 8, b);
    EcritDMot(pby + 12, nOptions);
    EcritDMot(pby + 16, static_cast<u32>(nLongueur - kTAILLE_FAST_INSTANCE_C10));
    Publie(pbyOpcode, nOpcode(m_pclCodeExec, "Inst_C10_FastCallMethInstance32"));
  } else {
    EcritDMot(pby, nIndexInfo);
    EcritDMot(pby + 4, 0);
    EcritDMot(pby + 8, nIndexClasse);
    EcritDMot(pby + 12, 0);
    EcritDMot(pby + 16, b);
    EcritDMot(pby + 20, a);
    EcritDMot(pby + 24, nOptions);
    EcritDMot(pby + 28, static_cast<u32>(nLongueur - kTAILLE_FAST_INSTANCE));
    Publie(pbyOpcode, nOpcode(m_pclCodeExec, "Inst_FastCallMethInstance"));
  }
  clVerrou.unlock();
  // 6. The call.
  bool bSucces;
  if (eForme <= FORME_C18) {
    bSucces = __bAppelProcedureUtilisateur(&clHolder, pclInfo, nTraitement == kTRAITEMENT_SURCHARGE ? 1 : 0,
                                           bResultat ? 1 : 0, nOptions);
  } else {
    // The older convention: the parameter count in the top slot.
    CCodeAExecuter clCode;
    clCode.pclInfo = pclInfo;
    const int n = nGetNbNiveaux() >= 1 ? m_pclSommetPile[-1].Lit<i32>() : 0;
    bSucces = !__bCompteHorsPile(n) &&
              __eAppelProcedureUtilisateur(&clHolder, clCode, n, bResultat ? 1 : 0, nOptions) < RESULTATCODE_ECHEC;
  }
  // 7.
  clHolder.bLibereReferenceInstance(this);
  if (!bSucces) {
    if (bC10) {
      __bSignaleErreurNiveau3();
    } else {
      __bErreurExecution(&m_clErreur);
    }
  }
}

void CVM::Inst_FirstCallMethInstanceStd_MP() { __FirstCallMethInstance(FORME_510); }
void CVM::Inst_C18_FirstCallMethInstance_MP() { __FirstCallMethInstance(FORME_C18); }
void CVM::Inst_C11_FirstCallMethInstance_MP() { __FirstCallMethInstance(FORME_C11); }
void CVM::Inst_C10_FirstCallMethInstance_MP_32() { __FirstCallMethInstance(FORME_C10_MP); }
void CVM::Inst_C10_FirstCallMethInstance32() { __FirstCallMethInstance(FORME_C10); }

void CVM::Inst_FastCallMethInstance() {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  const u32 nIndexInfo = nLitDMot(m_pclCodeExec);
  nLitDMot(m_pclCodeExec);
  const u32 nIndexClasse = nLitDMot(m_pclCodeExec);
  nLitDMot(m_pclCodeExec);
  const u32 b = nLitDMot(m_pclCodeExec);
  const u32 a = nLitDMot(m_pclCodeExec);
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  const u32 s = nLitDMot(m_pclCodeExec);
  pbyLitOctets(m_pclCodeExec, s);
  CCodeInfo* pclInfo = m_pclCodeExec->m_pclTraitement->pclGetInfoAppel(nIndexInfo);
  CKLCommunClass* pclClasse = m_pclCodeExec->m_pclTraitement->pclGetClasseAppel(nIndexClasse);
  if (pclInfo == nullptr || pclClasse == nullptr) {
    clHolder.bLibereReferenceInstance(this);
    SignaleFastCallEndommage(this);
    return;
  }
  clHolder.MoveToClass(pclClasse, b, a);
  const bool bSucces = __bAppelProcedureUtilisateur(&clHolder, pclInfo, (nOptions & kOPTION_SURCHARGE) != 0 ? 1 : 0,
                                                    (nOptions & kOPTION_RESULTAT) != 0 ? 1 : 0, nOptions);
  clHolder.bLibereReferenceInstance(this);
  if (!bSucces) __bErreurExecution(&m_clErreur);
}

void CVM::Inst_C10_FastCallMethInstance32() {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  const u32 nIndexInfo = nLitDMot(m_pclCodeExec);
  const u32 nIndexClasse = nLitDMot(m_pclCodeExec);
  const u32 b = nLitDMot(m_pclCodeExec);
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  const u32 s = nLitDMot(m_pclCodeExec);
  pbyLitOctets(m_pclCodeExec, s);
  CCodeInfo* pclInfo = m_pclCodeExec->m_pclTraitement->pclGetInfoAppel(nIndexInfo);
  CKLCommunClass* pclClasse = m_pclCodeExec->m_pclTraitement->pclGetClasseAppel(nIndexClasse);
  if (pclInfo == nullptr || pclClasse == nullptr) {
    clHolder.bLibereReferenceInstance(this);
    SignaleFastCallEndommage(this);
    return;
  }
  clHolder.MoveToClass(pclClasse, b, 0);
  CCodeAExecuter clCode;
  clCode.pclInfo = pclInfo;
  const int n = nGetNbNiveaux() >= 1 ? m_pclSommetPile[-1].Lit<i32>() : 0;
  const bool bSucces = !__bCompteHorsPile(n) &&
                       __eAppelProcedureUtilisateur(&clHolder, clCode, n, (nOptions & kOPTION_RESULTAT) != 0 ? 1 : 0,
                                                    nOptions) < RESULTATCODE_ECHEC;
  clHolder.bLibereReferenceInstance(this);
  if (!bSucces) __bSignaleErreurNiveau3();
}

// ---- Calls by name ------------------------------------------------------------------------

void CVM::Inst_GenericCallMeth() {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  const auto* pszMethode = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  const u32 nFlag = nLitDMot(m_pclCodeExec);
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  bool b = false;
  {
    // The holder outlives the run of the method: its frame designates the
    // instance without a reference of its own.
    const CPretInstanceAppel clPret(m_pclInstancePretee, m_bInstancePreteeEmpruntee, &clHolder, false);
    b = __bGenericCallMeth(&clHolder, pszMethode, static_cast<signed char>(nFlag & 0xFF), nOptions);
  }
  clHolder.bLibereReferenceInstance(this);
  if (!b) __bSignaleErreurNiveau3();
}

void CVM::Inst_C10_GenericCallMeth32() {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  const wchar_t* pszMethode = pszLitCellule32(m_pclCodeExec);
  const u32 nFlag = nLitDMot(m_pclCodeExec);
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  const bool b = __bGenericCallMeth(&clHolder, pszMethode, static_cast<signed char>(nFlag & 0xFF), nOptions);
  clHolder.bLibereReferenceInstance(this);
  if (!b) __bSignaleErreurNiveau3();
}

void CVM::Inst_FirstCallMethVirtuelle() {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  const auto* pszMethode = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  pbyLitOctets(m_pclCodeExec, kOCTETS_NON_LUS_VIRTUELLE);
  const u32 nFlag = nLitDMot(m_pclCodeExec);
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  const bool b = __bGenericCallMeth(&clHolder, pszMethode, static_cast<signed char>(nFlag & 0xFF), nOptions);
  clHolder.bLibereReferenceInstance(this);
  if (!b) __bSignaleErreurNiveau3();
}

}  // namespace vj
