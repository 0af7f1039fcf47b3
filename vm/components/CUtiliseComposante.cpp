#include "vm/components/CUtiliseComposante.h"

#include <cstdlib>

#include "include/IKLLibrary.h"
#include "include/STKLFonction.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

// The platform's name in the messages: the running application's.
const wchar_t* pszPlateforme() {
  const wchar_t* psz = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_strNomApplication.pszGet() : nullptr;
  return psz != nullptr ? psz : L"";
}

const wchar_t* pszNomVariable(const STKLVariable* pst) {
  const wchar_t* psz = pst != nullptr ? CGestComposante::s_clGet().vpszGetNomVariable(pst, ELANGUEKL_DEFAUT) : nullptr;
  return psz != nullptr ? psz : L"";
}

void ErreurVersion(int nComposante, const wchar_t* pszDebug, CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  if (CLibShop::ms_pclLibShopExecution != nullptr) {
    CLibShop::ms_pclLibShopExecution->ErreurVersion(nComposante, pclErreur);
  } else {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VERSION_DLL, L"");
  }
  pclErreur->AddDebugMessageNoFormat(pszDebug);
}

constexpr int kVERSION_DUMP_MEMOIRE = 7;
constexpr int kTYPE_DETENTEUR_OBJET = 133;
constexpr int kTYPE_OBJET_COMPOSANTE = 111;
constexpr int kTYPE_ANY = 31;
constexpr int kTYPE_ANY_2 = 73;

}  // namespace

CUtiliseComposante::CUtiliseComposante(CMainVM* pclMainVM)
    : m_pclMainVM(pclMainVM), m_bUtilisationSecondaire(ms_bUtilisationSecondaire.exchange(1)) {}

CUtiliseComposante* CUtiliseComposante::s_pclCreeAutonome(CMainVM* pclMainVM) {
  auto* pcl = new CUtiliseComposante(pclMainVM);
  pcl->m_bAutonome = true;
  return pcl;
}

CMainVM* CUtiliseComposante::__pclMainVM() const { return m_pclMainVM != nullptr ? m_pclMainVM : gpclMainVM; }

CUtiliseComposante::~CUtiliseComposante() { LibereComposante(); }

int CUtiliseComposante::Release() {
  LibereComposante();
  if (m_bAutonome) delete this;
  return 0;
}

void CUtiliseComposante::LibereComposante() {
  if (m_pstTable == nullptr) return;
  if (CMainVM* pcl = __pclMainVM(); pcl != nullptr) {
    pcl->LibereComposante(m_pstTable, m_nNbEntree);
  } else {
    // Without a main machine (it ended first, or this user outlived the
    // one that loaded for it) the libraries are its shop's, new instances
    // too: they went, or go, with the shop's end. Only the table is left.
    std::free(m_pstTable);
  }
  m_pstTable = nullptr;
  m_nNbEntree = 0;
}

// ---- Entries ------------------------------------------------------------------------------------------------

const STInfoComposante* CUtiliseComposante::pstGetInfo(int nComposante) const {
  if (m_pstTable == nullptr || nComposante < 0 || nComposante >= m_nNbEntree) return nullptr;
  return m_pstTable[nComposante].piLibrairie != nullptr ? &m_pstTable[nComposante] : nullptr;
}

STInfoComposante* CUtiliseComposante::__pstEntree(int nComposante, CExecContexteQB* pclContexteQB,
                                                 CXError* pclErreur) {
  if (nComposante < 0) return nullptr;
  if (const STInfoComposante* pst = pstGetInfo(nComposante); pst != nullptr) return &m_pstTable[nComposante];
  CMainVM* pclMainVM = __pclMainVM();
  if (pclMainVM == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, nComposante);
    return nullptr;
  }
  if (!pclMainVM->bMAJTableauComposante(m_pstTable, m_nNbEntree, nComposante, m_bUtilisationSecondaire != 0,
                                        pclContexteQB, pclErreur)) {
    return nullptr;
  }
  // Read again: the update may have grown the table.
  if (pstGetInfo(nComposante) == nullptr) return nullptr;
  return &m_pstTable[nComposante];
}

IKLLibrary* CUtiliseComposante::piGetComposante(int nComposante, CExecContexteQB* pclContexteQB, CXError* pclErreur) {
  STInfoComposante* pst = __pstEntree(nComposante, pclContexteQB, pclErreur);
  return pst != nullptr ? pst->piLibrairie : nullptr;
}

// ---- Functions ----------------------------------------------------------------------------------------------

