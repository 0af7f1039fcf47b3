// The debugger's view of the database over the real engine loaded through
// the shop (its files in a private folder): the sources of the file list,
// the item lists with array items and their values, and the dump of a
// database context; over a local engine seam the answers the real engine
// gives on no request (a failed list, read or fetch, a listed name of no
// object, an unreadable item, a native record object of a test
// component).
#include "vm/context/CDBGSourceQB.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

#include "include/IQBItemData.h"
#include "tests/support/RubriqueNeutre.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CXYString.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {
namespace {

// CLIENT {NUM a unique key, NOM a text, Tab an array of 3 integers}; then
// CLIENT of NOM only (another data file).
constexpr const char* kDEBOGUEUR_ANALYSE =
    "analyse D generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n"
    "rubrique CLIENT NOM id=12 type=2 taille=20\n"
    "rubrique CLIENT Tab id=13 type=5 taille=4 elements=3\n";
constexpr const char* kNOM_SEUL_ANALYSE =
    "analyse D generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client2 typebase=100\n"
    "rubrique CLIENT NOM id=12 type=2 taille=20\n";

class DebogueurQB : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_moteur.pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_moteur.OuvreAnalyse(kDEBOGUEUR_ANALYSE));
    IQBContextExtended* pi = m_moteur.pi();
    ASSERT_NO_FATAL_FAILURE(m_moteur.Ajoute(L"CLIENT", {{L"NUM", test::AnyEntier(8, 2)}}));
    ASSERT_TRUE(pi->bHRAZ(L"CLIENT", nullptr));
    const CAny clNum = test::AnyEntier(8, 1);
    const CAny clNom = test::AnyTexte(CXYString<char>("Dupont"));
    ASSERT_TRUE(pi->bHSetItemValue(L"CLIENT", L"NUM", &clNum, -1));
    ASSERT_TRUE(pi->bHSetItemValue(L"CLIENT", L"NOM", &clNom, -1));
    IQBItemData* piTab = nullptr;
    ASSERT_EQ(pi->eExternalGetItemData(L"CLIENT", L"Tab", &piTab), 0);
    for (int k = 1; k <= 3; ++k) {
      const CAny cl = test::AnyEntier(8, static_cast<u64>(100 + k));
      EXPECT_TRUE(piTab->bSetValue(&cl, k, pi->pclGetError())) << m_moteur.nErreur();
    }
    piTab->nExternalRelease();
    ASSERT_TRUE(pi->bHAjoute(L"CLIENT", 0)) << m_moteur.nErreur();
    ASSERT_NO_FATAL_FAILURE(m_moteur.Positionne(L"CLIENT", L"NUM", 1));
    m_pcl = m_moteur.pclContexte();
  }
  // The analysis of that text opened in place of the first, its CLIENT
  // file created if missing.
  void OuvreAutre(const char* pszTexte, const char* pszNom) {
    ASSERT_TRUE(m_moteur.pi()->bHFerme(L"*"));
    const std::wstring s = m_moteur.EcritAnalyse(pszTexte, pszNom);
    ASSERT_TRUE(m_moteur.pi()->bHOuvreAnalyse(s.c_str(), nullptr)) << m_moteur.nErreur();
    ASSERT_TRUE(m_moteur.pi()->bHCreationSiInexistant(L"CLIENT", nullptr)) << m_moteur.nErreur();
  }
  // Outside the debugger state an operation that is no read starts by
  // clearing the engine's error; inside it the error stays.
  bool bHorsDebogueur() {
    IQBContextExtended* pi = m_moteur.pi();
    if (pi->bHOuvre(L"INCONNU", nullptr, 0) || m_moteur.nErreur() == 0) return false;
    if (!pi->bHChangeRep(L"*", m_moteur.clDossier().wChemin().c_str())) return false;
    return m_moteur.nErreur() == 0;
  }
  // The item's external references now.
  int nReferences(const wchar_t* pszRubrique) {
    IQBItemData* pi = nullptr;
    if (m_moteur.pi()->eExternalGetItemData(L"CLIENT", pszRubrique, &pi) != 0 || pi == nullptr) return -1;
    return pi->nExternalRelease();
  }

  test::CEnvironnementVM m_env;
  test::CMoteurReelVM m_moteur{&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH};
  CExecContexteQB* m_pcl = nullptr;
};

