// The integrity checks against a scripted access: the cardinalities of
// both sides on insertion, deletion and key change, the refusing rule, the
// order of the cascades of a deletion, and the guards that check nothing.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccessImplLink.h"
#include "db/access/CLink.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/FakeDataAccessForLink.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

using test::CFakeDataAccessForLink;

// Each enumerator stands for one static check of CDataAccessImplLink; LancerCas makes the call, so
// the table can name its operation as data.
enum class EOpLien { Insertion, SuppressionCard, RegleSuppression, RegleModification, ModificationCard };

// One row of the table: the link's bounds and rule, the side the access is on, the counts that the
// searches will find, and the outcome expected. The fields are filled by position, so their order
// must follow the rows.
struct CCasLien {
  const char* pszCas;
  // A maximum of -1 means no bound and is shown as "n" in the messages. The rules are written 2020
  // to 2023 for rules 0 to 3: 2020 does nothing, 2021 refuses, 2022 cascades and 2023 clears.
  int nPrimMin, nPrimMax, nEtrMin, nEtrMax, eRegle;  // eRegle: the deletion and modification rule
  bool bEnfant;  // the access is on the foreign table
  EOpLien eOp;
  // In the rows about a child, nEnfants is the count once the operation is done: a second child
  // being inserted gives 2, and deleting one of two gives 1.
  int nParents, nEnfants;
  u64 nOptions;
  unsigned int nErreur;  // 0: passes
  // Part of the debug message, or nullptr to leave it unchecked. The closing \r ends the number,
  // so that a search for 137.1 could not be met by 137.10.
  const wchar_t* pszLieu;
  const wchar_t* pszTexte;
};

class ControlesLiens : public test::CTestAllocateurCompte {
 protected:
  // Makes a link from CLIENT to COMMANDE on IDCLIENT. The caller receives one reference and must
  // give it back with dwRelease. The setters are checked with EXPECT, so a refused value is
  // reported and the link is still returned.
  CLink* pclLien(const wchar_t* pszNom, int nPrimMin, int nPrimMax, int nEtrMin, int nEtrMax, int eSupp, int eModif) {
    auto* pcl = new CLink();
    pcl->dwAddRef();
    EXPECT_TRUE(pcl->bSetName(pszNom, nullptr));
    // The primary table is given by its path and the foreign one by its bare name. The messages
    // show this path with forward slashes, as C:/Base/CLIENT, which is what the table of cases
    // looks for.
    EXPECT_TRUE(pcl->bSetTablePrimary(L"C:\\Base\\CLIENT", nullptr));
    EXPECT_TRUE(pcl->bSetItemPrimary(L"IDCLIENT", nullptr));
    EXPECT_TRUE(pcl->bSetTableForeign(L"COMMANDE", nullptr));
    EXPECT_TRUE(pcl->bSetItemForeign(L"IDCLIENT", nullptr));
    // The primary bounds limit how many COMMANDE records one CLIENT record may have. The foreign
    // bounds limit how many CLIENT records one COMMANDE record needs, so a foreign minimum of 1
    // refuses an orphan child.
    EXPECT_TRUE(pcl->bSetPrimaryCardinalityMin(nPrimMin, nullptr));
    EXPECT_TRUE(pcl->bSetPrimaryCardinalityMax(nPrimMax, nullptr));
    EXPECT_TRUE(pcl->bSetForeignCardinalityMin(nEtrMin, nullptr));
    EXPECT_TRUE(pcl->bSetForeignCardinalityMax(nEtrMax, nullptr));
    EXPECT_TRUE(pcl->bSetDeletionRule(eSupp, nullptr));
    EXPECT_TRUE(pcl->bSetModificationRule(eModif, nullptr));
    return pcl;
  }
};

// Runs the check on the access alone, with nullptr for the other arguments, and lets its CXError
// reach the caller. A new enumerator needs its case here: without one nothing would run, and a row
// that expects 0 would pass.
void LancerCas(CFakeDataAccessForLink* pi, EOpLien eOp, u64 nOptions) {
  switch (eOp) {
    case EOpLien::Insertion: CDataAccessImplLink::xCheckInsertCardinality(pi, nOptions); break;
    case EOpLien::SuppressionCard: CDataAccessImplLink::xCheckDeleteCardinality(pi, nullptr, nOptions); break;
    case EOpLien::RegleSuppression: CDataAccessImplLink::xCheckDeleteRule(pi, nullptr, nullptr, nOptions); break;
    case EOpLien::RegleModification: CDataAccessImplLink::xCheckUpdateRule(pi, nullptr, nullptr, nullptr, nOptions); break;
    case EOpLien::ModificationCard: CDataAccessImplLink::xCheckModifyCardinality(pi, nullptr, nullptr, nOptions); break;
  }
}

