// The language's moves, reads and searches on a table through the engine
// context: first, last, next and previous, advance and go back, read by
// number, searches by key value, the old-syntax browse and search of the
// language's loops, and the found and out-of-file questions. Every one runs
// in the operation skeleton; the moves themselves are the data access's.
// These run once per record in loops: nothing here allocates per call but
// the browse state of an old-syntax browse, once per loop.
#include <cwchar>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/CKLParseCtx.h"
#include "db/items/CItemData.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXL_SOURCE = 41;
// Options of the calls into the data access.
constexpr u32 kCTXL_LIRE = 0x1;
// Set by the searches that start from the first match; its absence is what tells the access to
// search from the last one.
constexpr u32 kCTXL_DEPUIS_PREMIER = 0x2;
constexpr u32 kCTXL_SANS_BLOCAGE = 0x8;
constexpr u32 kCTXL_BLOCAGE_ECRITURE = 0x10;
// Mask of the three lock options, 0x38 in all. Testing the options against it tells whether the
// caller has already chosen how to lock, whichever of the three was chosen.
constexpr u32 kCTXL_BLOCAGES = 0x8 | 0x10 | 0x20;
constexpr u32 kCTXL_TABLE = 0x100;
constexpr u32 kCTXL_PREMIER_TABLE = 0x400000;
constexpr u32 kCTXL_SANS_CLE_TABLE = 0x8000000;
constexpr u32 kCTXL_CONTINUE = 0x2000;
constexpr u32 kCTXL_CONTROLE_TABLE = 0x80000000u;
// The same bit as kCTXL_CONTROLE_TABLE with 0x4000 added. The first, last and search forms of the
// table functions use this one, the next and previous forms the one above.
constexpr u32 kCTXL_CONTROLE_TABLE_PREMIER = 0x80004000u;
// Kept in 64 bits, so that an OR with it widens the 32-bit options at the call. Options that
// already carry it must be masked with 64-bit masks.
constexpr u64 kCTXL_LANGAGE = CContext::kOPTION_APPEL_LANGAGE;
// The access kind of a table on a database server, and the lock error a
// server gives.
constexpr int kCTXL_ACCES_SERVEUR = 19;
// Compared with the user error code only when the access is a server one; other accesses are
// judged by bLockRecordErrorCode.
constexpr unsigned int kCTXL_BLOCAGE_SERVEUR = 70100;

// A null name and an empty one count alike as not given.
bool CtxL_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// The answers of a call whose body did not end but whose error the
// assistance cleared.
bool CtxL_bTrouve(CDataAccess* pcl) { return pcl != nullptr && pcl->bGetHTrouve(); }
// A missing access answers false, thus as out of the file, just as the function above answers not
// found for it.
bool CtxL_bDansFichier(CDataAccess* pcl) { return pcl != nullptr && !pcl->bGetHEnDehors(); }

// The number of the access's current record (-1: none).
i64 CtxL_llCourant(CDataAccess* pcl) { return pcl->vllGetOriginalRecNum(pcl->vpclGetCurrentRecord()); }

// The table access behind a call that only tables answer.
CTableAccess* CtxL_xpclTable(CDataAccess* pcl, unsigned int nPlace) {
  // The cast gives null for an access that is not a table. The call then ends with an error whose
  // place number nPlace tells which caller asked, so each caller passes its own.
  CTableAccess* pclTable = pcl->vpclCastToTableAccess();
  if (pclTable == nullptr) xThrowError(kCTXL_SOURCE, nPlace, kQB_ERREUR_GPF);
  return pclTable;
}

// The size of a search value's data.
unsigned long CtxL_nTailleValeur(const CAny* pcl) {
  // Both outputs start empty, so a value for which no data is reported counts as size 0. The
  // searches use this to recognize a generic search on an empty value.
  const void* p = nullptr;
  unsigned long n = 0;
  QBMISC_DonneesValeur(pcl, &p, &n);
  return n;
}

// A null place and a place holding no state both give null, so callers have one case to test.
CKLParseCtx* CtxL_pclParcours(void** pp) { return pp != nullptr ? static_cast<CKLParseCtx*>(*pp) : nullptr; }

}  // namespace

// Finds the name of the item being browsed, from the surest source to the weakest: the parse key
// of a table access, then the last item used, then the default parsing item. It must be called
// after the move, since the move is what settles the key. The old-syntax loops store the result in
// their browse state to go on by the same item.
const wchar_t* CContext::__pszRubriqueParcourue(CDataAccess* pclAcces) {
  if (CTableAccess* pclTable = pclAcces->vpclCastToTableAccess(); pclTable != nullptr && pclTable->pclGetParseKey())
    return pclTable->pclGetParseKey()->pszGetName();
  if (CItemData* pclItem = pclAcces->pclGetLastItemData(); pclItem != nullptr) return pclItem->pszGetName();
  return pclAcces->pszGetDefaultParsingItemName();
}

