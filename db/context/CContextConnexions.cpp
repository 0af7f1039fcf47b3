// The connections of the context as the language sees them: opening,
// describing, changing, closing, listing and diagnosing them, connecting
// tables to a native source, the throughput of a server link, the
// descriptions the machine holds and their properties, and the context's
// share of a reconnection. Each operation checks and converts the
// language's arguments and leaves the work to the table manager or to the
// connection; passwords are handed on, never shown.
#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/items/QBMiscValeurs.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/any/CAnyOperateurs.h"
#include "util/errors/CXError.h"
#include "util/platform/WinTime.h"

namespace vj {

namespace {

constexpr unsigned int kCTXCNX_SOURCE = 61;
constexpr unsigned int kCTXCNX_ERREUR_VALEUR = 72302;
constexpr unsigned int kCTXCNX_ERREUR_EXCLUSION = 72312;
constexpr unsigned int kCTXCNX_ERREUR_PROVIDER_SERVEUR = 73226;
constexpr unsigned int kCTXCNX_ERREUR_CONNEXION_PERDUE = 74000;
// The server function of the throughput measure.
constexpr u32 kCTXCNX_FONC_DEBIT = 93;
// The options of the connection lists: 0x100 alone stands for none.
constexpr u32 kCTXCNX_OPTION_DEFAUT_LISTE = 0x100;
// Four bits are accepted: 0x20, 0x40, 0x80 and 0x10000. The 0x100 bit is missing because it is
// removed before the mask is applied.
constexpr u32 kCTXCNX_OPTIONS_LISTE = 0x000100E0;
// The test operations of bHConnecte and what follows the change.
constexpr int kCTXCNX_CREATION = 1;
// The two values serve twice: as the test the caller asks for and as the step bHConnecte runs once
// the connection is changed.
constexpr int kCTXCNX_OUVERTURE = 4;

bool CtxCnx_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// Failures of an opening that the program may test for itself.
bool CtxCnx_bErreurOuverture(unsigned int n) {
  // Both ways of opening use this one list, so a code added here changes the error level for both.
  // The range is not continuous: 73251 is not part of it.
  return n == 73202 || n == 73203 || n == 73204 || n == 73205 || n == 73250 || n == 73252;
}

// An allocated empty text in place of the output (the one there freed).
void CtxCnx_SortieVide(wchar_t** ppsz) {
  // The pointer in place goes to free, so it must be null or a block from the C allocator. The
  // list functions clear it first. One zeroed character is an empty text.
  if (ppsz == nullptr) return;
  std::free(*ppsz);
  *ppsz = static_cast<wchar_t*>(std::calloc(1, sizeof(wchar_t)));
}

// The text of the table manager, new[], handed on as the context's block.
class CCtxCnxTexte {
 public:
  CCtxCnxTexte() = default;
  // A copy would delete the same array twice.
  CCtxCnxTexte(const CCtxCnxTexte&) = delete;
  CCtxCnxTexte& operator=(const CCtxCnxTexte&) = delete;
  // Has something to free only when the text was not handed on, which is the case when the table
  // manager throws after filling it.
  ~CCtxCnxTexte() { delete[] m_psz; }
  // The address lets the table manager store its text straight into the member, so the text is
  // owned from that moment.
  wchar_t** pp() { return &m_psz; }
  // The member is cleared before the conversion, which takes the array over; otherwise the
  // destructor would delete it again. A second call hands on a null.
  void Donne(wchar_t** ppsz) {
    wchar_t* psz = m_psz;
    m_psz = nullptr;
    wchar_t* pszBloc = CContext::__s_pszTexteDonne(psz);
    if (ppsz != nullptr) {
      *ppsz = pszBloc;
    } else {
      // Nobody wants the text. It is freed with free and not with delete[], since the conversion
      // has changed the kind of block.
      std::free(pszBloc);
    }
  }

