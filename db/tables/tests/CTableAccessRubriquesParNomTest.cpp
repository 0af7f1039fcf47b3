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
  // The first of the two equal names (the item value at 1) takes the item
  // of another name; the item it had is given back, held.
  CItem* pclRenommePrenom() {
    CItemData* pclValeur = m_pclAcces->pclGetNItemData(1);
    CItem* pclAncien = pclValeur->pclGetItem();
    pclAncien->AddRef();
    auto* pclAutre = new CItem(L"Autre", CItem::TYPE_TEXTE, 10);
    pclAutre->AddRef();
    pclValeur->ChangeItem(pclAutre);
    pclAutre->dwRelease();
    return pclAncien;
  }
  // The item value at 1 takes back the item pclRenommePrenom gave, and
  // its hold.
  void RemetPrenom(CItem* pclAncien) {
    m_pclAcces->pclGetNItemData(1)->ChangeItem(pclAncien);
    pclAncien->dwRelease();
  }
  // The item values freed and made again, the last item first.
  void RefaitValeursALEnvers() {
    m_pclAcces->_FreeDataAccessItemData();
    for (int i = m_pclDesc->nGetNumItems(); i-- > 0;) {
      auto* pcl = new CItemData(m_pclAcces, m_pclDesc->pclGetItem(i));
      pcl->AddRef();
      pcl->xInitLastItem(false);
      m_pclAcces->xAddItemData(pcl);
      pcl->dwRelease();  // the lists hold it now
    }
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
  CItem* pclAncien = pclRenommePrenom();
  EXPECT_STREQ(pszTrouve(L"prenom"), L"PRENOM");
  EXPECT_STREQ(pszTrouve(L"PRENOM"), L"PRENOM");
  EXPECT_STREQ(pszTrouve(L"Pr\u00e9nom"), L"PRENOM");
  EXPECT_STREQ(pszTrouve(L"AUTRE"), L"Autre");
  EXPECT_STREQ(pszTrouve(L"nom"), L"NOM");
  RemetPrenom(pclAncien);
  EXPECT_STREQ(pszTrouve(L"PRENOM"), L"Pr\u00e9nom");
  EXPECT_STREQ(pszTrouve(L"autre"), L"(none)");
}

