// Key values kept by records: the key indexes given by the description,
// the bytes of simple, descending and composed keys, the recomputation after
// a write, and a key item that no description numbered.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/items/CItem.h"
#include "util/any/CAny.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "db/items/tests/CleItemTest.h"
#include "db/table/CTableGeneric.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"

namespace vj {

namespace {

CItem* pclCleItem(const wchar_t* pszNom, u16 nType, u16 nTaille, u16 wCle) {
  auto* pcl = new CItem(pszNom, nType, nTaille);
  test::MarqueCleSimple(pcl, wCle);
  return pcl;
}

// A (i32, unique), N (i32, not a key), B (ANSI 11, duplicates), D (i16,
// descending) and K, composed of A and B; laid out as a description does.
struct STCleTable {
  CTableDesc cl;
  CItem* pclA;
  CItem* pclN;
  CItem* pclB;
  CItem* pclD;
  CItem* pclK;
  STCleTable() {
    pclA = cl.pclAddItem(pclCleItem(L"A", 4, 4, CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT));
    pclN = cl.pclAddItem(new CItem(L"N", 4, 4));
    pclB = cl.pclAddItem(pclCleItem(L"B", CItem::TYPE_TEXTE, 11, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT));
    pclD = cl.pclAddItem(pclCleItem(L"D", 3, 2, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT));
    pclK = new CItem(L"K", CItem::TYPE_BINAIRE, 0);
    pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclK->m_bCle = true;
    pclK->SetComponent(0, pclA, CItem::kCLE_ASCENDANT);
    pclK->SetComponent(1, pclB, CItem::kCLE_ASCENDANT);
    pclK->bCorrectSize();
    cl.pclAddItem(pclK);
    cl.__OrderItem();
  }
  CRecordQB* pclRecord() const {
    return new CRecordQB(cl.nGetDiskRecordSize(), static_cast<u32>(cl.nGetNumItemPhysicallyInFic()),
                         static_cast<u32>(cl.nGetNumKeys()));
  }
};

std::string CleHex(const u8* p, u32 n) { return p == nullptr ? "null" : test::Hex(p, n, ""); }

TEST(RecordKeyValue, TheDescriptionNumbersItsKeys) {
  STCleTable t;
  EXPECT_EQ(t.pclA->nGetKeyIndice(), 0);
  EXPECT_EQ(t.pclN->nGetKeyIndice(), -1);
  EXPECT_EQ(t.pclB->nGetKeyIndice(), 1);
  EXPECT_EQ(t.pclD->nGetKeyIndice(), 2);
  EXPECT_EQ(t.pclK->nGetKeyIndice(), 3);
  // An append gives the next index at once.
  CItem* pclE = t.cl.pclAddItem(pclCleItem(L"E", 4, 4, CItem::kCLE_UNIQUE));
  t.cl.xAddItem(pclCleItem(L"F", 4, 4, CItem::kCLE_UNIQUE), false, false);
  EXPECT_EQ(pclE->nGetKeyIndice(), -1);  // not yet laid out
  EXPECT_EQ(t.cl.tabGetItems().back()->nGetKeyIndice(), 4);
}

TEST(RecordKeyValue, KeyBytesOfEachKindAndTheirRecomputation) {
  STCleTable t;
  CRecordQB* pcl = t.pclRecord();
  pcl->dwAddRef();
  const i32 a = 5;
  const i16 d = 1;
  pcl->vxSetItemValue(t.pclA, 0, &a, 4, 0);
  pcl->vxSetItemValue(t.pclB, 0, "ab", 2, 0);
  pcl->vxSetItemValue(t.pclD, 0, &d, 2, 0);
  EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4), "80000005");
  // Descending: 80 01 inverted.
  EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclD), 2), "7FFE");
  EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclB), 11), "6162000000000000000000");
  // The composed key: A's slot then B's.
  EXPECT_EQ(t.pclK->nGetKeySize(), 15u);
  EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclK), 15), "80000005" "6162000000000000000000");
  EXPECT_EQ(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclN), nullptr);
  // Kept until a write of the item, then computed again.
  const u8* pAvant = pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA);
  EXPECT_EQ(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA), pAvant);
  const i32 a2 = -2;
  pcl->vxSetItemValue(t.pclA, 0, &a2, 4, 0);
  EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4), "7FFFFFFE");
  EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclK), 4), "7FFFFFFE");
  EXPECT_EQ(pcl->nGetKeyTableSize(), 4u);
  // A clone keeps none of them.
  CRecordQB* pclClone = pcl->vxpclGetClone(7);
  pclClone->dwAddRef();
  EXPECT_EQ(pclClone->nGetKeyTableSize(), 0u);
  EXPECT_EQ(CleHex(pclClone->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4), "7FFFFFFE");
  pclClone->dwRelease();
  pcl->dwRelease();
}

// A key computed again (the record written, or read again and again by a
// browse) is written into the bytes its entry holds already: the same
// place, each value's bytes whole, the other keys' entries untouched.
TEST(RecordKeyValue, AKeyComputedAgainTakesTheBytesItsEntryHolds) {
  STCleTable t;
  CRecordQB* pcl = t.pclRecord();
  pcl->dwAddRef();
  const i16 d = 1;
  pcl->vxSetItemValue(t.pclD, 0, &d, 2, 0);
  const struct {
    i32 a;
    const char* pszB;
    const char* pszA;
    const char* pszK;
  } tabCas[] = {
      {5, "ab", "80000005", "80000005" "6162000000000000000000"},
      {-2, "abcdefghij", "7FFFFFFE", "7FFFFFFE" "6162636465666768696A00"},
      {0, "", "80000000", "80000000" "0000000000000000000000"},
      {7, "z", "80000007", "80000007" "7A00000000000000000000"},
  };
  const u8* pA = nullptr;
  const u8* pB = nullptr;
  for (const auto& c : tabCas) {
    pcl->vxSetItemValue(t.pclA, 0, &c.a, 4, 0);
    pcl->vxSetItemValue(t.pclB, 0, c.pszB, static_cast<u32>(std::strlen(c.pszB)), 0);
    const u8* p = pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA);
    const u8* q = pcl->vxpGetKeyValueEx(-1, nullptr, t.pclB);
    EXPECT_EQ(CleHex(p, 4), c.pszA) << c.a;
    EXPECT_EQ(CleHex(q, 11), std::string(c.pszK + 8)) << c.pszB;
    EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclK), 15), c.pszK) << c.a;
    EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclD), 2), "7FFE");
    if (pA != nullptr) {
      EXPECT_EQ(p, pA);
      EXPECT_EQ(q, pB);
    }
    pA = p;
    pB = q;
    // All marked to compute, as a record read again is.
    pcl->vxUndefineAllKeyValue();
  }
  pcl->dwRelease();
}

