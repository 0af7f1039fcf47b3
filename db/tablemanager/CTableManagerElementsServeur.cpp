// What the analysis or the program describes and a database server runs by
// itself: server triggers, server views and stored elements (queries and
// collections of procedures), registered on the server and checked against
// the opened analysis. Each request carries its arguments, then its parts:
// a trigger's tables and functions; the analysis GUID and one part per
// trigger or view checked; a view's settings and the text settings.
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLibrary.h"
#include "db/analysis/CVJDInfoVue.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/items/CItemNameExtractor.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/CTrigger.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"
#include "util/strings/CTStringArray.h"
#include "util/files/CDiskFile.h"
#include "util/platform/CVJGUID.h"

namespace vj {

namespace {

// Numbers of the errors raised here.
constexpr unsigned int kTMES_ERREUR_ANALYSE = 70108;
constexpr unsigned int kTMES_ERREUR_PAS_TABLE = 72123;
constexpr unsigned int kTMES_ERREUR_TYPE = 72605;
constexpr unsigned int kTMES_ERREUR_PAS_SERVEUR = 73225;
constexpr unsigned int kTMES_ERREUR_DEUX_SERVEURS = 73260;
constexpr unsigned int kTMES_ERREUR_VUE = 74302;
// Functions of the server.
constexpr u32 kTMES_FONC_ELEMENTS = 71;
constexpr u32 kTMES_FONC_TRIGGERS = 76;
constexpr u32 kTMES_FONC_VUES = 122;
// Kinds of stored elements.
constexpr u32 kTMES_GENRE_REQUETE = 5;
// The kind under which a content is registered for the server to fetch.
constexpr unsigned char kTMES_ID_CONTENU = 7;
// The option of an element sent from a file.
constexpr u32 kTMES_OPTION_FICHIER = 4;

void TMES_Guid(CQBClient::CChampsRequete* pcl, const wchar_t* pszGUID) {
  CVJGUID cl;
  cl.ChaineVersGUID(pszGUID);
  pcl->octets(&cl.m_stGUID, sizeof(cl.m_stGUID));
}

void TMES_Guid(CVJBuffer* pcl, const wchar_t* pszGUID) {
  CVJGUID clGuid;
  clGuid.ChaineVersGUID(pszGUID);
  pcl->Set(&clGuid.m_stGUID, sizeof(clGuid.m_stGUID));
}

void TMES_16(CVJBuffer* pcl, u16 n) {
  const u8 ab[2] = {static_cast<u8>(n), static_cast<u8>(n >> 8)};
  pcl->Set(ab, 2);
}

// A name without the leading "./" or ".\" of a relative server name.
const wchar_t* TMES_pszSansPoint(const std::wstring& s) {
  const wchar_t* psz = s.c_str();
  if (psz[0] == L'.' && (psz[1] == L'/' || psz[1] == L'\\')) psz += 2;
  return psz;
}

// The names of a function list, split at commas and line ends, blanks
// around them removed; "*" may stand among other names.
std::vector<std::wstring> TMES_tabNoms(const wchar_t* psz) {
  std::vector<std::wstring> tab;
  if (psz == nullptr) return tab;
  std::wstring sNom;
  const auto Ajoute = [&tab, &sNom] {
    const std::size_t nDebut = sNom.find_first_not_of(L" \t");
    if (nDebut != std::wstring::npos) tab.push_back(sNom.substr(nDebut, sNom.find_last_not_of(L" \t") - nDebut + 1));
    sNom.clear();
  };
  for (; *psz != 0; ++psz) {
    if (*psz == L',' || *psz == L'\r' || *psz == L'\n')
      Ajoute();
    else
      sNom += *psz;
  }
  Ajoute();
  return tab;
}

CAnalysis* TMES_xpclAnalyse(CAnalysis* pcl, unsigned int nPoint) {
  if (pcl == nullptr) xThrowError(tmserveur::kSOURCE, nPoint, kTMES_ERREUR_ANALYSE);
  return pcl;
}

const wchar_t* TMES_psz(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// The stored element of the analysis of that name: kind 5 a query, any
// other a collection.
void TMES_xLitElement(CAnalysis* pclAnalyse, const wchar_t* pszNom, u32 nKind, CVJDInfoLibrary* pcl) {
  if (nKind == kTMES_GENRE_REQUETE)
    pclAnalyse->xGetQueryInfoByName(pszNom, pcl);
  else
    pclAnalyse->xGetCollectionInfoByName(pszNom, pcl);
}

// An id in the engine manager's registry, forgotten on every road.
class CTMES_IdContenu {
 public:
  explicit CTMES_IdContenu(const void* p)
      : m_nId(gpclQBManager != nullptr ? gpclQBManager->dwGetIdFromObject(p, kTMES_ID_CONTENU) : 0) {}
  ~CTMES_IdContenu() {
    if (gpclQBManager != nullptr && m_nId != 0) gpclQBManager->RemoveId(m_nId);
  }
  CTMES_IdContenu(const CTMES_IdContenu&) = delete;
  CTMES_IdContenu& operator=(const CTMES_IdContenu&) = delete;
  u32 nGet() const { return m_nId; }

 private:
  u32 m_nId;
};

}  // namespace

void CTableManager::_xSerializeTableListe(CVJBuffer* pclPartie, CNAQBConnection** ppclCnx, const wchar_t* pszTables) {
  std::vector<std::wstring> tabNoms;
  if (pszTables != nullptr && *pszTables != 0) {
    CItemNameExtractor clExtracteur;
    clExtracteur.xExtraction(pszTables, &tabNoms, false);
  }
  __xSerializeTableNames(pclPartie, ppclCnx, &tabNoms, 155, TMES_psz(pszTables));
}

void CTableManager::_xSerializeTableListe(CVJBuffer* pclPartie, CNAQBConnection** ppclCnx,
                                          const CTStringArray* ptabTables) {
  std::vector<std::wstring> tabNoms;
  const int n = ptabTables != nullptr ? ptabTables->nGetNbElement() : 0;
  for (int i = 0; i < n; ++i) {
    const CTString* pcl = (*ptabTables)[i];
    tabNoms.emplace_back(pcl != nullptr ? pcl->pszGet() : L"");
  }
  const std::wstring sPremier = tabNoms.empty() ? L"" : tabNoms.front();
  __xSerializeTableNames(pclPartie, ppclCnx, &tabNoms, 159, sPremier.c_str());
}

void CTableManager::__xSerializeTableNames(CVJBuffer* pclPartie, CNAQBConnection** ppclCnx,
                                           std::vector<std::wstring>* ptabNoms, unsigned int nPoint,
                                           const wchar_t* pszSansConnexion) {
  // nPoint names the form's first refusal; the next three follow it.
  const bool bDonnee = *ppclCnx != nullptr;
  CNAQBConnection* pclCnx = *ppclCnx;
  for (std::wstring& sNom : *ptabNoms) {
    if (bTableNameExists(sNom.c_str(), 1)) {
      if (!bDonnee) {
        CNAQBConnection* pclTable = xpclGetQBServer(sNom.c_str(), true);
        if (pclTable == nullptr) xThrowError(tmserveur::kSOURCE, nPoint, kTMES_ERREUR_PAS_SERVEUR);
        if (pclCnx == nullptr) {
          pclCnx = pclTable;
        } else if (pclTable != pclCnx) {
          xThrowError(tmserveur::kSOURCE, nPoint + 1, kTMES_ERREUR_DEUX_SERVEURS, tmserveur::pszNomConnexion(pclTable),
                      tmserveur::pszNomConnexion(pclCnx));
        }
      }
      std::wstring sPhysique;
      xGetPhysicalNameCS(sNom.c_str(), &sPhysique);
      sNom = std::move(sPhysique);
    } else if (!bDonnee) {
      xThrowError(tmserveur::kSOURCE, nPoint + 2, kTMES_ERREUR_PAS_TABLE, sNom.c_str());
    }
  }
  if (pclCnx == nullptr) xThrowError(tmserveur::kSOURCE, nPoint + 3, kTMES_ERREUR_PAS_TABLE, pszSansConnexion);
  CQBClient::CChampsRequete clChamps(tmserveur::xpclClient(pclCnx));
  clChamps.n32(static_cast<u32>(ptabNoms->size()));
  for (const std::wstring& sNom : *ptabNoms) clChamps.s(TMES_pszSansPoint(sNom));
  pclPartie->Set(clChamps.clGet().pGetBuffer(), static_cast<unsigned long>(clChamps.clGet().dwGetSize()));
  *ppclCnx = pclCnx;
}

void CTableManager::_xSerializeFuncListe(CVJBuffer* pclPartie, const wchar_t* pszFonctions) {
  const std::vector<std::wstring> tabNoms = TMES_tabNoms(pszFonctions);
  bool bToutes = false;
  for (const std::wstring& s : tabNoms) bToutes = bToutes || s == L"*";
  if (bToutes) {
    CQBClient::s_Ajoute32(pclPartie, 5);
    for (const CTrigger::STFonction& st : CTrigger::sTabQBFunction) TMES_16(pclPartie, static_cast<u16>(st.nId));
    return;
  }
  // Every name checked before anything is written.
  std::vector<u16> tabId;
  tabId.reserve(tabNoms.size());
  for (const std::wstring& s : tabNoms) tabId.push_back(static_cast<u16>(CTrigger::sxnGetTriggerFunctionID(s.c_str())));
  CQBClient::s_Ajoute32(pclPartie, static_cast<u32>(tabId.size()));
  for (u16 w : tabId) TMES_16(pclPartie, w);
}

void CTableManager::xHDecritTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger) {
  CAnalysis* pclAnalyse = TMES_xpclAnalyse(m_pclAnalysis, 148);
  CVJDInfoTrigger clTrigger(pclAnalyse);
  pclAnalyse->xGetInfoTrigger(pszTrigger, &clTrigger);
  CTStringArray tabTables;
  pclAnalyse->xGetTriggerTableList(clTrigger.qwGetIdentifiant(), &tabTables);
  std::wstring sTables;
  for (int i = 0; i < tabTables.nGetNbElement(); ++i) {
    if (i != 0) sTables += L",";
    sTables += tabTables[i]->pszGet();
  }
  CNAQBConnection* pclCnx = pszConnexion != nullptr && *pszConnexion != 0 ? xpclGetConnectionCS(pszConnexion) : nullptr;
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  CVJBuffer* pclPartie = clParties.pclGetBufferPourAjoutPartie();
  _xSerializeTableListe(pclPartie, &pclCnx, sTables.c_str());
  const std::vector<u32>& tabFonctions = *clTrigger.pclGetTabFonctionH();
  CQBClient::s_Ajoute32(pclPartie, static_cast<u32>(tabFonctions.size()));
  for (u32 n : tabFonctions) TMES_16(pclPartie, static_cast<u16>(n));
  clParties.bFinBufferPourAjoutPartie();
  clParties.bTermineSerialisation();
  tmserveur::xExige(pclCnx, kTMES_FONC_TRIGGERS, 149);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.s(clTrigger.pszGetNom()).s(clTrigger.pszGetProcedure()).n8(clTrigger.eTriggerType() == 1 ? 1 : 0);
  TMES_Guid(&clChamps, pclAnalyse->pszGetGUIDAnalyse());
  clChamps.n32(clTrigger.dwGetVersion());
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_AJOUTE_TRIGGER, clChamps, &clParties.clGetCorps(),
                                                 nullptr, &clErreur),
                      clErreur, pclCnx);
}

