// The language's lists of what the analysis and the connections hold: data
// files, items, keys, links, analysis files, full-text indexes, location
// list entries, custom folders and the word lists of full-text indexes. The
// context checks and completes the options; the table manager builds the
// texts (entries joined by CR LF, fields by TAB, nothing after the last).
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <new>
#include <string>

#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/context/CContext.h"
#include "db/context/TableauxObjetsKL.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Builds the lists by running each request inside bOperation. Where a list takes options, they are
// normalised and checked first; the table manager then writes its text into a temporary holder,
// and the caller receives a separate block or a converted string. Output parameters are emptied
// before the operation starts, so a failure does not leave an old result behind. A null output
// pointer is accepted by the methods that take one: the work and its checks still run, and the
// result is dropped. Bad options are reported by throwing inside the operation.
constexpr unsigned int kCTXLST_SOURCE = 3;
constexpr unsigned int kCTXLST_ERREUR_OPTION = 72302;
// The older bit of detailed entries, and the one that replaces it.
constexpr u32 kCTXLST_DETAIL_ANCIEN = 0x1;
// The older bit 0x1 is in none of the accepted sets, so it has to be turned into this one before
// the check.
constexpr u32 kCTXLST_DETAIL = 0x80;
// Item lists: reset the selection to its default.
constexpr u32 kCTXLST_SELECTION_DEFAUT = 0x100;
// File lists accept this bit as it stands. Item and key lists replace it with their full
// selection, and their accepted sets leave it out.
constexpr u32 kCTXLST_TOUT = 0x20;
constexpr u32 kCTXLST_NON_CLE = 0x2;
constexpr u32 kCTXLST_CLE_SIMPLE = 0x4;
constexpr u32 kCTXLST_CLE_COMPOSEE = 0x8;
constexpr u32 kCTXLST_MEMO = 0x10;
constexpr u32 kCTXLST_SELECTION_RUBRIQUES = kCTXLST_NON_CLE | kCTXLST_CLE_SIMPLE | kCTXLST_CLE_COMPOSEE | kCTXLST_MEMO;
constexpr u32 kCTXLST_SELECTION_CLES = kCTXLST_CLE_SIMPLE | kCTXLST_CLE_COMPOSEE;
// The option sets each list takes.
constexpr u32 kCTXLST_OPTIONS_FICHIER =
    0x20 | 0x40 | 0x80 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x40000 | 0x100000 | 0x200000;
// With a connection or analysis name: the server's identifiers list, no queries.
constexpr u32 kCTXLST_OPTIONS_FICHIER_NOM = (kCTXLST_OPTIONS_FICHIER | 0x20000) & ~0x40000u;
// Holds the normalised form only: 0x1, 0x20 and 0x100 are absent, so xnOptionsListeRubrique must
// rewrite them before checking.
constexpr u32 kCTXLST_OPTIONS_RUBRIQUE =
    0x2 | 0x4 | 0x8 | 0x10 | 0x40 | 0x80 | 0x2000 | 0x4000 | 0x8000 | 0x80000;
// Has neither 0x2 nor 0x10, so asking a key list for non-key or memo items is an error and is not
// ignored.
constexpr u32 kCTXLST_OPTIONS_CLE = 0x4 | 0x8 | 0x40 | 0x80 | 0x2000 | 0x4000 | 0x8000;
constexpr u32 kCTXLST_OPTIONS_LIAISON = 0x80;
constexpr u32 kCTXLST_OPTIONS_FULLTEXT = 0x40 | 0x80;
constexpr unsigned int kCTXLST_MODE_REP_MAX = 1;

// One stray bit is enough to throw. For a link list, 0xC0 against the accepted 0x80 leaves 0x40,
// which raises the option error; nPoint tells which list refused it.
void CtxLst_xVerifie(u32 nOptions, u32 nAcceptees, unsigned int nPoint) {
  if ((nOptions & ~nAcceptees) != 0) xThrowError(kCTXLST_SOURCE, nPoint, kCTXLST_ERREUR_OPTION);
}

