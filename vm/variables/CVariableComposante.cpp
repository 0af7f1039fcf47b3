/*
 * Lets the machine use a variable held by a component as if it were one of its own. Each
 * assignment, push, increment or decrement fills a call record, enters the language's critical
 * section when several threads run, and asks the component user afresh for the variable's address
 * and description. Component objects are then handled through their native object, other types
 * through a short-lived special variable laid over the component's memory. After a successful
 * write of the second kind the component is told that its variable changed. The tables at the top
 * turn declaration codes into language types.
 */
#include <array>

#include "include/IKLLibrary.h"
#include "include/STKLFonction.h"
#include "include/STOCAW.h"
#include "util/errors/CXError.h"
#include "util/strings/CodePages.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CObjetDINO.h"
#include "vm/components/CUtiliseComposante.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

// The machine's tables of declaration types: each code gives itself except
// the rows below (the ANSI and Unicode tables differ only in the native
// string codes).
constexpr std::array<u16, 256> s_tabTypes(bool bAnsi) {
  std::array<u16, 256> tab{};
  // The identity fill comes first because the rows below overwrite it: code 8 stays 8, while code
  // 97 ends as 38.
  for (int i = 0; i < 256; ++i) tab[static_cast<std::size_t>(i)] = static_cast<u16>(i);
  // These codes answer 0, which is also what s_wTypeLangage gives for a code outside the table.
  for (int i : {0, 21, 22, 23, 33, 51, 52, 60, 87, 90, 107, 108, 109, 147}) tab[static_cast<std::size_t>(i)] = 0;
  for (int i : {32, 62, 74, 93, 96, 119, 140}) tab[static_cast<std::size_t>(i)] = 50;
  tab[73] = 31;
  tab[75] = 31;
  tab[86] = 80;
  tab[94] = 78;
  tab[97] = 38;
  tab[99] = 77;
  tab[104] = 9;
  // Code 121 gives 19 in ANSI mode and 16 in Unicode mode; code 122 below gives 18 or 110.
  for (int i : {121, 126, 130}) tab[static_cast<std::size_t>(i)] = bAnsi ? 19 : 16;
  for (int i : {122, 127, 131}) tab[static_cast<std::size_t>(i)] = bAnsi ? 18 : 110;
  return tab;
}
constexpr std::array<u16, 256> gwTabTypeRetourCompilationA = s_tabTypes(true);
constexpr std::array<u16, 256> gwTabTypeRetourCompilationW = s_tabTypes(false);
// Code 132 answers the first entry of the extended tables.
constexpr u16 gwTabTypeRetourCompilationExA[1] = {0};
constexpr u16 gwTabTypeRetourCompilationExW[1] = {0};

// Product numbers with a case of their own in s_bIndisponible; other numbers take its default
// case.
constexpr int kPRODUIT_20 = 20;
constexpr int kPRODUIT_30 = 30;
constexpr int kPRODUIT_6 = 6;

}  // namespace

// Records only where the variable is to be found. Its address and type are unknown until
// __bUtilisationDifferee has succeeded, and the memory then set comes from the component, hence
// the external memory state.
CVariableComposante::CVariableComposante(int nComposante, int nVariable, int nElement)
    : CVariableSpecial(0u), m_nComposante(nComposante), m_nVariable(nVariable) {
  SetIndiceElement(nElement);
  AjouteFlags(kETAT_MEMOIRE_EXTERNE);
}

u16 CVariableComposante::s_wTypeLangage(int nCode, bool bAnsi) noexcept {
  // The range test keeps the index below inside the 256 entries, so a negative code or 300 answers
  // 0.
  if (nCode < 0 || nCode > 255) return 0;
  // Must come before the general lookup, where the identity fill would answer 132 itself.
  if (nCode == 132) return bAnsi ? gwTabTypeRetourCompilationExA[0] : gwTabTypeRetourCompilationExW[0];
  const auto& tab = bAnsi ? gwTabTypeRetourCompilationA : gwTabTypeRetourCompilationW;
  return static_cast<u16>(tab[static_cast<std::size_t>(nCode)] & 0xFF);
}

