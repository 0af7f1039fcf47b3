// The writes of a local table through its cursor, over real files: adds
// reuse the deleted chain, writes past the end fill the gap, duplicates are
// refused before anything is written, identifiers are drawn, lock errors
// are retried, and records written in a transaction carry its flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/files/CLocks.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/table/tests/CleTexteTest.h"
#include "include/IQBTransaction.h"
#include "tests/support/TransactionComposante.h"
#include "trs/fichier/FichierTransaction.h"
#include "trs/module/ErrorDef14.h"
#include "tests/support/TableLocaleEcrite.h"

namespace vj::test {

namespace {


int gnAttentes = 0;
void CompteAttente() { ++gnAttentes; }

// Between the writer and the component's transaction, for what the
// component cannot be made to do or does not keep: a validation refused on
// demand (with a reason of its own), and the options of each
// registration. Every other call goes on to the component.
class CTransactionRefusable final : public IQBTransaction {
 public:
  static constexpr unsigned int kERREUR_REFUS = 70701;
  explicit CTransactionRefusable(IQBTransaction* pi) : m_pi(pi), m_clRaison(kERREUR_REFUS) {}
  bool vbRegisterOperation(int e, const wchar_t* psz, long long ll, unsigned long long n) override {
    m_tabOptions.push_back(n);
    return m_pi->vbRegisterOperation(e, psz, ll, n);
  }
  bool vbValidateOperation() override {
    m_bRefus = m_bRefuseValidation;
    return !m_bRefus && m_pi->vbValidateOperation();
  }
  void vCancelOperation() override { m_pi->vCancelOperation(); }
  void vSetRecordBeforeImage(const unsigned char* p, unsigned int n, const unsigned char* pn, unsigned int nn) override {
    m_pi->vSetRecordBeforeImage(p, n, pn, nn);
  }
  void vSetMemoBeforeImage(unsigned int nMemo, const void* p, unsigned int n) override {
    m_pi->vSetMemoBeforeImage(nMemo, p, n);
  }
  const CXError* vpclGetError() override { return m_bRefus ? &m_clRaison : m_pi->vpclGetError(); }
  bool vbParticipates(const wchar_t* psz) override { return m_pi->vbParticipates(psz); }
  void vSetBinaryMemoHeaderBeforeImage(unsigned int nMemo, const unsigned char* p, unsigned int n) override {
    m_pi->vSetBinaryMemoHeaderBeforeImage(nMemo, p, n);
  }
  bool vbSetStation(const wchar_t* psz) override { return m_pi->vbSetStation(psz); }
  bool vbStart(IQBContextExtended* pi, const wchar_t* pszFichier, const wchar_t* pszListe, int n) override {
    return m_pi->vbStart(pi, pszFichier, pszListe, n);
  }
  bool vbCommit(int n) override { return m_pi->vbCommit(n); }
  bool vbRollback(int n) override { return m_pi->vbRollback(n); }
  bool vbRollbackInterrupted(IQBContextExtended* pi, const wchar_t* psz) override {
    return m_pi->vbRollbackInterrupted(pi, psz);
  }
  int vnQueryInterrupted(IQBContextExtended* pi, const wchar_t* psz, wchar_t* pszTexte, int n) override {
    return m_pi->vnQueryInterrupted(pi, psz, pszTexte, n);
  }
  void vRelease() override {}

  std::vector<unsigned long long> m_tabOptions;
  bool m_bRefuseValidation = false;

 private:
  IQBTransaction* m_pi;
  _CXErrorModule7 m_clRaison;
  bool m_bRefus = false;
};

class EcritureTableLocale : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = pclDescClesTest(bReplique(), true);
    m_pclTable = new CTableQB(W(L"client").c_str(), 1031, 1);
    m_pclTable->_AddRefQBManager(0);  // the test's own
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = pclAcces(&m_clContexte1);
    m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    m_pclAcces2 = pclAcces(&m_clContexte2);
    m_pclTable->xHOuvre(m_pclAcces2, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    m_pclAcces2->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    gnAttentes = 0;
    CTableQB::SetAttenteEssai(&CompteAttente);
  }
  void TearDown() override {
    CTableQB::SetAttenteEssai(nullptr);
    m_clContexte1.SetTransaction(nullptr);
    for (CTableAccess* pcl : {m_pclAcces, m_pclAcces2}) {
      m_pclTable->xDeleteAllLocks(pcl, 11);
      delete pcl;
    }
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
  }
  CTableAccess* pclAcces(CContext* pclContexte) {
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, pclContexte, 1, 0);
    pcl->xAddItemDatasToDataAccess(m_pclDesc);
    return pcl;
  }
  // The current record of the access set to the values (0: no identifier
  // given).
  void Valeurs(CTableAccess* pcl, const char* pszCode, const char* pszNom, i32 nId = 0, i32 n = 0) {
    CRecord* pclEnr = pcl->vpclGetCurrentRecord();
    Texte(pclEnr, 0, pszCode);
    Texte(pclEnr, 1, pszNom);
    Nombre(pclEnr, 2, nId);
    Nombre(pclEnr, 3, n);
  }
  void Texte(CRecord* pcl, std::size_t nItem, const char* psz) {
    const CItem* pclItem = m_pclDesc->pclGetItem(nItem);
    std::memset((*pcl)[pclItem->m_nOffset], 0, 10);
    std::memcpy((*pcl)[pclItem->m_nOffset], psz, std::strlen(psz));
  }
  void Nombre(CRecord* pcl, std::size_t nItem, i32 n) {
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(nItem)->m_nOffset], &n, 4);
  }
  i32 nNombre(const CRecord* pcl, std::size_t nItem) const {
    i32 n = 0;
    std::memcpy(&n, (*pcl)[m_pclDesc->pclGetItem(nItem)->m_nOffset], 4);
    return n;
  }
  i64 nAjoute(const char* pszCode, const char* pszNom, u64 nOptions = 0, i32 nId = 0) {
    Valeurs(m_pclAcces, pszCode, pszNom, nId);
    m_pclAcces->xHAjoute(nOptions);
    return m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum();
  }
  // The record n as the file holds it (one reference).
  CRecordQB* pclLit(i64 n) {
    CSectionTable cs(m_pclTable);
    return m_pclTable->pclGetFic()->__xReadRecord(m_pclAcces, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
  }
  // The record number the key's tree gives for a value, -1 none.
  i64 nCherche(std::size_t nCle, const char* psz) {
    std::unique_ptr<u8[]> pCle = pCleDeTexte(m_pclTable, m_pclAcces, m_pclDesc, nCle, psz);
    i64 n = -1;
    return m_pclTable->tabGetBTrees()[nCle]->xbSearch(m_pclAcces, &n, pCle.get()) ? n : -1;
  }
  // Deletes record n through the checked deletion, its keys with it.
  void Supprime(i64 n) {
    CSectionTable cs(m_pclTable);
    CFileFic* pclFic = m_pclTable->pclGetFic();
    pclFic->xPrepareForDeleting(m_pclAcces, n, CLocks::LT_NONE);
    CRecordQB* pcl = pclFic->__xReadRecord(m_pclAcces, n, nullptr, 0);
    m_pclTable->__xPrepareFileNdx(m_pclAcces, 2, 0);
    m_pclTable->_xDelete(m_pclAcces, pcl, nullptr, 0, false, 0, 0, nullptr);
    m_pclTable->__xEndFileNdx(m_pclAcces, 2);
    pclFic->xEndDeleting(m_pclAcces, n, CLocks::LT_NONE, CLocks::LT_NONE, 0);
    pcl->dwRelease();
  }
  virtual bool bReplique() const { return false; }
  i64 nEnregistrements() { return m_pclTable->pclGetFic()->xllGetRecordCountInFile(); }

  CContext m_clContexte1{1};
  CContext m_clContexte2{2};
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
  CTableAccess* m_pclAcces2 = nullptr;
};

