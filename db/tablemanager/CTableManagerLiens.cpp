// The links of a context: found by name or by their items, listed as text
// (from the analysis, another analysis file, a database server or a native
// database), and described by the program, on the server of its tables too.
#include <cstdlib>
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CLink.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoFichier.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/items/CItem.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/ILibShop.h"
#include "include/INADriver.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/CProxyDll.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {

constexpr unsigned int kTMLI_LIEN_INCONNU = 71219;
constexpr unsigned int kTMLI_PAS_D_ANALYSE = 70108;
constexpr unsigned int kTMLI_TABLE_INCONNUE = 70117;
constexpr unsigned int kTMLI_ANALYSE_ILLISIBLE = 70105;
constexpr unsigned int kTMLI_CONNEXION_INCONNUE = 72901;
constexpr unsigned int kTMLI_FONCTION_SERVEUR = 73234;
constexpr unsigned int kTMLI_FOURNISSEUR = 72333;
constexpr unsigned int kTMLI_DRIVER_ANCIEN = 72337;
constexpr unsigned int kTMLI_DEUX_SERVEURS = 70911;
constexpr unsigned int kTMLI_UN_SERVEUR = 70912;
constexpr unsigned int kTMLI_NOM_PRIS = 71201;
constexpr unsigned int kTMLI_PRIMAIRE_ABSENTE = 71217;
constexpr unsigned int kTMLI_ETRANGERE_ABSENTE = 71213;
constexpr unsigned int kTMLI_PRIMAIRE_NON_UNIQUE = 71211;
constexpr unsigned int kTMLI_ETRANGERE_NON_CLE = 71204;
constexpr unsigned int kTMLI_COMPOSEE_CASCADE = 71222;
constexpr unsigned int kTMLI_TAILLES = 71210;
// Lists of a server with the tables' identifiers.
constexpr unsigned int kTMLI_OPTION_IDENTIFIANTS = 0x80000000u;
// A list of another analysis file does not take the program's links.
constexpr unsigned int kTMLI_OPTION_PROGRAMME = 0x20;
// The engine library's file name, as messages give it.
constexpr const wchar_t* kTMLI_MOTEUR = L"vj210qb.dylib";

const wchar_t* TMLI_Texte(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// Null, empty text and "*" mean no filter, hence the links of every table.
bool TMLI_bFiltre(const wchar_t* pszTable) {
  return pszTable != nullptr && *pszTable != 0 && std::wcscmp(pszTable, L"*") != 0;
}

// Names are compared in their standard form, with null read as empty text, so two missing names
// are equal. Callers must test for a filter apart from this.
bool TMLI_bMemeNom(const wchar_t* psz1, const wchar_t* psz2) {
  return LinkStandardName(TMLI_Texte(psz1)) == LinkStandardName(TMLI_Texte(psz2));
}

// Copies n characters and adds the terminator, so n does not count it; with n at 0 the result is
// an empty text, not null. The block comes from new[] and passes to the caller.
wchar_t* TMLI_pszCopie(const wchar_t* psz, std::size_t n) {
  auto* p = new wchar_t[n + 1];
  std::wmemcpy(p, psz, n);
  p[n] = 0;
  return p;
}

// The rule codes of a constraint word: the first bit found of the three.
int TMLI_eRegle(u32 nContrainte, u32 nBit2022, u32 nBit2023, u32 nBit2021) {
  // The order of the tests decides when several bits are set: with the bits 0x02, 0x08 and 0x20, a
  // word of 0x28 gives 2023 and a word of 0x0A gives 2022.
  if ((nContrainte & nBit2022) != 0) return 2022;
  if ((nContrainte & nBit2023) != 0) return 2023;
  if ((nContrainte & nBit2021) != 0) return 2021;
  return CLink::kREGLE_AUCUNE;
}

}  // namespace

// ---- Finding links.