// Each product has its own bit, and a set bit means unavailable. Only product 6 also looks at the
// options, and their order is a priority: with dwOptions 0x82 the 0x80 test wins, so bit 31
// decides and bit 9 is not read.
bool CVariableComposante::s_bIndisponible(u32 dwDisponibilite, u32 dwDisponibilite2, int nProduit,
                                          u32 dwOptions) noexcept {
  switch (nProduit) {
    case kPRODUIT_20:
      return (dwDisponibilite & (1u << 7)) != 0;
    case kPRODUIT_30:
      return (dwDisponibilite & (1u << 3)) != 0;
    case kPRODUIT_6:
      // The one case decided by the second availability word.
      if ((dwOptions & 0x10000) != 0) return (dwDisponibilite2 & 1u) != 0;
      if ((dwOptions & 0x80) != 0) return (dwDisponibilite & (1u << 31)) != 0;
      if ((dwOptions & 0x1000) != 0) return (dwDisponibilite & (1u << 25)) != 0;
      if ((dwOptions & 0x2) != 0) return (dwDisponibilite & (1u << 9)) != 0;
      return false;
    default:
      return (dwDisponibilite & (1u << 2)) != 0;
  }
}

// The stored type is the component's declaration code, so it goes through the tables before the
// machine sees it. The answer is 0 without a machine or while the type is still unset.
unsigned short CVariableComposante::vwGetFullType(CVM* pclVM) {
  if (pclVM == nullptr) return 0;
  const int nCode = m_clType.nGetTypeBase();
  if (nCode == 0) return 0;
  return s_wTypeLangage(nCode, CVM::s_bModeAnsi(pclVM));
}

// ---- Uses ---------------------------------------------------------------------------------------------------

namespace {

// For code 133 the variable points to a holder whose first word is the object pointer; for code
// 111 it points to the object directly.
constexpr int kCODE_DETENTEUR_OBJET = 133;
constexpr int kCODE_OBJET_COMPOSANTE = 111;
constexpr unsigned int kFLAGS_TEMPORAIRE = 0x80;

// The component user of the machine's thread.
CUtiliseComposante* pclUtilise(CVM*) {
  // Null while there is no main machine. Callers then fail without filling the error object.
  return gpclMainVM != nullptr ? &gpclMainVM->clGetUtiliseComposante() : nullptr;
}

bool bModeAnsi(CVM* pclVM) { return CVM::s_bModeAnsi(pclVM); }

// The language's critical section around one use while several threads
// run; the record says whether it is held.
class CSectionUse {
 public:
  // Build it after s_InitAppel, which resets the record and would erase the flag set here. With a
  // single thread running, no section is entered and the record keeps its value.
  CSectionUse(CVM* pclVM, STKLAppel& st) : m_pclVM(pclVM) {
    if (gbMTEnCours != 0 && pclVM != nullptr) {
      m_bEchec = !pclVM->bDebutSectionCritiqueKL();
      m_bTenue = !m_bEchec;
      st.bSectionTenue = m_bTenue ? 1 : 0;
    }
  }
  ~CSectionUse() {
    // Leaves the section only if it was entered. Declared before the temporary variables in
    // __bUse, this object is destroyed after them, so they are released while the section is still
    // held.
    if (m_bTenue) m_pclVM->FinSectionCritiqueKL();
  }
  // False when the section could not be entered (the machine's error
  // copied into the caller's).
  bool bEntree(CXError* pclErreur) const {
    if (!m_bEchec) return true;
    // The machine's error object may be the caller's own, in which case there is nothing to copy.
    if (pclErreur != nullptr && m_pclVM->pclGetErreur() != pclErreur) pclErreur->Copy(m_pclVM->pclGetErreur());
    return false;
  }

 private:
  CVM* m_pclVM;
  bool m_bTenue = false;
  bool m_bEchec = false;
};

// The component object at a variable's address as its native object (one
// reference), checked valid; null otherwise.
CObjetDINO* pclObjetNatif(void* pAdresse, int nCode, CXError* pclErreur) {
  void* pi = *static_cast<void**>(pAdresse);
  // One more indirection for a holder; an empty holder stays null and ends in the null return
  // below.
  if (nCode == kCODE_DETENTEUR_OBJET && pi != nullptr) pi = *static_cast<void**>(pi);
  if (pi == nullptr || gpclServicesValeur == nullptr) return nullptr;
  auto* pcl = static_cast<CObjetDINO*>(gpclServicesValeur->vpGetObjetDINO(pi));
  if (pcl == nullptr) return nullptr;
  if (CObjetDINO::s_eVerifieValidite(pcl, pclErreur) != CObjetDINO::kOBJET_VALIDE) {
    // The reference obtained just above has to be given back, since the caller receives null and
    // cannot do it.
    pcl->vRelease();
    return nullptr;
  }
  return pcl;
}

// A temporary special variable over the component's memory.
struct STVariableTemporaire {
  // Owned through one reference, given back by the destructor with vRelease rather than delete.
  CVariableSpecial* pcl;
  STVariableTemporaire(void* p, u16 wType, int nElement)
      : pcl(new CVariableSpecial(kFLAGS_TEMPORAIRE, CTypeCommun(wType), p, nullptr, nullptr)) {
    pcl->SetIndiceElement(nElement);
  }
  ~STVariableTemporaire() { pcl->vRelease(); }
};

}  // namespace