class EcritureTableLocaleReplique : public EcritureTableLocale {
 protected:
  bool bReplique() const override { return true; }
};

}  // namespace

TEST_F(EcritureTableLocale, AnAddTakesTheDeletedChainsHeadAndKeysEveryKey) {
  EXPECT_EQ(nAjoute("A1", "DUPONT"), 1);
  EXPECT_EQ(nAjoute("B2", "DURAND"), 2);
  EXPECT_EQ(nAjoute("C3", "MARTIN"), 3);
  Supprime(2);
  EXPECT_EQ(nCherche(0, "B2"), -1);
  // The deleted slot is taken again, and the file does not grow.
  EXPECT_EQ(nAjoute("D4", "DURAND"), 2);
  EXPECT_EQ(nEnregistrements(), 3);
  EXPECT_EQ(nCherche(0, "D4"), 2);
  EXPECT_EQ(nCherche(1, "DURAND"), 2);
  // With an empty chain the next number past the last.
  EXPECT_EQ(nAjoute("E5", "EVE"), 4);
  CRecordQB* pcl = pclLit(4);
  EXPECT_TRUE(pcl->bIsActive());
  EXPECT_TRUE(pcl->bIsIndexed());
  EXPECT_FALSE(pcl->bIsInTransaction());
  pcl->dwRelease();
}

TEST_F(EcritureTableLocale, AWritePastTheEndFillsTheGapWithDeletedRecordsAndIsNotIndexed) {
  nAjoute("A1", "DUPONT");
  Valeurs(m_pclAcces, "Z9", "ZOE");
  m_pclAcces->xHEcrit(5, 0);
  EXPECT_EQ(nEnregistrements(), 5);
  for (i64 n = 2; n <= 4; ++n) {
    CRecordQB* pcl = pclLit(n);
    EXPECT_TRUE(pcl->bIsDeleted()) << n;
    pcl->dwRelease();
  }
  CRecordQB* pcl = pclLit(5);
  EXPECT_TRUE(pcl->bIsActive());
  EXPECT_FALSE(pcl->bIsIndexed());
  EXPECT_EQ(pcl->wGetVersion(), 1);
  pcl->dwRelease();
  EXPECT_EQ(nCherche(0, "Z9"), -1);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 5);
  // The gap is the deleted chain, from its first record: the next adds
  // take it.
  EXPECT_EQ(nAjoute("B2", "B"), 2);
  EXPECT_EQ(nAjoute("C3", "C"), 3);
  // Written again in place: version + 1, the keys left as they were and
  // the file record's indexed mark kept (the current record, just added,
  // is indexed).
  Valeurs(m_pclAcces, "Y8", "YVES");
  m_pclAcces->xHEcrit(5, 0);
  pcl = pclLit(5);
  EXPECT_EQ(pcl->wGetVersion(), 2);
  EXPECT_FALSE(pcl->bIsIndexed());
  pcl->dwRelease();
  EXPECT_EQ(nCherche(0, "Y8"), -1);
  // A record in the indexes rewritten in place stays in them.
  m_pclAcces->xHLit(2, 1, 0, false);
  Nombre(m_pclAcces->vpclGetCurrentRecord(), 3, 9);
  m_pclAcces->xHEcrit(2, 0);
  pcl = pclLit(2);
  EXPECT_TRUE(pcl->bIsIndexed());
  EXPECT_EQ(nNombre(pcl, 3), 9);
  pcl->dwRelease();
  EXPECT_EQ(nCherche(0, "B2"), 2);
  // Its next modification puts its keys in.
  m_pclAcces->xHLit(5, 1, 0, false);
  Valeurs(m_pclAcces, "X7", "XAVIER");
  m_pclAcces->xHModifie(5, 0);
  EXPECT_EQ(nCherche(0, "X7"), 5);
}

TEST_F(EcritureTableLocale, ADuplicateIsRefusedBeforeAnyWriteUnlessUnchecked) {
  nAjoute("A1", "DUPONT");
  m_pclAcces->vpclGetCurrentRecord()->m_llNumero = 77;
  Valeurs(m_pclAcces, "A1", "DURAND");
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHAjoute(0); }), 70907u);
  EXPECT_EQ(nEnregistrements(), 1);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 77);
  // No lock is left on the number the add took, nor on the header.
  EXPECT_EQ(m_pclTable->pclGetFic()->eGetLockTypeOnRecord(m_pclAcces, 2, CLocks::GETLOCK_USER), CLocks::LT_NONE);
  EXPECT_EQ(nAjoute("B2", "DURAND"), 2);
  // 0x8000 skips the check.
  EXPECT_EQ(nAjoute("A1", "DURAND", CTableQB::kOPT_SANS_DOUBLONS), 3);
  // A modification to another record's unique value is refused too.
  m_pclAcces->xHLit(2, 1, 0, false);
  Texte(m_pclAcces->vpclGetCurrentRecord(), 0, "A1");
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHModifie(2, 0); }), 70907u);
  EXPECT_EQ(nCherche(0, "B2"), 2);
}