// A record cloned again and again (a browse's current record) marks its
// keys to compute at a clone only when one was asked since the last: a
// key asked after any run of clones is the last source's, for a key of
// the table's, a composed one and a key item no description numbered.
TEST(RecordKeyValue, AKeyAskedAfterAnyRunOfClonesIsTheLastSourcesKey) {
  STCleTable t;
  CItem* pclLibre = pclCleItem(L"L", 4, 4, CItem::kCLE_UNIQUE);
  pclLibre->m_nOffset = t.pclN->m_nOffset;
  pclLibre->AddRef();
  CRecordQB* pcl = t.pclRecord();
  pcl->dwAddRef();
  const auto Hex = [](i32 n) {
    char sz[9];
    std::snprintf(sz, sizeof sz, "%08X", static_cast<unsigned>(n) ^ 0x80000000u);
    return std::string(sz);
  };
  // The keys asked after each clone: none, the table's (A and K), or the
  // table's and the free one.
  enum { kAUCUNE, kTABLE, kTOUTES };
  const struct {
    i32 a;
    int eDemande;
  } tabPas[] = {{1, kTABLE},  {2, kAUCUNE}, {3, kTABLE},  {4, kTOUTES}, {5, kAUCUNE},
                {6, kAUCUNE}, {7, kTABLE},  {-8, kTABLE}, {9, kAUCUNE}, {10, kTOUTES}, {11, kTABLE}};
  for (const auto& c : tabPas) {
    CRecordQB* pclSource = t.pclRecord();
    pclSource->dwAddRef();
    const i32 n = c.a * 3;
    pclSource->vxSetItemValue(t.pclA, 0, &c.a, 4, 0);
    pclSource->vxSetItemValue(t.pclN, 0, &n, 4, 0);
    pclSource->vxSetItemValue(t.pclB, 0, "q", 1, 0);
    pcl->vxClone(pclSource, 7);
    pclSource->dwRelease();
    if (c.eDemande == kAUCUNE) continue;
    EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4), Hex(c.a)) << c.a;
    EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclK), 15), Hex(c.a) + "7100000000000000000000") << c.a;
    if (c.eDemande == kTOUTES) EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, pclLibre), 4), Hex(n)) << c.a;
    // Asked twice, the kept bytes.
    EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4), Hex(c.a)) << c.a;
  }
  pcl->dwRelease();
  pclLibre->dwRelease();
}

TEST(RecordKeyValue, AKeyWithoutIndexLeavesTheSharedDescriptionAlone) {
  STCleTable t;
  // A key item that no description laid out, shared by two records.
  CItem* pclLibre = pclCleItem(L"L", 4, 4, CItem::kCLE_UNIQUE);
  pclLibre->m_nOffset = t.pclN->m_nOffset;
  pclLibre->AddRef();
  CRecordQB* pcl1 = t.pclRecord();
  CRecordQB* pcl2 = t.pclRecord();
  pcl1->dwAddRef();
  pcl2->dwAddRef();
  const i32 n1 = 1;
  const i32 n2 = 2;
  pcl1->vxSetItemValue(t.pclN, 0, &n1, 4, 0);
  pcl2->vxSetItemValue(t.pclN, 0, &n2, 4, 0);
  EXPECT_EQ(CleHex(pcl1->vxpGetKeyValueEx(-1, nullptr, pclLibre), 4), "80000001");
  EXPECT_EQ(CleHex(pcl2->vxpGetKeyValueEx(-1, nullptr, pclLibre), 4), "80000002");
  // Neither the item nor the table of the records took an index.
  EXPECT_EQ(pclLibre->nGetKeyIndice(), -1);
  EXPECT_EQ(pcl1->nGetKeyTableSize(), 0u);
  // A's entry is still A's.
  const i32 a = 9;
  pcl1->vxSetItemValue(t.pclA, 0, &a, 4, 0);
  EXPECT_EQ(CleHex(pcl1->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4), "80000009");
  EXPECT_EQ(pcl1->nGetKeyTableSize(), 4u);
  // A new value of the free key is seen at once.
  const i32 n3 = 3;
  pcl1->vxSetItemValue(t.pclN, 0, &n3, 4, 0);
  EXPECT_EQ(CleHex(pcl1->vxpGetKeyValueEx(-1, nullptr, pclLibre), 4), "80000003");
  pcl1->dwRelease();
  pcl2->dwRelease();
  pclLibre->dwRelease();
}

TEST(RecordKeyValue, AGenericRecordComputesAnyItem) {
  STCleTable t;
  auto* pcl = new CRecordGeneric(t.cl.nGetDiskRecordSize(), static_cast<u32>(t.cl.nGetNumItemPhysicallyInFic()));
  pcl->dwAddRef();
  const i32 n = 7;
  pcl->vxSetItemValue(t.pclN, 0, &n, 4, 0);
  EXPECT_EQ(CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclN), 4), "80000007");
  EXPECT_EQ(t.pclN->nGetKeyIndice(), -1);
  pcl->dwRelease();
}