// Names asked in turn, as a statement's check asks its columns, no more of
// them than the access keeps answers, round after round: each found
// again among the kept answers as the walk finds it, before and after an
// item value changed its name before the one found, and after the item
// values were made again in another order.
TEST_F(TableAccesRubriquesParNom, NamesAskedInTurnFollowTheItemValuesOfNow) {
  const wchar_t* const tabNoms[] = {L"nom", L"PRENOM", L"Valeur", L"prenom"};
  const auto Tours = [&](const std::vector<std::wstring>& tabTrouves) {
    for (int nTour = 0; nTour < 3; ++nTour)
      for (std::size_t i = 0; i < std::size(tabNoms); ++i)
        EXPECT_EQ(pszTrouve(tabNoms[i]), tabTrouves[i]) << nTour << " " << i;
  };
  Tours({L"NOM", L"Pr\u00e9nom", L"Valeur", L"Pr\u00e9nom"});
  CItem* pclAncien = pclRenommePrenom();
  Tours({L"NOM", L"PRENOM", L"Valeur", L"PRENOM"});
  RemetPrenom(pclAncien);
  Tours({L"NOM", L"Pr\u00e9nom", L"Valeur", L"Pr\u00e9nom"});
  // Made again, the last item first: each name's item value is the new
  // list's, at its new place.
  RefaitValeursALEnvers();
  // Now Valeur, PRENOM, Prénom, NOM: the first equal to "prenom" is PRENOM.
  Tours({L"NOM", L"PRENOM", L"Valeur", L"PRENOM"});
  const u32 anPlaces[] = {3, 1, 0, 1};
  for (std::size_t i = 0; i < std::size(tabNoms); ++i)
    EXPECT_EQ(m_pclAcces->pclGetItemData(tabNoms[i]), m_pclAcces->pclGetNItemData(anPlaces[i])) << i;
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

// New accesses one after the other, as statements make them, their item
// values in orders of the same count that put a name at the same place
// alone or after an equal one, each asked once or twice; then an access
// whose item value before the one found takes another name after its
// searches: what one access learnt of its names standing alone serves
// the next only where its names are those very ones, and every answer is
// the access's own walk.
TEST_F(TableAccesRubriquesParNom, ANewAccessTakesWhatTheThreadLearntOfItsOwnNamesAlone) {
  // The description's items: 0 NOM, 1 Pr\u00e9nom, 2 PRENOM, 3 Valeur.
  const struct {
    int anOrdre[4];
    const wchar_t* pszPRENOM;  // what "PRENOM" finds
    const wchar_t* pszPrenom;  // what "Pr\u00e9nom" finds
  } tab[] = {
      {{0, 3, 2, 1}, L"PRENOM", L"PRENOM"},            // PRENOM third and alone
      {{0, 1, 2, 3}, L"Pr\u00e9nom", L"Pr\u00e9nom"},  // third after an equal one
      {{0, 3, 2, 1}, L"PRENOM", L"PRENOM"},
      {{0, 1, 2, 3}, L"Pr\u00e9nom", L"Pr\u00e9nom"},
      {{3, 2, 0, 1}, L"PRENOM", L"PRENOM"},
      {{3, 1, 2, 0}, L"Pr\u00e9nom", L"Pr\u00e9nom"},
      {{3, 2, 0, 1}, L"PRENOM", L"PRENOM"},
      {{1, 0, 2, 3}, L"Pr\u00e9nom", L"Pr\u00e9nom"},
      {{2, 0, 1, 3}, L"PRENOM", L"PRENOM"},
  };
  const auto Nouvel = [&](const int* anOrdre) {
    CTableAccess* pcl = pclAcces(nullptr);
    pcl->_FreeDataAccessItemData();
    for (int k = 0; k < 4; ++k) {
      auto* pclItem = new CItemData(pcl, m_pclDesc->pclGetItem(anOrdre[k]));
      pclItem->AddRef();
      pclItem->xInitLastItem(false);
      pcl->xAddItemData(pclItem);
      pclItem->dwRelease();  // the lists hold it now
    }
    return pcl;
  };
  const auto Trouve = [](CTableAccess* pcl, const wchar_t* psz) {
    CItemData* pclItem = pcl->pclGetItemData(psz);
    return std::wstring(pclItem != nullptr ? pclItem->pszGetName() : L"(none)");
  };
  for (int nTour = 0; nTour < 2; ++nTour) {
    for (const auto& st : tab) {
      SCOPED_TRACE(nTour * 10000 + st.anOrdre[0] * 1000 + st.anOrdre[1] * 100 + st.anOrdre[2] * 10 + st.anOrdre[3]);
      CTableAccess* pcl = Nouvel(st.anOrdre);
      for (int k = 0; k <= nTour; ++k) {
        EXPECT_EQ(Trouve(pcl, L"PRENOM"), st.pszPRENOM);
        EXPECT_EQ(Trouve(pcl, L"Pr\u00e9nom"), st.pszPrenom);
        EXPECT_EQ(Trouve(pcl, L"Valeur"), L"Valeur");
        EXPECT_EQ(Trouve(pcl, L"NOM"), L"NOM");
        EXPECT_EQ(Trouve(pcl, L"absent"), L"(none)");
      }
      delete pcl;
    }
  }
  // An access of the names in order learns them, then its second item
  // value takes another name: PRENOM stands alone there, for that access
  // alone; the next access of the names in order finds Pr\u00e9nom.
  const int anOrdre[4] = {0, 1, 2, 3};
  CTableAccess* pcl = Nouvel(anOrdre);
  EXPECT_EQ(Trouve(pcl, L"PRENOM"), L"Pr\u00e9nom");
  EXPECT_EQ(Trouve(pcl, L"Valeur"), L"Valeur");
  CItem* pclAncien = pcl->pclGetNItemData(1)->pclGetItem();
  pclAncien->AddRef();
  auto* pclAutre = new CItem(L"Autre", CItem::TYPE_TEXTE, 10);
  pclAutre->AddRef();
  pcl->pclGetNItemData(1)->ChangeItem(pclAutre);
  pclAutre->dwRelease();
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(Trouve(pcl, L"PRENOM"), L"PRENOM");
    EXPECT_EQ(Trouve(pcl, L"Valeur"), L"Valeur");
  }
  pcl->pclGetNItemData(1)->ChangeItem(pclAncien);
  pclAncien->dwRelease();
  delete pcl;
  pcl = Nouvel(anOrdre);
  EXPECT_EQ(Trouve(pcl, L"PRENOM"), L"Pr\u00e9nom");
  EXPECT_EQ(Trouve(pcl, L"Pr\u00e9nom"), L"Pr\u00e9nom");
  delete pcl;
}

