// Binary memos: the bin and info headers on disk, the write counter, the
// user info cap, attached files, extraction, the serialised forms, and the
// thumbnail section with the thumbnail values of the language.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/files/CFileMmo.h"
#include "db/clientserver/IServeurMemos.h"
#include "db/files/CMemoQBBinary.h"
#include "db/module/CXErrorModule7.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItem.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/ModuleInfo.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"

namespace vj::test {

namespace {

// Fixture for the tests that need a real file: each test gets a freshly created client.mmo in the
// temporary folder and a fake library shop in place of the global one.
class MemoBinaire : public FichiersQB {
 protected:
  // The fake shop takes the place of the static pointer before anything is opened, and the
  // previous pointer is kept for TearDown. CREATE_CREE with read and write access lets one test
  // write memos and read them back through the same m_clFic.
  void SetUp() override {
    FichiersQB::SetUp();
    m_pAncienShop = CInformationDLL::ms_piLibShop;
    CInformationDLL::ms_piLibShop = &m_clShop;
    m_pclImages = &m_clShop.ServeMainPnt();
    m_clFic.SetCryptKey(kCLE_TEST);
    m_clFic.xOpen(W(L"client.mmo").c_str(), L"", L"", false, 1, 1, CVJFile::FORMAT_AUCUN,
                  IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr, 0);
  }
  // ms_piLibShop is static and outlives the fixture. Left as it is, it would point to the
  // destroyed m_clShop when the next test runs.
  void TearDown() override {
    m_clFic.Close();
    CInformationDLL::ms_piLibShop = m_pAncienShop;
  }
  // A file of the temporary folder holding the bytes.
  std::wstring sFichier(const wchar_t* pszNom, const std::string& s) {
    // The name is narrowed one wchar_t to one char, so pszNom must be plain ASCII. The "wb" mode
    // keeps the bytes exactly as given, and the return value is the full wide path for the memo
    // calls.
    FILE* f = std::fopen(A(std::string(pszNom, pszNom + std::wcslen(pszNom)).c_str()).c_str(), "wb");
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
    return W(pszNom);
  }
  // Built from pointer and size, not as a C string, because the contents compared here can hold
  // zero bytes.
  static std::string sContenu(const CMemo& cl) {
    return std::string(reinterpret_cast<const char*>(cl.xpbyGetBuf()), cl.xdwGetSize());
  }
  // The memo given the bytes and written to the file.
  void Ecrit(CMemoQB& cl, const char* p, u32 n) {
    // The memo is tied to the file and filled before xSet writes it. Afterwards cl.oGetOffset() is
    // the place from which the tests read it back.
    cl.SetFile(&m_clFic);
    cl.SetData(reinterpret_cast<const u8*>(p), n);
    m_clFic.xSet(nullptr, &cl);
  }
  // A binary memo of the item read back from o with its info header.
  void Relit(CMemoQBBinary& cl, i64 o) {
    // The order matters: xRead fetches the chain at o, xReadHeader takes the bin header from it,
    // and that header carries the offset of the info block which xReadInfoHeader needs.
    cl.SetFile(&m_clFic);
    cl.xRead(o);
    cl.xReadHeader();
    cl.xReadInfoHeader(L"CLIENT", true, true);
  }

  // Members are built in this order and destroyed in reverse. m_alloc must therefore precede
  // m_installe, which takes its address, and m_clFic comes last so that it goes away while the
  // allocator is still installed.
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  CFakeLibShop m_clShop;
  ILibShop* m_pAncienShop = nullptr;
  // Points into m_clShop and is not owned. Tests use it to make the fake image component fail or
  // disappear, and to count the images made.
  CFakeMainPnt* m_pclImages = nullptr;
  CFileMmo m_clFic;
};

// An item with thumbnail types of these maximum widths (height 50; width 0
// makes a type that is not of image kind).
CItem clItemVignettes(std::vector<u16> tabLargeurs) {
  // The position of a width in tabLargeurs is the index later given to bGetThumb: with {64, 13,
  // 200}, index 2 is the type 200 wide. The memos keep a pointer to the item, so callers hold it
  // in a local that outlives them.
  CItem cl(L"PHOTO", CItem::TYPE_MEMO_BINAIRE, 8);
  cl.m_nOptions = CMemoQBBinary::kITEM_VIGNETTES;
  for (u16 w : tabLargeurs) cl.m_tabThumbnails.push_back({0, static_cast<u16>(w == 0 ? 2 : 1), w, 50, 0, 0});
  return cl;
}

// The cast is unchecked, so the value must already hold a CKLBIN. An empty one is answered apart,
// without using its data pointer.
std::string sOctets(const CAny& cl) {
  const CKLBIN* p = static_cast<const CKLBIN*>(cl.pGetValeur());
  return p->nGetTaille() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(p->pbyGet()), p->nGetTaille());
}

}  // namespace

