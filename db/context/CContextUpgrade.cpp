// The language's upgrade of data files to the analysis: for one table, a
// group or every table, whether the file needs rebuilding (its structure,
// its password) and may be rebuilt (its identifiers, its generation), then
// the rebuild itself: the old file opened under a temporary name, the new
// one made beside it (or in the backup directory), the records, indexes and
// memos carried over by the table, and the files exchanged. During a local
// rebuild the location list and journaling are off; both come back as they
// were, whatever happens.
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/access/CStatusTable.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRemoteGaugeManager.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/items/CRecord.h"
#include "db/items/CItem.h"
#include "db/manager/CGaugeMulti.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/files/CQBFile.h"
#include "db/table/CTableQB.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableAccess.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableDesc.h"
#include "include/IGaugeControl.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CDiskFileRecherche.h"
#include "util/files/CFindFile.h"

namespace vj {

namespace {

// Where the upgrade's errors come from (their internal reference).
constexpr unsigned int kCTXU_SOURCE = 52;
// The options the language may give; 0x40 is removed before the rebuild.
constexpr u32 kCTXU_OPTIONS = CUpgrade::kOPTION_MOT_DE_PASSE | CUpgrade::kOPTION_RETOUR_ARRIERE | 0x40;
constexpr u32 kCTXU_OPTION_RESERVEE = 0x40;
// The backup under a unique name, the journal kept in a backup.
constexpr u32 kCTXU_SAUVEGARDE_UNIQUE = 0x10;
constexpr u32 kCTXU_SAUVEGARDE_JOURNAL = 0x20;
// The comparison of the structures: names, strictly.
constexpr int kCTXU_COMPARAISON = CTableDesc::kSAME_NOMS | CTableDesc::kSAME_STRICT;
constexpr const wchar_t* kCTXU_JOURNAL_SAUVEGARDE = L".\\__JNLBackup";
// The connection through which a table of another kind is rebuilt as a
// local file (its name ends with U+0001, which no program's name holds).
constexpr const wchar_t* kCTXU_CNX_TEMPORAIRE = L"__CnxModifAuto\u0001";
constexpr int kCTXU_TYPE_LOCAL = 1;
// A file another process holds.
constexpr unsigned int kCTXU_VERROUILLE = 71303;
// An interrupted transaction in a transaction file of the directory.
constexpr unsigned int kCTXU_TRANSACTION_INTERROMPUE = 72514;

bool CtxU_bEtoile(const wchar_t* psz) { return psz != nullptr && psz[0] == L'*' && psz[1] == 0; }
bool CtxU_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }
std::wstring CtxU_sMinuscules(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s;
}
bool CtxU_bMemeTexte(const wchar_t* a, const wchar_t* b) {
  return wcscasecmp(a != nullptr ? a : L"", b != nullptr ? b : L"") == 0;
}

// Whether the file's description is already the new one: the items as a
// data file stores their flags (a flag a file cannot keep is no change),
// the same default record, the same physical name.
bool CtxU_bMemeStructure(CTableDesc* pclFichier, const CTableDesc* pclNouvelle) {
  CTableDesc* pclCible = pclNouvelle->xpclGetClone(0, false);
  const CTenueReference<CTableDesc> clTenue(pclCible, true);
  for (CItem* pclItem : pclCible->tabGetItems())
    pclItem->m_wContenu = static_cast<u16>((pclItem->m_wContenu & (CItem::kITEM_LOG | CItem::kITEM_CONTENU_2071)) |
                                           (pclItem->bStocke() ? 0 : CItem::kCONTENU_NON_STOCKE));
  if (pclFichier->pclGetDefaultRecord() == nullptr) pclFichier->xCreateDefaultRecord();
  if (pclCible->pclGetDefaultRecord() == nullptr) pclCible->xCreateDefaultRecord();
  const CRecord* pclA = pclFichier->pclGetDefaultRecord();
  const CRecord* pclB = pclCible->pclGetDefaultRecord();
  const bool bDefauts =
      pclA == pclB || (pclA != nullptr && pclB != nullptr && pclA->bSameContent(pclB, pclFichier->m_bNull && pclCible->m_bNull));
  return bDefauts && pclFichier->bHasSameDescriptionAs(pclCible, kCTXU_COMPARAISON, nullptr) &&
         CtxU_bMemeTexte(pclFichier->pszGetPhysicalName(), pclCible->pszGetPhysicalName());
}

// The gauge at its end, whatever it says.
void CtxU_JaugeAuMax(IGaugeControl* pi) {
  if (pi != nullptr) pi->Move(pi->nGetMax());
}

// The former password of an upgrade: the table's own when a table is named
// (its data-access parameters), else the one given; false: none.
bool CtxU_bAncienMotDePasse(CTableManager* pclTM, const wchar_t* pszTable, const wchar_t* pszDonne,
                            std::wstring* ps) {
  const wchar_t* psz = pszDonne;
  if (!CtxU_bVide(pszTable)) psz = pclTM->xpclGetDataAccessParameters(pszTable, nullptr, true, true)->pszGetPassword();
  *ps = psz != nullptr ? psz : L"";
  return psz != nullptr;
}

}  // namespace

