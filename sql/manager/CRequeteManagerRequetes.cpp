// The query manager as the engine calls it: the statements of a text run
// one after the other, each placed and sent down its road (the database
// server, an external database, the local engine); the data access of the
// last one goes back. The text services are handed on to the manager's
// CRequeteManagerTexte.
#include <cstdio>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IQBContextExtended.h"
#include "include/ITableManager.h"
#include "include/IVM.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/manager/SousRequetesEnEchec.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CRequeteAlterTable.h"
#include "sql/statements/CRequeteCreateTable.h"
#include "sql/statements/CRequeteCreateView.h"
#include "sql/statements/CRequeteDelete.h"
#include "sql/statements/CRequeteDrop.h"
#include "sql/statements/CRequeteExplain.h"
#include "sql/statements/CRequeteGrant.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CRequeteTransaction.h"
#include "sql/statements/CRequeteUpdate.h"
#include "util/containers/CListesRendues.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

namespace {

// Internal references of the query manager (family 1).
constexpr unsigned kRMR_FAMILLE = 1;
constexpr unsigned kRMR_REF_OPTIM_PARSE = 1;
constexpr unsigned kRMR_REF_SANS_ROUTE = 2;
constexpr unsigned kRMR_REF_PLACEMENT = 3;
constexpr unsigned kRMR_REF_OPTIM_VIDE = 5;
constexpr unsigned kRMR_REF_PARSE = 7;
constexpr unsigned kRMR_REF_ANALYSE_PARSE = 10;
constexpr unsigned kRMR_REF_VERIFICATION = 12;
constexpr unsigned kRMR_REF_VIDE = 14;
constexpr unsigned kRMR_REF_SANS_ACCES = 15;
constexpr unsigned kRMR_REF_ANALYSE_VIDE = 18;
// An exception other than an error, met anywhere on a road.
constexpr unsigned kRMR_REF_EXCEPTION = 28;

// A statement's span in its table manager, from its checks to the end of
// its road: a table the checks find open is looked up again by what they
// found (ITableManager::vSQL_RetientTablesTrouvees).
class CRMRTablesTrouvees {
 public:
  explicit CRMRTablesTrouvees(ITableManager* pi) : m_pi(pi) {
    if (m_pi != nullptr) m_pi->vSQL_RetientTablesTrouvees(1);
  }
  ~CRMRTablesTrouvees() {
    if (m_pi != nullptr) m_pi->vSQL_RetientTablesTrouvees(0);
  }
  CRMRTablesTrouvees(const CRMRTablesTrouvees&) = delete;
  CRMRTablesTrouvees& operator=(const CRMRTablesTrouvees&) = delete;

