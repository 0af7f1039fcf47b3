// The item values of a data access: made from its description, kept in the
// lists, found by name, renewed across a description change, and what is
// built on them (spaces, composed keys, values by number).
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::nErreurDe;

// A description: "Clé" (key, rank 0), "Nom", memo "M", identifiers "ID1" and
// "ID2", and "K", a composed key of "Nom" then "Clé" (rank 1).
CTableDesc* DataAccessItemDescription() {
  auto* pclDesc = new CTableDesc();
  u32 nOffset = 0;
  auto Ajoute = [&](CItem* pcl) {
    pcl->m_nOffset = nOffset;
    pcl->m_wTypeKL = 16;
    nOffset += pcl->nGetTailleDisque();
    return pclDesc->pclAddItem(pcl);
  };
  CItem* pclCle = Ajoute(new CItem(L"Cl\u00e9", CItem::TYPE_UNICODE, 16));
  pclCle->m_wCle = CItem::kCLE_DOUBLONS;
  pclCle->m_nIndiceCle = 0;
  CItem* pclNom = Ajoute(new CItem(L"Nom", CItem::TYPE_UNICODE, 16));
  Ajoute(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8));
  for (const wchar_t* psz : {L"ID1", L"ID2"}) {
    CItem* pcl = Ajoute(new CItem(psz, 5, 8));
    pcl->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO;
  }
  auto* pclK = new CItem(L"K", CItem::TYPE_BINAIRE, 32);
  pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  pclK->m_nIndiceCle = 1;
  pclK->SetComponent(0, pclNom, 0);
  pclK->SetComponent(1, pclCle, 0);
  pclK->m_wTypeKL = 28;
  pclK->bCorrectSize();
  pclDesc->pclAddItem(pclK);
  return pclDesc;
}

struct CAccesDecrit {
  CAccesDecrit() : cl(L"CLIENT", nullptr, nullptr) {
    CTableDesc* pclDesc = DataAccessItemDescription();
    cl.SetTableDesc(pclDesc);
    cl.xAddItemDatasToDataAccess(pclDesc);
  }
  CDataAccess cl;
};

TEST(DataAccessItemData, OnePerItemAndTheListsTheyBelongTo) {
  CAccesDecrit st;
  CDataAccess& cl = st.cl;
  ASSERT_EQ(cl.nGetNumItemData(), 6u);
  for (u32 i = 0; i < 6; ++i) {
    EXPECT_EQ(cl.pclGetNItemData(i)->pclGetItem(), cl.pclGetTableDesc()->pclGetItem(static_cast<int>(i)));
    EXPECT_EQ(cl.pclGetNItemData(i)->pclGetDataAccess(), &cl);
  }
  ASSERT_EQ(cl.nGetNumItemDataMemo(), 1u);
  EXPECT_EQ(cl.pclGetItemDataMemo(0), cl.pclGetNItemData(2));
  EXPECT_EQ(cl.pclGetItemDataMemo(0)->nGetItemMemoIndice(), 0u);
  ASSERT_EQ(cl.nGetNumItemDataKey(), 2u);
  EXPECT_EQ(cl.pclGetItemDataKey(0), cl.pclGetNItemData(0));
  EXPECT_EQ(cl.pclGetItemDataKey(1), cl.pclGetNItemData(5));
  // The first identifier stays the identifier.
  EXPECT_EQ(cl.pclGetIdAutoItem(), cl.pclGetNItemData(3));
  // One use per list that holds it: the item values', the keys', the names'.
  EXPECT_EQ(cl.pclGetNItemData(0)->nGetUseCount(), 3);
  EXPECT_EQ(cl.pclGetNItemData(1)->nGetUseCount(), 2);
  EXPECT_EQ(cl.pclGetNItemData(3)->nGetUseCount(), 3);  // and the identifier's
  EXPECT_EQ(cl.piGetItemDataIndice(5), static_cast<IItemData*>(cl.pclGetNItemData(5)));
  EXPECT_EQ(cl.piGetItemDataIndice(6), nullptr);
  EXPECT_EQ(cl.piGetItemDataIndice(-1), nullptr);
  EXPECT_EQ(nErreurDe([&] { cl.xpclGetItemData(6); }), 71037u);
  EXPECT_EQ(cl.xpclGetItemData(5), cl.pclGetNItemData(5));
}