void CVariableComposante::s_InitAppel(STKLAppel& st, CVM* pclVM, int nComposante, int nVariable, int nElement,
                                      u8 bSection) {
  // The reset comes first, so that a reused record keeps nothing from an earlier call in the
  // fields not set below.
  st = STKLAppel();
  st.piVM = pclVM;
  st.nComposante = nComposante;
  // The variable number goes into both nFonction and nVariable, and the element index travels in
  // nSyntaxe.
  st.nFonction = nVariable;
  st.nSyntaxe = nElement;
  st.nNbParametre = -1;
  st.piInfo = nullptr;
  st.bSectionGlobale = 1;
  st.bSectionTenue = bSection;
  st.nVariable = nVariable;
}

bool CVariableComposante::__bUtilisationDifferee(CVM* pclVM, CXError* pclErreur) {
  CUtiliseComposante* pclUtiliseur = pclUtilise(pclVM);
  if (pclUtiliseur == nullptr) return false;
  STKLAppel st;
  s_InitAppel(st, pclVM, m_nComposante, m_nVariable, nGetIndiceElement(), 0);
  CSectionUse clSection(pclVM, st);
  if (!clSection.bEntree(pclErreur)) return false;
  const STKLVariable* pstVariable = nullptr;
  void* p = pclUtiliseur->pGetAdresseVariableKL(&st, &pstVariable, pclVM != nullptr ? pclVM->pclGetContexteQB() : nullptr,
                                                pclErreur);
  if (p == nullptr || pstVariable == nullptr) return false;
  // Memory and type are set only once the lookup has succeeded, so a failure leaves the variable
  // as it was.
  SetMemoire(p);
  CTypeCommun clType(static_cast<u16>(pstVariable->nTypeCode()));
  // No size is attached to the type. The push and concatenation code reads a zero extra as a
  // shared string, not an inline text.
  clType.SetExtra(0);
  SetType(clType);
  return true;
}

CGeneriqueObjet* CVariableComposante::s_pclCreeVariableComposante(int nComposante, int nVariable, CVM* pclVM,
                                                                  CXError* pclErreur) {
  CUtiliseComposante* pclUtiliseur = pclUtilise(pclVM);
  if (pclUtiliseur == nullptr) return nullptr;
  STKLAppel st;
  // This first lookup serves to learn the type, which decides between a native object and a
  // component variable.
  s_InitAppel(st, pclVM, nComposante, nVariable, -1, 0);
  const STKLVariable* pstVariable = nullptr;
  void* p = pclUtiliseur->pGetAdresseVariableKL(&st, &pstVariable, pclVM != nullptr ? pclVM->pclGetContexteQB() : nullptr,
                                                pclErreur);
  if (p == nullptr || pstVariable == nullptr) return nullptr;
  const int nCode = pstVariable->nTypeCode();
  // Objects are not wrapped: the caller gets the native object itself with its reference, or null
  // if it is not valid.
  if (nCode == kCODE_DETENTEUR_OBJET || nCode == kCODE_OBJET_COMPOSANTE) return pclObjetNatif(p, nCode, pclErreur);
  auto* pcl = new CVariableComposante(nComposante, nVariable, -1);
  // Looks the variable up again, this time to record its address and type in the new object, which
  // is released if that fails.
  if (!pcl->__bUtilisationDifferee(pclVM, pclErreur)) {
    pcl->vRelease();
    return nullptr;
  }
  return pcl;
}

