// Instruction handlers: the object instructions (the instance register
// filled, pushed back, freed, constructed, the IS operator) and the typed
// member instructions that reach a member by its place in the instance's
// member area.
//
// The instance register (CVM::m_clManipuleInstance) is filled by an object
// instruction and taken over by the member or method instruction that
// follows: the consumer moves it into a holder of its own (the register is
// left empty) before it reads its operands, and gives the holder's
// reference back at its end, on success and on failure.
//
// Typed member operands (the newest forms):
//   u8 n | n × u32 words (word 2 the member number, word 6 its offset in the
//   class's member area) | type block (u16 type word, u32 extra, 4 bytes) |
//   u32 flags (510 and later; bit 0 the member has its own critical section)
// The C11 forms: u32 offset | 12 bytes not read | type block; the C10 forms:
// [4 bytes not read] | u32 offset | u16 type word, u32 extra.
// Offsets come from the code: a member that does not lie inside the class's
// member area is refused as damaged code.
#include <atomic>
#include <cstring>
#include <mutex>

#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstanceEmprunt.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
// Internal places of refused operands (damaged code, user error 1004).
constexpr int kLIEU_PILE_OBJET = 0x1A10;    // fewer slots than the instruction uses
constexpr int kLIEU_MEMBRE_HORS_CLASSE = 0x1A11;  // a typed member outside the member area
constexpr int kLIEU_LISTE_MEMBRE = 0x1A12;  // a member word list without words 2 and 6
constexpr u16 kTYPE_INSTANCE = 37;
constexpr u16 kTYPE_BOOL = 1;
constexpr int kTAILLE_BLOC_TYPE = 10;  // u16 type word, u32 extra, 4 bytes
constexpr int kTAILLE_TYPE_C10 = 6;    // u16 type word, u32 extra
constexpr int kOCTETS_NON_LUS_C11 = 12;
constexpr int kOCTETS_NON_LUS_C10 = 4;
constexpr u32 kFLAG_MEMBRE_SECTION = 0x1;
// The 8-bit forms of the Unicode query, date and time string types.
constexpr struct {
  u16 wUnicode, w8Bits;
} kTYPES_8_BITS[] = {{20, 134}, {24, 128}, {25, 129}};

// A member kept by its read's site pushed from the instance's memory as the
// search pushes it (CManipuleInstance::pclGetProprieteOuMembre): the slot
// emptied, then the number. (The member is read before the slot is written:
// the instance's memory is no slot of the stack, and the slot's stores are
// then made once, not again after a read they might have changed.)
void PousseMembreEnPlace(CSLevel* pclNiveau, CInstanceClasse* pclInstance, const CCacheMembre::STPlace& stPlace) {
  const unsigned char* const pbyMembre = pclInstance->pbyGetInstanceUtilisateur() + stPlace.nOffset;
  if (stPlace.wType == 8) {
    i32 n;
    std::memcpy(&n, pbyMembre, sizeof n);
    pclNiveau->__Vide();
    pclNiveau->RemplitEntier(n);
  } else {
    unsigned char tabOctet[8];
    std::memcpy(tabOctet, pbyMembre, sizeof tabOctet);
    pclNiveau->__Vide();
    pclNiveau->RemplitEnPlace(stPlace.wType, tabOctet, 8);
  }
}

bool bSignaleCodeEndommage(CVM* pclVM, int nLieu) {
  pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  pclVM->pclGetErreur()->AddDebugMessagePrintf(L"UEL = %d", nLieu);
  return pclVM->__bSignaleErreurNiveau3();
}

// The word list of a typed member: words 2 (member number) and 6 (offset).
bool bLitListeMembre(CCodeExec* pclFrame, u32& nNumero, u32& nOffset) {
  const u8 n = nLitOctet(pclFrame);
  const u8* pby = pbyLitOctets(pclFrame, static_cast<std::size_t>(n) * 4);
  if (n < 7) return false;
  std::memcpy(&nNumero, pby + 2 * 4, 4);
  std::memcpy(&nOffset, pby + 6 * 4, 4);
  return true;
}
}  // namespace

void CVM::__PrendManipuleInstance(CManipuleInstance& clHolder) { clHolder.Prend(m_clManipuleInstance); }

// ---- Filling the register ---------------------------------------------------------