TEST_F(ControlesLiens, TableOfCases) {
  // Two rows traced: with a primary maximum of 1, a second child makes the count 2, over the
  // bound, hence 70904. With a primary minimum of 2, deleting one of two children leaves 1, also
  // 70904, while an orphan has no parent whose minimum could be broken and passes.
  const CCasLien tab[] = {
      {"default: an orphan child passes", 0, 1, 0, 1, 2021, true, EOpLien::Insertion, 0, 1, 0, 0, nullptr, nullptr},
      {"default: a second child of one parent", 0, 1, 0, 1, 2021, true, EOpLien::Insertion, 1, 2, 0, 70904, L"=137.6\r",
       L"Between 0 and 1 linked records are allowed for a record of C:/Base/CLIENT (item IDCLIENT) in COMMANDE"},
      {"default: a parent whose value two children hold", 0, 1, 0, 1, 2021, false, EOpLien::Insertion, 1, 2, 0, 70904,
       L"=137.3\r", nullptr},
      {"primary maximum many: no bound", 0, -1, 0, 1, 2021, true, EOpLien::Insertion, 1, 9, 0, 0, nullptr, nullptr},
      {"foreign minimum 1: an orphan child", 0, 1, 1, 1, 2021, true, EOpLien::Insertion, 0, 1, 0, 70901, L"=137.5\r",
       L"Between 1 and 1 records of C:/Base/CLIENT (item IDCLIENT) are required for a record of COMMANDE"},
      {"foreign minimum 1: deleting a parent with children", 0, 1, 1, 1, 2021, false, EOpLien::SuppressionCard, 1, 1, 0,
       70903, L"=137.9\r", nullptr},
      {"foreign minimum 0: deleting a parent with children", 0, 1, 0, 1, 2021, false, EOpLien::SuppressionCard, 1, 1, 0, 0,
       nullptr, nullptr},
      {"primary minimum 2: deleting one of two children", 2, -1, 0, 1, 2021, true, EOpLien::SuppressionCard, 1, 1, 0, 70904,
       L"=137.10\r", L"Between 2 and n linked"},
      {"primary minimum 2: deleting an orphan", 2, -1, 0, 1, 2021, true, EOpLien::SuppressionCard, 0, 0, 0, 0, nullptr,
       nullptr},
      {"option 0x10000 skips the cardinalities", 0, 1, 1, 1, 2021, true, EOpLien::Insertion, 0, 1, 0x10000, 0, nullptr,
       nullptr},
      {"on-delete rule 1 with children", 0, 1, 0, 1, 2021, false, EOpLien::RegleSuppression, 1, 1, 0, 70910, L"=137.8\r",
       L"CLIENT: the value of the item IDCLIENT still has linked records in COMMANDE (item IDCLIENT)."},
      {"on-delete rule 1 with option 0x10000", 0, 1, 0, 1, 2021, false, EOpLien::RegleSuppression, 1, 1, 0x10000, 0,
       nullptr, nullptr},
      {"on-delete rule 1 without children", 0, 1, 0, 1, 2021, false, EOpLien::RegleSuppression, 1, 0, 0, 0, nullptr,
       nullptr},
      {"on-update rule 1 with children", 0, 1, 0, 1, 2021, false, EOpLien::RegleModification, 1, 1, 0, 70910, L"=137.13\r",
       nullptr},
      {"on-update rule 0", 0, 1, 0, 1, 2020, false, EOpLien::RegleModification, 1, 1, 0, 0, nullptr, nullptr},
      {"changed child key: second child of its new parent", 0, 1, 0, 1, 2021, true, EOpLien::ModificationCard, 1, 2, 0,
       70904, L"=137.6\r", nullptr},
  };
  for (const CCasLien& c : tab) {
    SCOPED_TRACE(c.pszCas);
    // The same rule is set for deletion and for modification, so a row needs only one value
    // whichever check it runs.
    CLink* pcl = pclLien(L"L1", c.nPrimMin, c.nPrimMax, c.nEtrMin, c.nEtrMax, c.eRegle, c.eRegle);
    CItem clCle(L"IDCLIENT", 4, 4);
    // The first argument is true when the key belongs to the primary table, so it is the reverse
    // of bEnfant.
    clCle.xAddLink(!c.bEnfant, pcl);
    CFakeDataAccessForLink cl(c.bEnfant ? L"COMMANDE" : L"CLIENT");
    // The access keeps plain pointers to the key, which is declared before it and therefore
    // outlives it.
    cl.m_tabCles.push_back(&clCle);
    // The key is marked as changed in every row, because the checks of a modification pass over
    // unchanged keys.
    cl.m_tabChangees.insert(&clCle);
    cl.SetCount(L"C:\\Base\\CLIENT", L"IDCLIENT", c.nParents);
    cl.SetCount(L"COMMANDE", L"IDCLIENT", c.nEnfants);
    try {
      LancerCas(&cl, c.eOp, c.nOptions);
      // Reached only when nothing was thrown, so a row that expects an error fails here if the
      // check stays silent.
      EXPECT_EQ(c.nErreur, 0u);
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), c.nErreur);
      const std::wstring sDebug = e.pszGetDebugMessage();
      if (c.pszLieu != nullptr) EXPECT_NE(sDebug.find(c.pszLieu), std::wstring::npos) << testing::PrintToString(sDebug);
      const std::wstring sTexte = e.pszGetUserMessage();
      if (c.pszTexte != nullptr)
        EXPECT_NE(sTexte.find(c.pszTexte), std::wstring::npos) << testing::PrintToString(sTexte);
      const void* p = nullptr;
      // Every refusal must carry the link and the item it concerns. ASSERT leaves the whole test,
      // remaining rows included, rather than compare a pointer that was not filled.
      ASSERT_TRUE(e.bGetInfo(CXError::EIT_LINKNAME, &p));
      EXPECT_STREQ(static_cast<const wchar_t*>(p), L"L1");
      ASSERT_TRUE(e.bGetInfo(CXError::EIT_ITEMNAME, &p));
      EXPECT_STREQ(static_cast<const wchar_t*>(p), L"IDCLIENT");
    }
    pcl->dwRelease();
  }
}