 private:
  wchar_t* m_psz = nullptr;
};

// Whether two values are equal for the language; without the machine's
// rules at hand, texts and integers compared as such.
bool CtxCnx_bEgal(const CAny& cl1, const CAny& cl2) {
  signed char b = 0;
  // A result below 100 means that the comparison took place, and its verdict is final. The
  // fallbacks are for values it could not compare.
  if (nEgalite(cl1, cl2, &b, 0) < 100) return b != 0;
  std::wstring s1;
  std::wstring s2;
  // Both values must be texts for this comparison; a text beside a number goes on to the integer
  // test.
  if (QBMISC_bValeurChaine(&cl1, &s1) && QBMISC_bValeurChaine(&cl2, &s2)) return s1 == s2;
  long long ll1 = 0;
  long long ll2 = 0;
  // Here a null equals nothing, not even another null. An undecided pair counts as different,
  // which makes bSetConnectionProperty write the value and not skip the change.
  return !cl1.bEstNull() && !cl2.bEstNull() && cl1.nGetINT_64(&ll1) < 100 && cl2.nGetINT_64(&ll2) < 100 &&
         ll1 == ll2;
}

}  // namespace

// Converts the language's access code: 1 gives 0, 2 gives -1, 3 gives 2. Another code throws
// 72302, so callers need no test of their own.
int CContext::s_xeAccesFlux(int nAcces) {
  switch (nAcces) {
    case 1: return 0;
    case 2: return -1;
    case 3: return 2;
    default: xThrowError(kCTXCNX_SOURCE, 1, kCTXCNX_ERREUR_VALEUR);
  }
}

// Turns a size and two probe times into a rate. With n = 1000000, t1 = 100 and t3 = 500 the result
// is 32000000000 / 400 = 80000000. The product is made in 64 bits because in 32 it would overflow
// from n = 134218 on.
long long CContext::s_llDebit(u32 n, u32 t1, u32 t3) {
  // The times are unsigned: a second probe faster than the first would
  // make the difference wrap to near its maximum.
  if (t3 > t1) return static_cast<long long>(u64{n} * 32000u / (t3 - t1));
  // Reached when the second probe was not slower than the first: its time alone is used, with a
  // larger factor. With n = 1000000, t1 = 600 and t3 = 500 this gives 96000000. A time of 0 cannot
  // divide and falls to the fixed value below.
  if (t3 != 0) return static_cast<long long>(u64{n} * 48000u / t3);
  return 10737418240LL;
}

// ---- Opening, describing, closing.

bool CContext::bHOuvreConnexion(const wchar_t* pszConnexion) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    try {
      // A null name becomes an empty one; what an empty name stands for is left to the table
      // manager.
      m_clTableManager.xOpenConnection(pszConnexion != nullptr ? pszConnexion : L"", 0);
    } catch (CXError& e) {
      // The error is caught by reference and passed on with a bare throw, so the level set here
      // travels with the same object. Other codes keep the level they had.
      if (CtxCnx_bErreurOuverture(e.nGetUserErrorCode())) e.SetErrorLevel(CXError::ERRORLEVEL_2);
      throw;
    }
    return true;
  });
}

bool CContext::bHOuvreNouvelleConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                        const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                        const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                                        const wchar_t* pszInfoEtendue, unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // Converted outside the try: a wrong access code is a fault of the call, and nothing is opened
    // for it.
    const int eAcces = s_xeAccesFlux(nAcces);
    try {
      m_clTableManager.xOpenConnection(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider,
                                       eAcces, pszInfoEtendue, static_cast<long>(nOptions));
    } catch (CXError& e) {
      if (CtxCnx_bErreurOuverture(e.nGetUserErrorCode())) e.SetErrorLevel(CXError::ERRORLEVEL_2);
      throw;
    }
    return true;
  });
}

bool CContext::bHDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                 const wchar_t* pszMotDePasse, const wchar_t* pszSource, const wchar_t* pszBase,
                                 const wchar_t* pszProvider, int nAcces, const wchar_t* pszInfoEtendue,
                                 unsigned int nOptions) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The access code is checked before the table manager sees the description, so a wrong one
    // describes nothing. Unlike the openings, no error has its level changed here.
    const int eAcces = s_xeAccesFlux(nAcces);
    m_clTableManager.xDescribeConnection(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, pszBase,
                                         pszProvider, eAcces, pszInfoEtendue, static_cast<long>(nOptions));
    return true;
  });
}

bool CContext::bHFermeConnexion(const wchar_t* pszConnexion) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xCloseConnection(pszConnexion != nullptr ? pszConnexion : L"");
    return true;
  });
}

// ---- Changing the connection of tables.

