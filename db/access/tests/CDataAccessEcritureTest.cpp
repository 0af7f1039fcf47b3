// The record services of a data access: the SQL engine's record entries
// and how they turn failures into the caller's error, the copy of a record
// between two accesses, the flat form of the language's structures with its
// strict and lenient ends, and the identifier of a query source's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/access/CStatusTable.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CTable.h"
#include "tests/support/MachineCalculTest.h"

namespace vj::test {

namespace {

// NOM: text of 10, N: 4-byte number, M: a text memo, C: a composed key.
CTableDesc* pclDescRecords(bool bCle) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_sNomLogique = L"CLIENT";
  pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pcl->pclAddItem(new CItem(L"N", 4, 4));
  if (bCle) {
    CItem* pclCle = pcl->pclAddItem(new CItem(L"C", CItem::TYPE_TEXTE, 14));
    pclCle->m_wCle = CItem::kCLE_COMPOSEE;
    pcl->pclAddItem(new CItem(L"APRES", 4, 4));
  }
  pcl->ReComputeRecordSize();
  return pcl;
}

// An access whose writes are recorded, and fail as asked.
class CAccesEnregistre final : public CDataAccess {
 public:
  explicit CAccesEnregistre(CTableDesc* pclDesc, CDataAccessParameters* pclParametres = nullptr)
      : CDataAccess(L"CLIENT", pclParametres, nullptr) {
    SetTableDesc(pclDesc);
    xAddItemDatasToDataAccess(pclDesc);
    CRecordQB* pcl = CTable::xpclNewRecordQB(pclDesc);
    SetCurrentRecord(pcl);
    pcl->dwRelease();
  }
  ~CAccesEnregistre() override { SetCurrentRecord(nullptr); }
  void vxHAjoute(u64 nOptions) override { Ecrit("add", 0, nOptions); }
  void vxHModifie(i64 n, u64 nOptions) override { Ecrit("modify", n, nOptions); }
  void vxHSupprime(i64 n, u64 nOptions) override { Ecrit("delete", n, nOptions); }

  std::vector<std::string> m_tabLog;
  int m_eEchec = 0;  // 1 engine error, 2 no memory, 3 anything else

 private:
  void Ecrit(const char* psz, i64 n, u64 nOptions) {
    m_tabLog.push_back(std::string(psz) + " " + std::to_string(n) + " " + std::to_string(nOptions));
    if (m_eEchec == 1) throw _CXErrorModule7(70907u);
    if (m_eEchec == 2) throw std::bad_alloc();
    if (m_eEchec == 3) throw std::runtime_error("x");
  }
};

class ServicesEnregistrements : public ::testing::Test {
 protected:
  ServicesEnregistrements() : m_pclDesc(pclDescRecords(false)), m_clAcces(m_pclDesc) {}
  ~ServicesEnregistrements() override { m_pclDesc->dwRelease(); }
  CRecordQB* pclEnr(i64 n, const char* psz, i32 nN) {
    CRecordQB* pcl = CTable::xpclNewRecordQB(m_pclDesc);  // one reference
    pcl->m_llNumero = n;
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(0)->m_nOffset], psz, std::strlen(psz));
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(1)->m_nOffset], &nN, 4);
    return pcl;
  }
  static std::string sNom(const CRecord* pcl) {
    const char* p = reinterpret_cast<const char*>((*pcl)[0]);
    return std::string(p, strnlen(p, 10));
  }

  CTableDesc* m_pclDesc;
  CAccesEnregistre m_clAcces;
};

}  // namespace