// Writes the same memo twice to see the counter reach 2, then checks the header bytes on disk and
// the values read back by a second memo.
TEST_F(MemoBinaire, HeadersCounterAndUserInfo) {
  CMemoQBBinary cl;
  cl.SetFile(&m_clFic);
  cl.SetRecNum(9);
  cl.SetData(reinterpret_cast<const u8*>("\x01\x02\x03"), 3);
  // 70000 characters are more than the cap of 65535, the largest value of 16 bits. The second text
  // uses another letter, so the reread also shows that the first was replaced.
  cl.xSetUserInfo(std::wstring(70000, L'x').c_str());
  m_clFic.xSet(nullptr, &cl);
  cl.SetData(reinterpret_cast<const u8*>("\x01\x02\x03\x04"), 4);
  cl.xSetUserInfo(std::wstring(70000, L'y').c_str());
  m_clFic.xSet(nullptr, &cl);
  EXPECT_EQ(std::wcslen(cl.vpszGetUserInfo()), 65535u);
  const std::vector<u8> tab = tabLit(A("client.mmo"));
  // The bin header starts 21 bytes after the memo's offset. Its first 19 bytes are counter (4),
  // kind (1), record (8), item (2) and size (4), low byte first: 0D is kind 13 and 04 00 00 00 is
  // size 4.
  const u8* p = tab.data() + cl.oGetOffset() + 21;
  // Counter 2, kind 13, record 9, item 0, size 4, then the info offset.
  EXPECT_EQ(Hex(p, 19), "02 00 00 00 0D 09 00 00 00 00 00 00 00 00 00 04 00 00 00");
  i64 oInfo;
  // Copied out because p + 19 need not be aligned for an i64. These 8 bytes bring the header to
  // 27.
  std::memcpy(&oInfo, p + 19, 8);
  EXPECT_EQ(oInfo, cl.oGetInfoOffset());

  CMemoQBBinary clLu;
  Relit(clLu, cl.oGetOffset());
  EXPECT_EQ(sContenu(clLu), std::string("\x01\x02\x03\x04"));
  EXPECT_EQ(clLu.stGetBinHeader().stTexte.nCompteur, 2u);
  EXPECT_EQ(clLu.llGetRecNum(), 9);
  EXPECT_EQ(std::wstring(clLu.vpszGetUserInfo()), std::wstring(65535, L'y'));
  // No file was ever attached, so the name is a null pointer and not an empty string.
  EXPECT_EQ(clLu.vpszGetFileName(), nullptr);
  EXPECT_TRUE(clLu.bHeaderInitialized());
}

// Two cases that must not be confused: an empty memo is not stored at all, while a chain of
// another kind raises an error.
TEST_F(MemoBinaire, EmptyMemoAndForeignKind) {
  CMemoQBBinary cl;
  cl.SetFile(&m_clFic);
  // Taken before the write, so that the equal size afterwards proves that nothing was appended. An
  // offset of -1 stands for a memo with no place in the file.
  const i64 nTaille = m_clFic.xoGetSize();
  cl.SetData(nullptr, 0);
  m_clFic.xSet(nullptr, &cl);
  EXPECT_EQ(cl.oGetOffset(), -1);
  EXPECT_EQ(m_clFic.xoGetSize(), nTaille);
  // A text memo's chain read as a binary memo: damage, not an empty memo.
  CMemoQBText clTexte;
  // The text has 34 bytes, more than the 27 of a bin header, so the chain is not refused merely
  // for being too short.
  Ecrit(clTexte, "un texte assez long pour le header", 34);
  CMemoQBBinary clLu;
  clLu.SetFile(&m_clFic);
  EXPECT_EQ(nErreurDe([&] { clLu.xRead(clTexte.oGetOffset()); }), 71404u);
}

TEST_F(MemoBinaire, AttachedFileIsStreamedAndExtracted) {
  std::string s(3000000, 0);
  // The low byte of i * 7 repeats only every 256 bytes: i = 37 gives 259, stored as 3. A block
  // lost, swapped or shifted changes the content unless the shift is a multiple of 256.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 7);
  const std::wstring sSource = sFichier(L"photo.jpg", s);
  CMemoQBBinary cl;
  cl.SetFile(&m_clFic);
  // Attaching only notes the file; its bytes are read when xSet writes the memo. That is why the
  // size in memory is still 0 afterwards while the header says 3000000.
  cl.xAttachFileToMemo(sSource.c_str(), CMemoE::USERMEMO_IMG, 4, 0);
  EXPECT_TRUE(cl.bReadAttachedFile());
  m_clFic.xSet(nullptr, &cl);
  EXPECT_EQ(cl.xdwGetSize(), 0u);
  EXPECT_EQ(cl.vxdwGetSizeInHeader(), 3000000u);

  CMemoQBBinary clLu;
  Relit(clLu, cl.oGetOffset());
  EXPECT_EQ(sContenu(clLu), s);
  EXPECT_EQ(std::wstring(clLu.vpszGetFileName()), sSource);
  EXPECT_EQ(clLu.veGetUserType(), CMemoE::USERMEMO_IMG);
  EXPECT_EQ(clLu.vdwGetBinaryType(), 4u);

  const std::wstring sCible = W(L"copie.jpg");
  CMemoQBBinary clExtrait;
  clExtrait.SetFile(&m_clFic);
  // clExtrait has read nothing beforehand: the extraction finds the headers and the content from
  // the offset alone.
  clExtrait.xExtractFileFromMemo(L"CLIENT", cl.oGetOffset(), sCible.c_str());
  const std::vector<u8> tab = tabLit(A("copie.jpg"));
  EXPECT_EQ(std::string(tab.begin(), tab.end()), s);
}