 private:
  ITableManager* m_pi;
};

// Mode bits read here.
constexpr u32 kRMR_MODE_DIRECT = 0x08;
constexpr u32 kRMR_MODE_SANS_CORRECTION = 0x10;
constexpr u32 kRMR_MODE_UNICODE = 0x40;
constexpr u32 kRMR_MODE_NOMS_PHYSIQUES = 0x1000;
constexpr u32 kRMR_MODE_SOUS_REQUETE_MODIF = 0x2000;
constexpr u32 kRMR_MODE_SNAPSHOT = 0x4000;
// An EXISTS sub-query's view: its first row only.
constexpr u32 kRMR_MODE_PREMIER_SEUL = 0x10000;
constexpr u32 kRMR_MODE_UNION = 0x80000;
constexpr u32 kRMR_MODE_SANS_POSITION = 0x800000;
constexpr u32 kRMR_MODE_OPTIMISEUR_1 = 0x4000000;
constexpr u32 kRMR_MODE_JAMAIS_SERVEUR = 0x08000000;

// Execution options.
constexpr unsigned kRMR_OPTION_VUES = 0x01;
constexpr unsigned kRMR_OPTION_EXECUTE = 0x02;
constexpr unsigned kRMR_OPTION_SERVEUR = 0x04;
constexpr unsigned kRMR_OPTION_UNION_SERVEUR = 0x10;
constexpr unsigned kRMR_OPTION_VERIFIE = 0x20;
constexpr unsigned kRMR_OPTION_REQUETE = 0x27;
constexpr unsigned kRMR_OPTION_ANALYSE = 0x22;

constexpr const wchar_t* kRMR_NOM_OPTIMISATION = L"Optimisation";

const wchar_t* RMR_psz(const wchar_t* p) { return p != nullptr ? p : L""; }

// The error of reference 1.n with the name, the manager's message as its
// detail; with a text, the place of the failure in it.
[[noreturn]] void RMR_xEchec(const CXYString<wchar_t>* psTexte, CGestionErreur* pclGestion, unsigned nNumero,
                             const wchar_t* pszNom) {
  if (pclGestion == nullptr) xThrowErrorSQL(kRMR_FAMILLE, nNumero, ERRSQL_INTERNE, RMR_psz(pszNom));
  xThrowErrorSQLDetail(pclGestion->pszGetMessage(), [&] {
    if (psTexte != nullptr)
      xThrowErrorSQL(psTexte->pszGet(), 1, pclGestion, kRMR_FAMILLE, nNumero, ERRSQL_INTERNE, RMR_psz(pszNom));
    xThrowErrorSQL(pclGestion, kRMR_FAMILLE, nNumero, ERRSQL_INTERNE, RMR_psz(pszNom));
  });
}

// The machine of the table manager's context, for the warnings of a sink.
IVM* RMR_piVM(ITableManager* piTables) {
  if (piTables == nullptr) return nullptr;
  IQBContextExtended* piContexte = piTables->piGetContext();
  return piContexte != nullptr ? piContexte->piGetVM() : nullptr;
}

eOptimizerVersion RMR_eVersion(int nMode) { return CRequeteManagerTexte::__eGetQueryOptimizer(nMode); }

// The rooms of the lists of statements the thread's requests ended, for
// the next ones: each took a block of the heap and gave it back.
thread_local CListesRendues<2, 8, CCommandeSql*> tg_clListesRequetes;

// The statements of a parse, one reference each, released with the holder;
// the list's room the thread's.
struct RMR_STRequetes {
  std::vector<CCommandeSql*> tab;
  RMR_STRequetes() { tg_clListesRequetes.Prend(tab); }
  RMR_STRequetes(const RMR_STRequetes&) = delete;
  RMR_STRequetes& operator=(const RMR_STRequetes&) = delete;
  ~RMR_STRequetes() {
    for (CCommandeSql* pcl : tab) pcl->dwRelease();
    tg_clListesRequetes.Rend(tab);
  }
  void Prend(const CParserSql& clParser) {
    tab.reserve(static_cast<std::size_t>(clParser.nGetNbRequete()));
    for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
      CCommandeSql* pcl = clParser.pclGetRequete(i);
      pcl->dwAddRef();
      tab.push_back(pcl);
    }
  }
};

// A data access held for a scope (one reference), unless let go.
struct RMR_STAcces {
  IDataAccess* pi = nullptr;
  RMR_STAcces() = default;
  RMR_STAcces(const RMR_STAcces&) = delete;
  RMR_STAcces& operator=(const RMR_STAcces&) = delete;
  ~RMR_STAcces() {
    if (pi != nullptr) pi->dwRelease();
  }
  void Remplace(IDataAccess* piNouveau) {
    if (pi != nullptr) pi->dwRelease();
    pi = piNouveau;
  }
  IDataAccess* piLache() {
    IDataAccess* p = pi;
    pi = nullptr;
    return p;
  }
};

// The table manager told the request's initialisation ended, on every
// way out.
struct RMR_STFinInit {
  ITableManager* pi;
  ~RMR_STFinInit() {
    if (pi != nullptr) pi->SQL_EndQueryInit();
  }
};

bool RMR_bRouteModification(int e) {
  return e == eRequeteSelect || e == eRequeteUpdate || e == eRequeteInsert || e == eRequeteDelete ||
         e == eRequeteExplain;
}

bool RMR_bAvecPlacement(int e) { return RMR_bRouteModification(e) || e == eRequeteCreateTable || e == eRequeteCreateView; }

// The statement's own SQL text, as a nested statement keeps it.
CXYString<wchar_t> RMR_sTexteDe(const CCommandeSql* pcl) {
  if (const wchar_t* p = pcl->pszGetCodeSQLSousRequete()) return CXYString<wchar_t>(p);
  CXYString<wchar_t> s;
  if (!pcl->bGetSQL(&s, 0)) s.Vide();
  return s;
}

