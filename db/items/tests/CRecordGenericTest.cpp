// Records held in memory: their original record number and tag through
// clones and the local serialised form.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "db/items/CRecordGeneric.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

TEST(RecordGeneric, StartsWithoutOriginAndKeysForEachValue) {
  CRecordGeneric cl(4, 9);
  EXPECT_TRUE(cl.vbIsRecordGeneric());
  EXPECT_EQ(cl.vllGetOriginalRecNum(), -1);
  EXPECT_EQ(cl.dwGetTag(), 0u);
  EXPECT_EQ(cl.nGetKeyCount(), 9u);
  EXPECT_EQ(cl.nGetDataSize(), 8u);  // raised to 8
}

TEST(RecordGeneric, ClonesCarryOriginAndTag) {
  CRecordGeneric cl(12, 3);
  cl.SetOriginalRecNum(1234567890123LL);
  cl.SetTag(0xCAFE);
  cl[0][0] = 9;
  CRecordQB* pcl = cl.vxpclGetClone(7);
  pcl->dwAddRef();
  auto* pclG = dynamic_cast<CRecordGeneric*>(pcl);
  ASSERT_NE(pclG, nullptr);
  EXPECT_EQ(pclG->vllGetOriginalRecNum(), 1234567890123LL);
  EXPECT_EQ(pclG->dwGetTag(), 0xCAFEu);
  EXPECT_TRUE(pclG->bSameContent(&cl, true));
  pcl->dwRelease();
  // Across data sizes: 72133, nothing changed.
  CRecordGeneric clAutre(16, 3);
  clAutre.SetTag(5);
  unsigned nErreur = 0;
  try {
    clAutre.vxClone(&cl, 7);
  } catch (const CXError& e) {
    nErreur = e.nGetUserErrorCode();
  }
  EXPECT_EQ(nErreur, 72133u);
  EXPECT_EQ(clAutre.dwGetTag(), 5u);
  EXPECT_EQ(clAutre.vllGetOriginalRecNum(), -1);
}

// A clone made in a free record leaves it as the new record a clone makes;
// a free record held elsewhere, of another layout or of another kind is
// let go and a new one made.
TEST(RecordGeneric, ACloneIntoAFreeRecordIsTheNewRecordsClone) {
  CRecordGeneric cl(12, 3);
  cl.m_llNumero = 42;
  cl.m_oOffset = 99;
  cl.SetOriginalRecNum(77);
  cl.SetTag(0xBEEF);
  cl.SetFlags(CRecordQB::kFLAG_INDEXE);
  for (u32 i = 0; i < 12; ++i) cl[0][i] = static_cast<u8>(i + 1);
  cl.vpbyGetNullValuesFlags()[0] = 0x40;
  const auto Pareil = [&](const CRecordQB* pcl) {
    const auto* pclG = dynamic_cast<const CRecordGeneric*>(pcl);
    ASSERT_NE(pclG, nullptr);
    EXPECT_TRUE(pclG->bSameContent(&cl, true));
    EXPECT_EQ(std::memcmp(pclG->pbyGetImage(), cl.pbyGetImage(), cl.nGetFirstCodedByte()), 0);
    EXPECT_EQ(pclG->m_llNumero, 42);
    EXPECT_EQ(pclG->m_oOffset, 99);
    EXPECT_EQ(pclG->vllGetOriginalRecNum(), 77);
    EXPECT_EQ(pclG->dwGetTag(), 0xBEEFu);
    EXPECT_EQ(pclG->nGetKeyCount(), 3u);
    EXPECT_EQ(pclG->nGetMemoCount(), 0u);
    EXPECT_EQ(pclG->dwGetRefCount(), 1u);
  };
  // A free record of the layout, once a clone of another record.
  CRecordGeneric clAutre(12, 3);
  clAutre.m_llNumero = 5;
  clAutre.SetOriginalRecNum(6);
  clAutre.SetTag(7);
  std::memset(clAutre[0], 0xEE, 12);
  CRecordQB* pclLibre = clAutre.xpclGetCloneInto(nullptr, 7);
  CRecordQB* pcl = cl.xpclGetCloneInto(pclLibre, 7);
  EXPECT_EQ(pcl, pclLibre);
  Pareil(pcl);
  pcl->dwRelease();
  // Held elsewhere too, of another layout, of another kind: a new one.
  CRecordQB* pclTenu = clAutre.xpclGetCloneInto(nullptr, 7);
  pclTenu->dwAddRef();
  auto* pclLarge = new CRecordGeneric(16, 3);
  pclLarge->dwAddRef();
  auto* pclSimple = new CRecordQB(12, 3, 3);
  pclSimple->dwAddRef();
  for (CRecordQB* pclDonne : {pclTenu, static_cast<CRecordQB*>(pclLarge), pclSimple}) {
    const bool bTenuAilleurs = pclDonne == pclTenu;
    pcl = cl.xpclGetCloneInto(pclDonne, 7);
    // A record held elsewhere stays what it was beside the new one; one
    // only the caller held is ended first, and its block may come back as
    // the new record's (memory records are recycled): the new one is told
    // by its layout and kind, which the given one did not have.
    if (bTenuAilleurs) EXPECT_NE(pcl, pclDonne);
    Pareil(pcl);
    pcl->dwRelease();
  }
  EXPECT_EQ(pclTenu->dwGetRefCount(), 1u);  // the reference given was let go
  pclTenu->dwRelease();
}