// With a null target the file name comes from the info header, so the memo needs a stored name,
// and only the last component of that name is used.
TEST_F(MemoBinaire, ExtractionWithoutTargetStaysInTheCurrentDirectory) {
  CMemoQBBinary cl;
  Ecrit(cl, "abc", 3);
  // Without a stored name: 71405 and no file.
  CMemoQBBinary clSans;
  clSans.SetFile(&m_clFic);
  EXPECT_EQ(nErreurDe([&] { clSans.xExtractFileFromMemo(L"CLIENT", cl.oGetOffset(), nullptr); }), 71405u);
  // A stored path elsewhere: only its last component, here.
  cl.vxSetInfoAsAttachedFile(L"/tmp/ailleurs/../nom.bin", CMemoE::USERMEMO_BIN, 0, 3, 1000000, nullptr);
  cl.SetModified(true);
  m_clFic.xSet(nullptr, &cl);
  char szAvant[4096];
  ASSERT_NE(::getcwd(szAvant, sizeof(szAvant)), nullptr);
  ASSERT_EQ(::chdir(A("").c_str()), 0);
  CMemoQBBinary clExtrait;
  clExtrait.SetFile(&m_clFic);
  // The current directory belongs to the whole process. The error code is kept in n and checked
  // only after the old directory is back, so a failing check cannot leave later tests in the
  // temporary folder.
  const unsigned int n = nErreurDe([&] { clExtrait.xExtractFileFromMemo(L"CLIENT", cl.oGetOffset(), nullptr); });
  ASSERT_EQ(::chdir(szAvant), 0);
  EXPECT_EQ(n, 0u);
  const std::vector<u8> tab = tabLit(A("nom.bin"));
  EXPECT_EQ(std::string(tab.begin(), tab.end()), "abc");
  EXPECT_EQ(clExtrait.xsCheminExtraction(nullptr), L"nom.bin");
}

// Two limits on a name that comes from the memo and not from the caller: a control character gives
// 71405, and an existing symbolic link is not written through.
TEST_F(MemoBinaire, AStoredNameWithAControlCharacterOrALinkThereIsRefused) {
  CMemoQBBinary cl;
  Ecrit(cl, "abc", 3);
  cl.vxSetInfoAsAttachedFile(L"/tmp/nom\nfaux.bin", CMemoE::USERMEMO_BIN, 0, 3, 1000000, nullptr);
  EXPECT_EQ(nErreurDe([&] { (void)cl.xsCheminExtraction(nullptr); }), 71405u);
  // A name given by the caller is the caller's.
  EXPECT_EQ(cl.xsCheminExtraction(L"a\tb"), L"a\tb");
  cl.vxSetInfoAsAttachedFile(L"/tmp/lien.bin", CMemoE::USERMEMO_BIN, 0, 3, 1000000, nullptr);
  cl.SetModified(true);
  m_clFic.xSet(nullptr, &cl);
  { std::FILE* pf = std::fopen(A("cible.txt").c_str(), "wb"); ASSERT_NE(pf, nullptr); std::fputs("intact", pf); std::fclose(pf); }
  // lien.bin is the last component of the stored name and points to cible.txt. An extraction that
  // followed the link would overwrite that file, whose text is compared at the end.
  ASSERT_EQ(::symlink(A("cible.txt").c_str(), A("lien.bin").c_str()), 0);
  char szAvant[4096];
  ASSERT_NE(::getcwd(szAvant, sizeof(szAvant)), nullptr);
  ASSERT_EQ(::chdir(A("").c_str()), 0);
  CMemoQBBinary clExtrait;
  clExtrait.SetFile(&m_clFic);
  bool bLeve = false;
  // The exception is caught here and kept as a flag because the old directory must be restored
  // before any check can leave the test.
  try {
    clExtrait.xExtractFileFromMemo(L"CLIENT", cl.oGetOffset(), nullptr);
  } catch (const CXError&) {
    bLeve = true;  // the system's refusal to follow the link
  }
  ASSERT_EQ(::chdir(szAvant), 0);
  EXPECT_TRUE(bLeve);
  const std::vector<u8> tab = tabLit(A("cible.txt"));
  // The old text is still whole, so the target was neither truncated nor written before the
  // refusal.
  EXPECT_EQ(std::string(tab.begin(), tab.end()), "intact");
}

