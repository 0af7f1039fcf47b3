// The SQL functions of the language and the engine's SQL queries. Each
// operation runs in the context's operation frame and hands the work to its
// neighbour: the SQL-function manager (connections and named SQL queries),
// the table manager (queries of the engine, transactions of a named
// connection, preloads), or the SQL library's saved form of a stored query,
// which gives the query's SQL text with its parameter values.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "include/ISqlSauve.h"
#include "include/ITTableau.h"
#include "include/STManipAUB.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {

namespace {

// References of the errors raised here (first number, second number).
constexpr unsigned int kCTXSQL_OPTION = 4;
constexpr unsigned int kCTXSQL_OPTION_PREPARE = 70;
constexpr unsigned int kCTXSQL_OPTION_EXECUTE = 29;
constexpr unsigned int kCTXSQL_OPTION_TRANSACTION = 48;
constexpr unsigned int kCTXSQL_SOURCE = 3;
constexpr unsigned int kCTXSQL_CNX_PREPARE = 66;
constexpr unsigned int kCTXSQL_CNX_EXECUTE = 69;
constexpr unsigned int kCTXSQL_PARAMETRES = 78;
constexpr unsigned int kCTXSQL_ERREUR_OPTION = 72302;
constexpr unsigned int kCTXSQL_ERREUR_CONNEXION = 72313;
constexpr unsigned int kCTXSQL_ERREUR_SANS_REQUETE = 72002;
constexpr unsigned int kCTXSQL_ERREUR_TABLE = 72004;
// The saved form of a stored query (object 6 of the SQL library).
constexpr int kCTXSQL_SQL_SAUVE = 6;
// Query modes.
constexpr u32 kCTXSQL_MODE_SANS_VERIFICATION = 0x08;
constexpr u32 kCTXSQL_MODE_AVEC_8 = 0x2000;
constexpr u32 kCTXSQL_MODE_TEXTE_LARGE = 0x40;
constexpr u32 kCTXSQL_PREPARE_ACCEPTES = 0x04 | 0x20;
constexpr u32 kCTXSQL_PREPARATION = 0x40000000;
// Types a parameter value keeps; any other becomes an ANSI string.
constexpr u16 kCTXSQL_TYPE_NUMERIQUE_MAX = 15;
constexpr u16 kCTXSQL_TYPE_UNICODE = 16;
constexpr u16 kCTXSQL_TYPE_ANSI = 19;
constexpr u16 kCTXSQL_TYPE_LARGE_ZERO = 110;
constexpr u16 kCTXSQL_TEXTE_ANSI_ZERO = 18;
constexpr u16 kCTXSQL_FLAG_400 = 0x400;
constexpr int kCTXSQL_CODE_PAGE_COURANT = -1;

bool CtxSQL_bTexte(const wchar_t* psz) { return psz != nullptr && *psz != 0; }

// The transaction code: 1, 2 or 3.
int CtxSQL_xnOperation(int nOperation) {
  // Checked once for both routes of bSQLTransaction: 0 and 4 raise the option error, 1 to 3 come
  // back unchanged.
  if (nOperation < 1 || nOperation > 3)
    xThrowError(kCTXSQL_OPTION, kCTXSQL_OPTION_TRANSACTION, kCTXSQL_ERREUR_OPTION);
  return nOperation;
}

// A text handed in by a view of its kind.
std::wstring CtxSQL_sTexte(const STManipAUB& st) {
  // Four kinds of text are read, by type code; a value of another kind gives an empty text, not an
  // error. Types 16 and 19 go through the view's own accessors, 110 and 18 through the raw pointer
  // to a zero-terminated text.
  switch (st.nType) {
    case kCTXSQL_TYPE_UNICODE:
      return st.pszGetStringW();
    case kCTXSQL_TYPE_LARGE_ZERO:
      return st.pValeur != nullptr ? static_cast<const wchar_t*>(st.pValeur) : L"";
    case kCTXSQL_TYPE_ANSI:
    case kCTXSQL_TEXTE_ANSI_ZERO: {
      const char* psz = st.nType == kCTXSQL_TYPE_ANSI ? st.pszGetStringA() : static_cast<const char*>(st.pValeur);
      // Nothing to convert; this also keeps a null pointer away from the conversion.
      if (psz == nullptr || *psz == 0) return {};
      const CXYString<wchar_t> s = PCASTR_To_CWString(psz, kCTXSQL_CODE_PAGE_COURANT);
      return std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
    }
    default:
      return {};
  }
}

// A text result for the caller: a new block of the heap, or null.
void CtxSQL_Rend(wchar_t** ppsz, const std::wstring& s) {
  // A null destination means the caller does not want the text, and no block is allocated. The old
  // pointer is overwritten, not freed, which is why bSQLListeTables frees it first.
  if (ppsz == nullptr) return;
  *ppsz = CContext::__s_pszNouveauTexte(s.c_str());
}

// The saved form of a stored query, given back on every path.
class CCtxSQLSauve {
 public:
  // Throws when there is no manager, before the object is obtained; the destructor then does not
  // run, so nothing is given back that was not received.
  explicit CCtxSQLSauve(CQBManager* pclManager) {
    if (pclManager == nullptr) xThrowError(kCTXSQL_SOURCE, 77, kQB_ERREUR_GPF);
    // The cast holds for object 6 and no other number; the destructor has to give the object back
    // under that same number.
    m_pi = static_cast<ISqlSauve*>(pclManager->xpGetSQLInterface(kCTXSQL_SQL_SAUVE));
  }
  ~CCtxSQLSauve() { CQBManager::FreeSQLInterface(kCTXSQL_SQL_SAUVE, m_pi); }
  // A copy would give the same object back twice.
  CCtxSQLSauve(const CCtxSQLSauve&) = delete;
  CCtxSQLSauve& operator=(const CCtxSQLSauve&) = delete;
  ISqlSauve* operator->() const { return m_pi; }

