// The language's functions that change which tables a context knows and
// where their files lie: declarations of tables of another analysis or of
// external files, aliases, physical names and directories, the existence
// and deletion of files. The table manager does the work; the context
// checks the arguments, replaces the directory placeholders and keeps the
// old forms' result codes. What a database server would have to do (its
// requests are not built yet) fails with 72326 before anything changes.
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Language calls are turned into table manager operations by putting the work in a lambda run by
// bOperation, whose bool result goes back to the caller. Errors travel as CXError exceptions out
// of the lambda; the forms with a result code translate the exception into a number on its way and
// then rethrow it. Arguments are checked and translated inside the lambda, so a bad mode or option
// fails by the same route as a failed table operation. Directory and location changes first ask
// whether the name is a group, and then repeat the operation for each table listed.
constexpr unsigned int kCTXD_SOURCE = 3;
// Raised here for a declaration mode outside 0 to 3.
constexpr unsigned int kCTXD_ERREUR_OPTION = 72302;
// The source type that bHSupprimeFichierEx accepts for deletion; an access reporting another one
// is refused.
constexpr int kCTXD_SOURCE_LOCALE = 1;

bool CtxD_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// The access kinds of queries and views: they exist without a file.
bool CtxD_bRequeteOuVue(int eGenre) {
  // A kind in this list makes xbHFichierExiste answer true with no look at the disk: 5 does, while
  // 4 or 13 falls to the default and needs its files to be found. A new kind without files has to
  // be added here.
  switch (eGenre) {
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 20:
    case 22:
      return true;
    default:
      return false;
  }
}

// The number an error was raised with (the one the old codes read).
unsigned int CtxD_nNumero(const CXError& e) { return e.nGetDetailId(); }

}  // namespace

// Mode 0 stands for the default and becomes 2; 1, 2 and 3 pass unchanged; -1 or 4 raises the
// option error. Callers run it inside bOperation's lambda, since it throws.
int CContext::s_eModeDeclaration(int eMode) {
  if (eMode < 0 || eMode > 3) xThrowError(kCTXD_SOURCE, 90, kCTXD_ERREUR_OPTION);
  return eMode == 0 ? 2 : eMode;
}

// Gives 0 for no error, and otherwise a code chosen by the error's number: 72120 gives 6, 72101
// gives 1, and an unlisted number gives 7. Number 0 has its own code, 5, so an error without a
// number is not taken for success.
int CContext::s_nCodeAlias55(const CXError* pclErreur) {
  if (pclErreur == nullptr) return 0;
  const unsigned int n = CtxD_nNumero(*pclErreur);
  switch (n) {
    case 0:
      return 5;
    case 70106:
    case 72120:
      return 6;
    case 70116:
    case 70117:
    case 72117:
    case 72121:
      return 8;
    case 72101:
      return 1;
    case 72125:
      return 3;
    default:
      return 7;
  }
}

// The same group of errors gives two codes depending on whether the caller supplied a new name:
// 70112 gives 3 with one and 2 without. An unlisted number gives 5, and 0 is kept for the absence
// of an error.
int CContext::s_nCodeAliasExterne(const CXError* pclErreur, bool bNouveauNom) {
  if (pclErreur == nullptr) return 0;
  switch (CtxD_nNumero(*pclErreur)) {
    case 70103:
    case 70112:
    case 70113:
      return bNouveauNom ? 3 : 2;
    case 70111:
      return 6;
    case 70406:
      return 1;
    default:
      return 5;
  }
}

// ---- Declarations.

bool CContext::__bHDeclare(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                           const wchar_t* pszNouveauNom, int eMode) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // The mode is converted while the arguments are evaluated, so an invalid one throws before the
    // import begins.
    m_clTableManager.xImportTableDesc(pszFichier, pszAnalyse, pszMotDePasse, pszNouveauNom, s_eModeDeclaration(eMode));
    return true;
  });
}

bool CContext::bHDeclare(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                         const wchar_t* pszNouveauNom) {
  // Mode 2 is also what bHDeclareEx obtains from mode 0, so both calls then behave alike.
  return __bHDeclare(pszFichier, pszAnalyse, pszMotDePasse, pszNouveauNom, 2);
}

