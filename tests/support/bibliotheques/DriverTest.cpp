// A native access library for the tests of the engine's driver registry,
// built in two forms: one stating the interface version 33, one stating 32
// (VJ_TEST_DRIVER_VERSION). Its driver object counts its references and
// keeps what it was told, for the test to read through TEST_pstEtat. Its
// tables hold their records in memory (TEST_pstEtatTable gives what they
// were told and what the test sets: version, refusal code, forced state).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "include/INACopyCtx.h"
#include "include/INADataSourceDescription.h"
#include "include/INADriver.h"
#include "include/INAQueryExecution.h"
#include "include/INATable.h"
#include "include/ISQLParserInformation.h"
#include "tests/support/bibliotheques/EtatDriverTest.h"

// The registry finds the library's entry points by name, so they need C linkage and default
// visibility; without the attribute, a build that hides symbols by default would drop them from
// the dynamic symbol table.
#define VJ_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using vj::test_driver::STEtatDriverTest;
// Starts zeroed, which is the permissive setting: a zero nCodeRefusDriver refuses nothing and a
// zero nVersionDriver falls back on the version built in. Having internal linkage, it belongs to
// one loaded library, so the two built forms do not mix their counts.
STEtatDriverTest g_stEtatDriver = {};
using vj::test_driver::STEtatTableTest;
// Shared by every table and every query result of this library, so its counters are totals over
// all of them, and a setting such as nCodeRefus acts on whichever table is called next.
STEtatTableTest g_stEtatTable = {};

// Each table holds one and overwrites it in bRefus. The text pointer given out is therefore good
// until the next refusal on that table, or until the table is released.
class CErreurTableTest final : public vj::INAError {
 public:
  int nGetCode() const override { return m_nCode; }
  const wchar_t* pszGetMessage() const override { return m_sTexte.c_str(); }
  int m_nCode = 0;
  std::wstring m_sTexte;
};

// One table: records of fixed size with their null flags and state
// (0x80 deleted, 0x40 crossed out), numbered from 1. The rows of a query
// are such a table too (TBase INAQueryResult).
template <class TBase>
class CTableDriverTestT : public TBase {
 public:
  // The constructor and destructor keep a live count in nTables, query rows included, so a test
  // can see that everything handed out was released once the count is back to 0.
  CTableDriverTestT(vj::u32 nTaille, vj::u32 nNuls) : m_nTaille(nTaille), m_nNuls(nNuls) { ++g_stEtatTable.nTables; }
  virtual ~CTableDriverTestT() { --g_stEtatTable.nTables; }