 private:
  ISqlSauve* m_pi = nullptr;
};

}  // namespace

// ---- The old SQL variables

void CContext::ResetSQL55Var() { m_stVarSQL.Reset(); }

void CContext::xCopystVarSQL55(const _STVARSQLXX_55& stDe, _STVARSQLXX_55* pstVers) {
  if (pstVers != nullptr) pstVers->xCopie(stDe);
}

bool CContext::bSQLEnDehors() { return m_stVarSQL.nEnDehors != 0; }

// ---- The SQL text of a stored query

void CContext::xGetSQLCodeFromVJR(const wchar_t* pszNom, std::wstring* psNomCourt, wchar_t** ppszTexte,
                                  unsigned int nNombre, const CAny* pclValeurs) {
  // psNomCourt has to be a real string here, although __xGetQueryBuffer accepts null, because the
  // short name is read back from it for the next call. On return ppszTexte holds a heap block that
  // the caller frees, as bSQLExecVJR does.
  CSimpleBuffer clTampon;
  __xGetQueryBuffer(pszNom, &clTampon, psNomCourt);
  _xGetSQLCodeFromVJR(ppszTexte, psNomCourt->c_str(), &clTampon, nNombre, pclValeurs);
}

void CContext::_xGetSQLCodeFromVJR(wchar_t** ppszTexte, const wchar_t* pszNomCourt, CSimpleBuffer* pclTampon,
                                   unsigned int nNombre, const CAny* pclValeurs) {
  // 1, 2.
  CCtxSQLSauve clSauve(m_pclManager != nullptr ? m_pclManager : gpclQBManager);
  // Has to come first: the parameter names, the replacement of values and the SQL text are all
  // read from the loaded form. The caller's text pointer is written only at the very end, so a
  // throw leaves it as it was.
  clSauve->xDeserialiseBuffer(pszNomCourt, pclTampon);
  // 3.
  std::vector<CAny> tabValeurs;
  // Values from the caller win and are taken by position; nothing is then read from the table
  // manager. With a zero count or a null array, the values are fetched there by parameter name.
  if (nNombre > 0 && pclValeurs != nullptr) {
    // Copied because step 4 converts the values in place and the caller's array is const.
    tabValeurs.assign(pclValeurs, pclValeurs + nNombre);
  } else {
    const int n = clSauve->nGetNbParam();
    // A negative count is treated as zero, so the cast to an unsigned size cannot turn it into a
    // huge one, and the loop below does not run.
    tabValeurs.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
    for (int i = 0; i < n; ++i) {
      CAny& cl = tabValeurs[static_cast<std::size_t>(i)];
      m_clTableManager.xGetQueryParameterValue(pszNomCourt, clSauve->pszGetParamName(i), &cl, false, false);
      if (cl.bEstNull()) cl = CAny();
    }
  }
  // 4.
  for (CAny& cl : tabValeurs) {
    const u16 nType = cl.nGetTypeCode();
    // The types kept are 1 to 15, 16, 19 and 110. Type 18, for example, falls outside and is
    // converted to 19.
    const bool bGarde = (nType >= 1 && nType <= kCTXSQL_TYPE_NUMERIQUE_MAX) || nType == kCTXSQL_TYPE_UNICODE ||
                        nType == kCTXSQL_TYPE_ANSI || nType == kCTXSQL_TYPE_LARGE_ZERO;
    if (bGarde) continue;
    // The test also does the conversion. Type 0 is not cast: it becomes an empty text directly, as
    // does a value whose cast returns 100 or more. Such a value thus goes on as an empty text and
    // raises no error here.
    if (nType == 0 || cl.__nCastTo(kCTXSQL_TYPE_ANSI, nullptr, 0) >= 100) cl.__nSetString(L"", 0, nullptr);
  }
  // 5.
  if (!clSauve->bRemplaceValParam(&m_clTableManager, static_cast<unsigned int>(tabValeurs.size()),
                                  tabValeurs.empty() ? nullptr : tabValeurs.data())) {
    // The library's error is copied before the throw, because unwinding gives the saved form back
    // through clSauve and the error may go with it. Without a library error, the thrown one still
    // carries the reference 3, 78.
    _CXErrorModule7 clErreur;
    if (CXError* pcl = clSauve->pclGetXError()) clErreur.Copy(*pcl);
    QBAddReferenceIE(&clErreur, kCTXSQL_SOURCE, kCTXSQL_PARAMETRES);
    throw clErreur;
  }
  // 6.
  const wchar_t* psz = clSauve->pszGetRequeteSQL();
  *ppszTexte = __s_pszNouveauTexte(psz != nullptr ? psz : L"");
}

