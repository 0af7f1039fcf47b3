// The common file base: the common block on disk and its small edits, the
// directory made for a new file, reopening decisions, emptying.
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/files/CVJCache.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CUpgrade.h"
#include "include/STGetExecParam.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/CMemoryStream.h"
#include "tests/support/ErreurDe.h"

namespace vj::test {

namespace {

// Offsets checked from here: analysis GUID at 0, table GUID at 33, rebuild progress at 66, flags
// at 67, encryption method at 68, packing method at 69. Each GUID field takes 33 bytes, 32
// characters and a zero.
constexpr std::size_t kBLOC = 20;  // the common block follows the typed header

class FichierCommun : public FichiersQB {
 protected:
  // The file is opened with no sharing, so a test that opens the same path again first lets the
  // earlier object go out of scope. The analysis GUID has 32 characters and so fills its field on
  // disk completely.
  void Ouvre(CFileFic& cl, const std::wstring& sChemin, IXStream::eCREATE eCreation, u64 nOptions = 0) {
    cl.xOpen(sChemin.c_str(), L"0123456789abcdef0123456789abcdef", L"TABLE-GUID", false, 1, 0,
             CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, eCreation,
             IXStream::FLAG_AUCUN, nullptr, nOptions);
  }
};

TEST_F(FichierCommun, CommonBlockOnDisk) {
  auto* pclDesc = pclDescriptionTest(1);
  // Set before the file is created: a file not marked as replicated refuses xSetTypeOfReplicat
  // with error 70603.
  pclDesc->m_bReplique = true;
  {
    CFileFic cl(pclDesc);
    cl.SetCryptKey(kCLE_TEST);
    Ouvre(cl, W(L"commun.fic"), IXStream::CREATE_CREE);
    EXPECT_EQ(cl.oGetBlocCommun(), 20);
    // Being replicated does not give a kind by itself; the kind stays HREPLICAT_AUCUN until
    // xSetTypeOfReplicat is called.
    EXPECT_EQ(cl.eGetReplicat(), CQBFile::HREPLICAT_AUCUN);
    cl.xSetTypeOfReplicat(CQBFile::HREPLICAT_2051);
    cl.xSetReindexationInProgress(42);
    EXPECT_EQ(cl.xnGetReindexationInProgress(), 42);
  }
  std::vector<u8> tab = tabLit(A("commun.fic"));
  // An assertion that stops the test, because the reads below index up to kBLOC + 69 and need 90
  // bytes in all.
  ASSERT_GE(tab.size(), kBLOC + 70);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&tab[kBLOC]), 32), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(tab[kBLOC + 32], 0);
  // Built without a length, the string ends at the first zero byte, so this checks the GUID's
  // terminator as well as its text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&tab[kBLOC + 33])), "TABLE-GUID");
  EXPECT_EQ(tab[kBLOC + 66], 42);
  // 0x40 stays when the kind changes, while 0x20 goes with HREPLICAT_2051 and 0x10 with
  // HREPLICAT_2052. The value is 0x60 here and becomes 0x50 after the second change below.
  EXPECT_EQ(tab[kBLOC + 67], 0x40 | 0x20);
  EXPECT_EQ(tab[kBLOC + 68], 1);
  EXPECT_EQ(tab[kBLOC + 69], 0);
  // Read back: flags, replica kind, methods and GUIDs.
  CFileFic cl(nullptr);
  cl.SetCryptKey(kCLE_TEST);
  cl.xOpen(W(L"commun.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
           IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  EXPECT_TRUE(cl.bGetReplicated());
  EXPECT_EQ(cl.eGetReplicat(), CQBFile::HREPLICAT_2051);
  EXPECT_EQ(cl.eGetCryptMethod(), 1);
  EXPECT_STREQ(cl.pszGetAnalysisGUID(), L"0123456789abcdef0123456789abcdef");
  EXPECT_STREQ(cl.pszGetTableGUID(), L"TABLE-GUID");
  // The object was built with a null description, so the open has to provide one and carry the
  // header's table GUID into it.
  EXPECT_STREQ(cl.pclGetTableDesc()->pszGetTableGUID(), L"TABLE-GUID");
  cl.xChangeGUID(L"A", L"B");
  cl.xSetTypeOfReplicat(CQBFile::HREPLICAT_2052);
  // Read while the file is still open: both changes must reach the disk at once, without waiting
  // for a close.
  tab = tabLit(A("commun.fic"));
  EXPECT_EQ(tab[kBLOC], 'A');
  // The new GUID is much shorter than the 32 characters it replaces; the zero right after it keeps
  // the old text from being read as its tail.
  EXPECT_EQ(tab[kBLOC + 1], 0);
  EXPECT_EQ(tab[kBLOC + 33], 'B');
  EXPECT_EQ(tab[kBLOC + 67], 0x40 | 0x10);
}

TEST_F(FichierCommun, ReplicaKindOfAFileNotReplicated) {
  CFileFic cl(pclDescriptionTest());
  Ouvre(cl, W(L"simple.fic"), IXStream::CREATE_CREE);
  EXPECT_EQ(nErreurDe([&] { cl.xSetTypeOfReplicat(CQBFile::HREPLICAT_2051); }), 70603u);
}

TEST_F(FichierCommun, MissingDirectoryIsMadeWhenAsked) {
  const std::wstring sChemin = W(L"sous/dossier/nouveau.fic");
  {
    CFileFic cl(pclDescriptionTest());
    {
      const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)Ouvre(cl, sChemin, IXStream::CREATE_OUVRE_OU_CREE); });
      // System error 2 (no such file or directory) is kept in the error beside the message 28002,
      // so a caller can still tell the cause.
      EXPECT_EQ(stErreur.nSysteme, 2u);
      EXPECT_TRUE(stErreur.bAMessage(28002));
    }
    EXPECT_FALSE(cl.bIsOpen());
  }
  CFileFic cl(pclDescriptionTest());
  // Same creation mode as the refused open above; the option is what lets the missing directory
  // "sous" be made.
  Ouvre(cl, W(L"sous/nouveau.fic"), IXStream::CREATE_OUVRE_OU_CREE, CQBFile::kOPTION_CREE_REPERTOIRE);
  EXPECT_TRUE(cl.bIsOpen());
  EXPECT_TRUE(std::filesystem::exists(A("sous/nouveau.fic")));
}