void CVM::Inst_POOPushVar() {
  if (nGetNbNiveaux() < 1) {
    bSignaleCodeEndommage(this, kLIEU_PILE_OBJET);
    return;
  }
  CSLevel* pclNiveau = m_pclSommetPile - 1;
  const bool b = pclNiveau->bCreeInstance(m_clManipuleInstance, this, &m_clErreur, L"");
  bDepileNiveau(1);
  if (!b) __bSignaleErreurNiveau3();
}

void CVM::Inst_POOPushVarLoc() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  if (!pcl->vbCreeInstance(m_clManipuleInstance, this, &m_clErreur)) __bErreurExecution(&m_clErreur);
}

// (Inst_POOPushThis: with the call on this, vmAppel.cpp.)

// ---- Base classes ------------------------------------------------------------------

void CVM::__POOPushBaseClass(const wchar_t* pszClasse, int nOption) {
  if ((nOption & 1) != 0) m_clManipuleInstance = m_pclCodeExec->m_clInstance;
  if (pszClasse == nullptr || pszClasse[0] == L'\0') {
    m_clManipuleInstance.MoveToAncestor();
    return;
  }
  if (!m_clManipuleInstance.bMoveToBaseClass(pszClasse)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PAS_CLASSE_BASE, m_clManipuleInstance.pszGetNomClasse(),
                            pszClasse);
    __bErreurExecution(&m_clErreur);
  }
}

// byte b, cell of the base's name (the cell's width follows the code).
void CVM::Inst_POOPushBaseClass() {
  const u8 b = nLitOctet(m_pclCodeExec);
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  __POOPushBaseClass(pszNom, b);
}

void CVM::Inst_C10_POOPushBaseClass32() { Inst_POOPushBaseClass(); }

// The frame's bound instance, moved to the base named by the top slot (the
// answer is not looked at); the slot goes.
void CVM::Inst_C16_POOPushBaseClassThis() {
  if (nGetNbNiveaux() < 1) {
    bSignaleCodeEndommage(this, kLIEU_PILE_OBJET);
    return;
  }
  m_clManipuleInstance = m_pclCodeExec->m_clInstance;
  CXYString<wchar_t> strNom;
  if ((m_pclSommetPile - 1)->eGetStringAU(strNom, &m_clErreur) == 0) {
    m_clManipuleInstance.bMoveToBaseClass(strNom.pszGet());
  }
  bDepileNiveau(1);
}

// The frame's own instance, moved to its ancestor.
void CVM::Inst_C07_POOPushAncestor() {
  m_clManipuleInstance = m_pclCodeExec->m_clInstance;
  m_clManipuleInstance.MoveToAncestor();
}

void CVM::Inst_POOEmpileObjet() {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  CSLevel* pcl = m_pclSommetPile++;
  pcl->__Vide();
  pcl->EmpileObjetUtilisateur(clHolder);
  clHolder.bLibereReferenceInstance(this);
}

void CVM::Inst_Constructor() {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  const u32 k = nLitDMot(m_pclCodeExec);
  const bool b = __bAppelConstructeur(&clHolder, static_cast<int>(k), 0xFFFFFFFFu);
  clHolder.bLibereReferenceInstance(this);
  if (!b) __bSignaleErreurNiveau3();
}

// ---- Freeing an object -------------------------------------------------------------

void CVM::Inst_FreeObj() {
  if (nGetNbNiveaux() < 1) {
    bSignaleCodeEndommage(this, kLIEU_PILE_OBJET);
    return;
  }
  CSLevel* pclNiveau = m_pclSommetPile - 1;
  const u16 w = pclNiveau->wGetTypeMasque();
  if (w == kTYPE_INSTANCE) {
    auto* pclInstance = static_cast<CInstanceClasse*>(pclNiveau->pGetPointeur());
    // The slot's reference goes with the release: the slot no longer owns it.
    const bool bOwner = pclNiveau->bProprietaire();
    pclNiveau->SetPointeur(nullptr);
    pclNiveau->SetProprietaire(false);
    pclNiveau->clGetType().Init();  // the class the slot's type held
    --m_pclSommetPile;
    pclNiveau->__Vide();
    bool b = true;
    if (pclInstance != nullptr) {
      if (bOwner) {
        b = CKLClass::s_bLibereInstance(pclInstance, CKLClass::kLIBERE_FORCE, this);
      } else {
        // A slot that does not own the instance frees it all the same,
        // keeping the references of its holders.
        pclInstance->AjouteReference();
        b = CKLClass::s_bLibereInstance(pclInstance, CKLClass::kLIBERE_FORCE, this);
      }
    }
    if (!b) __bSignaleErreurNiveau3();
    return;
  }
  if (pclNiveau->wGetType() == CTypeCommun::kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
    const bool bOwner = pclNiveau->bProprietaire();
    --m_pclSommetPile;
    pclNiveau->__Vide();
    if (pcl == nullptr) return;
    const bool b = pcl->vbLibereDynamique(this, &m_clErreur);
    if (bOwner) pcl->vRelease();
    if (!b) __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(1);
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIBERATION);
  __bErreurExecution(&m_clErreur);
}