// Adds the write lock during a lock period, but only when the caller named no lock option. Options
// 0 become 0x10, while 0x8 stays 0x8, so an explicit request not to lock is respected. Outside
// such a period the options come back unchanged.
u32 CContext::__nOptionsPeriodeVerrou(u32 nOptions) const {
  if (bPeriodeVerrou() && (nOptions & kCTXL_BLOCAGES) == 0) nOptions |= kCTXL_BLOCAGE_ECRITURE;
  return nOptions;
}

// ---- Moves and reads of the current browse.

bool CContext::__bParseTable(const wchar_t* pszFichier, const wchar_t* pszRubrique, int eDirection, i64 llNombre,
                             bool bLire, u32 nOptionsAppel) {
  // Shared body of the moves and reads. The options are checked for the direction, the access is
  // obtained, its search state is set for a browse, and one call moves llNombre records. The
  // answer is whether a record was found. On an error the former search state is put back before
  // the error goes on to the operation skeleton.
  STAppel st;
  st.pszTable = pszFichier;
  st.pfnResultatSansCorps = CtxL_bTrouve;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = nullptr;
    bool bRecherche = false;
    bool bSauve = false;
    try {
      // The range takes in the next and previous directions, which accept another set of options
      // than first and last.
      const bool bSuivant = eDirection >= kPARSE_SUIVANT && eDirection <= 4;
      u32 nOptions = xnCheckOptions(nOptionsAppel, bSuivant ? kOPTIONS_SUIVANT_PRECEDENT : kOPTIONS_PREMIER_DERNIER);
      // Only a start from the first or last record needs these additions: next and previous go on
      // from a position already set. Without an item name, the table is also told that no key was
      // given.
      if (!bSuivant && (nOptions & kCTXL_TABLE) != 0) {
        nOptions |= kCTXL_PREMIER_TABLE;
        if (CtxL_bVide(pszRubrique)) nOptions |= kCTXL_SANS_CLE_TABLE;
      }
      // A plain move never receives the implicit write lock of a lock period; only a call that
      // reads the record does.
      if (bLire) nOptions = __nOptionsPeriodeVerrou(nOptions);
      // Checked before the access is obtained, so a refused count leaves the position and the
      // search state as they were.
      xCheckNumeroDeplacement(llNombre);
      pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
      // The false argument marks a browse rather than a search. The returned former state is kept
      // for the error paths, and bSauve is set only afterwards, so that they never restore a state
      // that was not taken.
      bRecherche = pclAcces->vbSetActiveKLSearch(eDirection, false);
      bSauve = true;
      // The same call serves moves and reads: kCTXL_LIRE is the only difference between bHPremier
      // and bHLitPremier at this point.
      pclAcces->xHLitxxx(pszRubrique, eDirection, llNombre, (bLire ? nOptions | kCTXL_LIRE : nOptions) | kCTXL_LANGAGE);
      pclAcces->ClearNewRecordMark();
      SetQB55RecordVar(pclAcces);
      return pclAcces->bGetHTrouve();
    } catch (CXError&) {
      // The language's record variables are brought up to date on failure too, before the error
      // leaves.
      SetQB55RecordVar(pclAcces);
      if (bSauve) pclAcces->vSetActiveKLSearch(bRecherche);
      throw;
    } catch (...) {
      // Errors of other types restore the search state but leave the record variables alone.
      if (bSauve) pclAcces->vSetActiveKLSearch(bRecherche);
      throw;
    }
  });
}

// The four functions from here move without reading the record: they pass a count of 1 and false
// for bLire.
bool CContext::bHPremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PREMIER, 1, false, nOptions);
}
bool CContext::bHDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_DERNIER, 1, false, nOptions);
}
bool CContext::bHSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_SUIVANT, 1, false, nOptions);
}
bool CContext::bHPrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PRECEDENT, 1, false, nOptions);
}
// The same four directions with the record read, so a lock period applies to them.
bool CContext::bHLitPremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PREMIER, 1, true, nOptions);
}
bool CContext::bHLitDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_DERNIER, 1, true, nOptions);
}
bool CContext::bHLitSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_SUIVANT, 1, true, nOptions);
}
bool CContext::bHLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique, unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PRECEDENT, 1, true, nOptions);
}
// Advancing is a read in the next direction with the caller's count: 3 makes one call with
// llNombre 3, not three calls of 1. Going back does the same in the previous direction.
bool CContext::bHAvance(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNombre,
                        unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_SUIVANT, llNombre, true, nOptions);
}
bool CContext::bHRecule(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNombre,
                        unsigned int nOptions) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PRECEDENT, llNombre, true, nOptions);
}
// The table forms take no options from the caller. They pass fixed control options instead, with
// the extra 0x4000 bit for first and last only.
bool CContext::bHTablePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PREMIER, 1, false, kCTXL_CONTROLE_TABLE_PREMIER);
}
bool CContext::bHTableDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_DERNIER, 1, false, kCTXL_CONTROLE_TABLE_PREMIER);
}
bool CContext::bHTableSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_SUIVANT, 1, false, kCTXL_CONTROLE_TABLE);
}
bool CContext::bHTablePrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PRECEDENT, 1, false, kCTXL_CONTROLE_TABLE);
}
bool CContext::bHTableLitPremier(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PREMIER, 1, true, kCTXL_CONTROLE_TABLE_PREMIER);
}
bool CContext::bHTableLitDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_DERNIER, 1, true, kCTXL_CONTROLE_TABLE_PREMIER);
}
bool CContext::bHTableLitSuivant(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_SUIVANT, 1, true, kCTXL_CONTROLE_TABLE);
}
bool CContext::bHTableLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __bParseTable(pszFichier, pszRubrique, kPARSE_PRECEDENT, 1, true, kCTXL_CONTROLE_TABLE);
}