bool CContext::bHDeclareEx(const wchar_t* pszFichier, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                           const wchar_t* pszNouveauNom, int nMode) {
  return __bHDeclare(pszFichier, pszAnalyse, pszMotDePasse, pszNouveauNom, nMode);
}

bool CContext::bHDeclareExterne(const wchar_t* pszFichierExterne, const wchar_t* pszNomLogique,
                                const wchar_t* pszConnexion) {
  STAppel st;
  // The call is recorded under the logical name, not the external file's name, because the logical
  // name is the one the declared table is given.
  st.pszTable = pszNomLogique;
  return bOperation(st, [&](STAppel&) {
    st.pclAcces = m_clTableManager.xpclHDeclareExterne(pszFichierExterne, pszNomLogique, pszConnexion);
    return true;
  });
}

bool CContext::bHDeclareExterneOLEDB(const wchar_t* pszTable, const wchar_t* pszNomLogique,
                                     const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                     const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces) {
  STAppel st;
  st.pszTable = pszNomLogique;
  return bOperation(st, [&](STAppel&) {
    // The access mode is translated first, so an error raised by the translation leaves no
    // declaration started.
    const int eAcces = xeModeHOuvre(nAcces);
    m_clTableManager.xHDeclareExterneNA(pszTable, pszNomLogique, pszUtilisateur, pszMotDePasse, pszSource,
                                        pszProvider, eAcces);
    return true;
  });
}

bool CContext::bHAnnuleDeclaration(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // A table of a server would be told to the server after.
    if (m_clTableManager.bIsClientServeur(pszFichier)) xThrowError(kCTXD_SOURCE, 91, kQB_ERREUR_GPF);
    // A null name becomes an empty string, because std::wstring cannot be built from a null
    // pointer.
    std::wstring sNom = pszFichier != nullptr ? pszFichier : L"";
    if (CDataAccess* pcl = m_clTableManager.pclGetUserDataAccessIfOpened(pszFichier)) {
      // The access's own name replaces the one passed in, which may differ from it. It is copied
      // before the access is closed, so the cancellation below needs nothing from the closed
      // access.
      sNom = pcl->pszGetName();
      m_clTableManager.CloseDataAccess(pcl);
    }
    m_clTableManager.xCancelDescription(sNom.c_str());
    return true;
  });
}

// ---- Aliases.

void CContext::__AliasDerniereUtilisee(const wchar_t* pszSource) {
  if (CtxD_bVide(pszSource)) return;
  try {
    m_clTableManager.SetLastUsedDataAccess(
        xpclGetUserDataAccess(pszSource, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, false));
  } catch (...) {
  }
}

bool CContext::bHAlias(const wchar_t* pszFichier, const wchar_t* pszAlias, const wchar_t* pszTexte) {
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    m_clTableManager.xHAlias(pszFichier, pszAlias, pszTexte);
    // An empty alias on "*" also cancels the CS aliases. This is reached only if xHAlias raised
    // nothing; bHAlias_55 does the two steps in the opposite order.
    if (CtxD_bVide(pszAlias) && pszFichier != nullptr && std::wcscmp(pszFichier, L"*") == 0)
      m_clTableManager.CancelAllAliasCS();
    return true;
  });
  if (!b) return false;
  __AliasDerniereUtilisee(pszFichier);
  return true;
}

bool CContext::bHAlias_55(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszAlias, const wchar_t* pszTexte) {
  STAppel st;
  // Set before bOperation so that the caller reads a defined value even if the body does not get
  // as far as setting one.
  if (pnCode != nullptr) *pnCode = 0;
  const bool b = bOperation(st, [&](STAppel&) {
    try {
      // The CS aliases are cancelled before xHAlias here, so they are already cancelled if xHAlias
      // then throws.
      if (CtxD_bVide(pszAlias) && pszFichier != nullptr && std::wcscmp(pszFichier, L"*") == 0)
        m_clTableManager.CancelAllAliasCS();
      m_clTableManager.xHAlias(pszFichier, pszAlias, pszTexte);
    } catch (const CXError& e) {
      // The code is stored before the rethrow, which is still needed for bOperation to see the
      // failure. With 70116, for example, the caller reads 8.
      if (pnCode != nullptr) *pnCode = s_nCodeAlias55(&e);
      throw;
    }
    // Clears the code a failed attempt may have left, should the body be run again and succeed.
    if (pnCode != nullptr) *pnCode = 0;
    return true;
  });
  if (b) __AliasDerniereUtilisee(pszFichier);
  return b;
}