  vj::u32 nGetVersion() override { return g_stEtatTable.nVersionTable; }
  vj::INAError* piGetLastError() override { return &m_clErreur; }
  bool bIsOpen(const vj::INAContext* pst) override { return bAppel(pst) && m_bOuverte; }
  // The assignment inside the condition is deliberate: it yields true and is reached when a
  // context was given. With a null context the mode is still noted but the table stays closed.
  bool bOpen(const vj::INAContext* pst, int eMode, const wchar_t*) override {
    g_stEtatTable.nDernierModeOuverture = eMode;
    return bAppel(pst) && (m_bOuverte = true);
  }
  bool bSetDataAccessName(const vj::INAContext* pst, const wchar_t*) override {
    ++g_stEtatTable.nNomsAcces;
    return bAppel(pst);
  }
  // The table is marked closed before the context is looked at, so a close with a null context
  // returns false and yet takes effect.
  bool bClose(const vj::INAContext* pst) override {
    ++g_stEtatTable.nFermetures;
    m_bOuverte = false;
    return bAppel(pst);
  }
  // Number 0 means the current record. With no current record it stays 0, fails the range check
  // and is refused with code 4. The position changes after the check, so a refused read leaves it
  // where it was.
  bool bReadNum(const vj::INAContext* pst, vj::i64 n, int, int* peAvant) override {
    if (!bAppel(pst)) return false;
    if (n == 0) n = m_nCourant;
    if (n < 1 || n > static_cast<vj::i64>(m_tab.size())) return bRefus(4, L"no such record");
    m_nCourant = n;
    m_bDehors = false;
    if (peAvant != nullptr) *peAvant = 0;
    return true;
  }
  // Works in two ways. With bRechercheValeur set and a usable value it compares bytes; otherwise
  // it ignores the value and lands on record 1, or out of file when the table is empty. What was
  // asked is noted in both cases, before the context is checked.
  bool bSearch(const vj::INAContext* pst, const wchar_t*, const vj::STNAValeur* pstValeur, bool bExact, bool, int,
               int*, bool, vj::u32) override {
    ++g_stEtatTable.nRecherches;
    g_stEtatTable.bDerniereExacte = bExact;
    // Cleared first so that a search without a value does not show the size and type of the
    // previous one.
    g_stEtatTable.nDerniereRecherche = 0;
    g_stEtatTable.nDernierTypeRecherche = 0;
    if (pstValeur != nullptr && !pstValeur->bNul && pstValeur->pby != nullptr) {
      g_stEtatTable.nDerniereRecherche = pstValeur->nTaille;
      g_stEtatTable.nDernierTypeRecherche = pstValeur->eType;
      // The copy is cut to the state's buffer, while nDerniereRecherche keeps the full size: a
      // size above the buffer's tells the test that the bytes are partial.
      std::memcpy(g_stEtatTable.abyDerniereRecherche, pstValeur->pby,
                  std::min<std::size_t>(pstValeur->nTaille, sizeof g_stEtatTable.abyDerniereRecherche));
    }
    m_bTrouve = false;
    if (g_stEtatTable.bRechercheValeur && pstValeur != nullptr && !pstValeur->bNul && pstValeur->pby != nullptr) {
      const std::size_t n = pstValeur->nTaille;
      // m_bDehors also serves as the loop's "not reached yet" flag: it starts true, and the first
      // record that fits clears it and so ends the scan.
      m_bDehors = true;
      for (std::size_t i = 0; i < m_tab.size() && m_bDehors; ++i) {
        const std::vector<vj::u8>& t = m_tab[i].tabValeurs;
        // Marked records and those shorter than the value are passed over; the length test also
        // keeps memcmp inside the record's bytes.
        if (m_tab[i].nEtat != 0 || t.size() < n) continue;
        const int nCmp = std::memcmp(t.data(), pstValeur->pby, n);
        // Stops at the first record whose leading bytes are equal or greater. With one-byte
        // records 10, 20, 30, a search for 20 reaches record 2 and sets m_bTrouve; 25 reaches
        // record 3 without it; 40 ends out of file with no current record. Records are scanned in
        // number order and are not sorted, so the test must add them in key order to get the
        // nearest one.
        if (nCmp < 0) continue;
        m_bDehors = false;
        m_bTrouve = nCmp == 0;
        m_nCourant = static_cast<vj::i64>(i + 1);
      }
      if (m_bDehors) m_nCourant = 0;
      return bAppel(pst);
    }
    m_bDehors = m_tab.empty();
    if (!m_bDehors) m_nCourant = 1;
    m_bTrouve = !m_bDehors;
    return bAppel(pst);
  }
  // Without its search, the record reached is found as a browse finds it.
  bool bCancelSearch(const vj::INAContext* pst, const wchar_t*) override {
    m_bTrouve = !m_bDehors;
    return bAppel(pst);
  }
  bool bOutOfFile(const vj::INAContext* pst, const wchar_t*, bool* pb) override {
    ++g_stEtatTable.nDehors;
    *pb = m_bDehors;
    return bAppel(pst);
  }
  // After a search by value, found needs an exact match, while the interval flag says merely that
  // a record was reached. Searching 25 among 10, 20, 30 thus gives false and true. Without
  // bRechercheValeur both flags say the same thing.
  bool bFound(const vj::INAContext* pst, const wchar_t*, bool* pbTrouve, bool* pbIntervalle) override {
    *pbTrouve = g_stEtatTable.bRechercheValeur ? !m_bDehors && m_bTrouve : !m_bDehors;
    *pbIntervalle = !m_bDehors;
    return bAppel(pst);
  }
  // Gives -1 both for a null context and for no current record.
  vj::i64 llGetCurrentRecNum(const vj::INAContext* pst) override { return bAppel(pst) && m_nCourant > 0 ? m_nCourant : -1; }
  // A forced state is answered before the range check, so it applies to any number, even one past
  // the end. Without it, 0 is refused here and does not stand for the current record.
  bool bGetRecordState(const vj::INAContext* pst, vj::i64 n, vj::u32* pnEtat) override {
    if (!bAppel(pst)) return false;
    if (g_stEtatTable.nEtatForce != 0) {
      *pnEtat = g_stEtatTable.nEtatForce;
      return true;
    }
    if (n < 1 || n > static_cast<vj::i64>(m_tab.size())) return bRefus(4, L"no such record");
    *pnEtat = m_tab[static_cast<std::size_t>(n - 1)].nEtat;
    return true;
  }
  // The current record's values, or the record being prepared when there
  // is none.
  bool bGetRecord(const vj::INAContext* pst, vj::CNAQBRecord** ppcl) override {
    if (!bAppel(pst)) return false;
    // A pending operation wins over the current record: after bSetNextOperation with a non-zero
    // value the engine gets a blank record to fill, even when it stands on a record.
    const bool bCourant = m_nOperation == 0 && m_nCourant > 0;
    const STEnr& st = bCourant ? m_tab[static_cast<std::size_t>(m_nCourant - 1)] : m_stPrepare;
    std::vector<vj::u8> tabValeurs = st.tabValeurs;
    // Stored records may be shorter than the table's record size, or empty after bWrite has
    // stretched the table; they are padded with zero bytes to the full size.
    tabValeurs.resize(m_nTaille);
    std::vector<vj::u8> tabNuls = st.tabNuls;
    // Flags the record does not have are set to 1. Query rows are stored without flags, so all of
    // theirs come out as 1 unless the test picks one out below.
    tabNuls.resize(m_nNuls, 1);
    // Lets the test turn one flag to 0; a rank past the last flag is ignored.
    if (g_stEtatTable.bRangNul && g_stEtatTable.nRangNul < tabNuls.size()) tabNuls[g_stEtatTable.nRangNul] = 0;
    auto* pcl = new vj::CNAQBRecord(0, std::move(tabValeurs), std::move(tabNuls));
    // The buffer of a write stays the driver's, read when the write comes.
    if (!bCourant) {
      pcl->SetOwnedByDriver(true);
      // Taking the new buffer frees the one before, so a write buffer's pointer must not be used
      // after the next one is asked for.
      m_pclTampon.reset(pcl);
    }
    *ppcl = pcl;
    return true;
  }
  // Each record falls into one kind: deleted is bit 0x40 of the mask, crossed out 0x20, and
  // neither 0x10. A mask of 0x30 counts the plain and the crossed-out records. A record with both
  // marks, state 0xC0, counts as deleted because that test comes first.
  bool bCount(const vj::INAContext* pst, vj::i64* pn, vj::u32 nMasque, vj::u32) override {
    ++g_stEtatTable.nComptes;
    g_stEtatTable.nDernierMasque = nMasque;
    *pn = 0;
    for (const STEnr& st : m_tab) {
      const vj::u32 nGenre = (st.nEtat & 0x80) != 0 ? 0x40u : (st.nEtat & 0x40) != 0 ? 0x20u : 0x10u;
      if ((nMasque & nGenre) != 0) ++*pn;
    }
    return bAppel(pst);
  }
  bool bCountNeedsParse(const vj::INAContext* pst, bool* pb, const wchar_t*) override {
    *pb = g_stEtatTable.bNbEnrParcours;
    return bAppel(pst);
  }
  bool bGetVersionNumber(const vj::INAContext* pst, int* pn) override {
    *pn = 7;
    return bAppel(pst);
  }
  bool bVirtualMoveSupported() override { return true; }
  // Moves nothing: it notes the options and reports the number of records the test chose in
  // nBouge.
  bool bVirtualMove(const vj::INAContext* pst, const wchar_t*, vj::i64* pn, vj::u32 nOptions, vj::u32) override {
    g_stEtatTable.nDernierGenre = nOptions;
    if (pn != nullptr) *pn = g_stEtatTable.nBouge;
    return bAppel(pst);
  }
  bool bFreePosition(const vj::INAContext* pst, vj::u32 n) override {
    ++g_stEtatTable.nLiberations;
    g_stEtatTable.nDerniereLiberee = n;
    return bAppel(pst);
  }
  bool bComparePositions(const vj::INAContext* pst, vj::u32 nA, vj::u32 nB, bool* pbEgal) override {
    ++g_stEtatTable.nComparaisons;
    *pbEgal = nA == nB;
    return bAppel(pst);
  }
  // Directions are 0 first, 1 last, 2 next, 3 previous; any other value keeps the place and just
  // rechecks it. Marked records are not skipped.
  bool bRead(const vj::INAContext* pst, const wchar_t*, int eDirection, bool, int, int* peAvant, vj::u32) override {
    if (!bAppel(pst)) return false;
    const auto n = static_cast<vj::i64>(m_tab.size());
    switch (eDirection) {
      case 0: m_nCourant = n > 0 ? 1 : 0; break;
      case 1: m_nCourant = n; break;
      // Moving on from the last record gives n + 1, which the check below turns into out of file.
      case 2: m_nCourant = m_nCourant < n ? m_nCourant + 1 : n + 1; break;
      case 3: m_nCourant = m_nCourant - 1; break;
      default: break;
    }
    m_bDehors = m_nCourant < 1 || m_nCourant > n;
    // Out of file leaves no current record, so the place is lost: with 3 records, next from 3 goes
    // out, and another next starts again at record 1.
    if (m_bDehors) m_nCourant = 0;
    if (peAvant != nullptr) *peAvant = 0;
    return true;
  }
  bool bSkip(const vj::INAContext* pst, const wchar_t*, int eDirection, vj::i64 n, vj::u32) override {
    // Direction 3 goes backwards and any other goes forwards. From record 2 of 5, a skip of 3
    // forwards reaches 5, while a skip of 4 goes out of file and resets the current record to 0.
    m_nCourant += eDirection == 3 ? -n : n;
    m_bDehors = m_nCourant < 1 || m_nCourant > static_cast<vj::i64>(m_tab.size());
    if (m_bDehors) m_nCourant = 0;
    return bAppel(pst);
  }
  // The identifier of a position is 1000 times the record plus the count
  // of positions saved.
  bool bSavePosition(const vj::INAContext* pst, const wchar_t*, vj::u32* pn, vj::u32) override {
    ++g_stEtatTable.nSauvegardes;
    *pn = static_cast<vj::u32>(m_nCourant * 1000 + g_stEtatTable.nSauvegardes);
    return bAppel(pst);
  }
  bool bGotoPosition(const vj::INAContext* pst, vj::u32 n, bool, vj::u32) override {
    ++g_stEtatTable.nRetours;
    g_stEtatTable.nDernierRetour = n;
    // Integer division drops the save count: 3002 gives record 3. An identifier below 1000 was
    // saved without a current record and leads back out of file.
    m_nCourant = n / 1000;
    m_bDehors = m_nCourant < 1 || m_nCourant > static_cast<vj::i64>(m_tab.size());
    return bAppel(pst);
  }
  // Per mille of the way from the first record to the last: with 11 records, 500 gives 1 + 10 *
  // 500 / 1000 = 6. The division rounds down, and an empty table gives no current record.
  bool bSetPosition(const vj::INAContext* pst, const wchar_t*, int nPourMille, int, vj::u32) override {
    const auto n = static_cast<vj::i64>(m_tab.size());
    m_nCourant = n == 0 ? 0 : 1 + (n - 1) * nPourMille / 1000;
    m_bDehors = m_nCourant < 1;
    return bAppel(pst);
  }
  // The reverse of bSetPosition: record 6 of 11 gives 5 * 1000 / 10 = 500. With fewer than two
  // records, or none current, *pn is left as the caller set it; the test on n also avoids a
  // division by zero.
  bool bGetPosition(const vj::INAContext* pst, const wchar_t*, int* pn, int, vj::u32) override {
    const auto n = static_cast<vj::i64>(m_tab.size());
    if (n > 1 && m_nCourant > 0) *pn = static_cast<int>((m_nCourant - 1) * 1000 / (n - 1));
    return bAppel(pst);
  }
  // The value points into the shared state and is not a copy, so it changes if the test rewrites
  // abyMemoLu. A size larger than that buffer is treated as 0, and a size of 0 reads as a null
  // memo.
  bool bReadMemo(const vj::INAContext* pst, vj::u32, vj::STNAValeur* pstValeur) override {
    const vj::u32 n = g_stEtatTable.nMemoLu <= sizeof g_stEtatTable.abyMemoLu ? g_stEtatTable.nMemoLu : 0;
    pstValeur->bNul = n == 0;
    pstValeur->eType = vj::STNAValeur::kTYPE_BINAIRE;
    pstValeur->pby = g_stEtatTable.abyMemoLu;
    pstValeur->nTaille = n;
    return bAppel(pst);
  }
  // The condition's filter kept; the test's text written back.
  bool bSetConditionFilter(const vj::INAContext* pst, void* piFiltre, wchar_t* pszTexte) override {
    ++g_stEtatTable.nConditions;
    g_stEtatTable.bConditionAvecFiltre = piFiltre != nullptr;
    std::wcsncpy(pszTexte, g_stEtatTable.szTexteCondition, vj::INATable::kTEXTE_FILTRE);
    // wcsncpy writes no terminator when the source fills the whole length, hence this line; the
    // caller's buffer must hold kTEXTE_FILTRE + 1 characters.
    pszTexte[vj::INATable::kTEXTE_FILTRE] = 0;
    return bAppel(pst);
  }
  bool bSetBoundFilter(const vj::INAContext* pst, const wchar_t*, const vj::STNAValeur* pstMin, bool bMinInclus,
                       const vj::STNAValeur* pstMax, bool bMaxInclus, void* piFiltre) override {
    ++g_stEtatTable.nBornes;
    // -1 means no bound or a null one, which keeps it apart from a bound given with an empty
    // value, whose size is 0.
    g_stEtatTable.nTailleMin = pstMin == nullptr || pstMin->bNul ? -1 : static_cast<int>(pstMin->nTaille);
    g_stEtatTable.nTailleMax = pstMax == nullptr || pstMax->bNul ? -1 : static_cast<int>(pstMax->nTaille);
    // Clears the type and the 16 bytes before copying, so a missing bound leaves no trace of an
    // earlier call, and longer values are cut to 16 bytes.
    const auto Garde = [](const vj::STNAValeur* pst, unsigned int* pnType, unsigned char* pby) {
      *pnType = 0;
      std::memset(pby, 0, 16);
      if (pst == nullptr || pst->bNul) return;
      *pnType = pst->eType;
      if (pst->pby != nullptr) std::memcpy(pby, pst->pby, std::min<vj::u32>(pst->nTaille, 16));
    };
    Garde(pstMin, &g_stEtatTable.nTypeMin, g_stEtatTable.abyMin);
    Garde(pstMax, &g_stEtatTable.nTypeMax, g_stEtatTable.abyMax);
    g_stEtatTable.bBornesAvecFiltre = piFiltre != nullptr;
    g_stEtatTable.bMinInclus = bMinInclus;
    g_stEtatTable.bMaxInclus = bMaxInclus;
    return bAppel(pst);
  }
  bool bActivateFilter(const vj::INAContext* pst, const wchar_t*) override {
    // A balance and not a total: bDeactivateFilter takes one off, so it returns to 0 when each
    // activation was undone.
    ++g_stEtatTable.nFiltresActifs;
    return bAppel(pst);
  }
  bool bDeactivateFilter(const vj::INAContext* pst, const wchar_t*) override {
    --g_stEtatTable.nFiltresActifs;
    return bAppel(pst);
  }
  // This driver's keys: the value's bytes in reverse order (the record
  // given: its first *pnTaille bytes, reversed).
  bool bComputeKeyValue(const vj::INAContext* pst, const wchar_t*, vj::u8** ppby, const vj::STNAValeur* pstValeur,
                        vj::u32* pnTaille, vj::u16, vj::u32) override {
    ++g_stEtatTable.nClesCalculees;
    std::vector<vj::u8> tab;
    if (pstValeur != nullptr) {
      if (!pstValeur->bNul && pstValeur->pby != nullptr) tab.assign(pstValeur->pby, pstValeur->pby + pstValeur->nTaille);
    } else if (m_pclTampon != nullptr) {
      tab.assign(m_pclTampon->pbyGetValues(), m_pclTampon->pbyGetValues() + m_pclTampon->nGetValuesSize());
      // Here *pnTaille is read as the length of the key part and is cut before reversing: record
      // bytes 1, 2, 3, 4 with a length of 2 give 2, 1. A length of 0 takes the whole record.
      if (tab.size() > *pnTaille && *pnTaille != 0) tab.resize(*pnTaille);
    }
    std::vector<vj::u8> tabCle(tab.rbegin(), tab.rend());
    // A null *ppby asks the driver to allocate: the caller gets the size in *pnTaille and must
    // give the buffer back through FreeKeyBuffer. Otherwise the caller's buffer is filled, with
    // *pnTaille as the limit it can hold.
    if (*ppby == nullptr) {
      *ppby = new vj::u8[tabCle.size() + 1];
      *pnTaille = static_cast<vj::u32>(tabCle.size());
      ++g_stEtatTable.nTamponsCle;
    } else if (tabCle.size() > *pnTaille) {
      tabCle.resize(*pnTaille);
    }
    if (!tabCle.empty()) std::memcpy(*ppby, tabCle.data(), tabCle.size());
    return bAppel(pst);
  }
  // Has to be called on this driver's side, because the buffer came from this library's new[]. The
  // count skips null, so nTamponsCle is 0 when each allocated key was returned.
  void FreeKeyBuffer(vj::u8* pby) override {
    if (pby != nullptr) --g_stEtatTable.nTamponsCle;
    delete[] pby;
  }
  // The components' bytes one after the other, each followed by '|'.
  bool bBuildCompositeKey(const vj::INAContext* pst, vj::STNAValeur* pstSortie, const wchar_t*, vj::u32 nNombre,
                          const vj::STNAValeur* ptabValeurs) override {
    ++g_stEtatTable.nClesComposees;
    m_tabComposee.clear();
    for (vj::u32 i = 0; i < nNombre; ++i) {
      const vj::STNAValeur& st = ptabValeurs[i];
      if (!st.bNul && st.pby != nullptr) m_tabComposee.insert(m_tabComposee.end(), st.pby, st.pby + st.nTaille);
      m_tabComposee.push_back('|');
    }
    pstSortie->eType = vj::STNAValeur::kTYPE_BINAIRE;
    pstSortie->bNul = false;
    // Points at the table's own vector: the key is good until the next composite key is built or
    // the table is released, and the caller must not free it.
    pstSortie->pby = m_tabComposee.data();
    pstSortie->nTaille = static_cast<vj::u32>(m_tabComposee.size());
    return bAppel(pst);
  }