TEST(DataAccessItemData, FoundByNameWhateverTheCaseAndAccents) {
  CAccesDecrit st;
  CDataAccess& cl = st.cl;
  for (const wchar_t* psz : {L"Cl\u00e9", L"CLE", L"cle", L"cL\u00c9"}) {
    EXPECT_EQ(cl.pclGetItemData(psz), cl.pclGetNItemData(0)) << psz;
  }
  EXPECT_EQ(cl.pclGetItemDataByNAME(L"CLE"), cl.pclGetNItemData(0));
  EXPECT_EQ(cl.pclGetItemDataByNAME(L"cle"), nullptr);  // the caller's NAME
  EXPECT_EQ(cl.pclGetItemData(cl.pclGetTableDesc()->pclGetItem(1)), cl.pclGetNItemData(1));
  EXPECT_EQ(cl.pclGetItemData(L"X"), nullptr);
  EXPECT_EQ(cl.piGetItemData(L"nom"), static_cast<IItemData*>(cl.pclGetNItemData(1)));
  EXPECT_EQ(cl.xpclGetAndSetLastItemData(L"nom"), cl.pclGetNItemData(1));
  EXPECT_EQ(cl.pclGetLastItemData(), cl.pclGetNItemData(1));
  EXPECT_EQ(cl.xpclGetItemData(L""), cl.pclGetNItemData(1));
  EXPECT_EQ(cl.pclGetItemDataByGUID(_GUID{}), cl.pclGetNItemData(0));  // none has one: the first
  // A hidden item is not given to the language.
  EXPECT_EQ(cl.xpclGetVisibleItemData(L"M"), cl.pclGetNItemData(2));
  cl.pclGetTableDesc()->pclGetItem(2)->m_nOptions |= CItem::kOPTION_CACHE;
  EXPECT_EQ(nErreurDe([&] { cl.xpclGetVisibleItemData(L"M"); }), 71036u);
  EXPECT_EQ(nErreurDe([&] { cl.xpiExternalGetItemData(L"M"); }), 71036u);
  cl.pclGetNItemData(1)->SetAccessible(false);
  EXPECT_EQ(nErreurDe([&] { cl.xpclGetVisibleItemData(L"Nom"); }), 71036u);
  EXPECT_EQ(cl.xpclGetItemData(L"Nom"), cl.pclGetNItemData(1));
}

TEST(DataAccessItemData, AnAccessOfNoItemValueFindsNoneAndEachItemValueIsNamedAsItsItem) {
  CDataAccess cl(L"VIDE", nullptr, nullptr);
  for (const wchar_t* psz : {L"", L"CLE", L"Nom", L"x", L"UnNomDeRubriqueBienPlusLong"})
    EXPECT_EQ(cl.pclGetItemData(psz), nullptr) << psz;
  EXPECT_EQ(cl.pclGetItemData(static_cast<const wchar_t*>(nullptr)), nullptr);
  EXPECT_EQ(cl.piGetItemData(L"Nom"), nullptr);
  // Names held in place (one with an accent, one of the room's whole
  // size), one a character past it and a long one in a block, and an item
  // value of no item.
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  const wchar_t* const tabNoms[] = {L"Nom", L"Cl\u00e9", L"QuinzeCaractere", L"SeizeCaracteresX",
                                   L"UnNomDeRubriqueBienPlusLong"};
  for (const wchar_t* psz : tabNoms) pclDesc->pclAddItem(new CItem(psz, CItem::TYPE_UNICODE, 16));
  cl.SetTableDesc(pclDesc);
  cl.xAddItemDatasToDataAccess(pclDesc);
  ASSERT_EQ(cl.nGetNumItemData(), 5u);
  for (u32 i = 0; i < 5; ++i) {
    CItemData* pcl = cl.pclGetNItemData(i);
    EXPECT_STREQ(pcl->pszGetName(), tabNoms[i]);
    EXPECT_STREQ(pcl->pszGetName(), pcl->pclGetItem()->pszGetName());
    EXPECT_EQ(cl.pclGetItemData(tabNoms[i]), pcl) << i;
  }
  EXPECT_EQ(cl.pclGetItemData(L"CLE"), cl.pclGetNItemData(1));
  EXPECT_EQ(cl.pclGetItemData(L"unnomderubriquebienpluslong"), cl.pclGetNItemData(4));
  EXPECT_EQ(cl.pclGetItemData(L"x"), nullptr);
  auto* pclSans = new CItemData(&cl, nullptr);
  pclSans->AddRef();
  EXPECT_STREQ(pclSans->pszGetName(), L"");
  pclSans->dwRelease();
  // Its item values let go, it finds none again.
  cl._vTerminate();
  EXPECT_EQ(cl.pclGetItemData(L"Nom"), nullptr);
  pclDesc->dwRelease();
}

