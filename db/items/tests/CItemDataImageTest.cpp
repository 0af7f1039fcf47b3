// Image values of binary memo items: what the language reads (the image
// named by item and file, loaded on demand by record number, or given its
// bytes directly), what it pushes on the machine's stack, and what an image
// written into the memo leaves there (bytes, a file, an image object's
// encoding, or nothing).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "db/manager/tests/ManagerQBTest.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/files/CMemo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "include/IImageKL.h"
#include "include/IObjetBase.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CKLMemoImage.h"
#include "vm/Source/CINiveauPileCommun.h"
#include "vm/Source/VMstack.h"

namespace vj {

namespace {

// An access whose records have no numbers the image could load by.
class CAccesSansNumeros final : public CDataAccess {
 public:
  using CDataAccess::CDataAccess;
  bool vbHNumEnrSupported() const override { return false; }
};

// An image object of the language encoding itself as the given bytes.
class CImageTest final : public IImageKL {
 public:
  CImageTest(int nVersion, const char* psz) : m_nVersion(nVersion), m_s(psz != nullptr ? psz : "") {}
  u32 dwAddRef() override { return static_cast<u32>(++m_nRef); }
  u32 dwRelease() override { return static_cast<u32>(--m_nRef); }
  int nGetVersionInterface() override { return m_nVersion; }
  bool bEcritKLBIN(CKLBIN& clBin) override {
    if (m_s == "!") return false;
    clBin = CKLBIN(reinterpret_cast<const unsigned char*>(m_s.data()), static_cast<int>(m_s.size()));
    return true;
  }
  int m_nRef = 0;

 private:
  int m_nVersion;
  std::string m_s;
};

CKLMemoImage* ImageDe(const CAny& cl) {
  void* p = nullptr;
  if (cl.nGetTypeCode() != 30 || cl.pclGetKind()->nGetAdr(&p) != 0 || p == nullptr) return nullptr;
  return dynamic_cast<CKLMemoImage*>(*static_cast<CVJUnknown**>(p));
}

CAny AnyImage(CKLMemoImage* pcl) {
  CAny cl;
  cl.__SetType(30);
  cl.pclGetKind()->SetValue(static_cast<CVJUnknown*>(pcl));
  cl.SetFlags(0);
  return cl;
}

CAny AnyBinaire(const char* psz) {
  CAny cl;
  const CKLBIN clBin(reinterpret_cast<const unsigned char*>(psz), static_cast<int>(std::strlen(psz)));
  cl.__SetType(28);
  cl.pclGetKind()->SetValue(&clBin);
  cl.SetFlags(0);
  return cl;
}

// B: a binary memo of memo index 0, in the access CLIENT.
class ItemDataImage : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_pclDesc = new CTableDesc();
    m_pclB = new CItem(L"B", CItem::TYPE_MEMO_BINAIRE, 8);
    m_pclB->m_wTypeKL = 29;
    m_pclDesc->pclAddItem(m_pclB);
    for (CDataAccess* pcl : {&m_clAcces, static_cast<CDataAccess*>(&m_clSansNumeros)}) {
      pcl->SetTableDesc(m_pclDesc);
      pcl->SetCurrentRecord(new CRecordQB(8, 1, 0));
    }
    m_pclDonnee = Holder(&m_clAcces);
  }
  void TearDown() override {
    m_clNiveau.PurgeEtVide(nullptr);
    m_pclDonnee->dwRelease();
    for (CDataAccess* pcl : {&m_clAcces, static_cast<CDataAccess*>(&m_clSansNumeros)}) {
      pcl->vpclGetCurrentRecord()->DestroyAllMemo(true);
    }
    CTestAllocateurCompte::TearDown();
  }
  CItemData* Holder(CDataAccess* pclAcces) {
    auto* pcl = new CItemData(pclAcces, m_pclB);
    pcl->AddRef();
    pcl->SetItemMemoIndice(0);
    return pcl;
  }
  static std::string Memo(CItemData* pcl, CDataAccess* pclAcces) {
    const CMemo* pclMemo = pcl->xpclGetRecordMemo(pclAcces->vpclGetCurrentRecord(), false);
    if (pclMemo == nullptr) return "<none>";
    const u8* p = pclMemo->xpbyGetBuf();
    return p != nullptr ? std::string(reinterpret_cast<const char*>(p), pclMemo->xdwGetSize()) : "";
  }