// The statement as a T: one of that very class by its description, which
// is T's own where this library made it, without the cast's search of the
// class tree; any other by the cast.
template <class T>
T* RMR_pclDe(CCommandeSql* pcl) {
  if (&typeid(*pcl) == &typeid(T)) return static_cast<T*>(pcl);
  return dynamic_cast<T*>(pcl);
}

}  // namespace

bool CRequeteManager::__bValeursDansLArbre(const CCommandeSql* pclRequete) const {
  const auto* pclRub = dynamic_cast<const CCommandeSqlRub*>(pclRequete);
  return m_bValeursParametres && pclRub != nullptr && pclRub->nGetNbParametresPropres() > 0;
}

void* CRequeteManager::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CRequeteManager, kMAX_LIBRES>(nTaille);
}

void CRequeteManager::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CRequeteManager, kMAX_LIBRES>(p, nTaille);
}

int CRequeteManager::Release() {
  delete this;
  return 0;
}

// ---- Running SQL text.

IDataAccess* CRequeteManager::piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode,
                                              const CCompatAnsiUnicode& clCompat, ITableManager* piTables,
                                              CXYString<wchar_t> sTexte, INAQueryParametersValue* piParametres,
                                              const IQueryExecution* piExecution) {
  __EffaceModeOptimisation();
  m_bValeursParametres = piParametres != nullptr;
  try {
    CSqlErreur clGestion(RMR_piVM(piTables));
    // Told once the statements are released, unless the text did not parse.
    RMR_STFinInit stFin{nullptr};
    RMR_STRequetes stRequetes;
    {
      CParserSql clParser(sTexte, (nMode & kRMR_MODE_UNICODE) != 0 ? 1 : 0, &clCompat, RMR_eVersion(nMode),
                          (nMode & kRMR_MODE_NOMS_PHYSIQUES) != 0 ? 1 : 0, &clGestion, 1, 0);
      // Without values a parameter in the text does not parse.
      if (piParametres == nullptr) clParser.SetParametresAutorises(0);
      if (!SectionCritique_bParse(&clParser))
        RMR_xEchec((nMode & kRMR_MODE_SANS_POSITION) != 0 ? nullptr : &sTexte, &clGestion, kRMR_REF_PARSE, pszNom);
      if (clParser.nGetNbRequete() == 0) RMR_xEchec(nullptr, nullptr, kRMR_REF_VIDE, pszNom);
      stRequetes.Prend(clParser);
    }
    stFin.pi = piTables;
    // The values go into the trees as values, never into the text as SQL.
    if (piParametres != nullptr)
      CRequeteManagerTexte::__xRemplaceParametres(pszNom, &sTexte, nMode, &clCompat, piTables, &stRequetes.tab,
                                                  piParametres, &clGestion);
    RMR_STAcces stResultat;
    const std::size_t nDernier = stRequetes.tab.size() - 1;
    for (std::size_t i = 0; i <= nDernier; ++i) {
      CCommandeSql* pcl = stRequetes.tab[i];
      const int e = pcl->eGetType();
      // Only the last SELECT gives rows: the earlier ones are not run.
      if (i != nDernier && (e == eRequeteSelect || e == eRequeteExplain)) continue;
      IDataAccess* pi = __xpiGetDataAccess(pszNom, sTexte, nMode, piTables, pcl, piExecution);
      stResultat.Remplace(pi);
    }
    return stResultat.piLache();
  } catch (CXError& e) {
    bErreurSQLVersAppelant(e, pclErreur);
    return nullptr;
  } catch (...) {
    bExceptionVersAppelant(pclErreur, kRMR_FAMILLE, kRMR_REF_EXCEPTION);
    return nullptr;
  }
}

IDataAccess* CRequeteManager::piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode,
                                              const CCompatAnsiUnicode& clCompat, ITableManager* piTables,
                                              CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs,
                                              const IQueryExecution* piExecution) {
  __EffaceModeOptimisation();
  CXYString<wchar_t> sTexte;
  try {
    sTexte = CRequeteManagerTexte::__xclGetRequete(pszNom, piTables, pclCompile, &nMode, nNbParam, pclValeurs, false);
  } catch (CXError& e) {
    bErreurSQLVersAppelant(e, pclErreur);
    return nullptr;
  } catch (...) {
    bExceptionVersAppelant(pclErreur, kRMR_FAMILLE, kRMR_REF_EXCEPTION);
    return nullptr;
  }
  return piGetDataAccess(pclErreur, pszNom, nMode, clCompat, piTables, sTexte, nullptr, piExecution);
}