TEST_F(ServicesEnregistrements, TheEntriesHandTheRecordToTheWrites) {
  CRecordQB* pcl = pclEnr(4, "DUPONT", 7);
  CXError clErreur(&gstMyModuleInfo7);
  EXPECT_TRUE(m_clAcces.bHAjoute(pcl, 0x100, &clErreur));
  EXPECT_EQ(sNom(m_clAcces.vpclGetCurrentRecord()), "DUPONT");
  // Without an original record only the current one takes the values.
  CRecordQB* pclAutre = pclEnr(9, "MARTIN", 1);
  EXPECT_TRUE(m_clAcces.bHModifie(pclAutre, pcl, 0, &clErreur));
  EXPECT_EQ(sNom(m_clAcces.vpclGetCurrentRecord()), "MARTIN");
  // The deletion takes the given record's number, the current record stays.
  EXPECT_TRUE(m_clAcces.bHSupprime(pcl, 0, &clErreur));
  EXPECT_EQ(sNom(m_clAcces.vpclGetCurrentRecord()), "MARTIN");
  EXPECT_EQ(m_clAcces.m_tabLog, (std::vector<std::string>{"add 0 256", "modify 9 0", "delete 4 0"}));
  // A copy of the current record, of a given one; none without either.
  CRecord* pclCopie = m_clAcces.piGetCopyRecord(7, nullptr, &clErreur);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(sNom(pclCopie), "MARTIN");
  EXPECT_EQ(pclCopie->vllGetRecnum(), 9);
  pclCopie->dwRelease();
  CAccesEnregistre clVide(m_pclDesc);
  clVide.SetCurrentRecord(nullptr);
  EXPECT_EQ(clVide.piGetCopyRecord(7, nullptr, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  pcl->dwRelease();
  pclAutre->dwRelease();
}

TEST_F(ServicesEnregistrements, AFailedEntryFillsTheCallersErrorAndAnswersFalse) {
  CRecordQB* pcl = pclEnr(4, "DUPONT", 7);
  struct Cas {
    int eEchec;
    unsigned int nErreur;
    const wchar_t* pszDebug;
  };
  for (const Cas& c : {Cas{1, 70907, nullptr}, Cas{2, 72319, L"##MemoryException##"},
                       Cas{3, 72326, L"##InternalError##"}}) {
    m_clAcces.m_eEchec = c.eEchec;
    CXError clErreur(&gstMyModuleInfo7);
    EXPECT_FALSE(m_clAcces.bHAjoute(pcl, 0, &clErreur));
    EXPECT_EQ(clErreur.nGetDetailId(), c.nErreur) << c.eEchec;
    if (c.pszDebug != nullptr) {
      const std::wstring s = clErreur.pszGetDebugMessage();
      EXPECT_NE(s.find(c.pszDebug), std::wstring::npos);
      EXPECT_NE(s.find(L"=27.56\r"), std::wstring::npos) << std::string(s.begin(), s.end());
    }
    CXError clModif(&gstMyModuleInfo7);
    EXPECT_FALSE(m_clAcces.bHModifie(pcl, nullptr, 0, &clModif));
    if (c.eEchec == 3) EXPECT_NE(std::wstring(clModif.pszGetDebugMessage()).find(L"=27.57\r"), std::wstring::npos);
    CXError clSupp(&gstMyModuleInfo7);
    EXPECT_FALSE(m_clAcces.bHSupprime(pcl, 0, &clSupp));
    if (c.eEchec == 3) EXPECT_NE(std::wstring(clSupp.pszGetDebugMessage()).find(L"=27.58\r"), std::wstring::npos);
    // Without an error object the failure is only swallowed.
    EXPECT_FALSE(m_clAcces.bHAjoute(pcl, 0, nullptr));
  }
  pcl->dwRelease();
}

TEST_F(ServicesEnregistrements, ARecordCopiesBetweenAccessesWithTheSameItems) {
  CAccesEnregistre clSource(m_pclDesc);
  CRecordQB* pcl = pclEnr(4, "DUPONT", 7);
  pcl->SetAsCrossed();
  pcl->SetAsIndexed();
  CRecord* pclCible = m_clAcces.vpclGetCurrentRecord();
  m_clAcces.xCopyRecord(&clSource, pcl, pclCible, false);
  EXPECT_EQ(sNom(pclCible), "DUPONT");
  EXPECT_TRUE(pclCible->bIsCrossed());
  EXPECT_TRUE(pclCible->bIsIndexed());
  EXPECT_NE(pclCible->vllGetRecnum(), 4);
  m_clAcces.xCopyRecord(&clSource, pcl, pclCible, true);
  EXPECT_EQ(pclCible->vllGetRecnum(), 4);
  // Other sizes are refused before anything is copied; other item counts
  // next.
  CTableDesc* pclAutre = pclDescRecords(true);
  CAccesEnregistre clAutre(pclAutre);
  pcl->m_llNumero = 8;
  CXError cl(&gstMyModuleInfo7);
  try {
    m_clAcces.xCopyRecord(&clAutre, clAutre.vpclGetCurrentRecord(), pclCible, true);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71804u);
  }
  EXPECT_EQ(pclCible->vllGetRecnum(), 4);
  CAccesEnregistre clMoins(m_pclDesc);
  clMoins.xAddItemData(new CItemData(&clMoins, m_pclDesc->pclGetItem(0)));
  try {
    m_clAcces.xCopyRecord(&clMoins, pcl, pclCible, true);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71803u);
  }
  pcl->dwRelease();
  pclAutre->dwRelease();
}