void CTableManager::xHDecritTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger,
                                           const wchar_t* pszProcedure, int nType, const wchar_t* pszTables,
                                           const wchar_t* pszFonctions) {
  if (nType != 1 && nType != 2)
    xThrowError(tmserveur::kSOURCE, 150, kTMES_ERREUR_TYPE, std::to_wstring(nType).c_str(),
                pszFonctions != nullptr ? pszFonctions : L"", pszProcedure != nullptr ? pszProcedure : L"");
  CNAQBConnection* pclCnx = pszConnexion != nullptr && *pszConnexion != 0 ? xpclGetConnectionCS(pszConnexion) : nullptr;
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  CVJBuffer* pclPartie = clParties.pclGetBufferPourAjoutPartie();
  _xSerializeTableListe(pclPartie, &pclCnx, pszTables);
  _xSerializeFuncListe(pclPartie, pszFonctions);
  clParties.bFinBufferPourAjoutPartie();
  clParties.bTermineSerialisation();
  tmserveur::xExige(pclCnx, kTMES_FONC_TRIGGERS, 151);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.s(pszTrigger).s(pszProcedure).n8(nType == 1 ? 1 : 0);
  TMES_Guid(&clChamps, nullptr);
  clChamps.n32(0);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_AJOUTE_TRIGGER, clChamps, &clParties.clGetCorps(),
                                                 nullptr, &clErreur),
                      clErreur, pclCnx);
}

