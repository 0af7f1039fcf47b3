// A server table's memos over a scripted server: when a memo or its header
// is asked, what the reply leaves in the record and in the record cache's
// copy of it, and an extraction to a local file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/files/CMemoQBBinary.h"
#include "db/tablemanager/tests/AccesTableServeur.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ValeursAny.h"

namespace vj {

namespace {

using test::kDEBUT;
using test::kLIT;

// A memo reply: part 0 the lead byte and the memo's description (its
// content to come in blocks), then each block (u32 total, u32 offset, the
// bytes).
test::STReponseScriptee DAQBMT_stMemo(const test::CCanalServeurScripte* pclCanal, const wchar_t* pszFichier,
                                      u32 nTemps, const std::vector<std::vector<u8>>& tabBlocs, u32 nTotal) {
  const CQBClient::CPair clPair(pclCanal);
  CMemoQBBinary clMemo;
  clMemo.vxSetInfoAsAttachedFile(pszFichier, 3, 0, nTotal, nTemps, nullptr);
  CVJBuffer cl(0, 64);
  cl << u8{0x5A};
  clMemo.bSerializeCS(&cl, &clPair, CMemoE::kOPT_SANS_CONTENU);
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  st.tabParties = {std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize())};
  u32 nOffset = 0;
  for (const std::vector<u8>& tab : tabBlocs) {
    std::vector<u8> tabPartie;
    test::Ajoute32(&tabPartie, nTotal);
    test::Ajoute32(&tabPartie, nOffset);
    tabPartie.insert(tabPartie.end(), tab.begin(), tab.end());
    nOffset += static_cast<u32>(tab.size());
    st.tabParties.push_back(tabPartie);
  }
  return st;
}

}  // namespace

class MemosTableServeur : public test::AccesTableServeur {
 protected:
  MemosTableServeur() : test::AccesTableServeur(true) {
    m_pclCanal->Annonce(CDataAccessQBClient::kFONC_MEMO);
    m_pclAcces->xpclGetItemData(L"PHOTO")->xSetMemoStatus(1002);
  }
  // Records 1 to 10 read by a page (the record cache holds them); the
  // current record, record 1, holds a memo at PHOTO (its offset 0).
  CRecord* pclCourantAvecMemo() {
    m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
    m_pclCanal->m_tabRequetes.clear();
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    const CItem* pclPhoto = m_pclDesc->pclGetItem(L"PHOTO");
    std::memset((*pcl)[pclPhoto->m_nOffset], 0, 8);
    return pcl;
  }
  CMemo* pclMemo(const CRecord* pcl) {
    const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(0);
    return pst != nullptr ? dynamic_cast<CMemo*>(pst->pclMemo) : nullptr;
  }
  CItemData* pclPhoto() { return m_pclAcces->xpclGetItemData(L"PHOTO"); }
};

TEST_F(MemosTableServeur, AMemoTheServerReportsAbsentLeavesNoMemoObjectAndRecordMinusOneNeverAsks) {
  CRecord* pcl = pclCourantAvecMemo();
  m_pclCanal->AjouteReponse(test::STReponseScriptee());
  m_pclAcces->vxReadItemMemo(pcl, pclPhoto()->pclGetItem(), 0, false);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_MEMO);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  EXPECT_EQ(cl.s(), "PHOTO");
  EXPECT_EQ(cl.n(8), 1u);
  EXPECT_EQ(cl.n8(), 0);  // the content, not the header alone
  EXPECT_EQ(pclMemo(pcl), nullptr);
  // A record that is no file's asks nothing, nor one without memo there.
  m_pclCanal->m_tabRequetes.clear();
  CRecord* pclNouveau = dynamic_cast<CRecordQB*>(m_pclDesc->pclGetDefaultRecord())->vxpclGetClone(7);
  pclNouveau->dwAddRef();
  std::memset((*pclNouveau)[m_pclDesc->pclGetItem(L"PHOTO")->m_nOffset], 0, 8);
  dynamic_cast<CRecordQB*>(pclNouveau)->m_llNumero = -1;
  m_pclAcces->vxReadItemMemo(pclNouveau, pclPhoto()->pclGetItem(), 0, false);
  m_pclAcces->vxReadItemMemoHeader(pclNouveau, pclPhoto()->pclGetItem(), 0, false, false);
  EXPECT_EQ(nRequetes(), 0u);
  pclNouveau->dwRelease();
}