TEST(RecordKeyValue, AWholeNumberWrittenInPlaceIsTheWriteOfItsBytes) {
  // Each value written in place into a record, its bytes through
  // vxSetItemValue into another: the same data, null flags and key bytes
  // (the kept key value computed again), read back the same.
  STCleTable t;
  CItem* pclH = new CItem(L"H", 5, 8);
  t.cl.pclAddItem(pclH);
  t.cl.__OrderItem();
  struct STCas {
    CItem* pcl;
    i64 n;
    i64 nLu;  // a 4-byte item keeps the low 32 bits
  };
  const STCas atab[] = {{t.pclA, 0, 0},
                        {t.pclA, -2, -2},
                        {t.pclA, INT32_MAX, INT32_MAX},
                        {t.pclA, INT32_MIN, INT32_MIN},
                        {t.pclA, (static_cast<i64>(1) << 32) + 5, 5},
                        {t.pclN, 7, 7},
                        {pclH, INT64_MIN, INT64_MIN},
                        {pclH, (static_cast<i64>(1) << 40) + 3, (static_cast<i64>(1) << 40) + 3}};
  for (const STCas& st : atab) {
    CRecordQB* pclPlace = t.pclRecord();
    CRecordQB* pclOctets = t.pclRecord();
    pclPlace->dwAddRef();
    pclOctets->dwAddRef();
    // Both records' key values kept before the write.
    (void)pclPlace->vxpGetKeyValueEx(-1, nullptr, t.pclA);
    (void)pclOctets->vxpGetKeyValueEx(-1, nullptr, t.pclA);
    pclPlace->xEcritEntier(st.pcl, st.n);
    if (st.pcl->nGetItemSize() == 4) {
      const i32 n = static_cast<i32>(st.n);
      pclOctets->vxSetItemValue(st.pcl, 0, &n, 4, 0);
    } else {
      pclOctets->vxSetItemValue(st.pcl, 0, &st.n, 8, 0);
    }
    const u32 nDonnees = t.cl.nGetDiskRecordSize();
    EXPECT_EQ(CleHex((*pclPlace)[0], nDonnees), CleHex((*pclOctets)[0], nDonnees)) << st.n;
    EXPECT_TRUE(pclPlace->vbItemValueDefined(st.pcl));
    EXPECT_EQ(pclPlace->vbItemValueDefined(t.pclB), pclOctets->vbItemValueDefined(t.pclB));
    EXPECT_EQ(CleHex(pclPlace->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4),
              CleHex(pclOctets->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4));
    EXPECT_EQ(pclPlace->xnLitEntier(st.pcl), st.nLu);
    pclPlace->dwRelease();
    pclOctets->dwRelease();
  }
  // An item past the record's data is refused both ways, nothing written.
  CItem clLoin(L"Loin", 4, 4);
  clLoin.m_nOffset = t.cl.nGetDiskRecordSize();
  CRecordQB* pcl = t.pclRecord();
  pcl->dwAddRef();
  EXPECT_EQ(test::nErreurDe([&] { pcl->xEcritEntier(&clLoin, 1); }), 72326u);
  EXPECT_EQ(test::nErreurDe([&] { (void)pcl->xnLitEntier(&clLoin); }), 72326u);
  pcl->dwRelease();
}

TEST(RecordKeyValue, AWholeNumberAddedInPlaceIsItsReadThenItsWrite) {
  // Each addition in place against the same fold by the item's read and
  // write (xnLitEntier, then xEcritEntier of the sum when it fits): the
  // same answer, data, null flags and key bytes, from a value present or
  // not, counted as 0 or as its bytes.
  STCleTable t;
  CItem* pclH = new CItem(L"H", 5, 8);
  t.cl.pclAddItem(pclH);
  t.cl.__OrderItem();
  struct STCas {
    CItem* pcl;
    bool bDefini;      // the item holds a value before the addition
    i64 nAvant;        // its bytes before (a 4-byte item: the low 32 bits)
    i64 n;             // added
    bool bSansValeurZero;
    bool bEcrit;       // the known answer
    i64 nApres;        // read back after
  };
  const i64 k32 = i64{1} << 32;
  const STCas atab[] = {
      {t.pclA, true, 5, 1, true, true, 6},
      {t.pclA, false, 5, 1, true, true, 1},
      {t.pclA, false, 5, 1, false, true, 6},
      {t.pclA, true, -3, -4, false, true, -7},
      {t.pclA, true, INT32_MAX - 1, 1, false, true, INT32_MAX},
      {t.pclA, true, INT32_MAX, 1, false, false, INT32_MAX},
      {t.pclA, true, INT32_MIN, -1, true, false, INT32_MIN},
      {t.pclA, true, INT32_MIN + 1, -1, false, true, INT32_MIN},
      {t.pclA, true, 0, k32, false, false, 0},
      {t.pclN, true, 7, -7, true, true, 0},
      {t.pclN, false, INT32_MAX, 1, false, false, INT32_MAX},
      {t.pclN, false, INT32_MAX, 1, true, true, 1},
      {pclH, true, k32, k32, false, true, 2 * k32},
      {pclH, true, INT64_MAX, 1, false, false, INT64_MAX},
      {pclH, true, INT64_MIN, -1, true, false, INT64_MIN},
      {pclH, true, INT64_MAX - 2, 2, false, true, INT64_MAX},
      {pclH, false, INT64_MIN, 9, true, true, 9},
      {pclH, false, INT64_MIN, 9, false, true, INT64_MIN + 9}};
  for (const STCas& st : atab) {
    CRecordQB* pclPlace = t.pclRecord();
    CRecordQB* pclDeux = t.pclRecord();
    pclPlace->dwAddRef();
    pclDeux->dwAddRef();
    for (CRecordQB* pcl : {pclPlace, pclDeux}) {
      pcl->xEcritEntier(st.pcl, st.nAvant);
      if (!st.bDefini) pcl->vItemValueDefined(st.pcl, false, static_cast<u32>(-1));
      if (!st.bDefini) {
        // Undefined, its bytes kept: written back under the flag.
        if (st.pcl->nGetItemSize() == 4) {
          const i32 n32 = static_cast<i32>(st.nAvant);
          std::memcpy((*pcl)[st.pcl->m_nOffset], &n32, 4);
        } else {
          std::memcpy((*pcl)[st.pcl->m_nOffset], &st.nAvant, 8);
        }
      }
      (void)pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA);
    }
    const bool bEcrit = pclPlace->xbAjouteEntier(st.pcl, st.n, st.bSansValeurZero);
    // The general road.
    const i64 nCourant = st.bSansValeurZero && !pclDeux->vbItemValueDefined(st.pcl) ? 0 : pclDeux->xnLitEntier(st.pcl);
    i64 nSomme = 0;
    bool bDeux = !__builtin_add_overflow(nCourant, st.n, &nSomme);
    if (bDeux && st.pcl->nGetItemSize() == 4) bDeux = nSomme >= INT32_MIN && nSomme <= INT32_MAX;
    if (bDeux) pclDeux->xEcritEntier(st.pcl, nSomme);
    EXPECT_EQ(bEcrit, st.bEcrit) << st.nAvant << " + " << st.n;
    EXPECT_EQ(bEcrit, bDeux) << st.nAvant << " + " << st.n;
    const u32 nDonnees = t.cl.nGetDiskRecordSize();
    EXPECT_EQ(CleHex((*pclPlace)[0], nDonnees), CleHex((*pclDeux)[0], nDonnees)) << st.nAvant << " + " << st.n;
    EXPECT_EQ(pclPlace->vbItemValueDefined(st.pcl), pclDeux->vbItemValueDefined(st.pcl));
    EXPECT_EQ(pclPlace->vbItemValueDefined(st.pcl), st.bEcrit || st.bDefini);
    EXPECT_EQ(CleHex(pclPlace->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4),
              CleHex(pclDeux->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4));
    EXPECT_EQ(pclPlace->xnLitEntier(st.pcl), st.nApres) << st.nAvant << " + " << st.n;
    pclPlace->dwRelease();
    pclDeux->dwRelease();
  }
  // An item past the record's data is refused before anything is read.
  CItem clLoin(L"Loin", 4, 4);
  clLoin.m_nOffset = t.cl.nGetDiskRecordSize();
  CRecordQB* pcl = t.pclRecord();
  pcl->dwAddRef();
  EXPECT_EQ(test::nErreurDe([&] { (void)pcl->xbAjouteEntier(&clLoin, 1, true); }), 72326u);
  EXPECT_EQ(test::nErreurDe([&] { (void)pcl->xbAjouteEntier(&clLoin, 1, false); }), 72326u);
  pcl->dwRelease();
}