// ---- Reads by number and record states.

bool CContext::bHLit(const wchar_t* pszFichier, long long llNumero, unsigned int nOptionsAppel) {
  // Reads by record number, where 0 stands for the current record. Unlike the moves, the answer is
  // whether the access is inside the file, not whether a search found something, which is why the
  // fallback answer is CtxL_bDansFichier.
  STAppel st;
  st.pszTable = pszFichier;
  st.pfnResultatSansCorps = CtxL_bDansFichier;
  // A retry of the current record reads it again by its number.
  i64 llLu = llNumero;
  // The body may run again after an error, so llLu lives outside it and keeps the number noted by
  // the failed run.
  return bOperation(st, [&](STAppel& stAppel) {
    u32 nOptions = xnCheckOptions(nOptionsAppel, kOPTIONS_LIT);
    nOptions = __nOptionsPeriodeVerrou(nOptions);
    xCheckNumeroLecture(llNumero);
    CDataAccess* pclAcces = nullptr;
    try {
      pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
      // Turns the lock options into a lock kind, the first match winning: 0x8 gives 1, 0x10 gives
      // 2, 0x20 gives 3 and none gives 0. With 0x18 the result is 1, so not locking wins over a
      // write lock.
      const int eLock = (nOptions & 0x8) != 0 ? 1 : (nOptions & 0x10) != 0 ? 2 : (nOptions & 0x20) != 0 ? 3 : 0;
      pclAcces->xHLit(llLu, nOptions | kCTXL_LANGAGE, eLock, false);
      pclAcces->ClearNewRecordMark();
      SetQB55RecordVar(pclAcces);
      return !pclAcces->bGetHEnDehors();
    } catch (CXError&) {
      // Only a read of number 0 needs its real number: an explicit number is already right for a
      // second run. The access is checked with the table manager first, because the error may have
      // left it no longer valid.
      if (llNumero == 0 && pclAcces != nullptr && m_clTableManager.bDataAccessValide(pclAcces)) {
        const i64 llCourant = CtxL_llCourant(pclAcces);
        // With no current record the number stays 0. For example, if record 12 was current when
        // the read failed, a second run reads 12 even if the position has since changed.
        if (llCourant != -1) llLu = llCourant;
      }
      throw;
    }
  });
}

bool CContext::bHLitBloque(const wchar_t* pszFichier, long long llNumero) {
  // The lock is explicit here, so a lock period changes nothing in the options; the same holds for
  // bHLitSansBloquer below.
  return bHLit(pszFichier, llNumero, kCTXL_BLOCAGE_ECRITURE);
}

bool CContext::bHLitSansBloquer(const wchar_t* pszFichier, long long llNumero) {
  return bHLit(pszFichier, llNumero, kCTXL_SANS_BLOCAGE);
}

// Gives a record's state through peEtat and the success of the call as its result. It shares with
// bHLit the number check and the handling of number 0 on a second run.
bool CContext::bHEtat(int* peEtat, const wchar_t* pszFichier, long long llNumero) {
  STAppel st;
  st.pszTable = pszFichier;
  i64 llLu = llNumero;
  // This value reaches the caller when the call fails before a state is read.
  int eEtat = 64;
  const bool bResultat = bOperation(st, [&](STAppel& stAppel) {
    xCheckNumeroLecture(llNumero);
    CDataAccess* pclAcces = nullptr;
    try {
      pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
      // Only table accesses have record states; another kind of access raises the error with place
      // 1.
      eEtat = CtxL_xpclTable(pclAcces, 1)->xeHEtat(llLu, 0);
      return true;
    } catch (CXError&) {
      if (llNumero == 0 && pclAcces != nullptr && m_clTableManager.bDataAccessValide(pclAcces)) {
        const i64 llCourant = CtxL_llCourant(pclAcces);
        if (llCourant != -1) llLu = llCourant;
      }
      throw;
    }
  });
  // Written after the operation, on failure as well, so the caller's variable is always set when
  // it is given.
  if (peEtat != nullptr) *peEtat = eEtat;
  return bResultat;
}