void CContext::__xCloseTableForConnectionChange(const wchar_t* pszTable) {
  // An access without a table description counts as not being a transaction file.
  const auto bTransaction = [](const CDataAccess* pcl) {
    return pcl->pclGetTableDesc() != nullptr && pcl->pclGetTableDesc()->bGetTransactionFile();
  };
  // The access is closed before the table manager lets it go, and the pointer is not used after
  // that. The order matters, since the first call still needs the access.
  const auto Ferme = [&](CDataAccess* pcl) {
    pcl->vxHFerme(true, false);
    m_clTableManager.CloseDataAccess(pcl);
  };
  if (pszTable != nullptr && std::wcscmp(pszTable, L"*") == 0) {
    // The walk goes to its end before anything closes; an access comes
    // under its name and its abbreviation, taken once.
    std::vector<CDataAccess*> tab;
    unsigned int nCurseur = 0;
    while (CDataAccess* pcl = m_clTableManager.pclParseOpenedDataAccess(&nCurseur))
      if (std::find(tab.begin(), tab.end(), pcl) == tab.end()) tab.push_back(pcl);
    for (CDataAccess* pcl : tab) {
      if (bTransaction(pcl)) break;
      Ferme(pcl);
    }
    return;
  }
  // Without a name there is nothing to close. This is not an error, and the callers carry on with
  // their change of connection.
  if (CtxCnx_bVide(pszTable)) return;
  CDataAccess* pcl = m_clTableManager.pclGetUserDataAccessIfOpened(pszTable);
  // A table that is not open, or that is a transaction file, is left as it is without an error.
  if (pcl != nullptr && !bTransaction(pcl)) Ferme(pcl);
}

void CContext::__xHChangeConnexion(const wchar_t* pszTable, const wchar_t* pszConnexion) {
  // The open access goes first, then the table is attached to the new connection. The name reaches
  // both calls unchanged, so "*" stands for all open accesses in the first.
  __xCloseTableForConnectionChange(pszTable);
  m_clTableManager.xHChangeConnexion(pszTable, pszConnexion);
}

bool CContext::bHChangeConnexion(const wchar_t* pszFichier, const wchar_t* pszConnexion) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CAnalysis* pclAnalyse = m_clTableManager.pclGetAnalysis();
    // Groups are known through the analysis, so without one the name is taken for that of a table.
    if (pclAnalyse != nullptr && !CtxCnx_bVide(pszFichier)) {
      CVJDInfoGroupe clGroupe(pclAnalyse);
      if (m_clTableManager.bIsFileGroupName(pszFichier, &clGroupe)) {
        unsigned int nNombre = 0;
        CAnalysis::_stTABLEDESCRIPTION* pListe = nullptr;
        // The array is allocated for this function, which must give it back with
        // FreeDescriptionArray and the same count on both ways out.
        m_clTableManager.xMakeTableOfGroupDescriptionArray(&clGroupe, &nNombre, &pListe, 0x100000, 1);
        try {
          for (unsigned int i = 0; i < nNombre; ++i) {
            // An entry's name is its first field.
            std::wstring sNom = pListe[i].pszDescription != nullptr ? pListe[i].pszDescription : L"";
            // "CLIENT", a tab and a label give "CLIENT". Without a tab, find returns npos and
            // substr keeps the whole text.
            sNom = sNom.substr(0, sNom.find(L'\t'));
            __xHChangeConnexion(sNom.c_str(), pszConnexion);
          }
        } catch (...) {
          // A failure on one table ends the walk. The tables before it already have their new
          // connection, and the array is freed before the error goes on.
          CTableManager::FreeDescriptionArray(&pListe, nNombre);
          throw;
        }
        CTableManager::FreeDescriptionArray(&pListe, nNombre);
        // Leaves here so that the group's name is not itself treated as a table below.
        return true;
      }
    }
    __xHChangeConnexion(pszFichier, pszConnexion);
    return true;
  });
}