// The duplicate check of an add reads the leaf its insert will use: a
// value another record holds is refused wherever its entry lies (inside a
// leaf, first or last of one, before or after the new entry's place), and
// the refused add leaves both files byte for byte as they were. The index
// the adds write is the one adds without the check write.
TEST_F(EcritureTableLocale, AnAddRefusesEveryHeldValueWhereverItLiesAndTheIndexIsTheUncheckedOne) {
  char sz[16];
  auto Code = [&](int v) {
    std::snprintf(sz, sizeof sz, "K%04d", v);
    return sz;
  };
  // 300 even values in a scrambled order, then a few deleted (the chain
  // gives the next adds their numbers).
  std::vector<int> tabValeurs;
  for (int i = 0; i < 300; ++i) tabValeurs.push_back((i * 37 % 300) * 2);
  auto fAjouts = [&](CTableAccess* pcl, u64 nOptions, const std::function<void(i64)>& fSupprime) {
    for (int i = 0; i < 300; ++i) {
      Valeurs(pcl, Code(tabValeurs[static_cast<size_t>(i)]), i % 9 == 0 ? "A" : "B");
      pcl->xHAjoute(nOptions);
    }
    for (i64 n = 5; n <= 300; n += 11) fSupprime(n);
  };
  fAjouts(m_pclAcces, 0, [&](i64 n) { m_pclAcces->xHSupprime(n, 0); });
  std::vector<bool> tabTenues(600, false);
  for (int i = 0; i < 300; ++i) tabTenues[static_cast<size_t>(tabValeurs[static_cast<size_t>(i)])] = (i + 1 - 5) % 11 != 0;
  const std::vector<u8> tabFic = tabLit(A("client.fic"));
  const std::vector<u8> tabNdx = tabLit(A("client.ndx"));
  const i64 nAvant = nEnregistrements();
  int nRefus = 0;
  for (int v = 0; v < 600; v += 2) {
    if (!tabTenues[static_cast<size_t>(v)]) continue;
    Valeurs(m_pclAcces, Code(v), "C");
    EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHAjoute(0); }), 70907u) << v;
    ++nRefus;
  }
  EXPECT_EQ(nRefus, 300 - 27);
  EXPECT_EQ(nEnregistrements(), nAvant);
  EXPECT_TRUE(tabLit(A("client.fic")) == tabFic);
  EXPECT_TRUE(tabLit(A("client.ndx")) == tabNdx);
  // The values let go and the odd ones go in, each found by its key.
  for (int v = 1; v < 600; v += 2) {
    Valeurs(m_pclAcces, Code(v), "D");
    m_pclAcces->xHAjoute(0);
    EXPECT_EQ(nCherche(0, Code(v)), m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum()) << v;
  }
  // The same adds without the check, in a table of their own.
  CTableQB* pclTemoin = new CTableQB(W(L"temoin").c_str(), 1031, 1);
  pclTemoin->_AddRefQBManager(0);
  pclTemoin->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
  CTableAccess* pclAccesTemoin = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTemoin, nullptr, &m_clContexte2, 1, 0);
  pclAccesTemoin->xAddItemDatasToDataAccess(m_pclDesc);
  pclTemoin->xHCreation(pclAccesTemoin, CCreateParameters{}, nullptr);
  pclAccesTemoin->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  fAjouts(pclAccesTemoin, CTableQB::kOPT_SANS_DOUBLONS, [&](i64 n) { pclAccesTemoin->xHSupprime(n, 0); });
  for (int v = 1; v < 600; v += 2) {
    Valeurs(pclAccesTemoin, Code(v), "D");
    pclAccesTemoin->xHAjoute(CTableQB::kOPT_SANS_DOUBLONS);
  }
  pclTemoin->xDeleteAllLocks(pclAccesTemoin, 11);
  delete pclAccesTemoin;
  pclTemoin->dwReleaseQBManager(0);
  EXPECT_TRUE(tabLit(A("temoin.ndx")) == tabLit(A("client.ndx")));
}

// A record the indexes do not hold (written past the end) whose unique
// value another record has: its modification, which puts its keys in, is
// refused even though that value is unchanged, and the record stays as it
// was.
TEST_F(EcritureTableLocale, AModificationRefusedOnTheKeysKeepsTheRecordTheIndexesDidNotHold) {
  nAjoute("A1", "DUPONT");
  Valeurs(m_pclAcces, "A1", "ZOE", 0, 4);
  m_pclAcces->xHEcrit(3, 0);
  m_pclAcces->xHLit(3, 1, 0, false);
  Texte(m_pclAcces->vpclGetCurrentRecord(), 1, "ZORRO");
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHModifie(3, 0); }), 70907u);
  CRecordQB* pcl = pclLit(3);
  EXPECT_TRUE(pcl->bIsActive());
  EXPECT_FALSE(pcl->bIsIndexed());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*pcl)[m_pclDesc->pclGetItem(1)->m_nOffset]), 3), "ZOE");
  EXPECT_EQ(nNombre(pcl, 3), 4);
  pcl->dwRelease();
  EXPECT_EQ(nCherche(0, "A1"), 1);
  EXPECT_EQ(nCherche(1, "ZORRO"), -1);
  EXPECT_EQ(nEnregistrements(), 3);
}

// Modifications in a row, each on the copies and the read record the
// previous one kept: every one writes its own values and keys alone, and
// one refused on a unique key gives the current record back as it was
// given, over a table of steps; a kept record another holder still holds
// is neither copied nor read over.
TEST_F(EcritureTableLocale, ModificationsInARowWriteTheirOwnValuesAndARefusedOneGivesTheRecordBack) {
  struct STValeurs {
    std::string sCode;
    std::string sNom;
    i32 n;
  };
  std::vector<STValeurs> tabFichier = {{"A1", "DUPONT", 0}, {"B2", "DURAND", 0}, {"C3", "MARTIN", 0}};
  for (const STValeurs& st : tabFichier) nAjoute(st.sCode.c_str(), st.sNom.c_str());
  struct STPas {
    i64 nEnr;
    const char* pszCode;
    const char* pszNom;
    i32 n;
    unsigned int nErreur;
  };
  const STPas tab[] = {
      {1, "A1", "LEROY", 5, 0},      {2, "B2", "PETIT", 6, 0}, {1, "B2", "ROUX", 7, 70907},
      {3, "C3", "BLANC", 8, 0},      {2, "A1", "NOIR", 9, 70907}, {2, "D4", "NOIR", 9, 0},
      {2, "D4", "NOIR", 10, 0},      {1, "E5", "LEROY", 11, 0}, {3, "E5", "GRIS", 12, 70907},
  };
  CRecordQB* pclTenu = nullptr;
  std::string sTenu;
  CRecordQB* pclLu = nullptr;
  std::string sLu;
  const std::size_t nOffsetNom = m_pclDesc->pclGetItem(1)->m_nOffset;
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    const STPas& st = tab[i];
    SCOPED_TRACE(std::to_string(i));
    m_pclAcces->xHLit(st.nEnr, 1, 0, false);
    Valeurs(m_pclAcces, st.pszCode, st.pszNom, 0, st.n);
    EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHModifie(st.nEnr, 0); }), st.nErreur);
    if (st.nErreur == 0) tabFichier[static_cast<std::size_t>(st.nEnr - 1)] = {st.pszCode, st.pszNom, st.n};
    // The current record holds what it was given, written or not.
    const CRecord* pclCourant = m_pclAcces->vpclGetCurrentRecord();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>((*pclCourant)[nOffsetNom])), st.pszNom);
    EXPECT_EQ(nNombre(pclCourant, 3), st.n);
    for (std::size_t k = 0; k < tabFichier.size(); ++k) {
      const i64 nEnr = static_cast<i64>(k + 1);
      CRecordQB* pcl = pclLit(nEnr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>((*pcl)[nOffsetNom])), tabFichier[k].sNom) << nEnr;
      EXPECT_EQ(nNombre(pcl, 3), tabFichier[k].n) << nEnr;
      pcl->dwRelease();
      EXPECT_EQ(nCherche(0, tabFichier[k].sCode.c_str()), nEnr);
      EXPECT_EQ(nCherche(1, tabFichier[k].sNom.c_str()), nEnr);
    }
    // Half way, another holder takes the kept copy of the record before the
    // change: the modifications that follow leave it as it is.
    if (i == 3) {
      pclTenu = m_pclTable->pclGetCopieDeModification(1);
      ASSERT_NE(pclTenu, nullptr);
      pclTenu->dwAddRef();
      sTenu = reinterpret_cast<const char*>((*pclTenu)[nOffsetNom]);
    }
    // The same for the record the file's record was read into.
    if (i == 5) {
      pclLu = m_pclTable->pclGetCopieDeModification(2);
      ASSERT_NE(pclLu, nullptr);
      pclLu->dwAddRef();
      sLu = reinterpret_cast<const char*>((*pclLu)[nOffsetNom]);
    }
  }
  ASSERT_NE(pclTenu, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*pclTenu)[nOffsetNom])), sTenu);
  EXPECT_NE(m_pclTable->pclGetCopieDeModification(1), pclTenu);
  pclTenu->dwRelease();
  ASSERT_NE(pclLu, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*pclLu)[nOffsetNom])), sLu);
  EXPECT_NE(m_pclTable->pclGetCopieDeModification(2), pclLu);
  pclLu->dwRelease();
}