// ---- Searches.

bool CContext::__bSearch(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                         bool bLire, u32 nOptionsAppel, bool bPremier) {
  // Search by raw bytes and a size. It needs a table access, since it calls the table's own search
  // directly, and it passes the size through without special treatment of 0.
  STAppel st;
  st.pszTable = pszFichier;
  st.pfnResultatSansCorps = CtxL_bTrouve;
  return bOperation(st, [&](STAppel& stAppel) {
    u32 nOptions = xnCheckOptionsRecherche(nOptionsAppel);
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    CTableAccess* pclTable = CtxL_xpclTable(pclAcces, 2);
    // Done after the table cast and before the try block: if the cast fails nothing has changed,
    // and any error inside the block has a former state to restore, so no flag is needed here.
    const bool bRecherche = pclAcces->vbSetActiveKLSearch(kPARSE_PREMIER, true);
    try {
      if (bLire) nOptions |= kCTXL_LIRE;
      if (bPremier) nOptions |= kCTXL_DEPUIS_PREMIER;
      // Whether the search starts from the first or the last match is carried only by
      // kCTXL_DEPUIS_PREMIER in the options.
      pclTable->xHRecherche(pszRubrique, pValeur, nTaille, nOptions | kCTXL_LANGAGE, 0);
      // A search without reading leaves the new-record mark as it is, unlike the moves, which
      // clear it in both cases.
      if (bLire) pclAcces->ClearNewRecordMark();
      return pclAcces->bGetHTrouve();
    } catch (...) {
      pclAcces->vSetActiveKLSearch(bRecherche);
      throw;
    }
  });
}

bool CContext::__bSearch(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur, bool bLire,
                         u32 nOptionsAppel, bool bPremier) {
  // Search by a language value. It differs from the version on raw bytes in that it refuses a null
  // value, applies the lock period to reads, treats an empty generic search as a move, and updates
  // the record variables.
  STAppel st;
  st.pszTable = pszFichier;
  st.pfnResultatSansCorps = CtxL_bTrouve;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = nullptr;
    bool bRecherche = false;
    bool bSauve = false;
    try {
      // A null value can match no key, so it is refused before anything is searched. The access
      // asked for here only supplies the table's name for the message; it goes into its own
      // variable, so the error path sees no search state to restore.
      if (pclValeur == nullptr || pclValeur->bEstNull()) {
        CDataAccess* pclNom = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE);
        xThrowError(kCTXL_SOURCE, 3, 72339u, pszRubrique != nullptr ? pszRubrique : L"", pclNom->pszGetName());
      }
      u32 nOptions = xnCheckOptionsRecherche(nOptionsAppel);
      if (bLire) nOptions = __nOptionsPeriodeVerrou(nOptions);
      pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
      if (bLire) nOptions |= kCTXL_LIRE;
      // Both conditions count: an exact search on an empty value remains a true search, since an
      // empty key may exist.
      if ((nOptions & kOPTION_RECHERCHE_GENERIQUE) != 0 && CtxL_nTailleValeur(pclValeur) == 0) {
        // A generic search of nothing: the first or last record of the key.
        nOptions &= ~kOPTION_RECHERCHE_GENERIQUE;
        // A generic search is one by prefix, and an empty prefix fits every key. The first match
        // is then simply the first record of the key, and the last match the last record.
        const int eDirection = bPremier ? kPARSE_PREMIER : kPARSE_DERNIER;
        // The state is set as a browse here and as a search in the other branch, so that later
        // moves on the access follow the kind of call really made.
        bRecherche = pclAcces->vbSetActiveKLSearch(eDirection, false);
        bSauve = true;
        pclAcces->xHLitxxx(pszRubrique, eDirection, 1, nOptions | kCTXL_LANGAGE);
      } else {
        bRecherche = pclAcces->vbSetActiveKLSearch(kPARSE_PREMIER, true);
        bSauve = true;
        if (bPremier) nOptions |= kCTXL_DEPUIS_PREMIER;
        // The virtual machine goes along with the value, which the raw version has no need of.
        pclAcces->xHRecherche(piGetVM(), pszRubrique, pclValeur, nOptions | kCTXL_LANGAGE);
      }
      if (bLire) pclAcces->ClearNewRecordMark();
      SetQB55RecordVar(pclAcces);
      return pclAcces->bGetHTrouve();
    } catch (CXError&) {
      // At this point pclAcces is still null if the options or the opening failed, and bSauve is
      // then false.
      SetQB55RecordVar(pclAcces);
      if (bSauve) pclAcces->vSetActiveKLSearch(bRecherche);
      throw;
    } catch (...) {
      if (bSauve) pclAcces->vSetActiveKLSearch(bRecherche);
      throw;
    }
  });
}