void CTableManager::xHCreateTriggerServeur(const wchar_t* pszTrigger) {
  if (pszTrigger != nullptr && *pszTrigger != 0 && std::wcscmp(pszTrigger, L"*") != 0) {
    xHDecritTriggerServeur(nullptr, pszTrigger);
    return;
  }
  CAnalysis* pclAnalyse = TMES_xpclAnalyse(m_pclAnalysis, 148);
  // The names first: each description enumerates the analysis again.
  std::vector<std::wstring> tabNoms;
  CVJDInfoTrigger clTrigger(pclAnalyse);
  void* pCurseur = pclAnalyse->StartEnumTrigger();
  while (pclAnalyse->xbEnumNextTrigger(&pCurseur, &clTrigger)) tabNoms.emplace_back(TMES_psz(clTrigger.pszGetNom()));
  for (const std::wstring& s : tabNoms) xHDecritTriggerServeur(nullptr, s.c_str());
}

void CTableManager::xHListeTriggerServeur(wchar_t** ppszResultat, const wchar_t* pszConnexion,
                                          const wchar_t* pszTables) {
  *ppszResultat = nullptr;
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMES_FONC_TRIGGERS, 154);
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  _xSerializeTableListe(clParties.pclGetBufferPourAjoutPartie(), &pclCnx, pszTables);
  clParties.bFinBufferPourAjoutPartie();
  clParties.bTermineSerialisation();
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(0);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_LISTE_TRIGGER, clChamps, &clParties.clGetCorps(),
                                                 &clReponse, &clErreur),
                      clErreur, pclCnx);
  *ppszResultat = tmserveur::xpszTexte(pclCnx, clReponse);
}