TEST_F(FichierCommun, WhichAccessesNeedAReopening) {
  CFileFic cl(pclDescriptionTest());
  Ouvre(cl, W(L"acces.fic"), IXStream::CREATE_CREE);
  // Ouvre opened the file read-write. The access is passed by address, so the variable is set
  // again before each call.
  IXStream::eACCESS e = IXStream::ACCESS_LECTURE;
  EXPECT_FALSE(cl._bNewAccessNeedsReopen(&e));
  e = IXStream::ACCESS_LECTURE_ECRITURE;
  EXPECT_FALSE(cl._bNewAccessNeedsReopen(&e));
  // Write alone counts as a different access and not as a part of read-write, so it needs a
  // reopening although the file can already be written.
  e = IXStream::ACCESS_ECRITURE;
  EXPECT_TRUE(cl._bNewAccessNeedsReopen(&e));
  // Read asked of a file open read-write: nothing happens, the locks stay.
  cl.pclGetLocks()->xeLockFile(nullptr, 1, CLocksE::LT_W);
  cl.xReopenSharedFile(1, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE);
  // The file keeps its wider access; it is not narrowed to the read that was asked.
  EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  EXPECT_EQ(cl.pclGetLocks()->eGetLockTypeOnFile(1), CLocksE::LT_W);
  // A reopening takes the recorded locks again.
  cl.xReopen(1, false, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN);
  EXPECT_EQ(cl.pclGetLocks()->eGetLockTypeOnFile(1), CLocksE::LT_W);
  cl.Close();
  // Closing also clears the record of the locks, though the write lock was never released
  // explicitly.
  EXPECT_FALSE(cl.pclGetLocks()->bLockSetByProcess());
}