TEST_F(MemosTableServeur, AHeaderFetchCopiesTheBinaryMemosFileNameIntoTheCachedRecord) {
  CRecord* pcl = pclCourantAvecMemo();
  m_pclCanal->AjouteReponse(DAQBMT_stMemo(m_pclCanal, L"photo.jpg", 1000, {}, 3));
  m_pclAcces->vxReadItemMemoHeader(pcl, pclPhoto()->pclGetItem(), 0, false, false);
  ASSERT_EQ(nRequetes(), 1u);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  (void)cl.n32();
  (void)cl.s();
  (void)cl.n(8);
  EXPECT_EQ(cl.n8(), 1);  // the header alone
  auto* pclLu = dynamic_cast<CMemoQBBinary*>(pclMemo(pcl));
  ASSERT_NE(pclLu, nullptr);
  EXPECT_STREQ(pclLu->vpszGetFileName(), L"photo.jpg");
  CRecord* pclCache = m_pclAcces->pclGetCacheEnreg()->pclGetRecordWithCacheRef(1);
  ASSERT_NE(pclCache, nullptr);
  ASSERT_NE(pclCache, pcl);
  auto* pclCopie = dynamic_cast<CMemoQBBinary*>(pclMemo(pclCache));
  m_pclAcces->pclGetCacheEnreg()->RecordReleaseRef(pclCache);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_STREQ(pclCopie->vpszGetFileName(), L"photo.jpg");
  // Known now: asked no more.
  m_pclAcces->vxReadItemMemoHeader(pcl, pclPhoto()->pclGetItem(), 0, false, false);
  EXPECT_EQ(nRequetes(), 1u);
}

// A memo's content goes into the cached copy only up to 0xFFFFF bytes.
TEST_F(MemosTableServeur, AContentAboveTheCopyLimitStaysOutOfTheRecordCache) {
  for (const u32 nTaille : {CDataAccessQBClient::kMEMO_COPIE_MAX, CDataAccessQBClient::kMEMO_COPIE_MAX + 1}) {
    SCOPED_TRACE(nTaille);
    CRecord* pcl = pclCourantAvecMemo();
    pcl->DestroyAllMemo(true);
    if (CRecord* pclCache = m_pclAcces->pclGetCacheEnreg()->pclGetRecordWithCacheRef(1)) {
      pclCache->DestroyAllMemo(true);
      m_pclAcces->pclGetCacheEnreg()->RecordReleaseRef(pclCache);
    }
    const std::vector<u8> tab(nTaille, 0x42);
    m_pclCanal->AjouteReponse(DAQBMT_stMemo(m_pclCanal, nullptr, 0, {tab}, nTaille));
    m_pclAcces->vxReadItemMemo(pcl, pclPhoto()->pclGetItem(), 0, false);
    ASSERT_NE(pclMemo(pcl), nullptr);
    EXPECT_EQ(pclMemo(pcl)->xdwGetSize(), nTaille);
    EXPECT_NE(pcl->pstGetMemoDefine(0)->byFlags & CRecord::kMEMO_LU_FICHIER, 0);
    CRecord* pclCache = m_pclAcces->pclGetCacheEnreg()->pclGetRecordWithCacheRef(1);
    ASSERT_NE(pclCache, nullptr);
    CMemo* pclCopie = pclMemo(pclCache);
    m_pclAcces->pclGetCacheEnreg()->RecordReleaseRef(pclCache);
    if (nTaille <= CDataAccessQBClient::kMEMO_COPIE_MAX) {
      ASSERT_NE(pclCopie, nullptr);
      EXPECT_EQ(pclCopie->xdwGetSize(), nTaille);
    } else {
      EXPECT_EQ(pclCopie, nullptr);
    }
  }
}