TEST(RecordKeyValue, AFileRecordsWholeNumberRoadsAreTheRecordsGeneralSteps) {
  // A file record's and a memory record's own fold and read of a whole
  // number, and its read planned once for the item, against the record's
  // general steps (CRecord's, through the null flags, the data and the key
  // marks' own calls) on a twin record: the same answers, the same whole
  // image (header, null flags, data), the same key bytes computed again
  // after; a read of an item without a value leaves the number as it was,
  // and a place past the data is refused alike. Items: a 4-byte key, a 4-byte item
  // of no key, an 8-byte item, and a 4-byte item whose physical index lies
  // past the null flags (always defined).
  STCleTable t;
  CItem* pclH = new CItem(L"H", 5, 8);
  t.cl.pclAddItem(pclH);
  t.cl.__OrderItem();
  CItem clHors(L"Hors", 4, 4);
  clHors.m_nOffset = t.pclN->m_nOffset;
  clHors.m_nIndicePhysique = 200;
  const u32 nDonnees = t.cl.nGetDiskRecordSize();
  const u32 nNull = static_cast<u32>(t.cl.nGetNumItemPhysicallyInFic());
  const u32 nCles = static_cast<u32>(t.cl.nGetNumKeys());
  const i64 k32 = i64{1} << 32;
  struct STCas {
    const CItem* pcl;
    bool bDefini;
    i64 nAvant;
    i64 n;
  };
  const STCas atab[] = {{t.pclA, true, 5, 1},           {t.pclA, false, 5, 1},
                        {t.pclA, true, INT32_MAX, 1},   {t.pclA, true, INT32_MIN, -1},
                        {t.pclA, false, -9, k32},       {t.pclN, true, -3, -4},
                        {t.pclN, false, 7, 2},          {pclH, true, INT64_MAX, 1},
                        {pclH, false, INT64_MIN, 9},    {pclH, true, k32, -k32},
                        {&clHors, true, 11, 4},         {&clHors, true, INT32_MAX, 1}};
  int nCas = 0;
  for (int eKind = 0; eKind < 2; ++eKind) {
    for (const STCas& st : atab) {
      for (const bool bSansValeurZero : {false, true}) {
        auto Nouveau = [&]() -> CRecordQB* {
          CRecordQB* pcl = eKind == 0 ? new CRecordQB(nDonnees, nNull, nCles) : new CRecordGeneric(nDonnees, nNull);
          pcl->dwAddRef();
          pcl->xEcritEntier(st.pcl, st.nAvant);
          if (!st.bDefini) {
            // Undefined, its bytes kept under the flag.
            pcl->vItemValueDefined(st.pcl, false, static_cast<u32>(-1));
            if (st.pcl->nGetItemSize() == 4) {
              const i32 n32 = static_cast<i32>(st.nAvant);
              std::memcpy((*pcl)[st.pcl->m_nOffset], &n32, 4);
            } else {
              std::memcpy((*pcl)[st.pcl->m_nOffset], &st.nAvant, 8);
            }
          }
          (void)pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA);
          return pcl;
        };
        CRecordQB* pclRoute = Nouveau();
        CRecordQB* pclGeneral = Nouveau();
        CRecord* pclComme = pclRoute;
        ++nCas;
        // The read.
        i64 nRoute = -77;
        i64 nGeneral = -77;
        const bool bRoute = pclComme->xbLitEntierDefini(st.pcl, &nRoute);
        const bool bGeneral = pclGeneral->CRecord::xbLitEntierDefini(st.pcl, &nGeneral);
        EXPECT_EQ(bRoute, bGeneral) << nCas;
        EXPECT_EQ(nRoute, nGeneral) << nCas;
        EXPECT_EQ(bRoute, st.bDefini || st.pcl == &clHors) << nCas;
        if (!bRoute) {
          EXPECT_EQ(nRoute, -77) << nCas;
        }
        // The read planned once for the item (a browse's many records).
        CRecordQB::STLectureEntier stPrevu;
        CRecordQB::s_PrepareLectureEntier(st.pcl, &stPrevu);
        i64 nPrevu = -77;
        EXPECT_EQ(pclRoute->xbLitEntierPrevu(stPrevu, &nPrevu), bGeneral) << nCas;
        EXPECT_EQ(nPrevu, nGeneral) << nCas;
        EXPECT_EQ(pclRoute->bDefiniPrevu(stPrevu), pclGeneral->vbItemValueDefined(st.pcl)) << nCas;
        EXPECT_EQ(pclRoute->bDefiniPrevu(stPrevu), st.bDefini || st.pcl == &clHors) << nCas;
        // The fold.
        const bool bEcrit = pclComme->xbAjouteEntier(st.pcl, st.n, bSansValeurZero);
        const bool bEcritGeneral = pclGeneral->CRecord::xbAjouteEntier(st.pcl, st.n, bSansValeurZero);
        EXPECT_EQ(bEcrit, bEcritGeneral) << nCas;
        ASSERT_EQ(pclRoute->nGetSizeOnDisk(), pclGeneral->nGetSizeOnDisk());
        EXPECT_EQ(CleHex(pclRoute->pbyGetImage(), pclRoute->nGetSizeOnDisk()),
                  CleHex(pclGeneral->pbyGetImage(), pclGeneral->nGetSizeOnDisk()))
            << nCas;
        EXPECT_EQ(CleHex(pclRoute->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4),
                  CleHex(pclGeneral->vxpGetKeyValueEx(-1, nullptr, t.pclA), 4))
            << nCas;
        pclRoute->dwRelease();
        pclGeneral->dwRelease();
      }
    }
  }
  EXPECT_EQ(nCas, 48);
  // A place past the data is refused by both roads alike.
  CItem clLoin(L"Loin", 4, 4);
  clLoin.m_nOffset = nDonnees;
  clLoin.m_nIndicePhysique = 200;  // defined: the read goes to its place
  for (int eKind = 0; eKind < 2; ++eKind) {
    CRecordQB* pcl = eKind == 0 ? new CRecordQB(nDonnees, nNull, nCles) : new CRecordGeneric(nDonnees, nNull);
    pcl->dwAddRef();
    i64 n = 0;
    EXPECT_EQ(test::nErreurDe([&] { (void)pcl->xbLitEntierDefini(&clLoin, &n); }), 72326u);
    EXPECT_EQ(test::nErreurDe([&] { (void)pcl->CRecord::xbLitEntierDefini(&clLoin, &n); }), 72326u);
    CRecordQB::STLectureEntier stLoin;
    CRecordQB::s_PrepareLectureEntier(&clLoin, &stLoin);
    EXPECT_EQ(test::nErreurDe([&] { (void)pcl->xbLitEntierPrevu(stLoin, &n); }), 72326u);
    EXPECT_EQ(test::nErreurDe([&] { (void)pcl->xbAjouteEntier(&clLoin, 1, false); }), 72326u);
    pcl->dwRelease();
  }
}

