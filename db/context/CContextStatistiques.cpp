// The language's figures about a table: the statistics of its keys and
// their recomputation, record counts, the file's modification counter and
// the history of a record. A failed figure is -1, a failed date or time a
// null text.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/items/QBMiscValeurs.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/any/CAny.h"
#include "util/files/CXException_EOF.h"
#include "util/values/CXTime.h"

namespace vj {

namespace {

// A text made by an operation handed to the caller when it succeeded and
// the caller asked for it; freed otherwise. The operation's answer.
bool CtxStat_bDonneTexte(CContext& clCtx, bool b, wchar_t* pszTexte, wchar_t** ppszTexte) {
  if (b && ppszTexte != nullptr) {
    *ppszTexte = pszTexte;
    return b;
  }
  clCtx.FreeMemory(pszTexte);
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  return b;
}

}  // namespace

namespace {

constexpr unsigned int kCTXS_SOURCE = 3;
constexpr unsigned int kCTXS_ERREUR_OPTION = 72302;
constexpr unsigned int kCTXS_NUMERO = 72304;  // a record number below 0
constexpr unsigned int kCTXS_ERREUR_CONNEXION_INCONNUE = 72901;
// The lock information of a server connection.
constexpr u32 kCTXS_REQUETE_INFO_BLOCAGE = 1082;
// The kinds of record a count selects, and a view or query still filling.
constexpr u32 kCTXS_NBENR_ACTIFS = 0x1;
constexpr u32 kCTXS_NBENR_PENDANT_REMPLISSAGE = 0x80000000u;
constexpr u32 kCTXS_NBENR_REFUSES = 0x7FFFFFF0u;
constexpr int kCTXS_NBENR_55 = 16;
constexpr int kCTXS_NBSUP_55 = 32;
constexpr int kCTXS_GENRE_TABLE = 0;
constexpr int kCTXS_GENRE_JOURNAL = 4;
constexpr int kCTXS_GENRE_SERVEUR = 19;
constexpr int kCTXS_TABLE_LOCALE = 1;
constexpr int kCTXS_TABLE_JOURNAL = 2;

}  // namespace

u32 CContext::xnCheckOptionsNbEnr(u32 nOptions) {
  nOptions &= ~kOPTION_DEFAUT;
  if ((nOptions & kCTXS_NBENR_REFUSES) != 0) xThrowError(kCTXS_SOURCE, 80, kCTXS_ERREUR_OPTION);
  if ((nOptions & 0x7FFFFFFFu) == 0) nOptions |= kCTXS_NBENR_ACTIFS;
  return nOptions;
}

bool CContext::_bHNbEnr(long long* pllNombre, const wchar_t* pszFichier, unsigned int nOptions, u64 nSecond) {
  STAppel st;
  st.pszTable = pszFichier;
  i64 ll = -1;
  const bool b = bOperation(st, [&](STAppel&) {
    ll = -1;
    const u32 n = xnCheckOptionsNbEnr(nOptions);
    CDataAccess* pcl = xpclAccesAppel(st, eOPENTIME_LECTURE);
    bool bEnCours = false;
    const i64 llRempli = (n & kCTXS_NBENR_PENDANT_REMPLISSAGE) != 0 ? pcl->vxllNbEnrWhileFilling(&bEnCours) : 0;
    if (!bEnCours) {
      ll = pcl->xllHNbEnr(nSecond, static_cast<int>(n & ~kCTXS_NBENR_PENDANT_REMPLISSAGE));
    } else {
      // A view or query still being filled: the records so far.
      ll = (n & kCTXS_NBENR_ACTIFS) != 0 ? llRempli : 0;
    }
    return true;
  });
  if (pllNombre != nullptr) *pllNombre = b ? ll : -1;
  return b;
}

bool CContext::bHNbEnr(long long* pllNombre, const wchar_t* pszFichier, unsigned int nOptions) {
  return _bHNbEnr(pllNombre, pszFichier, nOptions, 0);
}

bool CContext::bHTableNbEnr(long long* pllNombre, const wchar_t* pszFichier, unsigned int nOptions) {
  return _bHNbEnr(pllNombre, pszFichier, nOptions, kCTXS_NBENR_PENDANT_REMPLISSAGE);
}

bool CContext::__bCompte(long long* pllNombre, const wchar_t* pszFichier, bool bDerniereSiEchec,
                         i64 (*pfn)(CDataAccess*, const void*), const void* pArguments) {
  STAppel st;
  st.pszTable = pszFichier;
  i64 ll = -1;
  const bool b = bOperation(st, [&](STAppel&) {
    ll = -1;
    ll = pfn(xpclAccesAppel(st, eOPENTIME_LECTURE), pArguments);
    return true;
  });
  if (pllNombre != nullptr) *pllNombre = b ? ll : -1;
  // The old count makes its access the last used one even when it fails.
  if (!b && bDerniereSiEchec && st.pclAcces != nullptr) m_clTableManager.SetLastUsedDataAccess(st.pclAcces);
  return b;
}

bool CContext::bHNbEnr_55(long long* pllNombre, const wchar_t* pszFichier) {
  return __bCompte(pllNombre, pszFichier, true,
                   [](CDataAccess* pcl, const void*) { return pcl->xllHNbEnr(0, kCTXS_NBENR_55); }, nullptr);
}

bool CContext::bHNbSup_55(long long* pllNombre, const wchar_t* pszFichier) {
  return __bCompte(pllNombre, pszFichier, false,
                   [](CDataAccess* pcl, const void*) { return pcl->xllHNbEnr(0, kCTXS_NBSUP_55); }, nullptr);
}

bool CContext::bHStatNbDoublon(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bCompte(
      pllNombre, pszFichier, false,
      [](CDataAccess* pcl, const void* p) { return pcl->xllStatNbDDuplicates(static_cast<const wchar_t*>(p)); },
      pszRubrique);
}

bool CContext::bHStatNbEnr(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bCompte(
      pllNombre, pszFichier, false,
      [](CDataAccess* pcl, const void* p) { return pcl->xllStatNbRecord(static_cast<const wchar_t*>(p)); },
      pszRubrique);
}

namespace {
struct STCtxSIntervalle {
  const wchar_t* pszRubrique;
  const void* pMin;
  int nMin;
  const void* pMax;
  int nMax;
  const CAny* pclMin;
  const CAny* pclMax;
};
}  // namespace

bool CContext::bHStatNbEnrIntervalle(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                     const void* pMin, int nTailleMin, const void* pMax, int nTailleMax) {
  const STCtxSIntervalle st{pszRubrique, pMin, nTailleMin, pMax, nTailleMax, nullptr, nullptr};
  return __bCompte(
      pllNombre, pszFichier, false,
      [](CDataAccess* pcl, const void* p) {
        const auto* pst = static_cast<const STCtxSIntervalle*>(p);
        return pcl->vxpclCheckCastToTableAccess()->xllHStatNbEnrIntervalle(pst->pszRubrique, pst->pMin, pst->nMin,
                                                                             pst->pMax, pst->nMax);
      },
      &st);
}

bool CContext::bHStatNbEnrIntervalle(long long* pllNombre, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                     const CAny* pclMin, const CAny* pclMax) {
  const STCtxSIntervalle st{pszRubrique, nullptr, 0, nullptr, 0, pclMin, pclMax};
  return __bCompte(
      pllNombre, pszFichier, false,
      [](CDataAccess* pcl, const void* p) {
        const auto* pst = static_cast<const STCtxSIntervalle*>(p);
        return pcl->xllStatNbRecordRange(pst->pszRubrique, pst->pclMin, pst->pclMax, true, true, false, false);
      },
      &st);
}

bool CContext::__bStatTemps(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique, bool bDate) {
  STAppel st;
  st.pszTable = pszFichier;
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  wchar_t* pszTexte = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    FreeMemory(pszTexte);
    pszTexte = nullptr;
    const i64 lTemps = xpclAccesAppel(st, eOPENTIME_LECTURE)->vxpclCheckCastToTableAccess()->vxlGetStatTime(pszRubrique);
    CTString s;
    if (lTemps != 0) {
      CXTime clTemps;
      clTemps.SetUTCTime(static_cast<long>(lTemps));
      if (bDate) {
        clTemps.GetKLDate(s);
      } else {
        clTemps.GetKLTimeHHMMSS(s);
      }
    }
    pszTexte = __s_pszNouveauTexte(lTemps != 0 ? s.pszGet() : L"");
    return true;
  });
  return CtxStat_bDonneTexte(*this, b, pszTexte, ppszTexte);
}

