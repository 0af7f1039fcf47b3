// The lists of a context's tables and connections: lists of entries made
// from the analysis, the program's descriptions, the queries opened by name
// and the context's connections, joined into the language's texts; and the
// lists of the tables of a group, of another analysis file, of a database
// server. Lines are joined by CR LF (or the caller's separator), fields by
// TAB (or the caller's), nothing after the last line; an empty list is no
// text (null). No line carries a password.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/INADriver.h"
#include "include/INATable.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kTML_ERREUR_INCONNUE = 70105;
constexpr unsigned int kTML_ERREUR_MOT_DE_PASSE = 70125;
constexpr unsigned int kTML_ERREUR_FONCTION_SERVEUR = 73234;
constexpr unsigned int kTML_ERREUR_CONNEXION_INCONNUE = 72901;
constexpr unsigned int kTML_ERREUR_PAS_D_ANALYSE = 70108;
constexpr unsigned int kTML_ERREUR_FOURNISSEUR = 72333;
// Option bits a server's list takes.
constexpr unsigned int kTML_OPTIONS_SERVEUR = 0x221E00;
constexpr unsigned int kTML_OPTIONS_ELEMENTS = 0x1000 | 0x20000;

wchar_t* TML_pszCopie(const std::wstring& s) {
  auto* p = new wchar_t[s.size() + 1];
  std::wmemcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// The list grown to nGardes + nAjout entries, the first nGardes moved over
// (new entries empty). Throws std::bad_alloc, the list as it was.
void TML_Agrandit(CTableManager::_stTABLEDESCRIPTION** ppListe, unsigned int nGardes, unsigned int nAjout) {
  auto* p = new CTableManager::_stTABLEDESCRIPTION[static_cast<std::size_t>(nGardes) + nAjout]();
  if (*ppListe != nullptr && nGardes != 0) std::memcpy(p, *ppListe, nGardes * sizeof(*p));
  delete[] *ppListe;
  *ppListe = p;
}

// The entries from nDebut on filled with the descriptions of the table
// manager's connections that bPrise takes, nPrevus at the most; gives how
// many. On a throw the entries filled are the caller's to empty.
template <class FPrise>
unsigned int TML_nAjouteConnexions(CTableManager& clTM, CTableManager::_stTABLEDESCRIPTION* pListe,
                                   unsigned int nDebut, unsigned int nPrevus, unsigned int nOptions,
                                   const wchar_t* pszSeparateur, const FPrise& bPrise) {
  unsigned int n = 0;
  unsigned int nCurseur = 0;
  while (const CNAQBConnection* pcl = clTM.pclEnumConnection(&nCurseur)) {
    if (!bPrise(*pcl) || n >= nPrevus) continue;
    CTableManager::_stTABLEDESCRIPTION& st = pListe[nDebut + n];
    st.pszDescription =
        CTableManager::__xpszMakeConnectionStringDescription(pcl->pclGetDescription(), nOptions, pszSeparateur);
    st.pclServer = nullptr;
    ++n;
  }
  return n;
}

// Entries nDebut to nDebut + n - 1 emptied (their texts freed).
void TML_Vide(CTableManager::_stTABLEDESCRIPTION* pListe, unsigned int nDebut, unsigned int n) {
  for (unsigned int i = nDebut; i < nDebut + n; ++i) {
    delete[] pListe[i].pszDescription;
    pListe[i].pszDescription = nullptr;
    pListe[i].pclServer = nullptr;
  }
}

// Ends a walk of a hash table left before its end.
struct STTMLParcours {
  CHashTableBounce* pcl;
  bool bFini = false;
  ~STTMLParcours() {
    if (!bFini) pcl->StopParsing();
  }
};

}  // namespace

// ---- Entries.