bool CContext::bHConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                          const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces, int nTest,
                          const wchar_t* const* tabValeurs, int nValeurs) {
  // Empty and null mean the same for the source and the provider. Reducing them to null lets the
  // test below and the table manager deal with one case only.
  if (CtxCnx_bVide(pszSource)) pszSource = nullptr;
  if (CtxCnx_bVide(pszProvider)) pszProvider = nullptr;
  // The refusals come before the operation lock.
  const auto bRefuse = [&](unsigned int nErreur, const std::wstring& sArgument) {
    // The previous error is erased first. The argument becomes part of the new error, so the
    // caller sees the value that was refused.
    m_clErreur.RAZ();
    m_clErreur.SetUserError(&gstMyModuleInfo7, nErreur, sArgument.c_str());
    return false;
  };
  // The match is made on the provider the text resolves to, so another spelling that resolves to
  // the server's own provider is refused as well.
  if (pszProvider != nullptr && CNAQBConnectionDescription::eGetMatchingProvider(pszProvider) ==
                                    CNAQBConnectionDescription::kPROVIDER_SERVEUR)
    return bRefuse(kCTXCNX_ERREUR_PROVIDER_SERVEUR, pszProvider);
  std::wstring sTable = pszTable != nullptr ? pszTable : L"";
  if (sTable.empty()) {
    // Without a name the last access used gives its own. The name is copied into a string because
    // that access may be the one closed further down, while the name is still needed for the final
    // step.
    if (const CDataAccess* pcl = m_clTableManager.pclGetLastUsedDataAccess()) sTable = pcl->pszGetName();
  }
  if (nTest != 0 && nTest != kCTXCNX_CREATION && nTest != kCTXCNX_OUVERTURE)
    return bRefuse(kCTXCNX_ERREUR_VALEUR, std::to_wstring(nTest));
  if (nAcces < 1 || nAcces > 3) return bRefuse(kCTXCNX_ERREUR_VALEUR, std::to_wstring(nAcces));
  // Access 1 and a requested creation exclude each other. Access 1 without a test is accepted and
  // leads to an opening.
  if (nAcces == 1 && nTest == kCTXCNX_CREATION) return bRefuse(kCTXCNX_ERREUR_EXCLUSION, L"");
  // An explicit test decides. With nTest = 0, access 1 leads to an opening (4), and accesses 2 and
  // 3 lead to a creation if the file is missing (1).
  const int nSuite = nTest != 0 ? nTest : nAcces == 1 ? kCTXCNX_OUVERTURE : kCTXCNX_CREATION;
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    // The access code was limited to 1, 2 or 3 above, so the conversion cannot throw at this
    // point.
    m_clTableManager.xHConnecteNA(sTable.c_str(), pszUtilisateur, pszMotDePasse, pszSource, pszProvider,
                                  s_xeAccesFlux(nAcces), tabValeurs, nValeurs);
    // Done once the new connection is accepted: if the call above throws, the table's current
    // access stays open.
    __xCloseTableForConnectionChange(sTable.c_str());
    return true;
  });
  // The step that follows runs only after a successful change and outside its operation. Its
  // result is the one returned, so false can also mean that the connection changed but the file
  // could not be created or opened.
  if (!b) return false;
  return nSuite == kCTXCNX_CREATION ? bHCreationSiInexistant(sTable.c_str(), nullptr)
                                    : bHOuvre(sTable.c_str(), nullptr, 2);
}

// ---- Lists and diagnostics.

bool CContext::bHListeConnexion(wchar_t** ppszListe, unsigned int nOptions) {
  return bHListeConnexionEx(ppszListe, nOptions, L"\r\n", L"\t");
}

bool CContext::bHListeConnexionEx(wchar_t** ppszListe, unsigned int nOptions, const wchar_t* pszSeparateurLigne,
                                  const wchar_t* pszSeparateurColonne) {
  // Cleared without being freed: a text the caller still held there must be released by the caller
  // beforehand.
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    // The 0x100 bit is dropped, then the rest is checked: 0x100 gives 0, 0x120 gives 0x20, and
    // 0x10 is refused with 72302.
    const u32 n = nOptions & ~kCTXCNX_OPTION_DEFAUT_LISTE;
    if ((n & ~kCTXCNX_OPTIONS_LISTE) != 0)
      xThrowError(kCTXCNX_SOURCE, 2, kCTXCNX_ERREUR_VALEUR);
    CCtxCnxTexte cl;
    m_clTableManager.xHListeConnexion(cl.pp(), n, pszSeparateurLigne, pszSeparateurColonne);
    cl.Donne(ppszListe);
    return true;
  });
  // After a failure the caller still gets a text, an empty one that it owns like a real list, and
  // the returned false tells the two apart.
  if (!b) CtxCnx_SortieVide(ppszListe);
  return b;
}

bool CContext::bHListeProvider(wchar_t** ppszListe) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    CCtxCnxTexte cl;
    m_clTableManager.xHListeProvider(cl.pp());
    cl.Donne(ppszListe);
    return true;
  });
  // The same rule as for the connections: an allocated empty text on failure, not a null.
  if (!b) CtxCnx_SortieVide(ppszListe);
  return b;
}