void CTableManager::__xGetLink(const wchar_t* pszNom, CXUnknown<CLink>& clLien) {
  // The holder is emptied first, so after an error the caller holds no link. The cache is asked
  // before the analysis because links described by the program are put there and need no analysis.
  clLien.Release();
  const CSection cs(this);
  if (CLink* pcl = m_clLinkCache.pclGetLink(pszNom)) {
    clLien.Adopt(pcl);
    return;
  }
  if (m_pclAnalysis == nullptr) xThrowError(kTM_SOURCE, 1401, kTMLI_LIEN_INCONNU, TMLI_Texte(pszNom));
  CVJDInfoLiaison clLiaison(m_pclAnalysis);
  // A hierarchical link is refused just like an unknown name: it is reached through
  // xEnumHierarchicLink only. The null test comes first so that the analysis is never asked with a
  // null name.
  if (pszNom == nullptr || !m_pclAnalysis->xbGetInfoLiaison(pszNom, &clLiaison) ||
      clLiaison.nGetContrainte() == kCONTRAINTE_HIERARCHIQUE)
    xThrowError(kTM_SOURCE, 1402, kTMLI_LIEN_INCONNU, TMLI_Texte(pszNom));
  // The link made from the analysis record comes from the cache with a reference of its own, which
  // the holder adopts.
  clLien.Adopt(m_clLinkCache.xpclGetLink(&clLiaison));
}

// Finds a link by its two tables and items, in the analysis alone. In contrast to the search by
// name, a missing argument, an unknown pair or a hierarchical link raises nothing: the holder just
// stays empty.
void CTableManager::xGetLink(const wchar_t* pszTable1, const wchar_t* pszRubrique1, const wchar_t* pszTable2,
                             const wchar_t* pszRubrique2, CXUnknown<CLink>& clLien) {
  clLien.Release();
  const CSection cs(this);
  if (m_pclAnalysis == nullptr || pszTable1 == nullptr || pszRubrique1 == nullptr || pszTable2 == nullptr ||
      pszRubrique2 == nullptr)
    return;
  CVJDInfoLiaison clLiaison(m_pclAnalysis);
  if (!m_pclAnalysis->xbGetInfoLiaison(pszTable1, pszRubrique1, pszTable2, pszRubrique2, &clLiaison)) return;
  if (clLiaison.nGetContrainte() == kCONTRAINTE_HIERARCHIQUE) return;
  clLien.Adopt(m_clLinkCache.xpclGetLink(&clLiaison));
}

ILink* CTableManager::xpiSQL_GetLink(const wchar_t* pszTable1, const wchar_t* pszRubrique1, const wchar_t* pszTable2,
                                    const wchar_t* pszRubrique2) {
  CXUnknown<CLink> clLien;
  xGetLink(pszTable1, pszRubrique1, pszTable2, pszRubrique2, clLien);
  return clLien.Detach();  // the holder's reference goes to the SQL library
}

// Walks the hierarchical links of a table, one for each call. The caller starts the position at 0
// and calls until the holder comes back empty. With links 0 plain, 1 hierarchical and 2 plain, the
// first call gives link 1 and leaves 2; the second finds nothing and leaves 3.
void CTableManager::xEnumHierarchicLink(int* pnPosition, const wchar_t* pszTable, CXUnknown<CLink>& clLien) {
  clLien.Release();
  const CSection cs(this);
  if (m_pclAnalysis == nullptr || pszTable == nullptr || *pnPosition < 0) return;
  CVJDInfoFichier* pFichier = nullptr;
  if (!m_pclAnalysis->xbGetInfoFichier(pszTable, &pFichier) || pFichier == nullptr) return;
  // The table record is released on each way out of the loop, including an error from the
  // analysis.
  struct STLibere {
    CVJDInfoFichier* p;
    ~STLibere() { p->Release(); }
  } clLibere{pFichier};
  CVJDInfoLiaison clLiaison(m_pclAnalysis);
  while (*pnPosition < pFichier->nGetNbLiaison()) {
    const u16 i = static_cast<u16>(*pnPosition);
    if (!pFichier->xbGetInfoLiaison(i, &clLiaison)) return;
    // The position moves on before the link is judged, so the next call starts after a link that
    // was returned.
    ++*pnPosition;
    if ((clLiaison.nGetContrainte() & kCONTRAINTE_HIERARCHIQUE) != 0) {
      clLien.Adopt(m_clLinkCache.xpclGetLink(&clLiaison));
      return;
    }
  }
}