wchar_t* CTableManager::__xpszMakeTableStringDescription(const CTableDesc* pclDesc, const wchar_t* pszNom,
                                                         unsigned int nOptions, const wchar_t* pszSeparateur) {
  std::wstring s = pszNom != nullptr ? pszNom : L"";
  if ((nOptions & kLISTE_DETAIL) != 0) {
    const wchar_t* pszSep = pszSeparateur != nullptr ? pszSeparateur : L"\t";
    const wchar_t* pszAbr = pclDesc != nullptr ? pclDesc->vpszGetAbbreviation() : nullptr;
    const wchar_t* pszPhysique = pclDesc != nullptr ? pclDesc->pszGetPhysicalName() : nullptr;
    s += pszSep;
    s += pszAbr != nullptr ? pszAbr : L"";
    s += pszSep;
    s += pszNom != nullptr ? pszNom : L"";
    s += pszSep;
    s += pszPhysique != nullptr ? pszPhysique : L"";
  }
  return TML_pszCopie(s);
}

wchar_t* CTableManager::__xpszMakeConnectionStringDescription(const CNAQBConnectionDescription* pclDesc,
                                                              unsigned int nOptions, const wchar_t* pszSeparateur) {
  std::wstring s = pclDesc->pszGetName();
  if ((nOptions & kLISTE_DETAIL) != 0) {
    const wchar_t* pszSep = pszSeparateur != nullptr ? pszSeparateur : L"\t";
    // The password is never a field.
    for (const wchar_t* psz : {pclDesc->pszGetConnectionUserName(), pclDesc->pszGetConnectionDataBase(),
                               pclDesc->pszGetConnectionProvider(), pclDesc->pszGetConnectionExtendedInfo()}) {
      s += pszSep;
      s += psz != nullptr ? psz : L"";
    }
  }
  return TML_pszCopie(s);
}

void CTableManager::FreeDescriptionArray(_stTABLEDESCRIPTION** ppListe, unsigned int nNombre) {
  if (*ppListe == nullptr) return;
  TML_Vide(*ppListe, 0, nNombre);
  delete[] *ppListe;
  *ppListe = nullptr;
}

void CTableManager::FreeDescriptionArray(wchar_t*** ppListe, unsigned int nNombre) {
  if (*ppListe == nullptr) return;
  for (unsigned int i = 0; i < nNombre; ++i) delete[] (*ppListe)[i];
  delete[] *ppListe;
  *ppListe = nullptr;
}

unsigned int CTableManager::nGetNbExternalElement(int eKind) {
  if (eKind == OBJECTLIST_TABLE) return static_cast<unsigned int>(m_hashTableDesc.nGetNbExterne());
  if (eKind != OBJECTLIST_CONNEXION) return 0;
  unsigned int n = 0;
  unsigned int nCurseur = 0;
  while (const CNAQBConnection* pcl = pclEnumConnection(&nCurseur)) n += pcl->bDecrite() ? 1 : 0;
  return n;
}

// ---- Completing a list.

void CTableManager::__xCompleteExternalObjectList(int eKind, unsigned int nOptions, _stTABLEDESCRIPTION** ppListe,
                                                  unsigned int nDebut, unsigned int* pnAjoutes,
                                                  signed char bSansServeur, const wchar_t* pszSeparateur) {
  *pnAjoutes = 0;
  if (eKind != OBJECTLIST_TABLE && eKind != OBJECTLIST_CONNEXION) return;
  const unsigned int nPrevus = nGetNbExternalElement(eKind);
  if (nPrevus == 0) return;
  TML_Agrandit(ppListe, nDebut, nPrevus);
  unsigned int n = 0;
  try {
    if (eKind == OBJECTLIST_TABLE) {
      STTMLParcours clParcours{&m_hashTableDesc};
      unsigned int nCurseur = 0;
      void* pValeur = nullptr;
      while (m_hashTableDesc.bParseTable(&nCurseur, false, &pValeur, nullptr)) {
        const auto* pst = static_cast<CHashTableDesc::_stTABLEDESC*>(pValeur);
        if (pst->eOrigine != CHashTableDesc::eORIGINE_EXTERNE || n >= nPrevus) continue;
        _stTABLEDESCRIPTION& st = (*ppListe)[nDebut + n];
        st.pszDescription = __xpszMakeTableStringDescription(pst->pclDesc, pst->pszOriginal, nOptions, pszSeparateur);
        ++n;
        st.pclServer = bSansServeur ? nullptr : xpclGetQBServer(st.pszDescription, true);
      }
      clParcours.bFini = true;
    } else {
      n = TML_nAjouteConnexions(*this, *ppListe, nDebut, nPrevus, nOptions, pszSeparateur,
                                [](const CNAQBConnection& cl) { return cl.bDecrite(); });
    }
  } catch (...) {
    TML_Vide(*ppListe, nDebut, nPrevus);
    throw;
  }
  // Entries not filled (none expected) are not part of the list.
  *pnAjoutes = n;
}