CNAQBConnection* CTableManager::_xGetConnexionTriggerServeur(const wchar_t* psz1, const wchar_t* psz2,
                                                            const wchar_t* psz3, const wchar_t** ppszTrigger,
                                                            const wchar_t** ppszTables) {
  if (psz3 != nullptr && *psz3 != 0) {
    *ppszTrigger = psz2;
    *ppszTables = psz3;
    return xpclGetConnectionCS(psz1);
  }
  CNAQBConnectionDescription* pclDesc = nullptr;
  if (psz1 != nullptr && *psz1 != 0) pclDesc = xpclGetNewConnexionDescription(psz1, 0);
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
  if (pclDesc != nullptr) {
    if (pclDesc->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR)
      xThrowError(tmserveur::kSOURCE, 104, kTMES_ERREUR_PAS_SERVEUR);
    *ppszTrigger = psz2;
    *ppszTables = psz3;
    return xpclGetConnectionCS(psz1);
  }
  *ppszTrigger = psz1;
  *ppszTables = psz2;
  return nullptr;
}

void CTableManager::_xRequeteTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                                           u32 nRequete, unsigned int nPoint, const bool* pbActif) {
  const wchar_t* pszTrigger = nullptr;
  const wchar_t* pszTables = nullptr;
  CNAQBConnection* pclCnx = _xGetConnexionTriggerServeur(psz1, psz2, psz3, &pszTrigger, &pszTables);
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  _xSerializeTableListe(clParties.pclGetBufferPourAjoutPartie(), &pclCnx, pszTables);
  clParties.bFinBufferPourAjoutPartie();
  clParties.bTermineSerialisation();
  tmserveur::xExige(pclCnx, kTMES_FONC_TRIGGERS, nPoint);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.s(pszTrigger);
  if (pbActif != nullptr) clChamps.n8(*pbActif ? 1 : 0);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(nRequete, clChamps, &clParties.clGetCorps(), nullptr, &clErreur),
                      clErreur, pclCnx);
}

void CTableManager::xHDetruitTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  _xRequeteTriggerServeur(psz1, psz2, psz3, CQBClient::kREQUETE_DETRUIT_TRIGGER, 153, nullptr);
}

void CTableManager::xHActiveTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                                           bool bActif) {
  _xRequeteTriggerServeur(psz1, psz2, psz3, CQBClient::kREQUETE_ACTIVE_TRIGGER, 152, &bActif);
}