// The functions taking raw bytes differ only in three choices: read or not, first or last match,
// and the generic option.
bool CContext::bHRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                  int nTaille, unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, false, nOptions, true);
}
bool CContext::bHRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                  int nTaille, unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, false, nOptions, false);
}
bool CContext::bHLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                     int nTaille, unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, true, nOptions, true);
}
bool CContext::bHLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                     int nTaille, unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, true, nOptions, false);
}
// The short form has no options parameter: it is always generic and from the first match.
bool CContext::bHRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, false, kOPTION_RECHERCHE_GENERIQUE, true);
}
bool CContext::bHLitRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                              int nTaille) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, true, kOPTION_RECHERCHE_GENERIQUE, true);
}
// Adds the generic option to what the caller gave, so it cannot be switched off through nOptions.
bool CContext::bHRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur, int nTaille,
                             unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, false, nOptions | kOPTION_RECHERCHE_GENERIQUE, true);
}
bool CContext::bHLitRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pValeur,
                                int nTaille, unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pValeur, nTaille, true, nOptions | kOPTION_RECHERCHE_GENERIQUE, true);
}

// The same family for language values; the type of the value argument selects the other __bSearch.
bool CContext::bHRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                  unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, false, nOptions, true);
}
bool CContext::bHRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                  unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, false, nOptions, false);
}
bool CContext::bHLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                     unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, true, nOptions, true);
}
bool CContext::bHLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                     unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, true, nOptions, false);
}
bool CContext::bHRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, false, kOPTION_RECHERCHE_GENERIQUE, true);
}
bool CContext::bHLitRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, true, kOPTION_RECHERCHE_GENERIQUE, true);
}
bool CContext::bHRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                             unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, false, nOptions | kOPTION_RECHERCHE_GENERIQUE, true);
}
bool CContext::bHLitRechercheEx(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny* pclValeur,
                                unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, true, nOptions | kOPTION_RECHERCHE_GENERIQUE, true);
}
// Here the caller's options are kept and the table control bits are added, whereas the table moves
// above accept no options.
bool CContext::bHTableLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                          const CAny* pclValeur, unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, true, nOptions | kCTXL_CONTROLE_TABLE_PREMIER, true);
}
bool CContext::bHTableLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                          const CAny* pclValeur, unsigned int nOptions) {
  return __bSearch(pszFichier, pszRubrique, pclValeur, true, nOptions | kCTXL_CONTROLE_TABLE_PREMIER, false);
}

// Ends a search on the access. The state is switched off only after the access has accepted the
// cancellation, so an error there leaves the search active.
bool CContext::bHAnnuleRecherche(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE);
    pclAcces->xHAnnuleRecherche(pszRubrique);
    pclAcces->vSetActiveKLSearch(false);
    return true;
  });
}

// ---- Found and out of file.

bool CContext::bHTrouve(bool* pbTrouve, const wchar_t* pszFichier) {
  // Answers from the named table, or from the last access used when no name is given. If there is
  // neither, the value kept in the language's own variables answers instead of an error.
  STAppel st;
  st.pszTable = pszFichier;
  st.bLecture = true;
  bool b = false;
  const bool bResultat = bOperation(st, [&](STAppel& stAppel) {
    if (!CtxL_bVide(pszFichier) || m_clTableManager.pclGetLastUsedDataAccess() != nullptr)
      b = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)->bGetHTrouve();
    else
      b = m_stVariablesQB.nTrouve != 0;
    return true;
  });
  // A failed call reports not found, whatever had been read before the failure.
  if (pbTrouve != nullptr) *pbTrouve = bResultat && b;
  return bResultat;
}

// Works as bHTrouve does, with the opposite default.
bool CContext::bHEnDehors(bool* pbEnDehors, const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  st.bLecture = true;
  bool b = true;
  const bool bResultat = bOperation(st, [&](STAppel& stAppel) {
    if (!CtxL_bVide(pszFichier) || m_clTableManager.pclGetLastUsedDataAccess() != nullptr)
      b = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)->bGetHEnDehors();
    else
      b = m_stVariablesQB.nEnDehors != 0;
    return true;
  });
  // A failed call reports out of file, so that a loop running until the end of the file stops
  // rather than turning forever.
  if (pbEnDehors != nullptr) *pbEnDehors = !bResultat || b;
  return bResultat;
}

// ---- The old-syntax browse and search.

void CContext::KL_FreeParseCtx(void** ppParcours) {
  // Takes the address of the place, not the state, so that it can null the place after the delete.
  // Calling it again, or on a place that holds nothing, therefore does nothing.
  if (ppParcours == nullptr) return;
  delete static_cast<CKLParseCtx*>(*ppParcours);
  *ppParcours = nullptr;
}