IDataAccess* CRequeteManager::__xpiGetDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, int nMode,
                                                 ITableManager* piTables, CCommandeSql* pclRequete,
                                                 const IQueryExecution* piExecution) {
  if ((static_cast<u32>(nMode) & kRMR_MODE_SANS_CORRECTION) != 0) pclRequete->SetFlag(CCommandeSql::kVERIF_QB, false);
  pclRequete->dwAddRef();
  struct STTermine {
    CCommandeSql* pcl;
    ~STTermine() {
      pcl->vTerm(1);
      pcl->dwRelease();
    }
  } stTermine{pclRequete};
  pclRequete->vSetTableManager(piTables);
  // A SELECT told by its kind first: the cast's search of the class tree
  // fails for every other statement.
  if (pclRequete->eGetType() == eRequeteSelect) {
    if (CRequeteSelect* pclSelect = CRequeteSelect::s_pclDe(pclRequete)) pclSelect->SetNomRequete(pszNom);
  }
  const CXYString<wchar_t> sCopie = sTexte;
  RMR_STAcces stAcces;
  stAcces.pi =
      xpclGetTableAccesQuery(pszNom, sCopie, nMode, piTables, pclRequete, kRMR_OPTION_REQUETE, nullptr, piExecution);
  if (stAcces.pi != nullptr) stAcces.pi->vxSetSQLCode(sTexte.pszGet() != nullptr ? sTexte.pszGet() : L"");
  return stAcces.piLache();
}

// ---- The road of one statement.

