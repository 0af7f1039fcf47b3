// The main machine's loading of components and its tables of loaded
// components.
#include <cstdlib>
#include <cwchar>

#include "include/IKLLibrary.h"
#include "util/errors/CXError.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

constexpr int kMARGE_TABLE = 50;
// InfoComposante codes of the function and variable tables.
constexpr unsigned int kINFO_TABLE_FONCTION = 33;
constexpr unsigned int kINFO_NB_FONCTION = 34;
constexpr unsigned int kINFO_TABLE_VARIABLE = 25;
constexpr unsigned int kINFO_NB_VARIABLE = 26;

}  // namespace

IKLLibrary* CMainVM::piChargeComposante(int nComposante, bool bFlag) {
  CSectionSiMT section(ms_stSectionCritiqueThread);
  if (m_pclLibShop == nullptr) {
    m_pclErreurPrincipale->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, nComposante);
    return nullptr;
  }
  return m_pclLibShop->piGetComposante(nComposante, bFlag, 0, m_pclErreurPrincipale.get());
}

bool CMainVM::bMAJTableauComposante(STInfoComposante*& pstTable, int& nNbEntree, int nComposante, bool bFlag,
                                    CXError* pclErreur) {
  if (nComposante < 0) return false;
  if (pstTable == nullptr || nComposante >= nNbEntree) {
    const int nNouveau = nComposante + kMARGE_TABLE;
    auto* pst = static_cast<STInfoComposante*>(
        std::realloc(pstTable, static_cast<std::size_t>(nNouveau) * sizeof(STInfoComposante)));
    if (pst == nullptr) return false;
    const int nDebut = pstTable == nullptr ? 0 : nNbEntree;
    for (int i = nDebut; i < nNouveau; ++i) pst[i] = STInfoComposante();
    pstTable = pst;
    nNbEntree = nNouveau;
  }
  STInfoComposante& st = pstTable[nComposante];
  st.piLibrairie = piChargeComposante(nComposante, bFlag);
  if (st.piLibrairie == nullptr) {
    if (pclErreur != nullptr) pclErreur->Copy(m_pclErreurPrincipale.get());
    return false;
  }
  PFN_InfoComposante pfn = nullptr;
  if (m_pclLibShop->bGetInfoComposante(nComposante, 0, pfn, nullptr) && pfn != nullptr) {
    st.pTabFonction = pfn(kINFO_TABLE_FONCTION, 0);
    st.nNbFonction = static_cast<i32>(reinterpret_cast<std::intptr_t>(pfn(kINFO_NB_FONCTION, 0)));
    st.pTabVariable = pfn(kINFO_TABLE_VARIABLE, 0);
    st.nNbVariable = static_cast<i32>(reinterpret_cast<std::intptr_t>(pfn(kINFO_NB_VARIABLE, 0)));
  }
  return true;
}

void CMainVM::LibereComposante(STInfoComposante*& pstTable, int& nNbEntree) {
  if (pstTable != nullptr) {
    for (int i = 0; i < nNbEntree; ++i) {
      if (pstTable[i].piLibrairie != nullptr && m_pclLibShop != nullptr) {
        m_pclLibShop->ReleaseLib(i, pstTable[i].piLibrairie);
      }
    }
    std::free(pstTable);
  }
  pstTable = nullptr;
  nNbEntree = 0;
}

int CMainVM::__nChargeComposanteType(const wchar_t* pszIdentifiant, CXError* pclErreur) {
  // The three characters after the first two, in decimal.
  if (pszIdentifiant == nullptr || std::wcslen(pszIdentifiant) < 5) return -1;
  int nComposante = 0;
  for (int i = 2; i < 5; ++i) {
    const wchar_t c = pszIdentifiant[i];
    if (c < L'0' || c > L'9') return -1;
    nComposante = nComposante * 10 + (c - L'0');
  }
  if (piChargeComposante(nComposante, false) == nullptr) {
    if (pclErreur != nullptr) pclErreur->Copy(m_pclErreurPrincipale.get());
    return -1;
  }
  return nComposante;
}

}  // namespace vj