// A modification's keys, unique or not, changed or kept, in turns, the
// duplicate check asked or not: each tree holds the record under its new
// value alone, the old value of a key that changed found no more.
TEST_F(EcritureTableLocale, AModificationTakesOutOfEachTreeTheKeysThatChangedAlone) {
  nAjoute("A1", "DUPONT");
  nAjoute("B2", "DURAND");
  struct STPas {
    const char* pszCode;
    const char* pszNom;
    u64 nOptions;
  };
  const STPas tab[] = {
      {"A1", "LEROY", 0},                          // the unique key kept, the other changed
      {"C3", "LEROY", 0},                          // the unique key changed, the other kept
      {"C3", "LEROY", 0},                          // both kept
      {"D4", "PETIT", 0},                          // both changed
      {"D4", "ROUX", CTableQB::kOPT_SANS_DOUBLONS},  // unchecked: the deletes compare alone
      {"E5", "ROUX", CTableQB::kOPT_SANS_DOUBLONS},
  };
  std::string sCode = "A1";
  std::string sNom = "DUPONT";
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    const STPas& st = tab[i];
    SCOPED_TRACE(std::to_string(i));
    m_pclAcces->xHLit(1, 1, 0, false);
    Valeurs(m_pclAcces, st.pszCode, st.pszNom);
    m_pclAcces->xHModifie(1, st.nOptions);
    if (sCode != st.pszCode) EXPECT_EQ(nCherche(0, sCode.c_str()), -1);
    if (sNom != st.pszNom) EXPECT_EQ(nCherche(1, sNom.c_str()), -1);
    sCode = st.pszCode;
    sNom = st.pszNom;
    EXPECT_EQ(nCherche(0, st.pszCode), 1);
    EXPECT_EQ(nCherche(1, st.pszNom), 1);
    EXPECT_EQ(nCherche(0, "B2"), 2);
    EXPECT_EQ(nCherche(1, "DURAND"), 2);
  }
}

// A modification past the end refused on its keys: the file is cut back
// to its records, and no count changes (active, deleted, crossed out, the
// deleted chain).
TEST_F(EcritureTableLocale, AModificationPastTheEndThatFailsChangesNoCount) {
  nAjoute("A1", "DUPONT");
  nAjoute("B2", "DURAND");
  m_pclAcces->xHSupprime(2, 0);
  CFileFic* pclFic = m_pclTable->pclGetFic();
  const i64 nActifs = pclFic->xllGetNumActiveRecord(m_pclAcces, 1, true);
  const i64 nSupprimes = pclFic->xllGetNumDeletedRecord(m_pclAcces, 1, true);
  const i64 nBarres = pclFic->xllGetNumCrossedRecord(m_pclAcces, 1, true);
  const i64 nDansFichier = nEnregistrements();
  const auto tabAvant = tabLit(A("client.fic"));
  Valeurs(m_pclAcces, "A1", "ZOE");
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHModifie(6, 0); }), 70907u);
  EXPECT_EQ(pclFic->xllGetNumActiveRecord(m_pclAcces, 1, true), nActifs);
  EXPECT_EQ(pclFic->xllGetNumDeletedRecord(m_pclAcces, 1, true), nSupprimes);
  EXPECT_EQ(pclFic->xllGetNumCrossedRecord(m_pclAcces, 1, true), nBarres);
  EXPECT_EQ(nEnregistrements(), nDansFichier);
  EXPECT_EQ(tabLit(A("client.fic")).size(), tabAvant.size());
  EXPECT_EQ(nCherche(1, "ZOE"), -1);
  // The deleted chain is the one before: the next add takes the deleted
  // record, the one after it the end of the file.
  EXPECT_EQ(nAjoute("C3", "C"), 2);
  EXPECT_EQ(nAjoute("D4", "D"), 3);
  EXPECT_EQ(pclFic->xllGetNumActiveRecord(m_pclAcces, 1, true), nActifs + 2);
  EXPECT_EQ(pclFic->xllGetNumDeletedRecord(m_pclAcces, 1, true), nSupprimes - 1);
}

// A modification past the end whose record and keys were written, refused
// at its validation: the keys go, and the file is cut back to its records.
TEST_F(EcritureTableLocale, AModificationPastTheEndRefusedAtItsValidationLeavesNoPlaceAndNoKey) {
  CTransactionComposante clComposante(&m_clContexte1, W(L"t.trs"));
  ASSERT_TRUE(clComposante.bDemarree());
  CTransactionRefusable clTransaction(clComposante.pi());
  m_clContexte1.SetTransaction(&clTransaction);
  m_pclAcces->SetTransactions(true, true);
  EXPECT_EQ(nAjoute("A1", "A"), 1);
  CFileFic* pclFic = m_pclTable->pclGetFic();
  const i64 nDansFichier = nEnregistrements();
  clTransaction.m_bRefuseValidation = true;
  Valeurs(m_pclAcces, "Z9", "ZOE");
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHModifie(4, 0); }), CTransactionRefusable::kERREUR_REFUS);
  clTransaction.m_bRefuseValidation = false;
  EXPECT_EQ(nEnregistrements(), nDansFichier);
  EXPECT_EQ(pclFic->xllGetNumActiveRecord(m_pclAcces, 1, true), 1);
  EXPECT_EQ(pclFic->xllGetNumDeletedRecord(m_pclAcces, 1, true), 0);
  EXPECT_EQ(nCherche(0, "Z9"), -1);
  EXPECT_EQ(nCherche(1, "ZOE"), -1);
  EXPECT_EQ(nCherche(0, "A1"), 1);
  m_clContexte1.SetTransaction(nullptr);
  m_pclTable->xDeleteAllLocks(m_pclAcces, 1);
  m_pclTable->vxFreeAllTransactionRecord(m_pclAcces2, 0);
  m_pclAcces->SetTransactions(false, false);
  EXPECT_EQ(nAjoute("B2", "B"), 2);
}

TEST_F(EcritureTableLocale, IdentifiersAreDrawnKeptAndNeverTakenByAPlainModify) {
  nAjoute("A1", "A");
  EXPECT_EQ(nNombre(m_pclAcces->vpclGetCurrentRecord(), 2), 1);
  nAjoute("B2", "B");
  EXPECT_EQ(nNombre(m_pclAcces->vpclGetCurrentRecord(), 2), 2);
  // 0x100 keeps the record's own and raises the highest.
  nAjoute("C3", "C", CFileFic::kOPT_ID_GARDE, 10);
  EXPECT_EQ(nNombre(m_pclAcces->vpclGetCurrentRecord(), 2), 10);
  nAjoute("D4", "D");
  EXPECT_EQ(nNombre(m_pclAcces->vpclGetCurrentRecord(), 2), 11);
  // 0x400 keeps the record's own without touching the highest.
  nAjoute("F6", "F", CFileFic::kOPT_ID_AUCUN, 50);
  EXPECT_EQ(nNombre(m_pclAcces->vpclGetCurrentRecord(), 2), 50);
  EXPECT_EQ(m_pclTable->pclGetFic()->llGetMaxIdAuto(), 11);
  // A plain modification keeps the file record's identifier.
  m_pclAcces->xHLit(1, 1, 0, false);
  Nombre(m_pclAcces->vpclGetCurrentRecord(), 2, 99);
  Nombre(m_pclAcces->vpclGetCurrentRecord(), 3, 5);
  m_pclAcces->xHModifie(1, 0);
  CRecordQB* pcl = pclLit(1);
  EXPECT_EQ(nNombre(pcl, 2), 1);
  EXPECT_EQ(nNombre(pcl, 3), 5);
  EXPECT_EQ(pcl->wGetVersion(), 2);
  pcl->dwRelease();
}