IDataAccess* CRequeteManager::xpclGetTableAccesQuery(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                                     int nMode, ITableManager* piTables, CCommandeSql* pclRequete,
                                                     unsigned nOption, const wchar_t* pszNomAlternatif,
                                                     const IQueryExecution* piExecution) {
  std::wstring sNom = RMR_psz(pszNom);
  CSqlErreur clGestion(RMR_piVM(piTables));
  CCorrecteurSqlQBExec clCorrecteur(&clGestion, piTables);
  // 2. The SQL views the statement names, by their definitions.
  if ((nOption & kRMR_OPTION_VUES) != 0) {
    _CXErrorModule28 clErreur;
    if (!pclRequete->vbReplaceView(piTables, nullptr, &clErreur)) throw clErreur;
  }
  const int eType = pclRequete->eGetType();
  // 3. Placement.
  if (RMR_bAvecPlacement(eType) && !pclRequete->bVerifiePlacement(&clCorrecteur, &pclRequete->clGetQuiExecute()))
    RMR_xEchec(nullptr, &clGestion, kRMR_REF_PLACEMENT, pszNomAlternatif != nullptr ? pszNomAlternatif : sNom.c_str());
  pclRequete->vOptimiseUnion(piTables);
  const CRMRTablesTrouvees clTrouvees(piTables);
  // 5. The check.
  if ((nOption & kRMR_OPTION_VERIFIE) != 0 && !pclRequete->bVerification(&clCorrecteur))
    RMR_xEchec(nullptr, &clGestion, kRMR_REF_VERIFICATION, sNom.c_str());
  CCommandeSql* pcl = pclRequete->vpclMergeSubQuery();
  if (pcl == nullptr) pcl = pclRequete;
  const int e = pcl->eGetType();
  const bool bServeur = RMR_bAvecPlacement(e) && pcl->vbExecuteOnQuillbaseServer();
  CRequeteSelect* pclSelect = e == eRequeteSelect ? CRequeteSelect::s_pclDe(pcl) : nullptr;
  u32 nModeCourant = static_cast<u32>(nMode);
  STSousRequetesEnEchec stEchec;
  if (RMR_bRouteModification(e)) {
    if (!bServeur) nModeCourant &= ~kRMR_MODE_JAMAIS_SERVEUR;
    // The statement's parts are read whole: only the statement's own view
    // of an EXISTS stops at its first row, not a FROM sub-query it joins
    // nor a sub-query of its conditions.
    const u32 nSecond = nModeCourant & ~(kRMR_MODE_UNION | kRMR_MODE_SNAPSHOT | kRMR_MODE_PREMIER_SEUL);
    if (pclSelect != nullptr) {
      CCorrecteurSqlQBExec clUnion(&clGestion, piTables);
      if (__xbExecuteUnion(sTexte, nSecond, &clUnion, pclSelect)) {
        wchar_t sz[64];
        std::swprintf(sz, 64, L"UNION_SRC0_%p", static_cast<void*>(pclSelect));
        sNom = sz;
      }
    }
    if (!bServeur && e != eRequeteExplain) {
      const bool bModif = e == eRequeteUpdate || e == eRequeteInsert || e == eRequeteDelete;
      // A SELECT is a statement with a FROM as it stands; any other kind
      // by its own answer.
      if (CCommandeSqlRub* pclRubFrom = pclSelect != nullptr ? pclSelect : pcl->vpclGetRub()) {
        CCorrecteurSqlQBExec clFrom(&clGestion, piTables);
        __xbExecuteRequeteFrom(sTexte, bModif ? nSecond | kRMR_MODE_SOUS_REQUETE_MODIF : nSecond, &clFrom, pclRubFrom,
                               nOption);
      }
      // Its conditions' sub-queries materialised whatever the direct browse
      // says, as a SELECT's are (`__xpclExecuteSelectLocal`).
      stEchec.pcl = pcl->vpclGetRub();
      pcl->xCreeDataAccessSousRequete(this, static_cast<int>(nSecond & ~kRMR_MODE_DIRECT), piTables);
    }
  }
  // 9. The server.
  if (bServeur)
    return __xpclGetTableAccesQueryFromQBServer(sNom.c_str(), sTexte, static_cast<int>(nModeCourant), piTables, pcl,
                                                nOption, pszNomAlternatif);
  // 10. By kind.
  switch (e) {
    case eRequeteSelect: {
      if (pclSelect == nullptr) RMR_xEchec(nullptr, nullptr, kRMR_REF_SANS_ROUTE, sNom.c_str());
      if ((nOption & kRMR_OPTION_EXECUTE) == 0) nModeCourant = (nModeCourant | kRMR_MODE_DIRECT) & ~kRMR_MODE_SNAPSHOT;
      IDataAccess* pi = nullptr;
      if (pcl->vbExecuteExternal()) {
        const CXYString<wchar_t> sPropre =
            pszNomAlternatif != nullptr || __bValeursDansLArbre(pcl) ? RMR_sTexteDe(pcl) : sTexte;
        // One reference for the caller already: the road's own.
        pi = __xpclGetTableAccessQueryExt(sNom.c_str(), sPropre, static_cast<int>(nModeCourant), &clCorrecteur,
                                          pclSelect, piExecution);
      } else {
        pi = __xpclGetTableAccessQueryQBSelect(sNom.c_str(), sTexte, nModeCourant, &clCorrecteur, pclSelect, nOption);
      }
      if (pi == nullptr) RMR_xEchec(nullptr, nullptr, kRMR_REF_SANS_ACCES, sNom.c_str());
      return pi;
    }
    case eRequeteUpdate:
    case eRequeteInsert:
    case eRequeteDelete: {
      CCommandeSqlRub* pclRub = pcl->vpclGetRub();
      if (pclRub == nullptr) RMR_xEchec(nullptr, nullptr, kRMR_REF_SANS_ROUTE, sNom.c_str());
      if (pcl->vbExecuteExternal()) {
        IDataAccess* pi = __xpclGetTableAccessQueryExt(sNom.c_str(), __bValeursDansLArbre(pcl) ? RMR_sTexteDe(pcl) : sTexte,
                                                       static_cast<int>(nModeCourant),
                                                       &clCorrecteur, pclRub, piExecution);
        return pi;  // with the caller's reference
      }
      pclRub->Analyse(piTables);
      const int nModeModif = static_cast<int>(nModeCourant);
      if (auto* pclU = RMR_pclDe<CRequeteUpdate>(pcl))
        pclU->xCreeDataAccess(sNom.c_str(), sTexte, piTables, &clCorrecteur, nModeModif);
      else if (auto* pclI = RMR_pclDe<CRequeteInsert>(pcl))
        pclI->xCreeDataAccess(sNom.c_str(), sTexte, piTables, &clCorrecteur, nModeModif);
      else if (auto* pclD = RMR_pclDe<CRequeteDelete>(pcl))
        pclD->xCreeDataAccess(sNom.c_str(), sTexte, piTables, &clCorrecteur, nModeModif);
      else
        RMR_xEchec(nullptr, nullptr, kRMR_REF_SANS_ROUTE, sNom.c_str());
      return nullptr;
    }
    case eRequeteCreateTable:
      if (auto* pclC = dynamic_cast<CRequeteCreateTable*>(pcl)) {
        pclC->xExecute(this);
        return nullptr;
      }
      break;
    case eRequeteDrop:
      if (auto* pclD = dynamic_cast<CRequeteDrop*>(pcl)) {
        pclD->xExecute();
        return nullptr;
      }
      break;
    case eRequeteAlterTable:
      if (auto* pclA = dynamic_cast<CRequeteAlterTable*>(pcl)) {
        pclA->xExecute();
        return nullptr;
      }
      break;
    case eRequeteGrant:
      if (auto* pclG = dynamic_cast<CRequeteGrant*>(pcl)) {
        pclG->xExecute();
        return nullptr;
      }
      break;
    case eRequeteTransaction:
      if (auto* pclT = dynamic_cast<CRequeteTransaction*>(pcl)) {
        pclT->xExecute();
        return nullptr;
      }
      break;
    case eRequeteCreateView:
      // Placed on an external database (locally its check refused it): it
      // asks the table manager for the view itself, or says why it cannot.
      if (auto* pclV = dynamic_cast<CRequeteCreateView*>(pcl)) {
        pclV->xExecute();
        return nullptr;
      }
      break;
    case eRequeteExplain:
      // Locally the statement builds its one row itself (its SELECT
      // planned through this manager); an external database's plan has no
      // road here.
      if (auto* pclE = dynamic_cast<CRequeteExplain*>(pcl); pclE != nullptr && !pcl->vbExecuteExternal()) {
        IDataAccess* pi = pclE->xpclCreeDataAccess(this, sNom.c_str(), static_cast<int>(nModeCourant));
        if (pi == nullptr) RMR_xEchec(nullptr, nullptr, kRMR_REF_SANS_ACCES, sNom.c_str());
        return pi;
      }
      break;
    default:
      break;
  }
  // An external database's EXPLAIN has no road here.
  RMR_xEchec(nullptr, nullptr, kRMR_REF_SANS_ROUTE, sNom.c_str());
}