void CTableManager::__xCompleteQueryObjectList(unsigned int nOptions, _stTABLEDESCRIPTION** ppListe,
                                               unsigned int nDebut, unsigned int* pnAjoutes,
                                               signed char bSansServeur, const wchar_t* pszSeparateur) {
  *pnAjoutes = 0;
  unsigned int nPrevus = 0;
  unsigned int nCurseur = 0;
  while (const CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) nPrevus += pcl->vbQuery() ? 1 : 0;
  if (nPrevus == 0) return;
  TML_Agrandit(ppListe, nDebut, nPrevus);
  unsigned int n = 0;
  try {
    STTMLParcours clParcours{&m_hashOpenedDataAccess};
    nCurseur = 0;
    while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
      if (!pcl->vbQuery() || n >= nPrevus) continue;
      _stTABLEDESCRIPTION& st = (*ppListe)[nDebut + n];
      st.pszDescription =
          __xpszMakeTableStringDescription(pcl->pclGetTableDesc(), pcl->pszGetName(), nOptions, pszSeparateur);
      ++n;
      // A query a server runs keeps its connection with the server's
      // accesses, which this context does not make yet.
      (void)bSansServeur;
      st.pclServer = nullptr;
    }
    clParcours.bFini = true;
  } catch (...) {
    TML_Vide(*ppListe, nDebut, nPrevus);
    throw;
  }
  *pnAjoutes = n;
}

void CTableManager::__xCompleteOpenedConnectionList(unsigned int nOptions, _stTABLEDESCRIPTION** ppListe,
                                                    unsigned int nDebut, unsigned int* pnAjoutes,
                                                    const wchar_t* pszSeparateur) {
  *pnAjoutes = 0;
  const bool bToutes = (nOptions & kLISTE_CONNEXIONS_OUVERTES) != 0;
  const auto bPrise = [bToutes](const CNAQBConnection& cl) { return cl.bEstOuverte() && (bToutes || !cl.bDecrite()); };
  unsigned int nPrevus = 0;
  unsigned int nCurseur = 0;
  while (const CNAQBConnection* pcl = pclEnumConnection(&nCurseur)) nPrevus += bPrise(*pcl) ? 1 : 0;
  if (nPrevus == 0) return;
  TML_Agrandit(ppListe, nDebut, nPrevus);
  unsigned int n = 0;
  try {
    n = TML_nAjouteConnexions(*this, *ppListe, nDebut, nPrevus, nOptions, pszSeparateur, bPrise);
  } catch (...) {
    TML_Vide(*ppListe, nDebut, nPrevus);
    throw;
  }
  *pnAjoutes = n;
}

// ---- Making lists.

