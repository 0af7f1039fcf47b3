// A local table's files as files, over real files: the names (the
// extension in lower case without accents, the base as it is), temporary
// sets, copies, deletion that reports a file left behind, the exchange of
// two files and of two file sets, and a writer killed while it exchanges
// sets again and again, which always leaves a data file under the table's
// name, the former or the other.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/CDiskFile.h"
#include "util/files/CDiskFileNoms.h"

namespace vj::test {

namespace {

class FichiersTableLocale : public FichiersQB {
 protected:
  // A table at the base with n records (its files closed after).
  void Cree(const wchar_t* pszBase, int n) {
    CTableDesc* pclDesc = pclDescClesTest(false, true);
    {
      CTableLocaleEcrite cl(pclDesc, W(pszBase).c_str());
      for (int i = 0; i < n; ++i) cl.nAjouteTexte(("K" + std::to_string(i)).c_str(), pclDesc->nGetDiskRecordSize());
    }
    pclDesc->dwRelease();
  }
  // A table object on the base, its files open, with a cursor.
  struct COuverte {
    COuverte(const std::wstring& sBase, bool bOuvre) {
      m_pclDesc = pclDescClesTest(false, true);
      m_pclAcces = pclCurseurTableLocale(&m_pclTable, m_pclDesc, sBase.c_str(), nullptr);
      if (bOuvre) m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    }
    ~COuverte() {
      m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
      delete m_pclAcces;
      m_pclTable->dwReleaseQBManager(0);
      m_pclDesc->dwRelease();
    }
    i64 nEnregistrements() { return m_pclTable->pclGetFic()->xllGetRecordCountInFile(); }
    CTableDesc* m_pclDesc = nullptr;
    CTableQB* m_pclTable = nullptr;
    CTableAccess* m_pclAcces = nullptr;
  };
  // Whether the call throws an engine error (a file error has no user code).
  template <typename F>
  static bool bEchoue(F&& f) {
    try {
      f();
    } catch (const CXError&) {
      return true;
    }
    return false;
  }
  bool bExiste(const wchar_t* psz) { return CDiskFileNoms::bExist(W(psz).c_str()); }
  void Ecrit(const wchar_t* psz, const std::string& s) {
    std::FILE* pf = std::fopen(A(std::string(psz, psz + std::wcslen(psz)).c_str()).c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fwrite(s.data(), 1, s.size(), pf);
    std::fclose(pf);
  }
  std::string sLit(const wchar_t* psz) {
    const std::vector<u8> tab = tabLit(A(std::string(psz, psz + std::wcslen(psz)).c_str()));
    return std::string(tab.begin(), tab.end());
  }
};

}  // namespace

TEST_F(FichiersTableLocale, TheExtensionIsMappedToLowerCaseWithoutAccentsAndTheBaseKeepsItsCase) {
  struct {
    const wchar_t* pszBase;
    const wchar_t* pszExtension;
    const wchar_t* pszAttendu;
  } const tab[] = {
      {L"/d/Client", L".FIC", L"/d/Client.fic"},
      {L"/d/CLIENT", L".Dàt", L"/d/CLIENT.dat"},
      {L"/d/Élève", L".ÉLÈVE", L"/d/Élève.eleve"},
      {L"/d/x", L"", L"/d/x.fic"},
      {L"/d/x", nullptr, L"/d/x.fic"},
  };
  for (const auto& st : tab) EXPECT_EQ(CTableQB::BuildFICName(st.pszBase, st.pszExtension), st.pszAttendu);
  EXPECT_EQ(CTableQB::BuildNDXName(L"/d/Client"), L"/d/Client.ndx");
  EXPECT_EQ(CTableQB::BuildMMOName(L"/d/Client"), L"/d/Client.mmo");
  EXPECT_EQ(CTableQB::BuildFTXName(L"/d/Client"), L"/d/Client.ftx");
}

TEST_F(FichiersTableLocale, TwoFilesAreExchangedAndAMissingOneIsRefusedUnchanged) {
  Ecrit(L"a.fic", "premier");
  Ecrit(L"b.fic", "second");
  EXPECT_TRUE(CTableQB::__bSwapFile(W(L"a.fic").c_str(), W(L"b.fic").c_str(), nullptr));
  EXPECT_EQ(sLit(L"a.fic"), "second");
  EXPECT_EQ(sLit(L"b.fic"), "premier");
  _CXErrorModule7 cl;
  EXPECT_FALSE(CTableQB::__bSwapFile(W(L"a.fic").c_str(), W(L"absent.fic").c_str(), &cl));
  EXPECT_EQ(sLit(L"a.fic"), "second");
  EXPECT_FALSE(bExiste(L"absent.fic"));
}

TEST_F(FichiersTableLocale, FileSetsAreExchangedAndTheOpenTableReopened) {
  Cree(L"client", 3);
  Cree(L"autre", 5);
  COuverte cl(W(L"client"), true);
  EXPECT_EQ(cl.nEnregistrements(), 3);
  cl.m_pclTable->xSwapFiles(cl.m_pclAcces, W(L"autre.fic").c_str(), true, false, true, false, true);
  ASSERT_TRUE(cl.m_pclTable->pclGetFic()->bIsOpen());
  EXPECT_EQ(cl.nEnregistrements(), 5);
  {
    COuverte clAutre(W(L"autre"), true);
    EXPECT_EQ(clAutre.nEnregistrements(), 3);
  }
  // A part that cannot be exchanged: what was done is exchanged back.
  EXPECT_TRUE(bEchoue([&] {
    cl.m_pclTable->xSwapFiles(cl.m_pclAcces, W(L"absent.fic").c_str(), true, false, true, false, false);
  }));
  EXPECT_EQ(cl.nEnregistrements(), 5);
}

TEST_F(FichiersTableLocale, CopiesTemporarySetsAndDeletion) {
  Cree(L"client", 2);
  {
    COuverte cl(W(L"client"), true);
    cl.m_pclTable->xCopyFiles(W(L"copie").c_str(), L".DÀT", cl.m_pclAcces);
  }
  EXPECT_TRUE(bExiste(L"copie.dat"));
  EXPECT_TRUE(bExiste(L"copie.ndx"));
  std::wstring sBase;
  CTableQB::xGetTempFiles(&sBase, true, false, true);
  for (const wchar_t* psz : {L".fic", L".ndx", L".ftx"}) {
    EXPECT_TRUE(CDiskFileNoms::bExist((sBase + psz).c_str())) << psz;
    CDiskFileNoms::bDelete((sBase + psz).c_str());
  }
  EXPECT_FALSE(CDiskFileNoms::bExist((sBase + L".mmo").c_str()));
  {
    COuverte cl(W(L"client"), true);
    cl.m_pclTable->xDeleteFiles(cl.m_pclAcces);
  }
  EXPECT_FALSE(bExiste(L"client.fic"));
  EXPECT_FALSE(bExiste(L"client.ndx"));
  // A file that cannot go is reported, once the others went.
  Cree(L"client", 2);
  ASSERT_TRUE(CDiskFileNoms::bDelete(W(L"client.ndx").c_str()));
  ASSERT_EQ(::mkdir(A("client.ndx").c_str(), 0700), 0);
  Ecrit(L"client.ndx/garde", "x");
  COuverte cl(W(L"client"), false);
  EXPECT_TRUE(bEchoue([&] { cl.m_pclTable->xDeleteFiles(cl.m_pclAcces); }));
  EXPECT_FALSE(bExiste(L"client.fic"));
  EXPECT_TRUE(bExiste(L"client.ndx"));
}

// A deletion while another process has the table's files open is refused
// before any file goes (71303 naming the file held): deleted under it, the
// other process would go on writing files no name reaches, and lose what it
// writes. Once that process let them go, the same deletion takes them all.
TEST_F(FichiersTableLocale, ADeletionBesideAnotherProcessThatHasTheFilesOpenIsRefused) {
  Cree(L"client", 2);
  CProcessusEnfant clAutre([&] {
    COuverte cl(W(L"client"), true);
    CProcessusEnfant::Rapporte(1);
    if (!CProcessusEnfant::bAttendSignal()) return 1;
    // Its write after the refused deletion stays in the files.
    std::vector<u8> tab(cl.m_pclDesc->nGetDiskRecordSize(), 0);
    std::memcpy(tab.data(), "K9", 2);
    std::memcpy((*cl.m_pclAcces->vpclGetCurrentRecord())[0], tab.data(), tab.size());
    cl.m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    cl.m_pclAcces->xHAjoute(0);
    CProcessusEnfant::Rapporte(2);
    return 0;
  });
  ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
  {
    COuverte cl(W(L"client"), false);
    _CXErrorModule7 clErreur;
    bool bRefus = false;
    try {
      cl.m_pclTable->xDeleteFiles(cl.m_pclAcces);
    } catch (const CXError& e) {
      bRefus = true;
      clErreur.Copy(e);
    }
    EXPECT_TRUE(bRefus);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 71303u);
  }
  EXPECT_TRUE(bExiste(L"client.fic"));
  EXPECT_TRUE(bExiste(L"client.ndx"));
  clAutre.Signale();
  EXPECT_EQ(clAutre.nAttend(), 0);
  {
    COuverte cl(W(L"client"), true);
    EXPECT_EQ(cl.nEnregistrements(), 3);
  }
  {
    COuverte cl(W(L"client"), false);
    cl.m_pclTable->xDeleteFiles(cl.m_pclAcces);
  }
  EXPECT_FALSE(bExiste(L"client.fic"));
  EXPECT_FALSE(bExiste(L"client.ndx"));
}

// Another open of the files in this process (another table object on them,
// as another context's declaration makes) refuses the deletion as another
// process does: 71303 naming the file, nothing deleted, that open's write
// after the refusal in the files. Its locks, which share the process's one
// description of each file, are untouched: a child still cannot take the
// file exclusive. Once it let the files go, the deletion takes them.
TEST_F(FichiersTableLocale, ADeletionBesideAnotherOpenOfTheFilesInThisProcessIsRefused) {
  Cree(L"client", 2);
  auto pclAutre = std::make_unique<COuverte>(W(L"client"), true);
  {
    COuverte cl(W(L"client"), false);
    _CXErrorModule7 clErreur;
    bool bRefus = false;
    try {
      cl.m_pclTable->xDeleteFiles(cl.m_pclAcces, true);
    } catch (const CXError& e) {
      bRefus = true;
      clErreur.Copy(e);
    }
    EXPECT_TRUE(bRefus);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 71303u);
  }
  EXPECT_TRUE(bExiste(L"client.fic"));
  EXPECT_TRUE(bExiste(L"client.ndx"));
  // The open goes on: its presence lock is still held against others.
  CProcessusEnfant clExclusif([&] {
    CDiskFile cl;
    cl.dwAddRef();
    try {
      cl.xOpen(W(L"client.fic").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF,
               IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
    } catch (const CXError&) {
      return 0;
    }
    return 1;
  });
  EXPECT_EQ(clExclusif.nAttend(), 0);
  std::vector<u8> tab(pclAutre->m_pclDesc->nGetDiskRecordSize(), 0);
  std::memcpy(tab.data(), "K9", 2);
  std::memcpy((*pclAutre->m_pclAcces->vpclGetCurrentRecord())[0], tab.data(), tab.size());
  pclAutre->m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  pclAutre->m_pclAcces->xHAjoute(0);
  EXPECT_EQ(pclAutre->nEnregistrements(), 3);
  pclAutre.reset();
  {
    COuverte cl(W(L"client"), true);
    EXPECT_EQ(cl.nEnregistrements(), 3);
  }
  {
    COuverte cl(W(L"client"), false);
    cl.m_pclTable->xDeleteFiles(cl.m_pclAcces, true);
  }
  EXPECT_FALSE(bExiste(L"client.fic"));
  EXPECT_FALSE(bExiste(L"client.ndx"));
}

// A writer killed while it exchanges the table's files with another set,
// again and again: the data file is always under the table's name, whole,
// the former or the other.
TEST_F(FichiersTableLocale, AKilledExchangerAlwaysLeavesADataFileUnderItsName) {
  Cree(L"client", 3);
  Cree(L"autre", 40);
  const std::vector<u8> tabA = tabLit(A("client.fic"));
  const std::vector<u8> tabB = tabLit(A("autre.fic"));
  ASSERT_NE(tabA.size(), tabB.size());
  CTestCrash clCrash(21);
  clCrash.Execute(
      CTestCrash::nToursVoulus(8), 5, 40,
      [&](int /*nTour*/) {
        COuverte cl(W(L"client"), false);
        for (int k = 0;; ++k) {
          cl.m_pclTable->xSwapFiles(cl.m_pclAcces, W(L"autre.fic").c_str(), true, false, true, false, true);
          CProcessusEnfant::Rapporte(k);
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& /*tabRapports*/) {
        SCOPED_TRACE(nTour);
        for (const char* psz : {"client.fic", "autre.fic"}) {
          const std::vector<u8> tab = tabLit(A(psz));
          EXPECT_TRUE(tab == tabA || tab == tabB) << psz << " " << tab.size();
        }
        EXPECT_NE(tabLit(A("client.fic")), tabLit(A("autre.fic")));
      },
      1);
  EXPECT_FALSE(clCrash.tabRapports().empty());
}

}  // namespace vj::test