bool CContext::bHStatDate(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bStatTemps(ppszTexte, pszFichier, pszRubrique, true);
}

bool CContext::bHStatHeure(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bStatTemps(ppszTexte, pszFichier, pszRubrique, false);
}

bool CContext::bHVersion(int* pnVersion, const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  i64 n = -1;
  CDataAccess* pclAvant = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    n = -1;
    pclAvant = m_clTableManager.pclGetLastUsedDataAccess();
    CDataAccess* pcl = xpclAccesAppel(st, eOPENTIME_LECTURE);
    // A table access asks its table (the base access keeps no counter).
    CTableAccess* pclTable = pcl->vpclCastToTableAccess();
    n = pclTable != nullptr && pclTable->pclGetTable() != nullptr ? pclTable->pclGetTable()->xnHVersion(pcl)
                                                                   : pcl->xnHVersion();
    return true;
  });
  // The counter leaves the last used access as it was.
  if (b) m_clTableManager.SetLastUsedDataAccess(pclAvant);
  m_nDerniereVersion = b ? static_cast<int>(n) : -1;
  if (pnVersion != nullptr) *pnVersion = m_nDerniereVersion;
  return b;
}

CDataAccess* CContext::__xpclHStatCalcule(const wchar_t* pszTable, const wchar_t* pszCle, int eMode, unsigned int nOption,
                                          bool bForce) {
  CDataAccess* pcl = xpclGetUserDataAccess(pszTable, eOPENTIME_ECRITURE, 1, nullptr, 1, 0, true);
  const int eGenre = pcl->eGetAccessType();
  bool bCalcule = bForce || eGenre == kCTXS_GENRE_SERVEUR;
  if (!bCalcule && (eGenre == kCTXS_GENRE_TABLE || eGenre == kCTXS_GENRE_JOURNAL)) {
    const int eTable = pcl->eGetSourceType();
    bCalcule = eTable == kCTXS_TABLE_LOCALE || eTable == kCTXS_TABLE_JOURNAL;
  }
  if (bCalcule) pcl->vxpclCheckCastToTableAccess()->xHStatCalcule(pszCle, eMode, static_cast<int>(nOption));
  return pcl;
}