// ---- IS ------------------------------------------------------------------------------

bool CVM::s_bEstInstanceDe(const CSLevel* pclNiveau, const CKLCommunClass* pclClasse) {
  if (pclClasse == nullptr || pclNiveau->wGetTypeMasque() != kTYPE_INSTANCE) return false;
  auto* pclInstance = static_cast<const CInstanceClasse*>(pclNiveau->pGetPointeur());
  if (pclInstance == nullptr ||
      (pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DESTRUCTEUR | CInstanceClasse::kETAT_DETRUIT)) != 0) {
    return false;
  }
  const CKLClass* pclClasseInstance = pclInstance->pclGetClasse();
  if (pclClasseInstance == nullptr) return false;
  return pclClasseInstance == pclClasse || pclClasseInstance->nEstAncetre(pclClasse) != 0;
}

void CVM::__POOOperateurIs(bool bDeuxCellules) {
  const u16 t = nLitMot(m_pclCodeExec);
  CKLCommunClass* pclClasse = nullptr;
  if (t == kTYPE_INSTANCE) {
    if (bDeuxCellules) pLitCellule(m_pclCodeExec);  // the standard form: the lookup makes its own
    const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
    CContexteExecution* pclContexte = pclGetContexteExecution();
    if (pclContexte != nullptr) pclClasse = pclContexte->pclGetClasse(pszNom, this, &m_clErreur);
    if (pclClasse == nullptr) {
      if (m_clErreur.nGetUserErrorCode() == 0) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom != nullptr ? pszNom : L"");
      }
      if (!__bSignaleErreurNiveau3()) return;
    }
  }
  if (nGetNbNiveaux() < 1) {
    bSignaleCodeEndommage(this, kLIEU_PILE_OBJET);
    return;
  }
  const bool b = s_bEstInstanceDe(m_pclSommetPile - 1, pclClasse);
  bDepileNiveau(1);
  CSLevel* pcl = m_pclSommetPile++;
  pcl->SetTypeSimple(kTYPE_BOOL, false);
  pcl->Ecrit<i32>(b ? 1 : 0);
}

void CVM::Inst_POOOperateurIsStd() { __POOOperateurIs(true); }
void CVM::Inst_C18_POOOperateurIs() { __POOOperateurIs(false); }

// ---- Members by name ----------------------------------------------------------------

// The newest forms give the standard form, then the name as written; the
// older ones the name alone (its standard form made when first needed).
// Each takes the register over and gives its reference back at its end; a
// failure is reported as an execution error.
void CVM::__FindMembreParNom(bool bStandard, bool bPush) {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  __FindMembreParNomTenu(clHolder, bStandard, bPush);
}