// ---- Lists.

void CTableManager::__BuildCardinalityString(wchar_t* pszBuffer, unsigned int nTaille, int nMinimum, int nMaximum) {
  // A maximum of -1 stands for no limit and is written N: 0 and -1 give "0,N", while 1 and 1 give
  // "1,1".
  if (pszBuffer == nullptr || nTaille == 0) return;
  if (nMaximum == -1)
    std::swprintf(pszBuffer, nTaille, L"%d,N", nMinimum);
  else
    std::swprintf(pszBuffer, nTaille, L"%d,%d", nMinimum, nMaximum);
  // The result of swprintf is not read, so the last place is closed by hand in case the text did
  // not fit.
  pszBuffer[nTaille - 1] = 0;
}

// Adds one link as a line of tab-separated fields: the name, then table, item and cardinalities
// for each of the two sides, then two rule codes if asked for. A link that does not touch the
// filtered table adds nothing.
void CTableManager::__xAddLinkDescription(CTString* pclTexte, const CVJDInfoLiaison* pclLiaison,
                                          const wchar_t* pszTable, unsigned int nOptions) {
  const bool bFiltre = TMLI_bFiltre(pszTable);
  const bool bSource = TMLI_bMemeNom(pszTable, pclLiaison->pszGetFicSource());
  const bool bRelie = TMLI_bMemeNom(pszTable, pclLiaison->pszGetFicRelie());
  if (bFiltre && !bSource && !bRelie) return;
  struct STCote {
    const wchar_t* pszTable;
    const wchar_t* pszRubrique;
    int nMin, nMax;
  };
  // The cardinalities are 16-bit signed in the record.
  const STCote stSource{pclLiaison->pszGetFicSource(), pclLiaison->pszGetRubSource(),
                        static_cast<i16>(pclLiaison->eGetCardMinSource()),
                        static_cast<i16>(pclLiaison->eGetCardMaxSource())};
  // Without the narrowing to 16 bits, a stored 0xFFFF would be read as 65535 and written as a
  // number; narrowed, it is -1 and is written N.
  const STCote stRelie{pclLiaison->pszGetFicRelie(), pclLiaison->pszGetRubRelie(),
                       static_cast<i16>(pclLiaison->eGetCardMinRelie()),
                       static_cast<i16>(pclLiaison->eGetCardMaxRelie())};
  // The filtered table's side comes first in the line, so the reader finds it in the same fields
  // for each link. A link from the table to itself keeps the order source, then related.
  const bool bRelieDabord = bFiltre && bRelie && !bSource;
  // The line break goes before each line but the first, so the list has none at its end.
  if (*pclTexte->pszGet() != 0) pclTexte->Add(L"\r\n");
  pclTexte->Add(TMLI_Texte(pclLiaison->pszGetNom()));
  for (const STCote* p : {bRelieDabord ? &stRelie : &stSource, bRelieDabord ? &stSource : &stRelie}) {
    // The longest text two 16-bit values can give is "-32768,-32768", 13 characters and the
    // terminator, which fits in 16.
    wchar_t szCard[16];
    __BuildCardinalityString(szCard, 16, p->nMin, p->nMax);
    pclTexte->Add(L'\t');
    pclTexte->Add(TMLI_Texte(p->pszTable));
    pclTexte->Add(L'\t');
    pclTexte->Add(TMLI_Texte(p->pszRubrique));
    pclTexte->Add(L'\t');
    pclTexte->Add(szCard);
  }
  if ((nOptions & kLIAISON_REGLES) != 0) {
    const u32 n = pclLiaison->nGetContrainte();
    pclTexte->Add(L'\t');
    // Each code has its own three bits in the constraint word. For 0x09 the first code finds 0x08
    // and is 2023, the second finds 0x01 and is 2022; a code with none of its bits set is
    // kREGLE_AUCUNE.
    pclTexte->AddI4(TMLI_eRegle(n, 0x02, 0x08, 0x20));
    pclTexte->Add(L'\t');
    pclTexte->AddI4(TMLI_eRegle(n, 0x01, 0x04, 0x10));
  }
}

