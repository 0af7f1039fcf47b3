// Item values of a data access as the language and the SQL engine use
// them: the checks of the holder and of the index, nulls, arrays joined
// and split, memos emptied, the value stack, and the client/server form.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/ErreurDe.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CItemManagment.h"
#include "db/files/CMemo.h"
#include "db/files/CQBConvertKey.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CLastItemLight.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "db/items/QBMiscValeurs.h"
#include "db/items/tests/CleItemTest.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "include/IItemData.h"
#include "include/INiveauPile.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/values/CDateTimeBase.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define VJ_TEST_ASAN 1
#endif
#endif

namespace vj {

namespace {

CAny ItemDataTexte(const wchar_t* psz) {
  CAny cl;
  cl.__SetType(16);
  cl.pclGetKind()->SetValue(psz, static_cast<unsigned long>(std::wcslen(psz) * sizeof(wchar_t)));
  cl.SetFlags(0);
  return cl;
}

// The number the language sees for an engine number.
unsigned ItemDataLangue(unsigned n) { return __nGetUserErrorCodeFromInternalUserErrorCode(n, 0); }

std::wstring ItemDataLit(const CAny& cl) {
  const wchar_t* psz = nullptr;
  if (cl.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr) return L"?";
  return psz;
}

// A stack level of the machine as far as the engine's items use it: it
// writes its UTF-16 text into the item's place and takes pushed values.
class CNiveauItems final : public INiveauPile {
 public:
  bool bRemplitPile(const void* p, unsigned short, unsigned int, unsigned long, CXError*, const STOCAW*) override {
    // The record's places need not be aligned.
    const auto* pby = static_cast<const u8*>(p);
    m_s.clear();
    for (;; pby += 2) {
      char16_t c = 0;
      std::memcpy(&c, pby, 2);
      if (c == 0) break;
      m_s.push_back(c);
    }
    return true;
  }
  bool bEcritVersBuffer(void* p, unsigned short wType, unsigned int nOptions, unsigned long nTaille, CXError*,
                        const STOCAW*) override {
    m_wType = wType;
    m_nOptions = nOptions;
    if ((m_s.size() + 1) * 2 > nTaille) return false;
    std::memcpy(p, m_s.c_str(), (m_s.size() + 1) * 2);
    return true;
  }
  void Recupere(void**, unsigned short*) override {}
  bool bRecupereAnyObjetOuValeur(CAny*, CXError*) override { return false; }
  void EmpileEntier(int) override {}
  void EmpileChaine(const wchar_t*) override {}
  void EmpileBooleen(signed char) override {}
  bool bEmpileCAny(const CAny*, CXError*) override { return false; }
  void EmpileObjetComposante(IObjetComposante*) override {}
  bool bRemplitPile_OBSOLETE(const void*, unsigned short, unsigned int, unsigned long, CXError*, const STOCAW*) override {
    return false;
  }
  bool bEcritVersBuffer_OBSOLETE(void*, unsigned short, unsigned int, unsigned long, CXError*, const STOCAW*) override {
    return false;
  }
  int vnGetEntier() override { return 0; }
  void EmpileStringA(const CXYString<char>&) override {}
  void EmpileStringW(const CXYString<wchar_t>&) override {}
  bool bRecupereAnyValeur(CAny* pcl, CXError*) override {
    std::wstring s(m_s.begin(), m_s.end());
    pcl->__SetType(16);
    pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
    pcl->SetFlags(0);
    if (m_bNull) pcl->SetNull(true);
    return true;
  }

  std::u16string m_s;
  bool m_bNull = false;
  unsigned short m_wType = 0;
  unsigned int m_nOptions = 0;
};

// An access with nulls on: U (Unicode, 11 characters), T (an array of 3
// such texts), M (a text memo), and its current record.
class ItemDataAcces : public test::CTestAllocateurCompte {
 protected:
  ItemDataAcces() {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_bNull = true;
    m_pclU = Ajoute(pclDesc, new CItem(L"U", CItem::TYPE_UNICODE, 24), 0);
    m_pclT = Ajoute(pclDesc, new CItem(L"T", CItem::TYPE_UNICODE, 24, 3), 24);
    m_pclM = Ajoute(pclDesc, new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8), 96);
    m_clAcces.SetTableDesc(pclDesc);
    m_clAcces.SetCurrentRecord(new CRecordQB(104, 3, 0));
    m_pclDonneeU = Holder(m_pclU);
    m_pclDonneeT = Holder(m_pclT);
    m_pclDonneeM = Holder(m_pclM);
    m_pclDonneeM->SetItemMemoIndice(0);
  }
  ~ItemDataAcces() override {
    for (CItemData* pcl : {m_pclDonneeU, m_pclDonneeT, m_pclDonneeM}) pcl->dwRelease();
  }
  static CItem* Ajoute(CTableDesc* pclDesc, CItem* pcl, u32 nOffset) {
    pcl->m_nOffset = nOffset;
    pcl->m_wTypeKL = pcl->m_nType == CItem::TYPE_MEMO_TEXTE ? 19 : 16;
    return pclDesc->pclAddItem(pcl);
  }
  CItemData* Holder(CItem* pcl) {
    auto* pclDonnee = new CItemData(&m_clAcces, pcl);
    pclDonnee->AddRef();
    return pclDonnee;
  }
  CRecord* Courant() { return m_clAcces.vpclGetCurrentRecord(); }

  CDataAccess m_clAcces{L"CLIENT", nullptr, nullptr};
  CItem* m_pclU = nullptr;
  CItem* m_pclT = nullptr;
  CItem* m_pclM = nullptr;
  CItemData* m_pclDonneeU = nullptr;
  CItemData* m_pclDonneeT = nullptr;
  CItemData* m_pclDonneeM = nullptr;
};

}  // namespace

// An item value's settings start as the defaults and become its own at
// its first change: each setter answers the default, the item value reads
// its new value, and the item values that did not change keep reading the
// defaults (they share them until then); settings handed over replace them
// and nothing comes back, as an item value's own settings did.
TEST_F(ItemDataAcces, SettingsAreTheDefaultsUntilTheItemValueChangesOneOfItsOwn) {
  struct STCas {
    const char* pszNom;
    std::function<long(CItemData*)> fLit;
    std::function<long(CItemData*)> fChange;  // answers the former value
    long nDefaut;
    long nNouveau;
  };
  const std::vector<STCas> tabCas = {
      {"duplicates", [](CItemData* p) { return long{p->bGetDuplicatesCheck()}; },
       [](CItemData* p) { return long{p->bSetDuplicatesCheck(false)}; }, 1, 0},
      {"spaces", [](CItemData* p) { return long{p->eGetSpace()}; }, [](CItemData* p) { return long{p->eSetSpace(2)}; },
       0, 2},
      {"memos", [](CItemData* p) { return long{p->eGetMemoManagment()}; },
       [](CItemData* p) { return long{p->eSetMemoManagment(CItemManagment::kMEMO_NON_LU)}; }, CItemManagment::kMEMO_LU,
       CItemManagment::kMEMO_NON_LU},
      {"page min", [](CItemData* p) { return long{p->dwGetCachePageMinManagment()}; },
       [](CItemData* p) { return long{p->dwSetCachePageMinManagment(5)}; }, 0, 5},
      {"page max", [](CItemData* p) { return long{p->dwGetCachePageMaxManagment()}; },
       [](CItemData* p) { return long{p->dwSetCachePageMaxManagment(9)}; }, 0, 9},
      {"page size", [](CItemData* p) { return long{p->dwGetCachePageSizeManagment()}; },
       [](CItemData* p) { return long{p->dwSetCachePageSizeManagment(7)}; }, 0, 7},
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    CItemData* pclA = Holder(m_pclU);
    CItemData* pclB = Holder(m_pclU);
    EXPECT_EQ(c.fLit(pclA), c.nDefaut);
    EXPECT_EQ(c.fChange(pclA), c.nDefaut);
    EXPECT_EQ(c.fLit(pclA), c.nNouveau);
    EXPECT_EQ(c.fChange(pclA), c.nNouveau);  // its own now
    EXPECT_EQ(c.fLit(pclB), c.nDefaut);
    CItemData* pclC = Holder(m_pclU);
    for (const STCas& d : tabCas) EXPECT_EQ(d.fLit(pclC), d.nDefaut) << d.pszNom;
    for (CItemData* pcl : {pclA, pclB, pclC}) pcl->dwRelease();
  }
  // Settings handed over to a fresh item value: they answer, and the
  // defaults it had are nobody's to give back.
  auto* pclGestion = new CItemManagment();
  pclGestion->dwAddRef();
  pclGestion->m_eEspace = 1;
  CItemData* pcl = Holder(m_pclU);
  EXPECT_EQ(pcl->pclSetItemManagment(pclGestion), nullptr);
  EXPECT_EQ(pcl->eGetSpace(), 1);
  EXPECT_EQ(pcl->eSetSpace(2), 1);
  EXPECT_EQ(pclGestion->m_eEspace, 2);  // shared with their holder
  EXPECT_EQ(pclGestion->dwGetRefCount(), 2u);
  pcl->dwRelease();
  EXPECT_EQ(pclGestion->dwGetRefCount(), 1u);
  pclGestion->dwRelease();
  CItemData* pclD = Holder(m_pclU);
  EXPECT_EQ(pclD->eGetSpace(), 0);
  pclD->dwRelease();
}

// The duplicates' mark turned over on the shared settings (the defaults, a
// new status's) leaves the item value on shared settings that differ by
// that mark alone: it reads the mark, every other setting still the
// shared ones', the others sharing them unchanged; turned back, it reads
// the shared ones again; a later change of another setting makes it its
// own settings, the mark kept.
TEST_F(ItemDataAcces, TheDuplicatesMarkOfSharedSettingsTurnsOverWithTheOthersKept) {
  struct STCas {
    const char* pszNom;
    bool bNouvelle;  // a new status's settings, else the defaults
  };
  for (const STCas& c : {STCas{"defaults", false}, STCas{"new status", true}}) {
    SCOPED_TRACE(c.pszNom);
    CItemData* pclA = Holder(m_pclU);
    CItemData* pclB = Holder(m_pclU);
    if (c.bNouvelle) {
      pclA->SetNewStatusManagment();
      pclB->SetNewStatusManagment();
    }
    const bool bDoublons = pclB->bGetDuplicatesCheck();
    const int eEspace = pclB->eGetSpace();
    const int eMemo = pclB->eGetMemoManagment();
    const u32 nPageMax = pclB->dwGetCachePageMaxManagment();
    EXPECT_EQ(pclA->bSetDuplicatesCheck(!bDoublons), bDoublons);
    EXPECT_EQ(pclA->bGetDuplicatesCheck(), !bDoublons);
    EXPECT_EQ(pclA->eGetSpace(), eEspace);
    EXPECT_EQ(pclA->eGetMemoManagment(), eMemo);
    EXPECT_EQ(pclA->dwGetCachePageMaxManagment(), nPageMax);
    EXPECT_EQ(pclB->bGetDuplicatesCheck(), bDoublons);
    // Turned back: the shared settings as they were.
    EXPECT_EQ(pclA->bSetDuplicatesCheck(bDoublons), !bDoublons);
    EXPECT_EQ(pclA->bGetDuplicatesCheck(), bDoublons);
    // Turned over again, then another setting: its own, the mark kept,
    // the other holder's untouched.
    EXPECT_EQ(pclA->bSetDuplicatesCheck(!bDoublons), bDoublons);
    EXPECT_EQ(pclA->eSetSpace(eEspace + 1), eEspace);
    EXPECT_EQ(pclA->eGetSpace(), eEspace + 1);
    EXPECT_EQ(pclA->bGetDuplicatesCheck(), !bDoublons);
    EXPECT_EQ(pclA->eGetMemoManagment(), eMemo);
    EXPECT_EQ(pclB->eGetSpace(), eEspace);
    EXPECT_EQ(pclB->bGetDuplicatesCheck(), bDoublons);
    // A third holder turning the mark over meets settings no other
    // holder's change reached.
    CItemData* pclC = Holder(m_pclU);
    if (c.bNouvelle) pclC->SetNewStatusManagment();
    EXPECT_EQ(pclC->bSetDuplicatesCheck(!bDoublons), bDoublons);
    EXPECT_EQ(pclC->eGetSpace(), eEspace);
    for (CItemData* pcl : {pclA, pclB, pclC}) pcl->dwRelease();
  }
}

TEST_F(ItemDataAcces, VersionBlockAndSlots) {
  IQBItemData* pi = m_pclDonneeU;
  EXPECT_EQ(pi->nGetVersion(), 12);
  EXPECT_EQ(pi->nGetCompatSince(), 10);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  EXPECT_EQ(pi->nGetDimension(), 1);
  EXPECT_EQ(m_pclDonneeT->nGetDimension(), 3);
  EXPECT_EQ(pi->nGetSizeOfElement(), 24);
  EXPECT_EQ(m_pclDonneeU->byGetFlags(), 0x82);
}

// An item value's block goes back to the library's recycler at its end,
// and the next item value is made in it as in a new block: its own item,
// dimension and flags, nothing of the one before (made unavailable, its
// counts raised). Under the address checker a block waiting there is
// unreadable.
TEST_F(ItemDataAcces, AnItemValueMadeInARecycledBlockIsOnlyItsOwn) {
  CRecycleurMemoire& clRecycleur = clRecycleurDe<CItemData, CItemData::kMAX_ITEMDATA_LIBRES>();
  CItemData* pclAvant = Holder(m_pclT);
  pclAvant->ExternalAddRef();
  pclAvant->SetAvailable(false);
  pclAvant->nExternalRelease();
  void* pBloc = pclAvant;
  const std::size_t nLibres = clRecycleur.nGetNbLibres();
  pclAvant->dwRelease();
  EXPECT_EQ(clRecycleur.nGetNbLibres(), nLibres + 1);
#ifdef VJ_TEST_ASAN
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(pBloc) + sizeof(void*)));
#endif
  CItemData* pcl = Holder(m_pclU);
  EXPECT_EQ(static_cast<void*>(pcl), pBloc);  // the block cached last comes back first
  EXPECT_EQ(clRecycleur.nGetNbLibres(), nLibres);
  EXPECT_EQ(pcl->pclGetItem(), m_pclU);
  EXPECT_EQ(pcl->nGetDimension(), 1);
  EXPECT_EQ(pcl->byGetFlags(), m_pclDonneeU->byGetFlags());
  EXPECT_TRUE(pcl->bStillAvailable());
  const CAny clTexte = ItemDataTexte(L"neuf");
  CXError clErreur(nullptr);
  ASSERT_TRUE(pcl->bSetValue(&clTexte, -1, &clErreur)) << clErreur.nGetUserErrorCode();
  CAny cl;
  ASSERT_TRUE(m_pclDonneeU->bGetValue(&cl, -1, &clErreur));
  EXPECT_EQ(ItemDataLit(cl), L"neuf");
  pcl->dwRelease();

  // More item values ended at once than the bound: the recycler keeps its bound.
  std::vector<CItemData*> tab;
  for (std::size_t i = 0; i < CItemData::kMAX_ITEMDATA_LIBRES + 4; ++i) tab.push_back(Holder(m_pclM));
  for (CItemData* p : tab) p->dwRelease();
  EXPECT_EQ(clRecycleur.nGetNbLibres(), CItemData::kMAX_ITEMDATA_LIBRES);
}