// Rule 3 on the first key's link, rule 2 on the second key's two links:
// every cascading deletion (mode 0) runs in the first pass, the clearing
// (mode 1) in the second.
TEST_F(ControlesLiens, DeletionCascadesBeforeClearing) {
  CLink* pclRaz = pclLien(L"RAZ", 0, -1, 0, 1, 2023, 2021);
  CLink* pclCascade = pclLien(L"CASCADE", 0, -1, 0, 1, 2022, 2021);
  CLink* pclCascade2 = pclLien(L"CASCADE2", 0, -1, 0, 1, 2022, 2023);
  CItem clCle1(L"IDCLIENT", 4, 4);
  CItem clCle2(L"CODE", 4, 4);
  // The clearing link is put on the first key on purpose: a single pass over the keys would report
  // RAZ first, so finding it last proves the two passes.
  clCle1.xAddLink(true, pclRaz);
  clCle2.xAddLink(true, pclCascade);
  clCle2.xAddLink(true, pclCascade2);
  CFakeDataAccessForLink cl(L"CLIENT");
  cl.m_tabCles = {&clCle1, &clCle2};
  CDataAccessImplLink::xCheckDeleteRule(&cl, nullptr, nullptr, 0);
  ASSERT_EQ(cl.m_tabCascades.size(), 3u);
  EXPECT_EQ(cl.m_tabCascades[0].sLien, L"CASCADE");
  EXPECT_EQ(cl.m_tabCascades[0].eMode, IDataAccessForLink::RM_SUPPRIME);
  EXPECT_EQ(cl.m_tabCascades[1].sLien, L"CASCADE2");
  EXPECT_EQ(cl.m_tabCascades[1].eMode, IDataAccessForLink::RM_SUPPRIME);
  EXPECT_EQ(cl.m_tabCascades[2].sLien, L"RAZ");
  EXPECT_EQ(cl.m_tabCascades[2].eMode, IDataAccessForLink::RM_RAZ_SUPPRESSION);
  // A key change: rule 2 gives the new value, rule 3 clears.
  cl.m_tabCascades.clear();
  // Only the second key changes, so RAZ, which hangs on the first, takes no part. CASCADE has the
  // refusing rule for a change, which option 0x10000 skips, and CASCADE2 has rule 3: one cascade
  // remains.
  cl.m_tabChangees.insert(&clCle2);
  CDataAccessImplLink::xCheckUpdateRule(&cl, nullptr, nullptr, nullptr, 0x10000);
  ASSERT_EQ(cl.m_tabCascades.size(), 1u);
  EXPECT_EQ(cl.m_tabCascades[0].eMode, IDataAccessForLink::RM_RAZ_MODIFICATION);
  // Rule 2 off for the second link seen from the primary table.
  cl.m_tabCascades.clear();
  cl.m_clStatuts._bSetStatus(L"CASCADE2", 1, 2, false);
  CDataAccessImplLink::xCheckDeleteRule(&cl, nullptr, nullptr, 0);
  // The three cascades of the first deletion lose CASCADE2, which leaves CASCADE and RAZ.
  EXPECT_EQ(cl.m_tabCascades.size(), 2u);
  for (CLink* p : {pclRaz, pclCascade, pclCascade2}) p->dwRelease();
}

