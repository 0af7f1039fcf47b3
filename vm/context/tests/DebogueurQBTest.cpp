// The debugger's view of the database over the engine stand-in: the
// sources of the file list, the item lists with array items and their
// values, the list of a native record, and the dump of a database context.
#include "vm/context/CDBGSourceQB.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeItemData.h"
#include "tests/support/FakeQBContextExtended.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CXYString.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {
namespace {

class DebogueurQB : public ::testing::Test {
 protected:
  void SetUp() override {
    m_qb.AjouteFichier(L"CLIENT", L"NUM", {1, 2});
    m_qb.m_tabListeRubriques[L"CLIENT"] = L"NOM\tA\tB\tC\t1\r\nTab\tA\tB\tC\t3";
    m_clNom.m_tabValeurs[0] = test::AnyTexte(CXYString<wchar_t>(L"Dupont"));
    m_clNom.m_tabProprietes[IQBContextExtended::kPROPRIETE_RUBRIQUE_DEBOGUEUR] = test::AnyEntier(8, 1);
    for (int k = 1; k <= 3; ++k) m_clTab.m_tabValeurs[k] = test::AnyEntier(8, static_cast<u64>(100 + k));
    m_clTab.m_tabProprietes[IQBContextExtended::kPROPRIETE_RUBRIQUE_DEBOGUEUR] = test::AnyEntier(8, 1);
    m_qb.m_tabRubriques[L"CLIENT.NOM"] = &m_clNom;
    m_qb.m_tabRubriques[L"CLIENT.Tab"] = &m_clTab;
    m_pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  }
  void TearDown() override { m_pcl->LibereReference_PourMacro(nullptr); }
  bool bJournal(const std::wstring& s) const {
    for (const std::wstring& sLigne : m_qb.m_tabJournal) {
      if (sLigne == s) return true;
    }
    return false;
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CFakeQBContextExtended m_qb{&gstMyModuleInfo0};
  test::CFakeItemData m_clNom{8, 0};
  test::CFakeItemData m_clTab{8, 0, 3};
  CExecContexteQB* m_pcl = nullptr;
};

TEST_F(DebogueurQB, AnArrayItemIsListedOneLinePerElementWithItsValues) {
  CDBGSourceQB* pclSource = new CDBGSourceQB(L"CLIENT", 1);
  m_pcl->vRemplitRubrique(L"CLIENT", *pclSource, true);
  EXPECT_EQ(std::wstring(pclSource->m_strListe.pszGet()), L"NOM\r\nTab[1]\r\nTab[2]\r\nTab[3]");
  EXPECT_EQ(pclSource->m_nNbRubrique, 4);  // 1 + 3
  ASSERT_EQ(pclSource->m_tabRubrique.size(), 4u);
  const wchar_t* tabNoms[] = {L"NOM", L"Tab[1]", L"Tab[2]", L"Tab[3]"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::wstring(pclSource->m_tabRubrique[i]->m_strNom.pszGet()), tabNoms[i]);
  // A text value is its own text; the array's elements are elements 1 to 3.
  EXPECT_EQ(std::wstring(pclSource->m_tabRubrique[0]->m_strValeur.pszGet()), L"Dupont");
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(test::Lit<i32>(pclSource->m_tabRubrique[k]->m_clValeur), 100 + k);
  EXPECT_TRUE(bJournal(L"bHOuvre CLIENT - 2"));
  EXPECT_TRUE(bJournal(L"bHListeRubrique CLIENT 160"));
  EXPECT_EQ(m_qb.m_nDebogage, 0);  // the debugger state was left
  // Rebuilt, the list follows the engine and the values read are kept.
  m_qb.m_tabListeRubriques[L"CLIENT"] = L"NOM\tA\tB\tC\t1";
  m_pcl->vRemplitRubrique(L"CLIENT", *pclSource, true);
  EXPECT_EQ(std::wstring(pclSource->m_strListe.pszGet()), L"NOM");
  EXPECT_EQ(pclSource->m_nNbRubrique, 1);
  EXPECT_EQ(pclSource->m_tabRubrique.size(), 4u);
  pclSource->Release();
}

TEST_F(DebogueurQB, AnItemWithoutPropertyOrValueGivesNoValue) {
  m_clTab.m_tabProprietes.clear();  // property 12 unreadable
  m_clNom.m_bRefuse = true;         // no value either
  CDBGSourceQB* pclSource = new CDBGSourceQB(L"CLIENT", 1);
  m_pcl->vRemplitRubrique(L"CLIENT", *pclSource, true);
  EXPECT_EQ(pclSource->m_nNbRubrique, 4);
  EXPECT_TRUE(pclSource->m_tabRubrique.empty());
  EXPECT_EQ(m_clNom.m_nRefExterne, 1);  // every item given back
  EXPECT_EQ(m_clTab.m_nRefExterne, 1);
  pclSource->Release();
}

TEST_F(DebogueurQB, AFileOfTypeMinusOneIsNoSource) {
  m_qb.m_sListeFichiers = L"CLIENT\r\nFANTOME";
  CTTableauPtr_Release<CDBGSourceQB> tab(4, 4);
  m_pcl->vRemplitSource(tab, nullptr);
  ASSERT_EQ(tab.nGetNbElement(), 1);
  EXPECT_EQ(std::wstring(tab[0]->m_strNom.pszGet()), L"CLIENT");
  EXPECT_EQ(tab[0]->m_eType, 1u);  // engine type 8
  EXPECT_EQ(tab[0]->m_nNbRubrique, -1);
  EXPECT_TRUE(bJournal(L"bHListeFichier 262176"));
  EXPECT_EQ(CDBGSourceQB::s_eTypeSourceFromTypeQB(9), 2u);
  EXPECT_EQ(CDBGSourceQB::s_eTypeSourceFromTypeQB(0), 0u);
  // A failing list gives no source.
  m_qb.m_sEchec = L"bHListeFichier";
  CTTableauPtr_Release<CDBGSourceQB> tabVide(4, 4);
  m_pcl->vRemplitSource(tabVide, nullptr);
  EXPECT_EQ(tabVide.nGetNbElement(), 0);
}

TEST_F(DebogueurQB, TheListsWithoutValuesAndTheirFailures) {
  int n = 0;
  CTString str;
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_pcl->bHListeRubriqueDebogueur(L"CLIENT", n, str, &clErreur));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(m_clNom.m_nLectures, 0);
  m_qb.m_sListeRubriquesDino = L"CHAMP\tA\tB\tC\t2";
  // A native record object lists its record's items; once its record has
  // ended nothing is listed.
  test::CComposanteTST clTST;
  test::CObjetTST clObjet(clTST.pclClasse(0));
  CObjetDINO* pclEnregistrement = clObjet.pclDINO();
  ASSERT_TRUE(m_pcl->bHListeRubriqueDebogueur(pclEnregistrement, n, str, &clErreur));
  EXPECT_EQ(std::wstring(str.pszGet()), L"CHAMP[1]\r\nCHAMP[2]");
  EXPECT_EQ(n, 2);
  clObjet.m_clComposante.Termine();
  EXPECT_FALSE(m_pcl->bHListeRubriqueDebogueur(pclEnregistrement, n, str, &clErreur));
  pclEnregistrement->vRelease();
  for (const wchar_t* psz : {L"bHOuvre", L"bHListeRubrique"}) {
    m_qb.m_sEchec = psz;
    EXPECT_FALSE(m_pcl->bHListeRubriqueDebogueur(L"CLIENT", n, str, &clErreur)) << psz;
  }
}

// The dump: an outer section, the state section with its five values (a
// failed read written as 0 with its bit clear), the sources' count and
// each source's record.
TEST_F(DebogueurQB, TheDumpOfAContextWritesItsStateThenItsSources) {
  m_qb.m_qwNumEnr = 0x100000002ull;
  m_qb.m_bEnDehors = true;
  m_qb.m_bTrouve = true;
  m_qb.m_nErreurDebogueur = 70004;
  m_qb.m_sErreurDebogueur = L"Erreur";
  m_qb.m_sEchec = L"bHTrouve";
  CDumpBuffer clDump(nullptr);
  EXPECT_EQ(m_pcl->eSauveDumpDebogage(clDump), 0);
  EXPECT_EQ(m_qb.m_nDebogage, 0);
  const u64 nTaille = clDump.dwGetOffset();
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr), nTaille);
  const unsigned int nFinEtat = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  u32 nLu = 0, nDehors = 0, nTrouve = 7, nErreur = 0;
  u64 qwNumero = 0;
  clDump >> nLu >> qwNumero >> nDehors >> nTrouve >> nErreur;
  CTString strTexte;
  clDump >> strTexte;
  EXPECT_EQ(nLu, 0x1Bu);  // all but the found state
  EXPECT_EQ(qwNumero, 0x100000002ull);
  EXPECT_EQ(nDehors, 1u);
  EXPECT_EQ(nTrouve, 0u);
  EXPECT_EQ(nErreur, 70004u);
  EXPECT_EQ(std::wstring(strTexte.pszGet()), L"Erreur");
  EXPECT_EQ(clDump.dwGetOffset(), nFinEtat);
  u32 nSources = 0;
  clDump >> nSources;
  EXPECT_EQ(nSources, 1u);
  // The source: its identity, its properties, its four values.
  const unsigned int nFinSource = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  const unsigned int nFinIdentite = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  CTString strNom;
  u32 nGenre = 0, nZero = 1;
  clDump >> strNom >> nGenre >> nZero;
  EXPECT_EQ(std::wstring(strNom.pszGet()), L"CLIENT");
  EXPECT_EQ(nGenre, 1u);
  EXPECT_EQ(nZero, 0u);
  EXPECT_EQ(clDump.dwGetOffset(), nFinIdentite);
  CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));  // properties
  u32 nValeurs = 0;
  clDump >> nValeurs;
  EXPECT_EQ(nValeurs, 4u);
  CVJBufferMark::s_ReadEndMark(&clDump, nFinSource);
  EXPECT_EQ(clDump.dwGetOffset(), nTaille);
}