// A push of a class instance's member keeps its site (the treatment's
// identity, the name's cell) when the cells lie before the code's end: a
// push made again from there on a holder of the same class and node takes
// the member from the instance's memory as the search's own push does (its
// slot emptied, then the number), skipping the cells without reading them.
// Any other read, and cells that run past the end, go by the search, read
// one by one (failing where they did).
void CVM::__FindMembreParNomTenu(CManipuleInstance& clHolder, bool bStandard, bool bPush) {
  CCodeExec* const pclFrame = m_pclCodeExec;
  CCacheMembre::STSite stSite;
  CCacheMembre::STCle stCle;
  if (bPush && clHolder.eGetGenre() == CManipuleInstance::GENRE_INSTANCE && clHolder.pclGetInstance() != nullptr) {
    const CCodeTraitement* const pclTraitement = pclFrame->m_pclTraitement;
    const std::size_t nCellule = pclTraitement->nTailleCellule();
    const std::size_t nCellules = bStandard ? 2 * nCellule : nCellule;
    const u8* const pby = pclFrame->m_pbyCode;
    if (static_cast<std::ptrdiff_t>(nCellules) <= pclFrame->m_pbyFinCode - pby) [[likely]] {
      stSite.nIdentite = pclTraitement->nGetIdentite();
      stSite.pbyCellule = pby + (nCellules - nCellule);
      stCle.pTenue = clHolder.pclGetClasse();
      stCle.pDepart = clHolder.pclGetManipulateur();
      CCacheMembre::STPlace stPlace;
      if (m_clCacheMembre.bCherche(stSite, stCle, stPlace)) {
        pclFrame->m_pbyCode += nCellules;
        PousseMembreEnPlace(m_pclSommetPile, clHolder.pclGetInstance(), stPlace);
        ++m_pclSommetPile;
        // A holder that gives nothing back (the frame's instance borrowed)
        // ran no code: the read pushed a number and moved past its cells.
        if (clHolder.bOublieSansRendre()) {
          __ProuveSansEffet();
        } else {
          clHolder.bLibereReferenceInstance(this);
        }
        return;
      }
    }
  }
  if (bStandard) pLitCellule(pclFrame);  // the standard form: the name makes its own
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(pclFrame));
  const CNomStandardPile clNom(pszNom != nullptr ? pszNom : L"");
  bool b;
  if (stSite.pbyCellule != nullptr) {
    // (The count read before the search: a change made while it runs
    // leaves the entry out of date.)
    const u64 nGeneration = nGenerationResolution();
    CManipuleInstance::STMembreEnPlace stEnPlace;
    b = __bPushMembreGeneriqueInstance(&clHolder, clNom, &stEnPlace);
    if (b && stEnPlace.bTrouve) {
      m_clCacheMembre.Garde(stSite, stCle, nGeneration, CCacheMembre::STPlace{stEnPlace.nOffset, stEnPlace.wType});
    }
  } else {
    b = bPush ? __bPushMembreGeneriqueInstance(&clHolder, clNom) : __bFindMembre(&clHolder, clNom);
  }
  clHolder.bLibereReferenceInstance(this);
  if (!b) __bErreurExecution(&m_clErreur);
}

// The frame's instance outlives the read made on it from the frame's code:
// the read's holder borrows it instead of copying it into the register.
// What the two instructions leave is the same: the register empty, the
// member pushed (or the read's error).
// (Out of line: the call on this, in the same handler, keeps its code.)
[[gnu::noinline]] bool CVM::__bLitMembreSurThis() {
  if (!bSuivanteEst<&CVM::Inst_PushMembreGeneriqueInstanceStd>(this, 1)) return false;
  CCodeExec* const pclFrame = m_pclCodeExec;
  const CManipuleInstance& clSource = pclFrame->m_clInstance;
  if (!CManipuleInstance::s_bEmpruntable(clSource, pclFrame->m_bInstanceEmpruntee)) return false;
  // (What the copy into the register would let go of.)
  m_clManipuleInstance.bLibereReferenceInstance(this);
  ++pclFrame->m_pbyCode;
  CManipuleInstance clHolder;
  clHolder.EmprunteEmpruntable(clSource, clSource.pclManipulateurEmprunte());
  __FindMembreParNomTenu(clHolder, true, true);
  return true;
}