bool CUtiliseComposante::_bPrepareAppelFonctionInterne(int nComposante, int nFonction, IKLLibrary*& piLibrairie,
                                                      const STKLFonction*& pstFonction,
                                                      CExecContexteQB* pclContexteQB, CXError* pclErreur) {
  piLibrairie = nullptr;
  pstFonction = nullptr;
  STInfoComposante* pst = __pstEntree(nComposante, pclContexteQB, pclErreur);
  if (pst == nullptr) return false;
  const auto* tab = static_cast<const STKLFonction*>(pst->pTabFonction);
  if (tab == nullptr || nFonction < 0 || nFonction >= pst->nNbFonction) {
    ErreurVersion(nComposante, kpszFONCTION_NOUVELLE, pclErreur);
    return false;
  }
  const STKLFonction& st = tab[nFonction];
  if (st.ptabSyntaxe == nullptr) {
    if (pclErreur != nullptr) {
      const wchar_t* psz = CGestComposante::s_clGet().vpszGetNomFonction(&st, ELANGUEKL_DEFAUT);
      pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_FONCTION_INDISPONIBLE, psz != nullptr ? psz : L"",
                              pszPlateforme());
    }
    return false;
  }
  piLibrairie = pst->piLibrairie;
  pstFonction = &st;
  return true;
}

bool CUtiliseComposante::vbPrepareAppelFonctionKL(int nComposante, int nFonction, IKLLibrary** ppiLibrairie,
                                                  const STKLFonction** ppstFonction, CXError* pclErreur) {
  IKLLibrary* piLibrairie = nullptr;
  const STKLFonction* pstFonction = nullptr;
  const bool b = _bPrepareAppelFonctionInterne(nComposante, nFonction, piLibrairie, pstFonction, nullptr, pclErreur);
  if (ppiLibrairie != nullptr) *ppiLibrairie = piLibrairie;
  if (ppstFonction != nullptr) *ppstFonction = pstFonction;
  return b;
}

bool CUtiliseComposante::bGetNomFonctionKL(CTString& strNom, int nComposante, int nFonction,
                                           CExecContexteQB* pclContexteQB) {
  strNom.Vide();
  STInfoComposante* pst = __pstEntree(nComposante, pclContexteQB, nullptr);
  if (pst == nullptr || pst->pTabFonction == nullptr || nFonction < 0 || nFonction >= pst->nNbFonction) return false;
  const auto* tab = static_cast<const STKLFonction*>(pst->pTabFonction);
  const wchar_t* psz = CGestComposante::s_clGet().vpszGetNomFonction(&tab[nFonction], ELANGUEKL_DEFAUT);
  if (psz != nullptr) strNom = psz;
  return true;
}

// ---- Variables ----------------------------------------------------------------------------------------------

const STKLVariable* CUtiliseComposante::__pstGetVariable(int nComposante, int nVariable) const {
  const STInfoComposante* pst = pstGetInfo(nComposante);
  if (pst == nullptr || pst->pTabVariable == nullptr) return nullptr;
  const auto* tab = static_cast<const STKLVariable*>(pst->pTabVariable);
  for (int i = 0; i < pst->nNbVariable; ++i) {
    if (tab[i].nNumero() == nVariable) return &tab[i];
  }
  return nullptr;
}

bool CUtiliseComposante::bPrepareAccesVariableKL(int nComposante, int nVariable, IKLLibrary** ppiLibrairie,
                                                 const STKLVariable** ppstVariable, CExecContexteQB* pclContexteQB,
                                                 CXError* pclErreur) {
  STInfoComposante* pst = __pstEntree(nComposante, pclContexteQB, pclErreur);
  if (pst == nullptr) return false;
  if (ppiLibrairie != nullptr) *ppiLibrairie = pst->piLibrairie;
  const STKLVariable* pstVariable = __pstGetVariable(nComposante, nVariable);
  if (pstVariable == nullptr) {
    ErreurVersion(nComposante, kpszVARIABLE_NOUVELLE, pclErreur);
    return false;
  }
  if (CVariableComposante::s_bIndisponible(pstVariable->dwDisponibilite(), pstVariable->dwDisponibilite2(),
                                           CInformationDLL::ms_nCodeProduitExecution, CInformationDLL::ms_dwOptions)) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_VARIABLE_INDISPONIBLE, pszNomVariable(pstVariable),
                              pszPlateforme());
    }
    return false;
  }
  if (ppstVariable != nullptr) *ppstVariable = pstVariable;
  return true;
}

void CUtiliseComposante::__ErreurComposante(IKLLibrary* piLibrairie, const STKLVariable* pstVariable,
                                            CXError* pclErreur) const {
  if (pclErreur == nullptr) return;
  const CXError* pclSienne = piLibrairie != nullptr ? piLibrairie->pclGetError() : nullptr;
  if (pclSienne == nullptr || pclSienne->nGetUserErrorCode() == kCODE_INDISPONIBLE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_VARIABLE_INDISPONIBLE, pszNomVariable(pstVariable),
                            pszPlateforme());
  } else {
    pclErreur->Copy(pclSienne);
  }
}