void CTableManager::__xMakeObjectDescriptionArray(int eKind, CAnalysis* pclAnalyse, unsigned int nOptions,
                                                  unsigned int* pnNombre, _stTABLEDESCRIPTION** ppListe,
                                                  signed char bSansServeur, const wchar_t* pszSeparateur) {
  *pnNombre = 0;
  *ppListe = nullptr;
  const CSection cs(this);
  unsigned int n = 0;
  try {
    unsigned int nAjoutes = 0;
    if (pclAnalyse != nullptr && (nOptions & kLISTE_CONNEXIONS_OUVERTES) == 0 &&
        ((nOptions & kLISTE_PROGRAMME) != 0 || (nOptions & kLISTE_REQUETES) == 0)) {
      pclAnalyse->xCompleteObjectList(eKind, nOptions, ppListe, n, &nAjoutes, this, bSansServeur != 0, pszSeparateur);
      n += nAjoutes;
    }
    if ((nOptions & kLISTE_CONNEXIONS_OUVERTES) != 0) {
      __xCompleteOpenedConnectionList(nOptions, ppListe, n, &nAjoutes, pszSeparateur);
      n += nAjoutes;
    } else if ((nOptions & kLISTE_PROGRAMME) != 0) {
      __xCompleteExternalObjectList(eKind, nOptions, ppListe, n, &nAjoutes, bSansServeur, pszSeparateur);
      n += nAjoutes;
    }
    if ((nOptions & kLISTE_REQUETES) != 0) {
      __xCompleteQueryObjectList(nOptions, ppListe, n, &nAjoutes, bSansServeur, pszSeparateur);
      n += nAjoutes;
    }
  } catch (...) {
    FreeDescriptionArray(ppListe, n);
    throw;
  }
  if (n == 0) FreeDescriptionArray(ppListe, 0);
  *pnNombre = n;
}

void CTableManager::xMakeTableDescriptionArray(unsigned int nOptions, unsigned int* pnNombre,
                                               _stTABLEDESCRIPTION** ppListe, signed char bSansServeur) {
  const CSection cs(this);
  __xMakeObjectDescriptionArray(OBJECTLIST_TABLE, m_pclAnalysis, nOptions, pnNombre, ppListe, bSansServeur, L"\t");
}

void CTableManager::xMakeTableOfGroupDescriptionArray(CVJDInfoGroupe* pGroupe, unsigned int* pnNombre,
                                                      _stTABLEDESCRIPTION** ppListe, unsigned int nOptions,
                                                      signed char bSansServeur) {
  *pnNombre = 0;
  *ppListe = nullptr;
  const CSection cs(this);
  if (m_pclAnalysis == nullptr) xThrowError(kTM_SOURCE, 1301, kTML_ERREUR_PAS_D_ANALYSE);
  m_pclAnalysis->xListTableOfGroup(pGroupe, nOptions, ppListe, pnNombre, this, bSansServeur != 0);
}

// ---- Texts.

int CTableManager::__nCompareTableDescriptionIFromDescriptionList(const void* p1, const void* p2) {
  return ::wcscasecmp(static_cast<const _stTABLEDESCRIPTION*>(p1)->pszDescription,
                 static_cast<const _stTABLEDESCRIPTION*>(p2)->pszDescription);
}

int CTableManager::__nCompareStringIFromDescriptionList(const void* p1, const void* p2) {
  return ::wcscasecmp(*static_cast<const wchar_t* const*>(p1), *static_cast<const wchar_t* const*>(p2));
}

wchar_t* CTableManager::__xpszMakeResultStringFromDescriptionList(_stTABLEDESCRIPTION** ppListe,
                                                                  unsigned int nNombre,
                                                                  const wchar_t* pszSeparateur) {
  const wchar_t* pszSep = pszSeparateur != nullptr ? pszSeparateur : L"\r\n";
  const std::size_t nSep = std::wcslen(pszSep);
  std::size_t nTaille = 0;
  for (unsigned int i = 0; i < nNombre; ++i) nTaille += std::wcslen((*ppListe)[i].pszDescription);
  nTaille += nSep * (nNombre > 0 ? nNombre - 1 : 0);
  auto* psz = new wchar_t[nTaille + 1];
  wchar_t* p = psz;
  for (unsigned int i = 0; i < nNombre; ++i) {
    if (i != 0) p = std::wmemcpy(p, pszSep, nSep) + nSep;
    const std::size_t n = std::wcslen((*ppListe)[i].pszDescription);
    p = std::wmemcpy(p, (*ppListe)[i].pszDescription, n) + n;
  }
  *p = 0;
  return psz;
}