bool CVariableComposante::__bUse(EUse eUse, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  CUtiliseComposante* pclUtiliseur = pclUtilise(pclVM);
  if (pclUtiliseur == nullptr) return false;
  STKLAppel st;
  s_InitAppel(st, pclVM, m_nComposante, m_nVariable, nGetIndiceElement(), 0);
  CSectionUse clSection(pclVM, st);
  if (!clSection.bEntree(pclErreur)) return false;
  CExecContexteQB* pclQB = pclVM != nullptr ? pclVM->pclGetContexteQB() : nullptr;
  const STKLVariable* pstVariable = nullptr;
  // The address kept by __bUtilisationDifferee is not used here; the one just obtained is.
  void* p = pclUtiliseur->pGetAdresseVariableKL(&st, &pstVariable, pclQB, pclErreur);
  if (p == nullptr || pstVariable == nullptr) return false;
  const int nCode = pstVariable->nTypeCode();
  if (nCode == kCODE_DETENTEUR_OBJET || nCode == kCODE_OBJET_COMPOSANTE) {
    CObjetDINO* pclObjet = pclObjetNatif(p, nCode, pclErreur);
    if (pclObjet == nullptr) return false;
    bool b = true;
    switch (eUse) {
      case USE_AFFECTE:
        b = pclObjet->vbAffecte(pclNiveau, pclVM, pclErreur, nFlags);
        break;
      case USE_EMPILE:
        // Two references are in play: this one goes to the slot, the one from pclObjetNatif is
        // released after the switch.
        pclObjet->vAddRef();
        pclNiveau->EmpileObjetDINO(pclObjet);
        break;
      case USE_INCREMENTE:
        b = pclObjet->vbIncremente(pclVM, pclErreur);
        break;
      case USE_DECREMENTE:
        b = pclObjet->vbDecremente(pclVM, pclErreur);
        break;
    }
    // Shared by the four uses, so a case above must break and not return, or the object would keep
    // a reference too many.
    pclObjet->vRelease();
    return b;
  }
  STOCAW stOptions;
  stOptions.nCodePage = nGetCodePageCourant();
  unsigned int nOptionsChaine = 0;
  const bool bAnsi = bModeAnsi(pclVM);
  switch (eUse) {
    case USE_AFFECTE: {
      // Prepared before the temporary is built, because the type returned here is the one laid
      // over the memory.
      const auto wType = static_cast<u16>(
          PrepareConversionAnsiUnicode(static_cast<unsigned int>(nCode), nOptionsChaine, stOptions, false, bAnsi));
      STVariableTemporaire clTemp(p, wType, nGetIndiceElement());
      if (!clTemp.pcl->bAffecteDirect(pclNiveau, pclVM, pclErreur, static_cast<unsigned int>(nFlags), nOptionsChaine,
                                      &stOptions)) {
        return false;
      }
      // Signalled after the write, with the same record and inside the section; a failed
      // assignment has already returned.
      return pclUtiliseur->bSignaleEcritureVariableKL(&st, pclQB, pclErreur);
    }
    case USE_EMPILE: {
      const auto wType = static_cast<u16>(
          PrepareConversionAnsiUnicode(static_cast<unsigned int>(nCode), nOptionsChaine, stOptions, false, bAnsi));
      STVariableTemporaire clTemp(p, wType, nGetIndiceElement());
      // The qualified name bypasses virtual dispatch and runs the special variable's own push.
      if (!clTemp.pcl->CVariableSpecial::vbEmpile(pclNiveau, pclVM, pclErreur, nFlags)) return false;
      const bool bTexteNatif =
          nCode == 121 || nCode == 122 || nCode == 126 || nCode == 127 || nCode == 130 || nCode == 131;
      // These six codes are the ones whose language type depends on the mode. Their slot is
      // converted after the push, in ANSI mode only.
      if (bTexteNatif && bAnsi) pclNiveau->ConversionAnsi(&stOptions);
      return true;
    }
    case USE_INCREMENTE:
    case USE_DECREMENTE: {
      // The raw code is used here: no string conversion is prepared for an increment or decrement.
      STVariableTemporaire clTemp(p, static_cast<u16>(nCode), nGetIndiceElement());
      const bool b = eUse == USE_INCREMENTE ? clTemp.pcl->CVariable::vbIncremente(pclVM, pclErreur)
                                            : clTemp.pcl->CVariable::vbDecremente(pclVM, pclErreur);
      // The short circuit keeps a failed operation from being signalled as a write.
      return b && pclUtiliseur->bSignaleEcritureVariableKL(&st, pclQB, pclErreur);
    }
  }
  return false;
}

bool CVariableComposante::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  return __bUse(USE_AFFECTE, pclNiveau, pclVM, pclErreur, nFlags);
}

bool CVariableComposante::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  return __bUse(USE_EMPILE, pclNiveau, pclVM, pclErreur, nFlags);
}

bool CVariableComposante::vbIncremente(CVM* pclVM, CXError* pclErreur) {
  // There is no slot for an increment or a decrement; the branches __bUse takes for them never
  // read pclNiveau.
  return __bUse(USE_INCREMENTE, nullptr, pclVM, pclErreur, 0);
}

bool CVariableComposante::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  return __bUse(USE_DECREMENTE, nullptr, pclVM, pclErreur, 0);
}

}  // namespace vj