TEST(RecordKeyValue, AFileRecordsElementWriteIsTheRecordsGeneralOne) {
  // A file record's and a memory record's own write of an element's bytes
  // against the record's general steps on a twin record: the same whole
  // image and key bytes after, the same refusals (72326): numbers of 1, 2,
  // 4, 8 and 10 bytes, a key of each order, an array's elements, a text, a
  // wide text and a binary (the general steps themselves), no data (the
  // element zeroed), no data with a size, a place past the data, an item
  // whose physical index lies past the null flags.
  STCleTable t;
  CItem* pclH = t.cl.pclAddItem(new CItem(L"H", 5, 8));
  CItem* pclU = t.cl.pclAddItem(new CItem(L"U", 2, 1));
  CItem* pclM = t.cl.pclAddItem(new CItem(L"M", 10, 10));
  CItem* pclT = t.cl.pclAddItem(new CItem(L"T", 4, 4, 3));
  CItem* pclW = t.cl.pclAddItem(new CItem(L"W", CItem::TYPE_UNICODE, 8));
  CItem* pclX = t.cl.pclAddItem(new CItem(L"X", CItem::TYPE_BINAIRE, 8));
  t.cl.__OrderItem();
  const u32 nDonnees = t.cl.nGetDiskRecordSize();
  CItem clHors(L"Hors", 4, 4);
  clHors.m_nOffset = t.pclN->m_nOffset;
  clHors.m_nIndicePhysique = 200;
  CItem clLoin(L"Loin", 4, 4);
  clLoin.m_nOffset = nDonnees - 2;
  const u8 aby[16] = {0x81, 0x02, 0x93, 0x04, 0xA5, 0x06, 0xB7, 0x08, 0xC9, 0x0A, 0xDB, 0x0C, 0xED, 0x0E, 0xFF, 0x10};
  const wchar_t awsz[] = L"ab";
  struct STCas {
    const CItem* pcl;
    const void* pData;
    u32 nTaille;
    u32 nElement;
  };
  const STCas atab[] = {{t.pclA, aby, 4, 0},  {t.pclA, nullptr, 0, 0}, {t.pclN, aby + 3, 4, 0}, {t.pclD, aby, 2, 0},
                        {pclH, aby, 8, 0},    {pclU, aby + 5, 1, 0},   {pclM, aby, 10, 0},      {pclT, aby, 4, 0},
                        {pclT, aby + 4, 4, 2}, {pclT, aby, 4, 3},      {pclT, nullptr, 0, 1},   {t.pclB, "abc", 3, 0},
                        {t.pclB, "abc", 0, 0}, {pclW, awsz, 8, 0},     {pclX, aby, 5, 0},       {pclX, nullptr, 0, 0},
                        {t.pclA, nullptr, 4, 0}, {&clLoin, aby, 4, 0}, {&clHors, aby, 4, 0}};
  const u32 nNull = static_cast<u32>(t.cl.nGetNumItemPhysicallyInFic());
  const u32 nCles = static_cast<u32>(t.cl.nGetNumKeys());
  int nCas = 0;
  for (int eKind = 0; eKind < 2; ++eKind) {
    for (const STCas& st : atab) {
      auto Nouveau = [&]() -> CRecordQB* {
        CRecordQB* pcl = eKind == 0 ? new CRecordQB(nDonnees, nNull, nCles) : new CRecordGeneric(nDonnees, nNull);
        pcl->dwAddRef();
        std::memset(pcl->pbyGetImage(), 0x5A, pcl->nGetSizeOnDisk());
        pcl->vItemValueDefined(st.pcl, false, static_cast<u32>(-1));
        for (const CItem* pclCle : {t.pclA, t.pclB, t.pclD}) (void)pcl->vxpGetKeyValueEx(-1, nullptr, pclCle);
        return pcl;
      };
      CRecordQB* pclRoute = Nouveau();
      CRecordQB* pclGeneral = Nouveau();
      CRecord* pclComme = pclRoute;
      ++nCas;
      const u32 nRoute = test::nErreurDe([&] { pclComme->vxSetItemValue(st.pcl, 0, st.pData, st.nTaille, st.nElement); });
      const u32 nGeneral =
          test::nErreurDe([&] { pclGeneral->CRecord::vxSetItemValue(st.pcl, 0, st.pData, st.nTaille, st.nElement); });
      EXPECT_EQ(nRoute, nGeneral) << nCas;
      const bool bRefus = st.pcl == &clLoin || (st.pData == nullptr && st.nTaille != 0) || st.nElement >= 3;
      EXPECT_EQ(nRoute, bRefus ? 72326u : 0u) << nCas;
      ASSERT_EQ(pclRoute->nGetSizeOnDisk(), pclGeneral->nGetSizeOnDisk());
      EXPECT_EQ(CleHex(pclRoute->pbyGetImage(), pclRoute->nGetSizeOnDisk()),
                CleHex(pclGeneral->pbyGetImage(), pclGeneral->nGetSizeOnDisk()))
          << nCas;
      for (const CItem* pclCle : {t.pclA, t.pclB, t.pclD}) {
        const u32 nCle = const_cast<CItem*>(pclCle)->nGetKeySize();
        EXPECT_EQ(CleHex(pclRoute->vxpGetKeyValueEx(-1, nullptr, pclCle), nCle),
                  CleHex(pclGeneral->vxpGetKeyValueEx(-1, nullptr, pclCle), nCle))
            << nCas;
      }
      pclRoute->dwRelease();
      pclGeneral->dwRelease();
    }
  }
  EXPECT_EQ(nCas, 38);
}