TEST(DataAccessItemData, ADescriptionChangeKeepsTheItemValuesOfTheSameName) {
  CAccesDecrit st;
  CDataAccess& cl = st.cl;
  CItemData* pclNom = cl.pclGetNItemData(1);
  CItemData* pclM = cl.pclGetNItemData(2);
  cl.SetLastItemData(pclM);
  // The new description: "Nom" and a new "Ville"; the others gone.
  auto* pclNouvelle = new CTableDesc();
  pclNouvelle->pclAddItem(new CItem(L"Ville", CItem::TYPE_UNICODE, 16));
  CItem* pclNouveauNom = pclNouvelle->pclAddItem(new CItem(L"NOM", CItem::TYPE_UNICODE, 16));
  pclNouvelle->dwAddRef();
  cl._FreeItemDataMembre(pclNouvelle);
  EXPECT_EQ(cl.pclGetLastItemData(), nullptr);
  EXPECT_EQ(cl.pclGetIdAutoItem(), nullptr);
  cl._FreeHashItemData(pclNouvelle);
  cl._FreeTabItemData();
  EXPECT_EQ(cl.nGetNumItemData(), 0u);
  EXPECT_EQ(pclNom->nGetUseCount(), 1);  // the names' table keeps it
  cl._UpdateItemData(pclNouvelle);
  ASSERT_EQ(cl.nGetNumItemData(), 2u);
  EXPECT_EQ(cl.pclGetNItemData(1), pclNom);  // the very same object, in the new order
  EXPECT_EQ(pclNom->pclGetItem(), pclNouveauNom);
  EXPECT_EQ(cl.pclGetNItemData(0)->pclGetItem(), pclNouvelle->pclGetItem(0));
  EXPECT_EQ(pclNom->nGetUseCount(), 2);
  EXPECT_EQ(cl.pclGetItemData(L"ville"), cl.pclGetNItemData(0));
  EXPECT_EQ(cl.pclGetItemData(L"M"), nullptr);
  EXPECT_EQ(cl.nGetNumItemDataKey(), 0u);
  pclNouvelle->dwRelease();
}

TEST(DataAccessItemData, AnItemValuePutBackAmongTheKeysAtItsRank) {
  CAccesDecrit st;
  CDataAccess& cl = st.cl;
  cl.xReinitExistingItemData(L"K");  // there already: nothing
  ASSERT_EQ(cl.nGetNumItemDataKey(), 2u);
  EXPECT_EQ(cl.pclGetNItemData(5)->nGetUseCount(), 3);
  // "Nom" made a key of rank 1 goes between the two.
  cl.pclGetTableDesc()->pclGetItem(1)->m_nIndiceCle = 1;
  cl.xReinitExistingItemData(L"nom");
  ASSERT_EQ(cl.nGetNumItemDataKey(), 3u);
  EXPECT_EQ(cl.pclGetItemDataKey(0), cl.pclGetNItemData(0));
  EXPECT_EQ(cl.pclGetItemDataKey(1), cl.pclGetNItemData(1));
  EXPECT_EQ(cl.pclGetItemDataKey(2), cl.pclGetNItemData(5));
  EXPECT_EQ(cl.pclGetNItemData(1)->nGetUseCount(), 3);
  EXPECT_EQ(nErreurDe([&] { cl.xReinitExistingItemData(L"X"); }), 71036u);
}

