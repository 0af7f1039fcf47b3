// A table access finds its item values by name as the language names them:
// the name as the item writes it, in another case or without its accents,
// the first item of the description that compares equal when two do, and
// none for a name no item has.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tables/tests/TableAccesLocaleTest.h"

namespace vj::test {

namespace {

class TableAccesRubriquesParNom : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    auto* pcl = new CTableDesc();
    pcl->m_sNomLogique = L"CLIENT";
    pcl->m_sNomPhysique = L"client";
    auto* pclNom = pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
    pclNom->m_bCle = true;
    pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclNom->m_nTailleCle = 10;
    pclNom->m_sGUID = "0123456789ABCDEF0123456789ABCDEF";
    // Two items that the comparison without case and accents finds equal.
    pcl->pclAddItem(new CItem(L"Pr\u00e9nom", CItem::TYPE_TEXTE, 10));
    pcl->pclAddItem(new CItem(L"PRENOM", CItem::TYPE_TEXTE, 10));
    pcl->pclAddItem(new CItem(L"Valeur", 5, 8));
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  const wchar_t* pszTrouve(const wchar_t* psz) const {
    CItemData* pcl = m_pclAcces->pclGetItemData(psz);
    return pcl != nullptr ? pcl->pszGetName() : L"(none)";
  }
};

}  // namespace

TEST_F(TableAccesRubriquesParNom, ANameFindsItsItemWhateverItsCaseAndAccents) {
  const struct {
    const wchar_t* pszDemande;
    const wchar_t* pszTrouve;
  } tab[] = {
      {L"NOM", L"NOM"},
      {L"nom", L"NOM"},
      {L"Valeur", L"Valeur"},
      {L"VALEUR", L"Valeur"},
      {L"val\u00e9ur", L"Valeur"},
      {L"Pr\u00e9nom", L"Pr\u00e9nom"},
      // Written as the second item, the name still finds the first one the
      // comparison finds equal, as a name written otherwise does.
      {L"PRENOM", L"Pr\u00e9nom"},
      {L"prenom", L"Pr\u00e9nom"},
      {L"PRENOMS", L"(none)"},
      {L"", L"(none)"},
  };
  for (const auto& st : tab) {
    // Twice: a name found once is found the same again.
    EXPECT_STREQ(pszTrouve(st.pszDemande), st.pszTrouve) << static_cast<int>(st.pszDemande[0]);
    EXPECT_STREQ(pszTrouve(st.pszDemande), st.pszTrouve);
  }
  EXPECT_EQ(m_pclAcces->pclGetItemData(nullptr), nullptr);
}

// Names asked again in rounds of more names than the access keeps, then
// after an item value changed its name before the one found: every answer
// is the walk's of now.
TEST_F(TableAccesRubriquesParNom, AnswersFollowTheItemValuesOfNow) {
  const wchar_t* const tabNoms[] = {L"NOM", L"prenom", L"VALEUR", L"PRENOM", L"Pr\u00e9nom", L"absent", L"nom"};
  const wchar_t* const tabTrouves[] = {L"NOM",    L"Pr\u00e9nom", L"Valeur", L"Pr\u00e9nom",
                                       L"Pr\u00e9nom", L"(none)",     L"NOM"};
  for (int nTour = 0; nTour < 3; ++nTour)
    for (std::size_t i = 0; i < std::size(tabNoms); ++i) EXPECT_STREQ(pszTrouve(tabNoms[i]), tabTrouves[i]);
  // The first of the two equal names becomes another: the second answers.
  CItemData* pclValeur = m_pclAcces->pclGetNItemData(1);
  CItem* pclAncien = pclValeur->pclGetItem();
  pclAncien->AddRef();
  auto* pclAutre = new CItem(L"Autre", CItem::TYPE_TEXTE, 10);
  pclAutre->AddRef();
  pclValeur->ChangeItem(pclAutre);
  pclAutre->dwRelease();
  EXPECT_STREQ(pszTrouve(L"prenom"), L"PRENOM");
  EXPECT_STREQ(pszTrouve(L"PRENOM"), L"PRENOM");
  EXPECT_STREQ(pszTrouve(L"Pr\u00e9nom"), L"PRENOM");
  EXPECT_STREQ(pszTrouve(L"AUTRE"), L"Autre");
  EXPECT_STREQ(pszTrouve(L"nom"), L"NOM");
  pclValeur->ChangeItem(pclAncien);
  pclAncien->dwRelease();
  EXPECT_STREQ(pszTrouve(L"PRENOM"), L"Pr\u00e9nom");
  EXPECT_STREQ(pszTrouve(L"autre"), L"(none)");
}