// Attaching a missing file does not fail, since nothing is read yet. The error appears in xSet,
// and the memo keeps the offset -1.
TEST_F(MemoBinaire, AnAttachedFileThatCannotBeReadIsAnError) {
  CMemoQBBinary cl;
  cl.SetFile(&m_clFic);
  cl.xAttachFileToMemo(W(L"absent.bin").c_str(), CMemoE::USERMEMO_BIN, 0, 0);
  bool bLeve = false;
  try {
    m_clFic.xSet(nullptr, &cl);
  } catch (const CXError& e) {
    // Either code will do: the failure may be reported with the system's number or with one of the
    // program's own.
    bLeve = e.dwGetSystemErrorCode() != 0 || e.nGetUserErrorCode() != 0;
  }
  EXPECT_TRUE(bLeve);
  EXPECT_EQ(cl.oGetOffset(), -1);
}

TEST_F(MemoBinaire, SerialisedForms) {
  CMemoQBBinary cl;
  cl.SetData(reinterpret_cast<const u8*>("xy"), 2);
  CVJBuffer clLocal(0, 100);
  ASSERT_TRUE(cl.bSerialize(&clLocal, 0));
  // Tag, kind, length, content, 27 + 13 header bytes, a null user info.
  ASSERT_GE(clLocal.dwGetSize(), 1u + 1 + 4 + 2 + 40 + 1);
  // 05 is the tag, 0D the kind, 02 00 00 00 the length and 78 79 the letters "xy". With 40 header
  // bytes after these 8, the user info starts at 48.
  EXPECT_EQ(Hex(clLocal.pGetBuffer(), 8), "05 0D 02 00 00 00 78 79");
  EXPECT_EQ(clLocal.pGetBuffer()[48], 0);  // no user info
  EXPECT_EQ(clLocal.pGetBuffer()[48 + 1 + 16], 0);  // no file name
  cl.vxSetInfoAsAttachedFile(L"a.png", CMemoE::USERMEMO_IMG, 3, 2, 77, L"note");
  // One pass for each pair of writer and reader: 0 is the plain form, 1 the CS form, 2 the old CS
  // form. A buffer must be read by the counterpart of its writer.
  for (int nForme = 0; nForme < 3; ++nForme) {
    CVJBuffer clBuffer(0, 100);
    if (nForme == 0) cl.bSerialize(&clBuffer, 0);
    if (nForme == 1) cl.bSerializeCS(&clBuffer, nullptr, 0);
    if (nForme == 2) cl.bSerializeCSOld(&clBuffer, 0);
    // Skips the tag: the readers expect to start at the byte after it.
    clBuffer.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CMemoQBBinary clLu;
    const bool b = nForme == 0 ? clLu.bDeserialize(&clBuffer, 0)
                   : nForme == 1 ? clLu.bDeserializeCS(&clBuffer, nullptr, 0)
                                 : clLu.bDeserializeCSOld(&clBuffer, 0);
    ASSERT_TRUE(b) << nForme;
    EXPECT_EQ(sContenu(clLu), "xy");
    EXPECT_EQ(std::wstring(clLu.vpszGetFileName()), L"a.png") << nForme;
    EXPECT_EQ(std::wstring(clLu.vpszGetUserInfo()), L"note");
    EXPECT_EQ(clLu.stGetInfoHeader().nTemps, 77u);
    // Nothing is left over: the reader consumed exactly what the writer produced, so a value
    // placed after the memo would be found.
    EXPECT_EQ(clBuffer.dwGetReste(), 0u);
    // Every shorter form is refused.
    for (u64 n = 1; n < clBuffer.dwGetSize(); n += 7) {
      CVJBuffer clCourt(0, 100);
      clCourt.Set(clBuffer.pGetBuffer(), static_cast<unsigned long>(n));
      clCourt.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
      CMemoQBBinary clCoupe;
      const bool bCoupe = nForme == 0 ? clCoupe.bDeserialize(&clCourt, 0)
                          : nForme == 1 ? clCoupe.bDeserializeCS(&clCourt, nullptr, 0)
                                        : clCoupe.bDeserializeCSOld(&clCourt, 0);
      EXPECT_FALSE(bCoupe) << nForme << " " << n;
    }
  }
}