// Gives the SQL text with no parameter value put into it, unlike _xGetSQLCodeFromVJR. pclValeur
// must not be null; psNomCourt may be.
void CContext::xGetOriginalSQLCodeFromVJR(const wchar_t* pszNom, std::wstring* psNomCourt, CAny* pclValeur) {
  CSimpleBuffer clTampon;
  __xGetQueryBuffer(pszNom, &clTampon, psNomCourt);
  CCtxSQLSauve clSauve(m_pclManager != nullptr ? m_pclManager : gpclQBManager);
  clSauve->xDeserialiseBuffer(pszNom, &clTampon);
  const wchar_t* psz = clSauve->pszGetRequeteSQL();
  const CXYString<wchar_t> s(psz != nullptr ? psz : L"");
  // The saved form decides the kind of the result: type 16 for a Unicode literal, otherwise
  // whatever __nSetString makes of the text and its length.
  if (clSauve->vbIsUnicodeLiteral()) {
    pclValeur->__SetType(kCTXSQL_TYPE_UNICODE);
    pclValeur->pclGetKind()->SetValue(&s);
  } else {
    pclValeur->__nSetString(s.pszGet(), s.nGetLongueur(), nullptr);
  }
  // Clears the null mark and 0x400 after either branch, so an empty SQL text is still a value and
  // not a null one.
  pclValeur->SetFlags(static_cast<u16>(pclValeur->nGetFlags() & ~(CAny::kFLAG_NULL | kCTXSQL_FLAG_400)));
}

