/*
 * Decides, name by name, whether a class member may take part in a mapping, and reports clashes
 * and unmatched members. m_tabNom remembers the first class that claimed each standard name, and
 * later claims are judged against it.
 */
#include "vm/classes/CVerifieMapping.h"

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

const wchar_t* pszNomClasse(const CKLCommunClass* pcl) {
  return pcl != nullptr ? pcl->vpszGetNomLangue(LANGUE_AUCUNE) : L"";
}

}  // namespace

CVerifieMapping::CVerifieMapping(int nGenreAttribut, CVM* pclVM, CXError* pclErreur)
    : m_nGenreAttribut(nGenreAttribut), m_pclVM(pclVM), m_pclErreur(pclErreur) {
  m_tabNom.reserve(kTAILLE_INITIALE);
}

// Searches direct and indirect bases recursively. A class is not its own base here, and a null on
// either side answers false.
bool CVerifieMapping::s_bEstBase(const CKLCommunClass* pclBase, const CKLCommunClass* pclClasse) {
  if (pclBase == nullptr || pclClasse == nullptr) return false;
  for (int i = 0; i < pclClasse->nGetNbBase(); ++i) {
    const CKLCommunClass* pcl = pclClasse->pclGetBase(i)->pclGetClass();
    if (pcl == pclBase || s_bEstBase(pclBase, pcl)) return true;
  }
  return false;
}

int CVerifieMapping::eAutoriseMapping(const wchar_t* pszNom, const wchar_t* pszNomStandard,
                                      const CKLCommunClass* pclClasse) {
  // try_emplace leaves an existing entry alone, so the first class stays the reference for the
  // name.
  auto [it, bNouveau] = m_tabNom.try_emplace(pszNomStandard != nullptr ? pszNomStandard : L"", pclClasse);
  if (bNouveau) return kAUTORISE;
  const CKLCommunClass* pclPremier = it->second;
  // The order of calls matters. If D derives from B and D claims a name first, B's member of that
  // name is skipped; if B comes first, D's is refused.
  if (pclClasse != pclPremier && s_bEstBase(pclClasse, pclPremier)) return kSAUTE;
  if (m_pclErreur != nullptr) {
    if (pclClasse == pclPremier) {
      m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MAPPING_NOM_DOUBLE, pszNom, pszNomClasse(pclClasse));
    } else {
      m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MAPPING_NOM_CLASSES, pszNom, pszNomClasse(pclPremier),
                                pszNomClasse(pclClasse));
    }
  }
  return kREFUSE;
}

void CVerifieMapping::SignaleMembreSansCorrespondance(const wchar_t* pszMembre, const wchar_t* pszClasse,
                                                      const wchar_t* pszNom) {
  if (m_pclVM == nullptr || !m_pclVM->AppelMacro_bWarningAnomalie()) return;
  // The warning uses its own error object, so m_pclErreur stays untouched and the mapping is not
  // marked as failed.
  CXError clAvertissement(&gstMyModuleInfo0);
  clAvertissement.SetUserError(&gstMyModuleInfo0, ERR_VM_MAPPING_SANS_CORRESPONDANCE, pszMembre);
  clAvertissement.AddDebugMessagePrintf(L"%ls - %ls - %ls", pszMembre, pszClasse, pszNom);
  m_pclVM->SignaleWarningExecutionCodeCourant(&clAvertissement);
}

}  // namespace vj