// (Out of the start loop's line: its registers stay its own.)
[[gnu::noinline]] u8* CVM::__pbyLitMembreSurThisBoucle(u8* pbyOperandes, const u8* pbyFin, CSLevel* pclNiveau,
                                                       const CSLevel* pclLimite) {
  CCodeExec* const pclFrame = m_pclCodeExec;
  const CManipuleInstance& clSource = pclFrame->m_clInstance;
  if (pclNiveau >= pclLimite || !CManipuleInstance::s_bEmpruntable(clSource, pclFrame->m_bInstanceEmpruntee)) {
    return nullptr;
  }
  const CCodeTraitement* const pclTraitement = pclFrame->m_pclTraitement;
  const std::size_t nCellule = pclTraitement->nTailleCellule();
  if (static_cast<std::ptrdiff_t>(2 * nCellule) > pbyFin - pbyOperandes) return nullptr;
  CCacheMembre::STSite stSite;
  stSite.nIdentite = pclTraitement->nGetIdentite();
  stSite.pbyCellule = pbyOperandes + nCellule;
  CCacheMembre::STCle stCle;
  stCle.pTenue = clSource.pclClasseEmpruntee();
  stCle.pDepart = clSource.pclManipulateurEmprunte();
  CCacheMembre::STPlace stPlace;
  if (!m_clCacheMembre.bCherche(stSite, stCle, stPlace)) return nullptr;
  if (m_clManipuleInstance.eGetGenre() != CManipuleInstance::GENRE_AUCUN && !m_clManipuleInstance.bOublieSansRendre()) {
    return nullptr;
  }
  PousseMembreEnPlace(pclNiveau, clSource.pclGetInstance(), stPlace);
  return pbyOperandes + 2 * nCellule;
}

CVM::eLECTURE_LEGERE CVM::__eLitMembreLeger(CSLevel* pclNiveau, const CManipuleInstance& clInstance,
                                            const CCodeTraitement& clTraitement, const u8* pbyCellule) {
  if (!m_clManipuleInstance.bVide()) return LECTURE_NON_TENUE;
  CCacheMembre::STSite stSite;
  stSite.nIdentite = clTraitement.nGetIdentite();
  stSite.pbyCellule = pbyCellule;
  CCacheMembre::STCle stCle;
  stCle.pTenue = clInstance.pclClasseEmpruntee();
  stCle.pDepart = clInstance.pclManipulateurEmprunte();
  CCacheMembre::STPlace stPlace;
  if (!m_clCacheMembre.bCherche(stSite, stCle, stPlace)) return LECTURE_NON_TENUE;
  if (stPlace.wType != 8 && stPlace.wType != 9) return LECTURE_AUTRE_GENRE;
  PousseMembreEnPlace(pclNiveau, clInstance.pclGetInstance(), stPlace);
  return LECTURE_FAITE;
}

void CVM::Inst_FindMembre_ParNomStd() { __FindMembreParNom(true, false); }
void CVM::Inst_C17_FindMembre_ParNom() { __FindMembreParNom(false, false); }
void CVM::Inst_C10_FindMembre32() { __FindMembreParNom(false, false); }
void CVM::Inst_PushMembreGeneriqueInstanceStd() { __FindMembreParNom(true, true); }
void CVM::Inst_C17_PushMembreGeneriqueInstance() { __FindMembreParNom(false, true); }
void CVM::Inst_C10_PushMembreGeneriqueInstance32() { __FindMembreParNom(false, true); }

// cell class name, cell member name; the register is not used.
void CVM::Inst_C17_FindMembreStatique_ParNom() {
  const auto* pszClasse = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  const CNomStandardPile clNom(pszNom != nullptr ? pszNom : L"");
  if (!__bFindMembreStatique_C17(pszClasse, clNom)) __bErreurExecution(&m_clErreur);
}

void CVM::Inst_C10_FindMembreStatique32() { Inst_C17_FindMembreStatique_ParNom(); }

// ---- Typed members -----------------------------------------------------------------

unsigned char* CVM::__pbyAdresseMembre(const CManipuleInstance& clHolder, u32 nOffset, int nTaille) {
  // No usable user area: the object was never allocated or was freed (the
  // check fills the error).
  if (!clHolder.bInstanceUtilisateurAlloue(&m_clErreur)) return nullptr;
  unsigned char* pbyMembres = clHolder.pbyGetInstanceUtilisateur();
  if (pbyMembres == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_OBJET_NON_ALLOUE, L"");
    return nullptr;
  }
  // The member area's size: offsets come from the code and are checked
  // against the class's members.
  int nTailleZone = 0;
  if (clHolder.eGetGenre() == CManipuleInstance::GENRE_INSTANCE) {
    nTailleZone = clHolder.pclGetInstance()->pclGetClasse() != nullptr
                      ? clHolder.pclGetInstance()->pclGetClasse()->vnGetSize()
                      : 0;
  } else if (clHolder.pclGetClasse() != nullptr) {
    nTailleZone = clHolder.pclGetClasse()->vnGetSize();
  }
  if (nTaille < 0 || static_cast<u64>(nOffset) + static_cast<u64>(nTaille) > static_cast<u64>(nTailleZone)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_MEMBRE_HORS_CLASSE);
    return nullptr;
  }
  return pbyMembres + nOffset;
}