// ---- The language's function.

bool CContext::bHUpdateTableKL(const wchar_t* pszFichier, unsigned int nOptions, const wchar_t* pszMotDePasse,
                               const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    const u32 n = xnCheckOptions(nOptions, kCTXU_OPTIONS);
    CVJDInfoGroupe clGroupe(m_clTableManager.pclGetAnalysis());
    const bool bGroupe = !CtxU_bEtoile(pszFichier) && __bEstGroupe(pszFichier, &clGroupe);
    if (!bGroupe && !CtxU_bEtoile(pszFichier))
      return __xbHUpdateTableKL(pszFichier, n, pszMotDePasse, pszRepertoireSauvegarde, piJauge);
    CListeFichiers clListe;
    __xListeFichiers(bGroupe ? &clGroupe : nullptr, false, &clListe);
    CGaugeMulti clJauges(piJauge);
    clJauges.SetNbPart(clListe.m_n > 0 ? clListe.m_n : 1);
    for (u32 i = 0; i < clListe.m_n; ++i) {
      // The failing table's rebuild recorded its own error: the tables
      // before it stay upgraded.
      if (!__xbHUpdateTableKL(clListe.m_p[i].pszDescription, n, pszMotDePasse, pszRepertoireSauvegarde,
                              clJauges.pclGetNextJauge()))
        return false;
    }
    return true;
  });
}

bool CContext::__xbHUpdateTableKL(const wchar_t* pszTable, u32 nOptions, const wchar_t* pszMotDePasse,
                                  const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge) {
  // A known table without files (on its server too): nothing to upgrade,
  // nothing made.
  if (m_clTableManager.bTableNameExists(pszTable, static_cast<signed char>(0)) && !xbHFichierExiste(pszTable))
    return true;
  CTableDesc* pclDesc = m_clTableManager.xpclGetTableDescForUpgrade(m_clTableManager.pszGetOriginalName(pszTable));
  pclDesc->dwAddRef();
  const CTenueReference<CTableDesc> clTenue(pclDesc, true);
  return xbHUpdateTable(pszTable, nOptions, pszMotDePasse, pclDesc, pszRepertoireSauvegarde, piJauge);
}

