// Instruction handlers: procedure and library calls (with their traced
// forms), component objects, dynamic instances, exceptions and resources,
// target tests and unavailable features.
// Each reads its operands at the current frame's code pointer and leaves
// the pointer after them (TabInst.h). The list in Instructions.h says which
// are built; those still to be built report the unavailable-instruction
// error.
#include "vm/Source/CVM.h"

#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {

// Sub-operations of the exception instruction.
constexpr u8 kEXC_DEBUT_LOCAL = 0;
constexpr u8 kEXC_TRAITEMENT = 1;
constexpr u8 kEXC_GLOBAL = 2;
constexpr u8 kEXC_FIN_LOCAL = 3;
constexpr u8 kEXC_ENTREE = 4;
constexpr u8 kEXC_SORTIE = 5;
constexpr u8 kEXC_PROPAGE = 6;
constexpr u8 kEXC_EN_ATTENTE = 7;
constexpr u8 kEXC_FIN_ATTENTE = 8;
constexpr u8 kEXC_DEBUT_LOCAL_DUMP = 9;
constexpr u8 kEXC_TRAITEMENT_DUMP = 10;
constexpr u8 kEXC_GLOBAL_DUMP = 11;
// Sub-operations of the resource instruction.
constexpr u8 kRES_LOCALE = 0;
constexpr u8 kRES_GLOBALE = 1;
// Places of the code-too-recent reports and of damaged operands.
constexpr int kLIEU_EXCEPTION = 11;
constexpr int kLIEU_RESSOURCE = 13;
constexpr int kLIEU_EXCEPTION_OFFSET = 0x2C01;
// Thread exception states written here.
constexpr int kETAT_AUCUNE = 0;
constexpr int kETAT_LOCALE = 3;
constexpr int kETAT_CODE_EXCEPTION = 4;
// The code of a set's initialisation.
constexpr u32 kCODE_INITIALISATION = 0x30000;

}  // namespace

void CVM::Inst_InstructionException() {
  CCodeExec* pclFrame = m_pclCodeExec;
  u8* pbyInstruction = pclFrame->m_pbyCode - 1;  // the opcode
  const u8 nSousOp = nLitOctet(pclFrame);
  u8* const pbyDebutCode = pclFrame->m_pclTraitement->pbyGetCode();
  u8* const pbyFinCode = pbyDebutCode + pclFrame->m_pclTraitement->nGetTailleCode();
  // Offsets and lengths come from the code: a handler outside the code is a
  // damaged code.
  auto Refuse = [&]() {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_EXCEPTION_OFFSET);
    __bSignaleErreurNiveau3();
  };
  switch (nSousOp) {
    case kEXC_DEBUT_LOCAL:
    case kEXC_DEBUT_LOCAL_DUMP: {
      const u32 nOffset = nLitDMot(pclFrame);
      if (pbyDebutCode + nOffset >= pbyFinCode) return Refuse();
      const u32 nProfondeur = static_cast<u32>(m_pclSommetPile - m_pclDebutPile);
      pclFrame->DebutTraitementExceptionLocal(nOffset, nProfondeur, nSousOp == kEXC_DEBUT_LOCAL_DUMP);
      return;
    }
    case kEXC_FIN_LOCAL:
      pclFrame->uFinTraitementExceptionLocal();
      return;
    case kEXC_TRAITEMENT:
    case kEXC_TRAITEMENT_DUMP:
    case kEXC_GLOBAL:
    case kEXC_GLOBAL_DUMP: {
      const u32 nLongueur = nLitDMot(pclFrame);
      u8* pbyGestionnaire = pclFrame->m_pbyCode;
      if (nLongueur > static_cast<u64>(pbyFinCode - pbyGestionnaire)) return Refuse();
      const bool bDump = nSousOp == kEXC_TRAITEMENT_DUMP || nSousOp == kEXC_GLOBAL_DUMP;
      bool bGlobal = nSousOp == kEXC_GLOBAL || nSousOp == kEXC_GLOBAL_DUMP;
      // A set's initialisation in an internal component arms its treatment
      // handler instead.
      if (bGlobal && pclFrame->vdwGetIdCode() == kCODE_INITIALISATION) {
        CContexteExecution* pclContexte = pclGetContexteExecution();
        if (pclContexte != nullptr && pclContexte->vbComposantInterne()) bGlobal = false;
      }
      if (bGlobal) {
        pclFrame->ArmeTraitementExceptionGlobal(pbyGestionnaire, bDump);
        EnregistreTraitementException(pclFrame);
      } else {
        pclFrame->ArmeTraitementException(pbyGestionnaire, bDump);
      }
      pclFrame->m_pbyCode += nLongueur;
      return;
    }
    case kEXC_ENTREE: {
      CThread* pclThread = m_pclThread;
      if (pclThread != nullptr) {
        pclThread->EnregistreReactivation(this, pclFrame, pbyInstruction);
        if (pclThread->m_nEtatException == kETAT_LOCALE) {
          const CCodeExec::STExceptionLocale& st = pclFrame->stGetExceptionLocale();
          const int nTrop = static_cast<int>(m_pclSommetPile - m_pclDebutPile) - static_cast<int>(st.nProfondeur);
          if (nTrop > 0) bDepileNiveau(nTrop);
          pclFrame->m_pclAvec = st.pclAvec;
        }
        pclThread->m_nEtatException = kETAT_CODE_EXCEPTION;
      }
      pclFrame->m_bExceptionEnAttente = 1;
      return;
    }
    case kEXC_SORTIE: {
      pclFrame->m_bExceptionEnAttente = 0;
      CThread* pclThread = m_pclThread;
      if (pclThread != nullptr) {
        pclThread->VideReactivation();
        pclThread->m_clErreur.RAZ();
        pclThread->m_pclVMException = nullptr;
        pclThread->m_nEtatException = kETAT_AUCUNE;
      }
      SetDumpException(nullptr);
      return;
    }
    case kEXC_PROPAGE:
      ExceptionPropage(nullptr);
      return;
    case kEXC_EN_ATTENTE:
      pclFrame->m_bExceptionEnAttente = 1;
      return;
    case kEXC_FIN_ATTENTE:
      pclFrame->m_bExceptionEnAttente = 0;
      return;
    default:
      __bSignaleCodeTropRecent(kLIEU_EXCEPTION);
      return;
  }
}