IDataAccess* CRequeteManager::xpclGetTableAccesQuery(const wchar_t* pszNom, int nMode, ITableManager* piTableManager,
                                                     CRequeteSelect* pclRequete, int nOption) {
  if (pclRequete == nullptr) return nullptr;
  return xpclGetTableAccesQuery(pszNom, RMR_sTexteDe(pclRequete), nMode, piTableManager, pclRequete,
                                static_cast<unsigned>(nOption), nullptr, nullptr);
}

IDataAccess* CRequeteManager::__xpclGetTableAccesQueryFromQBServer(const wchar_t* pszNom,
                                                                   const CXYString<wchar_t>& sTexte, int nMode,
                                                                   ITableManager* piTables, CCommandeSql* pclRequete,
                                                                   unsigned nOption,
                                                                   const wchar_t* pszNomAlternatif) {
  if ((static_cast<u32>(nMode) & kRMR_MODE_JAMAIS_SERVEUR) != 0 || (nOption & kRMR_OPTION_SERVEUR) == 0 ||
      (pszNomAlternatif != nullptr && (nOption & kRMR_OPTION_UNION_SERVEUR) != 0))
    return nullptr;
  // The text goes as it stands: only the native drivers' road rewrites it.
  CXYString<wchar_t> sEnvoye = sTexte;
  const wchar_t* pszN = pszNom;
  if (pszNomAlternatif != nullptr) {
    sEnvoye = RMR_sTexteDe(pclRequete);
    pszN = pszNomAlternatif;
  } else if (__bValeursDansLArbre(pclRequete)) {
    sEnvoye = RMR_sTexteDe(pclRequete);
  }
  ICommandeSql* piExplique = pclRequete->eGetType() == eRequeteExplain ? pclRequete->piGetExplainSource() : nullptr;
  IDataAccess* pi = nullptr;
  _CXErrorModule28 clErreur;
  if (!piTables->vbCreateQueryAccessCS(&pi, pszN, nMode, sEnvoye.pszGet() != nullptr ? sEnvoye.pszGet() : L"",
                                       piExplique, &clErreur))
    throw clErreur;
  return pi;
}