// The same name asked again and again, as a browse asks its key at each
// step, across the changes its answer rests on: an item value before the
// one found taking another name and back, then the list of item values
// freed and made again in another order.
TEST_F(TableAccesRubriquesParNom, TheSameNameAskedAgainFollowsTheChangesItsAnswerRestsOn) {
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(pszTrouve(L"PRENOM"), L"Pr\u00e9nom");
  CItem* pclAncien = pclRenommePrenom();
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(pszTrouve(L"PRENOM"), L"PRENOM");
  RemetPrenom(pclAncien);
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(pszTrouve(L"PRENOM"), L"Pr\u00e9nom");
  // The item values made again, the last item first: the name's first
  // item value is another object, found at another place.
  CItemData* pclAvant = m_pclAcces->pclGetItemData(L"PRENOM");
  RefaitValeursALEnvers();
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

// Accesses made and ended one after the other on a thread, as statements
// make them, of counts of item values about the rooms the thread keeps for
// the next one (none, a handful, past the table of names' index at 16,
// past the kept room's 64), with keys and memos among them: each access
// holds its own item values alone, in their order, in every list, and
// finds each by name and none of the access before; the key list of an
// access takes the room the last access ended gave back, not one of more
// than 64, not one given again by an access emptied before its end, not
// one of another thread. On a thread of its own, whose kept rooms are its
// accesses' alone.
TEST_F(TableAccesRubriquesParNom, AnAccessTakesTheRoomsOfTheListsOfTheLastAccessEndedAndHoldsItsOwnItemValues) {
  // A key at every third item up to 20 and every item from 20 on (70 of
  // them make a key list past 64), a memo at every fifth.
  const auto bCle = [](int i) { return i < 20 ? i % 3 == 0 : true; };
  std::vector<CItem*> tabItems;
  for (int i = 0; i < 72; ++i) {
    const std::wstring sNom = L"R" + std::to_wstring(i);
    auto* pcl = new CItem(sNom.c_str(), i % 5 == 4 ? CItem::TYPE_MEMO_TEXTE : CItem::TYPE_TEXTE, 10);
    if (bCle(i)) pcl->m_wCle = CItem::kCLE_COMPOSEE;
    pcl->AddRef();
    tabItems.push_back(pcl);
  }
  const auto Nouvel = [&](int n) {
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
    pcl->_FreeDataAccessItemData();
    for (int i = 0; i < n; ++i) {
      auto* pclItem = new CItemData(pcl, tabItems[static_cast<std::size_t>(i)]);
      pclItem->AddRef();
      pcl->xAddItemData(pclItem);
      pclItem->dwRelease();  // the lists hold it now
    }
    return pcl;
  };
  const struct {
    int n;               // item values of the access
    bool bSalleReprise;  // its key list in the room the last access ended gave back
  } tab[] = {
      {4, false},  {4, true},  {20, true}, {4, true}, {70, false}, {3, false}, {0, false},
      {17, true},  {16, true}, {1, true},  {4, true}, {4, true},   {20, true},
  };
  std::thread thTest([&] {
    const void* pCleAvant = nullptr;  // the key list's room the last access gave back
    for (std::size_t k = 0; k < std::size(tab); ++k) {
      SCOPED_TRACE(k);
      const int n = tab[k].n;
      CTableAccess* pcl = Nouvel(n);
      EXPECT_EQ(pcl->nGetNumItemData(), static_cast<u32>(n));
      u32 nCles = 0;
      u32 nMemos = 0;
      for (int i = 0; i < n; ++i) {
        CItemData* pclItem = pcl->pclGetNItemData(static_cast<u32>(i));
        if (pclItem == nullptr) {
          ADD_FAILURE() << i;
          break;
        }
        EXPECT_EQ(std::wstring(pclItem->pszGetName()), L"R" + std::to_wstring(i));
        EXPECT_EQ(pcl->pclGetItemData((L"r" + std::to_wstring(i)).c_str()), pclItem) << i;
        if (bCle(i)) EXPECT_EQ(pcl->pclGetItemDataKey(nCles++), pclItem) << i;
        if (i % 5 == 4) {
          EXPECT_EQ(pcl->pclGetItemDataMemo(nMemos), pclItem) << i;
          EXPECT_EQ(pclItem->nGetItemMemoIndice(), nMemos++) << i;
        }
      }
      EXPECT_EQ(pcl->nGetNumItemDataKey(), nCles);
      EXPECT_EQ(pcl->nGetNumItemDataMemo(), nMemos);
      // The names of the accesses before, past this one's count: none.
      EXPECT_EQ(pcl->pclGetItemData((L"R" + std::to_wstring(n)).c_str()), nullptr);
      EXPECT_EQ(pcl->pclGetItemData(L"R71"), nullptr);
      const std::vector<CItemData*>& tabCles = pcl->tabGetKeyItemData();
      if (n > 0) {
        EXPECT_EQ(tabCles.data() == pCleAvant, tab[k].bSalleReprise) << n;
        // An access of no item value gives no room back.
        pCleAvant = tabCles.capacity() <= 64 ? tabCles.data() : nullptr;
      }
      if (k == 5) {
        // Emptied, then ended: its end gives no room again, nor does an
        // access of none; the next access takes this one's.
        pcl->_FreeDataAccessItemData();
        delete pcl;
        delete Nouvel(0);
        continue;
      }
      delete pcl;
      if (k == 10) {
        // An access of another thread takes none of this thread's rooms;
        // the next access here takes this one's.
        const void* pAutre = nullptr;
        std::thread th([&] {
          CTableAccess* pclAutre = Nouvel(4);
          pAutre = pclAutre->tabGetKeyItemData().data();
          delete pclAutre;
        });
        th.join();
        EXPECT_NE(pAutre, pCleAvant);
      }
    }
  });
  thTest.join();
  for (CItem* pcl : tabItems) pcl->dwRelease();
}

// An access's item values let go at its end, whatever their lists and its
// table of names held: a value held by the access alone ends with it (the
// sanitizer sees a leak or a double end otherwise), one the test also uses
// keeps its contents and its use, one the test holds as an object keeps its
// object alone. The table of names holds the list's values in their order
// (the uses of both go back together), or not: a value added twice, two
// items whose names compare equal (the table keeps the first), an access
// of none.
TEST_F(TableAccesRubriquesParNom, AnAccessEndedGivesBackEveryUseOfItsItemValuesAndTheirHoldersKeepTheirs) {
  const auto bCle = [](int i) { return i % 3 == 0; };
  const auto bMemo = [](int i) { return i % 5 == 4; };
  const struct {
    std::vector<const wchar_t*> tabNoms;  // the items' names, one value each
    int nDeuxFois;                        // the value added a second time (-1: none)
  } tab[] = {
      {{L"A", L"B", L"C", L"D", L"E", L"F", L"G"}, -1},
      {{L"A", L"B", L"C", L"D", L"E", L"F"}, 4},
      {{L"NOM", L"Pr\u00e9nom", L"PRENOM", L"Valeur", L"X"}, -1},
      {{L"SEUL"}, -1},
      {{}, -1},
  };
  for (std::size_t k = 0; k < std::size(tab); ++k) {
    SCOPED_TRACE(k);
    const int n = static_cast<int>(tab[k].tabNoms.size());
    std::vector<CItem*> tabItems;
    for (int i = 0; i < n; ++i) {
      auto* pcl = new CItem(tab[k].tabNoms[static_cast<std::size_t>(i)],
                            bMemo(i) ? CItem::TYPE_MEMO_TEXTE : CItem::TYPE_TEXTE, 10);
      if (bCle(i)) pcl->m_wCle = CItem::kCLE_COMPOSEE;
      pcl->AddRef();
      tabItems.push_back(pcl);
    }
    CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
    pclAcces->_FreeDataAccessItemData();
    std::vector<CItemData*> tabValeurs;
    for (int i = 0; i < n; ++i) {
      auto* pcl = new CItemData(pclAcces, tabItems[static_cast<std::size_t>(i)]);
      pcl->AddRef();
      pclAcces->xAddItemData(pcl);
      if (i == tab[k].nDeuxFois) pclAcces->xAddItemData(pcl);
      pcl->dwRelease();  // the lists hold it now
      tabValeurs.push_back(pcl);
    }
    EXPECT_EQ(pclAcces->nGetNumItemData(), static_cast<u32>(n + (tab[k].nDeuxFois >= 0 ? 1 : 0)));
    // Every third value used by the test too, every third after it held as
    // an object alone.
    for (int i = 0; i < n; ++i) {
      if (i % 3 == 1) tabValeurs[static_cast<std::size_t>(i)]->AddRef();
      if (i % 3 == 2) tabValeurs[static_cast<std::size_t>(i)]->ExternalAddRef();
    }
    pclAcces->_FreeDataAccessItemData();
    EXPECT_EQ(pclAcces->nGetNumItemData(), 0u);
    EXPECT_EQ(pclAcces->pclGetItemData(L"A"), nullptr);
    for (int i = 0; i < n; ++i) {
      CItemData* pcl = tabValeurs[static_cast<std::size_t>(i)];
      if (i % 3 == 1) {
        EXPECT_EQ(pcl->nGetUseCount(), 1) << i;
        EXPECT_EQ(pcl->nGetObjectCount(), 1) << i;
        EXPECT_EQ(pcl->pclGetItem(), tabItems[static_cast<std::size_t>(i)]) << i;
        pcl->dwRelease();
      } else if (i % 3 == 2) {
        EXPECT_EQ(pcl->nGetUseCount(), 0) << i;
        EXPECT_EQ(pcl->nGetObjectCount(), 1) << i;
        EXPECT_EQ(pcl->pclGetItem(), nullptr) << i;
        EXPECT_EQ(pcl->nExternalRelease(), 0) << i;
      }
    }
    delete pclAcces;
    // Every value let its item go: the test's is the last use.
    for (CItem* pcl : tabItems) EXPECT_EQ(pcl->dwRelease(), 0u);
  }
}

// An access filled from a description holds what a new item value made for
// each item and added by xAddItemData gives, whichever road fills it: a
// fresh access of up to 16 items, of 17 (past the table of names' index),
// an access that holds a value already. Each value's item, its uses (the
// list's, the table of names' for the first of its name, the memo's, the
// key's, the first automatic identifier's), the lists' order, the memo
// indices, the names found and the series are those of the values added
// one by one; every use goes back at the access's end.
TEST_F(TableAccesRubriquesParNom, AnAccessFilledFromADescriptionHoldsWhatItsValuesAddedOneByOneGive) {
  enum : unsigned { kCLE = 1, kMEMO = 2, kIDAUTO = 4 };
  struct STItem {
    std::wstring sNom;
    unsigned nSortes;
    int nUtilisations;  // the access's uses of its value
  };
  const std::wstring sLong = L"D\u00e9signation_longue_du_client";
  const std::wstring sLONG = L"DESIGNATION_LONGUE_DU_CLIENT";
  const auto Serie = [](int n) {
    std::vector<STItem> tab;
    for (int i = 0; i < n; ++i) {
      // A key at every third, a memo at every fifth of the others.
      const unsigned nSortes = i % 3 == 0 ? kCLE : i % 5 == 4 ? kMEMO : 0;
      tab.push_back({L"R" + std::to_wstring(i), nSortes, nSortes != 0 ? 3 : 2});
    }
    return tab;
  };
  const struct {
    std::vector<STItem> tabItems;
    bool bUneDeja;  // the access holds a value of its own before
  } tab[] = {
      {{}, false},
      {{{L"SEUL", 0, 2}}, false},
      {{{L"NOM", kCLE, 3},
        {L"Pr\u00e9nom", 0, 2},
        {L"PRENOM", 0, 1},
        {L"Notes", kMEMO, 3},
        {L"ID", kIDAUTO, 3},
        {L"ID2", kIDAUTO, 2},
        {sLong, kCLE, 3},
        {sLONG, kMEMO, 2},
        {L"Valeur", kCLE, 3}},
       false},
      {Serie(16), false},
      {Serie(17), false},
      {{{L"NOM", kCLE, 3}, {L"nom", kMEMO, 2}, {L"AUTRE", kIDAUTO, 2}}, true},
  };
  for (std::size_t k = 0; k < std::size(tab); ++k) {
    SCOPED_TRACE(k);
    const std::vector<STItem>& tabAttendus = tab[k].tabItems;
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"CLIENT";
    for (const STItem& st : tabAttendus) {
      CItem* pcl = pclDesc->pclAddItem(
          new CItem(st.sNom.c_str(), (st.nSortes & kMEMO) != 0 ? CItem::TYPE_MEMO_TEXTE : CItem::TYPE_TEXTE, 10));
      if ((st.nSortes & kCLE) != 0) {
        pcl->m_bCle = true;
        pcl->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
        pcl->m_nTailleCle = 10;
      }
      if ((st.nSortes & kIDAUTO) != 0) pcl->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO;
      pcl->AddRef();  // the test's
    }
    pclDesc->dwAddRef();
    // The value held before: an identifier's, whose name the description's
    // do not have.
    auto* pclAvant = new CItem(L"DEJA", CItem::TYPE_TEXTE, 10);
    pclAvant->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO;
    pclAvant->AddRef();
    const auto Ajoute = [](CTableAccess* pcl, CItem* pclItem) {
      auto* pclValeur = new CItemData(pcl, pclItem);
      pclValeur->AddRef();
      pclValeur->xInitLastItem(false);
      pcl->xAddItemData(pclValeur);
      pclValeur->dwRelease();
    };
    CTableAccess* tabAcces[2];
    for (CTableAccess*& pcl : tabAcces) {
      pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
      pcl->_FreeDataAccessItemData();
      if (tab[k].bUneDeja) Ajoute(pcl, pclAvant);
    }
    CTableAccess* pclRempli = tabAcces[0];
    CTableAccess* pclUnParUn = tabAcces[1];
    pclRempli->xAddItemDatasToDataAccess(pclDesc);
    for (CItem* pcl : pclDesc->tabGetItems()) Ajoute(pclUnParUn, pcl);

    const u32 nAvant = tab[k].bUneDeja ? 1 : 0;
    const u32 n = static_cast<u32>(tabAttendus.size());
    for (CTableAccess* pcl : tabAcces) {
      ASSERT_EQ(pcl->nGetNumItemData(), nAvant + n);
      for (u32 i = 0; i < n; ++i) {
        const CItemData* pclValeur = pcl->pclGetNItemData(nAvant + i);
        EXPECT_EQ(pclValeur->pclGetItem(), pclDesc->tabGetItems()[i]) << i;
        EXPECT_EQ(pclValeur->nGetUseCount(), tabAttendus[i].nUtilisations) << i;
        EXPECT_EQ(pclValeur->nGetObjectCount(), tabAttendus[i].nUtilisations) << i;
      }
      CItemData* pclIdAuto = pcl->pclGetIdAutoItemData();
      EXPECT_STREQ(pclIdAuto != nullptr ? pclIdAuto->pszGetName() : L"(none)",
                   tab[k].bUneDeja ? L"DEJA" : k == 2 ? L"ID" : L"(none)");
    }
    EXPECT_EQ(pclRempli->nGetSerieItemData(), pclUnParUn->nGetSerieItemData());
    ASSERT_EQ(pclRempli->nGetNumItemDataKey(), pclUnParUn->nGetNumItemDataKey());
    for (u32 i = 0; i < pclRempli->nGetNumItemDataKey(); ++i)
      EXPECT_EQ(pclRempli->pclGetItemDataKey(i)->pclGetItem(), pclUnParUn->pclGetItemDataKey(i)->pclGetItem()) << i;
    ASSERT_EQ(pclRempli->nGetNumItemDataMemo(), pclUnParUn->nGetNumItemDataMemo());
    for (u32 i = 0; i < pclRempli->nGetNumItemDataMemo(); ++i) {
      EXPECT_EQ(pclRempli->pclGetItemDataMemo(i)->pclGetItem(), pclUnParUn->pclGetItemDataMemo(i)->pclGetItem()) << i;
      EXPECT_EQ(pclRempli->pclGetItemDataMemo(i)->nGetItemMemoIndice(), i) << i;
    }
    // Each name found, in any case, is the first value of its form.
    for (const STItem& st : tabAttendus) {
      for (const std::wstring& sNom : {st.sNom, sLONG, std::wstring(L"prenom"), std::wstring(L"r7")}) {
        const CItemData* pclA = pclRempli->pclGetItemData(sNom.c_str());
        const CItemData* pclB = pclUnParUn->pclGetItemData(sNom.c_str());
        ASSERT_EQ(pclA == nullptr, pclB == nullptr) << sNom;
        if (pclA != nullptr) EXPECT_EQ(pclA->pclGetItem(), pclB->pclGetItem()) << sNom;
      }
    }
    if (k == 2) EXPECT_STREQ(pclRempli->pclGetItemData(L"prenom")->pszGetName(), L"Pr\u00e9nom");
    // Emptied, then emptied again (its end's road after its termination):
    // each moves the series, the second finds nothing to let go, and the
    // access filled again holds the description's values alone.
    const u32 nSerie = pclRempli->nGetSerieItemData();
    pclRempli->_FreeDataAccessItemData();
    EXPECT_EQ(pclRempli->nGetSerieItemData(), nSerie + 1);
    pclRempli->_FreeDataAccessItemData();
    EXPECT_EQ(pclRempli->nGetSerieItemData(), nSerie + 2);
    EXPECT_EQ(pclRempli->nGetNumItemData(), 0u);
    EXPECT_EQ(pclRempli->pclGetIdAutoItemData(), nullptr);
    pclRempli->xAddItemDatasToDataAccess(pclDesc);
    ASSERT_EQ(pclRempli->nGetNumItemData(), n);
    for (u32 i = 0; i < n; ++i) {
      // The value held before gone, its description's identifier is the first.
      const int nIdAuto = tab[k].bUneDeja && (tabAttendus[i].nSortes & kIDAUTO) != 0 ? 1 : 0;
      EXPECT_EQ(pclRempli->pclGetNItemData(i)->nGetUseCount(), tabAttendus[i].nUtilisations + nIdAuto) << i;
      EXPECT_EQ(pclRempli->pclGetItemData(tabAttendus[i].sNom.c_str())->pclGetItem(),
                pclUnParUn->pclGetItemData(tabAttendus[i].sNom.c_str())->pclGetItem())
          << i;
    }
    if (tab[k].bUneDeja) EXPECT_STREQ(pclRempli->pclGetIdAutoItemData()->pszGetName(), L"AUTRE");
    delete pclRempli;
    delete pclUnParUn;
    // Every use went back: the description's and the test's are the last.
    EXPECT_EQ(pclAvant->dwRelease(), 0u);
    for (CItem* pcl : pclDesc->tabGetItems()) EXPECT_EQ(pcl->dwRelease(), 1u) << pcl->pszGetName();
    pclDesc->dwRelease();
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

namespace {

// A description of seventy items R0 ... R69, but for two written otherwise
// whose names the comparison finds equal to one before them: item 40 is
// r7 (R7's), item 64 r63 (R63's, the first past the 64 names of which the
// access notes which stand alone).
class TableAccesRubriquesLarges : public TableAccesLocale {
 protected:
  static constexpr int kITEMS = 70;
  void SetUp() override {
    TableAccesLocale::SetUp();
    auto* pcl = new CTableDesc();
    pcl->m_sNomLogique = L"CLIENT";
    pcl->m_sNomPhysique = L"client";
    for (int i = 0; i < kITEMS; ++i) {
      const std::wstring s = i == 40 ? L"r7" : i == 64 ? L"r63" : L"R" + std::to_wstring(i);
      pcl->pclAddItem(new CItem(s.c_str(), CItem::TYPE_TEXTE, 4));
    }
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  // The place of the item value found, -1 for none.
  int nTrouve(const wchar_t* psz) const {
    const CItemData* pcl = m_pclAcces->pclGetItemData(psz);
    for (u32 i = 0; pcl != nullptr && i < m_pclAcces->nGetNumItemData(); ++i)
      if (m_pclAcces->pclGetNItemData(i) == pcl) return static_cast<int>(i);
    return -1;
  }
  // Item value i takes an item of that name (the one it had given back
  // by Rend).
  void Renomme(u32 i, const wchar_t* psz) {
    CItemData* pcl = m_pclAcces->pclGetNItemData(i);
    m_pclAncien = pcl->pclGetItem();
    m_pclAncien->AddRef();
    auto* pclAutre = new CItem(psz, CItem::TYPE_TEXTE, 4);
    pclAutre->AddRef();
    pcl->ChangeItem(pclAutre);
    pclAutre->dwRelease();
  }
  void Rend(u32 i) {
    m_pclAcces->pclGetNItemData(i)->ChangeItem(m_pclAncien);
    m_pclAncien->dwRelease();
    m_pclAncien = nullptr;
  }
  CItem* m_pclAncien = nullptr;
};

}  // namespace

// Names written as their item values write them, alone under the
// comparison or after an equal one, within the 64 first item values, at
// their end and past them, asked in rounds: each finds the first item
// value the comparison finds equal; then an item value before one found
// alone takes a name equal to it, and gives it back: the answers follow.
TEST_F(TableAccesRubriquesLarges, ANameWrittenAsItsItemFindsTheFirstEqualOneWhereverItStands) {
  const struct {
    const wchar_t* psz;
    int nTrouve;
  } tab[] = {
      {L"R0", 0},   {L"R7", 7},   {L"r7", 7},   {L"R39", 39}, {L"R41", 41}, {L"R62", 62}, {L"R63", 63},
      {L"r63", 63}, {L"R65", 65}, {L"R69", 69}, {L"r8", 8},   {L"R40", -1}, {L"R64", -1}, {L"R70", -1},
  };
  for (int nTour = 0; nTour < 3; ++nTour) {
    SCOPED_TRACE(nTour);
    for (const auto& st : tab) EXPECT_EQ(nTrouve(st.psz), st.nTrouve) << static_cast<const void*>(st.psz);
  }
  // R7, found alone, now has an equal name before it; so has R65.
  Renomme(3, L"r7");
  for (int nTour = 0; nTour < 2; ++nTour) {
    EXPECT_EQ(nTrouve(L"R7"), 3);
    EXPECT_EQ(nTrouve(L"r7"), 3);
    EXPECT_EQ(nTrouve(L"R39"), 39);
  }
  Rend(3);
  Renomme(5, L"r65");
  for (int nTour = 0; nTour < 2; ++nTour) {
    EXPECT_EQ(nTrouve(L"R65"), 5);
    EXPECT_EQ(nTrouve(L"R7"), 7);
    EXPECT_EQ(nTrouve(L"R3"), 3);
  }
  Rend(5);
  for (int nTour = 0; nTour < 2; ++nTour) {
    EXPECT_EQ(nTrouve(L"R65"), 65);
    EXPECT_EQ(nTrouve(L"R5"), 5);
    EXPECT_EQ(nTrouve(L"R7"), 7);
  }
  // A new access of the same table, the thread's kept answers behind it:
  // the same answers.
  CTableAccess* pcl = pclAcces(nullptr);
  std::swap(pcl, m_pclAcces);
  for (const auto& st : tab) EXPECT_EQ(nTrouve(st.psz), st.nTrouve);
  std::swap(pcl, m_pclAcces);
  delete pcl;
}

// Item values whose names the access's table takes from their items in
// place: short ones, one of fifteen characters (the most a name holds in
// place), of sixteen and of forty (in a block of their own), two long ones
// equal under the comparison, one without a name; each list in the order
// of the items, each name in the table once, under its first item value.
class TableAccesRubriquesNomsLongs : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    auto* pcl = new CTableDesc();
    pcl->m_sNomLogique = L"CLIENT";
    pcl->m_sNomPhysique = L"client";
    for (const wchar_t* psz : kNOMS) pcl->pclAddItem(new CItem(psz, CItem::TYPE_TEXTE, 4));
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  static constexpr const wchar_t* kNOMS[] = {
      L"A",
      L"Quinze_car_tres",
      L"Seize_caracteres",
      L"D\u00e9signation_du_produit_principal_1234",
      L"DESIGNATION_DU_PRODUIT_PRINCIPAL_1234",
      L"",
      L"b",
  };
  int nTrouve(const wchar_t* psz) const {
    const CItemData* pcl = m_pclAcces->pclGetItemData(psz);
    for (u32 i = 0; pcl != nullptr && i < m_pclAcces->nGetNumItemData(); ++i)
      if (m_pclAcces->pclGetNItemData(i) == pcl) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(TableAccesRubriquesNomsLongs, EachNameOfAnyLengthFindsTheFirstItemValueOfItsForm) {
  ASSERT_EQ(m_pclAcces->nGetNumItemData(), std::size(kNOMS));
  for (u32 i = 0; i < std::size(kNOMS); ++i)
    EXPECT_STREQ(m_pclAcces->pclGetNItemData(i)->pszGetName(), kNOMS[i]) << i;
  const struct {
    const wchar_t* psz;
    int nTrouve;
  } tab[] = {
      {L"A", 0},
      {L"a", 0},
      {L"QUINZE_CAR_TRES", 1},
      {L"quinze_car_tre", -1},
      {L"Seize_caracteres", 2},
      {L"SEIZE_CARACTERES", 2},
      {L"Seize_caractere", -1},
      {L"designation_du_produit_principal_1234", 3},
      {L"DESIGNATION_DU_PRODUIT_PRINCIPAL_1234", 3},
      {L"D\u00e9signation_du_produit_principal_123", -1},
      {L"B", 6},
      {L"C", -1},
  };
  for (int nTour = 0; nTour < 2; ++nTour) {
    SCOPED_TRACE(nTour);
    for (const auto& st : tab) EXPECT_EQ(nTrouve(st.psz), st.nTrouve) << static_cast<const void*>(st.psz);
  }
  // A new access of the same table, the rooms of this one's lists given
  // back before it is made: the same item values in the same places.
  CTableAccess* pcl = pclAcces(nullptr);
  std::swap(pcl, m_pclAcces);
  ASSERT_EQ(m_pclAcces->nGetNumItemData(), std::size(kNOMS));
  for (const auto& st : tab) EXPECT_EQ(nTrouve(st.psz), st.nTrouve) << static_cast<const void*>(st.psz);
  std::swap(pcl, m_pclAcces);
  delete pcl;
}

}  // namespace vj::test