  CDataAccess m_clAcces{L"CLIENT", nullptr, nullptr};
  CAccesSansNumeros m_clSansNumeros{L"PHOTOS", nullptr, nullptr};
  CTableDesc* m_pclDesc = nullptr;
  CItem* m_pclB = nullptr;
  CItemData* m_pclDonnee = nullptr;
  CSLevel m_clNiveau;
  CXError m_clErreur{nullptr};
};

}  // namespace

TEST_F(ItemDataImage, TheLanguageReadsAnImageNamedByItemFileAndRecord) {
  const CAny clAbc = AnyBinaire("abc");
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&clAbc, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  CAny cl;
  ASSERT_TRUE(m_pclDonnee->bGetValue(&cl, -1, &m_clErreur));
  CKLMemoImage* pclImage = ImageDe(cl);
  ASSERT_NE(pclImage, nullptr);
  EXPECT_STREQ(pclImage->pszGetNomRubrique(), L"B");
  EXPECT_STREQ(pclImage->pszGetNomTable(), L"CLIENT");
  // Loaded on demand by record number: no bytes in the value.
  EXPECT_EQ(pclImage->llGetNumEnr(), m_clAcces.vpclGetCurrentRecord()->vllGetRecnum());
  EXPECT_STREQ(pclImage->pszGetNomRubriqueNumEnr(), L"B");
  EXPECT_STREQ(pclImage->pszGetNomTableNumEnr(), L"CLIENT");
  EXPECT_EQ(pclImage->dwGetEtat() & CKLMemoImage::kETAT_BINDATA, 0u);
  // Without record numbers the bytes come with the value.
  CItemData* pclSans = Holder(&m_clSansNumeros);
  ASSERT_TRUE(pclSans->bSetValueEx(&clAbc, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  CAny clSans;
  ASSERT_TRUE(pclSans->bGetValue(&clSans, -1, &m_clErreur));
  pclImage = ImageDe(clSans);
  ASSERT_NE(pclImage, nullptr);
  EXPECT_EQ(pclImage->dwGetEtat(), CKLMemoImage::kETAT_BINDATA | CKLMemoImage::kETAT_DONNEES_DIRECTES);
  EXPECT_EQ(pclImage->llGetNumEnr(), -1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pclImage->clGetBinData().pbyGet()), 3), "abc");
  // The stack receives the image itself.
  CINiveauPileQB clPile(nullptr, &m_clNiveau);
  ASSERT_TRUE(pclSans->bKL_GetValue(&clPile, -1, &m_clErreur));
  EXPECT_EQ(m_clNiveau.wGetTypeMasque(), 30);
  auto* pclPoussee = static_cast<CKLMemoImage*>(m_clNiveau.pGetPointeur());
  ASSERT_NE(pclPoussee, nullptr);
  EXPECT_STREQ(pclPoussee->pszGetNomTable(), L"PHOTOS");
  pclSans->dwRelease();
}