bool CContext::xbHUpdateTable(const wchar_t* pszTable, u32 nOptions, const wchar_t* pszMotDePasse,
                              CTableDesc* pclNouvelle, const wchar_t* pszRepertoireSauvegarde,
                              IGaugeControl* piJauge) {
  CNAQBConnectionDescription* pclCnx = m_clTableManager.xpclGetNAQBConnectionDescription(pszTable);
  const CTenueReference<CNAQBConnectionDescription> clCnx(pclCnx, true);
  const int eProvider = pclCnx != nullptr ? pclCnx->eGetProvider() : CNAQBConnectionDescription::kPROVIDER_LOCAL;
  if (eProvider != CNAQBConnectionDescription::kPROVIDER_LOCAL &&
      eProvider != CNAQBConnectionDescription::kPROVIDER_SERVEUR)
    xThrowError(kCTXU_SOURCE, 1, 72342u, pszTable != nullptr ? pszTable : L"");
  const bool bServeur = eProvider == CNAQBConnectionDescription::kPROVIDER_SERVEUR;
  const std::wstring sConnexion = bServeur && pclCnx->pszGetName() != nullptr ? pclCnx->pszGetName() : L"";
  CDataAccessParameters* pclParametres =
      m_clTableManager.xpclGetDataAccessParameters(pszTable, nullptr, true, true);
  const std::wstring sMotDePasseActuel =
      pclParametres->pszGetPassword() != nullptr ? pclParametres->pszGetPassword() : L"";
  // The file and what it holds: on its server the server's physical name
  // and the description the server reads from it (function 68).
  std::wstring sChemin;
  CTableDesc* pclFichier = nullptr;
  if (bServeur) {
    m_clTableManager.xGetPhysicalNameCS(pszTable, &sChemin);
    pclFichier = m_clTableManager.__xpclGetTableDescFromQBServer(pclCnx, sChemin.c_str());
  } else {
    sChemin =
        m_clTableManager.xsMakeFullTablePath(pszTable, pclNouvelle, pclNouvelle->pszGetExtensionWithDefault(), -1);
    pclFichier = m_clTableManager.xpclGetExternalTableDesc(pclParametres, sChemin.c_str(), nullptr, 0, nullptr);
  }
  const CTenueReference<CTableDesc> clTenue(pclFichier, true);
  const bool bMeme = CtxU_bMemeStructure(pclFichier, pclNouvelle);
  const bool bForceMotDePasse = (nOptions & CUpgrade::kOPTION_MOT_DE_PASSE) != 0;
  if (bMeme && (!bForceMotDePasse || sMotDePasseActuel == (pszMotDePasse != nullptr ? pszMotDePasse : L"")))
    return true;
  if ((nOptions & CUpgrade::kOPTION_RETOUR_ARRIERE) != 0) {
    if (!CtxU_bMemeTexte(pclFichier->pszGetTableGUID(), pclNouvelle->pszGetTableGUID()))
      nOptions |= CUpgrade::kOPTION_GUID_TABLE;
    if (!CtxU_bMemeTexte(pclFichier->pszGetAnalysisGUID(), pclNouvelle->pszGetAnalysisGUID()))
      nOptions |= CUpgrade::kOPTION_GUID_ANALYSE;
  } else {
    if (!CtxU_bMemeTexte(pclFichier->pszGetTableGUID(), pclNouvelle->pszGetTableGUID()) ||
        !CtxU_bMemeTexte(pclFichier->pszGetAnalysisGUID(), pclNouvelle->pszGetAnalysisGUID()))
      xThrowError(kCTXU_SOURCE, 3, 72134u, pszTable != nullptr ? pszTable : L"");
    if (pclFichier->m_nGeneration > pclNouvelle->m_nGeneration ||
        (pclFichier->m_nGeneration == pclNouvelle->m_nGeneration && !bMeme))
      xThrowError(kCTXU_SOURCE, 4, 72135u, pszTable != nullptr ? pszTable : L"");
  }
  std::wstring sSauvegarde;
  if (!CtxU_bVide(pszRepertoireSauvegarde)) {
    wchar_t szNom[CDiskFileChemins::kTailleChemin] = {};
    wchar_t szExtension[CDiskFileChemins::kTailleChemin] = {};
    CDiskFileChemins::__SplitPath(sChemin.c_str(), static_cast<wchar_t*>(nullptr), szNom, szExtension);
    wchar_t szSauvegarde[CDiskFileChemins::kTailleChemin] = {};
    CDiskFileChemins::MakePath(szSauvegarde, pszRepertoireSauvegarde, szNom, szExtension);
    sSauvegarde = szSauvegarde;
    // On a server, relative to the server's database.
    if (bServeur && sSauvegarde[0] != L'.') sSauvegarde = L"./" + sSauvegarde;
  }
  const wchar_t* pszSauvegarde = sSauvegarde.empty() ? nullptr : sSauvegarde.c_str();
  // The range check of whole numbers is this engine's own: a server is not
  // asked for it.
  const bool b = bServeur ? __bUpgradeFIC_CS(sConnexion.c_str(), pclNouvelle->pszGetTableGUID(), pszMotDePasse,
                                             sChemin.c_str(), sMotDePasseActuel.c_str(), pclNouvelle,
                                             nOptions & ~CUpgrade::kOPTION_ENTIERS_DANS_PLAGE,
                                             pszSauvegarde, piJauge, pszTable)
                          : __bUpgradeFIC(pclNouvelle->pszGetTableGUID(), pclNouvelle, pszMotDePasse, sChemin.c_str(),
                                          nullptr, nOptions, pszSauvegarde, piJauge, pszTable);
  CtxU_JaugeAuMax(piJauge);
  if (b && bForceMotDePasse) m_clTableManager.xHPasse(pszTable, pszMotDePasse);
  return b;
}