wchar_t* CTableManager::__xpszMakeResultStringFromDescriptionList(wchar_t*** ppListe, unsigned int nNombre) {
  std::wstring s;
  for (unsigned int i = 0; i < nNombre; ++i) {
    if (i != 0) s += L"\r\n";
    s += (*ppListe)[i] != nullptr ? (*ppListe)[i] : L"";
  }
  return TML_pszCopie(s);
}

void CTableManager::__xToStringObjectDescriptionList(_stTABLEDESCRIPTION* pListe, unsigned int nNombre,
                                                     unsigned int nOptions, wchar_t** ppszSortie,
                                                     const wchar_t* pszSeparateur) {
  *ppszSortie = nullptr;
  if (pListe == nullptr || nNombre == 0) return;
  if ((nOptions & kLISTE_TRI) != 0)
    std::qsort(pListe, nNombre, sizeof(*pListe), &__nCompareTableDescriptionIFromDescriptionList);
  *ppszSortie = __xpszMakeResultStringFromDescriptionList(&pListe, nNombre, pszSeparateur);
}

void CTableManager::__xMakeObjectDescriptionList(int eKind, CAnalysis* pclAnalyse, unsigned int nOptions,
                                                 wchar_t** ppszSortie, const wchar_t* pszSeparateurLignes,
                                                 const wchar_t* pszSeparateurChamps) {
  *ppszSortie = nullptr;
  unsigned int n = 0;
  _stTABLEDESCRIPTION* pListe = nullptr;
  __xMakeObjectDescriptionArray(eKind, pclAnalyse, nOptions, &n, &pListe, 1, pszSeparateurChamps);
  wchar_t* psz = nullptr;
  try {
    __xToStringObjectDescriptionList(pListe, n, nOptions, &psz, pszSeparateurLignes);
  } catch (...) {
    FreeDescriptionArray(&pListe, n);
    throw;
  }
  FreeDescriptionArray(&pListe, n);
  *ppszSortie = psz;
}

// ---- The language's lists.

void CTableManager::xHListeFichier(unsigned int nOptions, wchar_t** ppszSortie) {
  const CSection cs(this);
  __xMakeObjectDescriptionList(OBJECTLIST_TABLE, m_pclAnalysis, nOptions, ppszSortie, L"\r\n", L"\t");
}

void CTableManager::xHListeConnexion(wchar_t** ppszSortie, unsigned int nOptions, const wchar_t* pszSeparateurLignes,
                                     const wchar_t* pszSeparateurChamps) {
  const CSection cs(this);
  __xMakeObjectDescriptionList(OBJECTLIST_CONNEXION, m_pclAnalysis, nOptions, ppszSortie,
                               pszSeparateurLignes != nullptr ? pszSeparateurLignes : L"\r\n",
                               pszSeparateurChamps != nullptr ? pszSeparateurChamps : L"\t");
}

void CTableManager::xHListeFichier(CVJDInfoGroupe* pGroupe, unsigned int nOptions, wchar_t** ppszSortie) {
  *ppszSortie = nullptr;
  const CSection cs(this);
  unsigned int n = 0;
  _stTABLEDESCRIPTION* pListe = nullptr;
  xMakeTableOfGroupDescriptionArray(pGroupe, &n, &pListe, nOptions, 0);
  wchar_t* psz = nullptr;
  try {
    __xToStringObjectDescriptionList(pListe, n, nOptions | kLISTE_TRI, &psz, L"\r\n");
  } catch (...) {
    FreeDescriptionArray(&pListe, n);
    throw;
  }
  FreeDescriptionArray(&pListe, n);
  *ppszSortie = psz;
}