// A new record made with the clone in one is the new record and the clone
// made apart: the source's image copied whole and the general road give the
// same bytes, position, origin, tag, keys, memos and reference, for the
// layouts and flags of the table; a source of another layout fails as the
// clone does.
TEST(RecordGeneric, ANewCloneIsTheNewRecordAndItsClone) {
  struct STCas {
    u32 nTaille;     // the layout's data size (the source's too)
    u32 nNbNull;     // the layout's null flags (the source's too)
    u32 nFlags;      // the clone's
    int eSource;     // 0 memory record, 1 data file's record, 2 with a memo entry
  };
  const STCas atabCas[] = {
      {12, 3, 7, 0}, {4, 0, 7, 0}, {20, 9, 7, 0}, {12, 3, 5, 0}, {12, 3, 3, 0},
      {12, 3, 6, 0}, {12, 3, 7, 1}, {12, 3, 7, 2}, {12, 3, 5, 2}, {1, 17, 7, 0},
  };
  for (const STCas& st : atabCas) {
    SCOPED_TRACE(testing::Message() << st.nTaille << " " << st.nNbNull << " " << st.nFlags << " " << st.eSource);
    CRecordGeneric clG(st.nTaille, st.nNbNull);
    CRecordQB clQB(st.nTaille, st.nNbNull, st.nNbNull);
    CRecordQB& cl = st.eSource == 1 ? clQB : static_cast<CRecordQB&>(clG);
    clG.SetOriginalRecNum(77);
    clG.SetTag(0xBEEF);
    if (st.eSource == 2) clG.SetMemoDefine(0, 0x40);
    cl.m_llNumero = 42;
    cl.m_oOffset = 99;
    cl.SetFlags(CRecordQB::kFLAG_INDEXE | CRecordQB::kFLAG_BARRE);
    for (u32 i = 0; i < cl.nGetDataSize(); ++i) cl[0][i] = static_cast<u8>(i + 1);
    if (st.nNbNull > 0) cl.vpbyGetNullValuesFlags()[0] = 0x40;
    CRecordGeneric* pclUn = CRecordGeneric::xpclNewClone(st.nTaille, st.nNbNull, &cl, st.nFlags);
    auto* pclDeux = new CRecordGeneric(st.nTaille, st.nNbNull);
    pclDeux->dwAddRef();
    pclDeux->SetFlags(0);
    pclDeux->vxClone(&cl, st.nFlags);
    const u32 nImage = pclDeux->nGetFirstCodedByte() + pclDeux->nGetDataSize();
    ASSERT_EQ(pclUn->nGetFirstCodedByte() + pclUn->nGetDataSize(), nImage);
    EXPECT_EQ(std::memcmp(pclUn->pbyGetImage(), pclDeux->pbyGetImage(), nImage), 0);
    EXPECT_EQ(pclUn->m_llNumero, pclDeux->m_llNumero);
    EXPECT_EQ(pclUn->m_oOffset, pclDeux->m_oOffset);
    EXPECT_EQ(pclUn->vllGetOriginalRecNum(), pclDeux->vllGetOriginalRecNum());
    EXPECT_EQ(pclUn->dwGetTag(), pclDeux->dwGetTag());
    EXPECT_EQ(pclUn->nGetKeyCount(), pclDeux->nGetKeyCount());
    EXPECT_EQ(pclUn->nGetNullCount(), pclDeux->nGetNullCount());
    EXPECT_EQ(pclUn->nGetKeyTableSize(), pclDeux->nGetKeyTableSize());
    ASSERT_EQ(pclUn->nGetMemoCount(), pclDeux->nGetMemoCount());
    for (u32 i = 0; i < pclUn->nGetMemoCount(); ++i)
      EXPECT_EQ(pclUn->pstGetMemoDefine(i)->byFlags, pclDeux->pstGetMemoDefine(i)->byFlags);
    EXPECT_EQ(pclUn->dwGetRefCount(), 1u);
    pclUn->dwRelease();
    pclDeux->dwRelease();
  }
  // Of another layout: 72133, as the clone.
  CRecordGeneric cl(12, 3);
  unsigned nErreur = 0;
  try {
    CRecordGeneric::xpclNewClone(16, 3, &cl, 7)->dwRelease();
  } catch (const CXError& e) {
    nErreur = e.nGetUserErrorCode();
  }
  EXPECT_EQ(nErreur, 72133u);
}