TEST_F(EcritureTableLocaleReplique, AnExhaustedRangeRefusesTheAddAndWritesNothing) {
  m_pclTable->vxSetIdAutoBounds(m_pclAcces, 1, 2);
  nAjoute("A1", "A");
  nAjoute("B2", "B");
  Valeurs(m_pclAcces, "C3", "C");
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHAjoute(0); }), 70405u);
  EXPECT_EQ(nEnregistrements(), 2);
  EXPECT_EQ(nCherche(0, "C3"), -1);
  EXPECT_EQ(m_pclTable->pclGetFic()->llGetMaxIdAuto(), 2);
}

TEST_F(EcritureTableLocale, ALockErrorIsRetriedUnlessTheOptionsForbidIt) {
  nAjoute("A1", "A");
  EXPECT_EQ(m_pclTable->xeHBloqueNumEnr(m_pclAcces2, 1, CLocks::LT_W), CLocks::LT_NONE);
  m_pclAcces->xHLit(1, 1, 0, false);
  Nombre(m_pclAcces->vpclGetCurrentRecord(), 3, 5);
  const unsigned int nSans = nErreurDe([&] { m_pclAcces->xHModifie(1, CTableQB::kOPT_SANS_ESSAI); });
  EXPECT_EQ(nSans, 71313u) << nSans;
  EXPECT_EQ(gnAttentes, 0);
  const unsigned int nAvec = nErreurDe([&] { m_pclAcces->xHModifie(1, 0); });
  EXPECT_EQ(nAvec, 71313u) << nAvec;
  EXPECT_EQ(gnAttentes, 50);
  CRecordQB* pcl = pclLit(1);
  EXPECT_EQ(nNombre(pcl, 3), 0);
  pcl->dwRelease();
  // Given back, the same modification goes through at once.
  m_pclTable->xHDebloqueNumEnr(m_pclAcces2, 1);
  gnAttentes = 0;
  m_pclAcces->xHModifie(1, 0);
  EXPECT_EQ(gnAttentes, 0);
  pcl = pclLit(1);
  EXPECT_EQ(nNombre(pcl, 3), 5);
  pcl->dwRelease();
}

TEST_F(EcritureTableLocale, RecordsOfATransactionCarryItsFlagUntilFreed) {
  CTransactionComposante clComposante(&m_clContexte1, W(L"t.trs"));
  ASSERT_TRUE(clComposante.bDemarree());
  CTransactionRefusable clTransaction(clComposante.pi());
  m_clContexte1.SetTransaction(&clTransaction);
  m_pclAcces->SetTransactions(true, true);
  EXPECT_EQ(nAjoute("A1", "A"), 1);
  EXPECT_EQ(nAjoute("B2", "B", CTableQB::kOPT_TRANSACTION), 2);
  std::vector<u8> tabAvant;
  {
    CRecordQB* pcl = pclLit(1);
    tabAvant.assign(pcl->pbyGetImage(), pcl->pbyGetImage() + pcl->nGetSizeOnDisk());
    pcl->dwRelease();
  }
  m_pclAcces->xHLit(1, 1, 0, false);
  Nombre(m_pclAcces->vpclGetCurrentRecord(), 3, 5);
  m_pclAcces->xHModifie(1, 0);
  // Each write validated is in the transaction file, in order, under the
  // access's name. The second add, past the end, wrote the entries of the
  // numbers after it ahead, and the modification gave back those not
  // taken: adds of a number no file reaches, which are left out here.
  const auto tabEntreesDeRecords = [&] {
    std::vector<trs::STEntreeTrs> t;
    for (trs::STEntreeTrs& st : clComposante.tabEntrees()) {
      if (st.llEnregistrement != trs::kENREGISTREMENT_HORS_FICHIER) {
        t.push_back(std::move(st));
        continue;
      }
      EXPECT_EQ(st.eOperation, 0);
      EXPECT_EQ(st.sFichier, L"CLIENT");
    }
    return t;
  };
  std::vector<trs::STEntreeTrs> tab = tabEntreesDeRecords();
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_EQ(tab[0].eOperation, 0);
  EXPECT_EQ(tab[0].llEnregistrement, 1);
  EXPECT_EQ(tab[1].llEnregistrement, 2);
  EXPECT_EQ(tab[2].eOperation, 16);
  EXPECT_EQ(tab[2].llEnregistrement, 1);
  // The adds past the end say so.
  EXPECT_EQ(clTransaction.m_tabOptions,
            (std::vector<unsigned long long>{IQBTransaction::kAJOUT_EN_FIN,
                                             CTableQB::kOPT_TRANSACTION | IQBTransaction::kAJOUT_EN_FIN, 0u}));
  for (const trs::STEntreeTrs& st : tab) EXPECT_EQ(st.sFichier, L"CLIENT");
  // The modification gave the record as it was before, given before its
  // registration: its entry holds it, its header and null flags first;
  // the adds had none to give (the second one's entry, written ahead in a
  // slot, holds zeros up to the slot's size).
  EXPECT_TRUE(tab[0].tabImage.empty());
  EXPECT_TRUE(std::all_of(tab[1].tabImage.begin(), tab[1].tabImage.end(), [](u8 c) { return c == 0; }));
  EXPECT_EQ(tab[2].tabImage, tabAvant);
  ASSERT_GE(tabAvant.size(), CRecordQB::kTAILLE_ENTETE + tab[2].tabNulls.size());
  EXPECT_TRUE(std::equal(tab[2].tabNulls.begin(), tab[2].tabNulls.end(), tabAvant.begin() + CRecordQB::kTAILLE_ENTETE));
  for (i64 n = 1; n <= 2; ++n) {
    CRecordQB* pcl = pclLit(n);
    EXPECT_TRUE(pcl->bIsInTransaction()) << n;
    pcl->dwRelease();
  }
  // Another context cannot lock them while the transaction holds them.
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xeHBloqueNumEnr(m_pclAcces2, 1, CLocks::LT_W); }), 71313u);
  // A refused registration writes nothing and gives the transaction's
  // reason: an object of the component that runs no transaction refuses.
  {
    IQBTransaction* piSansTransaction = CQBManager::xpiGetTransaction();
    m_clContexte1.SetTransaction(piSansTransaction);
    Valeurs(m_pclAcces, "C3", "C");
    EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHAjoute(0); }), ERR_TRS_ETAT);
    EXPECT_EQ(nEnregistrements(), 2);
    m_clContexte1.SetTransaction(&clTransaction);
    CQBManager::FreeTransaction(piSansTransaction);
  }
  // A refused validation cancels and undoes the add: its entry is cut off
  // the file again.
  clTransaction.m_bRefuseValidation = true;
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHAjoute(0); }), CTransactionRefusable::kERREUR_REFUS);
  EXPECT_EQ(tabEntreesDeRecords().size(), 3u);
  // The record written went again: its slot is a deleted one.
  CRecordQB* pclAnnule = pclLit(3);
  EXPECT_TRUE(pclAnnule->bIsDeleted());
  pclAnnule->dwRelease();
  EXPECT_EQ(nCherche(0, "C3"), -1);
  // A modification whose validation is refused leaves the record and its
  // keys as they were.
  m_pclAcces->xHLit(1, 1, 0, false);
  Texte(m_pclAcces->vpclGetCurrentRecord(), 0, "Z1");
  Nombre(m_pclAcces->vpclGetCurrentRecord(), 3, 6);
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHModifie(1, 0); }), CTransactionRefusable::kERREUR_REFUS);
  EXPECT_EQ(tabEntreesDeRecords().size(), 3u);
  CRecordQB* pclAvant = pclLit(1);
  EXPECT_EQ(nNombre(pclAvant, 3), 5);
  pclAvant->dwRelease();
  EXPECT_EQ(nCherche(0, "A1"), 1);
  EXPECT_EQ(nCherche(0, "Z1"), -1);
  clTransaction.m_bRefuseValidation = false;
  // Freed one by one, or all at once.
  m_pclTable->vxFreeTransactionRecord(m_pclAcces, 1, 0);
  CRecordQB* pcl = pclLit(1);
  EXPECT_FALSE(pcl->bIsInTransaction());
  pcl->dwRelease();
  m_clContexte1.SetTransaction(nullptr);
  m_pclTable->xDeleteAllLocks(m_pclAcces, 1);
  m_pclTable->vxFreeAllTransactionRecord(m_pclAcces2, 0);
  pcl = pclLit(2);
  EXPECT_FALSE(pcl->bIsInTransaction());
  pcl->dwRelease();
  // Outside the transaction the flag is cleared by the next write.
  m_pclAcces->SetTransactions(false, false);
  EXPECT_EQ(nAjoute("D4", "D"), 3);
  pcl = pclLit(3);
  EXPECT_FALSE(pcl->bIsInTransaction());
  pcl->dwRelease();
}

}  // namespace vj::test