// ---- Analyses.

ICommandeSql* CRequeteManager::piStartAnalyse(CXError* pclErreur, ITableManager* piTables, CSimpleBuffer* pclCompile,
                                              int nNbParam, CAny* pclValeurs) {
  int nMode = 0;
  CXYString<wchar_t> sTexte;
  try {
    sTexte = CRequeteManagerTexte::__xclGetRequete(CRequeteManagerTexte::kNOM_ANALYSE, piTables, pclCompile, &nMode,
                                                   nNbParam, pclValeurs, true);
  } catch (CXError& e) {
    bErreurSQLVersAppelant(e, pclErreur);
    return nullptr;
  } catch (...) {
    bExceptionVersAppelant(pclErreur, kRMR_FAMILLE, kRMR_REF_EXCEPTION);
    return nullptr;
  }
  return piStartAnalyse(pclErreur, piTables, sTexte, nMode);
}

ICommandeSql* CRequeteManager::piStartAnalyse(CXError* pclErreur, ITableManager* piTables, CXYString<wchar_t> sTexte,
                                              int nMode) {
  __EffaceModeOptimisation();
  try {
    CSqlErreur clGestion(RMR_piVM(piTables));
    CCommandeSql* pcl = nullptr;
    {
      // The optimisation mode keeps every statement local and unrun.
      CParserSql clParser(sTexte, (nMode & kRMR_MODE_UNICODE) != 0 ? 1 : 0, nullptr, RMR_eVersion(nMode), 0, &clGestion,
                          1, 0);
      if (!SectionCritique_bParse(&clParser)) RMR_xEchec(&sTexte, &clGestion, kRMR_REF_ANALYSE_PARSE, L"");
      pcl = clParser.pclGetRequete(0);
      if (pcl == nullptr) RMR_xEchec(nullptr, nullptr, kRMR_REF_ANALYSE_VIDE, L"");
      pcl->dwAddRef();
    }
    struct STTenue {
      CCommandeSql* pcl;
      ~STTenue() {
        if (pcl != nullptr) pcl->dwRelease();
      }
    } stTenue{pcl};
    pcl->SetModeOptim(true);
    pcl->vSetTableManager(piTables);
    const wchar_t* pszNom = CRequeteManagerTexte::kNOM_ANALYSE;
    if (auto* pclSelect = dynamic_cast<CRequeteSelect*>(pcl); pclSelect != nullptr && pcl->eGetType() == eRequeteSelect)
      pclSelect->SetNomRequete(pszNom);
    {
      RMR_STFinInit stFin{piTables};
      RMR_STAcces stAcces;
      stAcces.pi = xpclGetTableAccesQuery(pszNom, sTexte, 0, piTables, pcl, kRMR_OPTION_ANALYSE, nullptr, nullptr);
    }
    stTenue.pcl = nullptr;
    return pcl;
  } catch (CXError& e) {
    bErreurSQLVersAppelant(e, pclErreur);
    return nullptr;
  } catch (...) {
    bExceptionVersAppelant(pclErreur, kRMR_FAMILLE, kRMR_REF_EXCEPTION);
    return nullptr;
  }
}

ITTableau<ICommandeSql*>* CRequeteManager::piStartAnalyseEdition(CXError* pclErreur, ITableManager* piTables,
                                                                 CXYString<wchar_t> sTexte, int nMode) {
  __EffaceModeOptimisation();
  return CRequeteManagerTexte::piStartAnalyseEdition(pclErreur, piTables, sTexte, nMode);
}