TEST_F(ItemDataAcces, IndexesAndAvailabilityAreChecked) {
  CAny cl;
  CXError clErreur(nullptr);
  struct {
    CItemData* pcl;
    int nIndice;
    unsigned nErreur;
  } const tabCas[] = {{m_pclDonneeT, -1, 71010}, {m_pclDonneeT, 0, 71013}, {m_pclDonneeT, 4, 71013},
                      {m_pclDonneeT, 3, 0},      {m_pclDonneeU, -1, 0},     {m_pclDonneeU, 2, 71013}};
  for (const auto& c : tabCas) {
    clErreur.RAZ();
    EXPECT_EQ(c.pcl->bGetValue(&cl, c.nIndice, &clErreur), c.nErreur == 0) << c.nIndice;
    if (c.nErreur != 0) EXPECT_EQ(clErreur.nGetUserErrorCode(), ItemDataLangue(c.nErreur)) << c.nIndice;
    const CAny clTexte = ItemDataTexte(L"x");
    EXPECT_EQ(c.pcl->bSetValue(&clTexte, c.nIndice, &clErreur), c.nErreur == 0) << c.nIndice;
  }
  // Once the access is no longer usable every access fails, the object stays.
  m_pclDonneeU->ExternalAddRef();
  m_pclDonneeU->SetAvailable(false);
  EXPECT_FALSE(m_pclDonneeU->bStillAvailable());
  EXPECT_FALSE(m_pclDonneeU->bGetValue(&cl, -1, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ItemDataLangue(71024));
  EXPECT_FALSE(m_pclDonneeU->bGetProperty(-1, CItemData::kPROP_NULL, &cl, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ItemDataLangue(71024));
  m_pclDonneeU->SetAvailable(true);
  m_pclDonneeU->nExternalRelease();
}

TEST_F(ItemDataAcces, ANullWrittenIsAnEmptyTextOnlyProperty92StoresANull) {
  const CAny clAb = ItemDataTexte(L"ab");
  CXError clErreur(nullptr);
  ASSERT_TRUE(m_pclDonneeU->bSetValue(&clAb, -1, &clErreur)) << clErreur.nGetUserErrorCode();
  CAny clLu;
  ASSERT_TRUE(m_pclDonneeU->bGetValue(&clLu, -1, &clErreur));
  EXPECT_EQ(ItemDataLit(clLu), L"ab");
  CAny clNull;
  clNull.SetNull(true);
  ASSERT_TRUE(m_pclDonneeU->bSetValueEx(&clNull, -1, IQBItemData::SETVALUE_NORMAL, &clErreur));
  EXPECT_TRUE(Courant()->vbItemValueDefined(m_pclU));
  CAny cl;
  ASSERT_TRUE(m_pclDonneeU->bGetValue(&cl, -1, &clErreur));
  EXPECT_EQ(ItemDataLit(cl), L"");
  // Property 92 true makes it null; the readers then say so their way.
  CAny clVrai;
  clVrai.__SetType(1);
  const i32 by = 1;
  clVrai.pclGetKind()->SetValue(&by);
  clVrai.SetFlags(0);
  ASSERT_TRUE(m_pclDonneeU->bSetProperty(-1, CItemData::kPROP_NULL, &clVrai, &clErreur));
  EXPECT_FALSE(Courant()->vbItemValueDefined(m_pclU));
  CAny clProp;
  ASSERT_TRUE(m_pclDonneeU->bGetProperty(-1, CItemData::kPROP_NULL, &clProp, &clErreur));
  long long n = 0;
  ASSERT_EQ(clProp.nGetINT_64(&n), 0);
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(m_pclDonneeU->bGetValue(&cl, -1, &clErreur));
  EXPECT_FALSE(cl.bEstNull());
  ASSERT_TRUE(m_pclDonneeU->bGetValueOBJ(&cl, -1, &clErreur));
  EXPECT_EQ(cl.nGetFlags() & 0x400, 0x400);
}

TEST_F(ItemDataAcces, ArraysJoinAndSplitAsText) {
  const wchar_t* aszElements[] = {L"a", L"", L"b"};
  for (int i = 0; i < 3; ++i) {
    CAny cl = ItemDataTexte(aszElements[i]);
    m_pclDonneeT->xSetValueWithCheck(&cl, i + 1, L";");
  }
  CAny clUn;
  m_pclDonneeT->xGetValueWithCheck(&clUn, 1, L";");
  EXPECT_EQ(ItemDataLit(clUn), L"a");
  CAny clJoint;
  m_pclDonneeT->xGetValueWithCheck(&clJoint, -1, L";");
  EXPECT_EQ(ItemDataLit(clJoint), L"a;b");
  CAny clDecoupe = ItemDataTexte(L"x;y");
  m_pclDonneeT->xSetValueWithCheck(&clDecoupe, -1, L";");
  std::wstring s;
  m_pclDonneeT->xGetStringValue(&s, L"|");
  EXPECT_EQ(s, L"x|y|b");  // element 3 keeps its value
}

TEST_F(ItemDataAcces, AValueFromTheStackReadsBack) {
  CNiveauItems clNiveau;
  clNiveau.m_s = u"hello";
  CXError clErreur(nullptr);
  IQBItemData* pi = m_pclDonneeU;
  ASSERT_TRUE(pi->bKL_SetValue(&clNiveau, -1, &clErreur));
  EXPECT_EQ(clNiveau.m_wType, 16);
  EXPECT_EQ(clNiveau.m_nOptions, 0x40000u);
  CAny cl;
  ASSERT_TRUE(pi->bGetValue(&cl, -1, &clErreur));
  EXPECT_EQ(ItemDataLit(cl), L"hello");
  CNiveauItems clLecture;
  ASSERT_TRUE(pi->bKL_GetValue(&clLecture, -1, &clErreur));
  EXPECT_EQ(clLecture.m_s, u"hello");
  EXPECT_NE(m_pclDonneeU->byGetFlags() & CItemData::kFLAG_LU, 0);
}

TEST_F(ItemDataAcces, EmptyValuesDestroyTheMemoAndStatus1000UnloadsIt) {
  CRecord* pclRecord = Courant();
  auto RemplitMemo = [&] {
    auto* pclMemo = new CVJUnknown();
    pclRecord->SetMemo(0, pclMemo);
    pclRecord->SetFileDataRead(0);
  };
  CXError clErreur(nullptr);
  RemplitMemo();
  const CAny clVide = ItemDataTexte(L"");
  ASSERT_TRUE(m_pclDonneeM->bSetValueEx(&clVide, -1, IQBItemData::SETVALUE_NORMAL, &clErreur))
      << clErreur.nGetUserErrorCode();
  EXPECT_EQ(pclRecord->pstGetMemoDefine(0)->pclMemo, nullptr);
  RemplitMemo();
  CAny clNull;
  clNull.SetNull(true);
  ASSERT_TRUE(m_pclDonneeM->bSetValueEx(&clNull, -1, IQBItemData::SETVALUE_NORMAL, &clErreur));
  EXPECT_EQ(pclRecord->pstGetMemoDefine(0)->pclMemo, nullptr);
  EXPECT_TRUE(pclRecord->vbItemValueDefined(m_pclM));
  RemplitMemo();
  m_pclDonneeM->xSetMemoStatus(1001);
  EXPECT_NE(pclRecord->pstGetMemoDefine(0)->pclMemo, nullptr);
  m_pclDonneeM->xSetMemoStatus(1000);
  EXPECT_EQ(pclRecord->pstGetMemoDefine(0)->pclMemo, nullptr);
  EXPECT_EQ(m_pclDonneeM->eGetMemoStatus(), 1000);
  EXPECT_EQ(m_pclDonneeU->eGetMemoStatus(), 1004);
  EXPECT_FALSE(m_pclDonneeM->bGetValue(static_cast<void*>(nullptr), nullptr, -1, &clErreur));
}

TEST_F(ItemDataAcces, ClientServerForm) {
  m_pclDonneeU->SetKeyInUse(true);
  CVJBuffer clSans(0, 100);
  ASSERT_TRUE(m_pclDonneeU->bSerialize(&clSans, 0));
  EXPECT_EQ(clSans.dwGetSize(), 21u);
  // u8 0x10, u32 options, then key in use, filter bound option, query
  // column and accessible as u32 0 or 1; with option 0x08 and no browse
  // state, the byte 0.
  EXPECT_EQ(test::Hex(clSans.pGetBuffer(), clSans.dwGetSize(), ""),
            "10" "00000000" "01000000" "00000000" "00000000" "01000000");
  CVJBuffer clSansEtat(0, 100);
  ASSERT_TRUE(m_pclDonneeU->bSerialize(&clSansEtat, CItemData::kCS_AVEC_ETAT));
  EXPECT_EQ(test::Hex(clSansEtat.pGetBuffer(), clSansEtat.dwGetSize(), ""),
            "10" "08000000" "01000000" "00000000" "00000000" "01000000" "00");
  m_pclU->m_wCle = CItem::kCLE_DOUBLONS;
  m_pclDonneeU->xInitLastItem(true);
  ASSERT_NE(m_pclDonneeU->pclGetLastItem(), nullptr);
  m_pclDonneeU->pclGetLastItem()->xInitParsing("ab", 2, false);
  CVJBuffer clAvec(0, 100);
  ASSERT_TRUE(m_pclDonneeU->bSerialize(&clAvec, CItemData::kCS_AVEC_ETAT));
  clAvec.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CItemData* pclLu = Holder(m_pclU);
  pclLu->xInitLastItem(true);
  ASSERT_TRUE(pclLu->bDeserialize(&clAvec, 0));
  EXPECT_NE(pclLu->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS, 0);
  EXPECT_EQ(pclLu->pclGetLastItem()->tabGetSearchValue().size(), 2u);
  // Every shorter form is refused.
  for (u64 n = 1; n < clAvec.dwGetSize(); ++n) {
    CVJBuffer clCourt(0, 100);
    clCourt.Set(clAvec.pGetBuffer() + 1, static_cast<unsigned long>(n - 1));
    clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_FALSE(pclLu->bDeserialize(&clCourt, 0)) << n;
  }
  pclLu->dwRelease();
  m_pclU->m_wCle = 0;
}


TEST_F(ItemDataAcces, EndsOfGenericSearches) {
  // A linguistic Unicode item: the text followed by the last character.
  CAny clFin;
  const CAny clAb = ItemDataTexte(L"ab");
  m_pclDonneeU->vxCalculateKeyValue(&clFin, &clAb, 0x01);
  EXPECT_EQ(ItemDataLit(clFin), std::wstring(L"ab") + static_cast<wchar_t>(0xFFFFFFFF));
  // As a key its last unit is the highest.
  m_pclU->m_wCle = CItem::kCLE_DOUBLONS;
  m_pclDonneeU->vxCalculateKeyValue(&clFin, &clAb, 0x01);
  const u8* p = nullptr;
  unsigned long n = 0;
  ASSERT_EQ(clFin.nGetTypeCode(), 28);
  clFin.pclGetKind()->nGetUtilDataSize(&n);
  clFin.pclGetKind()->nGetDataAdr(reinterpret_cast<void**>(const_cast<u8**>(&p)));
  ASSERT_EQ(n, 6u);
  EXPECT_EQ(p[4], 0xFF);
  EXPECT_EQ(p[5], 0xFF);
  m_pclU->m_wCle = 0;
}

// The key of a value for a key item: a plain whole number key given a value
// of its own search type takes a narrow road; every item, engine type,
// order and value below gives the general road's bytes (the value's cast
// to the search type does nothing to it, its bytes converted by the
// generic key builder), whichever road it takes.
TEST(ItemDataCles, AValuesKeyIsTheGeneralRoadsForEveryWholeNumberKeyAndValue) {
  const struct {
    u16 nType;
    u16 nTaille;
  } tabItems[] = {{3, 2}, {9, 2}, {4, 4}, {10, 4}, {5, 8}, {16, 8}, {11, 8}, {2, 1}, {8, 1}, {6, 4}, {7, 8}};
  const u64 tabValeurs[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x12345678, 0x7FFFFFFF, 0x80000000u,
                            0xFFFFFFFFu, 0x0123456789ABCDEFull, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, ~0ull};
  // A value's bytes as the general road reads them; a key's (binary) kind
  // answers with a code below 100 when it succeeds.
  auto Octets = [](const CAny& cl) {
    const u8* p = nullptr;
    unsigned long n = 0;
    const int nLimite = cl.nGetTypeCode() == 28 ? 100 : 1;
    if (cl.pclGetKind()->nGetUtilDataSize(&n) >= nLimite) n = 0;
    if (n != 0 && cl.pclGetKind()->nGetDataAdr(reinterpret_cast<void**>(const_cast<u8**>(&p))) >= nLimite) n = 0;
    return p != nullptr ? std::vector<u8>(p, p + n) : std::vector<u8>();
  };
  // The binary values of the keys take their room from the strings' allocator.
  test::CFakeStrMemAlloc clAlloc;
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  CDataAccess clAcces(L"T", nullptr, nullptr);
  int nEtroite = 0, nGenerale = 0;
  for (const auto& t : tabItems) {
    for (const u16 wOrdre : {CItem::kCLE_ASCENDANT, CItem::kCLE_DESCENDANT}) {
      for (u16 eAnalyse = 0; eAnalyse < 64; ++eAnalyse) {
        const u16 nKL = CItem::s_wKLTypeOfAnalysisType(eAnalyse);
        if (nKL == 0 || nTailleKindFixe(nKL) == 0 || nTailleKindFixe(nKL) > 8) continue;
        auto* pclItem = new CItem(L"N", t.nType, t.nTaille);
        pclItem->AddRef();
        test::MarqueCleSimple(pclItem, static_cast<u16>(CItem::kCLE_DOUBLONS | wOrdre));
        pclItem->m_nTypeAnalyse = eAnalyse;
        auto* pcl = new CItemData(&clAcces, pclItem);
        pcl->AddRef();
        for (const u64 v : tabValeurs) {
          CAny clValeur;
          ASSERT_TRUE(clValeur.bAffecteFixe(nKL, v));
          const std::vector<u8> tabValeur = Octets(clValeur);
          u8* pby = nullptr;
          u32 n = static_cast<u32>(tabValeur.size());
          CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, tabValeur.data(), &n, pclItem->wGetKeyType(), 0, 0,
                                                   CTableGeneric::kFORME_WCHAR);
          const std::vector<u8> tabGenerale(pby, pby + n);
          delete[] pby;
          u8 aby[8];
          const bool bEtroite = CTableGeneric::bIntegerKeyValue(pclItem, aby, tabValeur.data(),
                                                                static_cast<u32>(tabValeur.size()), pclItem->m_wCle);
          ++(bEtroite ? nEtroite : nGenerale);
          CAny clCle;
          pcl->vxCalculateKeyValue(&clCle, &clValeur, 0);
          EXPECT_EQ(clCle.nGetTypeCode(), 28);
          EXPECT_EQ(Octets(clCle), tabGenerale) << "type " << t.nType << ", engine type " << eAnalyse << ", order "
                                                << wOrdre << ", value " << v;
          // The fill flags change nothing for a key of its value's size.
          CAny clRempli;
          pcl->vxCalculateKeyValue(&clRempli, &clValeur, CTableGeneric::kREMPLIR_CLE);
          if (bEtroite) EXPECT_EQ(Octets(clRempli), tabGenerale) << t.nType << " " << eAnalyse << " " << v;
        }
        pcl->dwRelease();
        pclItem->dwRelease();
      }
    }
  }
  // Both roads were taken, each many times.
  EXPECT_GT(nEtroite, 100);
  EXPECT_GT(nGenerale, 100);
  // Known answers: the i32 5 ascending and descending, the u16 0x1234
  // descending; a null value keeps the general road's empty key.
  auto Cle = [&](u16 nType, u16 nTaille, u16 wOrdre, u16 nKL, u64 v, bool bNull) {
    auto* pclItem = new CItem(L"N", nType, nTaille);
    pclItem->AddRef();
    test::MarqueCleSimple(pclItem, static_cast<u16>(CItem::kCLE_DOUBLONS | wOrdre));
    u16 eAnalyse = 0;
    while (eAnalyse < 256 && CItem::s_wKLTypeOfAnalysisType(eAnalyse) != nKL) ++eAnalyse;
    pclItem->m_nTypeAnalyse = eAnalyse;
    auto* pcl = new CItemData(&clAcces, pclItem);
    pcl->AddRef();
    CAny clValeur;
    EXPECT_TRUE(clValeur.bAffecteFixe(nKL, v));
    if (bNull) clValeur.SetFlags(CAny::kFLAG_NULL);
    CAny clCle;
    pcl->vxCalculateKeyValue(&clCle, &clValeur, 0);
    pcl->dwRelease();
    pclItem->dwRelease();
    const std::vector<u8> tab = Octets(clCle);
    return test::Hex(tab.data(), tab.size(), "");
  };
  const u16 nKL4 = CItem::s_wKLTypeOfAnalysisType(5);
  const u16 nKL2 = CItem::s_wKLTypeOfAnalysisType(9);
  ASSERT_EQ(nTailleKindFixe(nKL4), 4u);
  ASSERT_EQ(nTailleKindFixe(nKL2), 2u);
  EXPECT_EQ(Cle(4, 4, CItem::kCLE_ASCENDANT, nKL4, 5, false), "80000005");
  EXPECT_EQ(Cle(4, 4, CItem::kCLE_DESCENDANT, nKL4, 5, false), "7FFFFFFA");
  EXPECT_EQ(Cle(4, 4, CItem::kCLE_ASCENDANT, nKL4, 0xFFFFFFFFu, false), "7FFFFFFF");
  EXPECT_EQ(Cle(9, 2, CItem::kCLE_DESCENDANT, nKL2, 0x1234, false), "EDCB");
  EXPECT_EQ(Cle(4, 4, CItem::kCLE_ASCENDANT, nKL4, 5, true), "");
  // A key's value made again into the value that holds the one before
  // (a join's bound at each outer record): into the room of its buffer
  // when nobody shares it, else into a new one, the sharer's bytes left;
  // a value of another kind, or a null's empty key, replaced whole.
  auto* pclItem = new CItem(L"N", 4, 4);
  pclItem->AddRef();
  test::MarqueCleSimple(pclItem, static_cast<u16>(CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT));
  pclItem->m_nTypeAnalyse = 5;
  auto* pcl = new CItemData(&clAcces, pclItem);
  pcl->AddRef();
  auto Calcule = [&](CAny* pclSortie, u64 v, bool bNull) {
    CAny cl;
    EXPECT_TRUE(cl.bAffecteFixe(nKL4, v));
    if (bNull) cl.SetFlags(CAny::kFLAG_NULL);
    pcl->vxCalculateKeyValue(pclSortie, &cl, 0);
  };
  auto Hex = [&](const CAny& cl) {
    const std::vector<u8> tab = Octets(cl);
    return test::Hex(tab.data(), tab.size(), "");
  };
  auto Adresse = [](const CAny& cl) {
    void* p = nullptr;
    EXPECT_EQ(cl.pclGetKind()->nGetDataAdr(&p), 0);
    return p;
  };
  CAny clCle;
  Calcule(&clCle, 5, false);
  EXPECT_EQ(Hex(clCle), "80000005");
  const void* pPlace = Adresse(clCle);
  Calcule(&clCle, 6, false);
  EXPECT_EQ(Hex(clCle), "80000006");
  EXPECT_EQ(Adresse(clCle), pPlace);
  {
    const CAny clPartage(clCle);
    Calcule(&clCle, 7, false);
    EXPECT_EQ(Hex(clCle), "80000007");
    EXPECT_EQ(Hex(clPartage), "80000006");
    EXPECT_EQ(Adresse(clPartage), pPlace);
    EXPECT_NE(Adresse(clCle), pPlace);
  }
  Calcule(&clCle, 5, true);
  EXPECT_EQ(clCle.nGetTypeCode(), 28);
  EXPECT_EQ(Hex(clCle), "");
  Calcule(&clCle, 8, false);
  EXPECT_EQ(Hex(clCle), "80000008");
  CAny clAutre;
  EXPECT_TRUE(clAutre.bAffecteFixe(nKL4, 3));
  Calcule(&clAutre, 9, false);
  EXPECT_EQ(clAutre.nGetTypeCode(), 28);
  EXPECT_EQ(Hex(clAutre), "80000009");
  // A binary value of flags (a null's mark set on it) takes the key with
  // its flags gone; one whose block lacks the room takes a block of the
  // room, in place once it has it.
  clCle.SetFlags(CAny::kFLAG_NULL);
  ASSERT_TRUE(clCle.bEstNull());
  Calcule(&clCle, 10, false);
  EXPECT_EQ(clCle.nGetType(), 28);
  EXPECT_EQ(Hex(clCle), "8000000A");
  CAny clCourt;
  ASSERT_EQ(clCourt.__SetType(28), 0);
  const u8 byUn = 0x5A;
  ASSERT_EQ(static_cast<CKLBIN*>(clCourt.pGetValeur())->nAssign(&byUn, 1, 0), 0);
  const bool bPetit = static_cast<CKLBIN*>(clCourt.pGetValeur())->dwGetTailleMemoire() < 4;
  const void* pCourt = Adresse(clCourt);
  Calcule(&clCourt, 11, false);
  EXPECT_EQ(clCourt.nGetType(), 28);
  EXPECT_EQ(Hex(clCourt), "8000000B");
  if (bPetit) EXPECT_NE(Adresse(clCourt), pCourt);
  const void* pPlein = Adresse(clCourt);
  Calcule(&clCourt, 12, false);
  EXPECT_EQ(Hex(clCourt), "8000000C");
  EXPECT_EQ(Adresse(clCourt), pPlein);
  pcl->dwRelease();
  pclItem->dwRelease();
}

TEST(ItemDataCles, ADateTimeTextEndsOneUnitOfItsLastDigitLater) {
  auto* pclD = new CItem(L"D", 15, 8);
  pclD->AddRef();
  pclD->m_wCle = CItem::kCLE_DOUBLONS;
  pclD->SetAnalysisType(34);
  pclD->m_wTypeKL = 26;
  CDataAccess clAcces(L"T", nullptr, nullptr);
  auto* pcl = new CItemData(&clAcces, pclD);
  pcl->AddRef();
  auto CleDe = [](int nAnnee, int nMois, int nJour, int nHeure) {
    CDateTimeBase dt;
    dt.Set(nAnnee, nMois, nJour, nHeure, 0, 0, 0);
    std::vector<u8> tab(8);
    CQBConvertKey::__nConvertKey(tab.data(), 8, &dt, 8, 15, 0, 0, 0, 0, 0);
    return tab;
  };
  struct {
    const wchar_t* psz;
    std::vector<u8> tab;
  } const tabCas[] = {
      {L"2023", CleDe(2024, 1, 1, 0)},         {L"202303", CleDe(2023, 4, 1, 0)},
      // Seven digits: ten days on; into the next month the day becomes 1.
      {L"2023032", CleDe(2023, 3, 30, 0)},     {L"2023033", CleDe(2023, 4, 1, 0)},
      {L"20230331", CleDe(2023, 4, 1, 0)},
      // Nine digits: ten hours on; into the next day the hour becomes 0.
      {L"202303311", CleDe(2023, 3, 31, 20)},  {L"202303312", CleDe(2023, 4, 1, 0)},
      {L"202312", CleDe(2024, 1, 1, 0)},       {L"202303310", CleDe(2023, 3, 31, 10)},
  };
  for (const auto& c : tabCas) {
    test::CFakeStrMemAlloc clAlloc;
    test::CInstalleStrMemAlloc clInstalle(&clAlloc);
    CAny clFin;
    const CAny clTexte = ItemDataTexte(c.psz);
    pcl->vxCalculateKeyValue(&clFin, &clTexte, 0x01);
    const u8* p = nullptr;
    unsigned long n = 0;
    clFin.pclGetKind()->nGetUtilDataSize(&n);
    clFin.pclGetKind()->nGetDataAdr(reinterpret_cast<void**>(const_cast<u8**>(&p)));
    ASSERT_EQ(n, 8u) << c.psz;
    EXPECT_EQ(std::vector<u8>(p, p + 8), c.tab) << c.psz;
  }
  pcl->dwRelease();
  pclD->dwRelease();
}

TEST_F(ItemDataAcces, SpaceModesOfAnsiTexts) {
  auto* pclA = new CItem(L"A", CItem::TYPE_TEXTE, 8);
  pclA->m_wTypeKL = 19;
  pclA->AddRef();
  CDataAccess clAcces(L"T", nullptr, nullptr);
  clAcces.SetCurrentRecord(new CRecordQB(8, 1, 0));
  std::memcpy((*clAcces.vpclGetCurrentRecord())[0], "ab  ", 5);
  auto* pcl = new CItemData(&clAcces, pclA);
  pcl->AddRef();
  CXError clErreur(nullptr);
  struct {
    int eEspace;
    const char* psz;
  } const tabCas[] = {{0, "ab  "}, {2, "ab"}, {1, "ab     "}};
  for (const auto& c : tabCas) {
    pcl->eSetSpace(c.eEspace);
    CAny cl;
    ASSERT_TRUE(pcl->bGetValue(&cl, -1, &clErreur));
    const char* psz = nullptr;
    ASSERT_EQ(cl.pclGetKind()->nGetPCASTR(&psz), 0);
    EXPECT_STREQ(psz, c.psz) << c.eEspace;
    char sz[8] = {};
    unsigned n = 0;
    ASSERT_TRUE(pcl->bGetValue(static_cast<void*>(sz), &n, -1, &clErreur));
    EXPECT_STREQ(sz, c.psz) << c.eEspace;
  }
  pcl->dwRelease();
  pclA->dwRelease();
}

TEST_F(ItemDataAcces, ANullCopiedIntoAnItemThatRefusesIt) {
  auto* pclN = new CItem(L"N", CItem::TYPE_UNICODE, 24);
  pclN->m_wTypeKL = 16;
  pclN->m_nOptions |= CItem::kOPTION_NULL_REFUSE;
  pclN->AddRef();
  auto* pcl = new CItemData(&m_clAcces, pclN);
  pcl->AddRef();
  Courant()->vItemValueDefined(m_pclU, false, CItemData::kPAS_DE_MEMO);
  auto* pclCible = new CRecordQB(104, 3, 0);
  pclCible->dwAddRef();
  try {
    pcl->xCopyValueFrom(pclCible, m_pclDonneeU, nullptr, 0, 0, 0);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71047u);
  }
  pcl->xCopyValueFrom(pclCible, m_pclDonneeU, nullptr, -1, 0, 0);
  EXPECT_TRUE(pclCible->vbItemValueDefined(pclN));
  pclCible->dwRelease();
  pcl->dwRelease();
  pclN->dwRelease();
}