namespace vj::test {

TEST_F(EcritureTableLocale, TheSQLEnginesRecordEntriesWriteThroughTheCursor) {
  CRecordQB* pcl = m_pclTable->vxpclNewDefaultRecord(0);
  Texte(pcl, 0, "S1");
  Texte(pcl, 1, "SQL");
  CXError clErreur(&gstMyModuleInfo7);
  EXPECT_TRUE(m_pclAcces->bHAjoute(pcl, 0, &clErreur));
  EXPECT_EQ(nCherche(0, "S1"), 1);
  // A duplicate comes back as the caller's error.
  EXPECT_FALSE(m_pclAcces->bHAjoute(pcl, 0, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70010u);
  EXPECT_EQ(nEnregistrements(), 1);
  // The record of number 1 modified from the given one.
  pcl->m_llNumero = 1;
  Texte(pcl, 0, "S2");
  CXError clModif(&gstMyModuleInfo7);
  EXPECT_TRUE(m_pclAcces->bHModifie(pcl, nullptr, 0, &clModif)) << clModif.nGetUserErrorCode();
  EXPECT_EQ(nCherche(0, "S2"), 1);
  EXPECT_EQ(nCherche(0, "S1"), -1);
  pcl->dwRelease();
}

}  // namespace vj::test

namespace vj::test {

namespace {

std::string sOctetsFichier(const std::wstring& s) {
  std::FILE* pf = std::fopen(std::string(s.begin(), s.end()).c_str(), "rb");
  std::string sLu;
  if (pf == nullptr) return sLu;
  char ab[4096];
  for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, pf)) > 0;) sLu.append(ab, n);
  std::fclose(pf);
  return sLu;
}

}  // namespace

TEST_F(EcritureTableLocale, TheReplicationSettingsReachTheDataFile) {
  nAjoute("A1", "A");
  const std::wstring sFic = W(L"client.fic");
  const std::string sAvant = sOctetsFichier(sFic);
  m_pclTable->vxChangeReplicationPath(m_pclAcces, nullptr);
  m_pclTable->vxChangeReplicationPath(m_pclAcces, m_pclDesc->pszGetReplicationPath());
  EXPECT_EQ(sOctetsFichier(sFic), sAvant);
  m_pclTable->vxChangeReplicationPath(m_pclAcces, L"/rep/client");
  EXPECT_STREQ(m_pclDesc->pszGetReplicationPath(), L"/rep/client");
  const std::string sChemin = sOctetsFichier(sFic);
  EXPECT_NE(sChemin, sAvant);
  // The path already held: nothing on disk.
  m_pclTable->vxChangeReplicationPath(m_pclAcces, L"/rep/client");
  EXPECT_EQ(sOctetsFichier(sFic), sChemin);
  m_pclTable->vxSetTypeOfReplicat(m_pclAcces, 2051);
  EXPECT_EQ(m_pclDesc->eGetReplicat(), 2051);
  EXPECT_NE(sOctetsFichier(sFic), sChemin);
  // The records stay where they were.
  EXPECT_EQ(nAjoute("B2", "B"), 2);
  EXPECT_EQ(nCherche(0, "A1"), 1);
}

}  // namespace vj::test

namespace vj::test {

TEST_F(EcritureTableLocale, AddsAndAModificationInATransactionAreMarkedAndHeldAgainstOtherContexts) {
  EXPECT_EQ(nAjoute("C0", "C"), 1);
  CTransactionComposante clTransaction(&m_clContexte1, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclAcces->SetTransactions(true, true);
  EXPECT_EQ(nAjoute("T1", "T"), 2);
  EXPECT_EQ(nAjoute("T2", "T"), 3);
  m_pclAcces->xHLit(1, 1, 0, false);
  Nombre(m_pclAcces->vpclGetCurrentRecord(), 3, 9);
  m_pclAcces->xHModifie(1, 0);
  for (i64 n = 1; n <= 3; ++n) {
    CRecordQB* pcl = pclLit(n);
    EXPECT_TRUE(pcl->bIsInTransaction()) << n;
    pcl->dwRelease();
    EXPECT_EQ(nErreurDe([&] { m_pclTable->xeHBloqueNumEnr(m_pclAcces2, n, CLocks::LT_W); }), 71313u) << n;
  }
}

}  // namespace vj::test

namespace vj::test {

// A record modified in a transaction is held as the ones added in it are:
// written-to by no one else (W), but readable.
TEST_F(EcritureTableLocale, AModificationInATransactionHoldsTheRecordAsAnAddDoes) {
  EXPECT_EQ(nAjoute("C0", "C"), 1);
  CTransactionComposante clTransaction(&m_clContexte1, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclAcces->SetTransactions(true, true);
  EXPECT_EQ(nAjoute("T1", "T"), 2);
  m_pclAcces->xHLit(1, 1, 0, false);
  Nombre(m_pclAcces->vpclGetCurrentRecord(), 3, 9);
  m_pclAcces->xHModifie(1, 0);
  CFileFic* pclFic = m_pclTable->pclGetFic();
  for (const int e : {CLocks::GETLOCK_USER, CLocks::GETLOCK_TRS, CLocks::GETLOCK_EFFECTIF}) {
    EXPECT_EQ(pclFic->eGetLockTypeOnRecord(m_pclAcces, 1, e), pclFic->eGetLockTypeOnRecord(m_pclAcces, 2, e)) << e;
  }
  EXPECT_EQ(pclFic->eGetLockTypeOnRecord(m_pclAcces, 1, CLocks::GETLOCK_EFFECTIF), CLocks::LT_W);
}

}  // namespace vj::test

namespace vj::test {

// A change of a record its context holds gives the context its own lock
// back: outside a transaction as it was, inside one beside the
// transaction's.
TEST_F(EcritureTableLocale, AChangeOfAHeldRecordGivesTheHoldersLockBack) {
  for (const char* psz : {"C0", "C1", "C2", "C3"}) nAjoute(psz, "C");
  CFileFic* pclFic = m_pclTable->pclGetFic();
  auto eUser = [&](i64 n) { return pclFic->eGetLockTypeOnRecord(m_pclAcces, n, CLocks::GETLOCK_USER); };
  auto eEffectif = [&](i64 n) { return pclFic->eGetLockTypeOnRecord(m_pclAcces, n, CLocks::GETLOCK_EFFECTIF); };
  for (const int e : {CLocks::LT_W, CLocks::LT_RW}) {
    m_pclTable->xeHBloqueNumEnr(m_pclAcces, 1, e);
    m_pclAcces->xHLit(1, 1, 0, false);
    Nombre(m_pclAcces->vpclGetCurrentRecord(), 3, e);
    m_pclAcces->xHModifie(1, 0);
    EXPECT_EQ(eUser(1), e);
    m_pclAcces->xHEcrit(1, 0);
    EXPECT_EQ(eUser(1), e);
    // Still its context's: another one can take no lock on it.
    EXPECT_EQ(nErreurDe([&] { m_pclTable->xeHBloqueNumEnr(m_pclAcces2, 1, CLocks::LT_W); }), 71313u);
    m_pclTable->xHDebloqueNumEnr(m_pclAcces, 1);
  }
  CTransactionComposante clTransaction(&m_clContexte1, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclAcces->SetTransactions(true, true);
  m_pclTable->xeHBloqueNumEnr(m_pclAcces, 2, CLocks::LT_W);
  m_pclAcces->xHLit(2, 1, 0, false);
  m_pclAcces->xHModifie(2, 0);
  EXPECT_EQ(eUser(2), CLocks::LT_W);
  EXPECT_EQ(eEffectif(2), CLocks::LT_W);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xeHBloqueNumEnr(m_pclAcces2, 2, CLocks::LT_W); }), 71313u);
  m_pclTable->vxFreeTransactionRecord(m_pclAcces, 2, 0);
}

}  // namespace vj::test