TEST(GenericKey, TwoRecordsCompareByTheirKeyValuesWhateverTheirOtherItems) {
  // Each pair of records compared by each key as their key values compare:
  // the same bytes and null flags under the key give 0 at once, any other
  // pair its key values' order.
  STCleTable t;
  struct STCas {
    const char* pszNom;
    i32 nA2, nN2;
    const char* pszB2;
    u32 nB2;  // bytes of B written
    bool bANul2;
  };
  const STCas atab[] = {
      {"same", 5, 1, "ab", 2, false},
      {"another item", 5, 9, "ab", 2, false},
      {"the unique key", 6, 1, "ab", 2, false},
      {"a smaller unique key", -3, 1, "ab", 2, false},
      {"the text key", 5, 1, "ac", 2, false},
      {"bytes past the text's end", 5, 1, "ab\0x", 4, false},
      {"the key null", 0, 1, "ab", 2, true},
  };
  for (const STCas& st : atab) {
    CRecordQB* pclA = t.pclRecord();
    CRecordQB* pclB = t.pclRecord();
    pclA->dwAddRef();
    pclB->dwAddRef();
    const i32 a = 5;
    const i32 n = 1;
    pclA->vxSetItemValue(t.pclA, 0, &a, 4, 0);
    pclA->vxSetItemValue(t.pclN, 0, &n, 4, 0);
    pclA->vxSetItemValue(t.pclB, 0, "ab", 2, 0);
    pclB->vxSetItemValue(t.pclA, 0, &st.nA2, 4, 0);
    pclB->vxSetItemValue(t.pclN, 0, &st.nN2, 4, 0);
    pclB->vxSetItemValue(t.pclB, 0, st.pszB2, st.nB2, 0);
    if (st.bANul2) pclB->vItemValueDefined(t.pclA, false, static_cast<u32>(-1));
    for (CItem* pclCle : {t.pclA, t.pclB, t.pclK}) {
      const u32 nCle = pclCle->nGetKeySize();
      const std::string sA = CleHex(pclA->vxpGetKeyValueEx(0, nullptr, pclCle), nCle);
      const std::string sB = CleHex(pclB->vxpGetKeyValueEx(0, nullptr, pclCle), nCle);
      const int nAttendu = sA < sB ? -1 : sA > sB ? 1 : 0;
      const int nCompare = CTableGeneric::xnCompareGenericKeyValue(nullptr, pclCle, pclA, pclB);
      EXPECT_EQ(nCompare < 0 ? -1 : nCompare > 0 ? 1 : 0, nAttendu) << st.pszNom << " " << nCle;
    }
    pclA->dwRelease();
    pclB->dwRelease();
  }
}

TEST(GenericKey, RawValuesPartialKeysAndFillFlags) {
  STCleTable t;
  // A composed value: A's 4 bytes then B's text (10 bytes at most).
  std::vector<u8> v = {0x05, 0, 0, 0, 'a', 'b'};
  u8* pby = nullptr;
  u32 n = static_cast<u32>(v.size());
  CTableGeneric::xCalculateGenericKeyValue(t.pclK, &pby, v.data(), &n, t.pclK->wGetKeyType(), 0, -1,
                                           CTableGeneric::kFORME_UTF16);
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(CleHex(pby, 15), "80000005" "6162000000000000000000");
  // An upper bound: flags 2 and 4 fill to the full key size.
  n = static_cast<u32>(v.size());
  CTableGeneric::xCalculateGenericKeyValue(t.pclK, &pby, v.data(), &n, t.pclK->wGetKeyType(),
                                           CTableGeneric::kREMPLIR_COMPOSANTE | CTableGeneric::kREMPLIR_CLE, -1,
                                           CTableGeneric::kFORME_UTF16);
  EXPECT_EQ(n, 15u);
  EXPECT_EQ(CleHex(pby, 15), "80000005" "6162FFFFFFFFFFFFFFFFFF");
  // A value that ends inside A: its bytes unconverted.
  n = 2;
  CTableGeneric::xCalculateGenericKeyValue(t.pclK, &pby, v.data(), &n, t.pclK->wGetKeyType(), 0, -1,
                                           CTableGeneric::kFORME_UTF16);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(CleHex(pby, 4), "05000000");
  delete[] pby;
  // A descending simple key: its whole slot inverted.
  u8* pbyD = nullptr;
  const i16 d = -1;
  n = 2;
  CTableGeneric::xCalculateGenericKeyValue(t.pclD, &pbyD, &d, &n, t.pclD->wGetKeyType(), 0, -1,
                                           CTableGeneric::kFORME_UTF16);
  EXPECT_EQ(CleHex(pbyD, 2), "8000");
  delete[] pbyD;
}

