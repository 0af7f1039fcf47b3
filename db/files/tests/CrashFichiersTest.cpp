// The crash test of the three files of a table: a writer process adds,
// changes and deletes keyed records with text and binary memos, the keys
// kept in the index file, reporting each operation it starts and ends; it
// is killed with SIGKILL at pseudo-random points, round after round. After
// each kill the files are opened again and the data file is recounted with
// its memos checked. The index is rebuilt when it reports damage (71502:
// a change cut short) or when it disagrees with the records over the one
// operation the kill cut; it must agree with them everywhere else. Every
// reported record must then be there, found by its key, with its version
// and memo; the cut operation may have happened or not. Damage is
// reported, never read as data. VJ_CRASH_TOURS sets the rounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/files/CFileFic.h"
#include "db/files/CFileMmo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/tests/FichiersQBTest.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"

namespace vj::test {

namespace {

// Reports: bits 60-63 the event, 24-59 the record number, 0-23 the version.
enum eCrashEvenement : std::int64_t {
  CRASH_AJOUT = 1,
  CRASH_MODIF = 2,
  CRASH_SUPPR = 3,
  CRASH_DEBUT = 8,  // added to the above: the operation starts
};
std::int64_t nCrashRapport(std::int64_t e, i64 n, u32 v) { return e << 60 | (n & 0xFFFFFFFFFll) << 24 | (v & 0xFFFFFF); }

// The data of a record: the key (10 characters: the writer's unique id in 6
// base-36 digits, the version in 4), the version, the offset of its memo.
// A change gives the record a new key: the index deletes and inserts.
constexpr u32 kCRASH_CLE = 0;
constexpr u32 kCRASH_VERSION = 10;
constexpr u32 kCRASH_MEMO = 14;
constexpr u32 kCRASH_TAILLE_CLE = 10;

void CrashEcritCle(u8* p, u64 nId, u32 v) {
  static constexpr char kCHIFFRES[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 5; i >= 0; --i, nId /= 36) p[i] = static_cast<u8>(kCHIFFRES[nId % 36]);
  for (int i = 9; i >= 6; --i, v /= 36) p[i] = static_cast<u8>(kCHIFFRES[v % 36]);
}
// The id of a key's 6 first characters.
u64 nCrashIdDe(const u8* p) {
  u64 n = 0;
  for (int i = 0; i < 6; ++i) n = n * 36 + static_cast<u64>(p[i] <= '9' ? p[i] - '0' : p[i] - 'A' + 10);
  return n;
}

// The records of odd rounds carry short memos: their writer spends more of
// its time in the index, where more kills then land.
std::vector<u8> tabCrashMemo(u64 nId, u32 v) {
  const bool bCourt = (nId / 100000) % 2 == 1;
  const u32 n = bCourt ? 1 + static_cast<u32>((nId * 131 + v * 977) % 40)
                       : 1 + static_cast<u32>((nId * 131 + v * 977) % 9000) + ((nId + v) % 11 == 0 ? 60000 : 0);
  std::vector<u8> tab(n);
  for (u32 i = 0; i < n; ++i) tab[i] = static_cast<u8>(nId + v * 3 + i * 7);
  return tab;
}

// Odd keys carry binary memos (a memo chain and an info chain), even ones
// text memos.
bool bCrashBinaire(u64 nId) { return nId % 2 == 1; }

// Writes the memo of (nId, v); its offset.
i64 oCrashEcritMemo(CFileMmo& clMmo, CDataAccess* pclAcces, u64 nId, u32 v) {
  const std::vector<u8> tab = tabCrashMemo(nId, v);
  if (bCrashBinaire(nId)) {
    CMemoQBBinary clMemo;
    clMemo.SetFile(&clMmo);
    clMemo.SetData(tab.data(), static_cast<u32>(tab.size()));
    clMemo.xSetUserInfo(L"note");
    clMmo.xSet(pclAcces, &clMemo);
    return clMemo.oGetOffset();
  }
  CMemoQBText clMemo;
  clMemo.SetFile(&clMmo);
  clMemo.SetData(tab.data(), static_cast<u32>(tab.size()));
  clMmo.xSet(pclAcces, &clMemo);
  return clMemo.oGetOffset();
}

// Frees the chains of the memo at o (a binary memo's info chain first).
void CrashLibereMemo(CFileMmo& clMmo, CDataAccess* pclAcces, u64 nId, i64 o) {
  if (o == -1) return;
  if (bCrashBinaire(nId)) {
    CMemoQBBinary clMemo;
    clMemo.SetFile(&clMmo);
    clMemo.SetOffset(o);
    clMemo.xReadHeader();
    if (clMemo.oGetInfoOffset() != -1) clMmo.xDelete(pclAcces, clMemo.oGetInfoOffset());
  }
  clMmo.xDelete(pclAcces, o);
}

struct STCrashEnr {
  u64 nId;
  u32 v;
  i64 oMemo;
  std::vector<u8> tabCle;  // as the data file holds it
};

// The checks the recount asks of the table about memos: a chain that the
// memo file cuts to nothing leaves the record without its memo.
class CCrashMemos : public IMemosDeTable {
 public:
  void xCheckAndUpdateMemo(CDataAccess*, CRecordQB* pcl, CFileMmo* pclMmo, i64) override {
    i64 o;
    std::memcpy(&o, (*pcl)[kCRASH_MEMO], 8);
    if (o == -1) return;
    const i64 r = pclMmo->xoUpdateMemo(o, nullptr);
    const u64 nId = nCrashIdDe((*pcl)[kCRASH_CLE]);
    if (r == o && bCrashBinaire(nId)) {
      CMemoQBBinary clMemo;
      clMemo.SetFile(pclMmo);
      clMemo.SetOffset(o);
      clMemo.xReadHeader();
      if (clMemo.oGetInfoOffset() != -1 && pclMmo->xoUpdateMemo(clMemo.oGetInfoOffset(), nullptr) == -1) ++m_nReparees;
    }
    if (r == o) return;
    ++m_nReparees;
    std::memcpy((*pcl)[kCRASH_MEMO], &r, 8);
    pcl->xWrite();
  }
  void xSetMemoRecNum(CDataAccess*, CRecordQB*, CFileMmo*, i64) override {}
  int m_nReparees = 0;
};

class CrashFichiers : public FichiersQB {
 protected:
  void OuvreMemo(CFileMmo& cl, IXStream::eCREATE e) {
    cl.SetCryptKey(kCLE_TEST);
    cl.xOpen(W(L"client.mmo").c_str(), L"", L"", false, 1, 1, CVJFile::FORMAT_AUCUN,
             IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, e, IXStream::FLAG_AUCUN, nullptr, 0);
  }
  static std::map<i64, STCrashEnr> tabLitEnregistrements(CFileFic* pclFic) {
    std::map<i64, STCrashEnr> tab;
    CRecordQB* pcl = pclFic->xpclCreateNewRecord();
    const i64 nNombre = pclFic->xllGetRecordCountInFile();
    for (i64 n = 1; n <= nNombre; ++n) {
      if (pclFic->xeGetRecordState(n, pcl) != CRecordQB::ETAT_ACTIF) continue;
      pclFic->xGetRecord(nullptr, pcl, n, CFileFic::kOPT_SANS_ATTENTE_TRS);
      STCrashEnr st{};
      st.nId = nCrashIdDe((*pcl)[kCRASH_CLE]);
      std::memcpy(&st.v, (*pcl)[kCRASH_VERSION], 4);
      st.tabCle.assign((*pcl)[kCRASH_CLE], (*pcl)[kCRASH_CLE] + kCRASH_TAILLE_CLE);
      std::memcpy(&st.oMemo, (*pcl)[kCRASH_MEMO], 8);
      tab[n] = st;
    }
    pcl->dwRelease();
    return tab;
  }