void CRequeteManager::xRechercheOptimisation(ITableManager* piTables, const CXYString<wchar_t>& sTexte,
                                             CTTableau<STInfoFichier*>* ptabInfo) {
  m_bModeOptimisation = true;
  m_ptabInfoFichiers = ptabInfo;
  CSqlErreur clGestion(RMR_piVM(piTables));
  RMR_STRequetes stRequetes;
  {
    CParserSql clParser(sTexte, 0, nullptr, eOptimiseurAncien, 0, &clGestion, 1, 0);
    if (!SectionCritique_bParse(&clParser)) RMR_xEchec(&sTexte, &clGestion, kRMR_REF_OPTIM_PARSE, L"");
    if (clParser.nGetNbRequete() == 0) RMR_xEchec(nullptr, nullptr, kRMR_REF_OPTIM_VIDE, L"");
    stRequetes.Prend(clParser);
  }
  RMR_STFinInit stFin{piTables};
  RMR_STAcces stAcces;
  for (CCommandeSql* pcl : stRequetes.tab) {
    pcl->dwAddRef();
    struct STTermine {
      CCommandeSql* pcl;
      ~STTermine() {
        pcl->vTerm(1);
        pcl->dwRelease();
      }
    } stTermine{pcl};
    pcl->vSetTableManager(piTables);
    if (auto* pclSelect = dynamic_cast<CRequeteSelect*>(pcl); pclSelect != nullptr && pcl->eGetType() == eRequeteSelect) {
      pclSelect->SetNomRequete(kRMR_NOM_OPTIMISATION);
      pcl->SetModeOptim(true);
    }
    stAcces.Remplace(xpclGetTableAccesQuery(kRMR_NOM_OPTIMISATION, sTexte, static_cast<int>(kRMR_MODE_OPTIMISEUR_1), piTables,
                                            pcl, kRMR_OPTION_REQUETE, nullptr, nullptr));
  }
}

// ---- The text services, handed on.

ICommandeSql* CRequeteManager::piPrepare(ITableManager* piTables, const wchar_t* pszNom, CXYString<wchar_t> sTexte,
                                         int nMode, CXError* pclErreur) {
  return CRequeteManagerTexte::piPrepare(piTables, pszNom, sTexte, nMode, pclErreur);
}

void CRequeteManager::vQueryStringConversion(const wchar_t* pszTexte, int nMode, char* pszSortie8, wchar_t* pszSortie,
                                             CAUStringManip* pclResultat) {
  m_clTexte.vQueryStringConversion(pszTexte, nMode, pszSortie8, pszSortie, pclResultat);
}

bool CRequeteManager::vbIsVersionVJR17(CSimpleBuffer* pclCompile) {
  return CRequeteManagerTexte::vbIsVersionVJR17(pclCompile);
}

bool CRequeteManager::vbGetCodeSQLFromVJR(ITableManager* piTables, const wchar_t* pszNom, int* pnMode,
                                          CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs,
                                          CXYString<wchar_t>& sSortie, CXError& clErreur) {
  return CRequeteManagerTexte::vbGetCodeSQLFromVJR(piTables, pszNom, pnMode, pclCompile, nNbParam, pclValeurs,
                                                   sSortie, clErreur);
}

void CRequeteManager::vQueryStringConversionA16ToWide(const char* pszTexte, CXYString<wchar_t>& sSortie) {
  CRequeteManagerTexte::vQueryStringConversionA16ToWide(pszTexte, sSortie);
}

ICommandeSql* CRequeteManager::vpiRemplaceParameters(ICommandeSql* piCommande, ITTableau<CAny&>& tabValeurs,
                                                     CXError& clErreur) {
  return CRequeteManagerTexte::vpiRemplaceParameters(piCommande, tabValeurs, clErreur);
}

void CRequeteManager::vXAllocCountDump(const wchar_t* pszChemin) { CRequeteManagerTexte::vXAllocCountDump(pszChemin); }

bool CRequeteManager::vxbConvertViewCodeToServer(const wchar_t* pszVue, const wchar_t* pszTexte,
                                                 CXYString<wchar_t>& sSortie, ITableManager* piTables,
                                                 CXError* pclErreur) {
  return CRequeteManagerTexte::vxbConvertViewCodeToServer(pszVue, pszTexte, sSortie, piTables, pclErreur);
}

IExpEvaluable* CRequeteManager::vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription* piTable,
                                                 IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion,
                                                 int nOptions, CXError* pclErreur) {
  return CRequeteManagerTexte::vpiGetExpression(sTexte, piTable, piAcces, piConnexion, nOptions, pclErreur);
}

}  // namespace vj