TEST(DataAccessItemData, SpacesComposedKeysAndValuesByNumber) {
  CDataAccessParameters clParametres;
  clParametres.dwAddRef();
  CDataAccess cl(L"CLIENT", &clParametres, nullptr);
  CTableDesc* pclDesc = DataAccessItemDescription();
  cl.SetTableDesc(pclDesc);
  cl.xAddItemDatasToDataAccess(pclDesc);
  EXPECT_EQ(cl._vxSetSpace(L"*", 2), 6);
  EXPECT_EQ(cl.veGetSpace(L"nom"), 2);
  EXPECT_EQ(cl._vxSetSpace(L"nom", 1), 2);  // the former mode
  EXPECT_EQ(cl.veGetSpaceByItemIndice(1), 1);
  EXPECT_EQ(cl.eGetSpace(cl.pclGetNItemData(0)), 2);
  EXPECT_EQ(nErreurDe([&] { cl.veGetSpaceByItemIndice(6); }), 71037u);
  clParametres.nSetStatus(15, 2, false);
  EXPECT_EQ(cl.veGetSpace(L"*"), 2);  // the table's status
  // "K" starts with "Nom", not with "Clé".
  EXPECT_TRUE(cl.bFirstComponentInComposedKey(L"NOM"));
  EXPECT_FALSE(cl.bFirstComponentInComposedKey(L"cl\u00e9"));
  EXPECT_FALSE(cl.bFirstComponentInComposedKey(nullptr));
  CAny clValeur;
  for (int n : {0, 7}) {
    EXPECT_EQ(nErreurDe([&] { cl.xHVersRubrique(n, -1, nullptr, &clValeur); }), 71037u) << n;
  }
}

using test::AnyTexteOctets;

// An access on "Nom" and "Ville" (Unicode, 16 characters) with a current
// record.
struct CAccesValeurs {
  explicit CAccesValeurs(const wchar_t* pszNom) : cl(pszNom, nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    u32 nOffset = 0;
    for (const wchar_t* psz : {L"Nom", L"Ville"}) {
      auto* pcl = new CItem(psz, CItem::TYPE_UNICODE, 16);
      pcl->m_nOffset = nOffset;
      pcl->m_wTypeKL = 16;
      nOffset += pcl->nGetTailleDisque();
      pclDesc->pclAddItem(pcl);
    }
    cl.SetTableDesc(pclDesc);
    cl.xAddItemDatasToDataAccess(pclDesc);
    cl.SetCurrentRecord(new CRecordQB(nOffset, 2, 0));
  }
  std::wstring sLit(const wchar_t* pszItem, const CRecord* pclRecord = nullptr) {
    CAny clValeur;
    cl.vxGetItemValue(cl.vpclGetItemByName(pszItem), &clValeur, 0, pclRecord);
    const wchar_t* psz = nullptr;
    if (clValeur.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr) return L"?";
    return psz;
  }
  CDataAccess cl;
};

// Texts of values need the string allocator of the tests.
class DataAccessItemValues : public test::CTestAllocateurCompte {};