bool CContext::bHStatCalcule(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode) {
  return bHStatCalculeEx(pszFichier, pszRubrique, nMode, 0);
}

bool CContext::bHStatCalculeEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nMode,
                               unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    if (pszFichier == nullptr || std::wstring_view(pszFichier) != L"*") {
      st.pclAcces = __xpclHStatCalcule(pszFichier, pszRubrique, nMode, nOptions, true);
      return true;
    }
    // Every table and alias; the first failure stops.
    CListeFichiers clListe;
    __xListeFichiers(nullptr, true, &clListe);
    for (u32 i = 0; i < clListe.m_n; ++i)
      (void)__xpclHStatCalcule(clListe.m_p[i].pszDescription, pszRubrique, nMode, nOptions, false);
    return true;
  });
}

bool CContext::bHDerniereModificationEx(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                        const CAny* pclValeur, const wchar_t* pszRubriques, unsigned int nNombre,
                                        const wchar_t* pszSeparateurColonne, const wchar_t* pszSeparateurLigne) {
  STAppel st;
  st.pszTable = pszFichier;
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  const wchar_t* pszColonne = pszSeparateurColonne != nullptr && *pszSeparateurColonne != 0 ? pszSeparateurColonne : L"\t";
  const wchar_t* pszLigne = pszSeparateurLigne != nullptr && *pszSeparateurLigne != 0 ? pszSeparateurLigne : L"\r\n";
  wchar_t* pszTexte = nullptr;
  CDataAccess* pclAvant = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    FreeMemory(pszTexte);
    pszTexte = nullptr;
    pclAvant = m_clTableManager.pclGetLastUsedDataAccess();
    CDataAccess* pclAcces = xpclAccesAppel(st, eOPENTIME_ECRITURE);
    // A server table's history is its server's: the items and the count as
    // the second name and value, the separators the program gave.
    if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pclAcces); pclServeur != nullptr) {
      CAny clNombre;
      QBMISC_SetValeurEntier(&clNombre, static_cast<int>(nNombre));
      std::wstring sHistorique;
      pclServeur->vxSearchHistory(&sHistorique, pszRubrique, pclValeur, pszRubriques, &clNombre, pszSeparateurColonne,
                                  pszSeparateurLigne);
      pszTexte = __s_pszNouveauTexte(sHistorique.c_str());
      return true;
    }
    CTableAccess* pcl = pclAcces->vxpclCheckCastToTableAccess();
    std::wstring sValeur;
    if (pclValeur != nullptr) {
      CXYString<wchar_t> s;
      if (pclValeur->__nFillString(&s, nullptr) >= 100) xThrowError(kCTXS_SOURCE, 81, kQB_ERREUR_GPF);
      sValeur = s.pszGet() != nullptr ? s.pszGet() : L"";
    }
    std::wstring sHistorique;
    pcl->vxSearchHistory(&sHistorique, pszRubrique, pclValeur != nullptr ? sValeur.c_str() : nullptr, pszRubriques,
                         nNombre, pszColonne, pszLigne);
    pszTexte = __s_pszNouveauTexte(sHistorique.c_str());
    return true;
  });
  if (b) m_clTableManager.SetLastUsedDataAccess(pclAvant);
  return CtxStat_bDonneTexte(*this, b, pszTexte, ppszTexte);
}