// ---- Queries of the engine

bool CContext::bHExecuteRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                                   const wchar_t* pszSQL) {
  // Wraps the text as type 110, a view on the caller's zero-terminated characters without a copy.
  // A null pointer is accepted and read as an empty text.
  STManipAUB st;
  st.pValeur = pszSQL;
  st.nType = kCTXSQL_TYPE_LARGE_ZERO;
  return bHExecuteRequeteSQLEx(pszRequete, pszConnexion, nMode, st);
}

// The query is made inside the frame, but it becomes the last used access after it, and only on
// success. pclAcces is declared outside the body so that both sides reach it.
bool CContext::bHExecuteRequeteSQLEx(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                                     const STManipAUB& stSQL) {
  STAppel st;
  st.pszTable = pszRequete;
  st.bNonFatal = true;
  CDataAccess* pclAcces = nullptr;
  const bool b = bOperation(st, [&](STAppel& stAppel) {
    // 1.
    stAppel.nStatut |= kSTATUT_REQUETE;
    // 2.
    u32 n = static_cast<u32>(nMode);
    // Same rules as __xnOptionsRequete with this function's own error numbers, except that
    // kREQUETE_TOUJOURS is not added. The refusals come before the text is read or a query made.
    if ((n & kREQUETE_OPTIONS_REFUSEES) != 0) xThrowError(kCTXSQL_OPTION, kCTXSQL_OPTION_EXECUTE, kCTXSQL_ERREUR_OPTION);
    if ((n & kCTXSQL_MODE_SANS_VERIFICATION) != 0) n |= kCTXSQL_MODE_AVEC_8;
    if (bDebug()) n |= kREQUETE_DEBOGAGE;
    if ((n & kREQUETE_CONNEXION) != 0 && !CtxSQL_bTexte(pszConnexion))
      xThrowError(kCTXSQL_SOURCE, kCTXSQL_CNX_EXECUTE, kCTXSQL_ERREUR_CONNEXION);
    // 3.
    const std::wstring sTexte = CtxSQL_sTexte(stSQL);
    // Types 18 and 19 leave the mode alone; another kind adds 0x40. Mode 0x8 with a wide text thus
    // reaches the table manager as 0x2048, the debug bit aside.
    if (stSQL.nType != kCTXSQL_TEXTE_ANSI_ZERO && stSQL.nType != kCTXSQL_TYPE_ANSI) n |= kCTXSQL_MODE_TEXTE_LARGE;
    // 4, 5.
    CQueryParametersValue* pclParametres = m_clTableManager.xpclGetQueryParameterValue(pszRequete, false);
    if (pclAcces != nullptr) pclAcces->dwRelease();
    pclAcces = m_clTableManager.xpclInitUserQuery(pszRequete, pszConnexion, static_cast<int>(n), sTexte.c_str(),
                                                  pclParametres);
    return true;
  });
  // 6.
  if (pclAcces != nullptr) {
    // Has to come before the reference is given back, which may close the access. After a failure
    // this function leaves the last used access alone, but the reference is given back all the
    // same.
    if (b) m_clTableManager.SetLastUsedDataAccess(pclAcces);
    m_clTableManager.RendOuGardeReferenceRequete(pclAcces);
  }
  return b;
}