// Over the cache's size limit the cached records drop their memos'
// contents: a record taken from the record cache then fetches its memo
// again, not an empty one.
TEST_F(MemosTableServeur, AMemoTheCacheDroppedOverItsLimitIsFetchedAgainForARecordTakenFromTheCache) {
  const u64 nLimite = CCacheClient::mg_nMaxCacheSize;
  CRecord* pcl = pclCourantAvecMemo();
  const u32 nOffset = m_pclDesc->pclGetItem(L"PHOTO")->m_nOffset;
  CCacheEnreg* pclEnregs = m_pclAcces->pclGetCacheEnreg();
  CRecord* pclCache = pclEnregs->pclGetRecordWithCacheRef(1);
  ASSERT_NE(pclCache, nullptr);
  std::memset((*pclCache)[nOffset], 0, 8);
  const std::vector<u8> tab{1, 2, 3};
  m_pclCanal->AjouteReponse(DAQBMT_stMemo(m_pclCanal, nullptr, 0, {tab}, 3));
  m_pclAcces->vxReadItemMemo(pcl, pclPhoto()->pclGetItem(), 0, false);
  ASSERT_NE(pclMemo(pclCache), nullptr);
  ASSERT_EQ(nRequetes(), 1u);
  // Over the limit: the cached copy's memo goes.
  CCacheClient::mg_nMaxCacheSize = 1;
  CCacheClient::LimitCacheSize();
  CCacheClient::mg_nMaxCacheSize = nLimite;
  EXPECT_EQ(pclMemo(pclCache), nullptr);
  pclEnregs->RecordReleaseRef(pclCache);
  // Record 1 read again: from the record cache, without its memo.
  m_pclAcces->xHLit(1, 0, 0, false);
  ASSERT_EQ(nRequetes(), 1u);
  pcl = m_pclAcces->vpclGetCurrentRecord();
  EXPECT_EQ(pclMemo(pcl), nullptr);
  m_pclCanal->AjouteReponse(DAQBMT_stMemo(m_pclCanal, nullptr, 0, {tab}, 3));
  m_pclAcces->vxReadItemMemo(pcl, pclPhoto()->pclGetItem(), 0, false);
  EXPECT_EQ(nRequetes(), 2u) << "the memo asked again";
  ASSERT_NE(pclMemo(pcl), nullptr);
  EXPECT_EQ(pclMemo(pcl)->xdwGetSize(), 3u);
}

TEST_F(MemosTableServeur, TheNameAnExtractionTakesIsTheLastComponentOfTheMemosOwn) {
  struct STCas {
    const wchar_t* psz;
    const wchar_t* pszAttendu;
  };
  const STCas atab[] = {{L"photo.jpg", L"photo.jpg"},         {L"../../etc/passwd", L"passwd"},
                        {L"C:\\Images\\a.png", L"a.png"},      {L"/tmp/x/", L""},
                        {L"..", L""},                          {nullptr, L""}};
  for (const STCas& st : atab) EXPECT_EQ(CDataAccessQBClient::s_sNomExtraction(st.psz), st.pszAttendu);
}