// 0x41 becomes 0xC0, and 0x81 becomes 0x80. Without the older bit the options come back unchanged.
u32 CtxLst_nDetail(u32 n) {
  if ((n & kCTXLST_DETAIL_ANCIEN) != 0) n = (n & ~kCTXLST_DETAIL_ANCIEN) | kCTXLST_DETAIL;
  return n;
}

bool CtxLst_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// A text of the table manager held until it is handed over.
class CCtxLstTexte {
 public:
  CCtxLstTexte() = default;
  CCtxLstTexte(const CCtxLstTexte&) = delete;
  CCtxLstTexte& operator=(const CCtxLstTexte&) = delete;
  // Frees with delete[], so the text written through pp() must come from new[]. This also covers
  // an exception thrown between filling the holder and handing the text over.
  ~CCtxLstTexte() { delete[] m_psz; }
  // Gives the table manager direct access to the slot. Writing through it does not free an earlier
  // text, so use a holder for one list only.
  wchar_t** pp() { return &m_psz; }
  // The caller's block (null for none); the held text is freed.
  wchar_t* pszDonne() {
    // The member is cleared before the call because __s_pszTexteDonne takes ownership of the
    // block; otherwise the destructor would free it a second time.
    wchar_t* psz = m_psz;
    m_psz = nullptr;
    return CContext::__s_pszTexteDonne(psz);
  }

 private:
  wchar_t* m_psz = nullptr;
};

}  // namespace

// Consumes its argument: the unique_ptr frees the source once the caller's block is made, and also
// if making it throws. The pointer passed in must not be used afterwards. Null gives null.
wchar_t* CContext::__s_pszTexteDonne(wchar_t* pszNouveau) {
  const std::unique_ptr<wchar_t[]> cl(pszNouveau);
  return pszNouveau != nullptr ? __s_pszNouveauTexte(pszNouveau) : nullptr;
}

// The default-selection bit has no meaning for files and is dropped without error, so 0x101 gives
// 0x80. bNom picks the accepted set: 0x20000 passes only with a name, 0x40000 only without one.
u32 CContext::xnOptionsListeFichier(u32 nOptions, bool bNom) {
  u32 n = CtxLst_nDetail(nOptions) & ~kCTXLST_SELECTION_DEFAUT;
  CtxLst_xVerifie(n, bNom ? kCTXLST_OPTIONS_FICHIER_NOM : kCTXLST_OPTIONS_FICHIER, 1401);
  return n;
}

// With no selection bit the default is non-key items, simple keys and memos: 0 gives 0x16, which
// leaves composite keys out. 0x20 first gains that default (0x36), then becomes the full selection
// 0x1E.
u32 CContext::xnOptionsListeRubrique(u32 nOptions) {
  u32 n = CtxLst_nDetail(nOptions);
  if ((n & kCTXLST_SELECTION_DEFAUT) != 0 || (n & kCTXLST_SELECTION_RUBRIQUES) == 0)
    n = (n & ~kCTXLST_SELECTION_DEFAUT) | kCTXLST_NON_CLE | kCTXLST_CLE_SIMPLE | kCTXLST_MEMO;
  if ((n & kCTXLST_TOUT) != 0) n = (n & ~kCTXLST_TOUT) | kCTXLST_SELECTION_RUBRIQUES;
  CtxLst_xVerifie(n, kCTXLST_OPTIONS_RUBRIQUE, 1402);
  return n;
}