TEST_F(DebogueurQB, AnArrayItemIsListedOneLinePerElementWithItsValues) {
  CDBGSourceQB* pclSource = new CDBGSourceQB(L"CLIENT", 1);
  m_pcl->vRemplitRubrique(L"CLIENT", *pclSource, true);
  EXPECT_EQ(std::wstring(pclSource->m_strListe.pszGet()), L"NUM\r\nNOM\r\nTab[1]\r\nTab[2]\r\nTab[3]");
  EXPECT_EQ(pclSource->m_nNbRubrique, 5);  // 1 + 1 + 3
  ASSERT_EQ(pclSource->m_tabRubrique.size(), 5u);
  const wchar_t* tabNoms[] = {L"NUM", L"NOM", L"Tab[1]", L"Tab[2]", L"Tab[3]"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::wstring(pclSource->m_tabRubrique[i]->m_strNom.pszGet()), tabNoms[i]);
  // A text value is its own text; the array's elements are elements 1 to 3.
  EXPECT_EQ(std::wstring(pclSource->m_tabRubrique[1]->m_strValeur.pszGet()), L"Dupont");
  for (int k = 1; k <= 3; ++k) {
    long long ll = 0;
    EXPECT_EQ(pclSource->m_tabRubrique[1 + k]->m_clValeur.nGetINT_64(&ll), 0);
    EXPECT_EQ(ll, 100 + k);
  }
  EXPECT_TRUE(bHorsDebogueur());  // the debugger state was left
  // Rebuilt, the list follows the engine and the values read are kept.
  ASSERT_NO_FATAL_FAILURE(OuvreAutre(kNOM_SEUL_ANALYSE, "b.vjd"));
  m_pcl->vRemplitRubrique(L"CLIENT", *pclSource, true);
  EXPECT_EQ(std::wstring(pclSource->m_strListe.pszGet()), L"NOM");
  EXPECT_EQ(pclSource->m_nNbRubrique, 1);
  EXPECT_EQ(pclSource->m_tabRubrique.size(), 5u);
  pclSource->Release();
}

TEST_F(DebogueurQB, TheSourcesAreTheFilesOfTheList) {
  CTTableauPtr_Release<CDBGSourceQB> tab(4, 4);
  m_pcl->vRemplitSource(tab, nullptr);
  ASSERT_EQ(tab.nGetNbElement(), 1);
  EXPECT_EQ(std::wstring(tab[0]->m_strNom.pszGet()), L"CLIENT");
  EXPECT_EQ(tab[0]->m_eType, 0u);  // engine type 0, a data file
  EXPECT_EQ(tab[0]->m_nNbRubrique, -1);
  EXPECT_TRUE(bHorsDebogueur());
  EXPECT_EQ(CDBGSourceQB::s_eTypeSourceFromTypeQB(8), 1u);
  EXPECT_EQ(CDBGSourceQB::s_eTypeSourceFromTypeQB(9), 2u);
  EXPECT_EQ(CDBGSourceQB::s_eTypeSourceFromTypeQB(0), 0u);
}

TEST_F(DebogueurQB, TheListOfAFileComesWithoutValues) {
  int n = 0;
  CTString str;
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_pcl->bHListeRubriqueDebogueur(L"CLIENT", n, str, &clErreur));
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::wstring(str.pszGet()), L"NUM\r\nNOM\r\nTab[1]\r\nTab[2]\r\nTab[3]");
  // A file the engine does not know: refused.
  EXPECT_FALSE(m_pcl->bHListeRubriqueDebogueur(L"INCONNU", n, str, &clErreur));
}

// The dump: an outer section, the state section with its five values, the
// sources' count and each source's record.
TEST_F(DebogueurQB, TheDumpOfAContextWritesItsStateThenItsSources) {
  bool bDehors = true;
  ASSERT_TRUE(m_moteur.pi()->bHEnDehors(&bDehors, L"CLIENT"));
  long long nNumero = 0;
  ASSERT_TRUE(m_moteur.pi()->bHNumEnr(&nNumero, L"CLIENT"));
  CDumpBuffer clDump(nullptr);
  EXPECT_EQ(m_pcl->eSauveDumpDebogage(clDump), 0);
  EXPECT_TRUE(bHorsDebogueur());
  const u64 nTaille = clDump.dwGetOffset();
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr), nTaille);
  const unsigned int nFinEtat = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  u32 nLu = 0, nDehors = 7, nTrouve = 7, nErreur = 7;
  u64 qwNumero = 0;
  clDump >> nLu >> qwNumero >> nDehors >> nTrouve >> nErreur;
  CTString strTexte;
  clDump >> strTexte;
  EXPECT_EQ(nLu, 0x1Fu);  // every value read
  EXPECT_EQ(qwNumero, static_cast<u64>(nNumero));
  EXPECT_EQ(nDehors, bDehors ? 1u : 0u);
  EXPECT_EQ(nTrouve, 1u);
  EXPECT_EQ(nErreur, 0u);
  EXPECT_EQ(clDump.dwGetOffset(), nFinEtat);
  u32 nSources = 0;
  clDump >> nSources;
  EXPECT_EQ(nSources, 1u);
  // The source: its identity, its properties, its five values.
  const unsigned int nFinSource = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  const unsigned int nFinIdentite = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  CTString strNom;
  u32 nGenre = 0, nZero = 1;
  clDump >> strNom >> nGenre >> nZero;
  EXPECT_EQ(std::wstring(strNom.pszGet()), L"CLIENT");
  EXPECT_EQ(nGenre, 0u);  // a data file
  EXPECT_EQ(nZero, 0u);
  EXPECT_EQ(clDump.dwGetOffset(), nFinIdentite);
  CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));  // properties
  u32 nValeurs = 0;
  clDump >> nValeurs;
  EXPECT_EQ(nValeurs, 5u);
  CVJBufferMark::s_ReadEndMark(&clDump, nFinSource);
  EXPECT_EQ(clDump.dwGetOffset(), nTaille);
}