bool CContext::bHDerniereModification_OBSOLETE(wchar_t** ppszTexte, const wchar_t* pszFichier,
                                               const wchar_t* pszRubrique, const CAny* pclValeur,
                                               const wchar_t* pszRubriques, unsigned int nOptions) {
  return bHDerniereModificationEx(ppszTexte, pszFichier, pszRubrique, pclValeur, pszRubriques, nOptions, nullptr,
                                  nullptr);
}

bool CContext::bHRecordInfo(const wchar_t* pszFichier, long long llNumero, unsigned short* pnDate, int* pnHeure,
                            int nInfo) {
  STAppel st;
  st.pszTable = pszFichier;
  CDataAccess* pclAvant = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    pclAvant = m_clTableManager.pclGetLastUsedDataAccess();
    if (nInfo == kINFO_SYNCHRONISE) {
      __xSynchroniseFichier(pszFichier);
      return true;
    }
    if (nInfo == kINFO_LIBERE_MARQUE || nInfo == kINFO_LIBERE_MARQUES) {
      // The transaction component's commit: the mark freed in one call
      // where the question of the mark and bFreeTransactionRecord took two,
      // the file's access taken as the latter takes it (and left the last
      // used one as it leaves it).
      CDataAccess* pcl = xpclGetUserDataAccess(pszFichier, eOPENTIME_ECRITURE, 1, nullptr, 1, 0, true);
      pclAvant = m_clTableManager.pclGetLastUsedDataAccess();
      if (llNumero < 0) xThrowError(kCTXS_SOURCE, 83, kCTXS_NUMERO, std::to_wstring(llNumero).c_str());
      CTableAccess* pclTable = pcl->vxpclCheckCastToTableAccess();
      // Record n's, 1 when the file reaches it, -1 when it lies past the end.
      const auto eLibere = [&](i64 n) {
        try {
          pclTable->vxFreeTransactionRecord(n, 0);
        } catch (const CXException_EOF&) {
          // Past the end, or a record cut by the end of the file, which is
          // reported as before: the question of the mark tells them apart.
          u16 nVersion = 0;
          u32 nTemps = 0;
          u8 nFlags = 0;
          try {
            pclTable->pclGetTable()->vxHRecordInfo(pclTable->_xllGetRealRecNum(n), pcl, &nVersion, &nTemps, &nFlags,
                                                   0);
          } catch (const CXException_EOF&) {
            return -1;
          }
          throw;
        }
        return 1;
      };
      if (nInfo == kINFO_LIBERE_MARQUE) {
        const int eAtteint = eLibere(llNumero);
        if (pnHeure != nullptr) *pnHeure = eAtteint;
        return true;
      }
      // A run: its records together, as far as the file reaches them at
      // once; any after those one by one, as their own calls.
      const i64 nNombre = pnHeure != nullptr ? *pnHeure : 0;
      if (llNumero < 1 || nNombre < 0)
        xThrowError(kCTXS_SOURCE, 84, kCTXS_NUMERO, std::to_wstring(llNumero).c_str());
      i64 nFaits = 0;
      try {
        nFaits = nNombre == 0 ? 0 : pclTable->vxFreeTransactionRecords(llNumero, nNombre);
      } catch (const CXException_EOF&) {
        nFaits = 0;
      }
      i64 nAtteints = nFaits;
      for (i64 i = nFaits; i < nNombre; ++i)
        if (eLibere(llNumero + i) == 1) ++nAtteints;
      if (pnHeure != nullptr) *pnHeure = static_cast<int>(nAtteints);
      return true;
    }
    if (nInfo == kINFO_REMET_SUPPRIMES) {
      // Its access taken as the frees of the marks take it.
      CDataAccess* pcl = xpclGetUserDataAccess(pszFichier, eOPENTIME_ECRITURE, 1, nullptr, 1, 0, true);
      pclAvant = m_clTableManager.pclGetLastUsedDataAccess();
      const i64 nNombre = pnHeure != nullptr ? *pnHeure : 0;
      if (llNumero < 1 || nNombre < 0) xThrowError(kCTXS_SOURCE, 85, kCTXS_NUMERO, std::to_wstring(llNumero).c_str());
      const i64 nRemis = pcl->vxpclCheckCastToTableAccess()->vxRemetSupprimesHorsChaine(llNumero, nNombre);
      if (pnHeure != nullptr) *pnHeure = static_cast<int>(nRemis);
      return true;
    }
    if (nInfo == kINFO_MARQUE_TRANSACTION) {
      // The transaction component's question before it undoes a write: the
      // record's mark, none past the end of the file.
      CDataAccess* pcl = xpclAccesAppel(st, eOPENTIME_LECTURE);
      CTableAccess* pclTable = pcl->vxpclCheckCastToTableAccess();
      u16 nVersion = 0;
      u32 nTemps = 0;
      u8 nFlags = 0;
      int eMarque = 0;
      try {
        pclTable->pclGetTable()->vxHRecordInfo(llNumero, pcl, &nVersion, &nTemps, &nFlags, 0);
        eMarque = (nFlags & CRecordQB::kFLAG_TRANSACTION) != 0 ? 1 : 0;
      } catch (const CXException_EOF&) {
        eMarque = -1;
      }
      if (pnHeure != nullptr) *pnHeure = eMarque;
      return true;
    }
    // A negative number is refused as the reads by number refuse it.
    xCheckNumeroLecture(llNumero);
    // Writing the slot's version and time needs the file for writing.
    CDataAccess* pcl = xpclAccesAppel(st, nInfo != 0 ? eOPENTIME_ECRITURE : eOPENTIME_LECTURE);
    // A server table's access asks its record cache or its server; a
    // null out is not asked for.
    if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pcl); pclServeur != nullptr) {
      u32 nTempsServeur = pnHeure != nullptr ? static_cast<u32>(*pnHeure) : 0;
      pclServeur->vxHRecordInfo(llNumero, pnDate, pnHeure != nullptr ? &nTempsServeur : nullptr, nInfo);
      if (pnHeure != nullptr) *pnHeure = static_cast<int>(nTempsServeur);
      return true;
    }
    CTableAccess* pclTable = pcl->vxpclCheckCastToTableAccess();
    pclTable->xDefineTable();
    u16 nVersion = pnDate != nullptr ? *pnDate : 0;
    u32 nTemps = pnHeure != nullptr ? static_cast<u32>(*pnHeure) : 0;
    u8 nFlags = 0;
    // Record 0 is the access's current one (70403 without one). A record
    // past the end has no slot: a read answers with the outs as given (no
    // date, as a record never stamped); writing into it fails as before.
    const i64 llReel = pclTable->_xllGetRealRecNum(llNumero);
    try {
      pclTable->pclGetTable()->vxHRecordInfo(llReel, pcl, &nVersion, &nTemps, &nFlags, nInfo);
    } catch (const CXException_EOF&) {
      if (nInfo != 0) throw;
      return true;
    }
    if (pnDate != nullptr) *pnDate = nVersion;
    if (pnHeure != nullptr) *pnHeure = static_cast<int>(nTemps);
    return true;
  });
  if (b) m_clTableManager.SetLastUsedDataAccess(pclAvant);
  return b;
}