TEST_F(ServicesEnregistrements, TheFlatFormEndsStrictlyOrQuietly) {
  CRecord* pcl = m_clAcces.vpclGetCurrentRecord();
  std::memcpy((*pcl)[0], "ANNE", 4);
  const i32 n = 42;
  std::memcpy((*pcl)[m_pclDesc->pclGetItem(1)->m_nOffset], &n, 4);
  u8 aby[14] = {};
  m_clAcces._xUpdateRecordFromVJQBGeneric(aby, sizeof aby);
  EXPECT_EQ(std::memcmp(aby, "ANNE", 4), 0);
  i32 nLu = 0;
  std::memcpy(&nLu, aby + 10, 4);
  EXPECT_EQ(nLu, 42);
  // One byte short: the lenient transfer stops before the last item.
  u8 abyCourt[13] = {};
  m_clAcces._xUpdateRecordFromVJQBGeneric(abyCourt, sizeof abyCourt);
  EXPECT_EQ(std::memcmp(abyCourt, "ANNE", 4), 0);
  EXPECT_EQ(abyCourt[10], 0);
  // Strict, it is 71801 with the length and the record's size.
  auto* pclParametres = new CDataAccessParameters();
  pclParametres->dwAddRef();  // the test's
  pclParametres->nSetStatus(CStatusTable::STATUS_VERIF_DESCRIPTION, 0x80000, false);
  CAccesEnregistre clStrict(m_pclDesc, pclParametres);
  try {
    clStrict._xUpdateRecordFromVJQBGeneric(abyCourt, sizeof abyCourt);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71801u);
  }
  EXPECT_FALSE(m_clAcces._xbCheckBufferSize(false, 13, 10, 4));
  EXPECT_TRUE(m_clAcces._xbCheckBufferSize(true, 14, 10, 4));
  // The way back: the values set from the buffer.
  std::memcpy(aby, "BRUNO", 5);
  m_clAcces._xUpdateRecordToVJQBGeneric(aby, sizeof aby);
  EXPECT_EQ(std::memcmp((*pcl)[0], "BRUNO", 5), 0);
  pclParametres->dwRelease();
}

TEST_F(ServicesEnregistrements, TheWayBackStopsAtTheFirstComposedKey) {
  CTableDesc* pclDesc = pclDescRecords(true);
  CAccesEnregistre cl(pclDesc);
  u8 aby[64] = {};
  const i32 n = 5;
  std::memcpy(aby + 10, &n, 4);
  std::memcpy(aby + 14, &n, 4);  // would be APRES past the composed key
  cl._xUpdateRecordToVJQBGeneric(aby, sizeof aby);
  const CRecord* pcl = cl.vpclGetCurrentRecord();
  i32 nN = 0, nApres = 0;
  std::memcpy(&nN, (*pcl)[pclDesc->pclGetItem(1)->m_nOffset], 4);
  std::memcpy(&nApres, (*pcl)[pclDesc->pclGetItem(3)->m_nOffset], 4);
  EXPECT_EQ(nN, 5);
  EXPECT_EQ(nApres, 0);
  pclDesc->dwRelease();
}

TEST_F(ServicesEnregistrements, ARecordWithoutNumberIsIdentifiedByItsBytes) {
  // Eight bytes or fewer: no word, only bytes: 0x10 at 0 as it is, 0x01 at
  // 1 as (1 << 1) | (1 << 7).
  CRecordQB clCourt(8, 0);
  clCourt.m_llNumero = 0;
  clCourt.pbyGetImage()[0] = 0x10;
  clCourt.pbyGetImage()[1] = 0x01;
  EXPECT_EQ(CDataAccess::s_nRecordId(&clCourt), 0x92u);
  clCourt.m_llNumero = 12;
  EXPECT_EQ(CDataAccess::s_nRecordId(&clCourt), 12u);
  // Stored at this access's place among the sources.
  std::vector<CDataAccess*> tabAcces{nullptr, &m_clAcces};
  std::vector<u64> tabIds;
  m_clAcces._GetTabCurrentRecId(&clCourt, tabAcces, &tabIds, 2);
  ASSERT_EQ(tabIds.size(), 4u);
  EXPECT_EQ(tabIds[3], 12u);
}

