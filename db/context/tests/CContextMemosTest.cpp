// The context's memo functions over a real data file: the memo kinds of the
// attach and the memo type each gives, a detach by an empty path, the
// refusal of a non-memo item, and memo images saved to a file (their bytes
// exactly, nothing left by an empty path) or loaded without reading.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/files/CMemoQBBinary.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/values/CKLMemoImage.h"

namespace vj::test {

namespace {

// Photo (type 30) is the only item here that can hold a memo; Nom (type 2) serves as the item that
// the memo calls must refuse.
constexpr const char* kMEMOS_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Photo id=13 type=30 taille=8\n";

}  // namespace

// Fixture for tests that work on the memo of the current Client record, through a context opened
// on a fresh folder. The string allocator it installs belongs to this class while the context
// belongs to the base, so the order of teardown matters.
class ContexteMemos : public ContexteQB {
 protected:
  // The analysis has to be in the folder before the context is prepared on it. A fatal assertion
  // in a helper only leaves that helper, hence the wrapper that stops the set-up too.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kMEMOS_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
  }
  // The context goes first, while the allocator is still installed. Left to the destructors it
  // would outlive m_alloc, since derived members are destroyed before those of the base.
  void TearDown() override { m_pclContexte.reset(); }
  // The memo of Photo in the current record (null: none).
  const CMemoQBBinary* pclMemo() {
    // The memo is looked up afresh on each call: the item gives its memo index, and the index
    // selects the slot in the current record. Callers ask again after each operation instead of
    // keeping the pointer, because a detach destroys the memo.
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    const u32 n = pcl->xpclGetItemData(L"Photo")->nGetItemMemoIndice();
    const CRecord::stMEMODEFINE* pst = pcl->vpclGetCurrentRecord()->pstGetMemoDefine(n);
    // A memo of another class also comes back as null, not only a missing one.
    return pst != nullptr ? dynamic_cast<const CMemoQBBinary*>(pst->pclMemo) : nullptr;
  }
  void Ecrit(const std::string& sChemin, const std::string& sOctets) {
    std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
  }
  std::string sLit(const std::string& sChemin) {
    std::string s;
    std::FILE* pf = std::fopen(sChemin.c_str(), "rb");
    // A missing file gives a text that differs from an empty file's content, so a comparison fails
    // visibly instead of passing.
    if (pf == nullptr) return "(none)";
    char ach[256];
    // Appending by count keeps zero bytes, which a C string append would cut at.
    for (std::size_t n; (n = std::fread(ach, 1, sizeof ach, pf)) > 0;) s.append(ach, n);
    std::fclose(pf);
    return s;
  }
  std::size_t nFichiersDuDossier() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_clDossier.A(""))) ++n;
    return n;
  }
  bool bExiste(const std::string& sChemin) {
    struct stat st {};
    return ::stat(sChemin.c_str(), &st) == 0;
  }

  CFakeStrMemAlloc m_alloc;
  // Declared after m_alloc because it takes its address; it is therefore also destroyed before it.
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(ContexteMemos, TheMemoKindsGiveTheirTypesAndAnEmptyPathDetaches) {
  ASSERT_NO_FATAL_FAILURE(Ecrit(m_clDossier.A("image.bin"), "pixels"));
  const std::wstring sChemin = m_clDossier.W(L"image.bin");
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr)) << nErreur();
  // Pairs of kind asked and memo type expected. Kinds 20 to 23 map to 0 to 3, kind 0 gives the
  // same type as 23, and the top bit changes nothing: 0x80000000 with 21 still gives 1.
  struct {
    int nGenre;
    int eType;
  } const kCas[] = {{20, 0}, {21, 1}, {22, 2}, {23, 3}, {0, 3}, {static_cast<int>(0x80000000u | 21), 1}};
  // Each pass attaches over the memo of the pass before, with no detach between them, so
  // replacement is covered as well.
  for (const auto& c : kCas) {
    ASSERT_TRUE(ctx().bHAttacheMemo(L"Client", L"Photo", sChemin.c_str(), c.nGenre, L"info")) << nErreur();
    ASSERT_NE(pclMemo(), nullptr) << c.nGenre;
    EXPECT_EQ(pclMemo()->veGetUserType(), c.eType) << c.nGenre;
  }
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), ctx().xpclGetUserDataAccess(L"Client"));
  // 24 is the first value past the accepted kinds.
  EXPECT_FALSE(ctx().bHAttacheMemo(L"Client", L"Photo", sChemin.c_str(), 24, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_NE(pclMemo(), nullptr);  // nothing changed
  // An empty path: the memo is destroyed, nothing attached.
  ASSERT_TRUE(ctx().bHAttacheMemo(L"Client", L"Photo", L"", 0, nullptr)) << nErreur();
  EXPECT_EQ(pclMemo(), nullptr);
  // Only binary memos take a file.
  EXPECT_FALSE(ctx().bHAttacheMemo(L"Client", L"Nom", sChemin.c_str(), 0, nullptr));
  EXPECT_EQ(nErreurLevee(), 71026u);
  // "*" with a path extracts nothing.
  EXPECT_TRUE(ctx().bHExtraitMemo(L"Client", L"*", m_clDossier.W(L"rien.bin").c_str())) << nErreur();
  EXPECT_FALSE(bExiste(m_clDossier.A("rien.bin")));
}

TEST_F(ContexteMemos, TheRawDataOfANonMemoItemIsRefusedWithNoDataAndSizeZero) {
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
  // Both outs start with values that a refusal has to overwrite; starting from null and 0, the
  // checks below would prove nothing.
  const void* p = reinterpret_cast<const void*>(1);
  unsigned int n = 7;
  EXPECT_FALSE(ctx().bGetMemoData(L"Client", L"Nom", &p, &n));
  EXPECT_EQ(nErreurLevee(), 71028u);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(ctx().bSetMemoData(L"Client", L"Photo", "abc", 3)) << nErreur();
  ASSERT_TRUE(ctx().bGetMemoData(L"Client", L"Photo", &p, &n)) << nErreur();
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(std::memcmp(p, "abc", 3), 0);
}

// The raw memo bytes written through the context and read back from the
// file, after the file was closed: an empty memo, every byte value (the
// zero among them), and one larger than a language string's 65,535 units.
TEST_F(ContexteMemos, TheRawMemoBytesWrittenThroughTheContextReadBackFromTheFile) {
  std::string sTous;
  for (int i = 0; i < 256; ++i) sTous.push_back(static_cast<char>(i));
  std::string sGrand(200003, '\0');
  // The i / 7 term keeps the pattern from repeating every 256 bytes, so a misplaced block shows
  // up. Byte 7 is (917 + 1) & 0xFF = 150, while byte 263 is (34453 + 37) & 0xFF = 186.
  for (std::size_t i = 0; i < sGrand.size(); ++i) sGrand[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  // The last entry is one zero byte, built by count; it must come back with size 1, distinct from
  // the empty memo at the front.
  const std::string tabOctets[] = {std::string(), sTous, sGrand, std::string(1, '\0')};
  i64 nId = 0;
  for (const std::string& sOctets : tabOctets) {
    SCOPED_TRACE(sOctets.size());
    ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr)) << nErreur();
    // The identifiers run from 1 in the order of the additions, to a table that starts empty.
    CAny clId = AnyEntier(9, static_cast<u64>(++nId));
    ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1)) << nErreur();
    ASSERT_TRUE(ctx().bSetMemoData(L"Client", L"Photo", sOctets.data(), static_cast<unsigned int>(sOctets.size())))
        << nErreur();
    ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreur();
  }
  ASSERT_TRUE(ctx().bHFerme(L"*")) << nErreur();
  nId = 0;
  for (const std::string& sOctets : tabOctets) {
    SCOPED_TRACE(sOctets.size());
    // Here the counter is a record number: the nth addition is expected in record n.
    ASSERT_TRUE(ctx().bHLit(L"Client", ++nId, 0)) << nErreur();
    const void* p = nullptr;
    // A size that no entry has, so the empty memo passes only if the call really writes 0.
    unsigned int n = 12345;
    ASSERT_TRUE(ctx().bGetMemoData(L"Client", L"Photo", &p, &n)) << nErreur();
    ASSERT_EQ(n, sOctets.size());
    // For an empty memo the pointer is left unchecked, and memcmp is not given one that may be
    // null.
    if (n != 0) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(std::memcmp(p, sOctets.data(), n), 0);
    }
  }
}