namespace vj::test {

// A deletion through the cursor: the keys go, the slot heads the deleted
// chain, a deleted record is left as it is; inside a transaction it is
// registered as a deletion with its before-image, and a refused
// registration deletes nothing.
TEST_F(EcritureTableLocale, ADeletionThroughTheCursorFreesTheSlotAndItsKeys) {
  EXPECT_EQ(nAjoute("A1", "DUPONT"), 1);
  EXPECT_EQ(nAjoute("B2", "DURAND"), 2);
  EXPECT_EQ(nAjoute("C3", "MARTIN"), 3);
  m_pclAcces->xHSupprime(2, 0);
  EXPECT_EQ(nCherche(0, "B2"), -1);
  EXPECT_EQ(nCherche(1, "DURAND"), -1);
  CRecordQB* pcl = pclLit(2);
  EXPECT_TRUE(pcl->bIsDeleted());
  pcl->dwRelease();
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHSupprime(2, 0); }), 0u);
  EXPECT_EQ(nAjoute("D4", "DURAND"), 2);
  EXPECT_EQ(nEnregistrements(), 3);
  // No lock is left behind.
  EXPECT_EQ(m_pclTable->pclGetFic()->eGetLockTypeOnRecord(m_pclAcces, 2, CLocks::GETLOCK_USER), CLocks::LT_NONE);
  CTransactionComposante clTransaction(&m_clContexte1, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclAcces->SetTransactions(true, true);
  m_pclAcces->xHSupprime(3, 0);
  // Registered, validated, with the record as it was.
  const std::vector<trs::STEntreeTrs> tab = clTransaction.tabEntrees();
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].eOperation, CTableQB::kOP_SUPPRIME);
  EXPECT_EQ(tab[0].llEnregistrement, 3);
  EXPECT_FALSE(tab[0].tabImage.empty());
  pcl = pclLit(3);
  EXPECT_TRUE(pcl->bIsDeleted());
  EXPECT_TRUE(pcl->bIsInTransaction());
  pcl->dwRelease();
  // Held against other contexts until the transaction frees it.
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xeHBloqueNumEnr(m_pclAcces2, 3, CLocks::LT_W); }), 71313u);
  // Refused by an object of the component that runs no transaction.
  IQBTransaction* piSansTransaction = CQBManager::xpiGetTransaction();
  m_clContexte1.SetTransaction(piSansTransaction);
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHSupprime(1, 0); }), ERR_TRS_ETAT);
  m_clContexte1.SetTransaction(clTransaction.pi());
  CQBManager::FreeTransaction(piSansTransaction);
  EXPECT_EQ(nCherche(0, "A1"), 1);
  pcl = pclLit(1);
  EXPECT_TRUE(pcl->bIsActive());
  pcl->dwRelease();
  // A number outside the file is refused.
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHSupprime(9, 0); }), 70412u);
}

}  // namespace vj::test

namespace vj::test {

// A cross-out through the cursor: the record keeps its number and values,
// leaves its keys, takes a new stamp, and the current record follows;
// crossing out a crossed record changes nothing, a deleted one gives 70402.
TEST_F(EcritureTableLocale, ACrossOutThroughTheCursorLeavesTheKeysAndStampsTheRecord) {
  EXPECT_EQ(nAjoute("A1", "DUPONT"), 1);
  EXPECT_EQ(nAjoute("B2", "DURAND"), 2);
  CRecordQB* pcl = pclLit(2);
  const u16 nVersion = pcl->vnGetVersion();
  pcl->dwRelease();
  m_pclAcces->xHLit(2, 1, 0, false);
  m_pclAcces->xHRaye(2, 0);
  EXPECT_TRUE(m_pclAcces->vpclGetCurrentRecord()->bIsCrossed());
  EXPECT_EQ(nCherche(0, "B2"), -1);
  pcl = pclLit(2);
  EXPECT_TRUE(pcl->bIsCrossed());
  EXPECT_EQ(pcl->vnGetVersion(), static_cast<u16>(nVersion + 1));
  EXPECT_EQ(std::memcmp((*pcl)[m_pclDesc->pclGetItem(1)->m_nOffset], "DURAND", 6), 0);
  pcl->dwRelease();
  m_pclAcces->xHRaye(2, 0);
  pcl = pclLit(2);
  EXPECT_EQ(pcl->vnGetVersion(), static_cast<u16>(nVersion + 1));
  pcl->dwRelease();
  // A crossed-out slot is not the deleted chain's: the next add grows.
  EXPECT_EQ(nAjoute("C3", "MARTIN"), 3);
  m_pclAcces->xHSupprime(1, 0);
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHRaye(1, 0); }), 70402u);
  EXPECT_EQ(m_pclTable->pclGetFic()->eGetLockTypeOnRecord(m_pclAcces, 1, CLocks::GETLOCK_USER), CLocks::LT_NONE);
  // In a transaction: registered as a cross-out, marked.
  CTransactionComposante clTransaction(&m_clContexte1, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclAcces->SetTransactions(true, true);
  m_pclAcces->xHRaye(3, 0);
  const std::vector<trs::STEntreeTrs> tab = clTransaction.tabEntrees();
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].eOperation, CTableQB::kOP_RAYE);
  EXPECT_EQ(tab[0].llEnregistrement, 3);
  pcl = pclLit(3);
  EXPECT_TRUE(pcl->bIsCrossed());
  EXPECT_TRUE(pcl->bIsInTransaction());
  pcl->dwRelease();
}