TEST_F(DebogueurQB, AnItemGoneIsSkippedAndAnEngineErrorEndsTheDump) {
  CDBGRubriqueQB cl;
  cl.m_strNom.Set(L"DISPARUE");
  CDumpBuffer clDump(nullptr);
  EXPECT_EQ(cl.eSauveDumpDebogage(clDump, L"CLIENT", m_pcl), 0);
  EXPECT_EQ(clDump.dwGetOffset(), 0u);  // nothing written
  m_qb.m_sEchec = L"eExternalGetItemData";
  cl.m_strNom.Set(L"NOM");
  EXPECT_EQ(cl.eSauveDumpDebogage(clDump, L"CLIENT", m_pcl), 1);
  EXPECT_EQ(clDump.dwGetOffset(), 0u);
}

TEST(DebogueurQBListe, ItemsAndTheirDimensions) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  struct {
    const wchar_t* pszMoteur;
    const wchar_t* pszListe;
    int nNombre;
  } const tabCas[] = {
      {L"", L"", 0},
      {L"A", L"A", 1},                                   // no dimension field: 1
      {L"A\t\t\t\t0", L"A", 1},                          // 0: 1
      {L"A\t\t\t\tx", L"A", 1},                          // unreadable: 1
      {L"A\t\t\t\t2\r\n\r\nB\t\t\t\t1", L"A[1]\r\nA[2]\r\nB", 3},  // an empty line is skipped
      {L"A\t\t\t\t99999", L"A", 1},                      // beyond the bound: 1
  };
  for (const auto& cas : tabCas) {
    CTString str;
    EXPECT_EQ(nConstruitListeRubriqueDebogueur(cas.pszMoteur, str, nullptr, nullptr, nullptr), cas.nNombre)
        << cas.pszMoteur;
    EXPECT_EQ(std::wstring(str.pszGet() != nullptr ? str.pszGet() : L""), cas.pszListe) << cas.pszMoteur;
  }
}

}  // namespace
}  // namespace vj