// The default record's copy: none without one; else a new record holding
// the description's defaults, the description's own record untouched.
TEST_F(ServicesEnregistrements, TheDefaultRecordCopyHoldsTheDescriptionsDefaults) {
  CXError clErreur(&gstMyModuleInfo7);
  EXPECT_EQ(m_clAcces.piGetCopyDefaultRecord(7, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  m_pclDesc->xCreateDefaultRecord();
  CRecord* pclDefaut = m_pclDesc->pclGetDefaultRecord();
  std::memcpy((*pclDefaut)[0], "ANNE", 4);
  const i32 n = 5;
  std::memcpy((*pclDefaut)[m_pclDesc->pclGetItem(1)->m_nOffset], &n, 4);
  CRecord* pclCopie = m_clAcces.piGetCopyDefaultRecord(7, &clErreur);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_NE(pclCopie, pclDefaut);
  EXPECT_EQ(sNom(pclCopie), "ANNE");
  i32 nLu = 0;
  std::memcpy(&nLu, (*pclCopie)[m_pclDesc->pclGetItem(1)->m_nOffset], 4);
  EXPECT_EQ(nLu, 5);
  std::memcpy((*pclCopie)[0], "BOB\0", 4);
  EXPECT_EQ(sNom(pclDefaut), "ANNE");
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  pclCopie->dwRelease();
}

// Values travel as dynamic values: an integer lands in a real of the same
// size, converted.
TEST_F(ServicesEnregistrements, ACopiedValueIsConvertedToTheDestinationsItem) {
  CMachineCalculTest clMachine;
  auto* pclReel = new CTableDesc();
  pclReel->dwAddRef();
  pclReel->m_sNomLogique = L"CLIENT";
  pclReel->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pclReel->pclAddItem(new CItem(L"N", 6, 4));
  pclReel->ReComputeRecordSize();
  {
    CAccesEnregistre clCible(pclReel);
    CAccesEnregistre clSource(m_pclDesc);
    CRecordQB* pcl = pclEnr(4, "DUPONT", 7);
    CRecord* pclCible = clCible.vpclGetCurrentRecord();
    clCible.xCopyRecord(&clSource, pcl, pclCible, true);
    EXPECT_EQ(sNom(pclCible), "DUPONT");
    float f = 0;
    std::memcpy(&f, (*pclCible)[pclReel->pclGetItem(1)->m_nOffset], 4);
    EXPECT_EQ(f, 7.0f);
    // Compared value by value, the two records are equal.
    EXPECT_TRUE(clCible.xbRecordEqual(pclCible, pcl, &clSource));
    pcl->dwRelease();
  }
  pclReel->dwRelease();
}

TEST_F(ServicesEnregistrements, TwoRecordsAreEqualWhenEveryValueIs) {
  CMachineCalculTest clMachine;
  CAccesEnregistre clAutre(m_pclDesc);
  CAccesEnregistre clMoins(m_pclDesc);
  clMoins.xAddItemData(new CItemData(&clMoins, m_pclDesc->pclGetItem(0)));
  CTableDesc* pclGrand = pclDescRecords(true);
  CAccesEnregistre clGrand(pclGrand);
  CRecordQB* pcl = pclEnr(4, "DUPONT", 7);
  struct Cas {
    const char* pszNom;
    i32 n;
    CDataAccess* pclAcces;
    bool bEgal;
  };
  for (const Cas& c : {Cas{"DUPONT", 7, &clAutre, true}, Cas{"DUPONT", 8, &clAutre, false},
                       Cas{"DUPONd", 7, &clAutre, false}, Cas{"DUPONT", 7, &clMoins, false}}) {
    CRecordQB* pclB = pclEnr(9, c.pszNom, c.n);
    EXPECT_EQ(m_clAcces.xbRecordEqual(pcl, pclB, c.pclAcces), c.bEgal) << c.pszNom << " " << c.n;
    pclB->dwRelease();
  }
  // Another size answers false before any value is read.
  EXPECT_FALSE(m_clAcces.xbRecordEqual(pcl, clGrand.vpclGetCurrentRecord(), &clAutre));
  pcl->dwRelease();
  pclGrand->dwRelease();
}

TEST_F(ServicesEnregistrements, AResetTakesTheDefaultsAndForgetsTheNumbersAsAsked) {
  m_pclDesc->xCreateDefaultRecord();
  CRecord* pclDefaut = m_pclDesc->pclGetDefaultRecord();
  std::memcpy((*pclDefaut)[0], "ANNE", 4);
  const i32 n = 5;
  const u32 oN = m_pclDesc->pclGetItem(1)->m_nOffset;
  std::memcpy((*pclDefaut)[oN], &n, 4);
  CRecord* pcl = m_clAcces.vpclGetCurrentRecord();
  auto Remplit = [&] {
    std::memcpy((*pcl)[0], "BOB\0", 4);
    const i32 n9 = 9;
    std::memcpy((*pcl)[oN], &n9, 4);
    pcl->m_llNumero = 4;
  };
  auto nN = [&](const CRecord* p) {
    i32 nLu = 0;
    std::memcpy(&nLu, (*p)[oN], 4);
    return nLu;
  };
  // Without a name and before any item was named: no item to reset.
  ASSERT_EQ(m_clAcces.pclGetLastItemData(), nullptr);
  try {
    m_clAcces.vxHRAZ(nullptr, 0, nullptr);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71020u);
  }
  // One item: the others and the number stay; it becomes the last item.
  Remplit();
  m_clAcces.vxHRAZ(L"n", 0, nullptr);
  EXPECT_EQ(nN(pcl), 5);
  EXPECT_EQ(sNom(pcl), "BOB");
  EXPECT_EQ(pcl->vllGetRecnum(), 4);
  EXPECT_EQ(m_clAcces.pclGetLastItemData(), m_clAcces.pclGetNItemData(1));
  // Without a name: the last item value again.
  std::memcpy((*pcl)[oN], "\x01\0\0\0", 4);
  m_clAcces.vxHRAZ(nullptr, 0, nullptr);
  EXPECT_EQ(nN(pcl), 5);
  // Every item, the current record's number forgotten.
  Remplit();
  m_clAcces.vxHRAZ(L"*", CDataAccess::kRAZ_OUBLIE_NUMERO, nullptr);
  EXPECT_EQ(sNom(pcl), "ANNE");
  EXPECT_EQ(pcl->vllGetRecnum(), -1);
  EXPECT_TRUE(m_clAcces.bNewRecord());
  // Another record: its number alone is forgotten.
  Remplit();
  CRecordQB* pclAutre = pclEnr(8, "BOB", 9);
  m_clAcces.vxHRAZ(L"*", CDataAccess::kRAZ_OUBLIE_NUMERO, pclAutre);
  EXPECT_EQ(sNom(pclAutre), "ANNE");
  EXPECT_EQ(pclAutre->vllGetRecnum(), -1);
  EXPECT_EQ(sNom(pcl), "BOB");
  EXPECT_EQ(pcl->vllGetRecnum(), 4);
  pclAutre->dwRelease();
  // An unknown item is refused by its name.
  try {
    m_clAcces.vxHRAZ(L"INCONNU", 0, nullptr);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71036u);
  }
}