TEST(RecordGeneric, LocalFormRoundTripAndDamage) {
  CRecordGeneric cl(12, 9);
  cl.m_llNumero = 42;
  cl.SetOriginalRecNum(-7);
  cl.SetTag(0x01020304);
  cl[0][3] = 0xAB;
  CVJBuffer clBuf;
  ASSERT_TRUE(cl.bSerialize(&clBuf, 0));
  // u8 4, the record's own form (1 + 16 + 12 + 22), i64, u32.
  ASSERT_EQ(clBuf.dwGetSize(), 1u + 1 + 16 + 12 + 22 + 8 + 4);
  const u8* pby = clBuf.pGetBuffer();
  EXPECT_EQ(pby[0], 4);
  EXPECT_EQ(pby[1], 3);
  u32 nTag = 0;
  std::memcpy(&nTag, pby + clBuf.dwGetSize() - 4, 4);
  EXPECT_EQ(nTag, 0x01020304u);
  const std::vector<u8> tabValide(pby, pby + clBuf.dwGetSize());
  clBuf.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRecordGeneric clLu(12, 9);
  ASSERT_TRUE(clLu.bDeserialize(&clBuf, 0));
  EXPECT_TRUE(clLu.bSameContent(&cl, true));
  EXPECT_EQ(clLu.vllGetRecnum(), 42);
  EXPECT_EQ(clLu.vllGetOriginalRecNum(), -7);
  EXPECT_EQ(clLu.dwGetTag(), 0x01020304u);
  // Every truncation, and another inner kind, fail with the record unchanged.
  for (std::size_t n = 1; n <= tabValide.size(); ++n) {
    std::vector<u8> tab(tabValide.begin(), tabValide.begin() + static_cast<std::ptrdiff_t>(n));
    if (n == tabValide.size()) tab[1] = 4;
    CVJBuffer clCourt;
    clCourt.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
    clCourt.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CRecordGeneric clCible(12, 9);
    clCible.m_llNumero = 77;
    clCible.SetTag(3);
    EXPECT_FALSE(clCible.bDeserialize(&clCourt, 0)) << n;
    EXPECT_EQ(clCible.vllGetRecnum(), 77) << n;
    EXPECT_EQ(clCible.dwGetTag(), 3u) << n;
    EXPECT_EQ(clCible[0][3], 0) << n;
  }
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

// A kind of memory record the engine does not make: the records' own
// answers must hold for the classes of both kinds too.
class CRecordGenericDerive final : public CRecordGeneric {
 public:
  CRecordGenericDerive() : CRecordGeneric(8, 1) {}
};

}  // namespace