TEST_F(MemoBinaire, ThumbnailsWithAFailedSecondType) {
  // Makes the fake component fail for the type 13 wide, the second one, so that a failure lies
  // between two successes.
  m_pclImages->m_nLargeurEchec = 13;
  const CItem clItem = clItemVignettes({64, 13, 200});
  CMemoQBBinary cl(&clItem);
  Ecrit(cl, "image", 5);
  CMemoQBBinary clLu(&clItem);
  Relit(clLu, cl.oGetOffset());
  ASSERT_TRUE(clLu.bThumbnailLoaded());
  const CKLBIN& clStore = clLu.clGetThumbnails();
  // The checks below read up to index 10, so the size is asserted first.
  ASSERT_GT(clStore.nGetTaille(), 11);
  // The first byte tells what follows: 1 for thumbnails, 2 for a text saying why there are none.
  EXPECT_EQ(clStore.pbyGet()[0], 1);
  EXPECT_EQ(clStore.pbyGet()[1 + 8], 3);      // three types
  // One bit for each type from the highest down: 0xA0 is 1010 0000, so types 0 and 2 have an image
  // and type 1 does not.
  EXPECT_EQ(clStore.pbyGet()[1 + 9], 0xA0);   // the first and the third
  CAny clValeur;
  clLu.bGetThumb(L"CLIENT", CMemoQBBinary::THUMB_IMAGE, 0, &clValeur, 0, 0, 0);
  EXPECT_EQ(sOctets(clValeur), "IMG 64x50");
  // A type that failed gives an empty binary value here. The reason is asked for separately, with
  // THUMB_ERREUR.
  clLu.bGetThumb(L"CLIENT", CMemoQBBinary::THUMB_IMAGE, 1, &clValeur, 0, 0, 0);
  EXPECT_EQ(clValeur.nGetTypeCode(), 28);
  EXPECT_EQ(sOctets(clValeur), "");
  clLu.bGetThumb(L"CLIENT", CMemoQBBinary::THUMB_ERREUR, 1, &clValeur, 0, 0, 0);
  EXPECT_EQ(clValeur.nGetTypeCode(), 110);
  CXYString<wchar_t> cs;
  clValeur.__nFillString(&cs, nullptr);
  EXPECT_NE(std::wstring(cs.pszGet()).find(L"The thumbnail cannot be made."), std::wstring::npos);
  EXPECT_NE(std::wstring(cs.pszGet()).find(L"PHOTO"), std::wstring::npos);
  // The count includes the failed type, hence 3. Index 3 is past the last type (0 to 2) and gives
  // 0.
  clLu.bGetThumb(L"CLIENT", CMemoQBBinary::THUMB_NOMBRE, 0, &clValeur, 0, 0, 0);
  EXPECT_EQ(*static_cast<const int*>(clValeur.pGetValeur()), 3);
  clLu.bGetThumb(L"CLIENT", CMemoQBBinary::THUMB_NOMBRE, 3, &clValeur, 0, 0, 0);
  EXPECT_EQ(*static_cast<const int*>(clValeur.pGetValeur()), 0);
  // 64 x 50 is high enough for mode 0 (d = 10); mode 3 wants both.
  clLu.bGetThumb(L"CLIENT", CMemoQBBinary::THUMB_MEILLEURE, 0, &clValeur, 100, 40, 0);
  EXPECT_EQ(sOctets(clValeur), "IMG 64x50");
  // 64 x 50 is 36 short of the width 100, so mode 3 rejects it; 200 x 50 covers both 100 and 40.
  clLu.bGetThumb(L"CLIENT", CMemoQBBinary::THUMB_MEILLEURE, 0, &clValeur, 100, 40, 3);
  EXPECT_EQ(sOctets(clValeur), "IMG 200x50");
  // Written again, the loaded thumbnails travel as they are.
  const int nImages = m_pclImages->m_nImages;
  clLu.SetModified(true);
  m_clFic.xSet(nullptr, &clLu);
  EXPECT_EQ(m_pclImages->m_nImages, nImages);
}

// The memo is still written when no image can be made. The section then holds the reason, which
// THUMB_ERREUR gives back, and the image itself reads as empty.
TEST_F(MemoBinaire, WithoutTheImageComponentTheSectionTellsWhy) {
  m_pclImages->m_bDisponible = false;
  const CItem clItem = clItemVignettes({64});
  CMemoQBBinary cl(&clItem);
  Ecrit(cl, "image", 5);
  CMemoQBBinary clLu(&clItem);
  Relit(clLu, cl.oGetOffset());
  ASSERT_GT(clLu.clGetThumbnails().nGetTaille(), 1);
  EXPECT_EQ(clLu.clGetThumbnails().pbyGet()[0], 2);
  CAny clValeur;
  clLu.bGetThumb(L"CLIENT", CMemoQBBinary::THUMB_ERREUR, 0, &clValeur, 0, 0, 0);
  CXYString<wchar_t> cs;
  clValeur.__nFillString(&cs, nullptr);
  EXPECT_NE(std::wstring(cs.pszGet()).find(L"not available"), std::wstring::npos);
  clLu.bGetThumb(L"CLIENT", CMemoQBBinary::THUMB_IMAGE, 0, &clValeur, 0, 0, 0);
  EXPECT_EQ(sOctets(clValeur), "");
}

