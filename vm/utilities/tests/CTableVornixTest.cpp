// The object gateway and component 62 reached through the shop, and the
// table control reader over the user-interface stand-in: row counts, walks
// with the title and total rows, selections, columns, cells and dates.
#include "vm/utilities/CTableVornix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/IOzvk.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeOzvk.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CTString.h"
#include "util/values/CDateTimeBase.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/utilities/PasserelleObjet.h"

namespace vj {
namespace {

CAny Entier(int n) { return test::AnyEntier(8, static_cast<u32>(n)); }
CAny Texte(const wchar_t* psz) { return test::AnyTexte(CXYString<wchar_t>(psz)); }
// The conversion runs on a copy, so the value under test is left alone. A code of 100 or more, or
// a null text, gives a marker that no test expects, and the returned string owns its characters
// once the copy is gone.
std::wstring TexteDe(const CAny& cl) {
  CAny c(cl);
  const wchar_t* psz = nullptr;
  if (c.__nCastToString(&psz, nullptr) >= 100 || psz == nullptr) return L"<pas de texte>";
  return psz;
}

class TableVornixTest : public ::testing::Test {
 protected:
  TableVornixTest() {
    // The gateway is served from the start under product code 0, with which it may run. Tests
    // about other products or a missing gateway change this themselves.
    m_shop.Sert(kOBJET_OBJGATE, kCOMPOSANTE_IHM, &m_passerelle);
    m_shop.SetChemin(kCOMPOSANTE_IHM, L"/opt/vornix/libihm.dylib");
    CInformationDLL::ms_nCodeProduitExecution = 0;
  }
  ~TableVornixTest() override {
    while (gnNbInitOBJGate > 0) OBJ_Term();
    CInformationDLL::ms_nCodeProduitExecution = m_nProduitAvant;
  }

  // A table of kind nGenre with columns A, B, C, D (B invisible) and rows
  // 1-3 whose cells hold "a1".."d3" as their value and displayed text.
  test::CTableIHM* Table(int nGenre) {
    test::CTableIHM* pcl = m_fenetre.pclAjouteTable(L"TABLE_Client", nGenre);
    for (const wchar_t* psz : {L"A", L"B", L"C", L"D"}) {
      test::CColonneIHM* pclCol = pcl->pclAjouteColonne(psz, (std::wstring(L"Titre ") + psz).c_str());
      for (int i = 1; i <= 3; ++i) {
        std::wstring s = std::wstring(1, static_cast<wchar_t>(std::towlower(psz[0]))) + std::to_wstring(i);
        // Cells are numbered from 1, unlike the column array. Property 1 holds the value and
        // property 2 the display kind, where 0 means that the value is given as it stands.
        pclCol->pclCellule(i)->SetPropriete(1, Texte(s.c_str()));
        pclCol->pclCellule(i)->SetPropriete(2, Entier(0));
      }
    }
    // Property 73 is visibility. Turning it off for B makes listed index 1 mean C, a shift that
    // several tests rely on.
    pcl->m_tabColonnes[1]->SetPropriete(73, test::AnyEntier(1, 0));
    pcl->SetNbLignes(3);
    return pcl;
  }