u16 CVM::__wTypeMembre8Bits(unsigned char* pbyType) {
  // The code is shared by every thread that runs the treatment. The three
  // rewrites change only the low byte of the word (the null flag is in the
  // high byte): that byte is read and written atomically, and every rewrite
  // writes the same value, so a thread sees the old type or the new one.
  std::atomic_ref<u8> clBas(pbyType[0]);
  const u8 nBas = clBas.load(std::memory_order_relaxed);
  const u16 w = static_cast<u16>(nBas | (pbyType[1] << 8));
  if (!m_pclCodeExec->m_pclTraitement->bChaine8Bits()) return w;
  for (const auto& st : kTYPES_8_BITS) {
    if ((w & ~CTypeCommun::kFLAG_NULL) == st.wUnicode) {
      clBas.store(static_cast<u8>(st.w8Bits & 0xFF), std::memory_order_relaxed);
      return static_cast<u16>((w & CTypeCommun::kFLAG_NULL) | st.w8Bits);
    }
  }
  return w;
}

namespace {
// The type of a type block (its type word already chosen).
CTypeCommun clTypeBloc(u16 w, const unsigned char* pbyType) {
  u32 nExtra;
  std::memcpy(&nExtra, pbyType + 2, 4);
  // The 4 bytes of the code hold no address: the extra of a type whose
  // extra is a description or a name (owned and released with the type)
  // is none here, whatever damaged code wrote.
  if (CTypeCommun::s_bExtraDescription(w) || CTypeCommun::s_bExtraNom(w)) nExtra = 0;
  return CTypeCommun(w, nExtra);
}
}  // namespace

void CVM::__PushMembreType(u32 nOffset, unsigned char* pbyType, u32 nFlags, u32 nNumero, bool bFlags) {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  const u16 w = __wTypeMembre8Bits(pbyType);
  const CTypeCommun clType = clTypeBloc(w, pbyType);
  unsigned char* pby = __pbyAdresseMembre(clHolder, nOffset, clType.nGetSize());
  if (pby == nullptr) {
    clHolder.bLibereReferenceInstance(this);
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile++;
  pcl->__Vide();
  std::recursive_mutex* pclSection = nullptr;
  if (bFlags && (nFlags & kFLAG_MEMBRE_SECTION) != 0 && clHolder.pclGetInstance() != nullptr) {
    auto* tabSections = static_cast<std::recursive_mutex*>(clHolder.pclGetInstance()->pGetSectionsCritiques());
    if (tabSections != nullptr) pclSection = &tabSections[nNumero];
  }
  bool b;
  if (pclSection != nullptr) {
    const std::lock_guard<std::recursive_mutex> cl(*pclSection);
    b = pcl->bFill(pby, w, &clType, &m_clErreur);
  } else {
    b = pcl->bFill(pby, w, &clType, &m_clErreur);
  }
  clHolder.bLibereReferenceInstance(this);
  if (!b) __bSignaleErreurNiveau3();
}

void CVM::__StoMembreType(u32 nOffset, unsigned char* pbyType, u32 /*nFlags*/, u32 /*nNumero*/, bool /*bFlags*/) {
  CManipuleInstance clHolder;
  __PrendManipuleInstance(clHolder);
  const u16 w = __wTypeMembre8Bits(pbyType);
  const CTypeCommun clType = clTypeBloc(w, pbyType);
  unsigned char* pby = __pbyAdresseMembre(clHolder, nOffset, clType.nGetSize());
  bool b = false;
  if (pby != nullptr && nGetNbNiveaux() >= 1) {
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, pby, nullptr, nullptr, 0);
    if (clHolder.eGetGenre() == CManipuleInstance::GENRE_INSTANCE) pclVariable->SetInstance(clHolder.pclGetInstance());
    b = pclVariable->vbAffecte(m_pclSommetPile - 1, this, &m_clErreur, 0);
    pclVariable->vRelease();
    bDepileNiveau(1);
  } else if (pby != nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_OBJET);
  } else if (nGetNbNiveaux() >= 1) {
    bDepileNiveau(1);
  }
  clHolder.bLibereReferenceInstance(this);
  if (!b) __bSignaleErreurNiveau3();
}