  // Announces a write. While m_nOperation is non-zero, bGetRecord gives a blank buffer that the
  // driver keeps; stPrepare sets it back to 0 once a write has used the buffer.
  bool bSetNextOperation(const vj::INAContext* pst, int e) override {
    m_nOperation = e;
    m_stPrepare = STEnr{};
    return bAppel(pst);
  }
  bool bSetMemoValue(const vj::INAContext* pst, vj::u32, const vj::STNAValeur* pstValeur) override {
    ++g_stEtatTable.nMemos;
    g_stEtatTable.bDernierMemoNul = pstValeur == nullptr || pstValeur->bNul;
    g_stEtatTable.nDernierMemoTaille = pstValeur != nullptr ? pstValeur->nTaille : 0;
    return bAppel(pst);
  }
  bool bMemoFromFile(const vj::INAContext* pst, vj::u32, const wchar_t*) override { return bAppel(pst); }
  bool bAdd(const vj::INAContext* pst, vj::u32, int) override {
    // The order matters: with a null context the call fails before bRefuse, so a refusal armed by
    // the test is not used up. A refused write also leaves m_pclTampon in place, so the same
    // buffer can be sent again.
    if (!bAppel(pst) || bRefuse()) return false;
    m_tab.push_back(stPrepare());
    m_nCourant = static_cast<vj::i64>(m_tab.size());
    return true;
  }
  // Writes at a given number without moving the current record, whereas bAdd and bModify make
  // theirs current.
  bool bWrite(const vj::INAContext* pst, vj::i64 n, vj::u32, int) override {
    if (!bAppel(pst) || bRefuse()) return false;
    if (n < 1) return bRefus(4, L"no such record");
    // Writing past the end stretches the table with empty, unmarked records: record 5 in a table
    // of 2 creates 3 and 4 as well.
    if (n > static_cast<vj::i64>(m_tab.size())) m_tab.resize(static_cast<std::size_t>(n));
    // Replaces the whole record, state included, so marks set by bCross or bDelete are gone after
    // a write.
    m_tab[static_cast<std::size_t>(n - 1)] = stPrepare();
    return true;
  }
  bool bModify(const vj::INAContext* pst, vj::i64 n, vj::u32, int) override {
    if (!bAppel(pst) || bRefuse()) return false;
    if (n == 0) n = m_nCourant;
    // Code 9 here, against 4 in the other methods, lets the test tell a record that vanished
    // before the modification from a wrong number.
    if (n < 1 || n > static_cast<vj::i64>(m_tab.size())) return bRefus(9, L"the record is gone");
    m_tab[static_cast<std::size_t>(n - 1)] = stPrepare();
    m_nCourant = n;
    return true;
  }
  bool bCross(const vj::INAContext* pst, vj::i64 n, int) override { return bMarque(pst, n, 0x40); }
  bool bDelete(const vj::INAContext* pst, vj::i64 n, int) override { return bMarque(pst, n, 0x80); }
  // Really empties the table, unlike bDelete, which marks one record and keeps its number. It does
  // not consult the armed refusal.
  bool bDeleteAll(const vj::INAContext* pst) override {
    m_tab.clear();
    m_nCourant = 0;
    return bAppel(pst);
  }
  bool bFree(const vj::INAContext* pst) override { return bAppel(pst); }
  bool bLockRecord(const vj::INAContext* pst, vj::i64, int, int* peAvant) override {
    if (peAvant != nullptr) *peAvant = 0;
    return bAppel(pst);
  }
  bool bUnlockRecord(const vj::INAContext* pst, vj::i64) override {
    ++g_stEtatTable.nDeverrouillages;
    return bAppel(pst);
  }
  bool bLockTable(const vj::INAContext* pst, int, int* peAvant) override {
    if (peAvant != nullptr) *peAvant = 0;
    return bAppel(pst);
  }
  bool bUnlockTable(const vj::INAContext* pst) override { return bAppel(pst); }
  bool bForbidModification(const vj::INAContext* pst) override {
    ++g_stEtatTable.nInterdits;
    return bAppel(pst);
  }
  bool bEndForbidModification(const vj::INAContext* pst) override {
    --g_stEtatTable.nInterdits;
    return bAppel(pst);
  }
  bool bSetSharing(const vj::INAContext* pst, bool b, bool) override {
    ++g_stEtatTable.nPartages;
    g_stEtatTable.bDernierPartage = b;
    return bAppel(pst);
  }
  // Drops the existing records, whereas bCreateIfMissing leaves them alone.
  bool bCreate(const vj::INAContext* pst, const wchar_t*) override {
    m_tab.clear();
    return bAppel(pst);
  }
  bool bCreateIfMissing(const vj::INAContext* pst, int eMode, const wchar_t*) override {
    g_stEtatTable.nDernierModeOuverture = eMode;
    return bAppel(pst);
  }
  bool bReindex(const vj::INAContext* pst, vj::u32, vj::IGaugeControl*) override { return bAppel(pst); }
  bool bChangeKey(const vj::INAContext* pst, const wchar_t*, vj::u32) override { return bAppel(pst); }
  bool bFreeCache(const vj::INAContext* pst) override {
    ++g_stEtatTable.nCachesLiberes;
    return bAppel(pst);
  }
  // There is no reference count: one call destroys the object, so tables and query results must be
  // made with new and released once.
  void Release() override { delete this; }