// A number copied from an item of its own kind and size keeps its value,
// the places of both records checked.
TEST_F(ItemDataAcces, ANumberCopiedFromAnItemOfItsKindKeepsItsValue) {
  struct {
    u16 wKL;
    u32 nTaille;
    u16 wKLCible;
    u32 nTailleCible;
    i64 llValeur;
  } const tabCas[] = {{6, 1, 6, 1, -5},           {7, 2, 7, 2, -300},       {8, 4, 8, 4, -70000},
                      {9, 8, 9, 8, -(1LL << 40)}, {4, 4, 4, 4, 4000000000}, {2, 1, 2, 1, 250},
                      {3, 2, 3, 2, 65535},        {5, 8, 5, 8, 1LL << 62},  {9, 8, 9, 8, 0}};
  for (const auto& c : tabCas) {
    auto* pclS = new CItem(L"S", 4, c.nTaille);
    pclS->m_wTypeKL = c.wKL;
    pclS->AddRef();
    auto* pclC = new CItem(L"C", 4, c.nTailleCible);
    pclC->m_wTypeKL = c.wKLCible;
    pclC->AddRef();
    CDataAccess clSource(L"S", nullptr, nullptr);
    clSource.SetCurrentRecord(new CRecordQB(16, 1, 0));
    CDataAccess clCible(L"C", nullptr, nullptr);
    clCible.SetCurrentRecord(new CRecordQB(16, 1, 0));
    std::memset((*clCible.vpclGetCurrentRecord())[0], 0x5A, 16);
    clSource.vpclGetCurrentRecord()->vxSetItemValue(pclS, 0, &c.llValeur, c.nTaille, 0);
    auto* pclDS = new CItemData(&clSource, pclS);
    pclDS->AddRef();
    auto* pclDC = new CItemData(&clCible, pclC);
    pclDC->AddRef();
    pclDC->xCopyValueFrom(nullptr, pclDS, nullptr, 0, 0, 0);
    EXPECT_TRUE(clCible.vpclGetCurrentRecord()->vbItemValueDefined(pclC)) << c.llValeur;
    CAny cl;
    pclDC->vxGetValue(&cl, nullptr, 0, 0);
    EXPECT_EQ(cl.nGetTypeCode(), c.wKLCible);
    void* p = nullptr;
    EXPECT_EQ(cl.pclGetKind()->nGetDataAdr(&p), 0);
    EXPECT_TRUE(p != nullptr && std::memcmp(p, &c.llValeur, c.nTaille) == 0) << c.wKL << ": " << c.llValeur;
    // The bytes past the item are the record's as they were.
    EXPECT_EQ((*clCible.vpclGetCurrentRecord())[0][c.nTailleCible], 0x5A);
    // An element the items do not have is refused on either side.
    EXPECT_THROW(pclDC->xCopyValueFrom(nullptr, pclDS, nullptr, 0, 1, 0), CXError);
    EXPECT_THROW(pclDC->xCopyValueFrom(nullptr, pclDS, nullptr, 0, 0, 1), CXError);
    pclDC->dwRelease();
    pclDS->dwRelease();
    pclC->dwRelease();
    pclS->dwRelease();
  }
}