void CTableManager::xHCheckTrigger(const wchar_t* pszConnexion, u32* pnNombre, stTRIGGER_CHECK** ppTab) {
  *pnNombre = 0;
  *ppTab = nullptr;
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMES_FONC_TRIGGERS, 146);
  CAnalysis* pclAnalyse = TMES_xpclAnalyse(m_pclAnalysis, 147);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  TMES_Guid(clParties.pclGetBufferPourAjoutPartie(), pclAnalyse->pszGetGUIDAnalyse());
  clParties.bFinBufferPourAjoutPartie();
  CVJDInfoTrigger clTrigger(pclAnalyse);
  void* pCurseur = pclAnalyse->StartEnumTrigger();
  while (pclAnalyse->xbEnumNextTrigger(&pCurseur, &clTrigger)) {
    CQBClient::CChampsRequete cl(pclClient);
    cl.s(clTrigger.pszGetNom()).n32(clTrigger.dwGetVersion());
    CVJBuffer* pclPartie = clParties.pclGetBufferPourAjoutPartie();
    pclPartie->Set(cl.clGet().pGetBuffer(), static_cast<unsigned long>(cl.clGet().dwGetSize()));
    clParties.bFinBufferPourAjoutPartie();
  }
  clParties.bTermineSerialisation();
  const CQBClient::CChampsRequete clChamps(pclClient);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_CHECK_TRIGGER, clChamps, &clParties.clGetCorps(),
                                                 &clReponse, &clErreur),
                      clErreur, pclCnx);
  std::vector<CQBClient::STCheckCS> tab;
  if (!CQBClient::s_bLitCheck(tmserveur::bUnicode(pclCnx), false, clReponse.pGetBuffer(), clReponse.dwGetSize(), &tab))
    xThrowError(tmserveur::kSOURCE, 197, kQB_ERREUR_GPF);
  if (tab.empty()) return;
  auto p = std::make_unique<stTRIGGER_CHECK[]>(tab.size());
  for (std::size_t i = 0; i < tab.size(); ++i) {
    p[i].sNom = std::move(tab[i].sNom);
    p[i].nValeur = tab[i].nValeur;
  }
  *ppTab = p.release();
  *pnNombre = static_cast<u32>(tab.size());
}

void CTableManager::xHCheckView(const wchar_t* pszConnexion, u32* pnNombre, stVIEW_CHECK** ppTab) {
  *pnNombre = 0;
  *ppTab = nullptr;
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMES_FONC_VUES, 62);
  CAnalysis* pclAnalyse = TMES_xpclAnalyse(m_pclAnalysis, 75);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  TMES_Guid(clParties.pclGetBufferPourAjoutPartie(), pclAnalyse->pszGetGUIDAnalyse());
  clParties.bFinBufferPourAjoutPartie();
  CVJDInfoVue clVue;
  void* pCurseur = pclAnalyse->StartEnumVue();
  while (pclAnalyse->xbEnumNextVue(&pCurseur, &clVue)) {
    const stVJDInfoVue& st = clVue.stGet();
    CQBClient::CChampsRequete cl(pclClient);
    cl.s(st.sNom.pszGet()).s(st.sSQL.pszGet()).n32(st.nGeneration);
    cl.n8(static_cast<u8>(st.dwFlags & 1)).n8(static_cast<u8>((st.dwFlags >> 2) & 1));
    CVJBuffer* pclPartie = clParties.pclGetBufferPourAjoutPartie();
    pclPartie->Set(cl.clGet().pGetBuffer(), static_cast<unsigned long>(cl.clGet().dwGetSize()));
    clParties.bFinBufferPourAjoutPartie();
  }
  clParties.bTermineSerialisation();
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_pclContext != nullptr ? m_pclContext->nGetNumero() : 0);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_CHECK_VUE, clChamps, &clParties.clGetCorps(),
                                                 &clReponse, &clErreur),
                      clErreur, pclCnx);
  std::vector<CQBClient::STCheckCS> tab;
  if (!CQBClient::s_bLitCheck(tmserveur::bUnicode(pclCnx), true, clReponse.pGetBuffer(), clReponse.dwGetSize(), &tab))
    xThrowError(tmserveur::kSOURCE, 198, kQB_ERREUR_GPF);
  if (tab.empty()) return;
  auto p = std::make_unique<stVIEW_CHECK[]>(tab.size());
  for (std::size_t i = 0; i < tab.size(); ++i) {
    // A view of the analysis gives its own flag; another keeps the server's.
    CVJDInfoVue clAnalyse;
    p[i].byFlag = pclAnalyse->xbGetInfoVue(tab[i].sNom.c_str(), &clAnalyse)
                      ? static_cast<u8>(clAnalyse.stGet().dwFlags & 1)
                      : tab[i].byFlag;
    p[i].sNom = std::move(tab[i].sNom);
    p[i].nValeur = tab[i].nValeur;
  }
  *ppTab = p.release();
  *pnNombre = static_cast<u32>(tab.size());
}