// No query status is set and no parameter values are passed, unlike in bHExecuteRequeteSQLEx. The
// access still becomes the last used one if the preparation succeeds.
bool CContext::bHPrepareRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                                   const wchar_t* pszSQL) {
  STAppel st;
  st.pszTable = pszRequete;
  st.bNonFatal = true;
  CDataAccess* pclAcces = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    const u32 n = static_cast<u32>(nMode);
    // Only 0x4 and 0x20 may be given: 0x24 passes, 0x2C leaves 0x8 and raises the error. The
    // preparation bit is refused from a caller and added below by the function itself.
    if ((n & ~kCTXSQL_PREPARE_ACCEPTES) != 0)
      xThrowError(kCTXSQL_OPTION, kCTXSQL_OPTION_PREPARE, kCTXSQL_ERREUR_OPTION);
    if ((n & kREQUETE_CONNEXION) != 0 && !CtxSQL_bTexte(pszConnexion))
      xThrowError(kCTXSQL_SOURCE, kCTXSQL_CNX_PREPARE, kCTXSQL_ERREUR_CONNEXION);
    const std::wstring sTexte = pszSQL != nullptr ? pszSQL : L"";
    if (pclAcces != nullptr) pclAcces->dwRelease();
    pclAcces = m_clTableManager.xpclInitUserQuery(pszRequete, pszConnexion, static_cast<int>(n | kCTXSQL_PREPARATION),
                                                  sTexte.c_str(), nullptr);
    return true;
  });
  if (pclAcces != nullptr) {
    if (b) m_clTableManager.SetLastUsedDataAccess(pclAcces);
    m_clTableManager.RendOuGardeReferenceRequete(pclAcces);
  }
  return b;
}

// The caller owns the returned array and ends it with vRelease; a failed operation returns null.
ITTableau<ICommandeSql*>* CContext::piGetAnalyseQueryEdition(const STManipAUB& stSQL) {
  STAppel st;
  ITTableau<ICommandeSql*>* piAnalyse = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    // An array of an earlier round is given back before the next one.
    if (piAnalyse != nullptr) piAnalyse->vRelease();
    piAnalyse = nullptr;
    const bool bAnsi = stSQL.nType == kCTXSQL_TYPE_ANSI || stSQL.nType == kCTXSQL_TEXTE_ANSI_ZERO;
    const std::wstring sTexte = CtxSQL_sTexte(stSQL);
    piAnalyse = m_clTableManager.xpiGetAnalyseQueryEdition(sTexte.c_str(),
                                                          bAnsi ? 0 : static_cast<int>(kCTXSQL_MODE_TEXTE_LARGE));
    return true;
  });
  // The operation can fail after the body has stored an array; it is released here so that a
  // failure does not hand one out.
  if (!b && piAnalyse != nullptr) {
    piAnalyse->vRelease();
    piAnalyse = nullptr;
  }
  return piAnalyse;
}

// Tries the name as a stored query first and, on a CXError from that search, as an SQL query of
// the program. nNombre and pclValeurs only serve the first case.
bool CContext::bHOptimiseRequete(const wchar_t* pszRequete, unsigned int nNombre, const CAny* pclValeurs) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CSimpleBuffer clTampon;
    std::wstring sCourt;
    // The try covers the element search alone. An error of the stored query's preload goes to the
    // frame instead of sending that query down the SQL route.
    try {
      __xGetQueryBuffer(pszRequete, &clTampon, &sCourt);
    } catch (const CXError&) {
      // Not a stored query: an SQL query the program made.
      m_clTableManager.xPreloadSQLQuery(pszRequete);
      return true;
    }
    m_clTableManager.xPreloadQuery(sCourt.c_str(), &clTampon, static_cast<int>(nNombre), pclValeurs);
    return true;
  });
}

// ---- Connections

bool CContext::bSQLConnecte(int* pnConnexion, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                            const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszTypeBase,
                            const wchar_t* pszProvider) {
  return bSQLConnecteEx(pnConnexion, pszSource, pszUtilisateur, pszMotDePasse, pszBase, pszTypeBase, pszProvider,
                        nullptr);
}

bool CContext::bSQLConnecteEx(int* pnConnexion, const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                              const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszTypeBase,
                              const wchar_t* pszProvider, const wchar_t* pszInfoEtendue) {
  // Cleared before the frame, so the caller reads 0 when the operation fails before the manager
  // has written a connection number.
  if (pnConnexion != nullptr) *pnConnexion = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    return m_clSQLManager.xbSQLConnecte(pnConnexion, pszSource, pszUtilisateur, pszMotDePasse, pszBase, pszTypeBase,
                                        pszProvider, pszInfoEtendue);
  });
}