void CTableManager::__xMakeLinkDescriptionList(wchar_t** ppszSortie, CAnalysis* pclAnalyse, const wchar_t* pszTable,
                                               unsigned int nOptions) {
  *ppszSortie = nullptr;
  // xHListeLiaison relies on this test: it passes a null analysis when there is none open or when
  // the version of the file cannot be opened.
  if (pclAnalyse == nullptr) xThrowError(kTM_SOURCE, 1403, kTMLI_PAS_D_ANALYSE);
  // A filter on a table that the analysis does not know is an error and not an empty list. The
  // analysis raises it, so that the message can carry the name of its file.
  if (TMLI_bFiltre(pszTable) && !pclAnalyse->bTableNameExists(pszTable, false, false))
    pclAnalyse->__xThrowErreur(kTM_SOURCE, 1404, pszTable, kTMLI_TABLE_INCONNUE, pszTable,
                               pclAnalyse->pszGetOpenFileName());
  CTString clTexte;
  CVJDInfoLiaison clLiaison(pclAnalyse);
  // Links are numbered from 0 without gaps, and the first number refused ends the list. The
  // counter is wider than 16 bits, since a 16-bit one could never pass 0xFFFF and end the loop.
  for (u32 i = 0; i <= 0xFFFF; ++i) {
    if (!pclAnalyse->xbGetInfoLiaison(i, &clLiaison)) break;
    if (clLiaison.nGetContrainte() == kCONTRAINTE_HIERARCHIQUE) continue;
    __xAddLinkDescription(&clTexte, &clLiaison, pszTable, nOptions);
  }
  // With no link to list, the text is empty and the caller still gets a block to free.
  const wchar_t* psz = clTexte.pszGet();
  *ppszSortie = TMLI_pszCopie(psz, std::wcslen(psz));
}

// Lists links from one of three origins: the context's own analysis without a source, a connection
// of that name, or an analysis file. The output is null until a list has been made.
void CTableManager::xHListeLiaison(wchar_t** ppszSortie, const wchar_t* pszTable, const wchar_t* pszSource,
                                   const wchar_t* pszMotDePasse, unsigned int nOptions) {
  *ppszSortie = nullptr;
  const CSection cs(this);
  const bool bSource = pszSource != nullptr && *pszSource != 0;
  const bool bMotDePasse = pszMotDePasse != nullptr && *pszMotDePasse != 0;
  // A source given with a password can only be an analysis file, so it is not tried as a
  // connection. False from the call means that the source is no connection, or a local one, and it
  // is then read as a file name.
  if (bSource && !bMotDePasse && __xbHListeLiaisonNACS(ppszSortie, pszTable, pszSource, nOptions)) return;
  if (!bSource) {
    __xMakeLinkDescriptionList(ppszSortie, m_pclAnalysis, pszTable, nOptions);
    return;
  }
  u16 wVersion = 0;
  bool bLue = false;
  try {
    bLue = CVJDANALYSE::xbGetVersion(pszSource, &wVersion);
  } catch (const CXError&) {
    // An error while reading the version is turned into the same message as an unreadable file.
    bLue = false;
  }
  // The high byte of the version is the major number: 0x0500 gives 5, which is refused here along
  // with 4.
  const unsigned int nMajeure = static_cast<unsigned int>(wVersion >> 8);
  if (!bLue || nMajeure == 4 || nMajeure == 5)
    xThrowError(kTM_SOURCE, 1405, kTMLI_ANALYSE_ILLISIBLE, pszSource, L"7");
  // The analysis lives in this method and closes when it ends, so the list must be complete before
  // the return; its text is a copy and outlives it.
  CAnalysis clAnalyse;
  CAnalysis* pclAnalyse = nullptr;
  if (CVJDANALYSE::s_bIsVersionSupportedAndGreaterThan6(wVersion)) {
    clAnalyse.xOpen(pszSource, pszMotDePasse, nullptr, nullptr);
    pclAnalyse = &clAnalyse;
    nOptions &= ~kTMLI_OPTION_PROGRAMME;
  }
  __xMakeLinkDescriptionList(ppszSortie, pclAnalyse, pszTable, nOptions);
}