// A number copied as its bytes from another record's item (or from another
// item of the same record, whose places may meet) leaves the record as the
// general road leaves it, the value read into a dynamic value and written
// back, and as the raw write of the source's bytes does: the same data
// bytes and null flags, for every kind of fixed size, a target defined or
// not before; a place outside either record is refused and writes nothing.
TEST_F(ItemDataAcces, ANumberCopiedAsItsBytesLeavesTheRecordAsTheGeneralRoad) {
  constexpr u16 kENTIER = 4;
  struct {
    u16 wKL;
    u16 nTaille;
    u32 nOffsetSource;
    u32 nOffsetCible;
    bool bCibleDefinie;
    bool bMemeRecord;
  } const tabCas[] = {
      {2, 1, 0, 3, false, false}, {3, 2, 1, 0, true, false},  {4, 4, 3, 8, false, false},
      {5, 8, 0, 8, true, false},  {6, 1, 15, 0, false, false}, {7, 2, 14, 2, true, false},
      {8, 4, 5, 1, false, false}, {9, 8, 4, 0, true, false},  {11, 4, 0, 12, false, false},
      {12, 8, 8, 3, true, false}, {14, 8, 0, 8, false, false}, {9, 8, 0, 4, false, true},
      {9, 8, 4, 0, true, true},   {8, 4, 2, 9, false, true},  {6, 1, 7, 7, true, true},
  };
  const u8 abyOctets[16] = {0x81, 0x02, 0x13, 0x44, 0x35, 0x06, 0x27, 0x38,
                            0x49, 0x0A, 0x5B, 0x2C, 0x1D, 0x7E, 0x0F, 0x30};
  // The roads, each over its own pair of records: the copy through the
  // records' dispatched calls, the same between data file records made
  // directly, the raw write, the general road.
  enum { kROUTE, kROUTE_QB, kBRUT, kGENERAL, kNB };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(testing::Message() << c.wKL << " size " << c.nTaille << " from " << c.nOffsetSource << " to "
                                    << c.nOffsetCible << (c.bMemeRecord ? " in one record" : ""));
    auto* pclS = new CItem(L"S", kENTIER, c.nTaille);
    pclS->m_wTypeKL = c.wKL;
    pclS->m_nOffset = c.nOffsetSource;
    pclS->AddRef();
    auto* pclC = new CItem(L"C", kENTIER, c.nTaille);
    pclC->m_wTypeKL = c.wKL;
    pclC->m_nOffset = c.nOffsetCible;
    pclC->m_nIndicePhysique = 1;
    pclC->AddRef();
    u8 abyDonnees[kNB][16];
    u8 abyNull[kNB];
    for (int e = 0; e < kNB; ++e) {
      CRecordQB clSource(16, 2, 0);
      CRecordQB clAutre(16, 2, 0);
      CRecordQB& clCible = c.bMemeRecord ? clSource : clAutre;
      std::memset(clAutre[0], 0x5A, 16);
      std::memcpy(clSource[0], abyOctets, sizeof abyOctets);
      clSource.vItemValueDefined(pclS, true, static_cast<u32>(-1));
      clCible.vItemValueDefined(pclC, c.bCibleDefinie, static_cast<u32>(-1));
      if (!c.bCibleDefinie && !c.bMemeRecord) std::memset(clAutre[0], 0x5A, 16);
      if (c.bMemeRecord) std::memcpy(clSource[0], abyOctets, sizeof abyOctets);
      if (e == kROUTE) {
        clCible.xCopieNombreDe(pclC, clSource, pclS);
      } else if (e == kROUTE_QB) {
        clCible.xCopieNombreDeQB(pclC, clSource, pclS);
      } else if (e == kBRUT) {
        u8 aby[16];
        std::memcpy(aby, clSource[pclS->nGetOffset(0)], c.nTaille);
        clCible.vxSetItemValue(pclC, 0, aby, c.nTaille, 0);
      } else {
        CAny cl;
        clSource.GetItemValue(&cl, pclS, 0, 0);
        ASSERT_EQ(cl.nGetTypeCode(), c.wKL);
        clCible.vxSetItemValue(pclC, &cl, 0, static_cast<u32>(-1));
      }
      std::memcpy(abyDonnees[e], clCible[0], 16);
      abyNull[e] = *clCible.vpbyGetNullValuesFlags();
      EXPECT_TRUE(clCible.vbItemValueDefined(pclC));
      // Outside either record: refused, nothing written.
      const u8 abyAvant = clCible[0][c.nOffsetCible];
      pclS->m_nOffset = 16 - c.nTaille + 1;
      EXPECT_THROW(clCible.xCopieNombreDe(pclC, clSource, pclS), CXError);
      EXPECT_THROW(clCible.xCopieNombreDeQB(pclC, clSource, pclS), CXError);
      pclS->m_nOffset = c.nOffsetSource;
      pclC->m_nOffset = 16 - c.nTaille + 1;
      EXPECT_THROW(clCible.xCopieNombreDe(pclC, clSource, pclS), CXError);
      EXPECT_THROW(clCible.xCopieNombreDeQB(pclC, clSource, pclS), CXError);
      pclC->m_nOffset = c.nOffsetCible;
      EXPECT_EQ(clCible[0][c.nOffsetCible], abyAvant);
      EXPECT_EQ(std::memcmp(clCible[0], abyDonnees[e], 16), 0);
    }
    for (int e = kROUTE_QB; e < kNB; ++e) {
      EXPECT_EQ(std::memcmp(abyDonnees[kROUTE], abyDonnees[e], 16), 0) << "road " << e;
      EXPECT_EQ(abyNull[kROUTE], abyNull[e]) << "road " << e;
    }
    pclC->dwRelease();
    pclS->dwRelease();
  }
}

// An 8-bit text copied from another data file record's item, directly,
// leaves the record as the dispatched copy does: the same answer, data
// bytes, null flags and key value to compute again, for an empty text, one
// shorter than the target, one that fills it, one cut to it, and a copy
// within one record (refused by both); a place outside either record is
// refused by both.
TEST(RecordTextCopy, ACopyBetweenDataFileRecordsIsTheDispatchedCopys) {
  struct {
    const char* psz;
    u16 nSource;
    u16 nCible;
    bool bMemeRecord;
  } const tabCas[] = {{"", 8, 6, false},     {"ab", 8, 6, false}, {"abcde", 8, 6, false},
                      {"abcdefg", 8, 6, false}, {"abc", 4, 8, false}, {"abc", 8, 6, true}};
  for (const auto& c : tabCas) {
    SCOPED_TRACE(testing::Message() << '"' << c.psz << "\" " << c.nSource << " into " << c.nCible
                                    << (c.bMemeRecord ? " in one record" : ""));
    auto* pclS = new CItem(L"S", CItem::TYPE_TEXTE, c.nSource);
    pclS->m_nOffset = 0;
    pclS->AddRef();
    auto* pclC = new CItem(L"C", CItem::TYPE_TEXTE, c.nCible);
    pclC->m_nOffset = 8;
    pclC->m_nIndicePhysique = 1;
    test::MarqueCleSimple(pclC, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
    pclC->m_nIndiceCle = 0;
    pclC->AddRef();
    u8 abyDonnees[2][16];
    u8 abyNull[2];
    bool abRes[2];
    for (int e = 0; e < 2; ++e) {
      CRecordQB clSource(16, 2, 1);
      CRecordQB clAutre(16, 2, 1);
      CRecordQB& clCible = c.bMemeRecord ? clSource : clAutre;
      std::memset(clAutre[0], 0x5A, 16);
      std::memset(clSource[0], 0, 8);
      std::memcpy(clSource[0], c.psz, std::strlen(c.psz));
      clCible.vItemValueDefined(pclC, false, static_cast<u32>(-1));
      (void)clCible.vxpGetKeyValueEx(-1, nullptr, pclC);
      ASSERT_TRUE(clCible.bKeyValueKept(pclC));
      abRes[e] = e == 0 ? clCible.xbCopieTexteDe(pclC, clSource, pclS) : clCible.xbCopieTexteDeQB(pclC, clSource, pclS);
      EXPECT_EQ(clCible.bKeyValueKept(pclC), !abRes[e]);
      std::memcpy(abyDonnees[e], clCible[0], 16);
      abyNull[e] = *clCible.vpbyGetNullValuesFlags();
      pclS->m_nOffset = 16 - c.nSource + 1;
      EXPECT_THROW(clCible.xbCopieTexteDe(pclC, clSource, pclS), CXError);
      EXPECT_THROW(clCible.xbCopieTexteDeQB(pclC, clSource, pclS), CXError);
      pclS->m_nOffset = 0;
    }
    EXPECT_EQ(abRes[0], abRes[1]);
    EXPECT_EQ(abRes[0], *c.psz != 0 && !c.bMemeRecord);
    EXPECT_EQ(std::memcmp(abyDonnees[0], abyDonnees[1], 16), 0);
    EXPECT_EQ(abyNull[0], abyNull[1]);
    pclC->dwRelease();
    pclS->dwRelease();
  }
}

// A run of planned moves between two data file records writes what the
// item copies (xCopieNombreDeQB, xbCopieTexteDeQB) write for its items, in
// order, and stops, that item unwritten, where they would not write (an
// absent value, an empty text), would refuse (a record short of the place),
// or where the source is the target: the data, the null flags and the
// key's mark as those copies leave them.
TEST(RecordMoves, APlannedRunWritesWhatTheItemCopiesWriteAndStopsWhereTheyWouldNot) {
  struct {
    const char* pszCas;
    const char* pszTexte;  // the source's text (8 bytes of room)
    u16 nCibleTexte;       // the target text's room
    int nSansValeur;       // the source item whose flag is off, -1 none
    u32 nTailleSource;     // the source record's data size
    bool bMemeRecord;
    u32 nFaits;
  } const tabCas[] = {
      {"every value", "abc", 8, -1, 32, false, 4},
      {"a text cut to its room", "abcdefgh", 4, -1, 32, false, 4},
      {"a text of one character into a room of two", "x", 2, -1, 32, false, 4},
      {"an empty text", "", 8, -1, 32, false, 3},
      {"the first value absent", "abc", 8, 0, 32, false, 0},
      {"the 4-byte value absent", "abc", 8, 1, 32, false, 1},
      {"the source short of the text's place", "abc", 8, -1, 20, false, 3},
      {"the source short of the 2-byte number's place", "abc", 8, -1, 13, false, 2},
      {"one record", "abc", 8, -1, 32, true, 0},
  };
  // Source and target items: an 8-byte, a 4-byte and a 2-byte number, a
  // text; the target's 8-byte number a key.
  constexpr u16 kENTIER = 4;
  const u16 anTailles[] = {8, 4, 2, 8};
  const u32 anOffsets[] = {0, 8, 12, 16};
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszCas);
    std::vector<CItem*> tabSource, tabCible;
    for (u16 i = 0; i < 4; ++i) {
      const u16 nType = i == 3 ? CItem::TYPE_TEXTE : kENTIER;
      auto* pclS = new CItem(L"S", nType, anTailles[i]);
      pclS->m_nOffset = anOffsets[i];
      pclS->m_nIndicePhysique = i;
      pclS->AddRef();
      tabSource.push_back(pclS);
      auto* pclC = new CItem(L"C", nType, i == 3 ? c.nCibleTexte : anTailles[i]);
      pclC->m_nOffset = anOffsets[i];
      pclC->m_nIndicePhysique = i;
      if (i == 0) {
        test::MarqueCleSimple(pclC, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
        pclC->m_nIndiceCle = 0;
      }
      pclC->AddRef();
      tabCible.push_back(pclC);
    }
    std::vector<CRecordQB::STMouvement> tabMouvements(4);
    for (u32 i = 0; i < 4; ++i)
      ASSERT_TRUE(CRecordQB::s_bPrepareMouvement(tabCible[i], tabSource[i], i == 3, &tabMouvements[i]));
    // The same source copied on two targets: by the run, and by the item
    // copies over the items the run wrote.
    u8 abyDonnees[2][32];
    u8 abyNull[2];
    bool abCleGardee[2];
    for (int e = 0; e < 2; ++e) {
      CRecordQB clSource(c.nTailleSource, 4, 0);
      CRecordQB clAutre(32, 4, 1);
      CRecordQB& clCible = c.bMemeRecord ? clSource : clAutre;
      std::memset(clAutre[0], 0x5A, 32);
      std::memset(clSource[0], 0, c.nTailleSource);
      const i64 ll = -1234567890123LL;
      const i32 n4 = 77;
      const i16 n2 = -5;
      std::memcpy(clSource[0], &ll, 8);
      std::memcpy(clSource[0] + 8, &n4, 4);
      if (c.nTailleSource >= 14) std::memcpy(clSource[0] + 12, &n2, 2);
      if (c.nTailleSource >= 24) std::memcpy(clSource[0] + 16, c.pszTexte, std::strlen(c.pszTexte));
      for (u32 i = 0; i < 4; ++i) {
        clSource.vItemValueDefined(tabSource[i], static_cast<int>(i) != c.nSansValeur, static_cast<u32>(-1));
        if (&clCible != &clSource) clCible.vItemValueDefined(tabCible[i], false, static_cast<u32>(-1));
      }
      if (&clCible != &clSource) {
        std::memset(clCible[0], 0x5A, 32);
        (void)clCible.vxpGetKeyValueEx(-1, nullptr, tabCible[0]);
        ASSERT_TRUE(clCible.bKeyValueKept(tabCible[0]));
      }
      if (e == 0) {
        EXPECT_EQ(clCible.nAppliqueMouvements(tabMouvements.data(), 4, clSource), c.nFaits);
      } else {
        for (u32 i = 0; i < c.nFaits; ++i) {
          ASSERT_TRUE(clSource.vbItemValueDefined(tabSource[i]));
          if (i == 3)
            ASSERT_TRUE(clCible.xbCopieTexteDeQB(tabCible[i], clSource, tabSource[i]));
          else
            clCible.xCopieNombreDeQB(tabCible[i], clSource, tabSource[i]);
        }
        // The item that stopped the run: the copies write nothing there
        // (the defined test refuses it, the text's copy answers false) or
        // refuse the place.
        if (c.nFaits < 4 && !c.bMemeRecord) {
          const u32 i = c.nFaits;
          if (!clSource.vbItemValueDefined(tabSource[i]))
            EXPECT_EQ(static_cast<int>(i), c.nSansValeur);
          else if (i == 3 && c.nTailleSource >= 24)
            EXPECT_FALSE(clCible.xbCopieTexteDeQB(tabCible[i], clSource, tabSource[i]));
          else if (i == 3)
            EXPECT_THROW(clCible.xbCopieTexteDeQB(tabCible[i], clSource, tabSource[i]), CXError);
          else
            EXPECT_THROW(clCible.xCopieNombreDeQB(tabCible[i], clSource, tabSource[i]), CXError);
        }
      }
      const u32 nCopie = c.bMemeRecord ? std::min<u32>(c.nTailleSource, 32) : 32;
      std::memset(abyDonnees[e], 0, 32);
      std::memcpy(abyDonnees[e], clCible[0], nCopie);
      abyNull[e] = *clCible.vpbyGetNullValuesFlags();
      abCleGardee[e] = clCible.bKeyValueKept(tabCible[0]);
    }
    EXPECT_EQ(std::memcmp(abyDonnees[0], abyDonnees[1], 32), 0);
    EXPECT_EQ(abyNull[0], abyNull[1]);
    EXPECT_EQ(abCleGardee[0], abCleGardee[1]);
    if (!c.bMemeRecord) EXPECT_EQ(abCleGardee[0], c.nFaits == 0);
    for (CItem* pcl : tabSource) pcl->dwRelease();
    for (CItem* pcl : tabCible) pcl->dwRelease();
  }
  // Items with no such place are not planned.
  CItem clSans(L"S", kENTIER, 8, 0);
  CItem clHuit(L"C", kENTIER, 8);
  CItem clQuatre(L"C", kENTIER, 4);
  CRecordQB::STMouvement st;
  EXPECT_FALSE(CRecordQB::s_bPrepareMouvement(&clHuit, &clSans, false, &st));
  EXPECT_FALSE(CRecordQB::s_bPrepareMouvement(&clHuit, &clQuatre, false, &st));
  EXPECT_FALSE(CRecordQB::s_bPrepareMouvement(nullptr, &clHuit, false, &st));
  EXPECT_TRUE(CRecordQB::s_bPrepareMouvement(&clHuit, &clHuit, false, &st));
}