TEST_F(MemoBinaire, ADamagedThumbnailSectionIsRefused) {
  const CItem clItem = clItemVignettes({64, 80});
  CMemoQBBinary cl(&clItem);
  Ecrit(cl, "image", 5);
  // Open the info segment, change one byte of the section, write it back.
  CVJBuffer* pclBuffer = m_clFic.pclGetBuffer();
  CMemoQBBinary clLecteur(&clItem);
  clLecteur.SetFile(&m_clFic);
  CMemoBlock::eMEMOBLOCKTYPE e = CMemoBlock::MEMOBLOCK_INCONNU;
  // The block is stored encoded. It is read into the file's own buffer with coding counted from
  // byte 0, then decoded whole before its bytes mean anything.
  pclBuffer->DefineFirstCodedByte(0);
  clLecteur.xoReadBlock(pclBuffer, cl.oGetInfoOffset(), &e);
  ASSERT_TRUE(pclBuffer->__UncodeBuffer());
  // Copied out because the buffer belongs to the file. The changes below touch only this vector,
  // and the section is handed directly to __xReadThumbnail.
  std::vector<u8> tab(pclBuffer->pGetBuffer(), pclBuffer->pGetBuffer() + pclBuffer->dwGetSize());
  tab.back() ^= 0x01;
  // The info segment begins with 13 header bytes; this memo has no user info and no file name, and
  // the section follows.
  std::vector<u8> tabSection(tab.begin() + 13, tab.end());
  CMemoQBBinary clAutre(&clItem);
  clAutre.SetFile(&m_clFic);
  u32 nPos = 0;
  EXPECT_EQ(nErreurDe([&] { clAutre.__xReadThumbnail(L"CLIENT", tabSection.data(), static_cast<u32>(tabSection.size()), &nPos); }),
            71404u);
  // Flipping the same bit again restores the section. That it is now accepted shows that the
  // single bit caused the refusal.
  tabSection.back() ^= 0x01;
  // nPos is the reading position, passed by address, so it goes back to 0 before each attempt.
  nPos = 0;
  EXPECT_EQ(nErreurDe([&] { clAutre.__xReadThumbnail(L"CLIENT", tabSection.data(), static_cast<u32>(tabSection.size()), &nPos); }),
            0u);
  // Cut short: refused too.
  nPos = 0;
  EXPECT_EQ(nErreurDe([&] { clAutre.__xReadThumbnail(L"CLIENT", tabSection.data(), 20, &nPos); }), 71404u);
}

// The result is an index, or -1 when nothing is large enough. For 100 x 100, mode 0 is content
// with one side: 128 x 96 is 28 over in width and beats 200 x 200, which is 100 over. Mode 3 needs
// both sides, so only 200 x 200 remains.
TEST(Vignettes, BestFit) {
  const std::vector<std::pair<u32, u32>> tab = {{64, 64}, {128, 96}, {200, 200}};
  EXPECT_EQ(CMemoQBBinary::s_nMeilleureVignette(tab, 100, 100, 0), 1);
  EXPECT_EQ(CMemoQBBinary::s_nMeilleureVignette(tab, 100, 100, 3), 2);
  EXPECT_EQ(CMemoQBBinary::s_nMeilleureVignette(tab, 300, 300, 0), -1);
  // An exact fit wins over both a larger type before it and a near one after it.
  const std::vector<std::pair<u32, u32>> tabExact = {{128, 96}, {100, 100}, {101, 100}};
  EXPECT_EQ(CMemoQBBinary::s_nMeilleureVignette(tabExact, 100, 100, 0), 1);
}

// Whole groups of four bytes are added as 32-bit words, low byte first, and the rest one by one:
// 01 00 00 00 is 1, then 5 and 6, in all 12. Four bytes FF make one word, where adding bytes would
// give only 1020.
TEST(Vignettes, ChecksumIsWordsThenBytes) {
  const u8 aby[6] = {1, 0, 0, 0, 5, 6};
  EXPECT_EQ(CMemoQBBinary::s_dwChecksumVignettes(aby, 6), 1u + 5 + 6);
  const u8 abyHaut[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(CMemoQBBinary::s_dwChecksumVignettes(abyHaut, 4), 0xFFFFFFFFu);
}

}  // namespace vj::test