// New accesses one after the other, as statements make them, each asked
// the names once, one of them with an item value renamed before the one
// found: every access answers as its own walk, whatever another access of
// the thread found under the same names or others.
TEST_F(TableAccesRubriquesParNom, EachNewAccessAnswersAsItsOwnWalk) {
  const wchar_t* const tabNoms[] = {L"Valeur", L"prenom", L"PRENOM", L"nom", L"absent"};
  const wchar_t* const tabTrouves[] = {L"Valeur", L"Pr\u00e9nom", L"Pr\u00e9nom", L"NOM", L"(none)"};
  const wchar_t* const tabTrouvesRenomme[] = {L"Valeur", L"PRENOM", L"PRENOM", L"NOM", L"(none)"};
  auto Trouve = [](CTableAccess* pcl, const wchar_t* psz) {
    CItemData* pclItem = pcl->pclGetItemData(psz);
    return std::wstring(pclItem != nullptr ? pclItem->pszGetName() : L"(none)");
  };
  for (int nTour = 0; nTour < 4; ++nTour) {
    SCOPED_TRACE(nTour);
    CTableAccess* pcl = pclAcces(nullptr);
    const bool bRenomme = nTour % 2 == 1;
    CItem* pclAutre = nullptr;
    CItem* pclAncien = nullptr;
    if (bRenomme) {
      // The first of the two equal names becomes another on this access.
      pclAncien = pcl->pclGetNItemData(1)->pclGetItem();
      pclAncien->AddRef();
      pclAutre = new CItem(L"Autre", CItem::TYPE_TEXTE, 10);
      pclAutre->AddRef();
      pcl->pclGetNItemData(1)->ChangeItem(pclAutre);
      pclAutre->dwRelease();
    }
    for (std::size_t i = 0; i < std::size(tabNoms); ++i)
      EXPECT_EQ(Trouve(pcl, tabNoms[i]), (bRenomme ? tabTrouvesRenomme : tabTrouves)[i]) << i;
    if (bRenomme) {
      pcl->pclGetNItemData(1)->ChangeItem(pclAncien);
      pclAncien->dwRelease();
    }
    delete pcl;
  }
}

// The same name asked again and again, as a browse asks its key at each
// step, across the changes its answer rests on: an item value before the
// one found taking another name and back, then the list of item values
// freed and made again in another order.
TEST_F(TableAccesRubriquesParNom, TheSameNameAskedAgainFollowsTheChangesItsAnswerRestsOn) {
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(pszTrouve(L"PRENOM"), L"Pr\u00e9nom");
  CItemData* pclValeur = m_pclAcces->pclGetNItemData(1);
  CItem* pclAncien = pclValeur->pclGetItem();
  pclAncien->AddRef();
  auto* pclAutre = new CItem(L"Autre", CItem::TYPE_TEXTE, 10);
  pclAutre->AddRef();
  pclValeur->ChangeItem(pclAutre);
  pclAutre->dwRelease();
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(pszTrouve(L"PRENOM"), L"PRENOM");
  pclValeur->ChangeItem(pclAncien);
  pclAncien->dwRelease();
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(pszTrouve(L"PRENOM"), L"Pr\u00e9nom");
  // The item values made again, the last item first: the name's first
  // item value is another object, found at another place.
  CItemData* pclAvant = m_pclAcces->pclGetItemData(L"PRENOM");
  m_pclAcces->_FreeDataAccessItemData();
  for (int i = m_pclDesc->nGetNumItems(); i-- > 0;) {
    auto* pcl = new CItemData(m_pclAcces, m_pclDesc->pclGetItem(i));
    pcl->AddRef();
    pcl->xInitLastItem(false);
    m_pclAcces->xAddItemData(pcl);
    pcl->dwRelease();  // the lists hold it now
  }
  CItemData* pclApres = m_pclAcces->pclGetItemData(L"PRENOM");
  ASSERT_NE(pclApres, nullptr);
  EXPECT_NE(pclApres, pclAvant);
  EXPECT_STREQ(pclApres->pszGetName(), L"PRENOM");
  EXPECT_EQ(pclApres, m_pclAcces->pclGetNItemData(1));
}