// A data file's password changed: the file, opened under its current
// password when it is not, is closed and rebuilt under the new one (forced
// even when its structure is up to date), which later opens then use. The
// rebuild refuses files of native drivers (72342).
bool CContext::bHChangeMotDePasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stA) {
    CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier);
    const std::wstring sTable = pclAcces->pszGetName() != nullptr ? pclAcces->pszGetName() : L"";
    if (CtxU_bVide(pszFichier)) stA.pszTable = sTable.c_str();
    xHFermeFichiers(sTable.c_str());
    return __xbHUpdateTableKL(sTable.c_str(), CUpgrade::kOPTION_MOT_DE_PASSE | kCTXU_OPTION_RESERVEE,
                              pszMotDePasse != nullptr ? pszMotDePasse : L"", nullptr, nullptr);
  });
}

// ---- The maker's tools.

bool CContext::bUpgradeFIC(const wchar_t* pszGUID, const wchar_t* pszMotDePasse, const wchar_t* pszAncienChemin,
                           const wchar_t* pszAncienMotDePasse, unsigned int nOptions,
                           const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge) {
  return __bUpgradeFIC(pszGUID, nullptr, pszMotDePasse, pszAncienChemin, pszAncienMotDePasse, nOptions,
                       pszRepertoireSauvegarde, piJauge, nullptr);
}

bool CContext::bUpgradeFICEx(const wchar_t* pszGUID, const wchar_t* pszMotDePasse, const wchar_t* pszAncienChemin,
                             const wchar_t* pszAncienMotDePasse, const wchar_t* pszConnexion, unsigned int nOptions,
                             const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge) {
  if (!CtxU_bVide(pszConnexion))
    return __bUpgradeFIC_CS(pszConnexion, pszGUID, pszMotDePasse, pszAncienChemin, pszAncienMotDePasse, nullptr,
                            nOptions, pszRepertoireSauvegarde, piJauge, nullptr);
  return bUpgradeFIC(pszGUID, pszMotDePasse, pszAncienChemin, pszAncienMotDePasse, nOptions, pszRepertoireSauvegarde,
                     piJauge);
}

// ---- The server's rebuild.

bool CContext::__bUpgradeFIC_CS(const wchar_t* pszConnexion, const wchar_t* pszGUID, const wchar_t* pszMotDePasse,
                                const wchar_t* pszAncienChemin, const wchar_t* pszAncienMotDePasse,
                                CTableDesc* pclDescDonnee, u32 nOptions, const wchar_t* pszRepertoireSauvegarde,
                                IGaugeControl* piJauge, const wchar_t* pszTable) {
  STAppel st;
  st.pszTable = pszTable;
  return bOperation(st, [&](STAppel&) {
    // Known to the remote gauges for the call; at its end, whatever
    // happens, forgotten and moved to its maximum.
    const CAutoRemoteGaugeId clJauge(piJauge);
    CNAQBConnectionDescription* pclDescCnx = m_clTableManager.xpclGetNewConnexionDescription(pszConnexion, 1);
    pclDescCnx->dwAddRef();
    const CTenueReference<CNAQBConnectionDescription> clTenueCnx(pclDescCnx, true);
    CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnection(pclDescCnx, 1, 1);
    std::wstring sAncienMotDePasse;
    const bool bAncienMotDePasse =
        CtxU_bAncienMotDePasse(&m_clTableManager, pszTable, pszAncienMotDePasse, &sAncienMotDePasse);
    CTableDesc* pclDesc = pclDescDonnee;
    if (pclDesc == nullptr) {
      CVJDGUID stGUID;
      std::wcsncpy(stGUID.sz, pszGUID != nullptr ? pszGUID : L"", 32);
      pclDesc = m_clTableManager.xpclGetAnalysisTableDesc(&stGUID, 0);
    }
    pclDesc->dwAddRef();
    const CTenueReference<CTableDesc> clTenueDesc(pclDesc, true);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
    const CQBClient::CPair clPair(pclClient);
    CCorpsClientServeur clParties;
    clParties.InitSerialisation();
    _CXErrorModule7 clErreur;
    if (!pclDesc->bSerializeCS(clParties.pclGetBufferPourAjoutPartie(), &clPair, 0, &clErreur)) {
      if (clErreur.nGetUserErrorCode() == 0) xThrowError(kCTXU_SOURCE, 14, kQB_ERREUR_GPF);
      throw clErreur;
    }
    clParties.bFinBufferPourAjoutPartie();
    clParties.bTermineSerialisation();
    CQBClient::STUpgradeFIC stU;
    stU.nIdContexte = vnGetContextID();
    stU.pszMotDePasse = pszMotDePasse;
    stU.pszAncienChemin = pszAncienChemin;
    stU.pszAncienMotDePasse = bAncienMotDePasse ? sAncienMotDePasse.c_str() : nullptr;
    stU.nOptions = nOptions;
    stU.pszSauvegarde = CtxU_bVide(pszRepertoireSauvegarde) ? nullptr : pszRepertoireSauvegarde;
    stU.qwIdJauge = clJauge.qwGetId();
    stU.pszTable = pszTable;
    const u32 dwStatut = pclClient->vbIsFoncSupported(CQBClient::kFONC_UPGRADE_FIC_EX)
                             ? pclClient->dwUpgradeFICEx(stU, clParties.clGetCorps(), &clErreur)
                             : pclClient->dwUpgradeFIC(stU, clParties.clGetCorps(), &clErreur);
    if (dwStatut != CQBClient::kSTATUT_SUCCES) {
      if (clErreur.nGetUserErrorCode() == 0) clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      __ChangeErrorUpdateTableKL(pszTable, nullptr, &clErreur);
      throw clErreur;
    }
    return true;
  });
}