TEST_F(MemosTableServeur, AnExtractionWithoutANameWritesTheMemoUnderItsOwnNameWithItsFileTime) {
  test::CDossierTemporaire clDossier;
  char szAvant[4096];
  ASSERT_NE(::getcwd(szAvant, sizeof szAvant), nullptr);
  ASSERT_EQ(::chdir(clDossier.sChemin().c_str()), 0);
  pclCourantAvecMemo();
  const u32 nTemps = 1700000000;
  m_pclCanal->AjouteReponse(DAQBMT_stMemo(m_pclCanal, L"../sous/photo.bin", nTemps, {}, 5));
  m_pclCanal->AjouteReponse(DAQBMT_stMemo(m_pclCanal, nullptr, 0, {{1, 2, 3}, {4, 5}}, 5));
  m_pclAcces->xHExtraitMemoFromServer(pclPhoto(), L"");
  EXPECT_EQ(nRequetes(), 2u);
  std::ifstream clFichier("photo.bin", std::ios::binary);
  const std::vector<char> tab((std::istreambuf_iterator<char>(clFichier)), std::istreambuf_iterator<char>());
  EXPECT_EQ(tab, (std::vector<char>{1, 2, 3, 4, 5}));
  struct stat st {};
  ASSERT_EQ(::stat("photo.bin", &st), 0);
  EXPECT_EQ(st.st_mtime, static_cast<time_t>(nTemps));
  // Nothing outside the current directory.
  EXPECT_NE(::access("../sous/photo.bin", F_OK), 0);
  // A memo with no name of its own: 71405.
  m_pclCanal->AjouteReponse(DAQBMT_stMemo(m_pclCanal, nullptr, 0, {}, 5));
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xHExtraitMemoFromServer(pclPhoto(), nullptr); }),
            CDataAccessQBClient::kERREUR_MEMO_SANS_NOM);
  // A block past the announced size is refused.
  m_pclCanal->AjouteReponse(DAQBMT_stMemo(m_pclCanal, nullptr, 0, {{1, 2, 3, 4}}, 3));
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xHExtraitMemoFromServer(pclPhoto(), L"bloc.bin"); }), 72326u);
  ASSERT_EQ(::chdir(szAvant), 0);
}

}  // namespace vj

namespace vj {

TEST_F(MemosTableServeur, AThumbnailOfARecordTheServerReportsOutOfFileIsAnEmptyBinary) {
  const_cast<CItem*>(pclPhoto()->pclGetItem())->m_nOptions |= CMemoQBBinary::kITEM_VIGNETTES;
  pclCourantAvecMemo();
  // Record 50 is neither current nor cached: read, and out of file.
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  st.tabParties = {{1}};
  m_pclCanal->AjouteReponse(st);
  CAny cl = test::AnyEntier32(3);
  m_pclAcces->vxGetBestThumb(L"PHOTO", 50, 0, 10, 10, &cl);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_LIT);
  test::CLecteurCorps clLu(stRequete(0).tabParties[0]);
  EXPECT_EQ(clLu.n32(), 77u);
  EXPECT_EQ(clLu.n(8), 50u);
  EXPECT_EQ(clLu.n32(), 128u);
  EXPECT_EQ(cl.nGetTypeCode(), 28);
  EXPECT_EQ(test::Bin(cl).nGetTaille(), 0);
  // An item that allows no thumbnails gives an empty binary, asking nothing.
  const_cast<CItem*>(pclPhoto()->pclGetItem())->m_nOptions &= ~CMemoQBBinary::kITEM_VIGNETTES;
  m_pclCanal->m_tabRequetes.clear();
  m_pclAcces->vxGetBestThumb(L"PHOTO", 0, 0, 10, 10, &cl);
  EXPECT_EQ(nRequetes(), 0u);
  EXPECT_EQ(test::Bin(cl).nGetTaille(), 0);
}

}  // namespace vj