TEST_F(ControlesLiens, NothingIsCheckedWhenNothingChangesOrAllIsOff) {
  // With a foreign minimum of 1 and no parent count given, a check that did run would refuse the
  // record, so silence below means that a guard stopped it.
  CLink* pcl = pclLien(L"L1", 0, 1, 1, 1, 2021, 2021);
  CItem clCle(L"IDCLIENT", 4, 4);
  clCle.xAddLink(false, pcl);
  CFakeDataAccessForLink cl(L"COMMANDE");
  cl.m_tabCles.push_back(&clCle);
  // Unchanged keys.
  CDataAccessImplLink::xCheckUpdateRule(&cl, nullptr, nullptr, nullptr, 0);
  CDataAccessImplLink::xCheckModifyCardinality(&cl, nullptr, nullptr, 0);
  // No search recorded shows that the checks returned before counting, not that the counts
  // happened to fit.
  EXPECT_TRUE(cl.m_tabRecherches.empty());
  // Every link ignored, or cardinalities off for all links: an orphan passes.
  cl.m_bIgnores = true;
  CDataAccessImplLink::xCheckInsertCardinality(&cl, 0);
  cl.m_bIgnores = false;
  cl.m_clStatuts._bSetStatus(1, false);
  CDataAccessImplLink::xCheckInsertCardinality(&cl, 0);
  EXPECT_TRUE(cl.m_tabRecherches.empty());
  // A null access must be accepted without a throw.
  CDataAccessImplLink::xCheckInsertCardinality(nullptr, 0);
  // On again: the orphan is refused.
  cl.m_clStatuts._bSetStatus(1, true);
  // The counterpart of the guards: the same access and key are refused as soon as the check is
  // back on, so the earlier passes were not due to the data.
  EXPECT_EQ(test::nErreurDe([&] { CDataAccessImplLink::xCheckInsertCardinality(&cl, 0); }), 70901u);
  pcl->dwRelease();
}