// ---- The local rebuild.

void CContext::__xUpgradeExclusif(CDataAccess* pclAncien, const wchar_t* pszMotDePasse, const wchar_t* pszChemin) {
  CTableAccess* pclTA = pclAncien->vpclCastToTableAccess();
  pclAncien->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, pszMotDePasse);
  auto* pclTable = pclTA != nullptr ? dynamic_cast<CTableQB*>(pclTA->pclGetTable()) : nullptr;
  if (pclTable == nullptr) return;
  // Another context of this process still uses the table (the upgrade's
  // own access does not count as a user): its accesses would go on writing
  // into the files the upgrade replaces, as another process's would.
  if (pclTable->nGetUtilisateursOrdinaires() > 0) xThrowError(kCTXU_SOURCE, 8, kCTXU_VERROUILLE, pszChemin);
  try {
    pclTable->xReopen(pclAncien, false, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF);
  } catch (CXError& cl) {
    // Another process has the file open: the lock error on the path.
    if (cl.dwGetSystemErrorCode() == CQBFile::kSYS_VIOLATION_PARTAGE && cl.nGetUserErrorCode() == 0)
      xThrowError(kCTXU_SOURCE, 7, kCTXU_VERROUILLE, pszChemin);
    throw;
  }
}

void CContext::__xManageTransactionForUpgrade(const wchar_t* pszAncienChemin) {
  wchar_t szDossier[CDiskFileChemins::kTailleChemin] = {};
  wchar_t szNom[CDiskFileChemins::kTailleChemin] = {};
  CDiskFileChemins::__SplitPath(pszAncienChemin, szDossier, szNom, static_cast<wchar_t*>(nullptr));
  const std::wstring sBase = std::wstring(szDossier) + szNom + L"_$$_TRSVAL";
  const std::wstring sTrx = sBase + L".trx";
  if (!CDiskFileNoms::bExist(sTrx.c_str())) return;
  // Every transaction file of the directory is asked (not only the first
  // one found): an interrupted transaction in any of them stops the upgrade.
  {
    std::vector<std::wstring> tabTrs;
    CFindFile clRecherche;
    const std::wstring sMotif = std::wstring(szDossier) + L"*.trs";
    for (bool b = clRecherche.bFindFirst(sMotif.c_str(), 0, CDiskFileNoms::kAttributRepertoire); b;
         b = clRecherche.bFindNext())
      tabTrs.push_back(std::wstring(szDossier) + clRecherche.pszGetName());
    for (const std::wstring& sTrs : tabTrs)
      if (__xbInterruptedTransactionISAM(sTrs.c_str()))
        xThrowError(kCTXU_SOURCE, 12, kCTXU_TRANSACTION_INTERROMPUE, pszGetTexteTransactionInterrompue());
  }
  _CXErrorModule7 clErreur;
  if (!CDiskFileNoms::bDelete(sTrx.c_str(), &clErreur) && CDiskFileNoms::bExist(sTrx.c_str()))
    xThrowError(&clErreur, 0);
  (void)CDiskFileNoms::bDelete((sBase + L".ndx").c_str());
  (void)CDiskFileNoms::bDelete((sBase + L".mmo").c_str());
}