// The direct clone of a memory record into another of one layout leaves
// what vxClone leaves (the image, position, origin and tag, for each set
// of flags); another layout or a kind derived from it is refused, the
// record unchanged.
TEST(RecordGeneric, ADirectCloneIsTheGeneralClone) {
  struct STCas {
    u32 nTaille, nNbNull, nFlags;
  };
  const STCas tabCas[] = {{12, 3, 7}, {12, 3, 6}, {12, 3, 2}, {12, 3, 4}, {12, 3, 0}, {12, 3, 1},
                          {8, 1, 7},  {40, 9, 6}, {40, 9, 2}, {300, 17, 7}};
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(testing::Message() << st.nTaille << "/" << st.nNbNull << " flags " << st.nFlags);
    CRecordGeneric clSource(st.nTaille, st.nNbNull);
    clSource.m_llNumero = 42;
    clSource.m_oOffset = 99;
    clSource.SetOriginalRecNum(77);
    clSource.SetTag(0xBEEF);
    clSource.SetFlags(CRecordQB::kFLAG_INDEXE);
    for (u32 i = 0; i < clSource.nGetDataSize(); ++i) clSource[0][i] = static_cast<u8>(i * 7 + 1);
    for (u32 i = 0; i < (st.nNbNull + 7) / 8; ++i) clSource.vpbyGetNullValuesFlags()[i] = static_cast<u8>(0x5A ^ i);
    // Two targets alike, one through each road.
    const auto Cible = [&] {
      auto pcl = std::make_unique<CRecordGeneric>(st.nTaille, st.nNbNull);
      pcl->m_llNumero = 5;
      pcl->m_oOffset = 6;
      pcl->SetOriginalRecNum(8);
      pcl->SetTag(9);
      std::memset(pcl->pbyGetImage(), 0xEE, pcl->nGetFirstCodedByte() + pcl->nGetDataSize());
      return pcl;
    };
    auto pclDirect = Cible();
    auto pclGeneral = Cible();
    ASSERT_TRUE(pclDirect->bCloneDirectDe(clSource, st.nFlags));
    pclGeneral->vxClone(&clSource, st.nFlags);
    EXPECT_EQ(std::memcmp(pclDirect->pbyGetImage(), pclGeneral->pbyGetImage(),
                          pclGeneral->nGetFirstCodedByte() + pclGeneral->nGetDataSize()),
              0);
    EXPECT_EQ(pclDirect->m_llNumero, pclGeneral->m_llNumero);
    EXPECT_EQ(pclDirect->m_oOffset, pclGeneral->m_oOffset);
    EXPECT_EQ(pclDirect->vllGetOriginalRecNum(), pclGeneral->vllGetOriginalRecNum());
    EXPECT_EQ(pclDirect->dwGetTag(), pclGeneral->dwGetTag());
    EXPECT_EQ(pclDirect->nGetMemoCount(), 0u);
  }
  // Refused: another data size, another count of null flags, a derived
  // kind as target or source; nothing changed.
  CRecordGeneric clSource(8, 1);
  clSource.SetTag(3);
  std::memset(clSource[0], 0x11, 8);
  CRecordGeneric clLarge(16, 1);
  CRecordGeneric clNulls(8, 9);
  CRecordGenericDerive clDerive;
  for (CRecordGeneric* pcl : {&clLarge, &clNulls, static_cast<CRecordGeneric*>(&clDerive)}) {
    std::vector<u8> tabAvant(pcl->pbyGetImage(), pcl->pbyGetImage() + pcl->nGetFirstCodedByte() + pcl->nGetDataSize());
    EXPECT_FALSE(pcl->bCloneDirectDe(clSource, 7));
    EXPECT_EQ(std::memcmp(pcl->pbyGetImage(), tabAvant.data(), tabAvant.size()), 0);
    EXPECT_EQ(pcl->dwGetTag(), 0u);
  }
  CRecordGeneric clCible(8, 1);
  EXPECT_FALSE(clCible.bCloneDirectDe(clDerive, 7));
  EXPECT_TRUE(clCible.bCloneDirectDe(clSource, 7));
  EXPECT_EQ(clCible.dwGetTag(), 3u);
}

// The records' own answers are dynamic_cast's for every kind of record,
// const or not, and none for no record.
TEST(RecordGeneric, ARecordTellsItsKindAsTheCastDoes) {
  auto* pclFichier = new CRecordQB(8, 1, 1);
  auto* pclMemoire = new CRecordGeneric(8, 1);
  auto* pclDerive = new CRecordGenericDerive();
  CRecordQBStack clPile(8, 1, 1);
  const std::vector<CRecord*> tabRecords = {pclFichier, pclMemoire, pclDerive, &clPile};
  for (CRecord* pcl : tabRecords) pcl->dwAddRef();
  for (CRecord* pcl : tabRecords) {
    EXPECT_EQ(pclCommeRecordQB(pcl), dynamic_cast<CRecordQB*>(pcl));
    EXPECT_EQ(pclCommeRecordGeneric(pcl), dynamic_cast<CRecordGeneric*>(pcl));
    // The marks the helpers read say what the calls answer.
    EXPECT_EQ(pclCommeRecordQB(pcl), pcl->vpclCommeRecordQB());
    EXPECT_EQ(pclCommeRecordGeneric(pcl), pcl->vpclCommeRecordGeneric());
    const CRecord* pclConst = pcl;
    EXPECT_EQ(pclCommeRecordQB(pclConst), dynamic_cast<const CRecordQB*>(pclConst));
    EXPECT_EQ(pclCommeRecordGeneric(pclConst), dynamic_cast<const CRecordGeneric*>(pclConst));
  }
  EXPECT_EQ(pclCommeRecordGeneric(static_cast<CRecord*>(pclFichier)), nullptr);
  EXPECT_NE(pclCommeRecordGeneric(static_cast<CRecord*>(pclDerive)), nullptr);
  EXPECT_EQ(pclCommeRecordQB(static_cast<CRecord*>(nullptr)), nullptr);
  EXPECT_EQ(pclCommeRecordGeneric(static_cast<CRecord*>(nullptr)), nullptr);
  for (CRecord* pcl : tabRecords) pcl->dwRelease();
}

}  // namespace vj