// A key in no link is not asked whether it changed: the checks of a
// change over keys in links and one in none make the searches and the
// cascades of the same keys without it, and ask only the linked ones (the
// rules only the keys with a foreign link).
TEST_F(ControlesLiens, AKeyInNoLinkIsNotAskedWhetherItChanged) {
  // Bounds that every search meets: each check runs to its end.
  CLink* pclEtranger = pclLien(L"L1", 0, -1, 0, 1, 2021, 2021);
  CLink* pclPrimaire = pclLien(L"L2", 0, -1, 0, 1, 2021, 2021);
  CItem clEtranger(L"IDCLIENT", 4, 4);
  clEtranger.xAddLink(true, pclEtranger);
  CItem clPrimaire(L"IDCOMMANDE", 4, 4);
  clPrimaire.xAddLink(false, pclPrimaire);
  CItem clSeul(L"NOM", 4, 4);
  // Both keys must really be in a link, or the comparison below would hold without proving
  // anything.
  ASSERT_GT(clEtranger.nGetNumReferentialConstraint() + (clEtranger.pclGetPrimaryLink() != nullptr ? 1 : 0), 0);
  ASSERT_GT(clPrimaire.nGetNumReferentialConstraint() + (clPrimaire.pclGetPrimaryLink() != nullptr ? 1 : 0), 0);
  // Each run gets a new access, so its searches, cascades and questions are its own, and hands it
  // back for comparison.
  const auto Lance = [&](std::vector<CItem*> tabCles, EOpLien eOp) {
    auto pcl = std::make_unique<CFakeDataAccessForLink>(L"CLIENT");
    pcl->m_tabCles = std::move(tabCles);
    // The key in no link is marked as changed too: if it is never asked, that comes from its lack
    // of a link.
    pcl->m_tabChangees = {&clEtranger, &clPrimaire, &clSeul};
    pcl->m_tabNombres[L"CLIENT.IDCLIENT"] = 1;
    EXPECT_EQ(test::nErreurDe([&] { LancerCas(pcl.get(), eOp, 0); }), 0u);
    return pcl;
  };
  for (const EOpLien eOp : {EOpLien::RegleModification, EOpLien::ModificationCard}) {
    SCOPED_TRACE(static_cast<int>(eOp));
    // The lone key stands both first and between the linked ones, so passing over it must neither
    // stop the loop nor shift what follows.
    const auto pclAvecSeul = Lance({&clSeul, &clEtranger, &clSeul, &clPrimaire}, eOp);
    const auto pclSans = Lance({&clEtranger, &clPrimaire}, eOp);
    EXPECT_EQ(pclAvecSeul->m_tabRecherches.size(), pclSans->m_tabRecherches.size());
    // Bounded by the shorter list, since a difference in size is only reported above and does not
    // stop the test.
    for (std::size_t i = 0; i < std::min(pclAvecSeul->m_tabRecherches.size(), pclSans->m_tabRecherches.size()); ++i) {
      EXPECT_EQ(pclAvecSeul->m_tabRecherches[i].sTable, pclSans->m_tabRecherches[i].sTable) << i;
      EXPECT_EQ(pclAvecSeul->m_tabRecherches[i].sItem, pclSans->m_tabRecherches[i].sItem) << i;
    }
    EXPECT_EQ(pclAvecSeul->m_tabCascades.size(), pclSans->m_tabCascades.size());
    // Compares the keys asked and their order, by pointer.
    EXPECT_EQ(pclAvecSeul->m_tabQuestions, pclSans->m_tabQuestions);
    EXPECT_EQ(std::count(pclAvecSeul->m_tabQuestions.begin(), pclAvecSeul->m_tabQuestions.end(), &clSeul), 0);
    // The rules: the keys with a foreign link; the cardinalities: every
    // key in a link.
    std::vector<const CItem*> tabAttendues;
    // The expected list is derived from the links each key holds, in the order in which the keys
    // were given to the access.
    for (const CItem* pclCle : {static_cast<const CItem*>(&clEtranger), static_cast<const CItem*>(&clPrimaire)})
      if (pclCle->nGetNumReferentialConstraint() > 0 ||
          (eOp == EOpLien::ModificationCard && pclCle->pclGetPrimaryLink() != nullptr))
        tabAttendues.push_back(pclCle);
    EXPECT_EQ(pclSans->m_tabQuestions, tabAttendues);
  }
  pclEtranger->dwRelease();
  pclPrimaire->dwRelease();
}

// A composed foreign key with a component without value is not checked
// against its primary table.
TEST_F(ControlesLiens, AComposedKeyWithAnUndefinedComponent) {
  CLink* pcl = pclLien(L"L1", 0, 1, 1, 1, 2021, 2021);
  CItem clA(L"A", 4, 4);
  CItem clB(L"B", 4, 4);
  clA.m_nIndicePhysique = 0;
  clB.m_nIndicePhysique = 1;
  CItem clCle(L"IDCLIENT", 4, 8);
  clCle.m_wCle = CItem::kCLE_COMPOSEE;
  clCle.SetComponent(0, &clA, 0);
  clCle.SetComponent(1, &clB, 0);
  clCle.xAddLink(false, pcl);
  CRecordQB clRecord(40, 2, 0);
  clRecord.vItemValueDefined(&clA, true, static_cast<u32>(-1));
  // One component without value is enough to leave the whole key unchecked, even though the other
  // has one.
  clRecord.vItemValueDefined(&clB, false, static_cast<u32>(-1));
  CFakeDataAccessForLink cl(L"COMMANDE");
  cl.m_pclCourant = &clRecord;
  cl.m_tabCles.push_back(&clCle);
  CDataAccessImplLink::xCheckInsertCardinality(&cl, 0);
  EXPECT_TRUE(cl.m_tabRecherches.empty());
  // With both components defined the key is searched: no parent is found, 0 is below the foreign
  // minimum of 1, and the record is refused with 70901.
  clRecord.vItemValueDefined(&clB, true, static_cast<u32>(-1));
  EXPECT_EQ(test::nErreurDe([&] { CDataAccessImplLink::xCheckInsertCardinality(&cl, 0); }), 70901u);
  pcl->dwRelease();
}

}  // namespace

}  // namespace vj