  // The child: works on the files until it is killed.
  int nEcrivain(int nTour) {
    CFakeStrMemAlloc clAlloc;
    CInstalleStrMemAlloc clInstalle(&clAlloc);
    std::unique_ptr<CTableIndexee> pclTable;
    if (nErreurDe([&] { pclTable = std::make_unique<CTableIndexee>(W(L"client"), false); }) != 0)
      return 98;  // the checker left it damaged
    CTableIndexee& clTable = *pclTable;
    CFileMmo clMmo;
    OuvreMemo(clMmo, IXStream::CREATE_OUVRE);
    CDataAccess clAcces(1);
    std::map<i64, STCrashEnr> tabVivants = tabLitEnregistrements(clTable.pclTable()->pclGetFic());
    unsigned int nHasard = static_cast<unsigned int>(nTour) * 7919u + 17u;
    for (u64 i = 0;; ++i) {
      if (i + 1 >= 100000) ::pause();  // the ids of the round are spent: wait for the kill
      nHasard = nHasard * 1103515245u + 12345u;
      const unsigned int r = (nHasard >> 8) % 100;
      // About 120 records live: each check costs the same whatever the rounds.
      if (tabVivants.size() < 6 || r < (tabVivants.size() < 120 ? 45 : 15)) {
        const u64 nId = static_cast<u64>(nTour) * 100000 + i + 1;
        CProcessusEnfant::Rapporte(nCrashRapport(CRASH_AJOUT + CRASH_DEBUT, 0, 1));
        const i64 o = oCrashEcritMemo(clMmo, &clAcces, nId, 1);
        u8 aby[22] = {};
        CrashEcritCle(aby + kCRASH_CLE, nId, 1);
        const u32 v = 1;
        std::memcpy(aby + kCRASH_VERSION, &v, 4);
        std::memcpy(aby + kCRASH_MEMO, &o, 8);
        const i64 n = clTable.nAjoute(aby, sizeof(aby));
        tabVivants[n] = STCrashEnr{nId, 1, o, {}};
        CProcessusEnfant::Rapporte(nCrashRapport(CRASH_AJOUT, n, 1));
        continue;
      }
      auto it = tabVivants.begin();
      std::advance(it, static_cast<long>((nHasard >> 4) % tabVivants.size()));
      const i64 n = it->first;
      STCrashEnr& st = it->second;
      if (r < 80) {
        CProcessusEnfant::Rapporte(nCrashRapport(CRASH_MODIF + CRASH_DEBUT, n, st.v + 1));
        const i64 o = oCrashEcritMemo(clMmo, &clAcces, st.nId, st.v + 1);
        const u32 v = st.v + 1;
        clTable.Modifie(n, [&](u8* p) {
          CrashEcritCle(p + kCRASH_CLE, st.nId, v);
          std::memcpy(p + kCRASH_VERSION, &v, 4);
          std::memcpy(p + kCRASH_MEMO, &o, 8);
        });
        const i64 oAncien = st.oMemo;
        st.v = v;
        st.oMemo = o;
        CrashLibereMemo(clMmo, &clAcces, st.nId, oAncien);
        CProcessusEnfant::Rapporte(nCrashRapport(CRASH_MODIF, n, v));
      } else {
        CProcessusEnfant::Rapporte(nCrashRapport(CRASH_SUPPR + CRASH_DEBUT, n, 0));
        clTable.Supprime(n);
        const i64 oAncien = st.oMemo;
        const u64 nIdAncien = st.nId;
        tabVivants.erase(it);
        CrashLibereMemo(clMmo, &clAcces, nIdAncien, oAncien);
        CProcessusEnfant::Rapporte(nCrashRapport(CRASH_SUPPR, n, 0));
      }
    }
  }