// Only the first four texts reach the manager; the four unnamed parameters are ignored.
bool CContext::bSQLConnecteWS(int* pnConnexion, const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                              const wchar_t* psz4, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) {
  if (pnConnexion != nullptr) *pnConnexion = 0;
  STAppel st;
  return bOperation(st,
                    [&](STAppel&) { return m_clSQLManager.xbSQLConnecteWS(pnConnexion, psz1, psz2, psz3, psz4); });
}

bool CContext::bSQLDeconnecte(int* pnResultat) {
  if (pnResultat != nullptr) *pnResultat = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.bSQLDeconnecte(pnResultat, false); });
}

bool CContext::bSQLChangeConnexion(int* pnTrouve, unsigned int nConnexion) {
  if (pnTrouve != nullptr) *pnTrouve = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.bSQLChangeConnexion(pnTrouve, nConnexion); });
}

bool CContext::bSQLTransaction(int* pnResultat, int nOperation, const wchar_t* pszConnexion) {
  if (pnResultat != nullptr) *pnResultat = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The code is checked before the route is chosen, so both routes refuse the same values.
    const int n = CtxSQL_xnOperation(nOperation);
    if (CtxSQL_bTexte(pszConnexion)) {
      m_clTableManager.xSQLTransaction(n, pszConnexion);
      // xSQLTransaction returns no result here and reports a failure by throwing, so success is
      // written by hand; on the other route the manager is given pnResultat to fill.
      if (pnResultat != nullptr) *pnResultat = 1;
      return true;
    }
    return m_clSQLManager.xbSQLTransaction(pnResultat, n);
  });
}

bool CContext::bSQLFormatColonneEx(wchar_t** ppszTexte, const wchar_t* pszConnexion, unsigned int nOptions) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The text lands in a local first, so the caller's pointer is changed only once the call has
    // returned without throwing.
    wchar_t* psz = nullptr;
    m_clTableManager.xSQLFormatColonne(&psz, pszConnexion, nOptions);
    if (ppszTexte != nullptr) {
      FreeMemory(*ppszTexte);
      *ppszTexte = psz;
    } else {
      // With a null destination nobody takes the text over, so it is freed here.
      FreeMemory(psz);
    }
    return true;
  });
}

bool CContext::bSQLFormatColonne(wchar_t** ppszTexte) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    std::wstring s;
    const bool b = m_clSQLManager.xbSQLFormatColonne(&s);
    // The text is handed over whatever the manager answers; the returned b alone tells success.
    CtxSQL_Rend(ppszTexte, s);
    return b;
  });
}

bool CContext::bSQLListeTables(wchar_t** ppszListe, bool b1, bool b2) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    std::wstring s;
    const bool b = m_clSQLManager.xbSQLListeTables(&s, b1, b2);
    // The body can run again, so the text of an earlier round is freed before its pointer is
    // overwritten. On the first round that pointer is null.
    FreeMemory(ppszListe != nullptr ? *ppszListe : nullptr);
    CtxSQL_Rend(ppszListe, s);
    return b;
  });
}

bool CContext::bSQLListeSource(wchar_t** ppszListe, const wchar_t* psz1, const wchar_t* psz2) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    std::wstring s;
    const bool b = m_clSQLManager.bSQLListeSource(&s, psz1, psz2);
    FreeMemory(ppszListe != nullptr ? *ppszListe : nullptr);
    CtxSQL_Rend(ppszListe, s);
    return b;
  });
}

bool CContext::bSQLColonne(wchar_t** ppszTexte, unsigned int nConnexion, const wchar_t* pszTable, bool) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    std::wstring s;
    // A false answer leaves before a text is handed over, whereas bSQLListeTables gives out its
    // text together with the answer.
    if (!m_clSQLManager.xbSQLColonne(&s, nConnexion, pszTable)) return false;
    FreeMemory(ppszTexte != nullptr ? *ppszTexte : nullptr);
    CtxSQL_Rend(ppszTexte, s);
    return true;
  });
}

// ---- Queries of the SQL functions