// The name is first a server connection's (its server answers, request
// kREQUETE_INFO_BLOCAGE); a name no connection bears is a file of the
// context, whose access answers and becomes the last used one.
bool CContext::bHInfoBlocage(wchar_t** ppszTexte, const wchar_t* pszFichier, const wchar_t* pszNom2,
                             long long llNumero) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    if (ppszTexte == nullptr) xThrowError(kCTXS_SOURCE, 82, kCTXS_ERREUR_OPTION);
    *ppszTexte = nullptr;
    CNAQBConnection* pclCnx = nullptr;
    if (pszFichier != nullptr && *pszFichier != 0) {
      try {
        pclCnx = m_clTableManager.xpclGetConnectionCS(pszFichier);
      } catch (const CXError& e) {
        if (e.nGetDetailId() != kCTXS_ERREUR_CONNEXION_INCONNUE) throw;
        pclCnx = nullptr;
      }
    }
    if (pclCnx != nullptr) {
      CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
      CQBClient::CChampsRequete clChamps(pclClient);
      clChamps.n32(m_clTableManager.nGetIdContexte()).n32(0).s(pszNom2).n64(static_cast<u64>(llNumero));
      _CXErrorModule7 clErreur;
      CVJBuffer clReponse;
      tmserveur::xVerifie(pclClient->dwRequeteChamps(kCTXS_REQUETE_INFO_BLOCAGE, clChamps, nullptr, &clReponse,
                                                     &clErreur),
                          clErreur, pclCnx);
      *ppszTexte = __s_pszTexteDonne(tmserveur::xpszTexte(pclCnx, clReponse, 197));
      return true;
    }
    CDataAccess* pcl = xpclAccesAppel(st, eOPENTIME_SANS_OUVERTURE);
    wchar_t* psz = nullptr;
    pcl->xHInfoBlocage(&psz, llNumero);
    *ppszTexte = __s_pszTexteDonne(psz);
    return true;
  });
}

}  // namespace vj