// Returns true when the source was a connection and the list came from it, false when the caller
// should treat the source as a file. Errors other than an unknown connection go on to the caller.
bool CTableManager::__xbHListeLiaisonNACS(wchar_t** ppszSortie, const wchar_t* pszTable, const wchar_t* pszConnexion,
                                          unsigned int nOptions) {
  *ppszSortie = nullptr;
  CNAQBConnectionDescription* pclDesc = nullptr;
  try {
    pclDesc = xpclGetNewConnexionDescription(pszConnexion, 1);
  } catch (const CXError& cl) {
    if (cl.nGetUserErrorCode() == kTMLI_CONNEXION_INCONNUE) return false;
    throw;
  }
  if (pclDesc == nullptr) return false;
  // The new description is held here, whichever list method uses it, and let go at the end or on
  // an error.
  const CTenueReference<CNAQBConnectionDescription> clTenue(pclDesc);
  switch (pclDesc->eGetProvider()) {
    case CNAQBConnectionDescription::kPROVIDER_LOCAL:
      return false;
    case CNAQBConnectionDescription::kPROVIDER_SERVEUR:
      xHListeLiaisonCS(ppszSortie, pszTable, pclDesc, nOptions);
      return true;
    default:
      xHListeLiaisonNA(ppszSortie, pszTable, pclDesc, nOptions);
      return true;
  }
}

void CTableManager::xHListeLiaisonCS(wchar_t** ppszSortie, const wchar_t* pszTable, CNAQBConnectionDescription* pclDesc,
                                     unsigned int nOptions) {
  *ppszSortie = nullptr;
  const CSection cs(this);
  CNAQBConnection* pclConnexion = xpclGetConnection(pclDesc, 1, 1);
  CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  if (pclClient == nullptr) xThrowError(kTM_SOURCE, 1406, kQB_ERREUR_GPF);
  const wchar_t* pszSource = pclDesc->pszGetConnectionDataBase();
  // The need for identifiers is checked before anything is sent, so that a server without that
  // function gives a clear error.
  if ((nOptions & kTMLI_OPTION_IDENTIFIANTS) != 0 && !pclClient->vbIsFoncSupported(CQBClient::kFONC_LISTE_IDENTIFIANTS))
    xThrowError(kTM_SOURCE, 1407, kTMLI_FONCTION_SERVEUR, pszSource);
  std::wstring sTable = TMLI_Texte(pszTable);
  // A table known to the context is sent under its physical name, the one the server knows. A name
  // unknown here goes as it was given, and the server judges it.
  if (TMLI_bFiltre(pszTable) && bTableNameExists(pszTable, static_cast<signed char>(1))) {
    // A query or a snapshot of the context has no links on the server.
    if (const CDataAccess* pclAcces = pclGetUserDataAccessIfOpened(pszTable)) {
      // This return leaves the output null, whereas a server that finds no link leads to an empty
      // text below.
      if (pclAcces->vbQuery()) return;
    }
    xGetPhysicalNameCS(pszTable, &sTable);
  }
  wchar_t* psz = nullptr;
  _CXErrorModule7 clErreur;
  const u32 dw = pclClient->dwHListeLiaison(nGetIdContexte(), sTable.c_str(), nOptions, &psz, &clErreur);
  // Any status but success is an error here, and a text that may already have been received is
  // freed before the throw. The source is added so that the message names the server.
  if (dw != CQBClient::kSTATUT_SUCCES) {
    delete[] psz;
    clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pszSource);
    throw clErreur;
  }
  if (psz == nullptr) psz = TMLI_pszCopie(L"", 0);
  *ppszSortie = psz;
}