bool CTableManager::bIsFileGroupName(const wchar_t* pszNom, CVJDInfoGroupe* pGroupe) {
  const CSection cs(this);
  if (m_pclAnalysis == nullptr || pszNom == nullptr || *pszNom == 0) return false;
  try {
    return m_pclAnalysis->xbGetInfoGroupe(pszNom, pGroupe);
  } catch (const CXError&) {
    return false;
  }
}

void CTableManager::xHListeFichier(const wchar_t* pszNom, const wchar_t* pszMotDePasse, unsigned int nOptions,
                                   wchar_t** ppszSortie) {
  *ppszSortie = nullptr;
  const bool bMotDePasse = pszMotDePasse != nullptr && *pszMotDePasse != 0;
  const CSection cs(this);
  if (!bMotDePasse && __xbHListeFichierNACS(ppszSortie, pszNom, nOptions)) return;
  if (__xbHListeFichier(ppszSortie, pszNom, pszMotDePasse, nOptions)) return;
  xThrowError(kTM_SOURCE, 1302, bMotDePasse ? kTML_ERREUR_MOT_DE_PASSE : kTML_ERREUR_INCONNUE,
              pszNom != nullptr ? pszNom : L"", L"7");
}

bool CTableManager::__xbHListeFichier(wchar_t** ppszSortie, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                                      unsigned int nOptions) {
  *ppszSortie = nullptr;
  if (pszAnalyse == nullptr || *pszAnalyse == 0) return false;
  u16 wVersion = 0;
  bool bLue = false;
  try {
    bLue = CVJDANALYSE::xbGetVersion(pszAnalyse, &wVersion);
  } catch (const CXError&) {
    bLue = false;
  }
  if (!bLue) return false;
  if (!CVJDANALYSE::s_bIsVersionSupportedAndGreaterThan6(wVersion)) return true;
  CAnalysis clAnalyse;
  clAnalyse.xOpen(pszAnalyse, pszMotDePasse, nullptr, nullptr);
  // Only that file's own tables: neither the program's objects, nor this
  // context's queries or connections.
  const unsigned int nPropres = nOptions & ~(kLISTE_PROGRAMME | kLISTE_REQUETES | kLISTE_CONNEXIONS_OUVERTES);
  __xMakeObjectDescriptionList(OBJECTLIST_TABLE, &clAnalyse, nPropres, ppszSortie, L"\r\n", L"\t");
  return true;
}

bool CTableManager::__xbHListeFichierNACS(wchar_t** ppszSortie, const wchar_t* pszConnexion, unsigned int nOptions) {
  *ppszSortie = nullptr;
  CNAQBConnectionDescription* pclDesc = nullptr;
  try {
    pclDesc = xpclGetNewConnexionDescription(pszConnexion, 1);
  } catch (const CXError& cl) {
    if (cl.nGetUserErrorCode() == kTML_ERREUR_CONNEXION_INCONNUE) return false;
    throw;
  }
  if (pclDesc == nullptr) return false;
  pclDesc->dwAddRef();
  struct STLibere {
    CNAQBConnectionDescription* p;
    ~STLibere() { p->dwRelease(); }
  } clLibere{pclDesc};
  switch (pclDesc->eGetProvider()) {
    case CNAQBConnectionDescription::kPROVIDER_LOCAL:
      return false;
    case CNAQBConnectionDescription::kPROVIDER_SERVEUR:
      xHListeFichierCS(ppszSortie, pclDesc, nOptions);
      return true;
    default:
      xHListeFichierNA(ppszSortie, pclDesc, nOptions);
      return true;
  }
}

