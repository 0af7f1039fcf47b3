// The client/server forms of the records: their bytes, the round trips of
// both kinds, the memo list a server's message carries, and damaged forms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CStrMemAlloc.h"

namespace vj {

namespace {

using test::FakeFoncSupported;

// Copies the bytes out of the buffer, so the result can be cut, spliced or compared after the
// buffer has changed or gone.
std::vector<u8> RecSerOctets(const CVJBuffer& cl) {
  const auto* p = static_cast<const u8*>(cl.pGetBuffer());
  return std::vector<u8>(p, p + cl.dwGetSize());
}

// Loads the bytes and places the read position at nDebut. The tests pass 1: byte 0 is the leading
// kind, which the deserialisers expect to have been consumed already.
void RecSerPlace(CVJBuffer* pcl, const std::vector<u8>& tab, u32 nDebut) {
  pcl->SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
  pcl->Seek(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
}

// Checks the form byte by byte, then reads those expected bytes rather than the written buffer, so
// writer and reader are each held to the same layout. The header size of 10 is the 8 fixed bytes
// plus 2 bytes for nine null flags.
TEST(RecordSerialiseCS, OnDiskRecordBytes) {
  FakeFoncSupported clPeer;
  CRecordQB cl(8, 9, 2);
  cl.m_llNumero = 5;
  cl.SetVersion(3);
  cl[0][0] = 0xAB;
  CVJBuffer clBuf;
  ASSERT_TRUE(cl.bSerializeCS(&clBuf, &clPeer, 0));
  const std::vector<u8> tabAttendu = {
      37,                        // kind
      8, 0, 0, 0,                // data size
      5, 0, 0, 0, 0, 0, 0, 0,    // record number
      10, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0,  // header size, null flags, keys
      0, 3, 0, 0, 0, 0, 0, 0,    // header: flags, version 3, time, reserved
      0xFF, 0x80,                // nine values defined
      0xAB, 0, 0, 0, 0, 0, 0, 0};  // the data
  EXPECT_EQ(test::Hex(clBuf.pGetBuffer(), clBuf.dwGetSize()), test::Hex(tabAttendu.data(), tabAttendu.size()));
  // Built with no keys on purpose: the key count of 2 comes from the form, while the data size and
  // the null flag count must already agree with it.
  CRecordQB clLu(8, 9, 0);
  CVJBuffer clR;
  RecSerPlace(&clR, tabAttendu, 1);
  ASSERT_TRUE(clLu.bDeserializeCS(&clR, &clPeer, 0, nullptr));
  EXPECT_EQ(clR.dwGetReste(), 0u);
  EXPECT_EQ(clLu.vllGetRecnum(), 5);
  EXPECT_EQ(clLu.nGetKeyCount(), 2u);
  EXPECT_TRUE(clLu.bSameContent(&cl, true));
  EXPECT_EQ(clLu.vnGetVersion(), 3);
}

TEST(RecordSerialiseCS, GenericRecordCarriesOriginAndTag) {
  FakeFoncSupported clPeer;
  CRecordGeneric cl(12, 3);
  // A number too wide for 32 bits, so a field cut to four bytes on either side would show.
  cl.SetOriginalRecNum(1234567890123LL);
  cl.SetTag(0xCAFE);
  cl.m_llNumero = 9;
  CVJBuffer clBuf;
  ASSERT_TRUE(cl.bSerializeCS(&clBuf, &clPeer, 0));
  const std::vector<u8> tab = RecSerOctets(clBuf);
  ASSERT_EQ(tab[0], CRecordGeneric::kGENRE_GENERIQUE_CS);
  ASSERT_EQ(tab[1], CRecordQB::kGENRE_CS);
  CRecordGeneric clLu(12, 3);
  CVJBuffer clR;
  // Starts on the second byte: the generic kind is taken as read, and the reader meets the nested
  // plain record's kind itself.
  RecSerPlace(&clR, tab, 1);
  ASSERT_TRUE(clLu.bDeserializeCS(&clR, &clPeer, 0, nullptr));
  EXPECT_EQ(clR.dwGetReste(), 0u);
  EXPECT_EQ(clLu.vllGetOriginalRecNum(), 1234567890123LL);
  EXPECT_EQ(clLu.dwGetTag(), 0xCAFEu);
  EXPECT_EQ(clLu.vllGetRecnum(), 9);
  CVJBuffer clBis;
  clLu.bSerializeCS(&clBis, &clPeer, 0);
  // Writing the read record again must give the same bytes, which also covers fields that no
  // getter above looks at.
  EXPECT_EQ(RecSerOctets(clBis), tab);
}

// The form a server sends with a memo list: entry 0 no memo, entry 1 a
// text memo, entry 2 a kind that leaves it as it was.
std::vector<u8> RecSerAvecMemos(const CRecordQB& cl, const FakeFoncSupported& clPeer) {
  CVJBuffer clBuf;
  cl.bSerializeCS(&clBuf, &clPeer, 0);
  std::vector<u8> tab = RecSerOctets(clBuf);
  CVJBuffer clListe;
  clListe << static_cast<u32>(3) << static_cast<u8>(0) << static_cast<u8>(2);
  CMemoQBText clMemo;
  const u8 aby[] = {'a', 'b', 'c'};
  clMemo.SetData(aby, 3);
  clMemo.bSerializeCS(&clListe, nullptr, 0);
  clListe << static_cast<u8>(0x5A) << static_cast<u8>(9);
  const std::vector<u8> tabListe = RecSerOctets(clListe);
  // In a plain record's form, 13 is the kind (1), the data size (4) and the record number (8), so
  // the list goes just before the header size.
  tab.insert(tab.begin() + 13, tabListe.begin(), tabListe.end());
  return tab;
}

TEST(RecordSerialiseCS, AServersMemoListIsReadWhenAsked) {
  CStrMemAlloc clAlloc;  // memo contents
  // The allocator and its installation come before the records. Locals are destroyed in reverse
  // order, so the memos are released while the allocator is still in place.
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  FakeFoncSupported clPeer;
  CRecordQB clSource(8, 2, 0);
  const std::vector<u8> tab = RecSerAvecMemos(clSource, clPeer);
  CRecordQB cl(8, 2, 0);
  CMemoQBText* pclAncien0 = new CMemoQBText();
  CMemoQBText* pclAncien2 = new CMemoQBText();
  // The record takes the reference to each memo, so the test deletes neither. Setting entry 2
  // extends the table to three entries. pclAncien0 must not be used once the form has been read,
  // as entry 0 is then emptied.
  cl.SetMemo(0, pclAncien0);
  cl.SetMemo(2, pclAncien2);
  // A nonzero flag, so that the zero checked after the second read proves it was cleared.
  cl.SetMemoDefine(2, 0x80);
  CVJBuffer clR;
  RecSerPlace(&clR, tab, 1);
  ASSERT_TRUE(cl.bDeserializeCS(&clR, &clPeer, CRecord::kCS_AVEC_MEMOS, nullptr));
  EXPECT_EQ(clR.dwGetReste(), 0u);
  ASSERT_EQ(cl.nGetMemoCount(), 3u);
  EXPECT_EQ(cl.pstGetMemoDefine(0)->pclMemo, nullptr);  // kind 0: empty
  auto* pclMemo = dynamic_cast<CMemoQBText*>(cl.pstGetMemoDefine(1)->pclMemo);
  ASSERT_NE(pclMemo, nullptr);
  EXPECT_EQ(pclMemo->xdwGetSize(), 3u);
  // The entry holds the one reference; an extra one left by the reader would keep the memo alive
  // after its record.
  EXPECT_EQ(pclMemo->dwGetRefCount(), 1u);
  EXPECT_EQ(cl.pstGetMemoDefine(2)->pclMemo, pclAncien2);  // another kind: unchanged
  // With 0x400 the memos go first, their read flag cleared.
  CVJBuffer clR2;
  RecSerPlace(&clR2, tab, 1);
  ASSERT_TRUE(cl.bDeserializeCS(&clR2, &clPeer, CRecord::kCS_AVEC_MEMOS | CRecord::kCS_DETRUIT_MEMOS, nullptr));
  // Kind 9 leaves an entry as it finds it, and here the old memo was dropped before the list was
  // read, so nothing is left to keep.
  EXPECT_EQ(cl.pstGetMemoDefine(2)->pclMemo, nullptr);
  EXPECT_EQ(cl.pstGetMemoDefine(2)->byFlags, 0);
  // Without 0x800 the list is not there: the same bytes are a damaged form.
  CRecordQB clSans(8, 2, 0);
  CVJBuffer clR3;
  RecSerPlace(&clR3, tab, 1);
  // The list's count, 3, now stands where the header size is expected, and a record with two null
  // flags has a header of 8 + 1 = 9 bytes.
  EXPECT_FALSE(clSans.bDeserializeCS(&clR3, &clPeer, 0, nullptr));
}

TEST(RecordSerialiseCS, DamagedFormsLeaveTheRecordAsItWas) {
  CStrMemAlloc clAlloc;  // memo contents
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  FakeFoncSupported clPeer;
  CRecordGeneric clSource(8, 2);
  clSource.SetTag(3);
  CVJBuffer clBuf;
  clSource.bSerializeCS(&clBuf, &clPeer, 0);
  const std::vector<u8> tabG = RecSerOctets(clBuf);
  const std::vector<u8> tabM = RecSerAvecMemos(clSource, clPeer);
  struct STCas {
    const std::vector<u8>* pTab;
    bool bGenerique;
    u32 nFlags;
  };
  for (const STCas& st : {STCas{&tabG, true, 0}, STCas{&tabM, false, CRecord::kCS_AVEC_MEMOS}}) {
    // Runs through the strict prefixes, from the kind byte alone to one byte short of the whole.
    // It cannot start at 0, since reading begins at offset 1.
    for (std::size_t n = 1; n < st.pTab->size(); ++n) {
      std::vector<u8> tab(st.pTab->begin(), st.pTab->begin() + static_cast<long>(n));
      CRecordQB* pcl = st.bGenerique ? new CRecordGeneric(8, 2) : new CRecordQB(8, 2, 0);
      // The reference that dwRelease gives back at the end of the pass, which destroys the record.
      pcl->dwAddRef();
      // A marker the source does not hold (its number is still a new record's -1), so a refused
      // read that had already stored the number would be seen.
      pcl->m_llNumero = 77;
      CVJBuffer clR;
      RecSerPlace(&clR, tab, 1);
      EXPECT_FALSE(pcl->bDeserializeCS(&clR, &clPeer, st.nFlags, nullptr)) << n;
      // A refused read also puts the buffer back where it began.
      EXPECT_EQ(clR.dwGetOffset(), 1u);
      EXPECT_EQ(pcl->vllGetRecnum(), 77);
      EXPECT_EQ(pcl->nGetMemoCount(), 0u);
      pcl->dwRelease();
    }
  }
  // Counts that are not this record's layout, or no record's.
  struct STCompte {
    std::size_t nOffset;
    u32 n;
  };
  // Two kind bytes lead here, so the data size is at 2, the header size at 14, the null flag count
  // at 18 and the key count at 22. Three null flags would still fit the 9-byte header, so that
  // case fails only if the count itself is compared.
  for (const STCompte& st : {STCompte{2, 7}, STCompte{2, 16}, STCompte{14, 11}, STCompte{18, 3},
                             STCompte{22, 70000}}) {
    std::vector<u8> tab = tabG;
    std::memcpy(&tab[st.nOffset], &st.n, 4);
    CRecordGeneric cl(8, 2);
    CVJBuffer clR;
    RecSerPlace(&clR, tab, 1);
    EXPECT_FALSE(cl.bDeserializeCS(&clR, &clPeer, 0, nullptr)) << st.nOffset;
  }
}

TEST(RecordSerialiseLocal, MemosTravelInTheirObjectForms) {
  CStrMemAlloc clAlloc;  // memo contents
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  CRecordGeneric cl(16, 3);
  auto* pclT = new CMemoQBText();
  const u8 abyT[] = {'t', 'e', 'x', 't', 'e'};
  pclT->SetData(abyT, 5);
  auto* pclB = new CMemoQBBinary();
  const u8 abyB[] = {1, 2, 3};
  pclB->SetData(abyB, 3);
  cl.SetMemo(0, pclT);
  // Entry 1 is left without a memo, so the form must carry an empty entry between two filled ones.
  cl.SetMemo(2, pclB);
  cl.SetMemoDefine(2, 0xC0);
  CVJBuffer clBuf;
  ASSERT_TRUE(cl.bSerialize(&clBuf, 0));
  const std::vector<u8> tab = RecSerOctets(clBuf);
  // After the kinds 4 and 3: data size, record number, count 3, then the
  // first entry's memo kind 6 (text).
  EXPECT_EQ(tab[2 + 4 + 8 + 4], CMemoQBText::kTAG_LOCAL);
  CRecordGeneric clLu(16, 3);
  CVJBuffer clR;
  RecSerPlace(&clR, tab, 1);
  ASSERT_TRUE(clLu.bDeserialize(&clR, 0));
  EXPECT_EQ(clR.dwGetReste(), 0u);
  ASSERT_EQ(clLu.nGetMemoCount(), 3u);
  // The casts check that the memo kind in the form brought back the right class.
  auto* pclTLu = dynamic_cast<CMemoQBText*>(clLu.pstGetMemoDefine(0)->pclMemo);
  auto* pclBLu = dynamic_cast<CMemoQBBinary*>(clLu.pstGetMemoDefine(2)->pclMemo);
  ASSERT_NE(pclTLu, nullptr);
  ASSERT_NE(pclBLu, nullptr);
  EXPECT_EQ(clLu.pstGetMemoDefine(1)->pclMemo, nullptr);
  EXPECT_EQ(pclTLu->xdwGetSize(), 5u);
  EXPECT_EQ(std::memcmp(pclBLu->xpbyGetBuf(), abyB, 3), 0);
  EXPECT_EQ(pclBLu->dwGetRefCount(), 1u);
  EXPECT_EQ(clLu.pstGetMemoDefine(2)->byFlags, 0xC0);
  CVJBuffer clBis;
  ASSERT_TRUE(clLu.bSerialize(&clBis, 0));
  EXPECT_EQ(RecSerOctets(clBis), tab);
  // Cut inside a memo: refused, the record as it was.
  for (std::size_t n = 20; n < tab.size(); n += 7) {
    std::vector<u8> tabC(tab.begin(), tab.begin() + static_cast<long>(n));
    CRecordGeneric clC(16, 3);
    CVJBuffer clRC;
    RecSerPlace(&clRC, tabC, 1);
    EXPECT_FALSE(clC.bDeserialize(&clRC, 0)) << n;
    EXPECT_EQ(clC.nGetMemoCount(), 0u);
  }
}

TEST(RecordContextCopy, EachMemoIsCopiedOnceAndTheRecordTakesItsOwn) {
  CStrMemAlloc clAlloc;  // memo contents
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  CRecordGeneric cl(12, 3);
  cl.SetOriginalRecNum(41);
  cl.SetTag(6);
  cl.m_llNumero = 8;
  cl.m_oOffset = 640;
  cl[0][3] = 0x5C;
  auto* pclT = new CMemoQBText();
  const u8 aby[] = {'m', 'e', 'm', 'o'};
  pclT->SetData(aby, 4);
  cl.SetMemo(0, pclT);
  cl.SetMemo(2, pclT);  // one memo held by two entries
  cl.SetMemoDefine(2, 0x40);
  CHashTableBounce clCopies(0);
  // Keys are compared and hashed as addresses: the table maps an original object to its copy by
  // identity, not by content.
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CRecordQB* pcl = cl.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  // The copy comes back without a reference for the caller, so the test takes its own.
  pcl->dwAddRef();
  auto* pclG = dynamic_cast<CRecordGeneric*>(pcl);
  ASSERT_NE(pclG, nullptr);
  EXPECT_EQ(pclG->vllGetOriginalRecNum(), 41);
  EXPECT_EQ(pclG->dwGetTag(), 6u);
  EXPECT_EQ(pcl->vllGetRecnum(), 8);
  EXPECT_EQ(pcl->m_oOffset, 640);
  EXPECT_TRUE(pcl->bSameContent(&cl, true));
  ASSERT_EQ(pcl->nGetMemoCount(), 3u);
  CVJUnknown* pclCopie = pcl->pstGetMemoDefine(0)->pclMemo;
  EXPECT_NE(pclCopie, pclT);
  EXPECT_EQ(pcl->pstGetMemoDefine(2)->pclMemo, pclCopie);  // copied once
  // One reference for each of the two entries; the table of copies counts none.
  EXPECT_EQ(pclCopie->dwGetRefCount(), 2u);
  EXPECT_EQ(pcl->pstGetMemoDefine(2)->byFlags, 0x40);
  EXPECT_EQ(dynamic_cast<CMemoQBText*>(pclCopie)->xdwGetSize(), 4u);
  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(&cl, &p, nullptr));
  // The table gives back a bare address, so the copy has to be compared as a CRecord, the type it
  // was stored as.
  EXPECT_EQ(p, static_cast<CRecord*>(pcl));
  // The record and the single memo, although two entries hold that memo.
  EXPECT_EQ(clCopies.dwGetNumElement(), 2u);
  pcl->dwRelease();
}

}  // namespace

}  // namespace vj