// A plain stored whole number's key read straight from a record: the
// bytes the generic key computation writes from the same record, for each
// size and signedness, both directions, the extremes; no answer for a
// text, a composed key, an item not stored, a key of another size or a
// record too short to hold the item.
TEST(RecordKeyValue, AWholeNumbersKeyFromTheRecordIsTheGenericComputations) {
  struct STType {
    u16 nType;
    u16 nTaille;
  };
  const STType atabTypes[] = {{3, 2}, {9, 2}, {4, 4}, {10, 4}, {23, 4}, {5, 8}, {16, 8}, {11, 8}};
  const u64 atabValeurs[] = {0, 1, ~0ull, 0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull, 0x0102030405060708ull,
                             0x80000000ull, 0x8000ull};
  for (const STType& stType : atabTypes) {
    for (const u16 wSens : {CItem::kCLE_ASCENDANT, CItem::kCLE_DESCENDANT}) {
      CTableDesc cl;
      cl.pclAddItem(new CItem(L"P", 4, 4));  // the item's bytes not first
      CItem* pcl = cl.pclAddItem(pclCleItem(L"X", stType.nType, stType.nTaille,
                                            static_cast<u16>(CItem::kCLE_DOUBLONS | wSens)));
      cl.__OrderItem();
      ASSERT_EQ(pcl->nGetKeySize(), stType.nTaille);
      for (const u64 v : atabValeurs) {
        CRecordQB* pclRecord = new CRecordQB(cl.nGetDiskRecordSize(), static_cast<u32>(cl.nGetNumItemPhysicallyInFic()),
                                             static_cast<u32>(cl.nGetNumKeys()));
        pclRecord->dwAddRef();
        std::memcpy((*pclRecord)[pcl->nGetOffset(0)], &v, stType.nTaille);
        u8 aby[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_TRUE(CTableGeneric::bIntegerKeyOfRecord(pcl, aby, pclRecord));
        u8* pbyGeneral = nullptr;
        CTableGeneric::xCalculateGenericKeyValue(nullptr, pcl, &pbyGeneral, pclRecord, 0);
        EXPECT_EQ(CleHex(aby, stType.nTaille), CleHex(pbyGeneral, stType.nTaille))
            << stType.nType << " " << wSens << " " << v;
        // Nothing past the key's size written.
        if (stType.nTaille < 8) EXPECT_EQ(aby[stType.nTaille], 0xEE);
        delete[] pbyGeneral;
        pclRecord->dwRelease();
      }
    }
  }
  // Known answers: a 4-byte signed 5, ascending then descending.
  {
    STCleTable t;
    CRecordQB* pcl = t.pclRecord();
    pcl->dwAddRef();
    const i32 a = 5;
    pcl->vxSetItemValue(t.pclA, 0, &a, 4, 0);
    u8 aby[8] = {};
    ASSERT_TRUE(CTableGeneric::bIntegerKeyOfRecord(t.pclA, aby, pcl));
    EXPECT_EQ(CleHex(aby, 4), "80000005");
    const i16 d = 1;
    pcl->vxSetItemValue(t.pclD, 0, &d, 2, 0);
    ASSERT_TRUE(CTableGeneric::bIntegerKeyOfRecord(t.pclD, aby, pcl));
    EXPECT_EQ(CleHex(aby, 2), "7FFE");
    // No answer: a text, a composed key, an item not stored, a key
    // longer than its item; the bytes left as they were.
    u8 abyAvant[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(aby, abyAvant, 8);
    EXPECT_FALSE(CTableGeneric::bIntegerKeyOfRecord(t.pclB, aby, pcl));
    EXPECT_FALSE(CTableGeneric::bIntegerKeyOfRecord(t.pclK, aby, pcl));
    t.pclA->m_wContenu = static_cast<u16>(t.pclA->m_wContenu | CItem::kCONTENU_NON_STOCKE);
    EXPECT_FALSE(CTableGeneric::bIntegerKeyOfRecord(t.pclA, aby, pcl));
    t.pclA->m_wContenu = static_cast<u16>(t.pclA->m_wContenu & ~CItem::kCONTENU_NON_STOCKE);
    t.pclA->SetKeySize(8);
    EXPECT_FALSE(CTableGeneric::bIntegerKeyOfRecord(t.pclA, aby, pcl));
    t.pclA->SetKeySize(0);
    EXPECT_EQ(CleHex(aby, 8), CleHex(abyAvant, 8));
    pcl->dwRelease();
    // A record shorter than the item's place (its data one byte short).
    ASSERT_GE(t.pclD->nGetOffset(0) + 1, 8u);
    auto* pclCourt = new CRecordQB(t.pclD->nGetOffset(0) + 1, 1, 1);
    pclCourt->dwAddRef();
    EXPECT_FALSE(CTableGeneric::bIntegerKeyOfRecord(t.pclD, aby, pclCourt));
    pclCourt->dwRelease();
  }
}

// Whether a record would give its kept key bytes: only once computed and
// until a write of the item; never for a composed key or an item that is
// no key.
TEST(RecordKeyValue, AKeyIsKeptFromItsComputationUntilAWrite) {
  STCleTable t;
  CRecordQB* pcl = t.pclRecord();
  pcl->dwAddRef();
  const i32 a = 5;
  pcl->vxSetItemValue(t.pclA, 0, &a, 4, 0);
  pcl->vxSetItemValue(t.pclB, 0, "ab", 2, 0);
  EXPECT_FALSE(pcl->bKeyValueKept(t.pclA));
  const u8* p = pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA);
  EXPECT_TRUE(pcl->bKeyValueKept(t.pclA));
  EXPECT_EQ(pcl->vxpGetKeyValueEx(-1, nullptr, t.pclA), p);
  EXPECT_FALSE(pcl->bKeyValueKept(t.pclB));
  (void)pcl->vxpGetKeyValueEx(-1, nullptr, t.pclB);
  EXPECT_TRUE(pcl->bKeyValueKept(t.pclB));
  (void)pcl->vxpGetKeyValueEx(-1, nullptr, t.pclK);
  EXPECT_FALSE(pcl->bKeyValueKept(t.pclK));
  EXPECT_FALSE(pcl->bKeyValueKept(t.pclN));
  EXPECT_FALSE(pcl->bKeyValueKept(nullptr));
  const i32 a2 = 6;
  pcl->vxSetItemValue(t.pclA, 0, &a2, 4, 0);
  EXPECT_FALSE(pcl->bKeyValueKept(t.pclA));
  EXPECT_TRUE(pcl->bKeyValueKept(t.pclB));
  pcl->vxUndefineAllKeyValue();
  EXPECT_FALSE(pcl->bKeyValueKept(t.pclB));
  pcl->dwRelease();
}

// A memory table's record keeps a composed key for its index (computed
// once, not at each search that meets it) and computes it again after any
// write that reaches a component's bytes, through each road a write takes:
// the kept bytes always equal those computed afresh. L composes the plain
// item N (no key of its own: its writes mark nothing of their own) and B.
TEST(RecordKeyValue, AKeptComposedKeyFollowsEveryWriteOfItsComponents) {
  STCleTable t;
  CItem* pclL = new CItem(L"L", CItem::TYPE_BINAIRE, 0);
  pclL->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pclL->m_bCle = true;
  pclL->SetComponent(0, t.pclN, CItem::kCLE_ASCENDANT);
  pclL->SetComponent(1, t.pclB, CItem::kCLE_DESCENDANT);
  pclL->bCorrectSize();
  t.cl.pclAddItem(pclL);
  t.cl.__OrderItem();
  const u32 nCle = pclL->nGetKeySize();
  auto* pcl = new CRecordGeneric(t.cl.nGetDiskRecordSize(), static_cast<u32>(t.cl.nGetNumItemPhysicallyInFic()));
  pcl->dwAddRef();
  auto* pclAutre = new CRecordGeneric(t.cl.nGetDiskRecordSize(), static_cast<u32>(t.cl.nGetNumItemPhysicallyInFic()));
  pclAutre->dwAddRef();
  const i32 nAutre = 77;
  pclAutre->vxSetItemValue(t.pclN, 0, &nAutre, 4, 0);
  pclAutre->vxSetItemValue(t.pclB, 0, "zz", 2, 0);
  const u32 oN = t.pclN->nGetOffset(0);
  const struct {
    const char* pszEcriture;
    void (*pfn)(CRecordGeneric*, const STCleTable&, const CRecordGeneric*, u32);
  } tabCas[] = {
      {"a value of N", [](CRecordGeneric* p, const STCleTable& c, const CRecordGeneric*, u32) {
         const i32 n = 5;
         p->vxSetItemValue(c.pclN, 0, &n, 4, 0);
       }},
      {"a text of B", [](CRecordGeneric* p, const STCleTable& c, const CRecordGeneric*, u32) {
         p->vxSetItemValue(c.pclB, 0, "abc", 3, 0);
       }},
      {"a fold of N in place", [](CRecordGeneric* p, const STCleTable& c, const CRecordGeneric*, u32) {
         (void)p->xbAjouteEntier(c.pclN, 3, false);
       }},
      {"N's bytes through its place", [](CRecordGeneric* p, const STCleTable& c, const CRecordGeneric*, u32) {
         const i32 n = -9;
         std::memcpy(p->pGetValue(c.pclN, 0), &n, 4);
       }},
      {"N's bytes through the data part", [](CRecordGeneric* p, const STCleTable&, const CRecordGeneric*, u32 o) {
         const i32 n = 1000;
         std::memcpy((*p)[o], &n, 4);
       }},
      {"the image", [](CRecordGeneric* p, const STCleTable&, const CRecordGeneric*, u32 o) {
         p->pbyGetImage()[p->nGetFirstCodedByte() + o] ^= 0x10;
       }},
      {"a clone", [](CRecordGeneric* p, const STCleTable&, const CRecordGeneric* q, u32) { p->vxClone(q, 7); }},
      {"N set to null", [](CRecordGeneric* p, const STCleTable& c, const CRecordGeneric*, u32) {
         p->vItemValueDefined(c.pclN, false, static_cast<u32>(-1));
       }},
      {"a copy of the image", [](CRecordGeneric* p, const STCleTable& c, const CRecordGeneric* q, u32) {
         const i32 n = 12;
         p->vxSetItemValue(c.pclN, 0, &n, 4, 0);
         p->CopyFrom(*q);
       }},
  };
  std::string sAvant = CleHex(pcl->xpGetKeptKeyValue(-1, nullptr, pclL), nCle);
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszEcriture);
    // Kept: the same bytes at the same place without a write.
    const u8* p = pcl->xpGetKeptKeyValue(-1, nullptr, pclL);
    EXPECT_EQ(pcl->xpGetKeptKeyValue(-1, nullptr, pclL), p);
    c.pfn(pcl, t, pclAutre, oN);
    const std::string sGardee = CleHex(pcl->xpGetKeptKeyValue(-1, nullptr, pclL), nCle);
    const std::string sCalculee = CleHex(pcl->vxpGetKeyValueEx(-1, nullptr, pclL), nCle);
    EXPECT_EQ(sGardee, sCalculee);
    EXPECT_NE(sGardee, sAvant);
    sAvant = sGardee;
    // Forgotten, it is computed again: the same bytes.
    pcl->ForgetKeptKeyValue(pclL, pclL->nGetKeyIndice());
    EXPECT_EQ(CleHex(pcl->xpGetKeptKeyValue(-1, nullptr, pclL), nCle), sCalculee);
  }
  pclAutre->dwRelease();
  pcl->dwRelease();
}

}  // namespace

}  // namespace vj

