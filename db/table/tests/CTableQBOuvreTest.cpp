// The local table opens, creates, reopens and closes its files: the order
// of their creation, the access of a second open, the errors of an old file
// and of a wrong password, and the one retry of a password.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CFileNdx.h"
#include "db/files/CQBFile.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CTableQB.h"
#include "tests/support/FakeCollecteurTopo.h"

namespace vj::test {

namespace {

// A description with a text key (or none) and a 4-byte item.
CTableDesc* pclDescOuverture(bool bCle, const wchar_t* pszLogique = L"CLIENT") {
  // Builds the description these tests share: text key A of 10 bytes, indexed only when bCle is
  // set, then B of 4 bytes. It comes back with one reference held, so the caller must end with
  // dwRelease.
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();  // the test's, given back at its end
  pcl->m_sNomLogique = pszLogique;
  pcl->m_sNomPhysique = L"client";
  CItem* pclA = pcl->pclAddItem(new CItem(L"A", CItem::TYPE_TEXTE, 10));
  if (bCle) {
    // A carries a key with duplicates, ascending, over its whole 10 bytes. This one key is why the
    // tests expect exactly one tree from tabGetBTrees.
    pclA->m_bCle = true;
    pclA->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclA->m_nTailleCle = 10;
  }
  pcl->pclAddItem(new CItem(L"B", 4, 4));
  // The derived data is computed after the last item is added. A caller that adds another item, as
  // the memo test does, has to run the matching updates again before giving the description to a
  // table.
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  return pcl;
}

class OuvertureTableLocale : public FichiersQB {
 protected:
  // Looks the name up in the test folder through A. stat also succeeds on a directory, so true
  // means that something has this name, not that it is a regular file.
  bool bExiste(const char* psz) const {
    struct stat st {};
    return ::stat(A(psz).c_str(), &st) == 0;
  }
  // The number of data files the table opened, as the topology collector
  // was told of them.
  size_t nOuvertures() const { return m_clTopo.tabRessources.size(); }
  // Table "client" of that description created in the folder, its files
  // closed.
  void CreeClient(CTableDesc* pclDesc, CDataAccess* pclAcces) {
    // The table is a local, so its destruction at the end of the function is what closes the
    // files. pclDesc is only lent: the caller keeps its reference and can give the same
    // description to the next table.
    CTableQB cl(W(L"client").c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    cl.xHCreation(pclAcces, CCreateParameters{}, nullptr);
  }
  // Declared before m_clInstalle, which takes its address. Members are destroyed in reverse order,
  // so the collector outlives its installation.
  CFakeCollecteurTopo m_clTopo;
  CInstalleCollecteurTopo m_clInstalle{&m_clTopo};
};

}  // namespace

// Three tables in turn: one without a key, one whose index cannot be created, one with a key. The
// failure in the middle case is what reveals the order of creation, since it shows what already
// exists when the index step fails.
TEST_F(OuvertureTableLocale, CreationMakesTheIndexFileBeforeTheDataFile) {
  {
    // A table without keys, memos or full-text indexes has its data file only.
    CTableDesc* pclDesc = pclDescOuverture(false);
    CTableQB cl(W(L"seul").c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    CContext clContexte(1);
    CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
    cl.xHCreation(&clAcces, CCreateParameters{}, nullptr);
    // Creation leaves the table open for the access that asked for it, in read-write, with no
    // separate call to xHOuvre.
    EXPECT_TRUE(cl.bIsOpen(&clAcces));
    EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
    EXPECT_TRUE(bExiste("seul.fic"));
    EXPECT_FALSE(bExiste("seul.ndx"));
    EXPECT_FALSE(bExiste("seul.mmo"));
    EXPECT_FALSE(bExiste("seul.ftx"));
    // Creation counts as one opening of the data file, reported under its full path. Tests that
    // count later openings therefore clear the collector after creating.
    ASSERT_EQ(nOuvertures(), 1u);
    EXPECT_EQ(m_clTopo.tabRessources[0].nType, 2);
    EXPECT_EQ(m_clTopo.tabRessources[0].sTexte, W(L"seul.fic"));
    pclDesc->dwRelease();
  }
  {
    // The index file cannot be made: the data file was not made either.
    ASSERT_EQ(::mkdir(A("cle.ndx").c_str(), 0700), 0);
    // The directory now named cle.ndx takes the place of the index file, so creating the index
    // fails in the system itself, whatever the content of the table.
    CTableDesc* pclDesc = pclDescOuverture(true);
    CTableQB cl(W(L"cle").c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    CContext clContexte(1);
    CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
    {
      const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)cl.xHCreation(&clAcces, CCreateParameters{}, nullptr); });
      // System error 21 is EISDIR on Linux, the answer to opening a directory for writing. It must
      // survive in the error next to message 28140.
      EXPECT_EQ(stErreur.nSysteme, 21u);
      EXPECT_TRUE(stErreur.bAMessage(28140));
    }
    // Had the data file been created first, cle.fic would remain here after the failure.
    EXPECT_FALSE(bExiste("cle.fic"));
    EXPECT_FALSE(cl.bIsOpen(&clAcces));
    pclDesc->dwRelease();
  }
  {
    // With keys both files are made, and open again with their trees.
    CTableDesc* pclDesc = pclDescOuverture(true);
    CContext clContexte(1);
    CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
    {
      // The inner scope destroys the creating table. The one declared after it starts with no
      // trees in memory, so the tree it counts comes from opening the files.
      CTableQB cl(W(L"deux").c_str(), 1031, 1);
      cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      cl.xHCreation(&clAcces, CCreateParameters{}, nullptr);
      EXPECT_TRUE(bExiste("deux.ndx"));
      EXPECT_EQ(cl.tabGetBTrees().size(), 1u);
    }
    CTableQB cl(W(L"deux").c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, CTableQB::kOPT_VERIF_MOT_DE_PASSE);
    EXPECT_TRUE(cl.pclGetNdx()->bIsOpen());
    EXPECT_EQ(cl.tabGetBTrees().size(), 1u);
    pclDesc->dwRelease();
  }
}

// The access belongs to the shared table, not to each context: it rises when one context asks for
// more and does not come down when another asks for less.
TEST_F(OuvertureTableLocale, AReadWriteOpenAfterAReadOnlyOneReopens) {
  CTableDesc* pclDesc = pclDescOuverture(true);
  CContext clContexte1(1);
  CContext clContexte2(2);
  CDataAccess clAcces1(L"CLIENT", nullptr, &clContexte1);
  CDataAccess clAcces2(L"CLIENT", nullptr, &clContexte2);
  {
    // Created and closed in its own scope because creation opens in read-write. The table below
    // has to begin with a read-only open.
    CTableQB cl(W(L"client").c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    cl.xHCreation(&clAcces1, CCreateParameters{}, nullptr);
  }
  CTableQB cl(W(L"client").c_str(), 1031, 1);
  cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  cl.xHOuvre(&clAcces1, IXStream::ACCESS_LECTURE, nullptr, 0);
  EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE);
  EXPECT_EQ(cl.pclGetFic()->eGetAccess(), IXStream::ACCESS_LECTURE);
  // A second read-only open only binds.
  cl.xHOuvre(&clAcces2, IXStream::ACCESS_LECTURE, nullptr, 0);
  EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE);
  // clAcces2 is already bound in read-only. Asking again in read-write must raise the table, its
  // data file and its index file together, though clAcces1 had asked for reading only.
  cl.xHOuvre(&clAcces2, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
  EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  EXPECT_EQ(cl.pclGetFic()->eGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  EXPECT_EQ(cl.pclGetNdx()->eGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  // Still one tree: reopening must not add a second copy to the one loaded by the first open.
  EXPECT_EQ(cl.tabGetBTrees().size(), 1u);
  // The reverse keeps them as they are.
  cl.xHOuvre(&clAcces1, IXStream::ACCESS_LECTURE, nullptr, 0);
  EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  EXPECT_EQ(cl.pclGetFic()->eGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  pclDesc->dwRelease();
}

// The opening characters decide whether a file is called old. From the accepted "*0ab!", the
// refused cases change one character each: the second in "*2ab!", the fifth in "*0ab?", the first
// in "X0ab!". "R1xy!" is the other accepted form.
TEST_F(OuvertureTableLocale, AnOldGenerationFileIsNamedAsSuch) {
  const struct {
    const char* pszDebut;
    bool bAncien;
  } cas[] = {{"*0ab!", true}, {"R1xy!", true}, {"*2ab!", false}, {"*0ab?", false}, {"X0ab!", false}};
  int i = 0;
  for (const auto& c : cas) {
    const std::string sNom = "vieux" + std::to_string(i);
    // The index moves on here, after sNom has used it, so the narrow and wide names carry the same
    // number and each case has its own file.
    const std::wstring sNomW = L"vieux" + std::to_wstring(i++);
    FILE* f = std::fopen(A((sNom + ".fic").c_str()).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(c.pszDebut, f);
    // The 200 zero bytes give each case the same filler, so the five leading characters are the
    // only difference between the files.
    for (int n = 0; n < 200; ++n) std::fputc(0, f);
    std::fclose(f);
    CTableDesc* pclDesc = pclDescOuverture(false);
    CTableQB cl(W(sNomW.c_str()).c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    CContext clContexte(1);
    CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
    try {
      cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
      // None of the five files may open. Those not recognised as old still have to fail, but with
      // another error.
      ADD_FAILURE() << c.pszDebut;
    } catch (const CXError& e) {
      // Comparing with bAncien checks both directions: detail 70411 must be there for an old file
      // and must be absent for the others. The two checks below follow the same pattern.
      EXPECT_EQ(e.nGetDetailId() == 70411, c.bAncien) << c.pszDebut;
      bool b1023 = false;
      // An error carries several identifiers, and 1023 may stand at any place among them, so the
      // whole list is searched.
      for (unsigned int n = 0; n < e.nNumErrorId(); ++n) b1023 = b1023 || e.nGetErrorId(n) == 1023;
      EXPECT_EQ(b1023, c.bAncien) << c.pszDebut;
      const std::wstring sMessage = e.pszGetUserMessage();
      EXPECT_EQ(sMessage.find(L"older generation") != std::wstring::npos, c.bAncien) << c.pszDebut;
      if (c.bAncien) EXPECT_NE(sMessage.find(W((sNomW + L".fic").c_str())), std::wstring::npos);
    }
    EXPECT_FALSE(cl.bIsOpen(&clAcces));
    pclDesc->dwRelease();
  }
}

TEST_F(OuvertureTableLocale, AMissingFileSaysSo) {
  CTableDesc* pclDesc = pclDescOuverture(false);
  CTableQB cl(W(L"absent").c_str(), 1031, 1);
  cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  CContext clContexte(1);
  CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
  try {
    cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    ADD_FAILURE();
  } catch (const CXError& e) {
    // System error 2 is ENOENT. The code must reach the caller along with the readable message.
    EXPECT_EQ(e.dwGetSystemErrorCode(), 2u);
    EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(L"does not exist"), std::wstring::npos);
  }
  // Creation when missing makes it, then opens what exists.
  CCreateParameters st;
  // The same table object is used again after its failed open, so that failure must leave it able
  // to create. The password given here must end up protecting the new data file.
  st.pszPassword = L"secret";
  cl.xHCreationSiInexistant(&clAcces, st);
  EXPECT_TRUE(bExiste("absent.fic"));
  EXPECT_TRUE(cl.pclGetFic()->bPasswordProtected());
  pclDesc->dwRelease();
}

TEST_F(OuvertureTableLocale, AWrongPasswordIsTriedOnceMore) {
  // Each row gives the table name, the password at creation, the one at opening, the expected
  // error (0 for success) and how many times the data file gets opened. For CLIENT, "autre" costs
  // two openings, while an empty or null password fails after one. "SECRET" opens a CLIENT file
  // made with "secret" at once. On the last row the file has no password, and whatever is given
  // opens it.
  const struct {
    const wchar_t* pszTable;
    const wchar_t* pszCree;
    const wchar_t* pszOuvre;
    unsigned int nErreur;
    size_t nEssais;
  } cas[] = {
      {L"CLIENT", L"secret", L"autre", 70407, 2},
      {L"CLIENT", L"secret", L"", 70407, 1},
      {L"CLIENT", L"secret", nullptr, 70407, 1},
      {L"CLIENT", L"secret", L"SECRET", 0, 1},
      // A table named DEFFIC keeps the case: capitals open a file made with
      // the lower-case form through the one retry.
      {L"DEFFIC", L"secret", L"SECRET", 0, 2},
      {L"DEFFIC", L"SECRET", L"secret", 70407, 2},
      {L"CLIENT", nullptr, L"nimporte", 0, 1},
  };
  int i = 0;
  for (const auto& c : cas) {
    const std::wstring sNom = L"mdp" + std::to_wstring(i++);
    // The description and the access take the same logical name from the row, as the DEFFIC rows
    // depend on that name for their handling of case.
    CTableDesc* pclDesc = pclDescOuverture(true, c.pszTable);
    CContext clContexte(1);
    CDataAccess clAcces(c.pszTable, nullptr, &clContexte);
    {
      CTableQB cl(W(sNom.c_str()).c_str(), 1031, 1);
      cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      CCreateParameters st;
      st.pszPassword = c.pszCree;
      cl.xHCreation(&clAcces, st, nullptr);
    }
    // Drops the opening reported by the creation. The count checked below then covers the attempts
    // of xHOuvre alone: 2 means that the retry took place.
    m_clTopo.tabRessources.clear();
    CTableQB cl(W(sNom.c_str()).c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    EXPECT_EQ(nErreurDe([&] {
                cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, c.pszOuvre, CTableQB::kOPT_VERIF_MOT_DE_PASSE);
              }),
              c.nErreur)
        << sNom;
    EXPECT_EQ(nOuvertures(), c.nEssais) << sNom;
    EXPECT_EQ(cl.bIsOpen(&clAcces), c.nErreur == 0) << sNom;
    if (c.nErreur == 0) {
      // Another context with a wrong password is refused, and the files
      // stay open for the first.
      CContext clAutre(2);
      CDataAccess clAcces2(c.pszTable, nullptr, &clAutre);
      // Skipped for the file made without a password, because any password opens it and there
      // would be no refusal to check.
      if (c.pszCree != nullptr) {
        EXPECT_EQ(nErreurDe([&] {
                    cl.xHOuvre(&clAcces2, IXStream::ACCESS_LECTURE, L"faux", CTableQB::kOPT_VERIF_MOT_DE_PASSE);
                  }),
                  70407u);
      }
      // The refusal concerns clAcces2 alone. It must not close the shared files under the first
      // context.
      EXPECT_TRUE(cl.bIsOpen(&clAcces));
    }
    pclDesc->dwRelease();
  }
}

TEST_F(OuvertureTableLocale, AnIndexFileOfAnotherDataFileIsRefused) {
  CTableDesc* pclDesc = pclDescOuverture(true);
  CContext clContexte(1);
  CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
  // Both tables share one description, whose GUID is changed before each creation. Each pass
  // destroys its table, so the files are closed before the rename.
  for (const wchar_t* psz : {L"un", L"autre"}) {
    CTableQB cl(W(psz).c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    pclDesc->m_sGUIDTable = psz;  // each data file its own table GUID
    cl.xHCreation(&clAcces, CCreateParameters{}, nullptr);
  }
  // rename replaces the existing un.ndx. The data file made under GUID "un" now has beside it an
  // index made under "autre", well formed but belonging to another table.
  ASSERT_EQ(std::rename(A("autre.ndx").c_str(), A("un.ndx").c_str()), 0);
  CTableQB cl(W(L"un").c_str(), 1031, 1);
  cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  try {
    cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72105u);
    EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(W(L"un.ndx")), std::wstring::npos);
  }
  EXPECT_FALSE(cl.bIsOpen(&clAcces));
  // The index is opened before it can be compared, so the refusal has to close it again as well as
  // leave the access unbound.
  EXPECT_FALSE(cl.pclGetNdx()->bIsOpen());
  pclDesc->dwRelease();
}

TEST_F(OuvertureTableLocale, AMissingIndexFileIsNamed) {
  CTableDesc* pclDesc = pclDescOuverture(true);
  CContext clContexte(1);
  CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
  CreeClient(pclDesc, &clAcces);
  // Two failures kept apart by their codes: 71504 when there is no index file, 71502 when there is
  // one whose content is not an index. Both opens ask for read-write, so that access alone does
  // not cause a rebuild in these cases.
  const struct {
    const char* pszContenu;  // none: no index file
    unsigned int nErreur;
  } cas[] = {{nullptr, 71504}, {"pas un index", 71502}};
  for (const auto& c : cas) {
    // The first pass removes the index made by CreeClient. On the second there is nothing left to
    // remove, which is why the result is not checked.
    std::remove(A("client.ndx").c_str());
    if (c.pszContenu != nullptr) {
      FILE* f = std::fopen(A("client.ndx").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      // Twelve characters written 20 times make 240 bytes of text, so the file is neither empty
      // nor a beginning of a real index.
      for (int n = 0; n < 20; ++n) std::fputs(c.pszContenu, f);
      std::fclose(f);
    }
    CTableQB cl(W(L"client").c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    EXPECT_EQ(nErreurDe([&] { cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0); }), c.nErreur);
    EXPECT_FALSE(cl.bIsOpen(&clAcces));
  }
  pclDesc->dwRelease();
}

// An index file cut inside its headers is an index whose creation a kill
// stopped between two of their writes, before its mark could be written:
// a read-write open rebuilds it from the data file, a read-only one reports
// it damaged (71502). Cut anywhere from nothing to one byte short of the
// index's own header.
TEST_F(OuvertureTableLocale, AnIndexCutInsideItsHeadersIsRebuiltAtAReadWriteOpen) {
  CTableDesc* pclDesc = pclDescOuverture(true);
  CContext clContexte(1);
  CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
  CreeClient(pclDesc, &clAcces);
  std::string sIndex;
  {
    // Keeps the bytes of a complete index in memory. Each case below writes back a prefix of them,
    // so what remains of the file is genuine up to the cut.
    std::ifstream f(A("client.ndx"), std::ios::binary);
    sIndex.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // The size up to the end of the index's own header: file header, common block, 4 bytes, then the
  // traversal header. A file of kENTETES - 1 bytes is the longest one cut inside them.
  constexpr std::size_t kENTETES = CVJFile::kTAILLE_ENTETE + CQBFile::kTAILLE_BLOC_COMMUN + 4 +
                                   CFileNdx::kTAILLE_ENTETE_PARCOURS;
  // Guarantees that each length written below lies within sIndex, since write reads nTaille bytes
  // from it without checking.
  ASSERT_GE(sIndex.size(), kENTETES);
  // The cuts fall at nothing at all, after the file header, after the common block and one byte
  // before the end of the headers.
  for (const std::size_t nTaille : {std::size_t{0}, std::size_t{CVJFile::kTAILLE_ENTETE},
                                    std::size_t{CVJFile::kTAILLE_ENTETE + CQBFile::kTAILLE_BLOC_COMMUN}, kENTETES - 1}) {
    SCOPED_TRACE(nTaille);
    for (const bool bEcriture : {false, true}) {
      {
        // Cut again for each access, because a read-write open leaves a complete index behind, and
        // the next case would otherwise start from a repaired file.
        std::ofstream f(A("client.ndx"), std::ios::binary | std::ios::trunc);
        f.write(sIndex.data(), static_cast<std::streamsize>(nTaille));
      }
      CTableQB cl(W(L"client").c_str(), 1031, 1);
      cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      const IXStream::eACCESS eAcces = bEcriture ? IXStream::ACCESS_LECTURE_ECRITURE : IXStream::ACCESS_LECTURE;
      const unsigned int n = nErreurDe([&] { cl.xHOuvre(&clAcces, eAcces, nullptr, 0); });
      if (!bEcriture) {
        EXPECT_EQ(n, 71502u);
        continue;
      }
      EXPECT_EQ(n, 0u);
      // The table object is new on each pass, so the count covers this open alone: the single
      // index of the table, rebuilt once.
      EXPECT_EQ(cl.nGetIndexReconstruits(), 1u);
      EXPECT_TRUE(cl.pclGetNdx()->bIsOpen());
    }
  }
  pclDesc->dwRelease();
}

TEST_F(OuvertureTableLocale, TheMemoFileIsOpenedOnDemand) {
  CTableDesc* pclDesc = pclDescOuverture(false);
  // The memo item arrives after pclDescOuverture has computed its sizes and lists, hence the two
  // updates that follow. They must precede xInit, which hands the description to the table.
  pclDesc->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8));
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabMemo();
  CContext clContexte(1);
  CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
  CTableQB cl(W(L"memo").c_str(), 1031, 1);
  cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  // Nothing while the table is closed.
  cl.xActivateMemo(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE);
  EXPECT_FALSE(cl.pclGetMmo()->bIsOpen());
  cl.xHCreation(&clAcces, CCreateParameters{}, nullptr);
  EXPECT_TRUE(bExiste("memo.mmo"));
  // Closed before it is removed, so that the next activation cannot simply find the memo file
  // already open. The data file stays open throughout.
  cl.pclGetMmo()->Close();
  std::remove(A("memo.mmo").c_str());
  cl.xActivateMemo(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE);
  // The file had been deleted, so activation in read-write must create it again and not just open
  // it.
  EXPECT_TRUE(cl.pclGetMmo()->bIsOpen());
  EXPECT_TRUE(bExiste("memo.mmo"));
  // The new memo file has to take the table GUID of the existing data file, which ties the two
  // together.
  EXPECT_STREQ(cl.pclGetMmo()->pszGetTableGUID(), cl.pclGetFic()->pszGetTableGUID());
  pclDesc->dwRelease();
}

}  // namespace vj::test

#include "tests/support/CVMSansEffet.h"
#include "tests/support/ErreurDe.h"

namespace vj::test {

namespace {

// A machine whose collector context is a known address.
class CVMCollecteur final : public CVMSansEffet {
 public:
  // The address is a mark that the test compares and does not follow. No object lives there, so
  // code reached with this machine must pass the pointer on without dereferencing it.
  IInfoCtxCollecteur* piGetIInfoCtxCollecteur() override { return reinterpret_cast<IInfoCtxCollecteur*>(0x50); }
};

}  // namespace

TEST_F(OuvertureTableLocale, EveryOpenOfTheDataFileIsReportedWithTheMachinesCollectorContext) {
  CTableDesc* pclDesc = pclDescOuverture(true);
  // Declared before the context that receives its address, so the machine is destroyed after it.
  CVMCollecteur clVM;
  CContext clContexte(1);
  clContexte.SetVM(&clVM);
  CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
  {
    CTableQB cl(W(L"topo").c_str(), 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    cl.xHCreation(&clAcces, CCreateParameters{}, nullptr);
  }
  // Forgets the opening made by the creation, leaving the two opens below at positions 0 and 1 in
  // the collector.
  m_clTopo.tabRessources.clear();
  CTableQB cl(W(L"topo").c_str(), 1031, 1);
  cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE, nullptr, CTableQB::kOPT_VERIF_MOT_DE_PASSE);
  // A read-write open of another context, without machine, after the
  // read-only one reopens the shared data file: reported too.
  CContext clAutre(2);
  CDataAccess clAcces2(L"CLIENT", nullptr, &clAutre);
  cl.xHOuvre(&clAcces2, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, CTableQB::kOPT_VERIF_MOT_DE_PASSE);
  EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  // Two entries although the table also has an index file: the checks below find topo.fic in both,
  // so the index openings are not reported.
  ASSERT_EQ(nOuvertures(), 2u);
  for (const auto& st : m_clTopo.tabRessources) {
    EXPECT_EQ(st.nType, 2);
    EXPECT_EQ(st.sTexte, W(L"topo.fic"));
  }
  // Each report carries the collector context of the access that caused the opening. The second
  // one is null even though the table was first opened by a context with a machine, so nothing is
  // kept from the earlier open.
  EXPECT_EQ(m_clTopo.tabRessources[0].piContexte, reinterpret_cast<IInfoCtxCollecteur*>(0x50));
  EXPECT_EQ(m_clTopo.tabRessources[1].piContexte, nullptr);
  pclDesc->dwRelease();
}

}  // namespace vj::test