// A whole number or a real read straight from its bytes is the general
// reading's value (CItem::CopyValueTo, then the null of an undefined
// value): the same type word, flags and bytes, for every kind of fixed size,
// a defined value and an undefined one, the element -1 and 0; the items and
// values it leaves to the general road (another size than the kind's, an
// array's element, an enumeration's code, a value that held a text) read as
// before, and a place outside the record is refused on both roads.
TEST_F(ItemDataAcces, ANumberReadFromItsBytesIsTheGeneralReadingsValue) {
  constexpr u16 kENTIER = 4;
  struct {
    u16 nType;
    u16 wKL;
    u16 nTaille;
    u8 nDimension;
    u32 nOffset;
    int nIndice;
    bool bDefini;
    bool bTexteAvant;
    u32 nFlag;
  } const tabCas[] = {
      {kENTIER, 2, 1, 1, 0, 0, true, false, 0},   {kENTIER, 3, 2, 1, 1, 0, true, false, 0},
      {kENTIER, 4, 4, 1, 3, -1, true, false, 0},  {kENTIER, 5, 8, 1, 0, 0, true, false, 0},
      {kENTIER, 6, 1, 1, 2, 0, true, false, 0},   {kENTIER, 7, 2, 1, 0, -1, true, false, 0},
      {kENTIER, 8, 4, 1, 5, 0, true, false, 0},   {kENTIER, 9, 8, 1, 4, 0, true, false, 0},
      {kENTIER, 11, 4, 1, 0, 0, true, false, 0},  {kENTIER, 12, 8, 1, 8, 0, true, false, 0},
      {kENTIER, 14, 8, 1, 0, 0, true, false, 0},  {kENTIER, 8, 4, 1, 0, 0, false, false, 0},
      {kENTIER, 9, 8, 1, 0, -1, false, false, 0}, {kENTIER, 8, 8, 1, 0, 0, true, false, 0},
      {kENTIER, 8, 4, 2, 0, 0, true, false, 0},   {kENTIER, 8, 4, 2, 0, 1, true, false, 0},
      {kENTIER, 8, 4, 1, 0, 0, true, true, 0},    {kENTIER, 9, 8, 1, 0, 0, false, true, 0},
      {CItem::TYPE_ENUMERATION, 8, 4, 1, 0, 0, true, false, CRecord::kVALEUR_CODE},
  };
  const u8 abyOctets[16] = {0x81, 0x02, 0xF3, 0x44, 0x95, 0x06, 0xA7, 0x38,
                            0xC9, 0x0A, 0x5B, 0xEC, 0x1D, 0x7E, 0x0F, 0xB0};
  for (const auto& c : tabCas) {
    SCOPED_TRACE(testing::Message() << c.wKL << " size " << c.nTaille << " at " << c.nOffset << " element "
                                    << c.nIndice << (c.bDefini ? "" : " undefined"));
    auto* pclItem = new CItem(L"N", c.nType, c.nTaille, c.nDimension);
    pclItem->m_wTypeKL = c.wKL;
    pclItem->m_nOffset = c.nOffset;
    pclItem->AddRef();
    CDataAccess clAcces(L"A", nullptr, nullptr);
    clAcces.SetCurrentRecord(new CRecordQB(16, 1, 0));
    CRecord* pclRecord = clAcces.vpclGetCurrentRecord();
    std::memcpy((*pclRecord)[0], abyOctets, sizeof abyOctets);
    pclRecord->vItemValueDefined(pclItem, true, static_cast<u32>(-1));
    if (!c.bDefini) {
      pclRecord->vItemValueDefined(pclItem, false, static_cast<u32>(-1));
      std::memcpy((*pclRecord)[0], abyOctets, sizeof abyOctets);  // bytes left behind read as they stand
    }
    auto* pclData = new CItemData(&clAcces, pclItem);
    pclData->AddRef();
    CAny clRapide = c.bTexteAvant ? ItemDataTexte(L"avant") : CAny();
    CAny clGeneral = c.bTexteAvant ? ItemDataTexte(L"avant") : CAny();
    pclData->vxGetValue(&clRapide, nullptr, c.nIndice, static_cast<int>(c.nFlag));
    pclItem->CopyValueTo(&clGeneral, pclRecord, c.nIndice, static_cast<int>(c.nFlag));
    if (!pclRecord->vbItemValueDefined(pclItem)) clGeneral.SetNull(true);
    EXPECT_EQ(clRapide.nGetType(), clGeneral.nGetType());
    EXPECT_EQ(clRapide.bEstNull(), !c.bDefini);
    if (nTailleKindFixe(clGeneral.nGetTypeCode()) != 0)
      EXPECT_EQ(std::memcmp(clRapide.pGetValeur(), clGeneral.pGetValeur(), CAny_Intern::kTAILLE_VALEUR), 0);
    // Ending on the record's last byte: read on both roads, the same value.
    pclItem->m_nOffset = 16 - static_cast<u32>(c.nDimension) * c.nTaille;
    CAny clFinRapide, clFinGeneral;
    ASSERT_NO_THROW(pclData->vxGetValue(&clFinRapide, nullptr, c.nIndice, static_cast<int>(c.nFlag)));
    ASSERT_NO_THROW(pclItem->CopyValueTo(&clFinGeneral, pclRecord, c.nIndice, static_cast<int>(c.nFlag)));
    if (!pclRecord->vbItemValueDefined(pclItem)) clFinGeneral.SetNull(true);
    EXPECT_EQ(clFinRapide.nGetType(), clFinGeneral.nGetType());
    if (nTailleKindFixe(clFinGeneral.nGetTypeCode()) != 0)
      EXPECT_EQ(std::memcmp(clFinRapide.pGetValeur(), clFinGeneral.pGetValeur(), CAny_Intern::kTAILLE_VALEUR), 0);
    // Past the record's data, on both roads.
    pclItem->m_nOffset = 16 - c.nTaille + 1;
    CAny clDehors;
    EXPECT_THROW(pclData->vxGetValue(&clDehors, nullptr, c.nIndice, static_cast<int>(c.nFlag)), CXError);
    EXPECT_THROW(pclItem->CopyValueTo(&clDehors, pclRecord, c.nIndice, static_cast<int>(c.nFlag)), CXError);
    pclData->dwRelease();
    pclItem->dwRelease();
  }
}

// A plain 8-bit text read straight from its bytes is the general reading's
// value: the same type word, flags and text (up to the item's first zero
// byte, none for an empty one, the whole item without a zero), for the
// element -1 and 0, a defined value and an undefined one, a value of no
// kind, one holding a text of the kind and one holding another kind before;
// the items and values it leaves to the general road (a shared 8-bit text
// item, an array's element, a text of no byte, the kind with the null flag
// before) read as before, and a place outside the record is refused on both
// roads.
TEST_F(ItemDataAcces, AnAnsiTextReadFromItsBytesIsTheGeneralReadingsValue) {
  using namespace std::string_view_literals;
  enum EAvant { kRIEN, kANSI, kANSI_NULL, kLARGE, kENTIER };
  struct {
    u16 wKL;
    u16 nTaille;
    u8 nDimension;
    int nIndice;
    std::string_view svOctets;  // the record's bytes from the item's place, zeros after
    bool bDefini;
    EAvant eAvant;
  } const tabCas[] = {
      {18, 20, 1, 0, "n0001234"sv, true, kRIEN},
      {18, 20, 1, -1, "n0001234"sv, true, kRIEN},
      {18, 8, 1, 0, "n0001234"sv, true, kRIEN},            // no zero inside the item
      {18, 4, 1, 0, "n0001234"sv, true, kRIEN},            // the item's bytes alone
      {18, 1, 1, 0, "x"sv, true, kRIEN},
      {18, 20, 1, 0, ""sv, true, kRIEN},                   // empty: no text held
      {18, 20, 1, 0, "ab\0cd"sv, true, kRIEN},             // stops at the first zero
      {18, 20, 1, 0, "\xE9t\xE9"sv, true, kRIEN},          // bytes above 127 as they lie
      {18, 20, 1, 0, "n0001234"sv, false, kRIEN},
      {18, 20, 1, 0, "n0001234"sv, true, kANSI},
      {18, 20, 1, 0, ""sv, true, kANSI},
      {18, 20, 1, -1, "n0001234"sv, false, kANSI},
      {18, 20, 1, 0, "n0001234"sv, true, kANSI_NULL},
      {18, 20, 1, 0, "n0001234"sv, true, kLARGE},
      {18, 20, 1, 0, "n0001234"sv, true, kENTIER},
      {19, 20, 1, 0, "n0001234"sv, true, kRIEN},
      {18, 6, 2, 1, "abcdefghij"sv, true, kRIEN},
      {18, 6, 2, 0, "abcdefghij"sv, true, kRIEN},
      {18, 6, 2, -1, "abcdefghij"sv, true, kRIEN},
  };
  const auto Avant = [](EAvant e) {
    CAny cl;
    switch (e) {
      case kRIEN: break;
      case kANSI: case kANSI_NULL:
        cl.__SetType(18);
        cl.pclGetKind()->SetValue("avant", 5);
        if (e == kANSI_NULL) cl.SetNull(true);
        break;
      case kLARGE: cl = ItemDataTexte(L"avant"); break;
      case kENTIER: cl.__SetType(8); break;
    }
    return cl;
  };
  // The kind, flags and text of a value: for an 8-bit text its characters
  // ("(none)" when it holds none), else its type word alone.
  const auto Valeur = [](const CAny& cl) {
    std::string s = std::to_string(cl.nGetType()) + ":";
    if (cl.nGetTypeCode() == 18) {
      const char* psz = *static_cast<const char* const*>(cl.pGetValeur());
      s += psz != nullptr ? std::string(psz) : std::string("(none)");
    }
    return s;
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(testing::Message() << c.wKL << " size " << c.nTaille << "x" << int{c.nDimension} << " element "
                                    << c.nIndice << " '" << c.svOctets << "'" << (c.bDefini ? "" : " undefined")
                                    << " before " << int{c.eAvant});
    for (const u32 nOffset : {0u, 3u}) {
      auto* pclItem = new CItem(L"T", CItem::TYPE_TEXTE, c.nTaille, c.nDimension);
      pclItem->m_wTypeKL = c.wKL;
      pclItem->m_nOffset = nOffset;
      pclItem->AddRef();
      CDataAccess clAcces(L"A", nullptr, nullptr);
      clAcces.SetCurrentRecord(new CRecordQB(32, 1, 0));
      CRecord* pclRecord = clAcces.vpclGetCurrentRecord();
      std::memset((*pclRecord)[0], 0, 32);
      std::memcpy((*pclRecord)[nOffset], c.svOctets.data(), c.svOctets.size());
      pclRecord->vItemValueDefined(pclItem, true, static_cast<u32>(-1));
      if (!c.bDefini) pclRecord->vItemValueDefined(pclItem, false, static_cast<u32>(-1));
      auto* pclData = new CItemData(&clAcces, pclItem);
      pclData->AddRef();
      CAny clRapide = Avant(c.eAvant);
      CAny clGeneral = Avant(c.eAvant);
      pclData->vxGetValue(&clRapide, nullptr, c.nIndice, 0);
      pclItem->CopyValueTo(&clGeneral, pclRecord, c.nIndice, 0);
      if (!pclRecord->vbItemValueDefined(pclItem)) clGeneral.SetNull(true);
      EXPECT_EQ(Valeur(clRapide), Valeur(clGeneral));
      EXPECT_EQ(clRapide.bEstNull(), !c.bDefini);
      // Ending on the record's last byte, then one past it, on both roads.
      pclItem->m_nOffset = 32 - static_cast<u32>(c.nDimension) * c.nTaille;
      CAny clFinRapide = Avant(c.eAvant);
      CAny clFinGeneral = Avant(c.eAvant);
      ASSERT_NO_THROW(pclData->vxGetValue(&clFinRapide, nullptr, c.nIndice, 0));
      ASSERT_NO_THROW(pclItem->CopyValueTo(&clFinGeneral, pclRecord, c.nIndice, 0));
      if (!pclRecord->vbItemValueDefined(pclItem)) clFinGeneral.SetNull(true);
      EXPECT_EQ(Valeur(clFinRapide), Valeur(clFinGeneral));
      // The bytes read (the whole array for -1, up to its element else) one
      // past the record's end.
      const u32 nLus = static_cast<u32>(c.nIndice < 0 ? c.nDimension : c.nIndice + 1) * c.nTaille;
      pclItem->m_nOffset = 32 - nLus + 1;
      CAny clDehors = Avant(c.eAvant);
      EXPECT_EQ(test::nErreurDe([&] { pclData->vxGetValue(&clDehors, nullptr, c.nIndice, 0); }), kQB_ERREUR_GPF);
      EXPECT_EQ(test::nErreurDe([&] { pclItem->CopyValueTo(&clDehors, pclRecord, c.nIndice, 0); }), kQB_ERREUR_GPF);
      pclData->dwRelease();
      pclItem->dwRelease();
    }
  }
}