namespace {
struct STMembreType {
  u32 nNumero = 0;
  u32 nOffset = 0;
  unsigned char* pbyType = nullptr;
  u32 nFlags = 0;
  bool bListe = true;
};
// The newest forms (bFlags: 510 and later).
STMembreType stLitMembreListe(CCodeExec* pclFrame, bool bFlags) {
  STMembreType st;
  st.bListe = bLitListeMembre(pclFrame, st.nNumero, st.nOffset);
  st.pbyType = const_cast<unsigned char*>(pbyLitOctets(pclFrame, kTAILLE_BLOC_TYPE));
  if (bFlags) st.nFlags = nLitDMot(pclFrame);
  return st;
}
STMembreType stLitMembreC11(CCodeExec* pclFrame) {
  STMembreType st;
  st.nOffset = nLitDMot(pclFrame);
  pbyLitOctets(pclFrame, kOCTETS_NON_LUS_C11);
  st.pbyType = const_cast<unsigned char*>(pbyLitOctets(pclFrame, kTAILLE_BLOC_TYPE));
  return st;
}
STMembreType stLitMembreC10(CCodeExec* pclFrame, bool bMP) {
  STMembreType st;
  if (bMP) pbyLitOctets(pclFrame, kOCTETS_NON_LUS_C10);
  st.nOffset = nLitDMot(pclFrame);
  st.pbyType = const_cast<unsigned char*>(pbyLitOctets(pclFrame, kTAILLE_TYPE_C10));
  return st;
}
}  // namespace

#define VJ_MEMBRE_TYPE(Handler, Lecture, Operation, bFlags)                  \
  void CVM::Handler() {                                                      \
    const STMembreType st = Lecture;                                         \
    if (!st.bListe) {                                                        \
      CManipuleInstance clHolder;                                            \
      __PrendManipuleInstance(clHolder);                                     \
      clHolder.bLibereReferenceInstance(this);                               \
      bSignaleCodeEndommage(this, kLIEU_LISTE_MEMBRE);                       \
      return;                                                                \
    }                                                                        \
    Operation(st.nOffset, st.pbyType, st.nFlags, st.nNumero, bFlags);        \
  }

VJ_MEMBRE_TYPE(Inst_PushMembreInstance_TD_MP, stLitMembreListe(m_pclCodeExec, true), __PushMembreType, true)
VJ_MEMBRE_TYPE(Inst_StoMembreInstance_TD_MP, stLitMembreListe(m_pclCodeExec, true), __StoMembreType, true)
VJ_MEMBRE_TYPE(Inst_C20_PushMembreInstance_TD_MP, stLitMembreListe(m_pclCodeExec, false), __PushMembreType, false)
VJ_MEMBRE_TYPE(Inst_C20_StoMembreInstance_TD_MP, stLitMembreListe(m_pclCodeExec, false), __StoMembreType, false)
VJ_MEMBRE_TYPE(Inst_C11_PushMembreInstance_TD_MP, stLitMembreC11(m_pclCodeExec), __PushMembreType, false)
VJ_MEMBRE_TYPE(Inst_C11_StoMembreInstance_TD_MP, stLitMembreC11(m_pclCodeExec), __StoMembreType, false)
// The C10 forms address members as the newer ones do: the member area of
// this class model starts right after the instance header.
VJ_MEMBRE_TYPE(Inst_C10_PushMembreInstance_TD_MP_32, stLitMembreC10(m_pclCodeExec, true), __PushMembreType, false)
VJ_MEMBRE_TYPE(Inst_C10_StoMembreInstance_TD_MP_32, stLitMembreC10(m_pclCodeExec, true), __StoMembreType, false)
VJ_MEMBRE_TYPE(Inst_C10_PushMembreInstance_TD, stLitMembreC10(m_pclCodeExec, false), __PushMembreType, false)
VJ_MEMBRE_TYPE(Inst_C10_StoMembreInstance_TD, stLitMembreC10(m_pclCodeExec, false), __StoMembreType, false)

#undef VJ_MEMBRE_TYPE

}  // namespace vj