TEST_F(ItemDataImage, AnImageWrittenLeavesWhatItHolds) {
  // Bytes.
  auto* pclBytes = new CKLMemoImage();
  pclBytes->SetBinData(CKLBIN(reinterpret_cast<const unsigned char*>("xyz"), 3));
  CAny cl = AnyImage(pclBytes);
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&cl, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "xyz");
  // An image object's encoding; one too old, or that cannot encode, is
  // refused and leaves the memo as it was.
  struct {
    int nVersion;
    const char* psz;
    bool bOk;
    const char* pszMemo;
  } const tabCas[] = {{8, "png", true, "png"}, {7, "old", false, "png"}, {8, "!", false, "png"}, {8, "", true, "<none>"}};
  for (const auto& c : tabCas) {
    CImageTest clObjet(c.nVersion, c.psz);
    auto* pclObjet = new CKLMemoImage();
    pclObjet->SetKLImage(&clObjet);
    CAny clObj = AnyImage(pclObjet);
    EXPECT_EQ(m_pclDonnee->bSetValueEx(&clObj, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur), c.bOk) << c.psz;
    if (!c.bOk) {
      EXPECT_EQ(m_clErreur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(71002, 0));
      // The access first, then the item.
      EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage())
                    .find(L"CLIENT: the value does not convert to the type of the item "),
                std::wstring::npos)
          << m_clErreur.pszGetUserMessage();
    }
    EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), c.pszMemo) << c.psz;
    clObj = CAny();
    EXPECT_EQ(clObjet.m_nRef, 0);
  }
  // A file the image designates.
  char szChemin[] = "/tmp/vj_image_XXXXXX";
  const int nFd = mkstemp(szChemin);
  ASSERT_GE(nFd, 0);
  ASSERT_EQ(write(nFd, "filedata", 8), 8);
  close(nFd);
  auto* pclFichier = new CKLMemoImage();
  const std::wstring sChemin(szChemin, szChemin + std::strlen(szChemin));
  pclFichier->SetNomImage(sChemin.c_str());
  pclFichier->SetLoadType(LOADTYPE_1);
  CAny clFichier = AnyImage(pclFichier);
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&clFichier, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur))
      << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "filedata");
  std::remove(szChemin);
  // The memo of another item, which no context reaches here: cleared.
  auto* pclAutre = new CKLMemoImage();
  pclAutre->SetNomTable(L"AUTRE");
  pclAutre->SetNomRubrique(L"PHOTO");
  CAny clAutre = AnyImage(pclAutre);
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&clAutre, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "<none>");
}

}  // namespace vj

namespace vj {

TEST_F(ItemDataImage, AFileAttachedToTheMemoIsExtractedAndDescribedByItsHeader) {
  // Without memo: no header.
  EXPECT_EQ(m_pclDonnee->vpszGetMmoHeaderFileName(), nullptr);
  EXPECT_EQ(m_pclDonnee->veMmoHeaderGetUserType(), 3);
  EXPECT_EQ(m_pclDonnee->vlMmoHeaderGetFileSize(), 0u);
  EXPECT_EQ(m_pclDonnee->vlMmoHeaderGetFileTime(), 0u);
  EXPECT_FALSE(m_pclDonnee->vbAttachedFile());
  char szSource[] = "/tmp/vj_attache_XXXXXX";
  const int nFd = mkstemp(szSource);
  ASSERT_GE(nFd, 0);
  ASSERT_EQ(write(nFd, "contenu", 7), 7);
  close(nFd);
  const std::wstring sSource(szSource, szSource + std::strlen(szSource));
  m_pclDonnee->vxHAttacheMemo(sSource.c_str(), 1, 0, L"note", 0);
  EXPECT_TRUE(m_pclDonnee->vbAttachedFile());
  EXPECT_TRUE(m_pclDonnee->vbFileDefined());  // attached, not loaded yet
  EXPECT_FALSE(m_pclDonnee->vbAttachedFileLoaded());
  ASSERT_NE(m_pclDonnee->vpszGetMmoHeaderFileName(), nullptr);
  EXPECT_EQ(std::wstring(m_pclDonnee->vpszGetMmoHeaderFileName()), sSource);
  ASSERT_NE(m_pclDonnee->vpszMmoHeaderGetUserInfo(), nullptr);
  EXPECT_STREQ(m_pclDonnee->vpszMmoHeaderGetUserInfo(), L"note");
  EXPECT_TRUE(m_clAcces.vpclGetCurrentRecord()->vbItemValueDefined(m_pclB));
  wchar_t* pszInfo = m_pclDonnee->vxpszHInfoMemo();
  ASSERT_NE(pszInfo, nullptr);
  delete[] pszInfo;
  // Extracting loads the attached file and writes its bytes.
  char szCible[] = "/tmp/vj_extrait_XXXXXX";
  close(mkstemp(szCible));
  const std::wstring sCible(szCible, szCible + std::strlen(szCible));
  m_pclDonnee->vxHExtraitMemo(sCible.c_str());
  EXPECT_TRUE(m_pclDonnee->vbAttachedFileLoaded());
  std::FILE* pf = std::fopen(szCible, "rb");
  ASSERT_NE(pf, nullptr);
  char sz[16] = {};
  EXPECT_EQ(std::fread(sz, 1, sizeof sz, pf), 7u);
  std::fclose(pf);
  EXPECT_STREQ(sz, "contenu");
  std::remove(szSource);
  std::remove(szCible);
  // The header given as fields; without a file name nothing is attached.
  m_pclDonnee->vxSetInfoAsAttachedFile(true, true, nullptr, 1, 0, 0, 0, nullptr);
  EXPECT_FALSE(m_pclDonnee->vbAttachedFile());
  m_pclDonnee->vxSetInfoAsAttachedFile(true, false, L"photo.jpg", 1, 7, 42, 1000, L"i");
  EXPECT_TRUE(m_pclDonnee->vbFileDefined());
  EXPECT_EQ(m_pclDonnee->vlMmoHeaderGetFileSize(), 42u);
  EXPECT_EQ(m_pclDonnee->vlMmoHeaderGetFileTime(), 1000u);
  // Another holder takes that header from this one's memo.
  CItemData* pclAutre = Holder(&m_clSansNumeros);
  pclAutre->vxSetInfoAsAttachedFile(m_pclDonnee, true, false, m_clAcces.vpclGetCurrentRecord());
  EXPECT_STREQ(pclAutre->vpszGetMmoHeaderFileName(), L"photo.jpg");
  EXPECT_TRUE(pclAutre->vbFileDefined());
  pclAutre->dwRelease();
  // Emptied by attaching no file.
  m_pclDonnee->vxHAttacheMemo(nullptr, 0, 0, nullptr, 0);
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "<none>");
}

}  // namespace vj