bool CContext::bHAliasExterne(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                              const wchar_t* pszMotDePasse, const wchar_t* pszAlias) {
  STAppel st;
  st.pszTable = pszFichier;
  if (pnCode != nullptr) *pnCode = 0;
  return bOperation(st, [&](STAppel&) {
    try {
      // The alias is passed as the new name of the imported table, with the mode fixed at 2, as
      // bHDeclare does.
      m_clTableManager.xImportTableDesc(pszFichier, pszAnalyse, pszMotDePasse, pszAlias, 2);
    } catch (const CXError& e) {
      // Whether an alias was given selects between codes 2 and 3 for a name error; a null and an
      // empty alias count alike as none.
      if (pnCode != nullptr) *pnCode = s_nCodeAliasExterne(&e, !CtxD_bVide(pszAlias));
      throw;
    }
    if (pnCode != nullptr) *pnCode = 0;
    return true;
  });
}

bool CContext::bHAnnuleAlias(const wchar_t* pszAlias) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHAnnuleAlias(pszAlias);
    return true;
  });
}

// ---- Physical names and directories.

bool CContext::bHChangeNom(const wchar_t* pszFichier, const wchar_t* pszNom) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // A table of a server keeps both names equal: its request comes first.
    if (m_clTableManager.bIsClientServeur(pszFichier)) xThrowError(kCTXD_SOURCE, 92, kQB_ERREUR_GPF);
    // Reached only for tables that are not on a server, which the test above has refused.
    m_clTableManager.xHChangeNom(pszFichier, pszNom);
    return true;
  });
}

bool CContext::bHSubstNom(const wchar_t* pszFichier, const wchar_t* pszNom) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // Unlike bHChangeNom, this makes no test for a server table and goes straight to the table
    // manager.
    m_clTableManager.xHChangeNom(pszFichier, pszNom);
    return true;
  });
}

void CContext::__xHChangeRep(const wchar_t* pszTable, const wchar_t* pszRepertoire) {
  m_clTableManager.xHChangeRep(pszTable, s_pszRepertoireLangage(pszRepertoire));
}

bool CContext::bHChangeRep(const wchar_t* pszFichier, const wchar_t* pszRepertoire) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // The directory is translated once, before the group test, and the same result serves every
    // table of the group.
    const wchar_t* pszRep = s_pszRepertoireLangage(pszRepertoire);
    CVJDInfoGroupe clGroupe(m_clTableManager.pclGetAnalysis());
    // __bEstGroupe receives clGroupe, which then selects the tables to list. A null name skips the
    // group test and goes to the single-table call below.
    if (pszFichier != nullptr && __bEstGroupe(pszFichier, &clGroupe)) {
      CListeFichiers clListe;
      m_clTableManager.xMakeTableOfGroupDescriptionArray(&clGroupe, &clListe.m_n, &clListe.m_p,
                                                         CTableManager::kLISTE_AUTRES_TABLES, 0);
      // An error on one table ends the loop; nothing here undoes the change for the tables before
      // it.
      for (u32 i = 0; i < clListe.m_n; ++i) m_clTableManager.xHChangeRep(clListe.m_p[i].pszDescription, pszRep);
      return true;
    }
    m_clTableManager.xHChangeRep(pszFichier, pszRep);
    return true;
  });
}

// The values come as the address of the first of nNombre dynamic values
// (the language's further arguments), whatever the pointer's declared type.
bool CContext::bHChangeLocalisation(const wchar_t* pszFichier, int nMode, unsigned int nNombre,
                                    const wchar_t* const* const* pppszValeurs) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    const int eMode = s_eModeDeclaration(nMode);
    // One dereference of the argument yields the address of the first CAny. A null argument or a
    // count of zero gives no values, and the pointer is then not read.
    const CAny* pclValeurs =
        pppszValeurs != nullptr && nNombre > 0 ? *reinterpret_cast<const CAny* const*>(pppszValeurs) : nullptr;
    // The count follows the pointer: 3 announced values with a null address become 0, so the table
    // manager does not receive a count without an array.
    const int n = pclValeurs != nullptr ? static_cast<int>(nNombre) : 0;
    CVJDInfoGroupe clGroupe(m_clTableManager.pclGetAnalysis());
    if (pszFichier != nullptr && __bEstGroupe(pszFichier, &clGroupe)) {
      CListeFichiers clListe;
      m_clTableManager.xMakeTableOfGroupDescriptionArray(&clGroupe, &clListe.m_n, &clListe.m_p,
                                                         CTableManager::kLISTE_AUTRES_TABLES, 0);
      for (u32 i = 0; i < clListe.m_n; ++i)
        m_clTableManager.xHChangeLocalisation(clListe.m_p[i].pszDescription, eMode, n, pclValeurs);
      return true;
    }
    m_clTableManager.xHChangeLocalisation(pszFichier, eMode, n, pclValeurs);
    return true;
  });
}