 protected:
  // Both vectors may be shorter than the table's sizes; bGetRecord completes its copies, and the
  // stored record stays as it is.
  struct STEnr {
    std::vector<vj::u8> tabValeurs;
    std::vector<vj::u8> tabNuls;
    vj::u32 nEtat = 0;
  };
  // Nearly every method goes through here: it counts the call, notes which access made it and
  // turns a null context into a failure. Many methods call it last, so their effects and counters
  // apply even when it returns false.
  static bool bAppel(const vj::INAContext* pst) {
    ++g_stEtatTable.nAppels;
    if (pst != nullptr) g_stEtatTable.nDernierAccesNatif = pst->nIdAccesNatif;
    return pst != nullptr;
  }
  // Returns false so that a caller can refuse and leave in one statement. A later success does not
  // clear the error.
  bool bRefus(int nCode, const wchar_t* psz) {
    m_clErreur.m_nCode = nCode;
    m_clErreur.m_sTexte = psz;
    return false;
  }
  bool bRefuse() {
    if (g_stEtatTable.nCodeRefus == 0) return false;
    bRefus(g_stEtatTable.nCodeRefus, L"refused by the test");
    // A refusal serves once: clearing the code lets the next write through, so the test can check
    // a failure followed by a retry.
    g_stEtatTable.nCodeRefus = 0;
    return true;
  }
  // What the engine put into the last buffer it was given.
  STEnr stPrepare() {
    STEnr st;
    if (m_pclTampon != nullptr) {
      st.tabValeurs.assign(m_pclTampon->pbyGetValues(), m_pclTampon->pbyGetValues() + m_pclTampon->nGetValuesSize());
      st.tabNuls.assign(m_pclTampon->pbyGetNullValuesFlags(),
                        m_pclTampon->pbyGetNullValuesFlags() + m_pclTampon->nGetFlagFieldSize());
      g_stEtatTable.byDernierNul = st.tabNuls.empty() ? 0 : st.tabNuls[0];
    }
    m_pclTampon.reset();
    m_nOperation = 0;
    return st;
  }
  // Marks are added with OR, so crossing out and then deleting gives 0x40 | 0x80 = 0xC0. The
  // number must be explicit: 0 is refused and does not mean the current record.
  bool bMarque(const vj::INAContext* pst, vj::i64 n, vj::u32 nEtat) {
    if (!bAppel(pst) || bRefuse()) return false;
    if (n < 1 || n > static_cast<vj::i64>(m_tab.size())) return bRefus(4, L"no such record");
    m_tab[static_cast<std::size_t>(n - 1)].nEtat |= nEtat;
    return true;
  }