void CTableManager::xHListeLiaisonNA(wchar_t** ppszSortie, const wchar_t* pszTable, CNAQBConnectionDescription* pclDesc,
                                     unsigned int nOptions) {
  *ppszSortie = nullptr;
  const int nDll = CHashNativeDriver::nGetNumNativeDll(pclDesc->eGetProvider());
  if (nDll < 0 || gpclQBManager == nullptr)
    xThrowError(kTM_SOURCE, 1408, kTMLI_FOURNISSEUR, pclDesc->pszGetConnectionProvider());
  const CHashNativeDriver::CEmprunt clPilote(gpclQBManager->clGetDrivers(), nDll);
  INADriver* piDriver = clPilote.piGet();
  // bListLinks is called only on drivers of version 2 or more. For an older one the error names
  // the library file, with an empty name when the file name cannot be had.
  if (piDriver->nGetVersion() < 2) {
    wchar_t szFichier[kTAILLE_CHEMIN_DLL + 1] = {};
    _CXErrorModule7 clShop;
    if (CInformationDLL::ms_piLibShop == nullptr || !CInformationDLL::ms_piLibShop->bGetNomDLL(nDll, szFichier, &clShop))
      szFichier[0] = 0;
    szFichier[kTAILLE_CHEMIN_DLL] = 0;
    xThrowError(kTM_SOURCE, 1409, kTMLI_DRIVER_ANCIEN, szFichier, kTMLI_MOTEUR);
  }
  STNAValeur stValeur;
  // The driver fills stValeur in its own form, with null sent as an empty table name;
  // s_sNativeText turns it into the wide text that is copied out.
  if (!piDriver->bListLinks(&stValeur, TMLI_Texte(pszTable), nullptr, pclDesc, s_byNativeListOptions(nOptions)))
    CHashNativeDriver::s_xThrowDriverError(piDriver, kTM_SOURCE, 1410);
  const std::wstring s = s_sNativeText(stValeur);
  *ppszSortie = TMLI_pszCopie(s.c_str(), s.size());
}

// ---- Links the program describes.

bool CTableManager::__xbCheckLinkCS(const wchar_t* pszNom, CNAQBConnectionDescription* pclPrimaire,
                                    CNAQBConnectionDescription* pclEtranger) {
  // Tells whether a link concerns a server. Neither table on one gives false, both on the same
  // server gives true. Two different servers, or one table on a server and the other not, raise an
  // error, because no single server could then hold the link.
  const auto bServeur = [](const CNAQBConnectionDescription* p) {
    return p != nullptr && p->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR;
  };
  const bool bPrimaire = bServeur(pclPrimaire);
  const bool bEtranger = bServeur(pclEtranger);
  if (!bPrimaire && !bEtranger) return false;
  if (bPrimaire && bEtranger) {
    if (pclPrimaire->bUseSameServerQBCS(nullptr, pclEtranger)) return true;
    xThrowError(kTM_SOURCE, 1411, kTMLI_DEUX_SERVEURS, TMLI_Texte(pszNom));
  }
  xThrowError(kTM_SOURCE, 1412, kTMLI_UN_SERVEUR, TMLI_Texte(pszNom));
}