void CTableManager::xHCreateViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, bool bOption1,
                                       bool bOption2) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMES_FONC_VUES, 63);
  CAnalysis* pclAnalyse = TMES_xpclAnalyse(m_pclAnalysis, 74);
  CVJDInfoVue clVue;
  if (!pclAnalyse->xbGetInfoVue(pszVue, &clVue)) xThrowError(tmserveur::kSOURCE, 169, kTMES_ERREUR_VUE, TMES_psz(pszVue));
  const stVJDInfoVue& st = clVue.stGet();
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  {
    CQBClient::CChampsRequete cl(pclClient);
    cl.n8(static_cast<u8>(st.dwFlags & 1)).n8(0).n8(0);
    TMES_Guid(&cl, pclAnalyse->pszGetGUIDAnalyse());
    cl.n32(st.nGeneration).n8(static_cast<u8>((st.dwFlags >> 2) & 1));
    cl.n8(static_cast<u8>((bOption1 ? 1 : 0) | (bOption2 ? 2 : 0)));
    CVJBuffer* pclPartie = clParties.pclGetBufferPourAjoutPartie();
    pclPartie->Set(cl.clGet().pGetBuffer(), static_cast<unsigned long>(cl.clGet().dwGetSize()));
    clParties.bFinBufferPourAjoutPartie();
  }
  __xEcritReglagesTexte(&clParties);
  clParties.bTermineSerialisation();
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_pclContext != nullptr ? m_pclContext->nGetNumero() : 0).s(pszVue).s(st.sSQL.pszGet());
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_CREE_VUE, clChamps, &clParties.clGetCorps(),
                                                 nullptr, &clErreur),
                      clErreur, pclCnx);
}

void CTableManager::xHDropViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, u8 by1, u8 by2, u8 by3) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMES_FONC_VUES, 64);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.s(pszVue).n8(by1).n8(by2).n8(by3);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_DETRUIT_VUE, clChamps, nullptr, nullptr, &clErreur),
                      clErreur, pclCnx);
}

void CTableManager::xHInfoViewServer(const wchar_t* pszConnexion, const wchar_t* pszVue, wchar_t** ppszSQL,
                                     u8* pbyFlag) {
  *ppszSQL = nullptr;
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMES_FONC_VUES, 191);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.s(pszVue);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(
      pclClient->dwRequeteChamps(CQBClient::kREQUETE_INFO_VUE, clChamps, nullptr, &clReponse, &clErreur), clErreur,
      pclCnx);
  std::wstring s;
  u8 by = 0;
  if (!CQBClient::s_bLitInfoVue(tmserveur::bUnicode(pclCnx), clReponse.pGetBuffer(), clReponse.dwGetSize(), &s, &by))
    xThrowError(tmserveur::kSOURCE, 199, kQB_ERREUR_GPF);
  if (!s.empty()) {
    auto p = std::make_unique<wchar_t[]>(s.size() + 1);
    std::wmemcpy(p.get(), s.c_str(), s.size() + 1);
    *ppszSQL = p.release();
  }
  *pbyFlag = by;
}

void CTableManager::_xUpdateElement(CNAQBConnection* pclCnx, const CVJDInfoLibrary& clElement, u32 nKind,
                                    u32 nOption) {
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  const std::vector<u8>* pContenu = clElement.pclGetBuffer();
  const CTMES_IdContenu clId(pContenu);
  CQBClient::CChampsRequete clChamps(pclClient);
  const std::wstring sVersion = std::to_wstring(clElement.dwGetVersion());
  clChamps.n32(nKind).n64(static_cast<u64>(clElement.qwGetIdent())).s(clElement.pszGetNom()).s(sVersion.c_str());
  clChamps.s(m_pclAnalysis != nullptr ? m_pclAnalysis->pszGetGUIDAnalyse() : L"").n32(nOption).n32(clId.nGet());
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_AJOUTE_VJL, clChamps, nullptr, nullptr, &clErreur),
                      clErreur, pclCnx);
}