TEST_F(FichierCommun, EmptyingLeavesTheHeadersAlone) {
  // Records added and one deleted through a local table's cursor.
  CTableDesc* pclDesc = pclDescriptionTest(1);
  // The test's own reference on the description, given back by dwRelease at the end.
  pclDesc->dwAddRef();
  CTableLocaleEcrite cl(pclDesc, W(L"vide").c_str());
  std::vector<u8> tabEnr(22, 0);  // the description's record: 10 + 4 + 8
  for (u32 i = 0; i < 5; ++i) {
    std::memcpy(tabEnr.data(), &i, 4);
    cl.nAjoute(tabEnr.data(), tabEnr.size());
  }
  // The file now holds both live records and a deleted one, so the emptying has to deal with the
  // two.
  cl.Supprime(2);
  CFileFic* pcl = cl.pclGetTable()->pclGetFic();
  // Taken before the emptying, to compare with the size of the file afterwards.
  const i64 oR1 = pcl->oGetR1();
  std::vector<u8> tabAvant = tabLit(A("vide.fic"));
  pcl->xHDeleteAll();
  std::vector<u8> tabApres = tabLit(A("vide.fic"));
  // The file is cut at that offset exactly, so none of the five records leaves bytes behind.
  ASSERT_EQ(tabApres.size(), static_cast<std::size_t>(oR1));
  // The comparison stops at oGetZ(): what follows it may change, as the counts in the header do.
  EXPECT_TRUE(std::equal(tabApres.begin(), tabApres.begin() + static_cast<long>(pcl->oGetZ()), tabAvant.begin()));
  EXPECT_EQ(pcl->stGetHeaderInfo().llActifs, 0);
  EXPECT_EQ(pcl->stGetHeaderInfo().llTeteChaine, -1);
  // Numbering starts again at 1. Without a full reset, the new record would get number 6 or take
  // the place of deleted record 2.
  EXPECT_EQ(cl.nAjouteTexte("x", tabEnr.size()), 1);
  pclDesc->dwRelease();
}

// The engine's block cache holds no block of a file once the file is
// closed, reopened to be read again (flushed) or made again: what another
// process writes meanwhile is read from the file. A reopen for another
// access alone keeps them; the blocks of other files stay.
namespace {

// A block that does no input or output. It is never obsolete, so a failed lookup below means that
// the block has left the cache.
class CBlocCommun : public CVJBlock {
 public:
  void xRead(i64 oOffset) override {
    // An offset of -1 asks to read the block again where it is, so the present offset is kept.
    if (oOffset != -1) m_oOffset = oOffset;
  }
  void xWrite() override { SetModified(false); }
  u32 dwSizeOf() const override { return 100; }
  bool xbObsolete() override { return false; }
  CVJBlock* xpclGetSame() const override { return nullptr; }
};

}  // namespace