  // The parent: the files after a kill against every report so far.
  void Verifie(int nTour, const std::vector<std::int64_t>& tabRapports) {
    SCOPED_TRACE(nTour);
    // What was acknowledged: the version of every live record (the model
    // carries the outcome of the operations earlier kills cut, as the
    // files showed it); the cut operation of this round, when there is one.
    std::map<i64, u32>& tabAttendus = m_tabModele;
    std::int64_t nEnCours = 0;
    for (std::size_t i = m_nRapportsVus; i < tabRapports.size(); ++i) {
      const std::int64_t nR = tabRapports[i];
      const std::int64_t e = (nR >> 60) & 0xF;
      const i64 n = (nR >> 24) & 0xFFFFFFFFFll;
      const u32 v = static_cast<u32>(nR & 0xFFFFFF);
      if (e >= CRASH_DEBUT) {
        nEnCours = nR;
        continue;
      }
      nEnCours = 0;
      if (e == CRASH_SUPPR)
        tabAttendus.erase(n);
      else
        tabAttendus[n] = v;
    }
    // The data file alone first, as the local table opens it.
    CFileFic clFic(pclDescriptionTest());
    OuvreFic(clFic, W(L"client.fic").c_str(), false);
    CFileFic* pclFic = &clFic;
    CFileMmo clMmo;
    OuvreMemo(clMmo, IXStream::CREATE_OUVRE);
    CDataAccess clAcces(1);
    CRecordQB* pclTravail = pclFic->xpclCreateNewRecord();
    CCrashMemos clMemos;
    u32 nOptions = CFileFic::kMAJ_MEMOS;
    pclFic->xUpdateFile(&clAcces, pclTravail, nullptr, &nOptions, &clMmo, 100, &clMemos);
    pclTravail->dwRelease();
    EXPECT_EQ(clMemos.m_nReparees, 0);
    EXPECT_EQ(nErreurDe([&] { pclFic->xCheckDeletedRecordLinks(&clAcces); }), 0u);

    const std::int64_t eEnCours = (nEnCours >> 60) & 0xF;
    const i64 nCible = (nEnCours >> 24) & 0xFFFFFFFFFll;
    const u32 vCible = static_cast<u32>(nEnCours & 0xFFFFFF);
    const std::map<i64, STCrashEnr> tabDisque = tabLitEnregistrements(pclFic);
    int nInattendus = 0;
    for (const auto& [n, st] : tabDisque) {
      auto it = tabAttendus.find(n);
      if (it == tabAttendus.end()) {
        // Only the add the kill cut may have left a record no one reported.
        ++nInattendus;
        EXPECT_TRUE(eEnCours == CRASH_AJOUT + CRASH_DEBUT && st.v == 1) << n;
      } else if (st.v != it->second) {
        EXPECT_TRUE(eEnCours == CRASH_MODIF + CRASH_DEBUT && nCible == n && st.v == vCible) << n;
      }
      // The key the data file holds is the one of the record's version.
      std::vector<u8> tabCle(kCRASH_TAILLE_CLE);
      CrashEcritCle(tabCle.data(), st.nId, st.v);
      EXPECT_EQ(st.tabCle, tabCle) << n;
      CMemoQBText clTexte;
      CMemoQBBinary clBinaire;
      CMemoQB& clMemo = bCrashBinaire(st.nId) ? static_cast<CMemoQB&>(clBinaire) : static_cast<CMemoQB&>(clTexte);
      clMemo.SetFile(&clMmo);
      const i64 oMemo = st.oMemo;
      const bool bBinaire = bCrashBinaire(st.nId);
      const unsigned int nErreur = nErreurDe([&] {
        clMemo.xRead(oMemo);
        if (bBinaire) {
          clBinaire.xReadInfoHeader(L"CLIENT", false, false);
          EXPECT_EQ(std::wstring(clBinaire.vpszGetUserInfo() != nullptr ? clBinaire.vpszGetUserInfo() : L""), L"note");
        }
      });
      EXPECT_EQ(nErreur, 0u) << n;
      const std::vector<u8> tab = tabCrashMemo(st.nId, st.v);
      EXPECT_TRUE(clMemo.xdwGetSize() == tab.size() && std::memcmp(clMemo.xpbyGetBuf(), tab.data(), tab.size()) == 0)
          << "record " << n << " version " << st.v;
    }
    EXPECT_LE(nInattendus, 1);
    clFic.Close();
    VerifieIndex(tabDisque, tabAttendus, eEnCours, nCible);
    for (const auto& [n, v] : tabAttendus)
      if (tabDisque.count(n) == 0) EXPECT_TRUE(eEnCours == CRASH_SUPPR + CRASH_DEBUT && nCible == n) << n;
    // The cut operation is what the files show: the next writer goes on
    // from there.
    m_nRapportsVus = tabRapports.size();
    if (eEnCours == CRASH_SUPPR + CRASH_DEBUT && tabDisque.count(nCible) == 0) tabAttendus.erase(nCible);
    if (eEnCours == CRASH_MODIF + CRASH_DEBUT && tabDisque.count(nCible) != 0)
      tabAttendus[nCible] = tabDisque.at(nCible).v;
    if (eEnCours == CRASH_AJOUT + CRASH_DEBUT)
      for (const auto& [n, st] : tabDisque)
        if (tabAttendus.count(n) == 0) tabAttendus[n] = st.v;
    // The free lists hold only free blocks once checked.
    for (int c = CMemoBlock::MEMOBLOCK_MIN; c <= CMemoBlock::MEMOBLOCK_MAX; ++c) {
      clMmo.__xReadMemoHeader();
      CMemoBlock* pcl = clMmo.xpclGetFreeBlock(static_cast<CMemoBlock::eMEMOBLOCKTYPE>(c));
      if (pcl != nullptr) pcl->dwRelease();
      EXPECT_TRUE(pcl != nullptr || clMmo.oGetFreeListHead(c) == -1);
    }
    clMmo.Close();
  }