void CTableManager::xHListeFichierCS(wchar_t** ppszSortie, CNAQBConnectionDescription* pclDesc,
                                     unsigned int nOptions) {
  *ppszSortie = nullptr;
  const CSection cs(this);
  CNAQBConnection* pclConnexion = xpclGetConnection(pclDesc, 1, 1);
  CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  if (pclClient == nullptr) xThrowError(kTM_SOURCE, 1303, kQB_ERREUR_GPF);
  const wchar_t* pszSource = pclDesc->pszGetConnectionDataBase();
  const bool bIdentifiants = pclClient->vbIsFoncSupported(CQBClient::kFONC_LISTE_IDENTIFIANTS);
  wchar_t* psz = nullptr;
  _CXErrorModule7 clErreur;
  u32 dwStatut = 0;
  if ((nOptions & kLISTE_IDENTIFIANTS) != 0) {
    if (!bIdentifiants) xThrowError(kTM_SOURCE, 1304, kTML_ERREUR_FONCTION_SERVEUR, pszSource);
    dwStatut = pclClient->dwTableListGUID(pclDesc, nGetIdContexte(), kLISTE_IDENTIFIANTS, &psz, &clErreur);
  } else {
    if ((nOptions & kTML_OPTIONS_ELEMENTS) != 0 && !pclClient->vbIsFoncSupported(CQBClient::kFONC_ELEMENTS_SERVEUR))
      xThrowError(kTM_SOURCE, 1305, kTML_ERREUR_FONCTION_SERVEUR, pszSource);
    dwStatut = pclClient->dwTableList(pclDesc, nOptions & kTML_OPTIONS_SERVEUR, &psz, &clErreur);
  }
  if (dwStatut != CQBClient::kSTATUT_SUCCES) {
    delete[] psz;
    clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pszSource);
    throw clErreur;
  }
  std::wstring s;
  if (!bIdentifiants && psz != nullptr) {
    // An old server separates its names by TAB: the text is made again in
    // one pass (a replacement in place moves the rest of it every time).
    const wchar_t* p = psz;
    for (const wchar_t* q = std::wcschr(p, L'\t'); q != nullptr; p = q + 1, q = std::wcschr(p, L'\t')) {
      s.append(p, static_cast<std::size_t>(q - p));
      s += L"\r\n";
    }
    s += p;
  } else if (psz != nullptr) {
    s = psz;
  }
  delete[] psz;
  *ppszSortie = TML_pszCopie(s);
}

void CTableManager::xHListeFichierNA(wchar_t** ppszSortie, CNAQBConnectionDescription* pclDesc,
                                     unsigned int nOptions) {
  *ppszSortie = nullptr;
  const int nDll = CHashNativeDriver::nGetNumNativeDll(pclDesc->eGetProvider());
  if (nDll < 0 || gpclQBManager == nullptr)
    xThrowError(kTM_SOURCE, 1306, kTML_ERREUR_FOURNISSEUR, pclDesc->pszGetConnectionProvider());
  const CHashNativeDriver::CEmprunt clPilote(gpclQBManager->clGetDrivers(), nDll);
  INADriver* piDriver = clPilote.piGet();
  STNAValeur stValeur;
  if (!piDriver->bListTables(&stValeur, pclDesc, s_byNativeListOptions(nOptions)))
    CHashNativeDriver::s_xThrowDriverError(piDriver, kTM_SOURCE, 1309);
  *ppszSortie = TML_pszCopie(s_sNativeText(stValeur));
}

void CTableManager::xHListeFichierNA(wchar_t** ppszSortie, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                     const wchar_t* pszSource, const wchar_t* pszProvider, int eAcces,
                                     unsigned int nOptions) {
  *ppszSortie = nullptr;
  CNAQBConnectionDescription* pclDesc = CNAQBConnectionDescription::xgpclNewNAConnectionDesc(
      pszUtilisateur, pszMotDePasse, pszSource, L"", pszProvider, eAcces, L"", 0);
  pclDesc->dwAddRef();
  struct STLibere {
    CNAQBConnectionDescription* p;
    ~STLibere() { p->dwRelease(); }
  } clLibere{pclDesc};
  xHListeFichierNA(ppszSortie, pclDesc, nOptions);
}

}  // namespace vj