// The default here is both kinds of key, so 0, 0x20 and 0x100 all give 0xC. Only the two key bits
// count as a selection: 0x2 becomes 0xE and is then refused.
u32 CContext::xnOptionsListeCle(u32 nOptions) {
  u32 n = CtxLst_nDetail(nOptions);
  if ((n & kCTXLST_SELECTION_DEFAUT) != 0 || (n & kCTXLST_SELECTION_CLES) == 0)
    n = (n & ~kCTXLST_SELECTION_DEFAUT) | kCTXLST_SELECTION_CLES;
  if ((n & kCTXLST_TOUT) != 0) n = (n & ~kCTXLST_TOUT) | kCTXLST_SELECTION_CLES;
  CtxLst_xVerifie(n, kCTXLST_OPTIONS_CLE, 1403);
  return n;
}

// A negative nOptions turns into a large unsigned value whose high bits fail the check.
bool CContext::bHListeFichier(wchar_t** ppszListe, int nOptions) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    const u32 n = xnOptionsListeFichier(static_cast<u32>(nOptions), false);
    CCtxLstTexte cl;
    m_clTableManager.xHListeFichier(n, cl.pp());
    if (ppszListe != nullptr) *ppszListe = cl.pszDonne();
    return true;
  });
}

bool CContext::bHListeFichier(wchar_t** ppszListe, const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                              unsigned int nOptions) {
  // Without an analysis name the password is not used and the options are checked against the
  // plain set, even in the call mode that skips the check below.
  if (CtxLst_bVide(pszAnalyse)) return bHListeFichier(ppszListe, static_cast<int>(nOptions));
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // In this call mode the options go through exactly as received: 0x1 is not converted and 0x100
    // is not removed.
    const u32 n = (m_nModeAppel & kMODE_APPEL_LISTE_SANS_CONTROLE) != 0 ? nOptions
                                                                       : xnOptionsListeFichier(nOptions, true);
    CCtxLstTexte cl;
    CAnalysis* pclAnalyse = m_clTableManager.pclGetAnalysis();
    bool bGroupe = false;
    // The name may also be that of a file group in the current analysis. This is tried only
    // without a password, and a match takes precedence over the lookup by name.
    if (CtxLst_bVide(pszMotDePasse) && pclAnalyse != nullptr) {
      CVJDInfoGroupe clGroupe(pclAnalyse);
      if (m_clTableManager.bIsFileGroupName(pszAnalyse, &clGroupe)) {
        m_clTableManager.xHListeFichier(&clGroupe, n, cl.pp());
        bGroupe = true;
      }
    }
    if (!bGroupe) m_clTableManager.xHListeFichier(pszAnalyse, pszMotDePasse, n, cl.pp());
    if (ppszListe != nullptr) *ppszListe = cl.pszDonne();
    return true;
  });
}

bool CContext::bHListeRubrique(wchar_t** ppszListe, const wchar_t* pszFichier, int nOptions) {
  return bHListeRubrique(ppszListe, pszFichier, nullptr, nullptr, static_cast<unsigned int>(nOptions));
}

bool CContext::bHListeRubrique(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                               const wchar_t* pszMotDePasse, unsigned int nOptions) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    const u32 n = xnOptionsListeRubrique(nOptions);
    CCtxLstTexte cl;
    // An empty name counts as none, and the password is then dropped with it, so a password alone
    // changes nothing.
    const wchar_t* pszSource = CtxLst_bVide(pszAnalyse) ? nullptr : pszAnalyse;
    m_clTableManager.xHListeRubrique(pszFichier, pszSource, pszSource != nullptr ? pszMotDePasse : nullptr, n,
                                     cl.pp());
    if (ppszListe != nullptr) *ppszListe = cl.pszDonne();
    return true;
  });
}

bool CContext::bHListeCle(wchar_t** ppszListe, const wchar_t* pszFichier, unsigned int nOptions) {
  return bHListeCle(ppszListe, pszFichier, nullptr, nullptr, nOptions);
}