TEST_F(ServicesEnregistrements, AnItemsAddressIsItsValueInTheRecord) {
  CRecordQB* pcl = pclEnr(4, "DUPONT", 7);
  const CItem* pclN = m_pclDesc->pclGetItem(1);
  const u8* p = nullptr;
  u32 n = 0;
  m_clAcces.vxGetAddress(1, &p, &n, -1, pcl);
  EXPECT_EQ(p, (*pcl)[pclN->m_nOffset]);
  EXPECT_EQ(n, 4u);
  m_clAcces.vxGetAddress(L"NOM", &p, &n, -1, pcl);
  EXPECT_EQ(p, (*pcl)[0]);
  EXPECT_EQ(n, 10u);
  m_clAcces.vxGetAddress(pclN, &p, &n, -1, nullptr);
  EXPECT_EQ(p, (*m_clAcces.vpclGetCurrentRecord())[pclN->m_nOffset]);
  pcl->dwRelease();
}

TEST_F(ServicesEnregistrements, AQuerySourceTakesTheOthersValuesAndNumber) {
  CAccesEnregistre clAutre(m_pclDesc);
  CRecordQB* pcl = pclEnr(6, "DUPONT", 7);
  clAutre.SetCurrentRecord(pcl);
  pcl->dwRelease();
  m_clAcces.vxQuery_CopyRecordItemsAndRecNum(&clAutre);
  EXPECT_EQ(sNom(m_clAcces.vpclGetCurrentRecord()), "DUPONT");
  EXPECT_EQ(m_clAcces.vpclGetCurrentRecord()->vllGetRecnum(), 6);
  // A source of another name is not this one: nothing changes.
  CAccesEnregistre clAilleurs(m_pclDesc);
  clAilleurs.xSetAliasNameInQuery(L"AUTRE");
  CRecordQB* pclB = pclEnr(9, "MARTIN", 1);
  clAilleurs.SetCurrentRecord(pclB);
  pclB->dwRelease();
  m_clAcces.vxQuery_CopyRecordItemsAndRecNum(&clAilleurs);
  EXPECT_EQ(m_clAcces.vpclGetCurrentRecord()->vllGetRecnum(), 6);
}