  // Size in bytes that each buffer from bGetRecord is brought to, whatever the stored record
  // holds.
  vj::u32 m_nTaille;
  vj::u32 m_nNuls;
  std::vector<STEnr> m_tab;
  STEnr m_stPrepare;
  std::vector<vj::u8> m_tabComposee;  // the last composed key value
  bool m_bTrouve = false;             // the last search by value met it
  CErreurTableTest m_clErreur;
  // The last buffer handed out for a write.
  std::unique_ptr<vj::CNAQBRecord> m_pclTampon;
  bool m_bOuverte = false;
  bool m_bDehors = false;
  // Counts from 1, so its index in m_tab is one less; 0 means there is no current record.
  vj::i64 m_nCourant = 0;
  // Non-zero between bSetNextOperation and the write it announces.
  int m_nOperation = 0;
};
using CTableDriverTest = CTableDriverTestT<vj::INATable>;

// The rows of a query: the records the test scripted, described by the
// description it gave.
class CResultatDriverTest final : public CTableDriverTestT<vj::INAQueryResult> {
 public:
  // The description must not be null: its sizes are read to build the base before the reference is
  // taken. That reference keeps it alive as long as the rows, and the destructor gives it back.
  explicit CResultatDriverTest(vj::INADataSourceDescription* pi)
      : CTableDriverTestT(pi->nGetDiskRecordSize(), static_cast<vj::u32>(pi->nGetNumItems())), m_piDescription(pi) {
    m_piDescription->ExternalAddRef();
    const vj::u32 nTaille = g_stEtatDriver.nTailleLigne;
    // Takes whole rows only: with rows of 8 bytes, row 2 needs (2 + 1) * 8 = 24 bytes in
    // abyLignes, and loading stops at the first row that would not fit. A size of 0 gives no rows.
    for (vj::u32 i = 0; i < g_stEtatDriver.nLignes && nTaille > 0 && (i + 1) * nTaille <= sizeof g_stEtatDriver.abyLignes;
         ++i) {
      STEnr st;
      st.tabValeurs.assign(g_stEtatDriver.abyLignes + i * nTaille, g_stEtatDriver.abyLignes + (i + 1) * nTaille);
      m_tab.push_back(st);
    }
    // Ends the text inside its 16 characters before it is read as a string; the copy then keeps
    // the pointer from pszGetBestParseItem steady if the test changes the state later.
    g_stEtatDriver.szParcours[15] = 0;
    m_sParcours = g_stEtatDriver.szParcours;
  }
  ~CResultatDriverTest() override { m_piDescription->nExternalRelease(); }
  vj::INADataSourceDescription* piGetDataSourceDescription() override {
    // Each call adds a reference that the caller has to release, separate from the one held by the
    // rows.
    m_piDescription->ExternalAddRef();
    return m_piDescription;
  }
  const wchar_t* pszGetBestParseItem() override { return m_sParcours.c_str(); }

