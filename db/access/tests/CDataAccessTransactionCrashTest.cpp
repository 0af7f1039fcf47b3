// A writer killed inside a transaction: its before-images, which the
// transaction component keeps in its transaction file, bring the records
// it touched back when the application asks for the rollback of the
// interrupted transaction (HTransactionAnnule). Touched records get their
// values from before the transaction, committed ones keep theirs, and no
// record stays marked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposanteTransaction.h"
#include "tests/support/TransactionComposante.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/TableLocaleEcrite.h"

namespace vj::test {

namespace {

constexpr int kTRSC_ENREGISTREMENTS = 6;
constexpr int kTRSC_PAR_TRANSACTION = 3;
constexpr std::int64_t kTRSC_VALIDEE = -1;

// One process's table, context and cursor.
class CVueTrsCrash {
 public:
  // On the description given (its reference taken over), else the clients'.
  CVueTrsCrash(const std::wstring& sChemin, bool bCree, CTableDesc* pclDesc = nullptr) : m_clContexte(1) {
    m_pclDesc = pclDesc != nullptr ? pclDesc : pclDescClesTest(false, true);
    m_pclAcces = pclCurseurTableLocale(&m_pclTable, m_pclDesc, sChemin.c_str(), &m_clContexte);
    if (bCree)
      m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    else
      m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  ~CVueTrsCrash() {
    m_clContexte.SetTransaction(nullptr);
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
  }
  CVueTrsCrash(const CVueTrsCrash&) = delete;
  CVueTrsCrash& operator=(const CVueTrsCrash&) = delete;

  u8* pItem(CRecord* pcl, std::size_t nItem) { return (*pcl)[m_pclDesc->pclGetItem(nItem)->m_nOffset]; }
  i32 nCompteur(CRecord* pcl) {
    i32 n = 0;
    std::memcpy(&n, pItem(pcl, 3), 4);
    return n;
  }
  std::string sCode(CRecord* pcl) {
    const char* p = reinterpret_cast<const char*>(pItem(pcl, 0));
    return std::string(p, strnlen(p, 10));
  }
  // Record n as the file holds it (one reference), without waiting for a
  // transaction.
  CRecordQB* pclLit(i64 n) {
    CSectionTable cs(m_pclTable);
    return m_pclTable->pclGetFic()->__xReadRecord(m_pclAcces, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
  }

  CContext m_clContexte;
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

// The before-images of the transaction file, in order, with the memo parts
// of each (memo values, then binary headers: nMemos of them) in
// tabMemos; none when the file holds a committed transaction (it is not
// undone) or none at all. An entry the kill cut is left out.
struct STTrsImage {
  std::vector<u8> tabImage;
  std::vector<u8> tabNulls;
  std::vector<std::vector<u8>> tabMemos;
};
std::vector<STTrsImage> tabTrsImages(const std::string& sFichier, std::size_t nMemos = 0) {
  std::vector<STTrsImage> tab;
  trs::STFichierTrs stFichier;
  const trs::eLECTURE e = CTransactionComposante::s_eLit(sFichier, &stFichier);
  EXPECT_NE(e, trs::LECTURE_ENDOMMAGEE) << sFichier;
  if (e == trs::LECTURE_LIBRE || e == trs::LECTURE_ENDOMMAGEE || stFichier.stEntete.eEtat == trs::ETAT_VALIDEE)
    return tab;
  for (const trs::STEntreeTrs& st : stFichier.tabEntrees) {
    STTrsImage stImage;
    stImage.tabImage = st.tabImage;
    stImage.tabNulls = st.tabNulls;
    for (int eGenre : {trs::MEMO_VALEUR, trs::MEMO_ENTETE_BINAIRE})
      for (const trs::STPartieMemo& stMemo : st.tabMemos)
        if (stMemo.eGenre == eGenre) stImage.tabMemos.push_back(stMemo.tab);
    EXPECT_EQ(stImage.tabMemos.size(), nMemos);
    tab.push_back(std::move(stImage));
  }
  return tab;
}

// A writer's commit: the transaction left, the new values announced, the
// records freed (the component frees them through a context that names
// the file, which the writer's has not), the component's commit, then the
// commit acknowledged.
void TrsValide(CVueTrsCrash& cl, CTransactionComposante& clTransaction, const std::vector<std::int64_t>& tabNouveaux,
               const std::vector<i64>& tabTouches) {
  cl.m_clContexte.SetTransaction(nullptr);
  cl.m_pclAcces->SetTransactions(false, false);
  for (const std::int64_t n : tabNouveaux) CProcessusEnfant::Rapporte(n);
  for (const i64 n : tabTouches) cl.m_pclTable->vxFreeTransactionRecord(cl.m_pclAcces, n, 0);
  if (!clTransaction.pi()->vbCommit(0)) std::_Exit(2);
  CProcessusEnfant::Rapporte(kTRSC_VALIDEE);
}

// A round's reports from *pnVus on (each new value a record number times
// nBase plus the value): the acknowledged commits' values into
// *ptabAttendus, those of the commit the kill cut into *ptabCoupes.
void TrsLitRapports(const std::vector<std::int64_t>& tabRapports, std::size_t* pnVus, std::int64_t nBase,
                    std::vector<i32>* ptabAttendus, std::map<int, i32>* ptabCoupes) {
  for (std::size_t i = *pnVus; i < tabRapports.size(); ++i) {
    const std::int64_t r = tabRapports[i];
    if (r == kTRSC_VALIDEE) {
      for (const auto& [nEnr, n] : *ptabCoupes) (*ptabAttendus)[static_cast<std::size_t>(nEnr)] = n;
      ptabCoupes->clear();
      continue;
    }
    (*ptabCoupes)[static_cast<int>(r / nBase)] = static_cast<i32>(r % nBase);
  }
  *pnVus = tabRapports.size();
}

// The roll back as an application asks for it after a crash: the
// context's HTransactionAnnule on the transaction file, which the
// transaction component replays into the records still marked, last image
// first, memos included. Before it, each before-image of the file holds
// nMemos memo parts and a record of the prefix given; the records still
// marked are counted into *pnRetours. The file is empty after, its
// transaction undone.
void TrsAnnule(CVueTrsCrash& cl, const std::string& sImages, std::size_t nMemos, char cPrefixe, int* pnRetours) {
  for (const STTrsImage& st : tabTrsImages(sImages, nMemos)) {
    const std::size_t nValeurs = cl.m_pclAcces->vpclGetCurrentRecord()->nGetDataSize();
    ASSERT_GT(st.tabImage.size(), nValeurs);
    const char* pszCode = reinterpret_cast<const char*>(st.tabImage.data() + st.tabImage.size() - nValeurs +
                                                        cl.m_pclDesc->pclGetItem(0)->m_nOffset);
    ASSERT_EQ(pszCode[0], cPrefixe);
  }
  const i64 nFin = cl.m_pclTable->pclGetFic()->xllGetRecordCountInFile();
  for (i64 n = 1; n <= nFin; ++n) {
    CRecordQB* pcl = cl.pclLit(n);
    if (pcl->bIsInTransaction()) ++*pnRetours;
    pcl->dwRelease();
  }
  // The application's context knows the data file by the logical name its
  // writes were registered under.
  CShopComposanteTransaction clShop(L"");
  CContext clAppli(2);
  const std::wstring sDonnees = std::wstring(cl.m_pclTable->pszGetName()) + L".fic";
  ASSERT_TRUE(clAppli.bHDeclareExterne(sDonnees.c_str(), cl.m_pclAcces->pszGetName(), nullptr))
      << clAppli.pclGetContextError()->nGetUserErrorCode();
  const std::wstring sFichier(sImages.begin(), sImages.end());
  ASSERT_TRUE(clAppli.bHTransactionAnnule(sFichier.c_str(), nullptr))
      << clAppli.pclGetContextError()->nGetUserErrorCode();
  EXPECT_FALSE(clAppli.bHTransactionInterrompue(sFichier.c_str()));
  EXPECT_TRUE(clAppli.bHFerme(L"*"));
  trs::STFichierTrs stFichier;
  EXPECT_EQ(CTransactionComposante::s_eLit(sImages, &stFichier), trs::LECTURE_LIBRE);
}

class TransactionCrash : public FichiersQB {
 protected:
  // Memo contents are strings of the module's allocator.
  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clAllocInstalle{&m_clAlloc};
  std::wstring sChemin() const { return W(L"client"); }
  std::string sImages() const {
    const std::wstring s = W(L"images.trs");
    return std::string(s.begin(), s.end());
  }
};

TEST_F(TransactionCrash, AKilledWriterIsRolledBackThroughItsBeforeImages) {
  {
    CVueTrsCrash cl(sChemin(), true);
    for (int i = 0; i < kTRSC_ENREGISTREMENTS; ++i) {
      CRecord* pcl = cl.m_pclAcces->vpclGetCurrentRecord();
      std::memset(cl.pItem(pcl, 0), 0, 10);
      std::memset(cl.pItem(pcl, 1), 0, 10);
      const std::string s = "R" + std::to_string(i);
      std::memcpy(cl.pItem(pcl, 0), s.data(), s.size());
      std::memcpy(cl.pItem(pcl, 1), "nom", 3);
      std::memset(cl.pItem(pcl, 2), 0, 4);
      std::memset(cl.pItem(pcl, 3), 0, 4);
      cl.m_pclAcces->xHAjoute(0);
      ASSERT_EQ(cl.m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), i + 1);
    }
  }
  // The counters as the checks of the former rounds found them, and the
  // reports those rounds read.
  std::vector<i32> tabValides(kTRSC_ENREGISTREMENTS, 0);
  std::size_t nVus = 0;
  int nRetours = 0;
  CTestCrash clCrash(23);
  clCrash.Execute(
      CTestCrash::nToursVoulus(20), 5, 60,
      [&](int nTour) {
        CVueTrsCrash cl(sChemin(), false);
        for (int k = 0;; ++k) {
          CTransactionComposante clTransaction(&cl.m_clContexte, W(L"images.trs"));
          if (!clTransaction.bDemarree() || clTransaction.sChemin() != sImages()) return 1;
          cl.m_pclAcces->SetTransactions(true, true);
          std::vector<i64> tabTouches;
          std::vector<std::int64_t> tabNouveaux;
          for (int j = 0; j < kTRSC_PAR_TRANSACTION; ++j) {
            const int r = (k * kTRSC_PAR_TRANSACTION + j + nTour) % kTRSC_ENREGISTREMENTS;
            cl.m_pclAcces->xHLit(r + 1, 0x1, 1, false);
            CRecord* pcl = cl.m_pclAcces->vpclGetCurrentRecord();
            const i32 n = cl.nCompteur(pcl) + 1;
            std::memcpy(cl.pItem(pcl, 3), &n, 4);
            cl.m_pclAcces->xHModifie(r + 1, 0);
            tabTouches.push_back(r + 1);
            tabNouveaux.push_back(static_cast<std::int64_t>(r) * 1000000 + n);
          }
          TrsValide(cl, clTransaction, tabNouveaux, tabTouches);
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        // This round's acknowledged commits, and the values of the commit
        // the kill cut.
        std::vector<i32> tabAttendus = tabValides;
        std::map<int, i32> tabCoupes;
        TrsLitRapports(tabRapports, &nVus, 1000000, &tabAttendus, &tabCoupes);

        CVueTrsCrash cl(sChemin(), false);
        // The roll back, as the application asks for it.
        ASSERT_NO_FATAL_FAILURE(TrsAnnule(cl, sImages(), 0, 'R', &nRetours));
        // Each record holds its committed value, or the one of the commit
        // the kill cut; none stays marked.
        for (int i = 0; i < kTRSC_ENREGISTREMENTS; ++i) {
          CRecordQB* pcl = cl.pclLit(i + 1);
          EXPECT_FALSE(pcl->bIsInTransaction()) << i;
          EXPECT_TRUE(pcl->bIsActive()) << i;
          EXPECT_EQ(cl.sCode(pcl), "R" + std::to_string(i));
          const i32 n = cl.nCompteur(pcl);
          const auto itCoupe = tabCoupes.find(i);
          const bool bCoupe = itCoupe != tabCoupes.end() && itCoupe->second == n;
          EXPECT_TRUE(n == tabAttendus[static_cast<std::size_t>(i)] || bCoupe)
              << i << ": " << n << " for " << tabAttendus[static_cast<std::size_t>(i)];
          // A value of a cut commit that stays is now the committed one.
          tabValides[static_cast<std::size_t>(i)] = n;
          pcl->dwRelease();
        }
      },
      1);
  EXPECT_FALSE(clCrash.tabRapports().empty());
  std::printf("records rolled back: %d\n", nRetours);
}

// The same with memos: each transaction changes the text and the binary
// memo of two notes. The roll back gives each record still marked its
// values, then each memo's value and the binary memo's header from their
// before-images: every touched note has the memos it had before, the
// committed ones keep theirs, none stays marked.
TEST_F(TransactionCrash, AKilledWritersMemosComeBackThroughTheirBeforeImages) {
  constexpr int kNotes = 4;
  const std::wstring sNotes = W(L"notes");
  const std::wstring sW = W(L"notes.trs");
  const std::string sImagesNotes(sW.begin(), sW.end());
  const auto Texte = [](int r, int v) {
    return "T" + std::to_string(r) + "/" + std::to_string(v) + "/" + std::string(40 + v % 7, 'x');
  };
  const auto Image = [](int r, int v) { return "I" + std::to_string(r) + "/" + std::to_string(v); };
  const auto Memos = [&](CVueTrsCrash& cl, int r, int v) {
    CRecord* pcl = cl.m_pclAcces->vpclGetCurrentRecord();
    const std::string sT = Texte(r, v);
    auto* pclT = new CMemoQBText();
    pclT->SetData(reinterpret_cast<const u8*>(sT.data()), static_cast<u32>(sT.size()));
    pcl->SetMemo(0, pclT);
    pcl->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
    const std::string sI = Image(r, v);
    auto* pclI = new CMemoQBBinary(cl.m_pclDesc->pclGetItem(2));
    pclI->SetData(reinterpret_cast<const u8*>(sI.data()), static_cast<u32>(sI.size()));
    pclI->xSetUserInfo(L"note");
    pcl->SetMemo(1, pclI);
    pcl->SetMemoDefine(1, CRecord::kMEMO_DEFINI_UTILISATEUR);
  };
  {
    CVueTrsCrash cl(sNotes, true, pclDescNotes(true));
    for (int r = 0; r < kNotes; ++r) {
      CRecord* pcl = cl.m_pclAcces->vpclGetCurrentRecord();
      std::memset(cl.pItem(pcl, 0), 0, 10);
      const std::string s = "N" + std::to_string(r);
      std::memcpy(cl.pItem(pcl, 0), s.data(), s.size());
      Memos(cl, r, 0);
      cl.m_pclAcces->xHAjoute(0);
      ASSERT_EQ(cl.m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), r + 1);
    }
  }
  std::vector<int> tabValides(kNotes, 0);
  std::size_t nVus = 0;
  int nRetours = 0;
  CTestCrash clCrash(29);
  clCrash.Execute(
      CTestCrash::nToursVoulus(12), 5, 60,
      [&](int nTour) {
        CVueTrsCrash cl(sNotes, false, pclDescNotes(true));
        for (int k = 0;; ++k) {
          const int v = nTour * 100000 + k + 1;
          CTransactionComposante clTransaction(&cl.m_clContexte, W(L"notes.trs"));
          if (!clTransaction.bDemarree() || clTransaction.sChemin() != sImagesNotes) return 1;
          cl.m_pclAcces->SetTransactions(true, true);
          std::vector<i64> tabTouches;
          std::vector<std::int64_t> tabNouveaux;
          for (int j = 0; j < 2; ++j) {
            const int r = (k * 2 + j + nTour) % kNotes;
            cl.m_pclAcces->xHLit(r + 1, 0x1, 1, false);
            Memos(cl, r, v);
            cl.m_pclAcces->xHModifie(r + 1, 0);
            tabTouches.push_back(r + 1);
            tabNouveaux.push_back(static_cast<std::int64_t>(r) * 1000000000 + v);
            // The first round stops inside its first transaction, so that
            // at least one note is rolled back whatever the machine's speed.
            if (nTour == 0 && k == 0) {
              CProcessusEnfant::Rapporte(tabNouveaux.back());
              for (;;) ::pause();
            }
          }
          TrsValide(cl, clTransaction, tabNouveaux, tabTouches);
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        std::vector<int> tabAttendus = tabValides;
        std::map<int, int> tabCoupes;
        TrsLitRapports(tabRapports, &nVus, 1000000000, &tabAttendus, &tabCoupes);

        CVueTrsCrash cl(sNotes, false, pclDescNotes(true));
        // Text value, binary value, binary header of each image: the
        // application's roll back puts them back.
        ASSERT_NO_FATAL_FAILURE(TrsAnnule(cl, sImagesNotes, 3, 'N', &nRetours));
        // Both memos of a note are of one version: its committed one, or
        // the one of the commit the kill cut.
        for (int r = 0; r < kNotes; ++r) {
          CRecordQB* pcl = cl.pclLit(r + 1);
          EXPECT_FALSE(pcl->bIsInTransaction()) << r;
          pcl->dwRelease();
          cl.m_pclAcces->xHLit(r + 1, 0x1, 1, false);
          const CRecord* pclCourant = cl.m_pclAcces->vpclGetCurrentRecord();
          const CRecord::stMEMODEFINE* pstT = pclCourant->pstGetMemoDefine(0);
          const CRecord::stMEMODEFINE* pstI = pclCourant->pstGetMemoDefine(1);
          auto* pclT = pstT != nullptr ? dynamic_cast<CMemoQBText*>(pstT->pclMemo) : nullptr;
          auto* pclI = pstI != nullptr ? dynamic_cast<CMemoQBBinary*>(pstI->pclMemo) : nullptr;
          ASSERT_NE(pclT, nullptr) << r;
          ASSERT_NE(pclI, nullptr) << r;
          const std::string sT(reinterpret_cast<const char*>(pclT->xpbyGetBuf()), pclT->xdwGetSize());
          const std::string sI(reinterpret_cast<const char*>(pclI->xpbyGetBuf()), pclI->xdwGetSize());
          int v = -1;
          ASSERT_EQ(std::sscanf(sT.c_str(), "T%*d/%d/", &v), 1) << sT;
          const auto itCoupe = tabCoupes.find(r);
          EXPECT_TRUE(v == tabAttendus[static_cast<std::size_t>(r)] ||
                      (itCoupe != tabCoupes.end() && itCoupe->second == v))
              << r << ": " << v << " for " << tabAttendus[static_cast<std::size_t>(r)];
          EXPECT_EQ(sT, Texte(r, v)) << r;
          EXPECT_EQ(sI, Image(r, v)) << r;
          // The binary memo's header came back with it.
          cl.m_pclTable->xReadItemMemoHeader(cl.m_pclAcces, cl.m_pclAcces->vpclGetCurrentRecord(),
                                             cl.m_pclDesc->pclGetItem(2), 1, false);
          pstI = cl.m_pclAcces->vpclGetCurrentRecord()->pstGetMemoDefine(1);
          pclI = pstI != nullptr ? dynamic_cast<CMemoQBBinary*>(pstI->pclMemo) : nullptr;
          ASSERT_NE(pclI, nullptr) << r;
          ASSERT_NE(pclI->vpszGetUserInfo(), nullptr) << r;
          EXPECT_STREQ(pclI->vpszGetUserInfo(), L"note") << r;
          tabValides[static_cast<std::size_t>(r)] = v;
        }
      },
      1);
  EXPECT_GT(nRetours, 0);
  std::printf("notes rolled back: %d\n", nRetours);
}

}  // namespace

}  // namespace vj::test