TEST_F(EcritureTableLocale, FreeingTheCrossedOutRecordsChainsThemForTheNextAdds) {
  for (const char* psz : {"A1", "B2", "C3", "D4"}) nAjoute(psz, "NOM");
  CFileFic* pclFic = m_pclTable->pclGetFic();
  // Nothing crossed out: the file stays as it was.
  m_pclTable->xHLibere(m_pclAcces);
  EXPECT_EQ(pclFic->xllGetNumDeletedRecord(m_pclAcces, 1, true), 0);
  EXPECT_EQ(pclFic->xllGetNumActiveRecord(m_pclAcces, 1, true), 4);
  m_pclAcces->xHRaye(2, 0);
  m_pclAcces->xHRaye(4, 0);
  m_pclTable->xHLibere(m_pclAcces);
  EXPECT_EQ(pclFic->xllGetNumCrossedRecord(m_pclAcces, 1, true), 0);
  EXPECT_EQ(pclFic->xllGetNumDeletedRecord(m_pclAcces, 1, true), 2);
  EXPECT_EQ(pclFic->xllGetNumActiveRecord(m_pclAcces, 1, true), 2);
  for (i64 n : {2, 4}) {
    CRecordQB* pcl = pclLit(n);
    EXPECT_TRUE(pcl->bIsDeleted()) << n;
    pcl->dwRelease();
  }
  EXPECT_EQ(m_pclTable->pclGetFic()->eGetLockTypeOnRecord(m_pclAcces, 2, CLocks::GETLOCK_USER), CLocks::LT_NONE);
  // The freed slots are the next adds', the file does not grow; the
  // other context's view agrees.
  EXPECT_EQ(nAjoute("E5", "NOM") + nAjoute("F6", "NOM"), 6);
  EXPECT_EQ(nEnregistrements(), 4);
  EXPECT_EQ(pclFic->xllGetNumActiveRecord(m_pclAcces2, 2, true), 4);
  EXPECT_EQ(nCherche(0, "E5") + nCherche(0, "F6"), 6);
}

// Emptying the table: every record and key goes, the next add is record
// 1 again, another table object on the files agrees, and the file lock the
// access held before is held after. A file of the running transaction is
// refused (72515) and keeps its records; the transaction names the file by
// its physical name.
TEST_F(EcritureTableLocale, EmptyingTheTableLeavesEmptyFilesAndTheLockAsItWas) {
  for (const char* psz : {"A1", "B2", "C3", "D4"}) nAjoute(psz, "NOM");
  m_pclAcces->xHSupprime(2, 0);
  m_pclAcces->xHRaye(3, 0);
  CTransactionComposante clTransaction(&m_clContexte1, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclAcces->SetTransactions(true, true);
  EXPECT_EQ(nErreurDe([&] { m_pclTable->xHSupprimmeTout(m_pclAcces, nullptr); }), 72515u);
  EXPECT_EQ(nEnregistrements(), 4);
  EXPECT_EQ(nCherche(0, "A1"), 1);
  EXPECT_TRUE(clTransaction.tabEntrees().empty());
  // A transaction of other files: this one is emptied.
  CTransactionComposante clAutre(&m_clContexte1, W(L"autre.trs"), L"AUTRE");
  ASSERT_TRUE(clAutre.bDemarree());
  CFileFic* pclFic = m_pclTable->pclGetFic();
  const unsigned int nCtx = m_pclAcces->nGetContextID();
  const int eSansVerrou = pclFic->pclGetLocks()->eGetLockTypeOnFile(nCtx);
  m_pclTable->xHSupprimmeTout(m_pclAcces, nullptr);
  m_clContexte1.SetTransaction(nullptr);
  m_pclAcces->SetTransactions(false, false);
  EXPECT_EQ(pclFic->pclGetLocks()->eGetLockTypeOnFile(nCtx), eSansVerrou);
  EXPECT_EQ(nEnregistrements(), 0);
  EXPECT_EQ(pclFic->xllGetNumActiveRecord(m_pclAcces2, 2, true), 0);
  EXPECT_EQ(pclFic->xllGetNumDeletedRecord(m_pclAcces2, 2, false), 0);
  EXPECT_EQ(pclFic->xllGetNumCrossedRecord(m_pclAcces2, 2, false), 0);
  for (const char* psz : {"A1", "B2", "C3", "D4"}) EXPECT_EQ(nCherche(0, psz), -1) << psz;
  EXPECT_EQ(nCherche(1, "NOM"), -1);
  EXPECT_EQ(nAjoute("E5", "NOM"), 1);
  EXPECT_EQ(nCherche(0, "E5"), 1);
  // A write lock held before is held after.
  (void)m_pclTable->xeHBloqueFichier(m_pclAcces, CLocks::LT_W);
  m_pclTable->xHSupprimmeTout(m_pclAcces, nullptr);
  EXPECT_EQ(pclFic->pclGetLocks()->eGetLockTypeOnFile(nCtx), CLocks::LT_W);
  EXPECT_EQ(nErreurDe([&] { (void)m_pclTable->xeHBloqueFichier(m_pclAcces2, CLocks::LT_W); }), 71302u);
  m_pclTable->xHDebloqueFichier(m_pclAcces);
  EXPECT_EQ(nAjoute("F6", "AUTRE"), 1);
  // Another table object over the files reads them as sound.
  CTableQB* pclAutre = nullptr;
  CTableAccess* pclCurseur = pclCurseurTableLocale(&pclAutre, m_pclDesc, W(L"client").c_str(), &m_clContexte2);
  pclAutre->xHOuvre(pclCurseur, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
  EXPECT_EQ(pclAutre->pclGetFic()->xllGetRecordCountInFile(), 1);
  EXPECT_NO_THROW(pclAutre->tabGetBTrees()[0]->xCheckLinks(pclCurseur));
  pclAutre->xDeleteAllLocks(pclCurseur, 11);
  delete pclCurseur;
  pclAutre->dwReleaseQBManager(0);
}

TEST_F(FichiersQB, AnAddOverADescriptionWhoseKeyListIsNotBuiltChecksNoKeyPastTheList) {
  CTableDesc* pclDesc = pclDescriptionTest();  // keyed item, key list left empty
  pclDesc->dwAddRef();
  auto* pclTable = new CTableQB(W(L"client").c_str(), 1031, 1);
  pclTable->_AddRefQBManager(0);
  pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, nullptr, nullptr, 1, 0);
  pclAcces->xAddItemDatasToDataAccess(pclDesc);
  pclTable->xHCreation(pclAcces, CCreateParameters{}, nullptr);
  pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  for (const char* psz : {"ANNE", "ANNE"}) {
    std::memset((*pclAcces->vpclGetCurrentRecord())[0], 0, 10);
    std::memcpy((*pclAcces->vpclGetCurrentRecord())[0], psz, std::strlen(psz));
    pclAcces->xHAjoute(0);
  }
  EXPECT_EQ(pclTable->pclGetFic()->xllGetRecordCountInFile(), 2);
  pclTable->xDeleteAllLocks(pclAcces, 11);
  delete pclAcces;
  pclTable->dwReleaseQBManager(0);
  pclDesc->dwRelease();
}

}  // namespace vj::test