namespace vj {

// A binary key of fewer than its two bytes of length (a damaged
// description) has no useful byte: its key is empty, never the size that
// 2 x S - 4 wraps to.
TEST(RecordKeyValue, ABinaryKeyTooShortForItsLengthHasAnEmptyKey) {
  const struct {
    u16 nTaille;
    u32 nCle;
  } tabCas[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {52, 100}};
  for (const auto& c : tabCas) {
    CTableDesc cl;
    CItem* pcl = cl.pclAddItem(pclCleItem(L"B", CItem::TYPE_BINAIRE, c.nTaille, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT));
    cl.__OrderItem();
    EXPECT_EQ(pcl->nGetKeySize(), c.nCle) << c.nTaille;
    // Its used size read from its own bytes alone (on the heap, where a
    // read past them shows).
    if (c.nTaille > 0) {
      auto pby = std::make_unique<u8[]>(c.nTaille);
      std::memset(pby.get(), 0xFF, c.nTaille);
      EXPECT_EQ(pcl->nGetDataSize(pby.get(), -1, 0), c.nTaille >= 2 ? c.nTaille - 2u : 0u) << c.nTaille;
    }
    auto* pclRec = new CRecordQB(cl.nGetDiskRecordSize(), 1, 1);
    pclRec->dwAddRef();
    try {
      (void)pclRec->vxpGetKeyValueEx(-1, nullptr, pcl);
    } catch (const CXError&) {
    }
    pclRec->dwRelease();
  }
}

}  // namespace vj

namespace vj {

// A composed key of no byte (a damaged description): its value in a
// record is empty, read through either copy, and its key bytes are made or
// refused, never written past.
TEST(RecordKeyValue, AComposedKeyOfNoByteHasAnEmptyValue) {
  STCleTable t;
  t.pclK->m_nTaille = 0;
  t.pclK->m_nTailleCle = 0;
  CRecordQB* pcl = t.pclRecord();
  pcl->dwAddRef();
  const i32 a = 5;
  pcl->vxSetItemValue(t.pclA, 0, &a, 4, 0);
  EXPECT_EQ(t.pclK->nGetValueSize(pcl, 0), 0u);
  unsigned n = 7;
  EXPECT_TRUE(t.pclK->CopyValueTo(nullptr, &n, pcl, 0));
  EXPECT_EQ(n, 0u);
  CAny cl;
  t.pclK->CopyValueTo(&cl, pcl, 0, 0);
  EXPECT_EQ(cl.nGetTypeCode(), 28);
  pcl->dwRelease();
}

}  // namespace vj