bool CContext::bHListeCle(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                          const wchar_t* pszMotDePasse, unsigned int nOptions) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    const u32 n = xnOptionsListeCle(nOptions);
    CCtxLstTexte cl;
    const wchar_t* pszSource = CtxLst_bVide(pszAnalyse) ? nullptr : pszAnalyse;
    m_clTableManager.xHListeCle(pszFichier, pszSource, pszSource != nullptr ? pszMotDePasse : nullptr, n, cl.pp());
    if (ppszListe != nullptr) *ppszListe = cl.pszDonne();
    return true;
  });
}

bool CContext::bHListeLiaison(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                              const wchar_t* pszMotDePasse, unsigned int nOptions) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    u32 n = nOptions;
    // Links skip the conversion of the older detail bit, so 0x1 is refused here when the check is
    // on. The analysis name and password are forwarded as given, with no empty-to-null step.
    if ((m_nModeAppel & kMODE_APPEL_LISTE_SANS_CONTROLE) == 0) {
      n &= ~kCTXLST_SELECTION_DEFAUT;
      CtxLst_xVerifie(n, kCTXLST_OPTIONS_LIAISON, 1404);
    }
    CCtxLstTexte cl;
    m_clTableManager.xHListeLiaison(cl.pp(), pszFichier, pszAnalyse, pszMotDePasse, n);
    if (ppszListe != nullptr) *ppszListe = cl.pszDonne();
    return true;
  });
}

bool CContext::bHListeAnalyse(wchar_t** ppszListe, const wchar_t* pszRepertoire, const wchar_t* pszSeparateur) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CCtxLstTexte cl;
    m_clTableManager.xHListeAnalyse(cl.pp(), pszRepertoire, pszSeparateur);
    if (ppszListe != nullptr) *ppszListe = cl.pszDonne();
    return true;
  });
}

bool CContext::bHListeIndexFullText(wchar_t** ppszListe, const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                    const wchar_t* pszMotDePasse, unsigned int nOptions) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // Handled as for files: there is no item selection, so 0x100 is discarded. 0x101 gives 0x80,
    // while 0x4 throws.
    const u32 n = CtxLst_nDetail(nOptions) & ~kCTXLST_SELECTION_DEFAUT;
    CtxLst_xVerifie(n, kCTXLST_OPTIONS_FULLTEXT, 1405);
    CCtxLstTexte cl;
    const wchar_t* pszSource = CtxLst_bVide(pszAnalyse) ? nullptr : pszAnalyse;
    m_clTableManager.xHListeIndexFullText(pszFichier, pszSource, pszSource != nullptr ? pszMotDePasse : nullptr, n,
                                          cl.pp());
    if (ppszListe != nullptr) *ppszListe = cl.pszDonne();
    return true;
  });
}

bool CContext::bHListeREP(wchar_t** ppszListe, const wchar_t* pszSource, const wchar_t* pszFiltreNom,
                          const wchar_t* pszFiltreFichier, unsigned int nMode) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // nMode is a number and not a set of bits, so it is compared with a maximum: 0 and 1 pass, 2
    // throws the same error as a bad option.
    if (nMode > kCTXLST_MODE_REP_MAX) xThrowError(kCTXLST_SOURCE, 1406, kCTXLST_ERREUR_OPTION);
    CCtxLstTexte cl;
    m_clTableManager.xHListeREP(cl.pp(), pszSource, pszFiltreNom, pszFiltreFichier, nMode);
    if (ppszListe != nullptr) *ppszListe = cl.pszDonne();
    return true;
  });
}

bool CContext::bHListePersoDossier(CXYString<wchar_t>& sTexte, const wchar_t* pszAnalyse,
                                   const wchar_t* pszMotDePasse) {
  sTexte.Vide();
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    CTString clTexte;
    m_clTableManager.xHListePersoDossier(&clTexte, CtxLst_bVide(pszAnalyse) ? nullptr : pszAnalyse, pszMotDePasse);
    // A failed conversion becomes an exception, so the operation cannot return true with an
    // incomplete text.
    if (sTexte.nAffecteConversion(clTexte.pszGet(), -1) != STRMEM_OK) throw std::bad_alloc();
    return true;
  });
}