bool CContext::__KL_bParseTable(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                int eDirection, u32 nOptionsAppel) {
  // One step of an old-syntax loop. First and last create the browse state and leave it in the
  // caller's place; next and previous find the table and item names there. Records locked by
  // another program are passed over when the access allows it. The state is freed as soon as a
  // step gives no record, so a loop that runs to its end has nothing left to free.
  STAppel st;
  st.pszTable = pszFichier;
  st.pfnResultatSansCorps = CtxL_bTrouve;
  const bool bPremierDernier = eDirection == kPARSE_PREMIER || eDirection == kPARSE_DERNIER;
  // Only the first direction gets this unconditionally; the last direction gets it further down,
  // when kCTXL_TABLE is among the options.
  if (eDirection == kPARSE_PREMIER) nOptionsAppel |= kCTXL_PREMIER_TABLE;
  // These four are declared outside the body because the code after the operation still needs
  // them.
  CDataAccess* pclAcces = nullptr;
  bool bRecherche = false;
  bool bSauve = false;
  bool bBloque = false;  // ended on a record locked by another program
  const bool bResultat = bOperation(st, [&](STAppel& stAppel) {
    const u32 nAppel = __nOptionsPeriodeVerrou(nOptionsAppel);
    u64 nOptions = 0;
    int eSens = eDirection;
    // True until the opening read of a first or last step has succeeded, with or without a lock;
    // the step then goes on like a next or previous one.
    bool bInitial = bPremierDernier;
    bool bSaute = false;
    bool bFiltre = false;
    bool bServeur = false;
    // A second run of the body must obtain the access again and save its state again, so what the
    // former run left is dropped.
    pclAcces = nullptr;
    bSauve = false;
    // Run once per access obtained. The two answers decide which error code means a lock and
    // whether locked records may be passed over.
    const auto Note = [&] {
      bServeur = pclAcces->eGetAccessType() == kCTXL_ACCES_SERVEUR;
      // A filtered local browse is not passed over locked records by its
      // access: a record locked by another program ends it (below).
      bFiltre = pclAcces->bActiveISQLFilter() || pclAcces->pclGetFilterItem() != nullptr;
    };
    // Each turn makes one read. Suppose the first two records are locked: turn 1 fails on record
    // 1, turn 2 reads it without locking, turn 3 fails on record 2, turn 4 reads that one
    // unlocked, and turn 5 returns record 3.
    for (;;) {
      try {
        if (bSaute) {
          // The locked record read without locking, then the browse goes on
          // from it.
          pclAcces->xHLitxxx(bInitial ? pszRubrique : nullptr, eSens, 1,
                             nOptions | kCTXL_LANGAGE | kCTXL_SANS_BLOCAGE);
          // The first record has been passed, so the next turn must ask for the one after it;
          // asking for the first again would meet the same lock.
          if (eSens == kPARSE_PREMIER) eSens = kPARSE_SUIVANT;
          if (eSens == kPARSE_DERNIER) eSens = kPARSE_PRECEDENT;
          // The mask is widened before the inversion: an inverted 32-bit mask would also clear the
          // upper half of nOptions.
          nOptions &= ~u64{kCTXL_CONTINUE};
          pclAcces->ClearNewRecordMark();
          // The opening read failed before it could store the item name, so it is stored here; the
          // following turn browses by that name.
          if (bInitial) CtxL_pclParcours(ppParcours)->SetItemName(__pszRubriqueParcourue(pclAcces));
          bSaute = false;
          // Later turns take the continuing branch, which relies on the state and on the access
          // already obtained.
          bInitial = false;
        } else if (bInitial) {
          u32 n = xnCheckOptions(nAppel, kOPTIONS_PREMIER_DERNIER);
          if ((n & kCTXL_TABLE) != 0) n |= kCTXL_PREMIER_TABLE;
          nOptions = n;
          // A browse state left in the caller's place is not kept.
          KL_FreeParseCtx(ppParcours);
          pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
          // Put in the caller's place before the read, so that the error path can free it and a
          // pass over a locked record can find it.
          auto* pclParcours = new CKLParseCtx();
          *ppParcours = pclParcours;
          pclParcours->SetTableName(pclAcces->pszGetName());
          bRecherche = pclAcces->vbSetActiveKLSearch(eSens, false);
          bSauve = true;
          Note();
          pclAcces->xHLitxxx(pszRubrique, eSens, 1, nOptions | kCTXL_LANGAGE | kCTXL_LIRE);
          pclAcces->ClearNewRecordMark();
          // Stored after the read, when the access knows which key it really followed, even if the
          // caller gave no item.
          pclParcours->SetItemName(__pszRubriqueParcourue(pclAcces));
          break;
        } else {
          CKLParseCtx* pclParcours = CtxL_pclParcours(ppParcours);
          // A next or previous step without a state has no table to work on: the loop was never
          // started, or has already ended.
          if (pclParcours == nullptr) xThrowError(kCTXL_SOURCE, 4, kQB_ERREUR_GPF);
          // True for a step that begins with next or previous. When the turn follows a locked
          // record the access, its options and its saved state are already there and must not be
          // taken again.
          if (pclAcces == nullptr) {
            nOptions = xnCheckOptions(nAppel, kOPTIONS_SUIVANT_PRECEDENT);
            // The callers of next and previous pass no table name, so the call takes the one kept
            // by the state.
            stAppel.pszTable = pclParcours->pszGetTableName();
            pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
            // The state is only noted here, not changed: the loop goes on with the one its first
            // step set.
            bRecherche = pclAcces->bActiveKLSearch();
            bSauve = true;
            Note();
          }
          pclAcces->xHLitxxx(pclParcours->pszGetItemName(), eSens, 1, nOptions | kCTXL_LANGAGE | kCTXL_LIRE);
          pclAcces->ClearNewRecordMark();
          break;
        }
      } catch (CXError& e) {
        const unsigned int nErreur = e.nGetUserErrorCode();
        // Decides whether the error is a lock met on a record. Snapshots are left out, and a
        // server access is recognized by its single code instead of the list used for other
        // accesses.
        const bool bVerrou = pclAcces != nullptr && !pclAcces->vbSnapShot() &&
                             (bServeur ? nErreur == kCTXL_BLOCAGE_SERVEUR : bLockRecordErrorCode(nErreur));
        // A lock met during the unlocked read itself is not retried, which keeps the loop from
        // turning on one record. Filtered local browses also stop here, but filtered server ones
        // may go on.
        if (bVerrou && !bSaute && (!bFiltre || bServeur)) {
          // The error is cleared before the next turn, since it is handled here and must not show
          // as the result of the call.
          e.RAZ();
          bSaute = true;
          continue;
        }
        if (bVerrou) {
          // Passed over no further: the browse ends there, without error.
          e.RAZ();
          bBloque = true;
          // Returns false like an ordinary end of browse; bBloque is what lets the code after the
          // operation tell the two apart.
          return false;
        }
        SetQB55RecordVar(pclAcces);
        // A first or last step builds a new state if it is run again, so its own can go. For next
        // and previous the state stays for now, because a second run reads the table and item
        // names from it.
        if (bPremierDernier) KL_FreeParseCtx(ppParcours);
        throw;
      }
    }
    SetQB55RecordVar(pclAcces);
    return pclAcces->bGetHTrouve();
  });
  if (!bResultat) {
    KL_FreeParseCtx(ppParcours);
    // Reaching the end of the file is not a failure: the search state is then left as the browse
    // set it. Only an error or a lock brings the former one back.
    const bool bEchec = bBloque || m_clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE;
    if (bEchec && bSauve) {
      // This runs after the operation has ended, so the context's mutex is taken again, and the
      // access is checked before use because it may no longer be valid.
      std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
      if (m_clTableManager.bDataAccessValide(pclAcces)) pclAcces->vSetActiveKLSearch(bRecherche);
    }
  }
  return bResultat;
}