TEST_F(ContexteMemos, AnImageThatHoldsItsBytesIsSavedExactlyAndAnEmptyPathLeavesNoFile) {
  auto* pclImage = new CKLMemoImage();
  // The image is reference counted: this reference is held through all the saves and given back at
  // the end, in place of a delete.
  pclImage->dwAddRef();
  const char kOctets[] = {'a', 0, 'b', '\xFF'};
  pclImage->SetBinData(CKLBIN(reinterpret_cast<const unsigned char*>(kOctets), sizeof kOctets));
  const std::string sChemin = m_clDossier.A("sauve.bin");
  ASSERT_TRUE(ctx().bBinaireSauve(pclImage, m_clDossier.W(L"sauve.bin").c_str())) << nErreur();
  EXPECT_EQ(sLit(sChemin), std::string(kOctets, sizeof kOctets));
  // An empty path gives no file name to look for, so the folder's entries are counted before and
  // after.
  const std::size_t nFichiers = nFichiersDuDossier();
  EXPECT_FALSE(ctx().bBinaireSauve(pclImage, L""));
  EXPECT_EQ(nErreurLevee(), 71405u);
  EXPECT_EQ(nFichiersDuDossier(), nFichiers);
  EXPECT_FALSE(ctx().bBinaireSauve(pclImage, nullptr));
  EXPECT_EQ(nErreurLevee(), 71405u);
  // A path that cannot be written leaves no file either.
  EXPECT_FALSE(ctx().bBinaireSauve(pclImage, m_clDossier.W(L"absent/sauve.bin").c_str()));
  EXPECT_FALSE(bExiste(m_clDossier.A("absent/sauve.bin")));
  pclImage->dwRelease();
}