TEST_F(DataAccessItemValues, ValuesOfItemsInTheCurrentRecordOrAnother) {
  CAccesValeurs st(L"CLIENT");
  CDataAccess& cl = st.cl;
  CAny clAbc = AnyTexteOctets(L"abc");
  cl.vxSetValue(cl.vpclGetItemByName(L"Nom"), &clAbc, 0, nullptr);
  EXPECT_EQ(st.sLit(L"Nom"), L"abc");
  // Another record of the access, the current one unchanged.
  CRecordQB clAutre(cl.vpclGetCurrentRecord()->nGetDataSize(), 2, 0);
  CAny clXy = AnyTexteOctets(L"xy");
  cl.vxSetValue(cl.vpclGetItemByName(L"Nom"), &clXy, 0, &clAutre);
  EXPECT_EQ(st.sLit(L"Nom", &clAutre), L"xy");
  EXPECT_EQ(st.sLit(L"Nom"), L"abc");
  // Changed from one record to another.
  const CItem* pclNomItem = cl.vpclGetItemByName(L"Nom");
  CRecordQB clTroisieme(cl.vpclGetCurrentRecord()->nGetDataSize(), 2, 0);
  cl.vxSetValue(pclNomItem, &clAbc, 0, &clTroisieme);
  EXPECT_FALSE(cl.vbItemHasChanged(pclNomItem, cl.vpclGetCurrentRecord(), &clTroisieme, 0));
  EXPECT_TRUE(cl.vbItemHasChanged(pclNomItem, cl.vpclGetCurrentRecord(), &clAutre, 0));
  EXPECT_FALSE(cl.vbItemHasChanged(cl.vpclGetItemByName(L"Ville"), &clAutre, &clTroisieme, 0));
  // By number from 1, checked; a tab by default between elements.
  CAny clParis = AnyTexteOctets(L"Paris");
  cl.xHVersRubrique(2, -1, L"", &clParis);
  EXPECT_EQ(st.sLit(L"Ville"), L"Paris");
  // The same item of another access.
  CAccesValeurs stCible(L"COPIE");
  stCible.cl.xSetItemDataValue(L"nom", cl.pclGetItemData(L"Nom"));
  EXPECT_EQ(stCible.sLit(L"Nom"), L"abc");
  EXPECT_EQ(nErreurDe([&] { stCible.cl.xSetItemDataValue(L"Pays", cl.pclGetItemData(L"Nom")); }),
            71036u);
  // Key values compared as the tables compare them (here in binary
  // order), with or without a critical section.
  CAny clAb = AnyTexteOctets(L"ab");
  CItem* pclNom = cl.vpclGetItemByName(L"Nom");
  pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_TRI_BINAIRE;
  EXPECT_LT(cl.xnCompareKey(pclNom, &clAb, &clAbc), 0);
  cl.InitCriticalSection();
  EXPECT_GT(cl.xnCompareKey(pclNom, &clAbc, &clAb), 0);
  EXPECT_EQ(cl.xnCompareKey(pclNom, &clAbc, &clAbc), 0);
  EXPECT_EQ(cl.nLeaveCritical(), 0);  // left on the way out
  cl.TermCriticalSection();
}

// The access that owns item values of a query: it records what it is asked.
class CAccesProprietaire : public CDataAccess {
 public:
  CAccesProprietaire() : CDataAccess(L"SOURCE", nullptr, nullptr) {}
  void vxErrModifiy_GetItemDataValue(CAny* /*pclSortie*/, const wchar_t* pszItem, int nIndice, int eKind) override {
    m_sItem = pszItem;
    m_nIndice = nIndice;
    m_eKind = eKind;
  }
  std::wstring m_sItem;
  int m_nIndice = 0;
  int m_eKind = 0;
};

TEST(DataAccessItemData, TheOwnerOfAnItemValueAnswersForAModificationConflict) {
  CAccesDecrit st;
  CAny clValeur;
  EXPECT_EQ(nErreurDe([&] { st.cl.vxErrModifiy_GetItemDataValue(&clValeur, L"nom", 1, 2); }), 72326u);
  CAccesProprietaire clSource;
  st.cl.pclGetNItemData(1)->SetOwnerAccess(&clSource);
  st.cl.vxErrModifiy_GetItemDataValue(&clValeur, L"NOM", 3, 2);
  EXPECT_EQ(clSource.m_sItem, L"Nom");
  EXPECT_EQ(clSource.m_nIndice, 3);
  EXPECT_EQ(clSource.m_eKind, 2);
  EXPECT_EQ(nErreurDe([&] { st.cl.vxErrModifiy_GetItemDataValue(&clValeur, L"X", 1, 2); }), 71036u);
}