bool CContext::__KL_bSearch(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                            const CAny* pclValeur, u32 nOptionsAppel, bool bPremier) {
  // Opening search of an old-syntax loop. It creates the browse state, searches, and leaves the
  // table and item names for the next and previous steps. If the record found is locked, it is
  // found again without a lock and the browse moves on from it.
  STAppel st;
  st.pszTable = pszFichier;
  st.pfnResultatSansCorps = CtxL_bTrouve;
  CDataAccess* pclAcces = nullptr;
  bool bRecherche = false;
  bool bSauve = false;
  bool bBloque = false;
  bool bSuite = false;  // the found record was locked: browse on from it
  u32 nSuite = 0;
  const bool bResultat = bOperation(st, [&](STAppel& stAppel) {
    // Freed and created anew on each run of the body, so a second run leaks nothing and starts
    // with an empty state.
    KL_FreeParseCtx(ppParcours);
    auto* pclParcours = new CKLParseCtx();
    *ppParcours = pclParcours;
    u32 nOptions = xnCheckOptionsRecherche(nOptionsAppel);
    nOptions = __nOptionsPeriodeVerrou(nOptions);
    bool bSaute = false;
    pclAcces = nullptr;
    bSauve = false;
    for (;;) {
      try {
        pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
        // First turn: the options as checked, with the read. Second turn, after a lock: the same
        // search without kCTXL_CONTINUE and without locking, which only sets the position on the
        // locked record.
        u64 n = bSaute ? (nOptions & ~kCTXL_CONTINUE) : nOptions;
        n |= kCTXL_LANGAGE | (bSaute ? kCTXL_SANS_BLOCAGE : kCTXL_LIRE);
        pclParcours->SetTableName(pclAcces->pszGetName());
        if ((n & kOPTION_RECHERCHE_GENERIQUE) != 0 && pclValeur != nullptr && CtxL_nTailleValeur(pclValeur) == 0) {
          // By now n carries kCTXL_LANGAGE, a 64-bit option, so the mask must be 64 bits wide
          // before it is inverted or the upper bits would be lost.
          n &= ~u64{kOPTION_RECHERCHE_GENERIQUE};
          const int eDirection = bPremier ? kPARSE_PREMIER : kPARSE_DERNIER;
          bRecherche = pclAcces->vbSetActiveKLSearch(eDirection, false);
          bSauve = true;
          pclAcces->xHLitxxx(pszRubrique, eDirection, 1, n);
        } else {
          bRecherche = pclAcces->vbSetActiveKLSearch(kPARSE_PREMIER, true);
          bSauve = true;
          if (bPremier) n |= kCTXL_DEPUIS_PREMIER;
          // A null value also comes here, since the size test above skips it.
          pclAcces->xHRecherche(piGetVM(), pszRubrique, pclValeur, n);
        }
        // The second turn only positions on a record that will not be returned, so the mark is
        // cleared by the browse step that follows instead.
        if (!bSaute) pclAcces->ClearNewRecordMark();
        pclParcours->SetItemName(__pszRubriqueParcourue(pclAcces));
        break;
      } catch (CXError& e) {
        if (bLockRecordErrorCode(e.nGetUserErrorCode())) {
          e.RAZ();
          // One retry without locking is allowed; a lock error during that retry ends the loop's
          // search without an error.
          if (!bSaute) {
            bSaute = true;
            continue;
          }
          bBloque = true;
          return false;
        }
        SetQB55RecordVar(pclAcces);
        KL_FreeParseCtx(ppParcours);
        // Restored here while the operation still runs; bSauve is then lowered so that the code
        // after the operation does not do it a second time.
        if (bSauve && m_clTableManager.bDataAccessValide(pclAcces)) pclAcces->vSetActiveKLSearch(bRecherche);
        bSauve = false;
        throw;
      }
    }
    // The search succeeded only in its unlocked turn, so its record cannot be given to the caller.
    // The false returned here just ends the operation; the real answer comes from the browse step
    // below.
    if (bSaute) {
      bSuite = true;
      // The search options are removed because a browse step checks its options against another
      // set.
      nSuite = nOptions & ~(kOPTION_RECHERCHE_GENERIQUE | kOPTION_RECHERCHE_EXACTE);
      return false;
    }
    SetQB55RecordVar(pclAcces);
    return pclAcces->bGetHTrouve();
  });
  // Called once the operation is over, with null names since the state already holds them. A
  // search for the first match goes on to the next record, one for the last match to the previous
  // record.
  if (bSuite) return __KL_bParseTable(ppParcours, nullptr, nullptr, bPremier ? kPARSE_SUIVANT : kPARSE_PRECEDENT, nSuite);
  if (!bResultat) {
    KL_FreeParseCtx(ppParcours);
    // Only the lock case is left to handle: other errors restored the state inside the body, and a
    // search that found nothing keeps the state it set.
    if (bBloque && bSauve) {
      std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
      if (m_clTableManager.bDataAccessValide(pclAcces)) pclAcces->vSetActiveKLSearch(bRecherche);
    }
  }
  return bResultat;
}