// Sends the link to the server of its tables and returns false, with nothing sent, when they are
// not on a server. Both connections are opened, because the request carries the session of each
// side.
bool CTableManager::__bxHDecritLiaisonCS(CLink* pclLien) {
  const CSection cs(this);
  CNAQBConnectionDescription* pclPrimaire = xpclGetNAQBConnectionDescription(pclLien->pzGetTablePrimary());
  const CTenueReference<CNAQBConnectionDescription> clTenue1(pclPrimaire, true);
  CNAQBConnectionDescription* pclEtranger = xpclGetNAQBConnectionDescription(pclLien->pzGetTableForeign());
  const CTenueReference<CNAQBConnectionDescription> clTenue2(pclEtranger, true);
  if (!__xbCheckLinkCS(pclLien->pzGetName(), pclPrimaire, pclEtranger)) return false;
  CNAQBConnection* pclCnxPrimaire = xpclGetConnection(pclPrimaire, 1, 1);
  CNAQBConnection* pclCnxEtrangere = xpclGetConnection(pclEtranger, 1, 1);
  CQBClient* pclClient = pclCnxPrimaire != nullptr ? pclCnxPrimaire->pclGetClient() : nullptr;
  if (pclClient == nullptr || pclCnxEtrangere == nullptr) xThrowError(kTM_SOURCE, 1413, kQB_ERREUR_GPF);
  const CQBClient::CPair clPair(pclClient);
  CVJBuffer clPartie;
  std::wstring sPhysiquePrimaire;
  std::wstring sPhysiqueEtrangere;
  // The server receives each table under two names, the physical one and the one used in the
  // context, so both are worked out before the buffer is filled.
  xGetPhysicalNameCS(pclLien->pzGetTablePrimary(), &sPhysiquePrimaire);
  xGetPhysicalNameCS(pclLien->pzGetTableForeign(), &sPhysiqueEtrangere);
  // The order of the parts is the format of the message: seven texts, four 32-bit numbers, then
  // three bytes. A change of order here must go with one on the server.
  for (const wchar_t* psz : {pclLien->pzGetName(), sPhysiquePrimaire.c_str(), pclLien->pzGetTablePrimary(),
                             pclLien->pzGetItemPrimary(), sPhysiqueEtrangere.c_str(), pclLien->pzGetTableForeign(),
                             pclLien->pzGetItemForeign()})
    CSerialiseClientServeur::SetNullableString(&clPair, &clPartie, psz);
  // A negative bound travels as its 32-bit pattern: -1 is sent as 0xFFFFFFFF.
  for (int n : {pclLien->nGetPrimaryMin(), pclLien->nGetPrimaryMax(), pclLien->nGetForeignMin(),
                pclLien->nGetForeignMax()})
    CQBClient::s_Ajoute32(&clPartie, static_cast<u32>(n));
  // The delete rule comes before the update rule, each cut to one byte.
  const u8 abyFin[3] = {1, static_cast<u8>(pclLien->eGetOnDeleteRule()), static_cast<u8>(pclLien->eGetOnUpdateRule())};
  clPartie.Set(abyFin, 3);
  _CXErrorModule7 clErreur;
  const u32 dw = pclClient->dwHDecritLiaison(
      nGetIdContexte(), pclPrimaire->pszGetConnectionDefaultDataBase(), pclEtranger->pszGetConnectionDefaultDataBase(),
      pclClient->vnGetNumeroSession(), pclCnxEtrangere->pclGetClient() != nullptr
                                           ? pclCnxEtrangere->pclGetClient()->vnGetNumeroSession()
                                           : 0,
      clPartie, &clErreur);
  if (dw == CQBClient::kSTATUT_ERREUR || dw == CQBClient::kSTATUT_AUCUNE_REPONSE) throw clErreur;
  return true;
}