TEST_F(ServicesEnregistrements, TheBaseAnswersForVersionsRightsAndIdentity) {
  try {
    m_clAcces.xnHVersion();
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72322u);
  }
  try {
    m_clAcces.vxUpgrade();
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72201u);
  }
  CAny clVignette;
  m_clAcces.vxGetBestThumb(&clVignette, L"NOM");
  EXPECT_EQ(clVignette.nGetTypeCode(), 28);
  EXPECT_FALSE(clVignette.bEstNull());
  EXPECT_EQ(m_clAcces.vpszGetDBName(), nullptr);
  EXPECT_EQ(m_clAcces.vpszGetUserName(), nullptr);
  EXPECT_EQ(m_clAcces.vdwGetUserID(), 0u);
  EXPECT_TRUE(m_clAcces.vbAllowed(~u64{0}));
  EXPECT_TRUE(m_clAcces.vbAllowedDataBase(1));
  EXPECT_EQ(m_clAcces.vnGetDatabaseRights(), -1);
  EXPECT_EQ(m_clAcces.vnGetTableRights(), -1);
  EXPECT_TRUE(m_clAcces.vbNoWAL());
  EXPECT_FALSE(m_clAcces.vbIsClientDisconnected() || m_clAcces.vbIsInternalTable() || m_clAcces.vbIsActionClustered());
  EXPECT_EQ(m_clAcces.vqwGetDataAccessGUID(),
            reinterpret_cast<std::uintptr_t>(&m_clAcces) & 0x00FFFFFFFFFFFFFFull);
  EXPECT_EQ(m_clAcces.vqwGetContextGUID(), 0u);
  EXPECT_FALSE(m_clAcces.vbUnvalidateOrValidateTransactionInProgress());
  // The transaction status and the location come from the parameters.
  EXPECT_FALSE(m_clAcces.vbGetTransaction());
  auto* pclParametres = new CDataAccessParameters();
  pclParametres->dwAddRef();
  pclParametres->nSetStatus(CStatusTable::STATUS_TRANSACTION, 1, false);
  pclParametres->SetLocation(3);
  {
    CAccesEnregistre cl(m_pclDesc, pclParametres);
    EXPECT_TRUE(cl.vbGetTransaction());
    EXPECT_EQ(cl.veGetLocation(), 3);
  }
  pclParametres->dwRelease();
}

// Journaled only when the description has a log method, the journal status
// is on, the context keeps journals and the table is no transaction file;
// the base takes no journal lock.
TEST_F(ServicesEnregistrements, TheBaseIsJournaledOnlyWhenEverySwitchSaysSo) {
  struct Cas {
    u32 nMethode;
    int nStatut;
    bool bContexte;
    bool bTransaction;
    bool bJournal;
  };
  for (const Cas& c : {Cas{1, 1, true, false, true}, Cas{2, 1, true, false, true}, Cas{0, 1, true, false, false},
                       Cas{1, 0, true, false, false}, Cas{1, 1, false, false, false},
                       Cas{1, 1, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.nMethode << c.nStatut << c.bContexte << c.bTransaction);
    CContext clContexte(1);
    clContexte.SetGereJournal(c.bContexte);
    auto* pclParametres = new CDataAccessParameters();
    pclParametres->dwAddRef();
    pclParametres->nSetStatus(CStatusTable::STATUS_JOURNAL, c.nStatut, false);
    CTableDesc* pclDesc = pclDescRecords(false);
    pclDesc->SetLogMethod(c.nMethode);
    pclDesc->m_bTransaction = c.bTransaction;
    {
      CDataAccess cl(L"CLIENT", pclParametres, &clContexte, 0);
      cl.SetTableDesc(pclDesc);
      EXPECT_EQ(cl.bJournal(), c.bJournal);
      EXPECT_EQ(cl.vbJournal(), c.bJournal);
      EXPECT_FALSE(cl.vxbLockJournal(1, -1));
      cl.vxJournal(1, -1);
    }
    pclDesc->dwRelease();
    pclParametres->dwRelease();
  }
  // Without parameters nothing is journaled.
  m_pclDesc->SetLogMethod(1);
  EXPECT_FALSE(m_clAcces.bJournal());
}

}  // namespace vj::test