// A data file's record, of its own class or a view's (which derives from
// it), is read by its class's final calls: the same kind, flags and bytes
// as the record's general dispatch gives for the same item (a whole number
// of each size, a real, a plain 8-bit text, an empty one, an undefined
// value, an array's element, a kind the direct reads leave to the item's
// general reading), and a place past the record's data refused alike.
TEST_F(ItemDataAcces, ADataFileRecordOfEitherClassReadsWhatTheRecordsDispatchReads) {
  struct {
    u16 nType;
    u16 wKL;
    u16 nTaille;
    u8 nDimension;
    int nIndice;
    bool bDefini;
  } const tabCas[] = {
      {4, 2, 1, 1, 0, true},  {4, 3, 2, 1, 0, true},  {4, 8, 4, 1, -1, true}, {4, 9, 8, 1, 0, true},
      {4, 12, 8, 1, 0, true}, {4, 8, 4, 1, 0, false}, {4, 8, 4, 2, 1, true},  {CItem::TYPE_TEXTE, 18, 6, 1, 0, true},
      {CItem::TYPE_TEXTE, 18, 6, 1, 0, false}, {CItem::TYPE_TEXTE, 18, 6, 2, 1, true},
      {CItem::TYPE_TEXTE, 19, 6, 1, 0, true},  {CItem::TYPE_ENUMERATION, 8, 4, 1, 0, true},
  };
  const u8 abyOctets[16] = {'a', 'b', 'c', 0, 0x95, 0x06, 0xA7, 0x38, 0xC9, 0x0A, 0x5B, 0xEC, 0x1D, 0x7E, 0x0F, 0xB0};
  // The kind, flags and bytes of a value (an 8-bit text's characters).
  const auto Valeur = [](const CAny& cl) {
    std::string s = std::to_string(cl.nGetType()) + ":";
    if (cl.nGetTypeCode() == 18) {
      const char* psz = *static_cast<const char* const*>(cl.pGetValeur());
      s += psz != nullptr ? std::string(psz) : std::string("(none)");
    } else if (nTailleKindFixe(cl.nGetTypeCode()) != 0) {
      s += std::string(static_cast<const char*>(cl.pGetValeur()), CAny_Intern::kTAILLE_VALEUR);
    }
    return s;
  };
  for (const auto& c : tabCas) {
    for (const bool bVue : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.nType << "/" << c.wKL << " size " << c.nTaille << "x" << int{c.nDimension}
                                      << " element " << c.nIndice << (c.bDefini ? "" : " undefined")
                                      << (bVue ? " view's record" : " table's record"));
      auto* pclItem = new CItem(L"N", c.nType, c.nTaille, c.nDimension);
      pclItem->m_wTypeKL = c.wKL;
      pclItem->m_nOffset = 0;
      pclItem->AddRef();
      CDataAccess clAcces(L"A", nullptr, nullptr);
      clAcces.SetCurrentRecord(bVue ? new CRecordGeneric(16, 1) : new CRecordQB(16, 1, 0));
      CRecord* pclRecord = clAcces.vpclGetCurrentRecord();
      ASSERT_NE(pclRecord->vpclCommeRecordQB(), nullptr);
      std::memcpy((*pclRecord)[0], abyOctets, sizeof abyOctets);
      pclRecord->vItemValueDefined(pclItem, true, static_cast<u32>(-1));
      if (!c.bDefini) {
        pclRecord->vItemValueDefined(pclItem, false, static_cast<u32>(-1));
        std::memcpy((*pclRecord)[0], abyOctets, sizeof abyOctets);
      }
      auto* pclData = new CItemData(&clAcces, pclItem);
      pclData->AddRef();
      // An enumeration read by its code (no description to convert it).
      const u32 nFlag = c.nType == CItem::TYPE_ENUMERATION ? CRecord::kVALEUR_CODE : 0;
      // The record's dispatch: its base class's reads, then the item's.
      const CRecord& clBase = *pclRecord;
      CAny clAttendu;
      if (!clBase.xbLitNombreFixe(&clAttendu, pclItem, c.nIndice) && !clBase.xbLitTexteAnsi(&clAttendu, pclItem, c.nIndice))
        pclItem->CopyValueTo(&clAttendu, pclRecord, c.nIndice, static_cast<int>(nFlag));
      if (!clBase.vbItemValueDefined(pclItem)) clAttendu.SetNull(true);
      CAny clLu;
      pclData->vxGetValue(&clLu, nullptr, c.nIndice, static_cast<int>(nFlag));
      EXPECT_EQ(Valeur(clLu), Valeur(clAttendu));
      EXPECT_EQ(clLu.bEstNull(), !c.bDefini);
      pclItem->m_nOffset = 16 - c.nTaille * static_cast<u32>(c.nIndice < 0 ? 1 : c.nIndice + 1) + 1;
      CAny clDehors;
      EXPECT_EQ(test::nErreurDe([&] { pclData->vxGetValue(&clDehors, nullptr, c.nIndice, static_cast<int>(nFlag)); }), kQB_ERREUR_GPF);
      pclData->dwRelease();
      pclItem->dwRelease();
    }
  }
}

// A value of fixed size of the item's own machine type is written without
// the copy that keeps the caller's value from the write: the record's bytes
// and flags are those the write of a copy leaves, and the value given is
// unchanged, for whole numbers of every size, reals, a null, and values of
// another type (the cast's road, with its copy).
TEST_F(ItemDataAcces, AValueOfTheItemsOwnTypeIsWrittenAsItsCopyWouldBe) {
  struct {
    u16 wKLItem;
    u32 nTaille;
    u16 wKLValeur;
    i64 llValeur;
    bool bNull;
  } const tabCas[] = {{6, 1, 6, -5, false},          {7, 2, 7, -300, false},      {8, 4, 8, -70000, false},
                      {9, 8, 9, -(1LL << 40), false}, {4, 4, 4, 4000000000, false}, {2, 1, 2, 250, false},
                      {3, 2, 3, 65535, false},        {5, 8, 5, 1LL << 62, false},  {12, 8, 12, 0x400921FB54442D18, false},
                      {11, 4, 11, 0x40490FDB, false}, {8, 4, 8, 0, true},           {9, 8, 8, -7, false},
                      {8, 4, 9, 123456, false},       {12, 8, 8, 3, false}};
  for (const auto& c : tabCas) {
    auto* pclItem = new CItem(L"N", 4, c.nTaille);
    pclItem->m_wTypeKL = c.wKLItem;
    pclItem->AddRef();
    CDataAccess clRapide(L"R", nullptr, nullptr);
    clRapide.SetCurrentRecord(new CRecordQB(16, 1, 0));
    CDataAccess clCopie(L"C", nullptr, nullptr);
    clCopie.SetCurrentRecord(new CRecordQB(16, 1, 0));
    for (CDataAccess* pcl : {&clRapide, &clCopie}) std::memset((*pcl->vpclGetCurrentRecord())[0], 0x5A, 16);
    CAny clValeur;
    clValeur.__SetType(c.wKLValeur);
    ASSERT_NE(nTailleKindFixe(c.wKLValeur), 0u);
    std::memcpy(clValeur.pGetValeur(), &c.llValeur, nTailleKindFixe(c.wKLValeur));
    clValeur.SetFlags(0);
    if (c.bNull) clValeur.SetNull(true);
    const CAny clAvant(clValeur);
    auto* pclR = new CItemData(&clRapide, pclItem);
    pclR->AddRef();
    auto* pclC = new CItemData(&clCopie, pclItem);
    pclC->AddRef();
    CXError clErreur(nullptr);
    const bool bRapide = pclR->vbSetValueFast(&clValeur, -1, &clErreur);
    bool bCopie = true;
    try {
      CAny clDeCopie(clValeur);
      pclC->xSetValue(nullptr, &clDeCopie, -1, 0);
    } catch (CXError&) {
      bCopie = false;
    }
    EXPECT_EQ(bRapide, bCopie) << c.wKLItem << " " << c.wKLValeur;
    const auto* pclRecR = static_cast<const CRecordQB*>(clRapide.vpclGetCurrentRecord());
    const auto* pclRecC = static_cast<const CRecordQB*>(clCopie.vpclGetCurrentRecord());
    EXPECT_EQ(pclRecR->nGetSizeOnDisk(), pclRecC->nGetSizeOnDisk());
    EXPECT_EQ(0, std::memcmp(pclRecR->pbyGetImage(), pclRecC->pbyGetImage(),
                             std::min(pclRecR->nGetSizeOnDisk(), pclRecC->nGetSizeOnDisk())))
        << c.wKLItem << " " << c.wKLValeur << " " << c.llValeur;
    EXPECT_EQ(clValeur.nGetType(), clAvant.nGetType());
    EXPECT_EQ(0, std::memcmp(clValeur.pGetValeur(), clAvant.pGetValeur(), CAny_Intern::kTAILLE_VALEUR));
    pclC->dwRelease();
    pclR->dwRelease();
    pclItem->dwRelease();
  }
}