void CTableManager::xUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszElement, u32 nKind, u32 nOption) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMES_FONC_ELEMENTS, 139);
  CAnalysis* pclAnalyse = TMES_xpclAnalyse(m_pclAnalysis, 141);
  if (pszElement == nullptr || std::wcscmp(pszElement, L"*") != 0) {
    CVJDInfoLibrary clElement(pclAnalyse);
    TMES_xLitElement(pclAnalyse, pszElement, nKind, &clElement);
    _xUpdateElement(pclCnx, clElement, nKind, nOption);
    return;
  }
  // The names first: a request may fail midway, the enumeration ended.
  std::vector<std::wstring> tabNoms;
  CVJDInfoLibrary clElement(pclAnalyse);
  void* pCurseur = pclAnalyse->StartEnumLibrary();
  while (pclAnalyse->xbEnumNextLibrary(&pCurseur, &clElement)) {
    if (clElement.wGetNbElement() != 0 && clElement.dwGetType(0) == nKind)
      tabNoms.emplace_back(TMES_psz(clElement.pszGetNom()));
  }
  for (const std::wstring& s : tabNoms) {
    CVJDInfoLibrary cl(pclAnalyse);
    TMES_xLitElement(pclAnalyse, s.c_str(), nKind, &cl);
    _xUpdateElement(pclCnx, cl, nKind, nOption);
  }
}

void CTableManager::xUpdateElement(const wchar_t* pszConnexion, const wchar_t* pszFichier, const wchar_t* pszElement,
                                   u32 nKind, u64 qwIdentifiant, const wchar_t* pszGUID, u32 nVersion) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMES_FONC_ELEMENTS, 139);
  std::vector<u8> tabContenu;
  {
    CDiskFile clFichier;
    clFichier.xOpen(pszFichier, IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE, IXStream::CREATE_OUVRE,
                    IXStream::FLAG_AUCUN, nullptr);
    const i64 nTaille = clFichier.xoGetSize();
    // A request body carries at most 4 GB.
    if (nTaille < 0 || nTaille > 0xFFFFFFFFll) xThrowError(tmserveur::kSOURCE, 140, kQB_ERREUR_GPF);
    tabContenu.resize(static_cast<std::size_t>(nTaille));
    u32 nLus = 0;
    if (nTaille != 0) clFichier.xRead(0, tabContenu.data(), static_cast<u32>(nTaille), &nLus);
    clFichier.Close();
    if (nLus != static_cast<u32>(nTaille)) xThrowError(tmserveur::kSOURCE, 140, kQB_ERREUR_GPF);
  }
  const CTMES_IdContenu clId(&tabContenu);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  const std::wstring sVersion = std::to_wstring(nVersion);
  clChamps.n32(nKind).n64(qwIdentifiant).s(pszElement).s(sVersion.c_str()).s(pszGUID);
  clChamps.n32(kTMES_OPTION_FICHIER).n32(clId.nGet());
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_AJOUTE_VJL, clChamps, nullptr, nullptr, &clErreur),
                      clErreur, pclCnx);
}

void CTableManager::xDeleteElement(const wchar_t* pszConnexion, const wchar_t* pszElement, u32 nKind) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMES_FONC_ELEMENTS, 139);
  u64 qwId = kELEMENT_INCONNU;
  u32 nGenre = nKind;
  if (m_pclAnalysis != nullptr) {
    CVJDInfoLibrary clElement(m_pclAnalysis);
    if (m_pclAnalysis->xbGetInfoLibrary(pszElement, &clElement) && clElement.wGetNbElement() != 0 &&
        (clElement.dwGetType(0) == kTMES_GENRE_REQUETE) == (nKind == kTMES_GENRE_REQUETE)) {
      qwId = static_cast<u64>(clElement.qwGetIdent());
      nGenre = clElement.dwGetType(0);
    }
  }
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(nGenre).n64(qwId).s(pszElement);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(
      pclClient->dwRequeteChamps(CQBClient::kREQUETE_SUPPRIME_VJL, clChamps, nullptr, nullptr, &clErreur), clErreur,
      pclCnx);
}

}  // namespace vj