  // Members are built in this order and destroyed in reverse, so the allocator is in place before
  // the shop, gateway and window are made and outlives them.
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  // This initializer runs before the constructor body sets the code to 0, so it keeps the value
  // found on entry for the destructor to put back.
  int m_nProduitAvant = CInformationDLL::ms_nCodeProduitExecution;
  test::CFakeLibShop m_shop;
  test::CPasserelleIHM m_passerelle;
  test::CFenetreIHM m_fenetre{L"FEN_Liste", 1, IObjetAPCode::FAMILLE_FENETRE};
  _CXErrorModule0 m_err;
};

TEST_F(TableVornixTest, GatewayStartsOnceAndCounts) {
  ASSERT_TRUE(OBJ_bInit(&m_shop, &m_err));
  EXPECT_EQ(gpIOBJGate, &m_passerelle);
  EXPECT_EQ(m_shop.m_sDernierNom, L"ObjGate");
  EXPECT_EQ(m_passerelle.m_sModule, L"vj210vm.dylib");
  EXPECT_EQ(m_passerelle.m_sVersionModule, L"21.0.330.0");
  EXPECT_EQ(m_passerelle.m_piShop, &m_shop);
  EXPECT_EQ(ghDllObj, test::CFakeLibShop::hModule(kCOMPOSANTE_IHM));
  // The second start only raises the count: the shop still shows a single request. The gateway is
  // released by the stop that matches the first start, not by the earlier one.
  ASSERT_TRUE(OBJ_bInit(&m_shop, &m_err));
  EXPECT_EQ(m_shop.m_nDemandes, 1);
  OBJ_Term();
  EXPECT_EQ(m_passerelle.m_nReleases, 0);
  OBJ_Term();
  EXPECT_EQ(m_passerelle.m_nReleases, 1);
  EXPECT_EQ(gpIOBJGate, nullptr);
}

TEST_F(TableVornixTest, GatewayRefusalsAreNotCounted) {
  m_passerelle.m_bAccepte = false;
  EXPECT_FALSE(OBJ_bInit(&m_shop, &m_err));
  EXPECT_TRUE(test::bAMessage(m_err, 28117));
  EXPECT_EQ(m_err.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  // A refused start must leave the count at zero, or the next call would take the gateway as
  // running and not try again.
  EXPECT_EQ(gnNbInitOBJGate, 0);
  m_passerelle.m_bAccepte = true;
  m_passerelle.m_sVersion = L"14.00Z";
  // A fresh error object makes sure that the message found next comes from the version check and
  // not from the earlier refusal.
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(OBJ_bInit(&m_shop, &clErreur));
  EXPECT_TRUE(test::bAMessage(clErreur, 28567));
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(gnNbInitOBJGate, 0);
  m_passerelle.m_sVersion = L"15.00Aa";
  EXPECT_TRUE(OBJ_bInit(&m_shop, &m_err));  // tried again
  EXPECT_EQ(gnNbInitOBJGate, 1);
}

TEST_F(TableVornixTest, GatewayOnlyForSomeProductsAndWhenServed) {
  CInformationDLL::ms_nCodeProduitExecution = 3;
  EXPECT_FALSE(OBJ_bInit(&m_shop, &m_err));
  // Product 3 is turned away before the shop is asked. Bit 1 of the options lifts the restriction.
  EXPECT_EQ(m_shop.m_nDemandes, 0);
  const u32 nOptions = CInformationDLL::ms_dwOptions;
  CInformationDLL::ms_dwOptions |= 1;
  EXPECT_TRUE(OBJ_bInit(&m_shop, &m_err));
  // The fixture puts back the product code but not the options, so they are restored here before
  // other tests can see them.
  CInformationDLL::ms_dwOptions = nOptions;
  // Stopping brings the count back to zero, which forces the next start to ask the shop again and
  // so to notice the withdrawal.
  OBJ_Term();
  CInformationDLL::ms_nCodeProduitExecution = 20;
  m_shop.Retire(kOBJET_OBJGATE, kCOMPOSANTE_IHM);
  EXPECT_FALSE(OBJ_bInit(&m_shop, &m_err));
}

TEST_F(TableVornixTest, CodeOfAnObjectThroughTheGateway) {
  // Without a gateway the answer is simply false; callers need not check that it is started.
  EXPECT_FALSE(OBJ_bPCodeAvailable(5, static_cast<eID_FEN_TRAITEMENT>(1)));  // no gateway
  m_passerelle.m_tabObjets[5].m_tabEvenements.insert(1);
  ASSERT_TRUE(OBJ_bInit(&m_shop, &m_err));
  EXPECT_TRUE(OBJ_bPCodeAvailable(5, static_cast<eID_FEN_TRAITEMENT>(1)));
  EXPECT_FALSE(OBJ_bPCodeAvailable(5, static_cast<eID_FEN_TRAITEMENT>(2)));
  EXPECT_FALSE(OBJ_bPCodeAvailable(6, static_cast<eID_FEN_TRAITEMENT>(1)));
  // The query takes hold of the object to examine it and must give it back, also when the event is
  // not there.
  EXPECT_EQ(m_passerelle.m_nObjetsTenus, 0);
}

TEST_F(TableVornixTest, InterfacesOfAControl) {
  test::CTableIHM* pclTable = Table(19);
  test::CChampIHM* pclSaisie = m_fenetre.pclAjouteChamp(L"SAI_Nom", 8);
  test::CEtatIHM etat(L"ETAT", 0, IObjetAPCode::FAMILLE_ETAT);
  EXPECT_TRUE(bEstObjetOBJ(pclTable));
  EXPECT_FALSE(bEstObjetOBJ(&etat));
  EXPECT_EQ(_pIGetFenCommun_NOREF(pclTable), static_cast<IFenCommun*>(pclTable));
  EXPECT_EQ(_pIGetChampTable_NOREF(pclTable), static_cast<IChampTable*>(pclTable));
  // An ordinary field has no table interface and gives null, so callers can use the result as a
  // test of kind.
  EXPECT_EQ(_pIGetChampTable_NOREF(pclSaisie), nullptr);
  EXPECT_EQ(_pIGetColonneDeTable_NOREF(pclTable->m_tabColonnes[0]),
            static_cast<IColonneDeTable*>(pclTable->m_tabColonnes[0]));
  EXPECT_EQ(pclTable->nGetRef(), 1);  // no reference left behind
  EXPECT_FALSE(_bEstZoneRepeteeOBJ(pclTable));
  // Kind 30 makes a repeated zone, while the same table class with kind 19 is not one.
  EXPECT_TRUE(_bEstZoneRepeteeOBJ(m_fenetre.pclAjouteTable(L"ZR", 30)));
}

TEST_F(TableVornixTest, Component62) {
  test::CFakeOzvk ozvk;
  m_shop.Sert(kOBJET_OZVK, kCOMPOSANTE_OZVK, &ozvk);
  EXPECT_EQ(IOzvk::s_piGetExeOzvk(), nullptr);
  ASSERT_TRUE(IOzvk::s_bInit(&m_shop, m_err));
  EXPECT_EQ(m_shop.m_sDernierNom, L"Ozvk");
  EXPECT_EQ(IOzvk::ms_hDLLOzvk, test::CFakeLibShop::hModule(kCOMPOSANTE_OZVK));
  ASSERT_TRUE(IOzvk::s_bInit(&m_shop, m_err));
  EXPECT_EQ(IOzvk::s_piGetExeOzvk(), &ozvk.m_nExecution);
  EXPECT_EQ(ozvk.m_nDerniereOption, 0);
  // Two starts need two stops: the first leaves the component running and the second releases it
  // and clears the pointer.
  IOzvk::s_Term();
  EXPECT_EQ(ozvk.m_nReleases, 0);
  IOzvk::s_Term();
  EXPECT_EQ(ozvk.m_nReleases, 1);
  EXPECT_EQ(IOzvk::ms_piOzvk, nullptr);
  m_shop.Retire(kOBJET_OZVK, kCOMPOSANTE_OZVK);
  EXPECT_FALSE(IOzvk::s_bInit(&m_shop, m_err));
  EXPECT_EQ(IOzvk::ms_nNbInit, 0);
  test::CFakeOzvk autre;
  // This overload is handed the object itself, so it succeeds though the shop no longer serves
  // one. The last stop releases that object as well.
  EXPECT_TRUE(IOzvk::s_bInit(&m_shop, &autre, nullptr, m_err));
  IOzvk::s_Term();
  EXPECT_EQ(autre.m_nReleases, 1);
}

TEST_F(TableVornixTest, ThreeRowsWithTheTitleRowWalkFourRows) {
  test::CTableIHM* pclTable = Table(9);
  // Outside a selection the column itself is read: the control reads the
  // row it walks.
  pclTable->m_tabColonnes[2]->SetPropriete(1, Texte(L"c"));
  pclTable->m_tabColonnes[2]->SetPropriete(2, Entier(0));
  CTableVornix cl(pclTable, 0x00);  // title, listed visible columns, total rows
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  EXPECT_EQ(gnNbInitOBJGate, 1);
  // One title row and three data rows make four; the options allow total rows but the table has
  // none.
  EXPECT_EQ(cl.nNombreLigne(), 4);
  EXPECT_EQ(cl.nNombreColonne(nullptr), 3);  // B is invisible
  ASSERT_TRUE(cl.bInitParcours(false));
  std::vector<std::wstring> tabVus;
  // bInitParcours already stands on the first row, so the body runs before the first move. A while
  // loop would skip the title row.
  do {
    CAny clValeur;
    ASSERT_TRUE(cl.bDonneValeurCelluleLigneCourante(1, 0, &clValeur, &m_err, nullptr));
    IObjetAPCode* piCellule = cl.piGetCelluleLigneCourante(1, &m_err);
    tabVus.push_back(TexteDe(clValeur) + L"@" + (piCellule != nullptr ? piCellule->vpszGetNom() : L"-"));
    // The cell comes with a reference that the caller must release. The count of 1 checked at the
    // end would show one left behind.
    if (piCellule != nullptr) piCellule->vRelease();
  } while (cl.bParcoursLigneSuivante());
  cl.FinParcours();
  // The title row, then the cells of rows 1 to 3 of column C (listed 1).
  const std::vector<std::wstring> attendu = {L"Titre C@C", L"c@C[1]", L"c@C[2]", L"c@C[3]"};
  EXPECT_EQ(tabVus, attendu);
  EXPECT_EQ(pclTable->m_nCurseur, -1);
  EXPECT_EQ(pclTable->nGetRef(), 1);
}

TEST_F(TableVornixTest, SelectionIsWalkedInItsOrderThenSorted) {
  test::CTableIHM* pclTable = Table(9);
  pclTable->SetNbLignes(8);
  pclTable->m_tabSelection = {7, 2, 5};
  // Selected rows are counted from 0 and cells from 1, hence n + 1. Row 7 is therefore the eighth,
  // which is why the table is given eight rows.
  for (int n : {2, 5, 7}) pclTable->m_tabColonnes[0]->pclCellule(n + 1)->SetPropriete(1, Texte(std::to_wstring(n).c_str()));
  for (int n : {2, 5, 7}) pclTable->m_tabColonnes[0]->pclCellule(n + 1)->SetPropriete(2, Entier(0));
  auto Parcours = [&](CTableVornix& cl) {
    std::vector<int> tab;
    EXPECT_TRUE(cl.bInitParcours(false));
    do {
      CAny clValeur;
      EXPECT_TRUE(cl.bDonneValeurCelluleLigneCourante(0, 0, &clValeur, &m_err, nullptr));
      // Each cell holds its own row number as text, so this shows that the value is read from the
      // selected row and not from the row at that position in the walk.
      EXPECT_EQ(TexteDe(clValeur), std::to_wstring(cl.nLigneSelectionneeCourante()));
      tab.push_back(cl.nLigneSelectionneeCourante());
    } while (cl.bParcoursLigneSuivante());
    return tab;
  };
  CTableVornix cl(pclTable, CTableVornix::kOPT_SANS_TITRE | CTableVornix::kOPT_SELECTION);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  EXPECT_EQ(cl.nNombreLigne(), 3);  // no total rows with a selection
  EXPECT_EQ(Parcours(cl), (std::vector<int>{7, 2, 5}));
  cl.TrieParIndice();
  EXPECT_EQ(Parcours(cl), (std::vector<int>{2, 5, 7}));
  // The last walk ended on 7, and the refused move past the end left it there. One step back gives
  // position 1 in the walk, which is table row 5.
  EXPECT_TRUE(cl.bParcoursLignePrecedente());
  EXPECT_EQ(cl.nLigneSelectionneeCourante(), 5);
  EXPECT_EQ(cl.nLigneCourante(), 1);
}

TEST_F(TableVornixTest, ColumnOutsideTheListIsColumnZero) {
  test::CTableIHM* pclTable = Table(9);
  CTableVornix cl(pclTable, CTableVornix::kOPT_SANS_TITRE);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  ASSERT_EQ(cl.nNombreColonne(nullptr), 3);
  // Only indexes 0 to 2 are listed. An index beyond them falls back to the first table column
  // instead of failing, and the result is still a reference to release.
  IObjetAPCode* pi = cl.piGetColonne(9, &m_err);
  EXPECT_EQ(pi, static_cast<IObjetAPCode*>(pclTable->m_tabColonnes[0]));
  pi->vRelease();
  pi = cl.piGetColonne(1, &m_err);
  EXPECT_EQ(pi, static_cast<IObjetAPCode*>(pclTable->m_tabColonnes[2]));
  pi->vRelease();
  EXPECT_EQ(std::wstring(cl.pszGetNomColonne(2)), L"D");
  CTString s;
  pclTable->m_tabColonnes[3]->SetPropriete(35, Texte(L"Ville"));
  cl.GetTitreColonne(2, &s);
  EXPECT_EQ(std::wstring(s.pszGet()), L"Ville");
  // The name is matched without regard to case, and the result is the table index: C is 2 here
  // although it is listed as 1.
  EXPECT_EQ(cl.nDonneNumCellFromName(CTString(L"c")), 2);
  // All columns in display order.
  pclTable->m_tabOrdreAffichage = {3, 2, 1, 0};
  CTableVornix clOrdre(pclTable, CTableVornix::kOPT_TOUTES_COLONNES | CTableVornix::kOPT_ORDRE_AFFICHAGE);
  ASSERT_TRUE(clOrdre.bInit(&m_shop, &m_err));
  EXPECT_EQ(clOrdre.nNombreColonne(nullptr), 4);
  EXPECT_EQ(std::wstring(clOrdre.pszGetNomColonne(0)), L"D");
  // Both accessors are still alive here, yet neither keeps a reference on the column.
  EXPECT_EQ(pclTable->m_tabColonnes[0]->nGetRef(), 1);
}

TEST_F(TableVornixTest, DisplayedDates) {
  test::CTableIHM* pclTable = Table(9);
  test::CColonneIHM* pclCol = pclTable->m_tabColonnes[0];
  pclCol->SetPropriete(61, Entier(2));
  pclCol->SetPropriete(16, Texte(L"JJ/MM"));
  pclCol->SetPropriete(2, Entier(20001));
  struct Cas {
    const wchar_t* pszAffiche;
    bool bDate;
    int nAnnee, nMois, nJour, nHeure;
  } tab[] = {
      {L"00/00/2024", true, 2024, 1, 1, 0},
      {L"05/00/2024", false, 0, 0, 0, 0},
      {L"14/07/1789 10:30:15", true, 1789, 7, 14, 10},
      {L"14/07/0000", false, 0, 0, 0, 0},
  };
  CTableVornix cl(pclTable, CTableVornix::kOPT_SANS_TITRE | CTableVornix::kOPT_TOUTES_COLONNES);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  ASSERT_TRUE(cl.bInitParcours(false));
  for (const Cas& c : tab) {
    pclCol->SetPropriete(46, Texte(c.pszAffiche));
    CAny clValeur;
    ASSERT_TRUE(cl.bDonneValeurCelluleLigneCourante(0, CTableVornix::kCEL_DATEHEURE, &clValeur, &m_err, nullptr));
    EXPECT_EQ(TexteDe(*pclCol->pclGetPropriete(16)), L"JJ/MM");  // the mask is restored
    // A text that is no date still counts as a successful read and yields an empty string, so the
    // caller must look at the type and not only at the result.
    if (!c.bDate) {
      EXPECT_EQ(clValeur.nGetTypeCode(), 110) << c.pszAffiche;
      EXPECT_EQ(TexteDe(clValeur), L"");
      continue;
    }
    ASSERT_EQ(clValeur.nGetTypeCode(), 26) << c.pszAffiche;
    const auto clDate = test::Lit<CDateTimeBase>(clValeur);
    EXPECT_EQ(clDate.nGetAnnee(), c.nAnnee);
    EXPECT_EQ(clDate.nGetMois(), c.nMois);
    EXPECT_EQ(clDate.nGetJour(), c.nJour);
    EXPECT_EQ(clDate.nGetHeure(), c.nHeure);
    // Only the 1789 case has a time, 10:30:15, so an hour of 0 stands for a case without minutes.
    EXPECT_EQ(clDate.nGetMinute(), c.nHeure == 0 ? 0 : 30);
  }
}

TEST_F(TableVornixTest, CellValuesByDisplayKind) {
  test::CTableIHM* pclTable = Table(9);
  test::CColonneIHM* pclCol = pclTable->m_tabColonnes[0];
  CTableVornix cl(pclTable, CTableVornix::kOPT_SANS_TITRE | CTableVornix::kOPT_TOUTES_COLONNES);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  ASSERT_TRUE(cl.bInitParcours(false));
  pclCol->SetPropriete(1, Texte(L"valeur"));
  pclCol->SetPropriete(46, Texte(L"affiché"));
  struct Cas {
    int nAffichage;
    unsigned nOptions;
    const wchar_t* pszAttendu;
  } tab[] = {
      {0, 0, L"valeur"}, {10001, 0, L"affiché"}, {20002, 0, L"affiché"},
      {20002, CTableVornix::kCEL_VALEUR, L"valeur"}, {0, CTableVornix::kCEL_AFFICHE, L"affiché"},
  };
  for (const Cas& c : tab) {
    pclCol->SetPropriete(2, Entier(c.nAffichage));
    CAny clValeur;
    ASSERT_TRUE(cl.bDonneValeurCelluleLigneCourante(0, c.nOptions, &clValeur, &m_err, nullptr));
    EXPECT_EQ(TexteDe(clValeur), c.pszAttendu) << c.nAffichage;
  }
  // A binary value becomes an empty string unless kept.
  pclCol->SetPropriete(2, Entier(0));
  const u8 aby[3] = {1, 2, 3};
  pclCol->SetPropriete(1, test::AnyBinaire(CKLBIN(aby, 3)));
  CAny clValeur;
  ASSERT_TRUE(cl.bDonneValeurCelluleLigneCourante(0, 0, &clValeur, &m_err, nullptr));
  EXPECT_EQ(clValeur.nGetTypeCode(), 110);
  ASSERT_TRUE(cl.bDonneValeurCelluleLigneCourante(0, CTableVornix::kCEL_BINAIRE, &clValeur, &m_err, nullptr));
  EXPECT_EQ(clValeur.nGetTypeCode(), 28);
  // A duration shown as text.
  pclCol->SetPropriete(2, Entier(20006));
  // The value is stored as text, yet under this display kind it comes back with type 27 rather
  // than as a string.
  pclCol->SetPropriete(1, Texte(L"1020304005"));
  ASSERT_TRUE(cl.bDonneValeurCelluleLigneCourante(0, 0, &clValeur, &m_err, nullptr));
  EXPECT_EQ(clValeur.nGetTypeCode(), 27);
  // UTF-8 texts of a column that says so.
  pclCol->SetPropriete(2, Entier(0));
  // These five bytes are three characters: each pair C3 A9 is one accented letter in UTF-8. Read
  // byte by byte they would give five.
  pclCol->SetPropriete(1, test::AnyTexte(CXYString<char>("\xC3\xA9t\xC3\xA9")));
  pclCol->SetPropriete(155, test::AnyEntier(1, 1));
  ASSERT_TRUE(cl.bDonneValeurCelluleLigneCourante(0, CTableVornix::kCEL_UTF8, &clValeur, &m_err, nullptr));
  EXPECT_EQ(clValeur.nGetTypeCode(), 16);
  EXPECT_EQ(TexteDe(clValeur), L"\u00E9t\u00E9");
  // A refused display kind fails.
  pclCol->Refuse(2);
  EXPECT_FALSE(cl.bDonneValeurCelluleLigneCourante(0, 0, &clValeur, &m_err, nullptr));
}

TEST_F(TableVornixTest, TotalRows) {
  test::CTableIHM* pclTable = Table(9);
  pclTable->m_tabTotaux = {{L"Total", 0x7FFF0002}, {L"Moyenne", 0x7FFF0003}};
  CTableVornix cl(pclTable, CTableVornix::kOPT_SANS_TITRE | CTableVornix::kOPT_TOUTES_COLONNES);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  // Three data rows and two total rows make five, the title row being switched off.
  EXPECT_EQ(cl.nNombreLigne(), 5);
  ASSERT_TRUE(cl.bInitParcours(false));
  std::vector<std::wstring> tab;
  do {
    CAny clValeur;
    // Total rows follow the data rows. In the first column they give their label, and their codes
    // 0x7FFF0002 and 0x7FFF0003 come back as calculation types 1 and 2.
    if (cl.bDansLignesTotal()) {
      ASSERT_TRUE(cl.bDonneValeurCelluleLigneCourante(0, 0, &clValeur, &m_err, nullptr));
      tab.push_back(TexteDe(clValeur) + L"/" + std::to_wstring(cl.eGetTypeCalculAutomatiqueLigneCourante(nullptr)));
    } else {
      tab.push_back(L"ligne");
    }
  } while (cl.bParcoursLigneSuivante());
  EXPECT_EQ(tab, (std::vector<std::wstring>{L"ligne", L"ligne", L"ligne", L"Total/1", L"Moyenne/2"}));
  // No column hands a currency-conversion object.
  EXPECT_EQ(cl.piGetGestionEuro(pclTable->m_tabColonnes[0]), nullptr);
  EXPECT_EQ(cl.piGetGestionEuro(nullptr), nullptr);
}

TEST_F(TableVornixTest, RowsKnownOnlyByWalking) {
  test::CTableIHM* pclTable = Table(9);
  pclTable->m_bParcoursSeul = true;
  // With property 26 refused the number of rows cannot be asked for, and the accessor has to move
  // the cursor to find it.
  pclTable->Refuse(26);
  CTableVornix cl(pclTable, 0x00);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  EXPECT_EQ(cl.nNombreLigneDonnees(), 3);
  // For three rows the cursor receives one 0, three 1s and a closing 3. Counting a second time
  // would leave more entries.
  EXPECT_EQ(pclTable->m_tabCurseur, (std::vector<int>{0, 1, 1, 1, 3}));
  // No data row: the move from the title row enters the total rows at once.
  pclTable->SetNbLignes(0);
  pclTable->m_tabTotaux = {{L"Total", 0x7FFF0002}};
  CTableVornix clVide(pclTable, 0x00);
  ASSERT_TRUE(clVide.bInit(&m_shop, &m_err));
  EXPECT_EQ(clVide.nNombreLigne(), 2);
  ASSERT_TRUE(clVide.bInitParcours(true));
  ASSERT_TRUE(clVide.bParcoursLigneSuivante());
  EXPECT_TRUE(clVide.bDansLignesTotal());
}

TEST_F(TableVornixTest, NoDataRowFromThePropertySwitchesTotalsOff) {
  test::CTableIHM* pclTable = Table(9);
  pclTable->SetNbLignes(0);
  pclTable->m_tabTotaux = {{L"Total", 0x7FFF0002}};
  CTableVornix cl(pclTable, 0x00);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  // Here the row count can be read and is zero, so the total row is dropped. When the rows have to
  // be walked instead, the same empty table keeps it and gives two rows.
  EXPECT_EQ(cl.nNombreLigne(), 1);  // the title row alone
}

TEST_F(TableVornixTest, LimitsAndForcedRows) {
  test::CTableIHM* pclTable = Table(9);
  CTableVornix cl(pclTable, CTableVornix::kOPT_SANS_TOTAL);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  // The table has three data rows, so a first row of 5 is refused and 1 is accepted.
  EXPECT_FALSE(cl.bSetPremiereLigne(5));
  EXPECT_TRUE(cl.bSetPremiereLigne(1));
  // The limit applies to data rows: the title row and one data row make two. Tronque then cuts the
  // whole count, title included, down to one.
  cl.SetNombreLigneAExporter(1);
  EXPECT_EQ(cl.nNombreLigne(), 2);
  cl.Tronque(1);
  EXPECT_EQ(cl.nNombreLigne(), 1);
  // A forced count replaces the earlier limits and may exceed what they allowed.
  cl.ForceNombreLigneAExporter(4);
  EXPECT_EQ(cl.nNombreLigne(), 4);
  cl.SetLigneCourante(2, true);
  cl.SetLigneCourante(3, false);
  // Passing false undoes the forcing: the table receives -1, whatever row number was given.
  EXPECT_EQ(pclTable->m_tabForcees, (std::vector<int>{2, -1}));
  CTString s;
  // Without property 136 there is no full name and the call says so, leaving the caller to choose
  // another.
  EXPECT_FALSE(cl.bGetNomCompletTable(&s));
  pclTable->SetPropriete(136, Texte(L"FEN_Liste.TABLE_Client"));
  EXPECT_TRUE(cl.bGetNomCompletTable(&s));
  EXPECT_EQ(std::wstring(s.pszGet()), L"FEN_Liste.TABLE_Client");
  EXPECT_EQ(cl.dwGetCodePage(), 1252u);
}

TEST_F(TableVornixTest, VisibilityOfTheWalkedRow) {
  test::CTableIHM* pclTable = Table(9);
  CTableVornix cl(pclTable, CTableVornix::kOPT_SANS_TITRE);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  ASSERT_TRUE(cl.bInitParcours(false));
  ASSERT_TRUE(cl.bParcoursLigneSuivante());  // row 2
  EXPECT_TRUE(cl.bIsLigneCouranteVisible(&m_err));
  // Row objects are numbered from 1, so 2 is the row reached by the single move above.
  IObjetAPCode* piLigne = pclTable->vpiGetObjetLigne(2, nullptr);
  static_cast<test::CChampIHM*>(piLigne)->SetPropriete(73, test::AnyEntier(1, 0));
  piLigne->vRelease();
  // The walk has not moved since the first check, so visibility is read again at each call and not
  // remembered from the move.
  EXPECT_FALSE(cl.bIsLigneCouranteVisible(&m_err));
  EXPECT_EQ(pclTable->nGetRef(), 1);
}

TEST_F(TableVornixTest, RepeatedZoneAttributes) {
  test::CTableIHM* pclZone = Table(30);
  pclZone->m_tabColonnes[2]->m_sChampAssocie = L"CLIENT.VILLE";
  pclZone->m_tabColonnes[2]->m_nProprieteAssociee = 1;
  CTableVornix cl(pclZone, CTableVornix::kOPT_SANS_TITRE);
  ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
  // A repeated zone lists its attributes whether visible or not: B counts here although the
  // options do not ask for all columns.
  EXPECT_EQ(cl.nNombreColonne(nullptr), 4);  // every attribute
  EXPECT_TRUE(cl._bEstZoneRepetee());
  int nPropriete = 0;
  // The linked field is returned, and the number of the linked property comes back through the
  // reference argument. Attribute 1 has no link, so bEstRelieChamp refuses it.
  EXPECT_EQ(std::wstring(cl.pszGetChampAssocieAttributZR(2, nPropriete)), L"CLIENT.VILLE");
  EXPECT_EQ(nPropriete, 1);
  EXPECT_TRUE(cl.bEstRelieChamp(2, nullptr));
  EXPECT_FALSE(cl.bEstRelieChamp(1, nullptr));
  EXPECT_FALSE(cl.bGetOperationAutomatique(pclZone->m_tabColonnes[0], 0));
  IObjetAPCode* pi = cl.piGetColonne(3, nullptr);
  CAny clValeur;
  EXPECT_TRUE(cl.bGetProperty(pi, 1, &clValeur, &m_err));  // through the attribute table
  // No walk has been started, and the value is the one of the first row.
  EXPECT_EQ(TexteDe(clValeur), L"d1");
  EXPECT_EQ(pclZone->m_nLecturesAttribut, 1);
  pi->vRelease();
}

TEST_F(TableVornixTest, ProductThirtyRunsWithoutTheGateway) {
  CInformationDLL::ms_nCodeProduitExecution = 30;
  test::CTableIHM* pclTable = Table(9);
  pclTable->m_bParcoursSeul = true;  // no property can be read without the gateway
  {
    CTableVornix cl(pclTable, 0x00);
    // Product 30 is no failure: the accessor starts without the gateway and leaves the count at
    // zero.
    ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
    EXPECT_EQ(gnNbInitOBJGate, 0);
  }
  CInformationDLL::ms_nCodeProduitExecution = 0;
  {
    CTableVornix cl(pclTable, 0x00);
    ASSERT_TRUE(cl.bInit(&m_shop, &m_err));
    EXPECT_EQ(gnNbInitOBJGate, 1);
  }
  EXPECT_EQ(gnNbInitOBJGate, 0);  // the accessor stops what it started
}

}  // namespace
}  // namespace vj