namespace {

// The stop words or the synonyms of a full-text index (fnListe: the table
// manager's list), given as the caller's text.
bool CtxLst_bListeMots(CContext& clCtx, CXYString<wchar_t>* psListe, const wchar_t* pszFichier, const wchar_t* psz1,
                       const wchar_t* psz2, const wchar_t* psz3,
                       void (CTableManager::*pfnListe)(std::wstring*, const wchar_t*, const wchar_t*, const wchar_t*,
                                                       const wchar_t*)) {
  // Emptied before the operation, so a failure in the table manager leaves an empty list and not
  // the previous words.
  if (psListe != nullptr) psListe->Vide();
  CContext::STAppel st;
  st.pszTable = pszFichier;
  return clCtx.bOperation(st, [&](CContext::STAppel&) {
    std::wstring s;
    (clCtx.pclGetTableManager()->*pfnListe)(&s, pszFichier, psz1, CtxLst_bVide(psz2) ? nullptr : psz2, psz3);
    // The length is given explicitly from the string built above. With a null psListe the list is
    // still computed, which lets its errors surface.
    if (psListe != nullptr && psListe->nAffecteConversion(s.c_str(), static_cast<int>(s.size())) != STRMEM_OK)
      throw std::bad_alloc();
    return true;
  });
}

}  // namespace

// Differs from the synonym list only in the table manager member it passes; both must keep the
// signature of pfnListe.
bool CContext::bHListeMotVide(CXYString<wchar_t>* psListe, const wchar_t* pszFichier, const wchar_t* psz1,
                              const wchar_t* psz2, const wchar_t* psz3) {
  return CtxLst_bListeMots(*this, psListe, pszFichier, psz1, psz2, psz3, &CTableManager::xHListeMotVide);
}

bool CContext::bHListeSynonyme(CXYString<wchar_t>* psListe, const wchar_t* pszFichier, const wchar_t* psz1,
                               const wchar_t* psz2, const wchar_t* psz3) {
  return CtxLst_bListeMots(*this, psListe, pszFichier, psz1, psz2, psz3, &CTableManager::xHListeSynonyme);
}

bool CContext::bQBTListeMot(IKLTableau** ppiTableau, const wchar_t* pszFichier, const wchar_t* pszIndex) {
  if (ppiTableau != nullptr) *ppiTableau = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    std::vector<std::wstring> tabMots;
    try {
      // Opening the access is inside the try, so a file that cannot be opened also gives the
      // caller the empty array.
      CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_LECTURE, 1, nullptr, 1, 0, true);
      // The words of the index over the access's current record; an access
      // of another kind has none to give.
      if (CTableAccess* pclTable = pclAcces->vpclCastToTableAccess(); pclTable != nullptr)
        pclTable->vGetFullTextWordList(pszIndex, &tabMots);
      else if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pclAcces); pclServeur != nullptr)
        pclServeur->vGetFullTextWordList(pszIndex, &tabMots);
    } catch (...) {
      // The caller gets an empty array of words before the failure.
      if (ppiTableau != nullptr) {
        // A second failure while building the empty array is swallowed here, so that it does not
        // replace the first one. The output then stays null.
        try {
          *ppiTableau = tabobjets::xpiTableauTextes(piGetVM(), {});
        } catch (...) {
        }
      }
      // Rethrows the original exception, so bOperation still sees the failure although the caller
      // already holds an array.
      throw;
    }
    // Outside the try: if building the real array throws, the output keeps the null set at the
    // start.
    IKLTableau* pi = tabobjets::xpiTableauTextes(piGetVM(), tabMots);
    // The new array passes to the caller when there is somewhere to put it; otherwise it is
    // released at once, as nothing else here would do so.
    if (ppiTableau != nullptr)
      *ppiTableau = pi;
    else
      pi->vRelease(piGetVM());
    return true;
  });
}

}  // namespace vj