 private:
  vj::INADataSourceDescription* m_piDescription;
  std::wstring m_sParcours;
};

// nAliasCrees is a balance over aliases, not calls: creating 3 and cancelling 2 leaves 1. A
// refused call leaves it unchanged.
class CAliasDriverTest final : public vj::INADriverAlias {
 public:
  bool bCreateAlias(const vj::INAContext*, vj::INAConnectionDescription*, const wchar_t* const*,
                    vj::INADataSourceDescription* const*, const wchar_t* const*, vj::u32 n) override {
    if (g_stEtatDriver.nCodeRefusDriver != 0) return false;
    g_stEtatDriver.nAliasCrees += static_cast<int>(n);
    return true;
  }
  bool bCancelAlias(const vj::INAContext*, vj::INAConnectionDescription*, const wchar_t* const*,
                    vj::INADataSourceDescription* const*, vj::u32 n) override {
    if (g_stEtatDriver.nCodeRefusDriver != 0) return false;
    g_stEtatDriver.nAliasCrees -= static_cast<int>(n);
    return true;
  }
};
CAliasDriverTest g_clAliasDriver;

class CErreurDriverTest final : public vj::INAError {
 public:
  // Read from the shared state at each call, so it follows what the test sets now and not what was
  // set when the call failed.
  int nGetCode() const override { return g_stEtatDriver.nCodeRefusDriver; }
  const wchar_t* pszGetMessage() const override { return L"refused by the test driver"; }
};
CErreurDriverTest g_clErreurDriver;