TEST_F(ContexteMemos, ALoadedImageDesignatesTheMemoWithoutOpeningTheFile) {
  CAny cl;
  ASSERT_TRUE(ctx().bBinaireCharge(&cl, L"photo.jpg", L"Inconnue", L"Photo")) << nErreur();
  ASSERT_EQ(cl.nGetTypeCode(), 30);
  void* p = nullptr;
  ASSERT_EQ(cl.pclGetKind()->nGetAdr(&p), 0);
  // nGetAdr yields the address of the slot that holds the object pointer, hence the extra
  // dereference. No reference is added, so the image is used only while cl lives.
  auto* pclImage = dynamic_cast<CKLMemoImage*>(*static_cast<CVJUnknown**>(p));
  ASSERT_NE(pclImage, nullptr);
  EXPECT_STREQ(pclImage->pszGetNomImage(), L"photo.jpg");
  EXPECT_STREQ(pclImage->pszGetNomTable(), L"Inconnue");
  EXPECT_STREQ(pclImage->pszGetNomRubrique(), L"Photo");
  EXPECT_NE(pclImage->dwGetEtat() & CKLMemoImage::kETAT_LOADTYPE1, 0u);
  // No access was opened for the table, so the load has only noted the names; the unknown table
  // becomes an error at the save below.
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Inconnue"), nullptr);
  // The wrong table shows when the memo is needed.
  EXPECT_FALSE(ctx().bBinaireSauve(pclImage, m_clDossier.W(L"x.bin").c_str()));
  EXPECT_EQ(nErreur(), 70018u);
  wchar_t* psz = nullptr;
  EXPECT_FALSE(ctx().bBinaireInfo(&psz, pclImage));
  EXPECT_EQ(psz, nullptr);
}

}  // namespace vj::test

namespace vj::test {

TEST_F(ContexteMemos, AnAttachedFileIsExtractedAndItsInformationRead) {
  // The length is explicit because the literal holds a zero: without it the string would stop
  // after the d.
  ASSERT_NO_FATAL_FAILURE(Ecrit(m_clDossier.A("source.bin"), std::string("d\0nn\xFE", 5)));
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
  ASSERT_TRUE(ctx().bHAttacheMemo(L"Client", L"Photo", m_clDossier.W(L"source.bin").c_str(), 23, L"une photo"))
      << nErreur();
  // The record was never added to the file, so the extraction works on the memo held by the
  // current record.
  ASSERT_TRUE(ctx().bHExtraitMemo(L"Client", L"Photo", m_clDossier.W(L"copie.bin").c_str())) << nErreur();
  EXPECT_EQ(sLit(m_clDossier.A("copie.bin")), std::string("d\0nn\xFE", 5));
  wchar_t* psz = nullptr;
  ASSERT_TRUE(ctx().bHInfoMemo(&psz, L"Client", L"Photo")) << nErreur();
  ASSERT_NE(psz, nullptr);
  EXPECT_NE(std::wstring(psz).find(L"une photo"), std::wstring::npos) << psz;
  // The context allocates the text and takes it back through FreeMemory. This has to happen before
  // psz is reused for the image's information below.
  ctx().FreeMemory(psz);
  // The same through an image that designates the memo.
  CAny cl;
  // This time the table exists, so the save that failed for an unknown table finds the attached
  // memo and writes the same five bytes.
  ASSERT_TRUE(ctx().bBinaireCharge(&cl, L"", L"Client", L"Photo"));
  void* p = nullptr;
  ASSERT_EQ(cl.pclGetKind()->nGetAdr(&p), 0);
  auto* pclImage = dynamic_cast<CKLMemoImage*>(*static_cast<CVJUnknown**>(p));
  ASSERT_NE(pclImage, nullptr);
  ASSERT_TRUE(ctx().bBinaireSauve(pclImage, m_clDossier.W(L"image.bin").c_str())) << nErreur();
  EXPECT_EQ(sLit(m_clDossier.A("image.bin")), std::string("d\0nn\xFE", 5));
  ASSERT_TRUE(ctx().bBinaireInfo(&psz, pclImage)) << nErreur();
  ASSERT_NE(psz, nullptr);
  EXPECT_NE(std::wstring(psz).find(L"une photo"), std::wstring::npos) << psz;
  ctx().FreeMemory(psz);
}

}  // namespace vj::test