TEST_F(FichierCommun, TheCachedBlocksOfAFileGoWhenItIsClosedOrReadAgain) {
  CVJCache* const pclAvant = CVJCacheAccess::mg_pclCache;
  // The zone has room for over three million bytes and each round needs 400, so no block leaves by
  // eviction and the lookups show the effect of the file operation alone.
  CVJCache clCache(3145728, 1, 100, 4000);
  CVJCacheAccess::mg_pclCache = &clCache;
  // Puts the previous cache back however the test ends. Being declared after clCache, it is
  // destroyed first, so the global pointer never designates a destroyed cache.
  struct STRend {
    CVJCache* p;
    ~STRend() { CVJCacheAccess::mg_pclCache = p; }
  } stRend{pclAvant};
  struct STCas {
    const char* pszNom;
    std::function<void(CFileFic&)> Fait;
    bool bGardes;
  };
  const auto Rouvre = [](bool bFlush, IXStream::eACCESS eAcces, IXStream::eCREATE eCreation) {
    // Captured by value, since the parameters of Rouvre are gone by the time the returned function
    // runs.
    return [=](CFileFic& cl) { cl.xReopen(0, bFlush, eAcces, IXStream::SHARE_AUCUN, eCreation, IXStream::FLAG_AUCUN); };
  };
  // Closing, a flush or a new creation each drop the blocks; the last case has none of them and
  // changes the access alone, so its blocks stay.
  const std::vector<STCas> tabCas = {
      {"closed", [](CFileFic& cl) { cl.Close(); }, false},
      {"reopened to be read again", Rouvre(true, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::CREATE_OUVRE), false},
      {"made again", Rouvre(false, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::CREATE_CREE), false},
      {"reopened for another access", Rouvre(false, IXStream::ACCESS_LECTURE, IXStream::CREATE_OUVRE), true},
  };
  // The witness file, opened once for all the cases: its blocks must survive whatever is done to
  // the other file.
  CFileFic clAutre(pclDescriptionTest());
  clAutre.SetCryptKey(kCLE_TEST);
  Ouvre(clAutre, W(L"autre.fic"), IXStream::CREATE_CREE);
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    CFileFic cl(pclDescriptionTest());
    cl.SetCryptKey(kCLE_TEST);
    Ouvre(cl, W(L"cache.fic"), IXStream::CREATE_CREE);
    for (CXFile* pclF : {static_cast<CXFile*>(&cl), static_cast<CXFile*>(&clAutre)}) {
      for (i64 o : {4096, 8192}) {
        auto* pcl = new CBlocCommun();
        pcl->dwAddRef();
        // File and offset form the key under which the cache files the block, so both are set
        // before xSet.
        pcl->SetFile(pclF);
        pcl->SetOffset(o);
        clCache.xSet(pcl, false);
        // Gives back the test's reference; the block then lives by the one the cache holds.
        pcl->dwRelease();
      }
    }
    // Two files with two blocks of 100 bytes make 400. In later rounds the witness's new blocks
    // replace those of the same keys, so its share stays at 200.
    const u64 nAvant = clCache.pclGetZone()->nGetUsedSize();
    st.Fait(cl);
    CVJBlock* pcl = nullptr;
    EXPECT_EQ(clCache.xbFind(&cl, 4096, &pcl), st.bGardes);
    EXPECT_EQ(clCache.xbFind(&cl, 8192, &pcl), st.bGardes);
    EXPECT_TRUE(clCache.xbFind(&clAutre, 4096, &pcl));
    EXPECT_TRUE(clCache.xbFind(&clAutre, 8192, &pcl));
    // When the blocks go, 400 becomes 200: exactly the two blocks of this file are taken off the
    // count.
    EXPECT_EQ(clCache.pclGetZone()->nGetUsedSize(), st.bGardes ? nAvant : nAvant - 200);
    // Keys hold the address of the file object, and the next round's object may sit at the same
    // address: a block left here could be found as one of the new file's.
    clCache.Flush(&cl);
    cl.Close();
  }
  clAutre.Close();
  // Closing the witness drops its last two blocks, which leaves nothing in the zone.
  EXPECT_EQ(clCache.pclGetZone()->nGetUsedSize(), 0u);
}

// A machine whose element search answers as told and records the request.
class CVMElements : public CVMSansEffet {
 public:
  int eGetElement(STGetElementVJL* pst, CXError* pclErreur) override {
    m_nGenre = pst->nGenre;
    m_sNom = pst->pszNomErreur != nullptr ? pst->pszNomErreur : L"";
    m_bElementDemande = pst->ppiElement != nullptr;
    // 0x40 is a mere mark to recognize the library by; the tests compare it and never follow it as
    // a pointer.
    if (m_nReponse == 0 && pst->ppclEnsemble != nullptr) *pst->ppclEnsemble = reinterpret_cast<CEnsembleBase*>(0x40);
    if (m_nReponse != 0 && pclErreur != nullptr) pclErreur->SetUserErrorCode(1025);
    return m_nReponse;
  }
  // The answer to give: 0 for found, 1 for not found, 2 for a failure. Any answer but 0 also puts
  // user error 1025 in the error object.
  int m_nReponse = 1;
  u32 m_nGenre = 0;
  std::wstring m_sNom;
  bool m_bElementDemande = false;
};