void* CUtiliseComposante::pGetAdresseVariableKL(STKLAppel* pstAppel, const STKLVariable** ppstVariable,
                                                CExecContexteQB* pclContexteQB, CXError* pclErreur) {
  if (pstAppel == nullptr) return nullptr;
  IKLLibrary* piLibrairie = nullptr;
  const STKLVariable* pstVariable = nullptr;
  if (!bPrepareAccesVariableKL(pstAppel->nComposante, pstAppel->nFonction, &piLibrairie, &pstVariable, pclContexteQB,
                               pclErreur)) {
    return nullptr;
  }
  if (ppstVariable != nullptr) *ppstVariable = pstVariable;
  void* p = piLibrairie->pRecupereAdresseVariable(pstAppel);
  if (p == nullptr) __ErreurComposante(piLibrairie, pstVariable, pclErreur);
  return p;
}

bool CUtiliseComposante::bSignaleEcritureVariableKL(STKLAppel* pstAppel, CExecContexteQB* pclContexteQB,
                                                    CXError* pclErreur) {
  if (pstAppel == nullptr) return false;
  IKLLibrary* piLibrairie = nullptr;
  const STKLVariable* pstVariable = nullptr;
  if (!bPrepareAccesVariableKL(pstAppel->nComposante, pstAppel->nFonction, &piLibrairie, &pstVariable, pclContexteQB,
                               pclErreur)) {
    return false;
  }
  if (piLibrairie->bSignaleEcritureVariable(pstAppel)) return true;
  __ErreurComposante(piLibrairie, pstVariable, pclErreur);
  return false;
}

// ---- Dumps --------------------------------------------------------------------------------------------------

void CUtiliseComposante::DumpMemoire(CDumpMemoire& clDump) {
  for (int i = 0; i < m_nNbEntree; ++i) {
    IKLLibrary* pi = m_pstTable[i].piLibrairie;
    if (pi != nullptr && pi->nGetVersion() >= kVERSION_DUMP_MEMOIRE) pi->DumpMemoireInstance(&clDump);
  }
}

int CUtiliseComposante::eSauveDumpDebogageComposante(CDumpBuffer& clDump) {
  const unsigned int nDebut = clDump.nDebutSection();
  clDump.SectionVide();
  const unsigned long nOffsetC = clDump.dwReserveNombreElement();
  clDump << static_cast<u32>(m_nNbEntree);
  u32 nEcrites = 0;
  for (int i = 0; i < m_nNbEntree; ++i) {
    const STInfoComposante& st = m_pstTable[i];
    if (st.piLibrairie == nullptr) continue;
    ++nEcrites;
    clDump << static_cast<u32>(i);
    const unsigned int nDebutEntree = clDump.nDebutSection();
    clDump.SectionVide();
    const unsigned long nOffsetN = clDump.dwReserveNombreElement();
    const unsigned long nOffsetX = clDump.dwReserveNombreElement();
    u32 nVariables = 0;
    i32 nMax = -1;
    const auto* tab = static_cast<const STKLVariable*>(st.pTabVariable);
    for (int v = 0; tab != nullptr && v < st.nNbVariable; ++v) {
      const STKLVariable& stV = tab[v];
      const int nCode = stV.nTypeCode();
      if (nCode == kTYPE_DETENTEUR_OBJET || nCode == kTYPE_OBJET_COMPOSANTE) continue;
      STKLAppel stAppel;
      CVariableComposante::s_InitAppel(stAppel, clDump.pclGetVM(), i, stV.nNumero(), -1, 0);
      void* p = pGetAdresseVariableKL(&stAppel, nullptr, nullptr, &clDump.clGetErreur());
      if (p == nullptr) continue;
      const unsigned int nDebutVariable = clDump.nDebutSection();
      clDump << static_cast<u32>(stV.nNumero());
      if (nCode == kTYPE_ANY || nCode == kTYPE_ANY_2) {
        clDump.SauveCAny(*static_cast<const CAny*>(p));
      } else {
        CAny clValeur;
        CMemoireKL::eConvToAny(p, CTypeCommun(static_cast<u16>(nCode)), clValeur, 0, &clDump.clGetErreur());
        clDump.SauveCAny(clValeur);
      }
      clDump.FinSection(nDebutVariable);
      ++nVariables;
      if (stV.nNumero() > nMax) nMax = stV.nNumero();
    }
    clDump.SetNombreElement(nOffsetN, nVariables);
    clDump.SetNombreElement(nOffsetX, static_cast<unsigned long>(static_cast<u32>(nMax)));
    clDump.FinSection(nDebutEntree);
  }
  clDump.SetNombreElement(nOffsetC, nEcrites);
  clDump.FinSection(nDebut);
  return 0;
}

}  // namespace vj