bool CContext::bSQLExec(int* pnResultat, const wchar_t* pszSQL, const wchar_t* pszRequete) {
  if (pnResultat != nullptr) *pnResultat = 0;
  STAppel st;
  return bOperation(st, [&](STAppel& stAppel) {
    stAppel.nStatut |= kSTATUT_REQUETE;
    return m_clSQLManager.xbSQLExec(pnResultat, pszSQL, pszRequete);
  });
}

// The SQL text is built from the stored query and its parameter values, then run by the
// SQL-function manager like a text given to bSQLExec.
bool CContext::bSQLExecVJR(int* pnResultat, const wchar_t* pszRequete, unsigned int nNombre, const CAny* pclValeurs) {
  if (pnResultat != nullptr) *pnResultat = 0;
  STAppel st;
  st.pszTable = pszRequete;
  return bOperation(st, [&](STAppel& stAppel) {
    // 1.
    stAppel.nStatut |= kSTATUT_REQUETE;
    // 2.
    wchar_t* pszTexte = nullptr;
    std::wstring sCourt;
    try {
      xGetSQLCodeFromVJR(pszRequete, &sCourt, &pszTexte, nNombre, pclValeurs);
    } catch (const CXError& clErreur) {
      // 3. The error goes to the SQL functions' error information, under
      // a query of the name as given; the context's error stays as it is.
      FreeMemory(pszTexte);
      if (pnResultat != nullptr) *pnResultat = 0;
      _CXErrorModule7 clCopie;
      clCopie.Copy(clErreur);
      m_clSQLManager.xAjouteRequeteError(pszRequete, clCopie);
      return false;
    } catch (...) {
      // An exception that is not a CXError is not recorded with the SQL functions; the text is
      // freed, the result cleared and the exception goes on to the frame.
      FreeMemory(pszTexte);
      if (pnResultat != nullptr) *pnResultat = 0;
      throw;
    }
    // 4.
    std::unique_ptr<wchar_t, void (*)(void*)> clTexte(pszTexte, std::free);
    // clTexte frees the block on return and on a throw alike, with std::free as its deleter. The
    // query runs under the short name, while an error above is filed under the name as given.
    return m_clSQLManager.xbSQLExec(pnResultat, pszTexte, sCourt.c_str());
  });
}

bool CContext::bSQLFerme(int* pnExistait, const wchar_t* pszRequete) {
  if (pnExistait != nullptr) *pnExistait = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.bSQLFerme(pnExistait, pszRequete); });
}

bool CContext::bSQLReqExiste(int* pnExiste, const wchar_t* pszRequete) {
  if (pnExiste != nullptr) *pnExiste = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.bSQLReqExiste(pnExiste, pszRequete); });
}

// This and the other positioning functions below it, down to bSQLPositionne, ignore no answer: the
// manager's methods report failure by throwing, so true means that nothing was thrown.
bool CContext::bSQLPremier(const wchar_t* pszRequete, int nLignes) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clSQLManager.xSQLPremier(pszRequete, nLignes);
    return true;
  });
}

bool CContext::bSQLSuivant(const wchar_t* pszRequete) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clSQLManager.xSQLSuivant(pszRequete);
    return true;
  });
}

bool CContext::bSQLPrecedent(const wchar_t* pszRequete) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clSQLManager.xSQLPrecedent(pszRequete);
    return true;
  });
}

bool CContext::bSQLDernier(const wchar_t* pszRequete) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clSQLManager.xSQLDernier(pszRequete);
    return true;
  });
}

bool CContext::bSQLPositionne(const wchar_t* pszRequete, int nLigne) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clSQLManager.xSQLPositionne(pszRequete, nLigne);
    return true;
  });
}

bool CContext::bSQLAvance(int* pnFin, const wchar_t* pszRequete) {
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.bSQLAvance(pnFin, pszRequete); });
}

bool CContext::bSQLCol(CAny* pclValeur, const wchar_t* pszRequete, int nColonne) {
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.xbSQLCol(pclValeur, pszRequete, nColonne); });
}