// Adds a link described by the program. Every local check comes first, then the server is told,
// and only then do the items and the cache change, so a refusal at any earlier step leaves the
// context as it was. On success the description has moved out of pclLien into the new link.
void CTableManager::xHDecritLiaison(CLink* pclLien) {
  const CSection cs(this);
  pclLien->xCheckDescription();
  const wchar_t* pszNom = pclLien->pzGetName();
  if (bLinkNameExists(pszNom)) xThrowError(kTM_SOURCE, 1414, kTMLI_NOM_PRIS, pszNom);
  const wchar_t* pszTableP = pclLien->pzGetTablePrimary();
  const wchar_t* pszRubP = pclLien->pzGetItemPrimary();
  const wchar_t* pszTableE = pclLien->pzGetTableForeign();
  const wchar_t* pszRubE = pclLien->pzGetItemForeign();
  // The item of a table of the context; an error while looking counts as none.
  const auto pclRubrique = [this](const wchar_t* pszTable, const wchar_t* pszRubrique) -> CItem* {
    // Errors are held back here so that the caller can report which side of the link is missing,
    // with table, item and link names.
    try {
      if (!bTableNameExists(pszTable, static_cast<signed char>(0))) return nullptr;
      CTableDesc* pclDesc = xpclGetTableDesc(pszGetOriginalName(pszTable), nullptr);
      return pclDesc != nullptr ? pclDesc->pclGetItem(pszRubrique) : nullptr;
    } catch (const CXError&) {
      return nullptr;
    }
  };
  CItem* pclPrimaire = pclRubrique(pszTableP, pszRubP);
  if (pclPrimaire == nullptr) xThrowError(kTM_SOURCE, 1415, kTMLI_PRIMAIRE_ABSENTE, pszTableP, pszRubP, pszNom);
  CItem* pclEtranger = pclRubrique(pszTableE, pszRubE);
  if (pclEtranger == nullptr) xThrowError(kTM_SOURCE, 1416, kTMLI_ETRANGERE_ABSENTE, pszTableE, pszRubE, pszNom);
  // The primary item must identify one record, hence unique; the foreign item may repeat but must
  // be a key.
  if (!pclPrimaire->bUnique()) xThrowError(kTM_SOURCE, 1417, kTMLI_PRIMAIRE_NON_UNIQUE, pszTableP, pszRubP, pszNom);
  if (!pclEtranger->bIsKey()) xThrowError(kTM_SOURCE, 1418, kTMLI_ETRANGERE_NON_CLE, pszTableE, pszRubE, pszNom);
  const int eModification = pclLien->eGetOnUpdateRule();
  // Only the update rule counts for this refusal: a composed foreign key is accepted with any
  // other update rule than 2 or 3, whatever its delete rule.
  if (pclEtranger->bComposedKey() && (eModification == 2 || eModification == 3))
    xThrowError(kTM_SOURCE, 1419, kTMLI_COMPOSEE_CASCADE, pszTableE, pszRubE, pszNom);
  // Key values of the two sides are compared with each other, so size and type must both agree: a
  // 4-byte item cannot be linked to an 8-byte one, nor can two types of equal size.
  if (pclPrimaire->nGetLogicalSize(0) != pclEtranger->nGetLogicalSize(0) ||
      pclPrimaire->wGetKLType() != pclEtranger->wGetKLType())
    xThrowError(kTM_SOURCE, 1420, kTMLI_TAILLES, pszTableP, pszRubP, pszTableE, pszRubE, pszNom);
  m_clLinkCache.xCheckForeignKeyLink(pclLien);
  // The result is not needed: false only means that the tables are not on a server, and the link
  // is then kept in the context alone. A refusal by the server throws and stops here.
  __bxHDecritLiaisonCS(pclLien);
  auto* pclNouveau = new CLink();
  // Adopt takes over a reference already counted, so the count is raised first. The holder gives
  // that reference back however the method ends.
  pclNouveau->dwAddRef();
  CXUnknown<CLink> clNouveau;
  clNouveau.Adopt(pclNouveau);
  // The names read from pclLien above must not be used after this, since its description has
  // moved.
  pclNouveau->TransferDescription(pclLien);
  try {
    // The foreign side first: only its growth can fail among the items.
    pclEtranger->xAddLink(true, pclNouveau);
    pclPrimaire->xAddLink(false, pclNouveau);
    m_clLinkCache.xAddLinkInCache(pclNouveau);
  } catch (...) {
    // The caller gets the description back in its own object, so that it can still read or correct
    // the link after the error.
    pclLien->TransferDescription(pclNouveau);
    throw;
  }
}

}  // namespace vj