namespace vj::test {

namespace {

// A server connection that answers the thumbnails the test gives it.
class CFakeServeurMemos : public IServeurMemos {
 public:
  // Answers only for the two functions the tests switch; any other number is reported as not
  // supported.
  bool bIsFoncSupported(int n) const override {
    return (n == kFONC_VIGNETTES && m_bVignettes) || (n == kFONC_UNICODE && m_bUnicode);
  }
  const wchar_t* vpszGetPeerComputerName() const override { return L"serveur"; }
  const wchar_t* pszGetDefaultDatabase() const override { return L"BASE_CLIENTS"; }
  // Counts each request first, so a test can prove that none was made. The store is filled even
  // for an error reply, which lets a test check that the error prevails.
  u32 dwGetThumb(const wchar_t*, i64, CKLBIN* pclStore, CXError* pclErreur) override {
    ++m_nDemandes;
    if (m_nReponse == kREPONSE_ERREUR) pclErreur->SetUserError(&gstMyModuleInfo7, 71404u, L"");
    pclStore->nAssign(m_tabStore.data(), static_cast<int>(m_tabStore.size()), 0);
    return m_nReponse;
  }
  bool m_bVignettes = true;
  bool m_bUnicode = true;
  u32 m_nReponse = kVIGNETTES_RECUES;
  // Handed over byte for byte. The tests put the leading byte, 1 or 2, in it themselves.
  std::vector<u8> m_tabStore;
  int m_nDemandes = 0;
};

// No memo file is needed here: the thumbnails come from the fake connection.
class VignettesServeur : public CTestAllocateurCompte {};

}  // namespace

// When the server lacks the function, the memo makes its own section, type 2, with a text naming
// the database. It counts as loaded, and the second call sends nothing either.
TEST_F(VignettesServeur, AServerWithoutThumbnailsIsAskedNothing) {
  const CItem clItem = clItemVignettes({64});
  CMemoQBBinary cl(&clItem);
  CFakeServeurMemos clServeur;
  clServeur.m_bVignettes = false;
  cl.vxGetThumbFromServer(&clServeur, 3);
  cl.vxGetThumbFromServer(&clServeur, 3);
  EXPECT_EQ(clServeur.m_nDemandes, 0);
  EXPECT_TRUE(cl.bThumbnailLoaded());
  ASSERT_GT(cl.clGetThumbnails().nGetTaille(), 1);
  EXPECT_EQ(cl.clGetThumbnails().pbyGet()[0], 2);
  const std::wstring s(reinterpret_cast<const wchar_t*>(cl.clGetThumbnails().pbyGet() + 1));
  EXPECT_NE(s.find(L"BASE_CLIENTS"), std::wstring::npos);
}

TEST_F(VignettesServeur, TheServersThumbnailsAndTexts) {
  const CItem clItem = clItemVignettes({64});
  CFakeServeurMemos clServeur;
  clServeur.m_tabStore = {1, 2, 3};
  CMemoQBBinary cl(&clItem);
  cl.vxGetThumbFromServer(&clServeur, 3);
  EXPECT_TRUE(cl.bThumbnailLoaded());
  EXPECT_EQ(cl.clGetThumbnails().nGetTaille(), 3);
  // An error text in UTF-8 becomes wide characters.
  clServeur.m_tabStore = {2, 0xC3, 0xA9, 't', 0};
  CMemoQBBinary clTexte(&clItem);
  clTexte.vxGetThumbFromServer(&clServeur, 3);
  // (The wide text starts at the buffer's second byte: copied out to be
  // read where wide characters may be.)
  const auto& clVignettes = clTexte.clGetThumbnails();
  ASSERT_GE(clVignettes.nGetTaille(), 1);
  // The size without the leading byte, in wide characters. The terminating zero is among them,
  // which is why the comparison goes through c_str().
  std::wstring sTexte((clVignettes.nGetTaille() - 1) / sizeof(wchar_t), L'\0');
  std::memcpy(sTexte.data(), clVignettes.pbyGet() + 1, sTexte.size() * sizeof(wchar_t));
  EXPECT_EQ(std::wstring(sTexte.c_str()), L"\u00e9t");
  // A reply that carries an error throws it.
  clServeur.m_nReponse = IServeurMemos::kREPONSE_ERREUR;
  CMemoQBBinary clErreur(&clItem);
  EXPECT_EQ(nErreurDe([&] { clErreur.vxGetThumbFromServer(&clServeur, 3); }), 71404u);
  EXPECT_FALSE(clErreur.bThumbnailLoaded());
}

}  // namespace vj::test

namespace vj::test {

TEST_F(MemoBinaire, AFileLoadedIntoMemoryAndItsDescriptions) {
  const std::wstring sChemin = sFichier(L"son.wav", "RIFF....");
  CMemoQBBinary cl;
  // Unlike xAttachFileToMemo, this brings the file's 8 bytes into memory at once. No write to the
  // .mmo is needed before the content can be read.
  cl.vxSetData(sChemin.c_str(), L"wav", L"une note");
  EXPECT_EQ(sContenu(cl), "RIFF....");
  EXPECT_EQ(cl.veGetUserType(), CMemoE::USERMEMO_WAV);
  EXPECT_TRUE(cl.bAttachedFile() && cl.bAttachedFileLoaded());
  EXPECT_NE(cl.vlGetFileTime(), 0u);
  const std::wstring sLong(cl.xcsInfoLong().pszGet());
  // rfind with position 0 tests the start only. The time that follows the size depends on the run,
  // so the middle is left unchecked and the note is looked for in the last 9 characters, its tab
  // included.
  EXPECT_EQ(sLong.rfind(L"WAV\t" + sChemin + L"\t8\t", 0), 0u) << sLong;
  EXPECT_EQ(sLong.substr(sLong.size() - 9), L"\tune note");
  // The short form of the same memo says BIN and leaves the name, time and note empty, though the
  // tabs remain.
  EXPECT_EQ(std::wstring(cl.xcsInfoShort().pszGet()), L"BIN\t\t8\t\t\t");
  // Both start at 1 so that the zeros afterwards show that the failed call cleared them.
  u32 nTemps = 1;
  u32 nTaille = 1;
  EXPECT_FALSE(CMemoQBBinary::_xbGetInfoFile(W(L"absent").c_str(), &nTemps, &nTaille));
  EXPECT_EQ(nTemps + nTaille, 0u);
  CMemoQBBinary clSansNom;
  clSansNom.SetData(reinterpret_cast<const u8*>("abcd"), 4);
  EXPECT_EQ(std::wstring(clSansNom.xcsInfoLong().pszGet()), L"BIN\t\t4\t\t\t");
}

}  // namespace vj::test