TEST_F(DebogueurQB, AnItemGoneIsSkippedAndAnEngineErrorEndsTheDump) {
  CDBGRubriqueQB cl;
  cl.m_strNom.Set(L"DISPARUE");
  CDumpBuffer clDump(nullptr);
  EXPECT_EQ(cl.eSauveDumpDebogage(clDump, L"CLIENT", m_pcl), 0);
  EXPECT_EQ(clDump.dwGetOffset(), 0u);  // nothing written
  // An item there: its record.
  cl.m_strNom.Set(L"NOM");
  EXPECT_EQ(cl.eSauveDumpDebogage(clDump, L"CLIENT", m_pcl), 0);
  EXPECT_NE(clDump.dwGetOffset(), 0u);
}

// An item whose property 12 (Tab) or value (NOM) cannot be read.
class CRubriqueIlisible final : public test::CRubriqueNeutre {
 public:
  explicit CRubriqueIlisible(bool bPropriete) : CRubriqueNeutre(L"", 8, 4, 5), m_bPropriete(bPropriete) {}
  bool bGetProperty(int, int, CAny* pcl, CXError*) override {
    *pcl = test::AnyEntier(8, 5);
    return m_bPropriete;
  }

  bool m_bPropriete;
};

// The answers the real engine gives on no request: each list, read or
// fetch fails when named in m_sEchec; the file list is m_sListeFichiers,
// whose names other than CLIENT are no object; an item list is m_sListe;
// the native record's list m_sListeDino; the items, when given, cannot be
// read. Items fetched are counted.
class CMoteurDebogueur final : public test::CQBContextNeutre {
 public:
  ~CMoteurDebogueur() override {
    for (wchar_t* psz : m_tabChaines) delete[] psz;
  }
  CXError* pclGetError() override { return &m_clErreur; }
  int eGetObjectType(const wchar_t* psz) override { return std::wstring(psz) == L"CLIENT" ? 8 : -1; }
  bool bHListeFichier(wchar_t** ppsz, int) override { return bRepond(L"bHListeFichier", m_sListeFichiers, ppsz); }
  bool bHOuvre(const wchar_t*, const wchar_t*, int) override { return m_sEchec != L"bHOuvre"; }
  bool bHListeRubrique(wchar_t** ppsz, const wchar_t*, int) override {
    return bRepond(L"bHListeRubrique", m_sListe, ppsz);
  }
  bool bHListeRubriqueDino(wchar_t** ppsz, void* p, int) override {
    return p != nullptr && bRepond(L"bHListeRubriqueDino", m_sListeDino, ppsz);
  }
  int eExternalGetItemData(const wchar_t*, const wchar_t* pszRubrique, IQBItemData** ppi) override {
    ++m_nRubriques;
    if (m_sEchec == L"eExternalGetItemData") return 2;
    if (!m_bRubriques) return 1;
    CRubriqueIlisible* pcl = std::wstring(pszRubrique) == L"NOM" ? &m_clNom : &m_clTab;
    pcl->ExternalAddRef();
    *ppi = pcl;
    return 0;
  }
  bool bSpecial(void*, void*, void*, int, int, void*) override { return true; }
  bool bHNumEnr(long long* pn, const wchar_t*) override {
    *pn = 0x100000002ll;
    return m_sEchec != L"bHNumEnr";
  }
  bool bHEnDehors(bool* pb, const wchar_t*) override {
    *pb = true;
    return m_sEchec != L"bHEnDehors";
  }
  bool bHTrouve(bool* pb, const wchar_t*) override {
    *pb = true;
    return m_sEchec != L"bHTrouve";
  }
  bool bHErreur(int* pn, int) override {
    *pn = 70004;
    return m_sEchec != L"bHErreur";
  }
  bool bHErreurInfo(wchar_t** ppsz, int) override { return bRepond(L"bHErreurInfo", L"Erreur", ppsz); }
  void FreeMemory(void* p) override {
    auto* psz = static_cast<wchar_t*>(p);
    if (m_tabChaines.erase(psz) != 0) delete[] psz;
  }