// ---- Existence and deletion of files.

bool CContext::xbHFichierExiste(const wchar_t* pszFichier) {
  CDataAccess* pcl = m_clTableManager.pclGetUserDataAccessIfOpened(pszFichier);
  // Queries and views are recognised only through an access that is already open; otherwise the
  // name goes through the checks below.
  if (pcl != nullptr && CtxD_bRequeteOuVue(pcl->eGetAccessType())) return true;
  std::wstring sNom = pszFichier != nullptr ? pszFichier : L"";
  // A given name is used as it stands. Without one, the name comes from the access found above, or
  // failing that from the last used access.
  if (sNom.empty()) {
    const CDataAccess* pclNom = pcl != nullptr ? pcl : m_clTableManager.xpclGetLastUsedDataAccess();
    sNom = pclNom->pszGetName();
  }
  // Both conditions must hold: the name is known to the context and its files are on disk. The
  // disk is not consulted for an unknown name.
  return m_clTableManager.bTableNameExists(sNom.c_str(), static_cast<signed char>(0)) &&
         m_clTableManager.xbTableExistsOnDisk(sNom.c_str());
}

// The return value tells whether the test could be made, and *pbExiste holds its answer. A missing
// file therefore gives true with 0, while an error leaves the 0 set at the start.
bool CContext::bHFichierExiste(const wchar_t* pszFichier, signed char* pbExiste) {
  STAppel st;
  st.pszTable = pszFichier;
  if (pbExiste != nullptr) *pbExiste = 0;
  return bOperation(st, [&](STAppel&) {
    if (pbExiste != nullptr) *pbExiste = 0;
    const bool b = xbHFichierExiste(pszFichier);
    if (pbExiste != nullptr) *pbExiste = b ? 1 : 0;
    return true;
  });
}

bool CContext::bHSupprimeFichierEx(const wchar_t* pszConnexion, const wchar_t* pszFichier, unsigned int /*nOptions*/) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // 1. On a server: its request is not built.
    if (!CtxD_bVide(pszConnexion)) xThrowError(kCTXD_SOURCE, 93, kQB_ERREUR_GPF);
    // 2. By the source of the file's access.
    CDataAccess* pcl = xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    // Stored before the checks that follow, so the call already holds its access if one of them
    // throws.
    st.pclAcces = pcl;
    CTableAccess* pclTable = pcl->vxpclCheckCastToTableAccess();
    // The table is defined before its source type and table object are read, as the checks below
    // depend on both.
    pclTable->xDefineTable();
    if (pcl->eGetSourceType() != kCTXD_SOURCE_LOCALE) xThrowError(kCTXD_SOURCE, 94, kQB_ERREUR_GPF);
    // The dynamic_cast gives null for a table object of another class, which the next test turns
    // into an error before anything is deleted.
    auto* pclQB = dynamic_cast<CTableQB*>(pclTable->pclGetTable());
    if (pclQB == nullptr) xThrowError(kCTXD_SOURCE, 95, kQB_ERREUR_GPF);
    // Another context, another open of the files in this process or
    // another process using them refuses it.
    pclQB->xDeleteFiles(pcl, true);
    return true;
  });
}

bool CContext::bHSupprimeFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier) {
  // The 0 has no effect, since bHSupprimeFichierEx does not read its options. A non-empty
  // connection is refused there, so this form too deletes only local files.
  return static_cast<IQBContextExtended*>(this)->bHSupprimeFichierEx(pszConnexion, pszFichier, 0);
}

}  // namespace vj