TEST(DataAccessItemData, AnItemValueFollowsTheUserStatusOrHasOneOfItsOwn) {
  CDataAccessParameters clParametres;
  clParametres.dwAddRef();  // the test's own
  CTableDesc* pclDesc = DataAccessItemDescription();
  pclDesc->pclGetItem(3)->m_wCle = CItem::kCLE_UNIQUE;  // ID1
  CDataAccess clA(L"CLIENT", &clParametres, nullptr);
  CDataAccess clB(L"CLIENT", &clParametres, nullptr);
  for (CDataAccess* pcl : {&clA, &clB}) {
    pcl->SetTableDesc(pclDesc);
    pcl->xAddItemDatasToDataAccess(pclDesc);
  }
  CItemData* pclNomA = clA.pclGetItemData(L"Nom");
  CItemData* pclNomB = clB.pclGetItemData(L"Nom");
  // The user status: both accesses see a change of the item's status.
  clA.xSetItemManagment(pclNomA, 0, false);
  clB.xSetItemManagment(pclNomB, 0, false);
  EXPECT_EQ(pclNomA->eGetMemoManagment(), 1002);
  clParametres.xnSetStatus(L"NOM", 5, 1000, false);
  EXPECT_EQ(pclNomA->eGetMemoManagment(), 1000);
  EXPECT_EQ(pclNomB->eGetMemoManagment(), 1000);
  pclNomA->eSetSpace(2);  // and a change through one item value is the status's
  EXPECT_EQ(clParametres.nGetStatus(L"Nom", 15), 2);
  EXPECT_EQ(pclNomB->eGetSpace(), 2);
  // A new status with the user values: a change of the status no longer
  // reaches it.
  clA.xSetItemManagment(pclNomA, 1, false);
  EXPECT_EQ(pclNomA->eGetMemoManagment(), 1000);
  clParametres.xnSetStatus(L"NOM", 5, 1001, false);
  EXPECT_EQ(pclNomA->eGetMemoManagment(), 1000);
  EXPECT_EQ(pclNomB->eGetMemoManagment(), 1001);
  // A new status with the default values: the table's memo status; the
  // duplicates checked on a unique key only; spaces as stored.
  clA.xSetItemManagment(pclNomA, 1, true);
  EXPECT_EQ(pclNomA->eGetMemoManagment(), 1002);
  EXPECT_FALSE(pclNomA->bGetDuplicatesCheck());
  EXPECT_EQ(pclNomA->eGetSpace(), 0);
  CItemData* pclId = clA.pclGetItemData(L"ID1");
  clA.xSetItemManagment(pclId, 1, true);
  EXPECT_TRUE(pclId->bGetDuplicatesCheck());
}

// A volatile computed column is compared by its evaluated values, a
// persisted one by its bytes (the scripted expressions evaluate to 0).
class DataAccessItemChange : public test::CTestMachineCalcul {};

TEST_F(DataAccessItemChange, AComputedColumnComparesItsEvaluatedValues) {
  test::CFakeRequeteManager clSQL;
  CDataAccess cl(L"T", nullptr, nullptr);
  auto* pclDesc = new CTableDesc();
  CItem* pclTotal = pclDesc->pclAddItem(new CItem(L"TOTAL", 4, 4));
  pclTotal->m_wTypeKL = 8;
  cl.SetTableDesc(pclDesc);
  cl.xAddItemDatasToDataAccess(pclDesc);
  // Records held by the test: an evaluation makes each current for a time.
  auto* pclA = new CRecordQB(4, 1, 0);
  auto* pclB = new CRecordQB(4, 1, 0);
  pclA->dwAddRef();
  pclB->dwAddRef();
  CRecordQB& clA = *pclA;
  CRecordQB& clB = *pclB;
  const i32 n = 7;
  std::memcpy(clB[0], &n, 4);
  EXPECT_TRUE(cl.vbItemHasChanged(pclTotal, &clA, &clB, 0));  // a stored item: its bytes
  pclTotal->xSetValueExpression(L"PRIX*QTE", true, false);
  EXPECT_FALSE(cl.vbItemHasChanged(pclTotal, &clA, &clB, 0));  // both evaluate to 0
  pclTotal->m_byCalcule |= CItem::kETAT_PERSISTE;
  EXPECT_TRUE(cl.vbItemHasChanged(pclTotal, &clA, &clB, 0));
  pclTotal->m_byCalcule &= static_cast<u8>(~CItem::kETAT_PERSISTE);
  cl._vTerminate();  // the expressions go with the item values
  pclTotal->xSetValueExpression(L"", true, false);
  pclA->dwRelease();
  pclB->dwRelease();
}

TEST(DataAccessItemData, TerminationLetsGoOfEveryItemValue) {
  CAccesDecrit st;
  CItemData* pcl = st.cl.pclGetNItemData(0);
  pcl->ExternalAddRef();  // kept to look at it after
  st.cl._vTerminate();
  EXPECT_EQ(st.cl.nGetNumItemData(), 0u);
  EXPECT_EQ(st.cl.pclGetItemData(L"CLE"), nullptr);
  EXPECT_EQ(st.cl.pclGetIdAutoItem(), nullptr);
  EXPECT_EQ(pcl->nGetUseCount(), 0);
  EXPECT_EQ(pcl->nExternalRelease(), 0);
}

}  // namespace

}  // namespace vj