// A holder tells once the kind it takes by its bytes: its machine type's,
// of fixed size, for an item vbSetValueFast writes without conversion; none
// for the kinds and options that refuse or convert. A row of such values
// written by bytes, holder by holder or by the access in one call, leaves
// the image vbSetValueFast leaves (elements of an array, a holder of
// another access among them), and refuses where it refuses: an element past
// the record's end, no current record.
TEST_F(ItemDataAcces, AValueWrittenByItsBytesIsWrittenAsTheFastRoadWritesIt) {
  const auto Genre = [](u16 nType, u16 wKL, u32 nTaille, const std::function<void(CItem*)>& fReglage) {
    auto* pclItem = new CItem(L"N", nType, nTaille);
    pclItem->m_wTypeKL = wKL;
    if (fReglage) fReglage(pclItem);
    pclItem->AddRef();
    CDataAccess clAcces(L"A", nullptr, nullptr);
    clAcces.SetCurrentRecord(new CRecordQB(16, 1, 0));
    auto* pcl = new CItemData(&clAcces, pclItem);
    pcl->AddRef();
    const unsigned short n = static_cast<IItemData*>(pcl)->vnGenreParOctets();
    pcl->dwRelease();
    pclItem->dwRelease();
    return n;
  };
  EXPECT_EQ(Genre(4, 8, 4, nullptr), 8);
  EXPECT_EQ(Genre(4, 9, 8, nullptr), 9);
  EXPECT_EQ(Genre(4, 12, 8, nullptr), 12);
  EXPECT_EQ(Genre(4, 6, 1, nullptr), 6);
  EXPECT_EQ(Genre(4, 16, 8, nullptr), 0);  // a wide text: no fixed size
  EXPECT_EQ(Genre(4, 8, 4, [](CItem* p) { p->m_wCle |= CItem::kCLE_COMPOSEE; }), 0);
  EXPECT_EQ(Genre(4, 8, 4, [](CItem* p) { p->m_sExpression = L"1"; }), 0);
  EXPECT_EQ(Genre(4, 8, 4, [](CItem* p) { p->m_nOptions |= CItem::kOPTION_TIMESTAMP_INSERTION; }), 0);
  for (u16 nType : {CItem::TYPE_TEXTE, CItem::TYPE_UNICODE, CItem::TYPE_BINAIRE, CItem::TYPE_DECIMAL,
                   CItem::TYPE_ENUMERATION, CItem::TYPE_COMBINAISON, CItem::TYPE_MEMO_TEXTE})
    EXPECT_EQ(Genre(nType, 8, 4, nullptr), 0) << static_cast<int>(nType);

  // Items A (4 bytes), B (an array of three of 8 bytes) and C (8 bytes, a
  // real) in one layout; the same row written three ways.
  const auto Nouveau = [](const wchar_t* psz, u16 wKL, u32 nTaille, u32 nDimension, u32 nOffset, u32 nPhysique) {
    auto* pcl = new CItem(psz, 4, static_cast<u16>(nTaille), static_cast<u8>(nDimension));
    pcl->m_wTypeKL = wKL;
    pcl->m_nOffset = nOffset;
    pcl->m_nIndicePhysique = static_cast<u16>(nPhysique);
    pcl->AddRef();
    return pcl;
  };
  CItem* tabItems[] = {Nouveau(L"A", 8, 4, 1, 0, 0), Nouveau(L"B", 9, 8, 3, 4, 1), Nouveau(L"C", 12, 8, 1, 28, 2)};
  const i64 tabN[] = {-70000, 1LL << 40, 0x400921FB54442D18};
  const int tabIndices[] = {-1, 2, 0};
  CAny tabValeurs[3];
  for (int i = 0; i < 3; ++i) {
    tabValeurs[i].__SetType(tabItems[i]->m_wTypeKL);
    std::memcpy(tabValeurs[i].pGetValeur(), &tabN[i], nTailleKindFixe(tabItems[i]->m_wTypeKL));
    tabValeurs[i].SetFlags(0);
  }
  CDataAccess clRapide(L"R", nullptr, nullptr), clUn(L"U", nullptr, nullptr), clLigne(L"L", nullptr, nullptr),
      clAutre(L"O", nullptr, nullptr);
  std::vector<CItemData*> tabHolders;
  const auto Holder = [&](CDataAccess* pclAcces, CItem* pclItem) {
    auto* pcl = new CItemData(pclAcces, pclItem);
    pcl->AddRef();
    tabHolders.push_back(pcl);
    return pcl;
  };
  for (CDataAccess* pcl : {&clRapide, &clUn, &clLigne, &clAutre}) {
    pcl->SetCurrentRecord(new CRecordQB(36, 3, 0));
    std::memset((*pcl->vpclGetCurrentRecord())[0], 0x5A, 36);
  }
  CXError clErreur(nullptr);
  IItemData* tabLigne[3];
  const void* tabDonnees[3];
  for (int i = 0; i < 3; ++i) {
    IItemData* piRapide = Holder(&clRapide, tabItems[i]);
    IItemData* piUn = Holder(&clUn, tabItems[i]);
    ASSERT_EQ(piUn->vnGenreParOctets(), tabItems[i]->m_wTypeKL);
    ASSERT_TRUE(piRapide->vbSetValueFast(&tabValeurs[i], tabIndices[i], &clErreur));
    ASSERT_TRUE(piUn->vbEcritParOctets(tabValeurs[i].pGetValeur(), tabIndices[i], &clErreur));
    // B's holder is of another access of the same layout: it writes there.
    tabLigne[i] = Holder(i == 1 ? &clAutre : &clLigne, tabItems[i]);
    tabDonnees[i] = tabValeurs[i].pGetValeur();
  }
  ASSERT_TRUE(clLigne.vbEcritLigneParOctets(tabLigne, tabDonnees, tabIndices, 3, &clErreur));
  const auto Image = [](CDataAccess& cl) {
    const auto* pcl = static_cast<const CRecordQB*>(cl.vpclGetCurrentRecord());
    return std::string(reinterpret_cast<const char*>(pcl->pbyGetImage()), pcl->nGetSizeOnDisk());
  };
  EXPECT_EQ(Image(clUn), Image(clRapide));
  // The row's access holds A and C as the fast road wrote them, B's
  // element 2 in the other access.
  std::string sLigne = Image(clLigne), sAutre = Image(clAutre), sRapide = Image(clRapide);
  const std::size_t nEntete = sRapide.size() - 36;
  EXPECT_EQ(sLigne.substr(nEntete, 4), sRapide.substr(nEntete, 4));
  EXPECT_EQ(sLigne.substr(nEntete + 28, 8), sRapide.substr(nEntete + 28, 8));
  EXPECT_EQ(sLigne.substr(nEntete + 4, 24), std::string(24, '\x5A'));
  EXPECT_EQ(sAutre.substr(nEntete + 20, 8), sRapide.substr(nEntete + 20, 8));
  EXPECT_TRUE(clLigne.vpclGetCurrentRecord()->vbItemValueDefined(tabItems[0]));
  EXPECT_TRUE(clLigne.vpclGetCurrentRecord()->vbItemValueDefined(tabItems[2]));
  EXPECT_TRUE(clAutre.vpclGetCurrentRecord()->vbItemValueDefined(tabItems[1]));

  // Refusals: C's element 1 lies past the record's end; no record at all.
  CXError clRapideErr(nullptr), clUnErr(nullptr), clLigneErr(nullptr);
  const int tabHors[] = {-1, 2, 1};
  IItemData* tabMeme[] = {tabHolders[1], tabHolders[4], tabHolders[7]};  // the holders of clUn
  EXPECT_FALSE(static_cast<IItemData*>(tabHolders[6])->vbSetValueFast(&tabValeurs[2], 1, &clRapideErr));
  EXPECT_FALSE(static_cast<IItemData*>(tabHolders[7])->vbEcritParOctets(tabDonnees[2], 1, &clUnErr));
  EXPECT_FALSE(clUn.vbEcritLigneParOctets(tabMeme, tabDonnees, tabHors, 3, &clLigneErr));
  EXPECT_NE(clRapideErr.nGetUserErrorCode(), 0u);
  EXPECT_EQ(clUnErr.nGetUserErrorCode(), clRapideErr.nGetUserErrorCode());
  EXPECT_EQ(clLigneErr.nGetUserErrorCode(), clRapideErr.nGetUserErrorCode());
  EXPECT_EQ(clLigneErr.nGetDetailId(), clRapideErr.nGetDetailId());
  CDataAccess clVide(L"V", nullptr, nullptr);
  IItemData* piVide = Holder(&clVide, tabItems[0]);
  CXError clVideRapide(nullptr), clVideUn(nullptr), clVideLigne(nullptr);
  EXPECT_FALSE(piVide->vbSetValueFast(&tabValeurs[0], -1, &clVideRapide));
  EXPECT_FALSE(piVide->vbEcritParOctets(tabDonnees[0], -1, &clVideUn));
  EXPECT_FALSE(clVide.vbEcritLigneParOctets(&piVide, tabDonnees, tabIndices, 1, &clVideLigne));
  EXPECT_NE(clVideRapide.nGetUserErrorCode(), 0u);  // the internal error, as the language numbers it
  EXPECT_EQ(clVideUn.nGetUserErrorCode(), clVideRapide.nGetUserErrorCode());
  EXPECT_EQ(clVideLigne.nGetUserErrorCode(), clVideRapide.nGetUserErrorCode());
  EXPECT_EQ(clVideLigne.nGetDetailId(), clVideRapide.nGetDetailId());
  for (CItemData* pcl : tabHolders) pcl->dwRelease();
  for (CItem* pcl : tabItems) pcl->dwRelease();
}

// The fast road writes a fixed kind's bytes from the start of the value's
// storage, as many as its fixed size: for every kind of fixed size, what
// the kind's own answers (QBMISC_DonneesValeur) give; a value of each
// written by the fast road and by those answers' bytes (vxSetValueSize)
// into an item of its size and machine type leaves the same image.
TEST_F(ItemDataAcces, AFixedKindsDataIsItsStorageOfItsFixedSize) {
  int nKinds = 0;
  for (u16 w = 0; w < 256; ++w) {
    const std::size_t nFixe = nTailleKindFixe(w);
    if (nFixe == 0) continue;
    ++nKinds;
    CAny clValeur;
    clValeur.__SetType(w);
    for (std::size_t i = 0; i < nFixe; ++i) static_cast<u8*>(clValeur.pGetValeur())[i] = static_cast<u8>(0x11 * (i + 1));
    clValeur.SetFlags(0);
    const void* p = nullptr;
    unsigned long n = 0;
    QBMISC_DonneesValeur(&clValeur, &p, &n);
    EXPECT_EQ(p, clValeur.pGetValeur()) << w;
    EXPECT_EQ(n, nFixe) << w;
    auto* pclItem = new CItem(L"N", 4, static_cast<u32>(nFixe));
    pclItem->m_wTypeKL = w;
    pclItem->AddRef();
    CDataAccess clRapide(L"R", nullptr, nullptr);
    clRapide.SetCurrentRecord(new CRecordQB(16, 1, 0));
    CDataAccess clTaille(L"T", nullptr, nullptr);
    clTaille.SetCurrentRecord(new CRecordQB(16, 1, 0));
    for (CDataAccess* pcl : {&clRapide, &clTaille}) std::memset((*pcl->vpclGetCurrentRecord())[0], 0x5A, 16);
    auto* pclR = new CItemData(&clRapide, pclItem);
    pclR->AddRef();
    auto* pclT = new CItemData(&clTaille, pclItem);
    pclT->AddRef();
    CXError clErreur(nullptr);
    EXPECT_TRUE(pclR->vbSetValueFast(&clValeur, -1, &clErreur)) << w;
    pclT->vxSetValueSize(nullptr, 0, p, static_cast<unsigned>(n), -1);
    const auto* pclRecR = static_cast<const CRecordQB*>(clRapide.vpclGetCurrentRecord());
    const auto* pclRecT = static_cast<const CRecordQB*>(clTaille.vpclGetCurrentRecord());
    ASSERT_EQ(pclRecR->nGetSizeOnDisk(), pclRecT->nGetSizeOnDisk());
    EXPECT_EQ(0, std::memcmp(pclRecR->pbyGetImage(), pclRecT->pbyGetImage(), pclRecR->nGetSizeOnDisk())) << w;
    EXPECT_EQ(0, std::memcmp((*pclRecR)[0], clValeur.pGetValeur(), nFixe)) << w;
    pclT->dwRelease();
    pclR->dwRelease();
    pclItem->dwRelease();
  }
  EXPECT_EQ(nKinds, 17);
}

// An 8-bit text copied into an 8-bit text goes as its characters: the
// target's element ends as the road through a dynamic value writes it
// (read up to the first zero, cut to the target's room, zeros after; an
// empty text through the road itself), the bytes past it untouched.
TEST_F(ItemDataAcces, ATextCopiedIntoATextEndsAsThroughADynamicValue) {
  using namespace std::string_view_literals;
  struct {
    std::string_view sSource;  // the source element's bytes, zeros after
    u32 nSource;
    u32 nCible;
  } const tabCas[] = {{"abc"sv, 8, 8},     {"abcdefgh"sv, 8, 8}, {"abcdefgh"sv, 8, 4}, {"ab"sv, 8, 20},
                      {""sv, 8, 8},        {"a\0bc"sv, 8, 8},    {"x"sv, 1, 4},        {"abcdefghijklmnopq"sv, 20, 2}};
  for (const auto& c : tabCas) {
    auto* pclS = new CItem(L"S", CItem::TYPE_TEXTE, static_cast<u16>(c.nSource));
    pclS->m_wTypeKL = 18;
    pclS->AddRef();
    auto* pclC = new CItem(L"C", CItem::TYPE_TEXTE, static_cast<u16>(c.nCible));
    pclC->m_wTypeKL = 18;
    pclC->AddRef();
    CDataAccess clSource(L"S", nullptr, nullptr);
    clSource.SetCurrentRecord(new CRecordQB(32, 1, 0));
    std::memset((*clSource.vpclGetCurrentRecord())[0], 0, 32);
    std::memcpy((*clSource.vpclGetCurrentRecord())[0], c.sSource.data(), std::min<std::size_t>(c.sSource.size(), c.nSource));
    clSource.vpclGetCurrentRecord()->vItemValueDefined(pclS, true, CItemData::kPAS_DE_MEMO);
    auto* pclDS = new CItemData(&clSource, pclS);
    pclDS->AddRef();
    // The same copy on two targets: by xCopyValueFrom, and by the road's
    // own steps.
    std::vector<std::vector<u8>> tabOctets;
    for (const bool bRoute : {false, true}) {
      CDataAccess clCible(L"C", nullptr, nullptr);
      clCible.SetCurrentRecord(new CRecordQB(32, 1, 0));
      CRecord* pclRecord = clCible.vpclGetCurrentRecord();
      std::memset((*pclRecord)[0], 0x5A, 32);
      auto* pclDC = new CItemData(&clCible, pclC);
      pclDC->AddRef();
      if (bRoute) {
        CAny cl;
        pclDS->vxGetValue(&cl, nullptr, 0, 0);
        pclDC->xSetValue(pclRecord, &cl, 0, 0);
        pclRecord->vItemValueDefined(pclC, true, CItemData::kPAS_DE_MEMO);
      } else {
        EXPECT_EQ(pclDC->eCopieDirecteDe(pclDS), CItemData::kCOPIE_TEXTE);
        pclDC->xCopyValueFrom(nullptr, pclDS, nullptr, 0, 0, 0);
      }
      EXPECT_TRUE(pclRecord->vbItemValueDefined(pclC)) << c.sSource;
      tabOctets.emplace_back((*pclRecord)[0], (*pclRecord)[0] + 32);
      pclDC->dwRelease();
    }
    EXPECT_EQ(tabOctets[0], tabOctets[1]) << c.sSource << " " << c.nSource << " into " << c.nCible;
    EXPECT_EQ(tabOctets[0][c.nCible], 0x5A) << c.sSource;
    pclDS->dwRelease();
    pclC->dwRelease();
    pclS->dwRelease();
  }
}

TEST_F(ItemDataAcces, SearchesAndRangesTestTheCurrentRecord) {
  m_pclU->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_TRI_BINAIRE;
  m_pclDonneeU->xInitLastItem(true);
  CLastItem* pclEtat = m_pclDonneeU->pclGetLastItem();
  ASSERT_NE(pclEtat, nullptr);
  EXPECT_EQ(pclEtat->veGetType(), 7);  // a data file's key
  CAny clAbc = ItemDataTexte(L"abc");
  m_pclDonneeU->xSetValue(&clAbc, 0, 0);
  CAny clCle;
  const CAny clAb = ItemDataTexte(L"ab");
  m_pclDonneeU->vxCalculateKeyValue(&clCle, &clAb, 0);
  const u8* p = nullptr;
  unsigned long n = 0;
  clCle.pclGetKind()->nGetUtilDataSize(&n);
  clCle.pclGetKind()->nGetDataAdr(reinterpret_cast<void**>(const_cast<u8**>(&p)));
  pclEtat->xInitParsing(p, static_cast<u32>(n), false);
  EXPECT_TRUE(m_pclDonneeU->xbTestSearchSuccess());
  // An exact search holds the whole key: "ab" then zeros.
  std::vector<u8> tabExact(p, p + n);
  tabExact.resize(m_pclU->nGetKeySize(), 0);
  pclEtat->xInitParsing(tabExact.data(), static_cast<u32>(tabExact.size()), true);
  EXPECT_FALSE(m_pclDonneeU->xbTestSearchSuccess());
  CAny clAbExact = ItemDataTexte(L"ab");
  m_pclDonneeU->xSetValue(&clAbExact, 0, 0);
  EXPECT_TRUE(m_pclDonneeU->xbTestSearchSuccess());
  m_pclDonneeU->xSetValue(&clAbc, 0, 0);
  // A saved position and its light state take the record and come back.
  Courant()->m_llNumero = 12;
  CLastItem* pclPos = m_pclDonneeU->xpclGetNewCurrentPosition(0);
  ASSERT_NE(pclPos, nullptr);
  EXPECT_EQ(pclPos->llGetRecNum(), 12);
  Courant()->m_llNumero = 3;
  m_pclDonneeU->xRestorePosition(pclPos, true);
  EXPECT_EQ(Courant()->m_llNumero, 12);
  pclPos->dwRelease();
  CLastItemLight* pclLeger = m_pclDonneeU->xpclNewLastItemLight();
  ASSERT_NE(pclLeger, nullptr);
  pclLeger->dwAddRef();
  EXPECT_EQ(pclLeger->nGetValueSize(), m_pclU->nGetKeySize() + 8);
  pclEtat->SetRecNum(40);
  pclEtat->RecordPosition(pclLeger);
  pclEtat->SetRecNum(41);
  pclEtat->RewindPosition(pclLeger);
  EXPECT_EQ(pclEtat->llGetRecNum(), 40);
  pclLeger->dwRelease();
  // A query has a plain state and no light one.
  m_clAcces.SetSourceType(9);
  EXPECT_EQ(m_pclDonneeU->xpclNewLastItemLight(), nullptr);
  m_pclDonneeU->xInitLastItem(true);
  EXPECT_EQ(m_pclDonneeU->pclGetLastItem()->veGetType(), 1);
  m_clAcces.SetSourceType(1);
  m_pclU->m_wCle = 0;
}