// Holds no data of its own: everything is in g_stEtatDriver. nCodeRefusDriver refuses the list,
// existence, lock, alias and automatic filter calls until the test clears it, unlike the tables'
// refusal, which serves once. Query calls look at nOperationRefusee instead.
class CDriverTest final : public vj::INADriver {
 public:
  vj::INAError* piGetLastError() override { return &g_clErreurDriver; }
  bool bListTables(vj::STNAValeur* pst, vj::INAConnectionDescription* pi, vj::u8 byOptions) override {
    g_stEtatDriver.byDernieresOptions = byOptions;
    return bTexte(14, pst, pi);
  }
  bool bGetColumnFormats(vj::INAConnectionDescription* pi, vj::STNAValeur* pst) override { return bTexte(23, pst, pi); }
  bool bListLinks(vj::STNAValeur* pst, const wchar_t*, vj::INATable*, vj::INAConnectionDescription* pi,
                  vj::u8 byOptions) override {
    g_stEtatDriver.byDernieresOptions = byOptions;
    return bTexte(27, pst, pi);
  }
  void* pGetService(int n) override { return n == kSERVICE_ALIAS ? &g_clAliasDriver : nullptr; }
  bool bGetDataBaseList(vj::STNAValeur* pst, vj::INAConnectionDescription* pi, vj::u32) override {
    return bTexte(40, pst, pi);
  }
  // On refusal *pb is not written, so the caller must not read it after false.
  bool bTableExists(bool* pb, const wchar_t*, vj::INAConnectionDescription* pi) override {
    g_stEtatDriver.piDerniereConnexion = pi;
    if (g_stEtatDriver.nCodeRefusDriver != 0) return false;
    *pb = g_stEtatDriver.bExiste;
    return true;
  }
  bool bLockTable(vj::INAConnectionDescription*, const wchar_t*) override { return bVerrou(); }
  bool bLockQueryRecords(vj::INAConnectionDescription*, void*) override { return bVerrou(); }
  int nGetVersion() override {
    // The test can replace the version at run time; bDLLCompatible keeps reporting the one built
    // in.
    return g_stEtatDriver.nVersionDriver != 0 ? g_stEtatDriver.nVersionDriver : VJ_TEST_DRIVER_VERSION;
  }
  bool bExecuteQuery(vj::INAQueryResult** ppi, const vj::INAContext* pst, const wchar_t* pszTexte,
                     vj::INAConnectionDescription* piConnexion, vj::ISQLParserInformation* piInfo,
                     vj::u32 nOptions) override {
    return bExecute(16, ppi, pst, pszTexte, piConnexion, piInfo, nOptions);
  }
  // Notes what the execution object says, then shares bExecute under number 33, where
  // bExecuteQuery uses 16, so the test sees which entry was used and can refuse one without the
  // other.
  bool bExecuteQueryEx(vj::INAQueryResult** ppi, const vj::INAContext* pst, const wchar_t* pszTexte,
                       vj::INAConnectionDescription* piConnexion, vj::ISQLParserInformation* piInfo, vj::u32 nOptions,
                       vj::INAQueryExecution* piExecution) override {
    g_stEtatDriver.nDerniersDrapeaux = piExecution != nullptr ? piExecution->nGetParseFlags() : 0;
    g_stEtatDriver.pszDerniereTableControle = piExecution != nullptr ? piExecution->pszGetTableName() : nullptr;
    return bExecute(33, ppi, pst, pszTexte, piConnexion, piInfo, nOptions);
  }
  bool bSetQueryParameters(const vj::INAContext*, vj::INAConnectionDescription* piConnexion,
                           vj::INAQueryParametersValue* piParametres) override {
    ++g_stEtatDriver.nParametresDonnes;
    g_stEtatDriver.piDerniersParametres = piParametres;
    g_stEtatDriver.piDerniereConnexion = piConnexion;
    // The call is counted and its arguments noted even when it is refused, which happens when
    // nOperationRefusee is 29.
    return g_stEtatDriver.nOperationRefusee != 29;
  }
  bool bFreePreparedQuery(const vj::INAContext* pst, const wchar_t* pszRequete,
                          vj::INAConnectionDescription* piConnexion) override {
    ++g_stEtatDriver.nPrepareesLiberees;
    g_stEtatDriver.nDerniereLibereeNumero = pst != nullptr ? pst->nIdAccesNatif : 0;
    std::wcsncpy(g_stEtatDriver.szDerniereLibereeNom, pszRequete != nullptr ? pszRequete : L"", 63);
    // wcsncpy leaves a name of 63 characters or more without a terminator, so the last place is
    // set by hand.
    g_stEtatDriver.szDerniereLibereeNom[63] = 0;
    g_stEtatDriver.piDerniereLibereeConnexion = piConnexion;
    return true;
  }
  void AddRef() override { ++g_stEtatDriver.nRefs; }
  // Just lowers the count: the driver is a static object and must not be deleted when it reaches
  // 0.
  void Release() override { --g_stEtatDriver.nRefs; }
  bool bCopyContext(vj::INACopyCtx* pi, const vj::STNAContexte* pstSource, const vj::STNAContexte* pstCopie) override {
    ++g_stEtatDriver.nCopies;
    // A value set beforehand: if there is no copy object, nAccesCopie shows 99, which the test can
    // tell from a translated number.
    unsigned long nCopie = 99;
    g_stEtatDriver.bAccesTraduit = pi != nullptr && pi->bGetCopyIDOfDataAccess(1, &nCopie);
    g_stEtatDriver.nAccesCopie = nCopie;
    g_stEtatDriver.nContexteSource = pstSource->nIdContexte;
    g_stEtatDriver.nContexteCopie = pstCopie->nIdContexte;
    return true;
  }
  void SetMode(int nMode) override {
    ++g_stEtatDriver.nModes;
    g_stEtatDriver.nDernierMode = nMode;
  }
  void ContextClosed(const vj::STNAContexte* pst) override {
    ++g_stEtatDriver.nContexteFerme;
    g_stEtatDriver.nDernierContexte = pst != nullptr ? pst->nIdContexte : 0;
  }
  bool bAutoFilter(const vj::INAContext* pst, vj::INAConnectionDescription* pi, vj::u8 byOn, const wchar_t*,
                   vj::INADataSourceDescription*, const wchar_t*, vj::INADataSourceDescription*) override {
    g_stEtatDriver.nDerniereOperation = 31;
    g_stEtatDriver.piDerniereConnexion = pi;
    g_stEtatDriver.byDernieresOptions = byOn;
    g_stEtatDriver.nDernierContexte = pst != nullptr ? pst->nIdContexte : 0;
    return g_stEtatDriver.nCodeRefusDriver == 0;
  }
  void SetLibShop(vj::ILibShop*, vj::IVMData*) override { ++g_stEtatDriver.nLibShop; }
  void SetQBForNA(vj::IQBForNA* pi) override { g_stEtatDriver.piQBForNA = pi; }
  vj::INATable* piNewTable(const wchar_t*, const wchar_t*, vj::u32 nTaille, vj::u32 nNuls) override {
    return new CTableDriverTest(nTaille, nNuls);
  }