bool CContext::bHListeUtilisateurConnecte(wchar_t** ppszListe, const wchar_t* psz1, const wchar_t* psz2,
                                          const wchar_t* psz3) {
  return bHListeUtilisateurConnecteEx(psz1, psz2, psz3, 0, ppszListe);
}

bool CContext::bHListeUtilisateurConnecteEx(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                                            unsigned int nOptions, wchar_t** ppszListe) {
  // Here a failure leaves the output null, unlike the two lists above, which give an empty text.
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CCtxCnxTexte cl;
    m_clTableManager.xHListeUtilisateurConnecte(psz1, psz2, psz3, nOptions, cl.pp());
    cl.Donne(ppszListe);
    return true;
  });
}

bool CContext::bHDiagnostiqueConnexion(wchar_t** ppszTexte, const wchar_t* pszConnexion, const wchar_t* pszExtra,
                                       int nMode) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The four modes exclude each other: a sum such as 96 is refused.
    if (nMode != 0 && nMode != 32 && nMode != 64 && nMode != 128)
      xThrowError(kCTXCNX_SOURCE, 3, kCTXCNX_ERREUR_VALEUR);
    // A connection the context does not hold leaves the text as it was:
    // the mark stays.
    static constexpr wchar_t kMARQUE = 0xFFFF;
    std::wstring s(1, kMARQUE);
    m_clTableManager.xConnexionDiagnostic(&s, pszConnexion != nullptr ? pszConnexion : L"",
                                          CtxCnx_bVide(pszExtra) ? nullptr : pszExtra, static_cast<u32>(nMode));
    // Only the exact one-character mark means that nothing was written. An empty diagnosis is an
    // answer and replaces the caller's text.
    if (s.size() == 1 && s[0] == kMARQUE) return true;
    wchar_t* psz = __s_pszNouveauTexte(s.c_str());
    if (ppszTexte != nullptr) {
      // The previous text is freed, so on entry the output must be null or a block from the C
      // allocator. The list functions above overwrite it without freeing.
      std::free(*ppszTexte);
      *ppszTexte = psz;
    } else {
      std::free(psz);
    }
    return true;
  });
}

// ---- Throughput.

u32 CContext::xdwNetBenchCS(CNAQBConnection* pclCnx, u32 nTaille) {
  // Measures one exchange of nTaille bytes. The buffer is allocated and filled before the clock is
  // read, so that this work is not counted.
  std::vector<u8> tab(nTaille, 0);
  s_RemplitBench(&tab);
  _CXErrorModule7 clErreur;
  u32 nServeur = 0;
  const u32 nAvant = GetTickCount();
  const u32 dwStatut = tmserveur::xpclClient(pclCnx)->dwPingPong(tab, &nServeur, &clErreur);
  const u32 nApres = GetTickCount();
  // The status is checked after the second reading of the clock, which keeps the check out of the
  // measure; a failed exchange throws and gives no time.
  tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
  // What remains is the time on the link. Readings of 1000 and 1250 with 50 spent by the server
  // give 200. The subtraction is unsigned, so it stays right when the counter passes zero in
  // between: from 0xFFFFFFF0 to 0x10 is 32.
  return nApres - nAvant - nServeur;
}

void CContext::xDebitConnexion(CNAQBConnection* pclConnexion, long long* pllDebit, bool bRapide) {
  // The lambda ties the probes to this connection; their sizes are chosen by the measure. The
  // output is written only after it returns, so an error leaves it as it was.
  const long long ll =
      s_xllMesureDebit([&](u32 nTaille) { return xdwNetBenchCS(pclConnexion, nTaille); }, bRapide);
  if (pllDebit != nullptr) *pllDebit = ll;
}

bool CContext::bHDebitConnexion(long long* pllDebit, const wchar_t* pszConnexion, int /*nReserve*/) {
  // Set before the operation, so a missing connection, a server without the function or a failed
  // probe reads as 0.
  if (pllDebit != nullptr) *pllDebit = 0;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CNAQBConnection* pcl = m_clTableManager.xpclGetConnectionCS(pszConnexion != nullptr ? pszConnexion : L"");
    // The server must offer function 93; the test comes before the first probe, so nothing is sent
    // to one that lacks it.
    tmserveur::xExige(pcl, kCTXCNX_FONC_DEBIT, 210);
    xDebitConnexion(pcl, pllDebit, false);
    return true;
  });
}