bool CContext::__bUpgradeFIC(const wchar_t* pszGUID, CTableDesc* pclDescDonnee, const wchar_t* pszMotDePasse,
                             const wchar_t* pszAncienChemin, const wchar_t* pszAncienMotDePasse, u32 nOptions,
                             const wchar_t* pszRepertoireSauvegarde, IGaugeControl* piJauge,
                             const wchar_t* pszTable) {
  STAppel st;
  st.pszTable = pszTable;
  return bOperation(st, [&](STAppel&) {
    nOptions &= ~kCTXU_OPTION_RESERVEE;
    std::wstring sSauvegarde = CtxU_bVide(pszRepertoireSauvegarde) ? L"" : pszRepertoireSauvegarde;
    std::wstring sAncienMotDePasse;
    const bool bAncienMotDePasse =
        CtxU_bAncienMotDePasse(&m_clTableManager, pszTable, pszAncienMotDePasse, &sAncienMotDePasse);
    CTableDesc* pclDesc = pclDescDonnee;
    if (pclDesc != nullptr) {
      pclDesc->dwAddRef();
    } else {
      CVJDGUID stGUID;
      std::wcsncpy(stGUID.sz, pszGUID != nullptr ? pszGUID : L"", 32);
      pclDesc = m_clTableManager.xpclGetAnalysisTableDesc(&stGUID, 0);
      pclDesc->dwAddRef();
    }
    const CTenueReference<CTableDesc> clTenue(pclDesc, true);
    const std::wstring sNom = !CtxU_bVide(pszTable) ? pszTable : pclDesc->pszGetLogicalName();
    // A table described as another kind than a local file is rebuilt through
    // a local connection of the upgrade's own, the table bound to it
    // meanwhile; on every way out the table is unbound and the connection
    // closed.
    struct CConnexionTemporaire {
      CContext* pcl;
      const std::wstring& sTable;
      bool bOuverte = false;
      ~CConnexionTemporaire() {
        if (!bOuverte) return;
        try {
          pcl->__xHChangeConnexion(sTable.c_str(), L"");
        } catch (...) {
          // The upgrade's own outcome is the one reported.
        }
        try {
          pcl->m_clTableManager.xCloseConnection(kCTXU_CNX_TEMPORAIRE);
        } catch (...) {
          // Likewise.
        }
      }
    } clConnexion{this, sNom};
    if (pclDesc->m_eTypeDonnees != kCTXU_TYPE_LOCAL) {
      // The local engine's own provider (the texts name none: "VornixQB7"
      // reads as the database server's).
      auto* pclCnxDesc =
          new CNAQBConnectionDescription(kCTXU_CNX_TEMPORAIRE, CNAQBConnectionDescription::kPROVIDER_LOCAL);
      const CTenueReference<CNAQBConnectionDescription> clTenueCnx(pclCnxDesc);
      pclCnxDesc->xSetConnectionName(vnGetContextID(), kCTXU_CNX_TEMPORAIRE);
      m_clTableManager.xOpenAutoDestructConnection(pclCnxDesc);
      clConnexion.bOuverte = true;
      __xHChangeConnexion(sNom.c_str(), kCTXU_CNX_TEMPORAIRE);
    }
    const std::wstring sAncien = pszAncienChemin != nullptr ? pszAncienChemin : L"";
    wchar_t szDossier[CDiskFileChemins::kTailleChemin] = {};
    wchar_t szNomFichier[CDiskFileChemins::kTailleChemin] = {};
    wchar_t szExtension[CDiskFileChemins::kTailleChemin] = {};
    CDiskFileChemins::__SplitPath(sAncien.c_str(), szDossier, szNomFichier, szExtension);

    // The location list and journaling stay off while the files change;
    // both come back as they were on every way out.
    bool bREP = false;
    u32 nModeREP = 0;
    try {
      nModeREP = m_clTableManager.xdwManageREP(0, nullptr, nullptr);
      bREP = true;
    } catch (const CXError&) {
      // The list stays as it is; nothing to put back then.
    }
    // Every table's own journaling is kept by name as well: putting "*"
    // back alone would give each the default's value.
    const bool bGereJournalAvant = m_bGereJournal;
    std::vector<std::pair<std::wstring, int>> tabJournaux;
    {
      unsigned int nCurseur = 0;
      CDataAccessParameters* pcl = nullptr;
      while (m_clTableManager.bParseDataAccessParameter(&nCurseur, &pcl))
        if (pcl != nullptr && pcl->pszGetName() != nullptr)
          tabJournaux.emplace_back(pcl->pszGetName(), pcl->clGetStatus().nGetStatus(CStatusTable::STATUS_JOURNAL));
    }
    m_bGereJournal = false;
    const int nJournalAvant = m_clTableManager.nSetStatus(L"*", CStatusTable::STATUS_JOURNAL, 0);
    const auto Remet = [&] {
      if (bREP) {
        try {
          (void)m_clTableManager.xdwManageREP(nModeREP, nullptr, nullptr);
        } catch (...) {
          // The upgrade's own outcome is the one reported.
        }
        bREP = false;
      }
      m_bGereJournal = bGereJournalAvant;
      try {
        (void)m_clTableManager.nSetStatus(L"*", CStatusTable::STATUS_JOURNAL, nJournalAvant);
        for (const auto& [sNomTable, nValeur] : tabJournaux)
          if (nValeur != nJournalAvant)
            (void)m_clTableManager.nSetStatus(sNomTable.c_str(), CStatusTable::STATUS_JOURNAL, nValeur);
      } catch (...) {
        // Likewise.
      }
    };
    CDataAccess* pclNouveau = nullptr;
    CDataAccess* pclAncien = nullptr;
    try {
      if ((nOptions & kCTXU_SAUVEGARDE_UNIQUE) != 0 && !sSauvegarde.empty()) {
        wchar_t szDossierSauvegarde[CDiskFileChemins::kTailleChemin] = {};
        CDiskFileChemins::__SplitPath(sSauvegarde.c_str(), szDossierSauvegarde, static_cast<wchar_t*>(nullptr),
                                      static_cast<wchar_t*>(nullptr));
        CTableManager::__xUpgrade_CreateBackupDirectory(sSauvegarde.c_str());
        wchar_t szTemp[CDiskFileChemins::kTailleChemin] = {};
        _CXErrorModule7 clErreur;
        if (!CDiskFileRecherche::bGetTempName(szTemp, szDossierSauvegarde, L"hum", &clErreur))
          xThrowError(&clErreur, 0);
        (void)CDiskFileNoms::bDelete(szTemp);
        sSauvegarde = szTemp;
      }
      signed char bProtege = 0;
      std::wstring sNouveau;
      m_clTableManager.xInitUpgradeFIC(sNom.c_str(), sAncien.c_str(),
                                       bAncienMotDePasse ? sAncienMotDePasse.c_str() : nullptr,
                                       sSauvegarde.empty() ? nullptr : sSauvegarde.c_str(), &pclNouveau, &pclAncien,
                                       nOptions, pclDesc, &bProtege, &sNouveau);
      // The old files are this upgrade's alone: a process holding them open
      // would go on writing into the former files after the exchange.
      __xUpgradeExclusif(pclAncien, bAncienMotDePasse ? sAncienMotDePasse.c_str() : nullptr, sAncien.c_str());
      __xManageTransactionForUpgrade(sAncien.c_str());
      CUpgrade clPlan;
      const CTableDesc* pclDescAncienne = pclAncien->pclGetTableDesc();
      const bool bJournal = pclDescAncienne != nullptr && pclDescAncienne->m_nMethodeLog != 0;
      // A description naming its files otherwise: the set given under the
      // old description's name moves to the new one's (in lower case) once
      // in place, and stays there: nothing renames it back to the name the
      // caller gave, which would undo the move.
      const bool bRenomme =
          pclDescAncienne != nullptr &&
          CtxU_sMinuscules(szNomFichier) == CtxU_sMinuscules(pclDescAncienne->pszGetPhysicalName()) &&
          CtxU_sMinuscules(CtxU_bVide(szExtension) ? L".fic" : szExtension) ==
              CtxU_sMinuscules(pclDescAncienne->pszGetExtension());
      std::wstring sJournalSauvegarde = kCTXU_JOURNAL_SAUVEGARDE;
      if (bJournal) {
        if (!CtxU_bVide(pclDesc->pszGetLogBackupPath())) sJournalSauvegarde = pclDesc->pszGetLogBackupPath();
        clPlan.xPrepareJNLBackup(pclAncien, sAncien.c_str());
      }
      wchar_t szNouveauDossier[CDiskFileChemins::kTailleChemin] = {};
      wchar_t szNouveauNom[CDiskFileChemins::kTailleChemin] = {};
      wchar_t szNouvelleExtension[CDiskFileChemins::kTailleChemin] = {};
      CDiskFileChemins::__SplitPath(sNouveau.c_str(), szNouveauDossier, szNouveauNom, szNouvelleExtension);
      clPlan.SetOption(nOptions);
      // The old files are kept in the backup directory, under the unique
      // name as well (the exchange leaves them where the new ones were).
      clPlan.SetBackup(!sSauvegarde.empty(), sSauvegarde.c_str());
      clPlan.xSetOldName((std::wstring(szDossier) + szNomFichier).c_str(), szExtension,
                         bAncienMotDePasse ? sAncienMotDePasse.c_str() : nullptr, bProtege != 0);
      clPlan.xSetNewName((std::wstring(szNouveauDossier) + szNouveauNom).c_str(), szNouvelleExtension,
                         pszMotDePasse);
      pclNouveau->vxUpgrade(pclAncien, &clPlan, piJauge, L"");
      // Held exclusively from the close of the accesses to the end of the
      // exchange, so that no process opens the former files meanwhile.
      CDiskFile tabGardes[3];
      {
        const std::wstring sBaseAncien = std::wstring(szDossier) + szNomFichier;
        const std::wstring tabChemins[3] = {sAncien, sBaseAncien + L".ndx", sBaseAncien + L".mmo"};
        for (int i = 0; i < 3; ++i)
          if (CDiskFileNoms::bExist(tabChemins[i].c_str()))
            tabGardes[i].xOpen(tabChemins[i].c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF,
                               IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
      }
      CDataAccess* pclN = pclNouveau;
      CDataAccess* pclA = pclAncien;
      pclNouveau = nullptr;
      pclAncien = nullptr;
      m_clTableManager.TermUpgradeFIC(pclN, pclA, &clPlan, sAncien.c_str(), sNouveau.c_str());
      clPlan.xTransferFiles();
      for (CDiskFile& cl : tabGardes) cl.Close();
      if (bRenomme && clPlan.bNameChanged())
        clPlan.xMoveToName((std::wstring(szDossier) + CtxU_sMinuscules(pclDesc->pszGetPhysicalName())).c_str(),
                           CtxU_sMinuscules(pclDesc->pszGetExtension()).c_str());
      if (bJournal) {
        _CXErrorModule7 clErreur;
        const bool bJnl = (nOptions & kCTXU_SAUVEGARDE_JOURNAL) != 0
                              ? clPlan.xbBackupJNL(sJournalSauvegarde.c_str(), sAncien.c_str(), &clErreur)
                              : clPlan.xbDeleteJNL(&clErreur);
        if (!bJnl) xThrowError(&clErreur, 0);
      }
      Remet();
      CtxU_JaugeAuMax(piJauge);
      return true;
    } catch (CXError& e) {
      __ChangeErrorUpdateTableKL(pszTable, nullptr, &e);
      if (pclNouveau != nullptr || pclAncien != nullptr)
        m_clTableManager.TermUpgradeFIC(pclNouveau, pclAncien, nullptr, nullptr, nullptr);
      CtxU_JaugeAuMax(piJauge);
      Remet();
      throw;
    } catch (...) {
      if (pclNouveau != nullptr || pclAncien != nullptr)
        m_clTableManager.TermUpgradeFIC(pclNouveau, pclAncien, nullptr, nullptr, nullptr);
      CtxU_JaugeAuMax(piJauge);
      Remet();
      throw;
    }
  });
}

}  // namespace vj