 private:
  // Notes everything before deciding, so a refused query can still be examined by the test.
  static bool bExecute(int nOperation, vj::INAQueryResult** ppi, const vj::INAContext* pst, const wchar_t* pszTexte,
                       vj::INAConnectionDescription* piConnexion, vj::ISQLParserInformation* piInfo,
                       vj::u32 nOptions) {
    ++g_stEtatDriver.nExecutions;
    g_stEtatDriver.nDerniereExecution = nOperation;
    g_stEtatDriver.bResultatDemande = ppi != nullptr;
    g_stEtatDriver.nDernieresOptionsRequete = nOptions;
    g_stEtatDriver.nDernierNumeroRequete = pst != nullptr ? pst->nIdAccesNatif : 0;
    g_stEtatDriver.bInfoParseur = piInfo != nullptr;
    LitInformation(piInfo);
    g_stEtatDriver.piDerniereConnexion = piConnexion;
    std::wcsncpy(g_stEtatDriver.szDernierTexte, pszTexte != nullptr ? pszTexte : L"", 63);
    g_stEtatDriver.szDernierTexte[63] = 0;
    // Cleared before the refusal, so a caller that gets false finds null and not an old pointer.
    if (ppi != nullptr) *ppi = nullptr;
    if (g_stEtatDriver.nOperationRefusee == nOperation) return false;
    // Rows are made when the caller wants a result and the test gave a description; otherwise the
    // call succeeds with a null result. The caller owns the object and ends it with Release.
    if (ppi != nullptr && g_stEtatDriver.piDescriptionLignes != nullptr)
      *ppi = new CResultatDriverTest(g_stEtatDriver.piDescriptionLignes);
    return true;
  }
  // What the parser information says, read through its slots alone, as a
  // driver built apart from this system reads it (it has not the type
  // information of the information's classes to check them against).
  __attribute__((no_sanitize("vptr"))) static void LitInformation(vj::ISQLParserInformation* piInfo) {
    const wchar_t* pszRequete = piInfo != nullptr ? piInfo->pszGetRequete() : nullptr;
    // The array's length in characters, since sizeof counts bytes; one place is kept for the
    // terminator.
    constexpr std::size_t n = sizeof g_stEtatDriver.szDerniereRequeteInfo / sizeof(wchar_t);
    std::wcsncpy(g_stEtatDriver.szDerniereRequeteInfo, pszRequete != nullptr ? pszRequete : L"", n - 1);
    g_stEtatDriver.szDerniereRequeteInfo[n - 1] = 0;
    // -1 stands for "no parser information", here and for the position below, so the test can tell
    // it from an answer of 0.
    g_stEtatDriver.eDernierTypeInfo = piInfo != nullptr ? piInfo->eGetType() : -1;
    g_stEtatDriver.nDernierNouveauWhereInfo = piInfo != nullptr ? piInfo->nGetNewWhereClausePos() : -1;
  }
  // Common to the calls that answer with a text. The call is noted before the refusal, and on
  // refusal pst is left untouched.
  static bool bTexte(int nOperation, vj::STNAValeur* pst, vj::INAConnectionDescription* pi) {
    ++g_stEtatDriver.nListes;
    g_stEtatDriver.nDerniereOperation = nOperation;
    g_stEtatDriver.piDerniereConnexion = pi;
    if (g_stEtatDriver.nCodeRefusDriver != 0) return false;
    g_stEtatDriver.szTexte[63] = 0;
    pst->eType = kTYPE_TEXTE;
    pst->bNul = false;
    // Points at the shared text without copying it, so the caller must read it before the test
    // changes szTexte and must not free it.
    pst->pby = reinterpret_cast<const vj::u8*>(g_stEtatDriver.szTexte);
    // A size in bytes without the terminator: with 4-byte wchar_t, "AB" gives 8.
    pst->nTaille = static_cast<vj::u32>(std::wcslen(g_stEtatDriver.szTexte) * sizeof(wchar_t));
    return true;
  }
  static bool bVerrou() {
    if (g_stEtatDriver.nCodeRefusDriver != 0) return false;
    ++g_stEtatDriver.nVerrous;
    return true;
  }
};
CDriverTest g_clDriver;

}  // namespace

VJ_DRIVER_EXPORT bool bInitLibrary(void*) {
  ++g_stEtatDriver.nInit;
  return true;
}
VJ_DRIVER_EXPORT void TermLibrary() { ++g_stEtatDriver.nTerm; }
// The version is given whatever the answer. The answer depends on the arguments alone, 7 and 33,
// so the form built as 32 also accepts an engine asking for 33 while stating 32.
VJ_DRIVER_EXPORT bool bDLLCompatible(int nLibrairie, int nVersion, int* pnVersionDriver) {
  if (pnVersionDriver != nullptr) *pnVersionDriver = VJ_TEST_DRIVER_VERSION;
  return nLibrairie == 7 && nVersion == 33;
}
// The driver comes with one reference for the caller.
VJ_DRIVER_EXPORT vj::INADriver* piQueryInterface(int n) {
  // An unknown interface number gives null and takes no reference, so there is nothing to release.
  if (n != 1) return nullptr;
  g_clDriver.AddRef();
  return &g_clDriver;
}
// Gives the live state, not a copy: what the test writes acts on the next call. The pointer dies
// when the library is unloaded.
VJ_DRIVER_EXPORT STEtatDriverTest* TEST_pstEtat() { return &g_stEtatDriver; }
VJ_DRIVER_EXPORT STEtatTableTest* TEST_pstEtatTable() { return &g_stEtatTable; }