// ---- Reconnection.

bool CContext::bHReconnecte() {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The context's own manager comes first and the global one serves when it has none. With
    // neither, the operation fails with the general error.
    CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
    if (pclManager == nullptr) xThrowError(kCTXCNX_SOURCE, 4, kQB_ERREUR_GPF);
    try {
      pclManager->xReconnecte();
    } catch (CXError& e) {
      // Only a lost connection has its level changed; another failure of the reconnection passes
      // as it came.
      if (e.nGetUserErrorCode() == kCTXCNX_ERREUR_CONNEXION_PERDUE) e.SetErrorLevel(CXError::ERRORLEVEL_2);
      throw;
    }
    return true;
  });
}

// ---- Descriptions for the machine.

INAConnectionDescription* CContext::piGetNewConnectionDesc(const wchar_t* pszNom) {
  CNAQBConnectionDescription* pclDesc = nullptr;
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    const std::wstring sBase = pszNom != nullptr ? pszNom : L"";
    std::wstring s = sBase;
    // The number is added to the original name each time, not to the last attempt: if "CNX" and
    // "CNX1" exist, the result is "CNX2". An empty name follows the same path and can give "1".
    for (u32 i = 1; m_clTableManager.bConnectionExists(s.c_str()); ++i) s = sBase + std::to_wstring(i);
    auto* pcl = new CNAQBConnectionDescription();
    pcl->xSetConnectionName(m_clTableManager.nGetIdContexte(), s.c_str());
    pclDesc = pcl;
    return true;
  });
  // An operation that ends in failure after the description was built must not hand it out, so it
  // is destroyed here. On success the pointer goes to the caller.
  if (!b && pclDesc != nullptr) {
    delete pclDesc;
    pclDesc = nullptr;
  }
  return pclDesc;
}

INAConnectionDescription* CContext::piGetExistingConnectionDesc(const wchar_t* pszNom) {
  CNAQBConnectionDescription* pclDesc = nullptr;
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    pclDesc = m_clTableManager.xpclGetNewConnexionDescription(pszNom != nullptr ? pszNom : L"", 1);
    return true;
  });
  // The failure of the operation shows only as a null pointer; the caller has no other sign in the
  // result.
  return b ? pclDesc : nullptr;
}

bool CContext::bGetConnectionProperty(INAConnectionDescription* piDescription, int nPropriete, CAny* pclValeur,
                                      CXError* pclErreur) {
  // Takes the lock directly and not through bOperation, as the property's error goes to the
  // caller's pclErreur and not through an operation.
  CVerrouOperation verrou(this);
  if (piDescription == nullptr) return false;
  // The cast is not checked: the interface must be a CNAQBConnectionDescription, as the two
  // functions above hand out.
  return static_cast<CNAQBConnectionDescription*>(piDescription)->bGetProperty(-1, nPropriete, pclValeur, pclErreur);
}

bool CContext::bSetConnectionProperty(INAConnectionDescription* piDescription, int nPropriete, const CAny* pclValeur,
                                      CXError* pclErreur) {
  if (piDescription == nullptr || pclValeur == nullptr) return false;
  auto* pclDesc = static_cast<CNAQBConnectionDescription*>(piDescription);
  bool bResultat = false;
  STAppel st;
  const bool b = bOperation(st, [&](STAppel&) {
    CAny clActuelle;
    // The present value is read without an error object, so a property that cannot be read leaves
    // nothing in pclErreur and simply goes on to the write.
    if (pclDesc->bGetProperty(-1, nPropriete, &clActuelle, nullptr) && CtxCnx_bEgal(clActuelle, *pclValeur)) {
      // The same value: the connection stays as it is, open or not.
      m_clTableManager.xKeepConnection(pclDesc, 0, 0);
      bResultat = true;
      return true;
    }
    // A refused value does not throw. The lambda still returns true, the reason is in pclErreur,
    // and the connection is not touched.
    bResultat = pclDesc->bSetProperty(-1, nPropriete, pclValeur, pclErreur);
    // The next use opens the connection again with the new value.
    if (bResultat) m_clTableManager.xKeepConnection(pclDesc, 1, 0);
    return true;
  });
  // Two results are needed: the first tells that the operation ran to its end, the second that the
  // property was accepted or already had the value.
  return b && bResultat;
}

}  // namespace vj