  // The index against the records: each active record's key once, to its
  // number, and nothing else. A change of the keys cut short leaves the
  // index reported damaged at the table's open. Outside the records the cut
  // operation touched (the one it named, or the record an add it cut left)
  // a difference is a lost or wrong key; about those the kill may have come
  // between the data file and the index, and the index is rebuilt, as it is
  // when it reported damage. After the rebuild it agrees with the records
  // wholly, and every record is found by its key.
  void VerifieIndex(const std::map<i64, STCrashEnr>& tabDisque, const std::map<i64, u32>& tabAttendus,
                    std::int64_t eEnCours, i64 nCible) {
    std::set<i64> tabCoupes;
    if (eEnCours == CRASH_MODIF + CRASH_DEBUT || eEnCours == CRASH_SUPPR + CRASH_DEBUT) tabCoupes.insert(nCible);
    if (eEnCours == CRASH_AJOUT + CRASH_DEBUT)
      for (const auto& [n, st] : tabDisque)
        if (tabAttendus.count(n) == 0) tabCoupes.insert(n);
    const auto Compare = [&](CTableIndexee& clTable, const std::vector<std::pair<std::vector<u8>, i64>>& tabIndex,
                             bool bStrict) {
      std::set<std::pair<std::vector<u8>, i64>> tabDonnees;
      for (const auto& [n, st] : tabDisque) tabDonnees.emplace(clTable.tabCleDuNom(st.tabCle.data()), n);
      bool bEgaux = tabIndex.size() == tabDonnees.size();
      std::set<std::pair<std::vector<u8>, i64>> tabVus;
      for (const auto& pr : tabIndex) {
        if (tabDonnees.count(pr) != 0 && tabVus.insert(pr).second) continue;
        bEgaux = false;
        // A key the records do not hold: a stale key of the cut operation.
        EXPECT_TRUE(!bStrict && tabCoupes.count(pr.second) != 0) << "a key the records do not hold, to " << pr.second;
      }
      for (const auto& pr : tabDonnees) {
        if (tabVus.count(pr) != 0) continue;
        bEgaux = false;
        // A record without its key: only the cut operation's.
        EXPECT_TRUE(!bStrict && tabCoupes.count(pr.second) != 0) << "record " << pr.second << " has no key";
      }
      return bEgaux;
    };
    const std::wstring sChemin = W(L"client");
    std::unique_ptr<CTableIndexee> pclTable;
    bool bEndommage = false;
    const unsigned int nOuvre = nErreurDe([&] { pclTable = std::make_unique<CTableIndexee>(sChemin, false); });
    if (nOuvre != 0) {
      // Damage is reported as such, never read as keys.
      EXPECT_EQ(nOuvre, 71502u);
      ++m_nEndommages;
      bEndommage = true;
    } else {
      std::vector<std::pair<std::vector<u8>, i64>> tabIndex;
      const unsigned int nErreur = nErreurDe([&] { tabIndex = pclTable->tabEntrees(); });
      if (nErreur != 0) {
        EXPECT_EQ(nErreur, 71502u);
        ++m_nEndommages;
        bEndommage = true;
      } else if (!Compare(*pclTable, tabIndex, false)) {
        ++m_nDesaccords;
        bEndommage = true;
      }
    }
    if (bEndommage) {
      // The table's own rebuild, over the files it opens for it when the
      // damaged index kept them closed.
      if (!pclTable) {
        CTableIndexee clReconstruit(sChemin, false, CQBFile::HMODE_MULTI, false);
        EXPECT_EQ(nErreurDe([&] { clReconstruit.Reindexe(); }), 0u);
        ASSERT_EQ(nErreurDe([&] { pclTable = std::make_unique<CTableIndexee>(sChemin, false); }), 0u);
      } else {
        EXPECT_EQ(nErreurDe([&] { pclTable->Reindexe(); }), 0u);
      }
      ++m_nReconstructions;
      std::vector<std::pair<std::vector<u8>, i64>> tabIndex;
      EXPECT_EQ(nErreurDe([&] { tabIndex = pclTable->tabEntrees(); }), 0u);
      EXPECT_TRUE(Compare(*pclTable, tabIndex, true));
    }
    for (const auto& [n, st] : tabDisque)
      EXPECT_EQ(pclTable->nCherche(st.tabCle.data()), n) << std::string(st.tabCle.begin(), st.tabCle.end());
  }

  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  std::map<i64, u32> m_tabModele;
  std::size_t m_nRapportsVus = 0;
  int m_nEndommages = 0;       // rounds whose index reported a change cut short
  int m_nDesaccords = 0;       // rounds whose cut operation left data and index apart
  int m_nReconstructions = 0;  // rebuilds of the index
};

}  // namespace

TEST_F(CrashFichiers, KilledWritersLoseNoAcknowledgedRecordOrMemo) {
  {
    CTableIndexee clTable(W(L"client"), true);
    CFileMmo clMmo;
    OuvreMemo(clMmo, IXStream::CREATE_CREE);
  }
  CTestCrash clCrash(86);
  const int nTours = CTestCrash::nToursVoulus(30);
  clCrash.Execute(
      nTours, 10, 120, [this](int nTour) { return nEcrivain(nTour); },
      [this](int nTour, const std::vector<std::int64_t>& tab) { Verifie(nTour, tab); }, 210);
  std::printf("%d rounds: index reported damaged %d, data and index apart %d, rebuilds %d\n", nTours,
              m_nEndommages, m_nDesaccords, m_nReconstructions);
  // The writers did work: records came and went.
  int nFaits = 0;
  for (std::int64_t n : clCrash.tabRapports())
    if (((n >> 60) & 0xF) < CRASH_DEBUT) ++nFaits;
  EXPECT_GT(nFaits, 100);
}

}  // namespace vj::test