TEST_F(ItemDataAcces, ADescendingKeyIsSearchedThroughTheRecordsKeyValue) {
  // The search value and the record's kept key bytes come from one key
  // builder: a descending key has its bytes inverted on both sides.
  const CAny clAb = ItemDataTexte(L"ab");
  auto Octets = [](const CAny& cl) {
    const u8* p = nullptr;
    unsigned long n = 0;
    cl.pclGetKind()->nGetUtilDataSize(&n);
    cl.pclGetKind()->nGetDataAdr(reinterpret_cast<void**>(const_cast<u8**>(&p)));
    return std::vector<u8>(p, p + n);
  };
  m_pclU->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_TRI_BINAIRE;
  CAny clCle;
  m_pclDonneeU->vxCalculateKeyValue(&clCle, &clAb, 0);
  const std::vector<u8> tabMontant = Octets(clCle);
  m_pclU->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_TRI_BINAIRE | CItem::kCLE_DESCENDANT;
  m_pclDonneeU->xInitLastItem(true);
  CLastItem* pclEtat = m_pclDonneeU->pclGetLastItem();
  ASSERT_NE(pclEtat, nullptr);
  CAny clAbc = ItemDataTexte(L"abc");
  m_pclDonneeU->xSetValue(&clAbc, 0, 0);
  m_pclDonneeU->vxCalculateKeyValue(&clCle, &clAb, 0);
  const std::vector<u8> tabDescendant = Octets(clCle);
  ASSERT_EQ(tabDescendant.size(), tabMontant.size());
  ASSERT_GE(tabMontant.size(), 2u);
  for (std::size_t i = 0; i < tabMontant.size(); ++i) EXPECT_EQ(tabDescendant[i], static_cast<u8>(~tabMontant[i])) << i;
  const u8* p = tabDescendant.data();
  unsigned long n = tabDescendant.size();
  pclEtat->xInitParsing(p, static_cast<u32>(n), false);
  EXPECT_TRUE(m_pclDonneeU->xbTestSearchSuccess());
  CAny clAx = ItemDataTexte(L"ax");
  m_pclDonneeU->xSetValue(&clAx, 0, 0);  // the kept key bytes follow the new value
  EXPECT_FALSE(m_pclDonneeU->xbTestSearchSuccess());
  // Option 0x04 fills the rest of the key: its size is the key size.
  m_pclDonneeU->vxCalculateKeyValue(&clCle, &clAb, 0x04);
  clCle.pclGetKind()->nGetUtilDataSize(&n);
  EXPECT_EQ(n, m_pclU->nGetKeySize());
  m_pclU->m_wCle = 0;
}

TEST_F(ItemDataAcces, OtherPropertiesAnswerThroughTheDescription) {
  CXError clErreur(nullptr);
  m_pclU->SetDescribedUnicodeLocale(L"fr_FR");
  CAny cl;
  ASSERT_TRUE(m_pclDonneeU->bGetProperty(-1, 131, &cl, &clErreur)) << clErreur.nGetUserErrorCode();
  EXPECT_EQ(ItemDataLit(cl), L"fr_FR");
  CAny clTrois;
  clTrois.__SetType(8);
  const int nTrois = 3;
  clTrois.pclGetKind()->SetValue(&nTrois);
  clTrois.SetFlags(0);
  ASSERT_TRUE(m_pclDonneeU->bSetProperty(-1, 125, &clTrois, &clErreur)) << clErreur.nGetUserErrorCode();
  EXPECT_EQ(m_pclU->nGetIntegerPart(), 3);
  // A property the access may only read is refused by the description.
  EXPECT_FALSE(m_pclDonneeU->bSetProperty(-1, 22, &clTrois, &clErreur));
  EXPECT_NE(clErreur.nGetUserErrorCode(), ItemDataLangue(kQB_ERREUR_GPF));
  EXPECT_EQ(m_pclU->nGetDimension(), 1u);
}

TEST_F(ItemDataAcces, ADescriptionChangeSwitchesTheMemoStateInPlace) {
  auto* pclMemo = new CItem(L"U", CItem::TYPE_MEMO_UNICODE, 8);
  pclMemo->AddRef();
  EXPECT_FALSE(m_pclDonneeU->bMemoState());
  m_pclDonneeU->xpclGetCAny(0);
  m_pclDonneeU->UpdateItemData(pclMemo);
  EXPECT_TRUE(m_pclDonneeU->bMemoState());
  EXPECT_EQ(m_pclDonneeU->pclGetItem(), pclMemo);
  EXPECT_EQ(m_pclDonneeU->eGetMemoStatus(), 1003);
  EXPECT_NE(m_pclDonneeU->xpclGetCAny(0), nullptr);
  EXPECT_EQ(test::nErreurDe([&] { m_pclDonneeU->xpclGetCAny(1); }), 71013u);
  m_pclDonneeU->UpdateItemData(m_pclU);
  EXPECT_FALSE(m_pclDonneeU->bMemoState());
  EXPECT_EQ(m_pclDonneeU->nGetItemMemoIndice(), CItemData::kPAS_DE_MEMO);
  pclMemo->dwRelease();
}

// The elements' values are made at their first ask: as many as the
// item's dimension (one without), the same value at each ask, and a change
// of item before or after the first ask bounds them by the new dimension,
// the values below it kept.
TEST_F(ItemDataAcces, ElementsValuesAreMadeAtTheirFirstAskWithinTheDimension) {
  auto* pclDeux = new CItem(L"T", CItem::TYPE_UNICODE, 24, 2);
  pclDeux->AddRef();
  for (const bool bAvant : {true, false}) {
    SCOPED_TRACE(bAvant);
    CItemData* pcl = Holder(m_pclT);
    CAny* pclPremier = nullptr;
    if (!bAvant) {
      pclPremier = pcl->xpclGetCAny(0);
      EXPECT_NE(pcl->xpclGetCAny(2), nullptr);
      EXPECT_EQ(test::nErreurDe([&] { pcl->xpclGetCAny(3); }), 71013u);
      EXPECT_EQ(pcl->xpclGetCAny(-1), pclPremier);
    }
    pcl->UpdateItemData(pclDeux);
    EXPECT_EQ(test::nErreurDe([&] { pcl->xpclGetCAny(2); }), 71013u);
    CAny* pclApres = pcl->xpclGetCAny(0);
    EXPECT_NE(pclApres, nullptr);
    if (!bAvant) EXPECT_EQ(pclApres, pclPremier);
    EXPECT_NE(pcl->xpclGetCAny(1), nullptr);
    EXPECT_NE(pcl->xpclGetCAny(1), pclApres);
    pcl->dwRelease();
  }
  CItemData* pclU = Holder(m_pclU);
  EXPECT_EQ(test::nErreurDe([&] { pclU->xpclGetCAny(1); }), 71013u);
  EXPECT_NE(pclU->xpclGetCAny(0), nullptr);
  pclU->dwRelease();
  pclDeux->dwRelease();
}

TEST_F(ItemDataAcces, AZeroLengthBinaryValueDestroysABinaryMemo) {
  auto* pclB = new CItem(L"B", CItem::TYPE_MEMO_BINAIRE, 8);
  pclB->m_wTypeKL = 29;
  pclB->AddRef();
  auto* pcl = new CItemData(&m_clAcces, pclB);
  pcl->AddRef();
  pcl->SetItemMemoIndice(0);
  Courant()->SetMemo(0, new CVJUnknown());
  CAny clVide;
  const CKLBIN clBin;
  clVide.__SetType(28);
  clVide.pclGetKind()->SetValue(&clBin);
  clVide.SetFlags(0);
  CXError clErreur(nullptr);
  ASSERT_TRUE(pcl->bSetValueEx(&clVide, -1, IQBItemData::SETVALUE_NORMAL, &clErreur));
  EXPECT_EQ(Courant()->pstGetMemoDefine(0)->pclMemo, nullptr);
  pcl->dwRelease();
  pclB->dwRelease();
}

TEST_F(ItemDataAcces, MemoValuesRoundTrip) {
  auto* pclUM = new CItem(L"UM", CItem::TYPE_MEMO_UNICODE, 8);
  pclUM->m_wTypeKL = 16;
  pclUM->AddRef();
  auto* pclBM = new CItem(L"BM", CItem::TYPE_MEMO_BINAIRE, 8);
  pclBM->m_wTypeKL = 29;
  pclBM->AddRef();
  auto* pclU = new CItemData(&m_clAcces, pclUM);
  pclU->AddRef();
  pclU->SetItemMemoIndice(1);
  auto* pclB = new CItemData(&m_clAcces, pclBM);
  pclB->AddRef();
  pclB->SetItemMemoIndice(2);
  CXError clErreur(nullptr);
  // A Unicode memo keeps characters beyond 16 bits exactly.
  const std::wstring sTexte = std::wstring(L"a") + static_cast<wchar_t>(0x1F600) + L"z";
  const CAny clTexte = ItemDataTexte(sTexte.c_str());
  ASSERT_TRUE(pclU->bSetValueEx(&clTexte, -1, IQBItemData::SETVALUE_NORMAL, &clErreur));
  CAny cl;
  ASSERT_TRUE(pclU->bGetValue(&cl, -1, &clErreur));
  EXPECT_EQ(ItemDataLit(cl), sTexte);
  // A text memo from an 8-bit text.
  CAny clAnsi;
  clAnsi.__SetType(19);
  clAnsi.pclGetKind()->SetValue("memo", 4);
  clAnsi.SetFlags(0);
  ASSERT_TRUE(m_pclDonneeM->bSetValueEx(&clAnsi, -1, IQBItemData::SETVALUE_NORMAL, &clErreur));
  ASSERT_TRUE(m_pclDonneeM->bGetValue(&cl, -1, &clErreur));
  const char* psz = nullptr;
  ASSERT_EQ(cl.pclGetKind()->nGetPCASTR(&psz), 0);
  EXPECT_STREQ(psz, "memo");
  // A binary memo takes bytes; the number 0 clears it.
  const u8 aby[3] = {1, 0, 2};
  const CKLBIN clBin(aby, 3);
  CAny clOctets;
  clOctets.__SetType(28);
  clOctets.pclGetKind()->SetValue(&clBin);
  clOctets.SetFlags(0);
  ASSERT_TRUE(pclB->bSetValueEx(&clOctets, -1, IQBItemData::SETVALUE_NORMAL, &clErreur));
  const auto* pclMemo = pclB->xpclGetRecordMemo(Courant(), false);
  ASSERT_NE(pclMemo, nullptr);
  EXPECT_EQ(pclMemo->xdwGetSize(), 3u);
  CAny clZero;
  clZero.__SetType(8);
  const i32 nZero = 0;
  clZero.pclGetKind()->SetValue(&nZero);
  clZero.SetFlags(0);
  ASSERT_TRUE(pclB->bSetValueEx(&clZero, -1, IQBItemData::SETVALUE_NORMAL, &clErreur));
  EXPECT_EQ(pclB->xpclGetRecordMemo(Courant(), false), nullptr);
  Courant()->DestroyAllMemo(true);  // before the allocator's count
  pclU->dwRelease();
  pclB->dwRelease();
  pclUM->dwRelease();
  pclBM->dwRelease();
}

TEST_F(ItemDataAcces, TheStackStoresAnEmptyTextInATextMemo) {
  CNiveauItems clNiveau;
  clNiveau.m_bNull = true;
  CXError clErreur(nullptr);
  // A null from the stack is an empty text: the text memo keeps it, empty.
  ASSERT_TRUE(m_pclDonneeM->bKL_SetValue(&clNiveau, -1, &clErreur)) << clErreur.nGetUserErrorCode();
  const CMemo* pclMemo = m_pclDonneeM->xpclGetRecordMemo(Courant(), false);
  ASSERT_NE(pclMemo, nullptr);
  EXPECT_EQ(pclMemo->xdwGetSize(), 0u);
  EXPECT_TRUE(Courant()->vbItemValueDefined(m_pclM));
  Courant()->DestroyAllMemo(true);
}

TEST_F(ItemDataAcces, TheSqlEnginesViewCopiesAndWritesFast) {
  CAny clX = ItemDataTexte(L"x");
  m_pclDonneeU->xSetValue(&clX, 0, 0);
  IItemData* piT = m_pclDonneeT;
  CXError clErreur(nullptr);
  ASSERT_TRUE(piT->bSetValue(static_cast<IItemData*>(m_pclDonneeU), &clErreur));
  std::wstring s;
  m_pclDonneeT->xGetStringValue(&s, L"|");
  EXPECT_EQ(s.substr(0, 1), L"x");
  const CAny clY = ItemDataTexte(L"y");
  ASSERT_TRUE(piT->vbSetValueFast(&clY, 2, &clErreur));
  m_pclDonneeT->xGetStringValue(&s, L"|");
  EXPECT_EQ(s, L"x|y");  // no separator after the empty element
  m_pclT->m_nOptions |= CItem::kOPTION_TIMESTAMP_INSERTION;
  EXPECT_FALSE(piT->vbSetValueFast(&clY, 2, &clErreur));
  m_pclT->m_nOptions &= ~CItem::kOPTION_TIMESTAMP_INSERTION;
}

}  // namespace vj