  std::wstring m_sEchec;
  std::wstring m_sListeFichiers = L"CLIENT\r\nFANTOME";
  std::wstring m_sListe = L"NOM\tA\tB\tC\t1\r\nTab\tA\tB\tC\t3";
  std::wstring m_sListeDino = L"CHAMP\tA\tB\tC\t2";
  int m_nRubriques = 0;
  bool m_bRubriques = false;  // NOM and Tab given, else no item
  CRubriqueIlisible m_clNom{true};
  CRubriqueIlisible m_clTab{false};

 private:
  bool bRepond(const wchar_t* pszOperation, const std::wstring& s, wchar_t** ppsz) {
    if (m_sEchec == pszOperation) return false;
    auto* psz = new wchar_t[s.size() + 1];
    std::wmemcpy(psz, s.c_str(), s.size() + 1);
    m_tabChaines.insert(psz);
    *ppsz = psz;
    return true;
  }
  CXError m_clErreur{&gstMyModuleInfo0};
  std::set<wchar_t*> m_tabChaines;
};

class DebogueurQBSeam : public ::testing::Test {
 protected:
  DebogueurQBSeam() { m_pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb); }
  ~DebogueurQBSeam() override { m_pcl->LibereReference_PourMacro(nullptr); }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  CMoteurDebogueur m_qb;
  CExecContexteQB* m_pcl = nullptr;
};

TEST_F(DebogueurQBSeam, AFileOfTypeMinusOneIsNoSource) {
  CTTableauPtr_Release<CDBGSourceQB> tab(4, 4);
  m_pcl->vRemplitSource(tab, nullptr);
  ASSERT_EQ(tab.nGetNbElement(), 1);
  EXPECT_EQ(std::wstring(tab[0]->m_strNom.pszGet()), L"CLIENT");
  // A failing list gives no source.
  m_qb.m_sEchec = L"bHListeFichier";
  CTTableauPtr_Release<CDBGSourceQB> tabVide(4, 4);
  m_pcl->vRemplitSource(tabVide, nullptr);
  EXPECT_EQ(tabVide.nGetNbElement(), 0);
}

TEST_F(DebogueurQBSeam, TheListsWithoutValuesAndTheirFailures) {
  int n = 0;
  CTString str;
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_pcl->bHListeRubriqueDebogueur(L"CLIENT", n, str, &clErreur));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(m_qb.m_nRubriques, 0);  // no item fetched, no value read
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

// A failed read of the state is written as 0 with its bit clear.
TEST_F(DebogueurQBSeam, AFailedStateReadIsWrittenAsZero) {
  m_qb.m_sEchec = L"bHTrouve";
  m_qb.m_sListeFichiers.clear();
  CDumpBuffer clDump(nullptr);
  EXPECT_EQ(m_pcl->eSauveDumpDebogage(clDump), 0);
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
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
  u32 nSources = 7;
  clDump >> nSources;
  EXPECT_EQ(nSources, 0u);
}

TEST_F(DebogueurQBSeam, AnItemWithoutPropertyOrValueGivesNoValue) {
  m_qb.m_bRubriques = true;
  CDBGSourceQB* pclSource = new CDBGSourceQB(L"CLIENT", 1);
  m_pcl->vRemplitRubrique(L"CLIENT", *pclSource, true);
  EXPECT_EQ(pclSource->m_nNbRubrique, 4);
  EXPECT_TRUE(pclSource->m_tabRubrique.empty());
  EXPECT_EQ(m_qb.m_clNom.m_nReferences, 1);  // every item given back
  EXPECT_EQ(m_qb.m_clTab.m_nReferences, 1);
  pclSource->Release();
}

TEST_F(DebogueurQBSeam, AnEngineErrorEndsTheDumpOfAnItem) {
  m_qb.m_sEchec = L"eExternalGetItemData";
  CDBGRubriqueQB cl;
  cl.m_strNom.Set(L"NOM");
  CDumpBuffer clDump(nullptr);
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