// Names asked in turn (each answer kept, none the last answer of all),
// then the item values made again in other orders of the same count: a
// kept answer stands only for the list it was found in, and every name
// finds the first item value of now that the comparison finds equal.
TEST_F(TableAccesRubriquesParNom, KeptAnswersFollowTheListMadeAgainInAnotherOrder) {
  // The description's items: 0 NOM, 1 Pr\u00e9nom, 2 PRENOM, 3 Valeur.
  const struct {
    int anOrdre[4];
    const wchar_t* pszPrenom;  // what "prenom" finds
    const wchar_t* pszValeur;  // what "VALEUR" finds
  } tab[] = {
      {{0, 1, 2, 3}, L"Pr\u00e9nom", L"Valeur"},
      {{3, 0, 2, 1}, L"PRENOM", L"Valeur"},
      {{2, 3, 1, 0}, L"PRENOM", L"Valeur"},
      {{0, 1, 2, 3}, L"Pr\u00e9nom", L"Valeur"},
      {{1, 0, 3, 2}, L"Pr\u00e9nom", L"Valeur"},
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(st.anOrdre[0] * 1000 + st.anOrdre[1] * 100 + st.anOrdre[2] * 10 + st.anOrdre[3]);
    m_pclAcces->_FreeDataAccessItemData();
    for (int i : st.anOrdre) {
      auto* pcl = new CItemData(m_pclAcces, m_pclDesc->pclGetItem(i));
      pcl->AddRef();
      pcl->xInitLastItem(false);
      m_pclAcces->xAddItemData(pcl);
      pcl->dwRelease();  // the lists hold it now
    }
    for (int nTour = 0; nTour < 3; ++nTour) {
      EXPECT_STREQ(pszTrouve(L"prenom"), st.pszPrenom);
      EXPECT_STREQ(pszTrouve(L"VALEUR"), st.pszValeur);
      EXPECT_STREQ(pszTrouve(L"nom"), L"NOM");
      EXPECT_STREQ(pszTrouve(L"absent"), L"(none)");
    }
    // The answer is the item value of now at its place, not one before.
    CItemData* pcl = m_pclAcces->pclGetItemData(L"prenom");
    ASSERT_NE(pcl, nullptr);
    bool bDansLaListe = false;
    for (u32 i = 0; i < m_pclAcces->nGetNumItemData(); ++i) bDansLaListe |= m_pclAcces->pclGetNItemData(i) == pcl;
    EXPECT_TRUE(bDansLaListe);
  }
}

// Two threads looking names up through one access at once, as the
// statements of two threads read a context's access without its critical
// section: each asks names that change the last answer kept and the
// answers kept at every call (found, found otherwise, none, one too long
// to be kept), and gets every time what it got alone before.
TEST_F(TableAccesRubriquesParNom, TwoThreadsLookingNamesUpAtOnceGetTheirOwnAnswers) {
  const std::wstring sLong(60, L'n');
  const std::wstring sBord(46, L'v');  // the longest name kept
  const wchar_t* const tabNoms[] = {L"NOM",   L"prenom", L"VALEUR",      L"PRENOM",      L"absent",
                                    L"nom",   L"Valeur", sLong.c_str(), sBord.c_str(), L"Pr\u00e9nom"};
  constexpr int kTOURS = 20000;
  std::atomic<int> nPrets{0};
  int anFaux[2] = {0, 0};
  const auto Fil = [&](int nFil) {
    // The answers alone first, under the thread's own locale.
    const CItemData* tabAttendus[std::size(tabNoms)];
    for (std::size_t i = 0; i < std::size(tabNoms); ++i) tabAttendus[i] = m_pclAcces->pclGetItemData(tabNoms[i]);
    nPrets.fetch_add(1);
    while (nPrets.load() < 2) std::this_thread::yield();
    for (int n = 0; n < kTOURS; ++n) {
      const std::size_t i = static_cast<std::size_t>(n * (nFil + 1) + nFil) % std::size(tabNoms);
      // Asked twice: the second meets the answer just kept, or the other
      // thread's.
      for (int k = 0; k < 2; ++k) anFaux[nFil] += m_pclAcces->pclGetItemData(tabNoms[i]) != tabAttendus[i];
    }
  };
  std::thread clAutre(Fil, 1);
  Fil(0);
  clAutre.join();
  EXPECT_EQ(anFaux[0], 0);
  EXPECT_EQ(anFaux[1], 0);
  // Alone again: the known answers.
  EXPECT_STREQ(pszTrouve(L"prenom"), L"Pr\u00e9nom");
  EXPECT_STREQ(pszTrouve(L"VALEUR"), L"Valeur");
  EXPECT_STREQ(pszTrouve(sLong.c_str()), L"(none)");
  EXPECT_STREQ(pszTrouve(L"nom"), L"NOM");
}

}  // namespace vj::test