namespace vj::test {

// Follows the order of a send: open the attached file, take the first block, then ask for the rest
// by position until the end closes the file.
TEST_F(MemoBinaire, AnAttachedFileIsSentInParts) {
  std::string s(5000, 0);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 13);
  const std::wstring sChemin = sFichier(L"envoi.bin", s);
  CMemoQBBinary cl;
  cl.xAttachFileToMemo(sChemin.c_str(), CMemoE::USERMEMO_BIN, 0, 0);
  u32 nTaille = 0;
  cl.xOpenAttachedFile(&nTaille);
  EXPECT_EQ(nTaille, 5000u);
  EXPECT_TRUE(cl.bAttachedFileLoaded());
  EXPECT_EQ(cl.vxdwGetSizeInHeader(), 5000u);
  CVJBuffer clPremier(0, 100);
  // The limit of 1000 cuts the first block; the next request therefore starts at position 1000.
  cl.xGetFirstBlockAttached(&clPremier, 1000);
  ASSERT_EQ(clPremier.dwGetSize(), 1000u);
  EXPECT_EQ(std::memcmp(clPremier.pGetBuffer(), s.data(), 1000), 0);
  CSimpleBuffer clPart;
  cl.vxGetBlock(1000, 2500, &clPart);
  ASSERT_EQ(clPart.nGetSize(), 2500u);
  EXPECT_EQ(std::memcmp(clPart.pGetData(), s.data() + 1000, 2500), 0);
  EXPECT_TRUE(cl.bAttachedFileLoaded());
  // The last part closes the file.
  cl.vxGetBlock(3500, 9000, &clPart);
  ASSERT_EQ(clPart.nGetSize(), 1500u);
  EXPECT_EQ(std::memcmp(clPart.pGetData(), s.data() + 3500, 1500), 0);
  EXPECT_FALSE(cl.bAttachedFileLoaded());
  // Prepared for a send in one piece, the file is in the content.
  cl.vxPrepareMemoForSend();
  EXPECT_EQ(sContenu(cl), s);
  EXPECT_TRUE(cl.bAttachedFileLoaded());
}

}  // namespace vj::test

namespace vj::test {

TEST_F(MemoBinaire, ContextCopiesShareTheContentAndRecordThePair) {
  // Maps each original to its copy by address. The hash and comparison functions are set before
  // the first element goes in, as the lookup depends on both.
  CHashTableBounce clCopies(0);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  const CItem clItem = clItemVignettes({64});
  const CItem clItemCopie = clItemVignettes({64});
  // The item's pair is recorded before the memo is copied, so the table already knows the copy's
  // item.
  clCopies.xAddElement(const_cast<CItem*>(&clItem), const_cast<CItem*>(&clItemCopie));
  CMemoQBBinary cl(&clItem);
  cl.SetFile(&m_clFic);
  cl.SetData(reinterpret_cast<const u8*>("abc"), 3);
  cl.vxSetInfoAsAttachedFile(L"a.png", CMemoE::USERMEMO_IMG, 0, 3, 5, L"note");
  // The caller owns the copy returned and deletes it below.
  CMemoQBBinary* pcl = cl.vxpclCopyContext(nullptr, &clCopies);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->xpbyGetBuf(), cl.xpbyGetBuf());  // shared, not copied
  EXPECT_EQ(pcl->pclGetFile(), &m_clFic);
  EXPECT_EQ(std::wstring(pcl->vpszGetFileName()), L"a.png");
  EXPECT_TRUE(pcl->bIsModified());
  void* p = nullptr;
  // The copy also entered itself in the table: a later search for cl's address gives pcl.
  ASSERT_TRUE(clCopies.bGetElement(&cl, &p, nullptr));
  EXPECT_EQ(p, pcl);
  CMemoQBText clTexte;
  clTexte.SetRecNum(12);
  CMemoQBText* pclTexte = clTexte.vxpclCopyContext(nullptr, &clCopies);
  ASSERT_NE(pclTexte, nullptr);
  EXPECT_EQ(pclTexte->llGetRecNum(), 12);
  delete pclTexte;
  delete pcl;
}

}  // namespace vj::test