bool CContext::bSQLLitCol(CAny* pclValeur, const wchar_t* pszRequete, int nColonne) {
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.bSQLLitCol(pclValeur, pszRequete, nColonne); });
}

bool CContext::bSQLLitMemoText(CAny* pclValeur, const wchar_t* pszRequete, int nColonne) {
  // Columns are read as text: a text memo is the column's text.
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.bSQLLitCol(pclValeur, pszRequete, nColonne); });
}

bool CContext::bSQLLitMemo(CKLMemoImage** ppclImage, const wchar_t* pszRequete, int nColonne) {
  if (ppclImage != nullptr) *ppclImage = nullptr;
  // Refused before the frame is entered, so the manager is not called without a place for the
  // image.
  if (ppclImage == nullptr) return false;
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.bSQLLitMemo(ppclImage, pszRequete, nColonne); });
}

bool CContext::bSQLColonneReq(wchar_t** ppszTexte, const wchar_t* pszRequete, int nForme) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    std::wstring s;
    m_clSQLManager.xbSQLColonneReq(&s, pszRequete, nForme);
    FreeMemory(ppszTexte != nullptr ? *ppszTexte : nullptr);
    CtxSQL_Rend(ppszTexte, s);
    return true;
  });
}

bool CContext::bSQLInfoGene(const wchar_t* pszRequete) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clSQLManager.xSQLInfoGene(pszRequete);
    return true;
  });
}

bool CContext::bSQLModifie(int* pnResultat, const wchar_t* pszRequete, int nColonne, const wchar_t* pszValeur) {
  if (pnResultat != nullptr) *pnResultat = 0;
  STAppel st;
  return bOperation(st,
                    [&](STAppel&) { return m_clSQLManager.bSQLModifie(pnResultat, pszRequete, nColonne, pszValeur); });
}

bool CContext::bSQLBloque(int* pnResultat, const wchar_t* pszNom, const wchar_t* pszMode) {
  if (pnResultat != nullptr) *pnResultat = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.xbSQLBloque(pnResultat, pszNom, pszMode); });
}

bool CContext::bSQLAssocie(const wchar_t* pszRequete, int nNombre, IKLVariable** ppiVariables) {
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.bSQLAssocie(pszRequete, nNombre, ppiVariables); });
}

// ---- A table control fed by an SQL query

bool CContext::bInitSQLTable(const wchar_t* pszRequete) {
  // The call ends in an error either way and only chooses which one: 72002 if no valid query has
  // that name, 72004 if there is one.
  STAppel st;
  st.pszTable = pszRequete;
  st.bNonFatal = true;  // level 2
  // The return type is written out because the body has no return statement from which bool could
  // be deduced.
  return bOperation(st, [&](STAppel&) -> bool {
    if (m_clSQLManager.pclGetValideRequeteByName(pszRequete) == nullptr)
      xThrowError(kCTXSQL_SOURCE, 79, kCTXSQL_ERREUR_SANS_REQUETE, pszRequete != nullptr ? pszRequete : L"");
    // A query of these connections has no data access of the engine to
    // give a table control.
    xThrowError(kCTXSQL_SOURCE, 80, kCTXSQL_ERREUR_TABLE, pszRequete != nullptr ? pszRequete : L"");
  });
}

IQBDataSourceDescription* CContext::piExternalGetSQLDataSourceDescription(const wchar_t*) {
  // No query is marked for a table control (see bInitSQLTable).
  return nullptr;
}

IQBItemData* CContext::piExternalGetSQLItemData(const wchar_t*, const wchar_t*) { return nullptr; }

// Reads by the query's name alone, with no column number. The name is also set on the call's frame
// data, which bSQLLitCol does not do.
bool CContext::bSQLLitColForSQLTableODBC(CAny* pclValeur, const wchar_t* pszRequete) {
  STAppel st;
  st.pszTable = pszRequete;
  return bOperation(st, [&](STAppel&) { return m_clSQLManager.xbSQLLitColForSQLTable(pclValeur, pszRequete); });
}

}  // namespace vj