namespace vj {

// The thumbnails of a record the record cache holds, asked by its number:
// fetched into a copy of the shared record, which another page may
// rewrite in place while the server answers, and copied into it under
// the records mutex afterwards.
TEST_F(MemosTableServeur, AThumbnailOfACachedRecordIsFetchedBesideThePagesThatRewriteIt) {
  constexpr u32 kREQUETE_VIGNETTE = 1134;
  struct SCas {
    const char* pszCas;
    bool bReecrit;  // another page rewrites the record during the request
  };
  const SCas tabCas[] = {{"alone", false}, {"rewritten meanwhile", true}};
  const_cast<CItem*>(pclPhoto()->pclGetItem())->m_nOptions |= CMemoQBBinary::kITEM_VIGNETTES;
  m_pclCanal->Annonce(IFoncSupported::kFONC_VIGNETTES);
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.pszCas);
    pclCourantAvecMemo();
    CCacheEnreg* pclCache = m_pclAcces->pclGetCacheEnreg();
    const u32 nPhoto = m_pclDesc->pclGetItem(L"PHOTO")->m_nOffset;
    // Record 2, cached and not current, holds a memo at PHOTO.
    CRecord* pclPartage = pclCache->pclGetRecordWithCacheRef(2);
    ASSERT_NE(pclPartage, nullptr);
    std::memset((*pclPartage)[nPhoto], 0, 8);
    pclPartage->DestroyAllMemo(true);
    pclCache->RecordReleaseRef(pclPartage);
    bool bVu = false;
    bool bMemoPartagePendant = true;
    m_pclCanal->m_fnPendantRequete = [&](u32 nCode) {
      if (nCode != kREQUETE_VIGNETTE) return;
      bVu = true;
      CRecord* pcl = pclCache->pclGetRecordWithCacheRef(2);
      ASSERT_NE(pcl, nullptr);
      {
        const std::lock_guard<std::recursive_mutex> cl(pclCache->mutexEnregs());
        bMemoPartagePendant = pclMemo(pcl) != nullptr;
      }
      pclCache->RecordReleaseRef(pcl);
      if (!c.bReecrit) return;
      // Another page brings record 2 again, with its memo: the shared
      // record is rewritten in place, its memos with it.
      CRecordQB* pclForme = pclEnreg(2);
      std::memset((*pclForme)[nPhoto], 0, 8);
      const CQBClient::CPair clPair(m_pclCanal);
      CVJBuffer clLigne(0, 64);
      pclForme->bSerializeCS(&clLigne, &clPair, 0);
      pclForme->dwRelease();
      clLigne.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      CRecord* pclNouveau = nullptr;
      CRecord* pclRef = nullptr;
      EXPECT_TRUE(pclCache->bDeserialiseEnreg(2, &clLigne, &clPair, &pclNouveau, &pclRef));
      EXPECT_EQ(pclNouveau, nullptr);
      pclCache->RecordReleaseRef(pclRef);
    };
    // Its thumbnails (an empty store).
    test::STReponseScriptee stVignettes;
    stVignettes.byStatus = test::STReponseScriptee::kLIGNES;
    stVignettes.tabParties = {{0x5A}};
    m_pclCanal->AjouteReponse(stVignettes);
    CAny cl = test::AnyEntier32(3);
    m_pclAcces->vxGetBestThumb(L"PHOTO", 2, 0, 10, 10, &cl);
    m_pclCanal->m_fnPendantRequete = nullptr;
    ASSERT_EQ(nRequetes(), 1u);
    EXPECT_EQ(stRequete(0).nCode, kREQUETE_VIGNETTE);
    EXPECT_TRUE(bVu);
    // Nothing of the shared record was written outside the mutex.
    EXPECT_FALSE(bMemoPartagePendant);
    EXPECT_EQ(cl.nGetTypeCode(), 28);
    // The cached record has them now: asked no more.
    CRecord* pcl = pclCache->pclGetRecordWithCacheRef(2);
    ASSERT_NE(pcl, nullptr);
    const auto* pclCopie = dynamic_cast<const CMemoQBBinary*>(pclMemo(pcl));
    pclCache->RecordReleaseRef(pcl);
    ASSERT_NE(pclCopie, nullptr);
    EXPECT_TRUE(pclCopie->bThumbnailLoaded());
    m_pclCanal->m_tabRequetes.clear();
    m_pclAcces->vxGetBestThumb(L"PHOTO", 2, 0, 10, 10, &cl);
    EXPECT_EQ(nRequetes(), 0u);
  }
}

}  // namespace vj