namespace vj {

TEST_F(ItemDataImage, MemosAreCopiedByContentOrByPosition) {
  CItemData* pclSource = Holder(&m_clSansNumeros);
  auto* pclRecordS = dynamic_cast<CRecordQB*>(m_clSansNumeros.vpclGetCurrentRecord());
  auto* pclRecordC = dynamic_cast<CRecordQB*>(m_clAcces.vpclGetCurrentRecord());
  ASSERT_TRUE(pclRecordS != nullptr && pclRecordC != nullptr);
  const CAny clAbc = AnyBinaire("abc");
  ASSERT_TRUE(pclSource->bSetValueEx(&clAbc, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  m_pclB->SetMemoOffsetInRecord(pclRecordS, 1234);
  // The position only: the negated offset, the memo read again from the
  // source's blocks.
  const CAny clZ = AnyBinaire("z");
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&clZ, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  pclRecordC->SetFileDataRead(0);
  m_pclDonnee->xCopyValueFrom(pclRecordC, pclSource, pclRecordS, static_cast<int>(CItemData::kMEMO_COPIE_POSITION), -1, -1);
  EXPECT_EQ(m_pclB->oGetMemoOffsetInRecord(pclRecordC), -1234);
  EXPECT_EQ(pclRecordC->pstGetMemoDefine(0)->byFlags & CRecord::kMEMO_LU_FICHIER, 0);
  m_pclB->SetMemoOffsetInRecord(pclRecordS, -1);
  m_pclDonnee->xCopyValueFrom(pclRecordC, pclSource, pclRecordS, static_cast<int>(CItemData::kMEMO_COPIE_POSITION), -1, -1);
  EXPECT_EQ(m_pclB->oGetMemoOffsetInRecord(pclRecordC), -1);
  // The content, then the offset as it is and the entry read from the file.
  m_pclB->SetMemoOffsetInRecord(pclRecordS, 1234);
  m_pclDonnee->xCopyValueFrom(pclRecordC, pclSource, pclRecordS, 0, -1, -1);
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "abc");
  m_pclDonnee->xCopyValueFrom(pclRecordC, pclSource, pclRecordS,
                              static_cast<int>(CItemData::kMEMO_COPIE_OFFSET | CItemData::kMEMO_LU_DU_FICHIER), -1, -1);
  EXPECT_EQ(m_pclB->oGetMemoOffsetInRecord(pclRecordC), 1234);
  EXPECT_EQ(pclRecordC->pstGetMemoDefine(0)->byFlags, CRecord::kMEMO_LU_FICHIER);
  // No content: the memo stays as it is.
  const CAny clY = AnyBinaire("y");
  ASSERT_TRUE(pclSource->bSetValueEx(&clY, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  m_pclDonnee->xCopyValueFrom(pclRecordC, pclSource, pclRecordS, static_cast<int>(CItemData::kMEMO_SANS_CONTENU), -1, -1);
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "abc");
  // An empty source empties the memo.
  const CAny clVide = AnyBinaire("");
  ASSERT_TRUE(pclSource->bSetValueEx(&clVide, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  m_pclDonnee->xCopyValueFrom(pclRecordC, pclSource, pclRecordS, 0, -1, -1);
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "<none>");
  pclSource->dwRelease();
}

}  // namespace vj

namespace vj {

namespace {

// A language object of the machine that may hold a picture.
class CObjetImageTest final : public IObjetBase, public IObjetMachine {
 public:
  explicit CObjetImageTest(IImageKL* piImage) : m_piImage(piImage) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  unsigned int AddRef() override { return static_cast<unsigned>(++m_nRef); }
  unsigned int Release() override { return static_cast<unsigned>(--m_nRef); }
  IImageKL* vpiGetIImageKL() override { return m_piImage; }
  int m_nRef = 0;

 private:
  IImageKL* m_piImage;
};

CAny AnyObjetImage(CObjetImageTest* pcl) {
  CAny cl;
  cl.__SetType(111);  // an image object of the language
  cl.pclGetKind()->SetValue(static_cast<IObjetMachine*>(pcl));
  cl.SetFlags(0);
  return cl;
}

// What the owner's save callback was told.
struct STSauveImageTest {
  std::wstring sRubrique, sTable, sRubriqueNumEnr, sTableNumEnr;
  long long llNumEnr = -2;
  void* pContexte = reinterpret_cast<void*>(1);
  int nAppels = 0;
};
STSauveImageTest g_stSauveImageTest;

void SauveImageTest(CKLMemoImage* pcl) {
  STSauveImageTest& st = g_stSauveImageTest;
  ++st.nAppels;
  st.sRubrique = pcl->pszGetNomRubrique() != nullptr ? pcl->pszGetNomRubrique() : L"?";
  st.sTable = pcl->pszGetNomTable() != nullptr ? pcl->pszGetNomTable() : L"?";
  st.sRubriqueNumEnr = pcl->pszGetNomRubriqueNumEnr() != nullptr ? pcl->pszGetNomRubriqueNumEnr() : L"?";
  st.sTableNumEnr = pcl->pszGetNomTableNumEnr() != nullptr ? pcl->pszGetNomTableNumEnr() : L"?";
  st.llNumEnr = pcl->llGetNumEnr();
  st.pContexte = pcl->pGetContexteQB();
}

}  // namespace

TEST_F(ItemDataImage, AnImageObjectOfTheLanguageLeavesItsPicturesEncoding) {
  CImageTest clImage(8, "gif");
  CObjetImageTest clObjet(&clImage);
  {
    CAny cl = AnyObjetImage(&clObjet);
    ASSERT_TRUE(m_pclDonnee->bSetValueEx(&cl, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
    EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "gif");
    // A picture that cannot encode itself is refused, the memo unchanged.
    CImageTest clMauvaise(8, "!");
    CObjetImageTest clObjetMauvais(&clMauvaise);
    CAny clMauvais = AnyObjetImage(&clObjetMauvais);
    EXPECT_FALSE(m_pclDonnee->bSetValueEx(&clMauvais, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
    EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "gif");
    // An object without picture clears the memo (its pointer is no content).
    CObjetImageTest clVide(nullptr);
    CAny clSans = AnyObjetImage(&clVide);
    ASSERT_TRUE(m_pclDonnee->bSetValueEx(&clSans, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
    EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "<none>");
  }
  EXPECT_EQ(clObjet.m_nRef, 0);
}

TEST_F(ItemDataImage, AnImageWithASaveCallbackIsToldWhereAndSavedByItsOwner) {
  const CAny clAbc = AnyBinaire("abc");
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&clAbc, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  g_stSauveImageTest = STSauveImageTest();
  auto* pclImage = new CKLMemoImage();
  pclImage->SetCallbackSauveKLBin(&SauveImageTest);
  // An image object too: the owner's callback comes first.
  CImageTest clObjet(8, "png");
  pclImage->SetKLImage(&clObjet);
  {
    CAny cl = AnyImage(pclImage);
    ASSERT_TRUE(m_pclDonnee->bSetValueEx(&cl, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  }
  const STSauveImageTest& st = g_stSauveImageTest;
  EXPECT_EQ(st.nAppels, 1);
  EXPECT_EQ(st.sRubrique, L"B");
  EXPECT_EQ(st.sTable, L"CLIENT");
  EXPECT_EQ(st.sRubriqueNumEnr, L"B");
  EXPECT_EQ(st.sTableNumEnr, L"CLIENT");
  EXPECT_EQ(st.llNumEnr, m_clAcces.vpclGetCurrentRecord()->vllGetRecnum());
  EXPECT_EQ(st.pContexte, m_clAcces.vpclGetContext());
  // The engine itself wrote nothing: the owner saves.
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "abc");
  // Bytes carried by the image still go first.
  g_stSauveImageTest = STSauveImageTest();
  auto* pclOctets = new CKLMemoImage();
  pclOctets->SetCallbackSauveKLBin(&SauveImageTest);
  pclOctets->SetBinData(CKLBIN(reinterpret_cast<const unsigned char*>("xyz"), 3));
  CAny clOctets = AnyImage(pclOctets);
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&clOctets, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  EXPECT_EQ(g_stSauveImageTest.nAppels, 0);
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "xyz");
}

TEST_F(ItemDataImage, AnImageOfAnotherItemsMemoTakesItsBytesThroughTheContext) {
  test::CManagerQBDuTest clMoteur;
  ASSERT_TRUE(clMoteur.bDemarre());
  CQBManager& clManager = clMoteur.cl();
  CContext* pclContexte = clManager.xpclGetContext();
  // PHOTOS, opened in the context (which owns it then), holds "png" in its
  // memo B.
  auto* pclPhotos = new CAccesSansNumeros(L"PHOTOS", nullptr, nullptr);
  pclPhotos->SetTableDesc(m_pclDesc);
  pclPhotos->SetCurrentRecord(new CRecordQB(8, 1, 0));
  pclPhotos->xAddItemDatasToDataAccess(m_pclDesc);
  CItemData* pclPhoto = pclPhotos->xpclGetItemData(L"B");
  pclPhoto->SetItemMemoIndice(0);
  const CAny clPng = AnyBinaire("png");
  ASSERT_TRUE(pclPhoto->bSetValueEx(&clPng, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  pclContexte->pclGetTableManager()->__xAddOpenedDataAccess(pclPhotos);
  auto Image = [&](const wchar_t* pszFichier, long long llNumero) {
    auto* pcl = new CKLMemoImage();
    pcl->SetContexteQB(pclContexte);
    pcl->SetNomTable(pszFichier);
    pcl->SetNomRubrique(L"B");
    if (llNumero != -1) {
      pcl->SetNumEnr(llNumero);
      pcl->SetNomTableNumEnr(pszFichier);
      pcl->SetNomRubriqueNumEnr(L"B");
    }
    return AnyImage(pcl);
  };
  CAny cl = Image(L"PHOTOS", -1);
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&cl, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "png");
  // The record the image names is the current one there.
  const CAny clVide = AnyBinaire("");
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&clVide, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  cl = Image(L"PHOTOS", pclPhotos->vpclGetCurrentRecord()->vllGetRecnum());
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&cl, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "png");
  // Another record there is refused, the memo as it was; a file the context
  // has not opened clears the memo; the holder's own memo changes nothing.
  cl = Image(L"PHOTOS", 4242);
  EXPECT_FALSE(m_pclDonnee->bSetValueEx(&cl, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "png");
  cl = Image(L"AILLEURS", -1);
  ASSERT_TRUE(m_pclDonnee->bSetValueEx(&cl, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  EXPECT_EQ(Memo(m_pclDonnee, &m_clAcces), "<none>");
  cl = Image(L"PHOTOS", -1);
  ASSERT_TRUE(pclPhoto->bSetValueEx(&cl, -1, IQBItemData::SETVALUE_NORMAL, &m_clErreur));
  EXPECT_EQ(Memo(pclPhoto, pclPhotos), "png");
  cl = CAny();
  pclPhotos->vpclGetCurrentRecord()->DestroyAllMemo(true);
  pclContexte->pclGetTableManager()->__bRemoveOpenedDataAccess(pclPhotos);
  clManager.DestroyContext(pclContexte);
  clMoteur.Fin();
}

}  // namespace vj