TEST_F(FichierCommun, ElementsInsideALibraryFile) {
  CVMElements clVM;
  CDataAccessParameters clParametres;
  // Goes in and comes out: 0 lets any library answer, another value names the data file's library,
  // and a successful search writes there the library that answered.
  u64 nBibliotheque = 0;
  // On disk: no question to the machine (new parameters ask first).
  EXPECT_EQ(clParametres.eGetLocation(), CQBFile::kLOCATION_BIBLIOTHEQUE);
  clParametres.SetLocation(0);
  EXPECT_EQ(CQBFile::xpiGetVJLElement(&clParametres, L"a.ndx", CVJFile::kTYPE_INDEX, &clVM, &nBibliotheque, false),
            nullptr);
  // The recorded kind is still its initial 0, which shows that the machine was not called.
  EXPECT_EQ(clVM.m_nGenre, 0u);
  clParametres.SetLocation(CQBFile::kLOCATION_BIBLIOTHEQUE);
  // Not found in any library: nothing.
  EXPECT_EQ(CQBFile::xpiGetVJLElement(&clParametres, L"a.ndx", CVJFile::kTYPE_INDEX, &clVM, &nBibliotheque, false),
            nullptr);
  EXPECT_EQ(clVM.m_nGenre, CVJFile::kTYPE_INDEX);
  EXPECT_EQ(clVM.m_sNom, L"VJQB");
  EXPECT_TRUE(clVM.m_bElementDemande);
  // Not found in the data file's library: the file kind's error.
  const struct {
    u32 nGenre;
    unsigned int nErreur;
  } cas[] = {{CVJFile::kTYPE_INDEX, 71504}, {CVJFile::kTYPE_MEMO, 71406}, {CVJFile::kTYPE_INDEX_TEXTE, 71509},
             {CVJFile::kTYPE_DONNEES, 1025}};
  for (const auto& c : cas) {
    // With the library known, an element not found becomes an error, where the same answer gave a
    // null result above.
    nBibliotheque = 0x40;
    try {
      CQBFile::xpiGetVJLElement(&clParametres, L"a.x", c.nGenre, &clVM, &nBibliotheque, false);
      ADD_FAILURE() << c.nGenre;
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), c.nErreur);
      EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=9.6"), nullptr);
    }
  }
  // Found: the library that held it comes back; a test asks no element.
  clVM.m_nReponse = 0;
  nBibliotheque = 0;
  // Null is also the result of a successful test, so the caller has to look at the library to know
  // that the element exists.
  EXPECT_EQ(CQBFile::xpiGetVJLElement(&clParametres, L"a.fic", CVJFile::kTYPE_DONNEES, &clVM, &nBibliotheque, true),
            nullptr);
  EXPECT_FALSE(clVM.m_bElementDemande);
  EXPECT_EQ(nBibliotheque, 0x40u);
  // The library is still the 0x40 left by the call before; the failure is passed on with the
  // machine's own code.
  clVM.m_nReponse = 2;
  EXPECT_EQ(nErreurDe([&] {
              CQBFile::xpiGetVJLElement(&clParametres, L"a.fic", CVJFile::kTYPE_DONNEES, &clVM, &nBibliotheque, false);
            }),
            1025u);
}

TEST_F(FichierCommun, IndexOpenedForARebuildAndMemoHeaderUpgraded) {
  {
    CFileFic cl(pclDescriptionTest());
    Ouvre(cl, W(L"index.fic"), IXStream::CREATE_CREE);
    // Leaves a 9 in the progress byte, so that the 0 read further down can come only from a
    // rewritten header.
    cl.xSetReindexationInProgress(9);
  }
  // The header is written fresh over what the file held.
  CFileFic cl(pclDescriptionTest());
  // CREATE_OUVRE keeps the existing file, yet its header is replaced, GUIDs included.
  cl.xOpenIndexBeforeReindex(W(L"index.fic").c_str(), L"NEW", L"T2", false, 0, 0, CVJFile::FORMAT_AUCUN,
                             IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                             IXStream::FLAG_AUCUN);
  std::vector<u8> tab = tabLit(A("index.fic"));
  EXPECT_EQ(tab[kBLOC], 'N');
  EXPECT_EQ(tab[kBLOC + 66], 0);
  // A memo header takes the description's memo methods and forced GUIDs.
  auto* pclDesc = pclDescriptionTest();
  pclDesc->m_sGUIDAnalyse = L"ANALYSE";
  pclDesc->m_sGUIDTable = L"TABLE";
  pclDesc->m_nCryptMemo = 3;
  pclDesc->m_nPackMemo = 1;
  pclDesc->m_nFlags |= CTableDesc::kFLAG_VARIANTE_MEMO;
  pclDesc->dwAddRef();
  // Only the table GUID is forced: the header takes "TABLE" but keeps the analysis GUID "NEW",
  // although the description says "ANALYSE".
  const CUpgrade clUpgrade(CUpgrade::kOPTION_GUID_TABLE);
  cl.xUpgradeMmoQBFileHeader(&clUpgrade, pclDesc, false);
  tab = tabLit(A("index.fic"));
  EXPECT_EQ(tab[kBLOC], 'N');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&tab[kBLOC + 33])), "TABLE");
  EXPECT_EQ(tab[kBLOC + 68], 0);  // variant 3 without a password
  EXPECT_EQ(tab[kBLOC + 69], 1);
  // The last argument tells whether there is a password: the same upgrade now records method 3,
  // where it recorded 0 just before.
  cl.xUpgradeMmoQBFileHeader(&clUpgrade, pclDesc, true);
  EXPECT_EQ(tabLit(A("index.fic"))[kBLOC + 68], 3);
  pclDesc->dwRelease();
}