// The options arrive as a signed int; the cast keeps the bits, so a negative number stands for
// options with the top bit set.
bool CContext::bKL_HLitPremier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                               int nOptions) {
  return __KL_bParseTable(ppParcours, pszFichier, pszRubrique, kPARSE_PREMIER, static_cast<u32>(nOptions));
}
bool CContext::bKL_HLitDernier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                               int nOptions) {
  return __KL_bParseTable(ppParcours, pszFichier, pszRubrique, kPARSE_DERNIER, static_cast<u32>(nOptions));
}
// Takes only the browse state: it must be the place filled by a first, last or search step of the
// same loop.
bool CContext::bKL_HLitSuivant(void** ppParcours, int nOptions) {
  return __KL_bParseTable(ppParcours, nullptr, nullptr, kPARSE_SUIVANT, static_cast<u32>(nOptions));
}
bool CContext::bKL_HLitPrecedent(void** ppParcours, int nOptions) {
  return __KL_bParseTable(ppParcours, nullptr, nullptr, kPARSE_PRECEDENT, static_cast<u32>(nOptions));
}
// Starts a loop from a search instead of from an end of the file; later steps use bKL_HLitSuivant
// or bKL_HLitPrecedent with the same place.
bool CContext::bKL_bHLitRecherchePremier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                         const CAny* pclValeur, int nOptions) {
  return __KL_bSearch(ppParcours, pszFichier, pszRubrique, pclValeur, static_cast<u32>(nOptions), true);
}
bool CContext::bKL_bHLitRechercheDernier(void** ppParcours, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                         const CAny* pclValeur, int nOptions) {
  return __KL_bSearch(ppParcours, pszFichier, pszRubrique, pclValeur, static_cast<u32>(nOptions), false);
}

}  // namespace vj