bool CVM::__bSignaleRessourceAbsente(int nRessource) {
  // A refusal that filled no error (no resources to ask) is a missing
  // resource.
  if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_RESSOURCE_ABSENTE, nRessource, L"");
  }
  return __bErreurExecution(&m_clErreur);
}

void CVM::Inst_InstructionRessource() {
  CCodeExec* pclFrame = m_pclCodeExec;
  const u8 nSousOp = nLitOctet(pclFrame);
  switch (nSousOp) {
    case kRES_LOCALE: {
      const auto nRessource = static_cast<int>(nLitDMot(pclFrame));
      if (!__bEmpileRessourceLocale(nRessource)) __bSignaleRessourceAbsente(nRessource);
      return;
    }
    case kRES_GLOBALE: {
      const u64 nIdElement = Lit<u64>(pclFrame);
      const auto nRessource = static_cast<int>(nLitDMot(pclFrame));
      CContexteExecution* pclContexte = pclGetContexteExecution();
      if (pclContexte == nullptr ||
          !pclContexte->bEmpileRessourceGlobale(*this, nIdElement, nRessource, veGetNationContexte(), &m_clErreur)) {
        __bSignaleRessourceAbsente(nRessource);
      }
      return;
    }
    default:
      __bSignaleCodeTropRecent(kLIEU_RESSOURCE);
      return;
  }
}

// ---- Target tests and features this machine does not offer ------------------------------

namespace {
// The place of the code-too-recent report of an external operation, and
// the stack guard's source line.
constexpr int kLIEU_OPERATION_EXTERNE = 18;
constexpr int kLIGNE_GARDE_OPERATION_EXTERNE = 1732;
constexpr const wchar_t* kpszFICHIER_VERSION8 = L"InstructionVersion8";
}  // namespace

void CVM::Inst_TestCible() {
  const u32 nMasque = nLitDMot(m_pclCodeExec);
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  const u32 nCible = gpclMainVM != nullptr ? gpclMainVM->m_nMasqueCible : CMainVM::kMASQUE_CIBLE_DEFAUT;
  if ((nMasque & nCible) == 0) m_pclCodeExec->m_pbyCode += nSaut;
}

void CVM::__SignaleFonctionnaliteAbsente(const wchar_t* pszInstruction) {
  // The machine's error is filled here, not taken as it stands: what it
  // held was some earlier operation's.
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_FONCTIONNALITE_ABSENTE);
  m_clErreur.AddDebugMessagePrintf(L"%s", pszInstruction);
  __bSignaleErreurNiveau3();
}

void CVM::Inst_InstructionAutomation() { __SignaleFonctionnaliteAbsente(L"InstructionAutomation"); }

void CVM::Inst_InstructionTest() { __SignaleFonctionnaliteAbsente(L"InstructionTest"); }

void CVM::Inst_OperationExterne() {
  // 1. The stack guard, before the operand.
  if (__bHorsLimite(m_pclSommetPile)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_VERSION8, kLIGNE_GARDE_OPERATION_EXTERNE);
    __bSignaleErreurNiveau3();
    return;
  }
  // 2.
  const u8 nOperation = nLitOctet(m_pclCodeExec);
  if (nOperation <= 37 || nOperation == 57 || nOperation == 58) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_FONCTIONNALITE_ABSENTE);
  } else if (nOperation <= 54) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_OPERATION_EXTERNE);
  } else {
    __bSignaleCodeTropRecent(kLIEU_OPERATION_EXTERNE);
    return;
  }
  // 3.
  __bSignaleErreurNiveau3();
}

VJ_INSTRUCTIONS_VERSION8(VJ_INSTRUCTION_A_CONSTRUIRE)

}  // namespace vj