// A stream whose open reports the lock conflict an open can meet (system
// error 0x80000002, no user error), as a stream other than the disk file may:
// the disk file itself reports a refused share as 0x80000000 and a missing
// file as errno 2, never this code.
class CFluxConflitOuverture : public CMemoryStream {
 public:
  void xOpen(const wchar_t*, eACCESS, eSHARE, eCREATE, eFLAG, signed char*) override {
    CXError cl(nullptr);
    // No user error is set here, so the 71303 expected below has to be added by the file layer.
    cl.SetSystemError(CQBFile::kSYS_CONFLIT_OUVERTURE, L"conflict");
    throw cl;
  }
};

TEST_F(FichierCommun, APathLongerThanATablesIsRefusedWith72113NamingIt) {
  // No string allocator of the machine here: the file layer could not even
  // hold such a path.
  const std::wstring sLong = W((std::wstring(300, L'n') + L".fic").c_str());
  // Both ways of opening must apply the limit, so each round takes one of them with a fresh file
  // object.
  for (const bool bReindexation : {false, true}) {
    CFileFic cl(pclDescriptionTest());
    try {
      if (bReindexation)
        cl.xOpenIndexBeforeReindex(sLong.c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                                   IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                                   IXStream::FLAG_AUCUN);
      else
        Ouvre(cl, sLong, IXStream::CREATE_CREE);
      ADD_FAILURE() << "opened";
    } catch (const CXError& clErreur) {
      EXPECT_EQ(clErreur.nGetUserErrorCode(), 72113u) << bReindexation;
      // The message holds the whole path, more than 300 characters, not one cut at the limit.
      EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(sLong), std::wstring::npos);
      const void* pChemin = nullptr;
      // Stops the test when the path is absent, since building a string from a null pointer would
      // be undefined.
      ASSERT_TRUE(clErreur.bGetInfo(CXError::EIT_PATHFIC, &pChemin));
      EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(pChemin)), sLong);
    }
    EXPECT_FALSE(cl.bIsOpen());
  }
  // 260 characters are still a path.
  CFileFic cl(pclDescriptionTest());
  const std::wstring sDossier = W(L"");
  // The filler makes up the exact length: a directory part of 40 characters leaves 216 letters,
  // and 40 + 216 + 4 for the extension is 260.
  const std::wstring sJuste = sDossier + std::wstring(260 - sDossier.size() - 4, L'j') + L".fic";
  ASSERT_EQ(sJuste.size(), 260u);
  cl.SetCryptKey(kCLE_TEST);
  Ouvre(cl, sJuste, IXStream::CREATE_CREE);
  EXPECT_TRUE(cl.bIsOpen());
}

TEST_F(FichierCommun, AnOpenMeetingALockConflictGives71303WithTheFileName) {
  for (const bool bReindexation : {false, true}) {
    auto* pclFlux = new CFluxConflitOuverture();
    pclFlux->dwAddRef();
    CFileFic cl(pclDescriptionTest());
    // Given before the open, so the open goes to this stream and the path needs no real file.
    cl.SetStream(pclFlux);
    try {
      if (bReindexation)
        cl.xOpenIndexBeforeReindex(L"/base/conflit.ndx", L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                                   IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                                   IXStream::FLAG_AUCUN);
      else
        Ouvre(cl, L"/base/conflit.ndx", IXStream::CREATE_OUVRE);
      ADD_FAILURE() << "opened";
    } catch (const CXError& clErreur) {
      EXPECT_EQ(clErreur.nGetUserErrorCode(), 71303u) << bReindexation;
      EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"/base/conflit.ndx"), std::wstring::npos);
      const void* pChemin = nullptr;
      ASSERT_TRUE(clErreur.bGetInfo(CXError::EIT_PATHFIC, &pChemin));
      EXPECT_STREQ(static_cast<const wchar_t*>(pChemin), L"/base/conflit.ndx");
    }
    // The test's reference, released while the file object still exists.
    pclFlux->dwRelease();
  }
}

}  // namespace

}  // namespace vj::test
