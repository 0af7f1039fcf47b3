#include "sql/statements/CRequeteDrop.h"

#include <cwchar>
#include <new>
#include <string>

#include "include/INAConnectionDescription.h"
#include "include/IQBContextExtended.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "util/strings/StringCompare.h"
#include "util/containers/Croissance.h"

namespace vj {

namespace {
constexpr unsigned kDR_FAMILLE = 16;
constexpr unsigned kDR_SANS_CONTEXTE = 30;
// The provider of local data files: a table on it is deleted without a
// connection name.
constexpr int kDR_PROVIDER_LOCAL = 1;
constexpr unsigned kDR_SANS_CASSE_ACCENTS = 3;
// The file lock that lets no other program read or write.
constexpr unsigned kDR_BLOCAGE_EXCLUSIF = 0x20;
}  // namespace

CRequeteDrop::CRequeteDrop(signed char bUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion)
    : CCommandeSql(bUnicode, clCompat, eVersion, 0) {
  m_eType = eRequeteDrop;
}

void CRequeteDrop::AjouteTable(const wchar_t* pszNom, const CInfoToken& clPosition) {
  ReserveUnDePlus(m_tabNoms);
  ReserveUnDePlus(m_tabPositions);
  m_tabNoms.emplace_back(pszNom != nullptr ? pszNom : L"");
  m_tabPositions.push_back(clPosition.stGetPosition());
}

const wchar_t* CRequeteDrop::vpszGetDropObjectName(tagRECT& stPosition, int i) {
  if (i < 0 || i >= nGetNbNoms()) return nullptr;
  stPosition = m_tabPositions[static_cast<std::size_t>(i)];
  return m_tabNoms[static_cast<std::size_t>(i)].pszGet();
}

bool CRequeteDrop::bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const {
  if (psTexte == nullptr) return false;
  if (!bAjoute) psTexte->Vide();
  const wchar_t* psz = m_clTexte.pszGetTexte();
  if (*psz != 0 && psTexte->nConcat(psz, static_cast<int>(std::wcslen(psz))) != 0) throw std::bad_alloc();
  return true;
}

bool CRequeteDrop::bVerification(CCorrecteurSql* pclCorrecteur) {
  if (m_bSiExiste || m_eDropType != kTABLE || pclCorrecteur == nullptr) return true;
  for (std::size_t i = 0; i < m_tabNoms.size(); ++i) {
    if (pclCorrecteur->eExisteTable(m_tabNoms[i].pszGet(), nullptr, m_tabPositions[i]) != 0) return false;
  }
  return true;
}

void CRequeteDrop::vNormalizeFrom(CXYString<wchar_t>* psTexte, ITableManager* piTableManager) const {
  if (psTexte == nullptr || piTableManager == nullptr) return;
  std::wstring s(psTexte->pszGet());
  // From the last name: the earlier positions stay valid.
  for (std::size_t i = m_tabNoms.size(); i-- > 0;) {
    const wchar_t* pszDeclare = piTableManager->pszSQL_GetOriginalName(m_tabNoms[i].pszGet());
    if (pszDeclare == nullptr ||
        STR_nCompareW(pszDeclare, m_tabNoms[i].pszGet(), kDR_SANS_CASSE_ACCENTS) == 0)
      continue;
    const std::size_t nDebut = static_cast<std::size_t>(m_tabPositions[i].left);
    const std::size_t nFin = static_cast<std::size_t>(m_tabPositions[i].right);
    // A position outside the text given is not this statement's: left alone.
    if (nDebut > nFin || nFin >= s.size()) continue;
    s.replace(nDebut, nFin - nDebut + 1, pszDeclare);
  }
  *psTexte = CXYString<wchar_t>(s.c_str());
}

void CRequeteDrop::__xSupprimeTable(IQBContextExtended* piContexte, const wchar_t* pszNom) {
  // A table served through a connection is deleted on it, never as a local
  // file of the same name.
  std::wstring sConnexion;
  if (INAConnectionDescription* pi = m_piTableManager->xpiGetConnectionDescription(pszNom)) {
    if (pi->eGetProvider() != kDR_PROVIDER_LOCAL && pi->pszGetName() != nullptr) sConnexion = pi->pszGetName();
    pi->nExternalRelease();
  }
  const wchar_t* pszConnexion = sConnexion.empty() ? nullptr : sConnexion.c_str();
  if (m_bSiExiste) {
    // Only a table that does not exist is passed over (its declaration
    // withdrawn all the same); a failed question is no answer.
    signed char bExiste = 1;
    const bool bReponse = pszConnexion != nullptr ? piContexte->bHFichierExisteCS(pszConnexion, pszNom, &bExiste)
                                                  : piContexte->bHFichierExiste(pszNom, &bExiste);
    if (bReponse && !bExiste) {
      piContexte->bHAnnuleDeclaration(pszNom);
      return;
    }
    if (!bReponse && !m_piTableManager->bSQL_TableNameExists(pszNom)) {
      piContexte->bHAnnuleDeclaration(pszNom);
      return;
    }
  }
  // A local table is taken from every other program first: one that holds
  // it open or locked keeps it, and its lock is the error.
  if (pszConnexion == nullptr) {
    signed char bSurDisque = 0;
    if (piContexte->bHFichierExiste(pszNom, &bSurDisque) && bSurDisque &&
        !piContexte->bHBloqueFichier(pszNom, kDR_BLOCAGE_EXCLUSIF))
      xThrowErrorSQL(piContexte->pclGetError(), 0);
  }
  if (!piContexte->bHSupprimeFichier(pszConnexion, pszNom)) {
    _CXErrorModule28 clErreur(piContexte->pclGetError(), 0);
    if (pszConnexion == nullptr) piContexte->bHDebloqueFichier(pszNom);
    throw clErreur;
  }
  piContexte->bHAnnuleDeclaration(pszNom);
}

void CRequeteDrop::xExecute() {
  IQBContextExtended* piContexte = m_piTableManager != nullptr ? m_piTableManager->piGetContext() : nullptr;
  if (piContexte == nullptr)
    xThrowErrorSQL(kDR_FAMILLE, kDR_SANS_CONTEXTE, ERRSQL_REQUETE, L"no database context for DROP");
  for (const CXYString<wchar_t>& sNom : m_tabNoms) {
    if (m_eDropType == kTABLE) {
      __xSupprimeTable(piContexte, sNom.pszGet());
      continue;
    }
    _CXErrorModule28 clErreur;
    if (!m_piTableManager->vbDropView(sNom.pszGet(), m_bSiExiste, m_eDropType == kVUE_MATERIALISEE ? 1 : 0,
                                      m_eOption == kCASCADE ? 1 : 0, &clErreur))
      throw clErreur;
  }
}

}  // namespace vj
