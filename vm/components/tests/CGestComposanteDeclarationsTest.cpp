// The registry's tables of declared functions, constants and variables:
// names by language, sorted lookups, prefix ranges, groups, elements, flags
// of targets and components, merges, and the common properties that a
// component's access matrix lets through.
#include <gtest/gtest.h>

#include "include/STKLFonction.h"
#include "util/errors/ModuleInfo.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/IVisiteurElementKL.h"
#include "vm/module/CComposanteVM.h"
#include "include/IKLComposante.h"
#include "include/ILangageCommun.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

// Component 5: four functions, two constants, two variables.
const STKLFonction gtabFonctionA[] = {
    {"Groupe.Somme", "Group.Sum", "\xE6\xB1\x82\xE5\x92\x8C", 0x400, 0, 5, 0, nullptr},
    {"D\xC3\xA9" "clare", "Declare", nullptr, 0x200, 1, 5, 0, nullptr},
    {"Alpha", "Alpha", nullptr, 0, 2, 5, 0, nullptr},
    {"SeulFr", "OnlyFr", nullptr, STKLFonction::kFLAG_FRANCAIS, 3, 5, 0, nullptr},
};
// The two languages sort these entries differently: ctDeux comes before ctUn, but ctOne before
// ctTwo. The first entry is therefore at index 1 in French and at index 0 in English, and a test
// that reads by index must use the order of its language.
const STKLConstante gtabConstanteA[] = {
    {{"ctUn", "ctOne", nullptr}, 0, 1, 5},
    {{"ctDeux", "ctTwo", nullptr}, 0, 2, 5},
};
// The second variable is flagged as unavailable. It still takes a place in the sorted tables, in
// prefix ranges and in visits, but a search or an access by index gives a null entry for it.
const STKLVariable gtabVariableA[] = {
    {{"gVisible", "gVisible", nullptr}, 0, 0, 5, 0},
    {{"gAbsente", "gMissing", nullptr}, 0, 0, 5, STKLVariable::kINDISPONIBLE},
};

// Entry function of the fake component: a code asks for one fact. Tables come back as pointers and
// counts as integers cast to pointers, so the null of the default case also reads as a count of 0.
// Each count must follow its array by hand (4 functions, 2 constants, 2 variables), since a larger
// one would make the reader run past the end.
void* InfoA(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{10});
    case 4: return const_cast<char*>("aide-a.chm");
    case 23: return const_cast<STKLConstante*>(gtabConstanteA);
    case 24: return reinterpret_cast<void*>(std::intptr_t{2});
    case 25: return const_cast<STKLVariable*>(gtabVariableA);
    case 26: return reinterpret_cast<void*>(std::intptr_t{2});
    case 33: return const_cast<STKLFonction*>(gtabFonctionA);
    case 34: return reinterpret_cast<void*>(std::intptr_t{4});
    default: return nullptr;
  }
}

// Component 6: "Alpha" again, and one of its own.
const STKLFonction gtabFonctionB[] = {
    {"alpha", "alpha", nullptr, 0x10, 0, 6, 0, nullptr},
    {"Beta", "Beta", nullptr, 0, 1, 6, 0, nullptr},
};
// Answers only the format and the functions: component 6 has no constants, no variables and no
// help file of its own.
void* InfoB(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{10});
    case 33: return const_cast<STKLFonction*>(gtabFonctionB);
    case 34: return reinterpret_cast<void*>(std::intptr_t{2});
    default: return nullptr;
  }
}

// googletest builds a new fixture object for each test, so each one starts with a fresh registry
// and may declare components for other targets without touching its neighbours.
class Registre : public ::testing::Test {
 protected:
  // Loading gives the registry a reader for each component but declares no name: the tests that
  // need the sorted tables call _AjouteComposante themselves, then Tri. A failed ASSERT here keeps
  // the test body from running on a registry without readers.
  void SetUp() override {
    ASSERT_TRUE(m_cl.bChargeComposante(5, &InfoA, false));
    ASSERT_TRUE(m_cl.bChargeComposante(6, &InfoB, false));
  }
  CGestComposante m_cl;
};

TEST_F(Registre, NamesStandInTheTablesOfTheirLanguagesSortedIgnoringCaseAndAccents) {
  m_cl._AjouteComposante(5, 0, false, 0, 0);
  // The index checks and name searches below rely on this sort. Before it the entries stand in the
  // order of their declaration, with Groupe.Somme first.
  m_cl.Tri();
  // French: four functions; English: three (one is French only); Chinese: one.
  EXPECT_EQ(m_cl.nGetNb(DECL_FONCTION, 0), 4);
  EXPECT_EQ(m_cl.nGetNb(DECL_FONCTION, 1), 3);
  // The Chinese table is empty although Groupe.Somme carries a Chinese text. That text is reached
  // through the entry itself, by vpszGetNomFonction with language 2, and not by an index in this
  // table.
  EXPECT_EQ(m_cl.nGetNb(DECL_FONCTION, 2), 0);
  EXPECT_EQ(m_cl.pstGetDesc(DECL_FONCTION, 0, 0)->tabNom[0], L"Alpha");
  EXPECT_EQ(m_cl.pstGetDesc(DECL_FONCTION, 1, 0)->tabNom[0], L"D\u00E9clare");
  EXPECT_EQ(m_cl.pstGetDesc(DECL_FONCTION, 2, 0)->tabNom[0], L"Groupe.Somme");

  const STKLFonction* pst = nullptr;
  int nIdentifiant = -1;
  // Neither case nor accent counts: DECLARE reaches the entry whose French name has an accent on
  // its second letter. The identifier returned is 1, which is also the position of the entry in
  // its component's table.
  ASSERT_TRUE(m_cl.bChercheFonction(L"DECLARE", pst, nIdentifiant));
  EXPECT_EQ(pst, &gtabFonctionA[1]);
  EXPECT_EQ(nIdentifiant, 1);
  ASSERT_TRUE(m_cl.bChercheFonction(L"group.sum", pst, nIdentifiant));  // found in English
  EXPECT_EQ(pst, &gtabFonctionA[0]);
  // The entry has an English name, but its kFLAG_FRANCAIS keeps that name out of the English
  // table, so a search by name misses it. Asking for the English name by component and position
  // still gives it.
  EXPECT_FALSE(m_cl.bChercheFonction(L"OnlyFr", pst, nIdentifiant));
  EXPECT_FALSE(m_cl.bChercheFonction(L"Inconnue", pst, nIdentifiant));

  // A variable that is not available is found but not given.
  const STKLVariable* pstVariable = &gtabVariableA[0];
  // The pointer starts on a valid entry so that the null checked next must have been written by
  // the search. The return value only says that the name is known: a caller has to test the
  // pointer as well.
  EXPECT_TRUE(m_cl.bChercheVariable(L"gAbsente", pstVariable));
  EXPECT_EQ(pstVariable, nullptr);
  EXPECT_TRUE(m_cl.bChercheVariable(L"gvisible", pstVariable));
  EXPECT_EQ(pstVariable, &gtabVariableA[0]);
  const STKLConstante* pstConstante = nullptr;
  EXPECT_TRUE(m_cl.bChercheConstante(L"ctTwo", pstConstante));
  EXPECT_EQ(pstConstante, &gtabConstanteA[1]);
}

TEST_F(Registre, PrefixRangesGroupsAndElements) {
  m_cl._AjouteComposante(5, 0, false, 0, 0);
  m_cl.Tri();
  int nPremier = -1;
  int nDernier = -1;
  // Both bounds are inclusive indexes in the sorted table of the language asked for. Only Alpha
  // begins with "al", so first and last are both 0.
  ASSERT_TRUE(m_cl.bFourchette(DECL_FONCTION, L"al", nPremier, nDernier, 0));
  EXPECT_EQ(nPremier, 0);
  EXPECT_EQ(nDernier, 0);
  // In English the prefix covers ctOne and ctTwo, the whole table, hence 0 to 1. The capitals of
  // the prefix make no difference.
  ASSERT_TRUE(m_cl.bFourchette(DECL_CONSTANTE, L"CT", nPremier, nDernier, 1));
  EXPECT_EQ(nPremier, 0);
  EXPECT_EQ(nDernier, 1);
  EXPECT_FALSE(m_cl.bFourchette(DECL_FONCTION, L"Zz", nPremier, nDernier, 0));
  EXPECT_FALSE(m_cl.bFourchette(DECL_FONCTION, L"A", nPremier, nDernier, 2));  // empty table

  // Groups: once per kind, in each language that names one.
  EXPECT_EQ(m_cl.tabGroupe(DECL_FONCTION), (std::vector<std::wstring>{L"Groupe", L"Group"}));
  EXPECT_TRUE(m_cl.bGroupeExiste(DECL_FONCTION, L"GROUPE"));
  // Groups are kept by kind: Groupe comes from the function Groupe.Somme, so the same text is
  // unknown among the constants.
  EXPECT_FALSE(m_cl.bGroupeExiste(DECL_CONSTANTE, L"Groupe"));
  // Elements: one per mapped name, holding the first description of the kind.
  const STElementKL* pcl = m_cl.pclGetElementKL(L"declare");
  ASSERT_NE(pcl, nullptr);
  // tabPremier is indexed by kind, and a kind that does not use the name stays null. A reader of
  // an element must therefore test the slot before following it.
  EXPECT_EQ(pcl->tabPremier[DECL_FONCTION]->tabCible[0], &gtabFonctionA[1]);
  EXPECT_EQ(pcl->tabPremier[DECL_CONSTANTE], nullptr);
  EXPECT_EQ(m_cl.pclGetElementKL(L"Inconnu"), nullptr);
}

TEST_F(Registre, FlagsOfANewDescriptionAndOfAMerge) {
  // No sort here on purpose of the indexes below: they follow the declaration order, so 0 is
  // Groupe.Somme and 1 is the accented Declare. After Tri, index 0 would be Alpha.
  m_cl._AjouteComposante(5, 0, true, 0, 0);
  // Entry 0x400: the default row of target 0, bit 10 sets bit 13 (any
  // component but the listed ones); bit 9 clear: target 3 takes the entry;
  // high bit 0 is there.
  const STDescElement* pst = m_cl.pstGetDesc(DECL_FONCTION, 0, 0);
  ASSERT_NE(pst, nullptr);
  // The default row gives bits 26 to 32, that is 0x1FC000000. The entry brings bit 10 (0x400),
  // which adds bit 13 (0x2000): 0x1FC000000 + 0x2000 + 0x400 = 0x1FC002400.
  EXPECT_EQ(pst->nFlags, 0x1FC002400ull);
  EXPECT_EQ(pst->tabCible[3], &gtabFonctionA[0]);
  EXPECT_EQ(pst->tabCible[7], &gtabFonctionA[0]);
  // Entry 0x200: bit 9 stays, target 3 is the entry as for every target.
  EXPECT_EQ(m_cl.pstGetDesc(DECL_FONCTION, 1, 0)->nFlags, 0x1FC000200ull);

  // Component 6 for target 2: "alpha" merges with "Alpha" (the table keeps
  // one description), "Beta" is new.
  const int nAvant = m_cl.nGetNb(DECL_FONCTION, 0);
  m_cl._AjouteComposante(6, 2, true, 0x1000, 0);
  EXPECT_EQ(m_cl.nGetNb(DECL_FONCTION, 0), nAvant + 1);
  // Beta was appended after the sorted or unsorted names already there, so the tables are put in
  // order again before the searches by name.
  m_cl.Tri();
  const STDescElement* pstAlpha = m_cl.pstChercheDesc(DECL_FONCTION, L"Alpha");
  ASSERT_NE(pstAlpha, nullptr);
  // A merge replaces the entry of the target being added and leaves the others: target 0 keeps the
  // function of component 5 while target 2 now has that of component 6. The same name can thus
  // lead to different functions, and pChercheDescCible picks one by target.
  EXPECT_EQ(pstAlpha->tabCible[0], &gtabFonctionA[2]);
  EXPECT_EQ(pstAlpha->tabCible[2], &gtabFonctionB[0]);
  EXPECT_EQ(m_cl.pChercheDescCible(DECL_FONCTION, L"Alpha", 2), &gtabFonctionB[0]);
  // The entry of component 6 without bit 9 also gives target 3.
  EXPECT_EQ(pstAlpha->tabCible[3], &gtabFonctionB[0]);
  // 0x1FC000000 ANDed with target 2's row (0xFFFFFFFE3FFFFFFF), then the
  // extra flags.
  EXPECT_EQ(pstAlpha->nFlags, 0x3C000000ull | 0x1000);
  // Beta: new for target 2: its default row, with every target.
  const STDescElement* pstBeta = m_cl.pstChercheDesc(DECL_FONCTION, L"beta");
  ASSERT_NE(pstBeta, nullptr);
  // The entry's own flags are 0, so the row and the extra flags make up the whole value:
  // 0x3C00001C | 0x1000 = 0x3C00101C.
  EXPECT_EQ(pstBeta->nFlags, 0x3C00001Cull | 0x1000);  // bit 9 cleared by target 3
  // Unlike Alpha, Beta had no earlier description to keep, so even target 0 receives the entry
  // although the component was added for target 2.
  EXPECT_EQ(pstBeta->tabCible[0], &gtabFonctionB[1]);
}

TEST_F(Registre, ConstantsByIdentifierAndNamesInTheInternalLanguage) {
  m_cl._AjouteComposante(5, 0, false, 0, 0);
  m_cl.Tri();
  // The identifier is taken from the entry rather than written as a number, so the test does not
  // depend on how nIdentifiant forms it.
  const STDescElement* pst = m_cl.vpstGetConstante(gtabConstanteA[1].nIdentifiant());
  ASSERT_NE(pst, nullptr);
  EXPECT_EQ(pst->tabNom[0], L"ctDeux");
  EXPECT_EQ(m_cl.vpstGetConstante(12345), nullptr);

  // The internal language is a static shared by the whole program, so it must be put back for the
  // tests that follow. The checks in between are EXPECT and not ASSERT: a failed ASSERT would
  // leave the function before the value is restored.
  const int nAvant = CInformationDLL::ms_nLangueInterne;
  CInformationDLL::ms_nLangueInterne = 4;
  EXPECT_STREQ(m_cl.vpszGetNomFonction(&gtabFonctionA[0], ELANGUEKL_DEFAUT), L"\u6C42\u548C");
  CInformationDLL::ms_nLangueInterne = 9;
  EXPECT_STREQ(m_cl.vpszGetNomFonction(&gtabFonctionA[0], ELANGUEKL_DEFAUT), L"Group.Sum");
  CInformationDLL::ms_nLangueInterne = nAvant;
  EXPECT_STREQ(m_cl.vpszGetNomFonction(5, 1, 0), L"D\u00E9clare");
  // Position 9 is past the four functions of component 5, and the next line asks for a language
  // that does not exist. Both give an empty text, not null.
  EXPECT_STREQ(m_cl.vpszGetNomFonction(5, 9, 0), L"");
  EXPECT_STREQ(m_cl.vpszGetNomFonction(5, 1, 3), L"");
  EXPECT_STREQ(m_cl.vpszGetNomConstante(&gtabConstanteA[0], static_cast<ELangueKL>(1)), L"ctOne");
  EXPECT_STREQ(m_cl.vpszGetNomVariable(&gtabVariableA[1], static_cast<ELangueKL>(1)), L"gMissing");
  // Component 6 was loaded but not declared in this test, so the count comes from its reader and
  // not from the sorted tables. A number above 255 has no reader and counts 0.
  EXPECT_EQ(m_cl.nGetNbFonctionComposante(6), 2);
  EXPECT_EQ(m_cl.nGetNbFonctionComposante(300), 0);
  // The help text of the declaring component.
  EXPECT_STREQ(m_cl.pszGetFichierAide(L"Alpha"), L"aide-a.chm");
  EXPECT_STREQ(m_cl.pszGetFichierAide(L"Inconnue"), L"");
}

TEST_F(Registre, VisitsOfTheDeclaredElementsByFilter) {
  m_cl._AjouteComposante(5, 0, false, 0, 0);
  m_cl.Tri();
  // Records each visited element as a letter for its kind and its English name, so that one vector
  // shows the order and the extent of a visit. Setting sArret to one of these texts stops the
  // visit there.
  struct CVisiteur final : IVisiteurElementKL {
    int veVisiteFonction(const STDescElement& st) override { return Note(L"F " + st.tabNom[1]); }
    int veVisiteConstante(const STDescElement& st) override { return Note(L"C " + st.tabNom[1]); }
    int veVisiteVariable(const STDescElement& st) override { return Note(L"V " + st.tabNom[1]); }
    int veVisitePropriete(CGenericProperty&) override { return Note(L"P"); }
    int veVisiteClasse(CClasseDINOExec&) override { return Note(L"K"); }
    int veVisiteProprieteDINO(const STElementDINO&) override { return Note(L"p"); }
    int veVisiteAccesseurDINO(const STElementDINO&) override { return Note(L"a"); }
    int Note(std::wstring s) {
      // Compared before the move, since s must not be read for its text once it has been moved
      // into the vector.
      const bool bArret = s == sArret;
      tab.push_back(std::move(s));
      return bArret ? kARRET : kCONTINUE;
    }
    std::vector<std::wstring> tab;
    std::wstring sArret;
  } clVisiteur;
  // English: constants then variables, sorted.
  EXPECT_EQ(m_cl.veVisiteElementFiltre(clVisiteur, 1, 0x2 | 0x4), 0);
  EXPECT_EQ(clVisiteur.tab, (std::vector<std::wstring>{L"C ctOne", L"C ctTwo", L"V gMissing", L"V gVisible"}));
  clVisiteur.tab.clear();
  clVisiteur.sArret = L"F Declare";
  // The stop is reported as 2. The element that asked for it is already recorded, so Declare is
  // the last text and Group.Sum, the third English function, is never reached.
  EXPECT_EQ(m_cl.veVisiteElementKL(clVisiteur, 1), 2);
  EXPECT_EQ(clVisiteur.tab, (std::vector<std::wstring>{L"F Alpha", L"F Declare"}));
}

TEST(CGestComposanteLecteurs, NumbersAbove255AndEntriesMissingHaveNoReader) {
  CGestComposante cl;
  // A refused load returns false and registers no reader, so the caller must test the result
  // before using the component.
  EXPECT_FALSE(cl.bChargeComposante(256, &InfoA, false));
  EXPECT_FALSE(cl.bChargeComposante(9, nullptr, false));
  EXPECT_EQ(cl.pclGetInfoComposante(9), nullptr);
}

// Component 7 (family 1): three properties; the access matrix lets the
// first be read, grants nothing to the second, and the third is left out
// unless everything is loaded.
const STKLPropriete gtabProprieteQB[] = {
    {{"Somme", "somme", nullptr}, 0, 8, 40, 7, 0},
    {{"Rien", "Nothing", nullptr}, 0, 8, 41, 7, 0},
    {{"Cachee", "Hidden", nullptr}, 0x800, 8, 42, 7, 0},
};
// Three rows of two columns, one row for each property in table order; the column count is the
// answer to code 14. Property 40 has {0, 8}, 41 has {0, 0} and 42 has {4, 8}. Adding a property
// means adding a row.
const std::uint8_t gtabAccesQB[] = {0, 8, 0, 0, 4, 8};
// Counts the requests for the property table, which shows whether a second load reads the
// component again.
int gnAppelsProprietes = 0;
void* InfoQB(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{10});
    case 13: return const_cast<std::uint8_t*>(gtabAccesQB);
    case 14: return reinterpret_cast<void*>(std::intptr_t{2});
    case 35: ++gnAppelsProprietes; return const_cast<STKLPropriete*>(gtabProprieteQB);
    case 36: return reinterpret_cast<void*>(std::intptr_t{3});
    default: return nullptr;
  }
}

TEST(CGestComposanteLecteurs, CommonPropertiesOfAComponentOnceWithTheirNames) {
  // Other tests load this fake too and raise the counter, so it restarts from 0 here and the
  // result does not depend on the order of the tests.
  gnAppelsProprietes = 0;
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(7, &InfoQB, true));
  ASSERT_TRUE(cl.bChargeComposante(7, &InfoQB, true));  // once
  EXPECT_EQ(gnAppelsProprietes, 1);
  // The reader is filed under its family as well as its number: component 7 serves family
  // FAMILLEPROP_QB, and both ways lead to the same object.
  CInfoComposante* pclLecteur = cl.pclGetLecteurFamille(FAMILLEPROP_QB);
  ASSERT_NE(pclLecteur, nullptr);
  EXPECT_EQ(pclLecteur, cl.pclGetInfoComposante(7));
  EXPECT_NE(cl.pclGetPropriete(FAMILLEPROP_QB, 40), nullptr);
  EXPECT_EQ(cl.pclGetPropriete(FAMILLEPROP_QB, 41), nullptr);  // no right in any column
  EXPECT_EQ(cl.pclGetPropriete(FAMILLEPROP_QB, 42), nullptr);  // 0x800 without load-all
  // The two properties left out do not count for the maximum: it is 40 although the table goes up
  // to 42.
  EXPECT_EQ(pclLecteur->nGetMaxPropriete(), 40);
  EXPECT_EQ(pclLecteur->pclGetProprieteParNumero(40), cl.pclGetPropriete(FAMILLEPROP_QB, 40));
  EXPECT_EQ(pclLecteur->pclGetProprieteParNumero(41), nullptr);
  // "somme" is "Somme" again ignoring case: only the French name files it.
  CCommonProperty* pcl = cl.pclGetCommonPropertyFamille(FAMILLEPROP_QB, CNomStandardPile(L"SOMME"));
  ASSERT_NE(pcl, nullptr);
  // The name was searched in capitals and leads to the property by its French name; the number 40
  // proves that it is the first entry.
  EXPECT_EQ(pcl->nGetPropriete(), 40);

  // Loading everything keeps the flagged one.
  CGestComposante clTout(0, true);
  ASSERT_TRUE(clTout.bChargeComposante(7, &InfoQB, false));
  // Loading everything lifts the 0x800 exclusion. Property 42 also has rights in its row of the
  // matrix, so nothing else holds it back.
  EXPECT_NE(clTout.pclGetPropriete(FAMILLEPROP_QB, 42), nullptr);
  // One meaning of a matrix cell for the reader and the property: 8
  // readable, 4 writable. Row {0, 8}: read-only, readable in column 1 only.
  CCommonProperty* pcl40 = cl.pclGetPropriete(FAMILLEPROP_QB, 40);
  // The "Tout" questions look at the whole row. No cell of {0, 8} has the write bit 4 and one has
  // the read bit 8, so the property is read-only as a whole.
  EXPECT_TRUE(pcl40->vbLectureSeulementTout());
  EXPECT_FALSE(pcl40->vbEcritureSeulementTout());
  // A cell of 0 grants neither right, and the property then does not exist for that column, even
  // though it does for column 1.
  EXPECT_FALSE(pcl40->vbExisteElement(0));
  EXPECT_TRUE(pcl40->vbCanReadElement(1));
  EXPECT_FALSE(pcl40->vbCanWriteElement(1));
  // Row {4, 8}: writable in column 0, readable in column 1.
  CCommonProperty* pcl42 = clTout.pclGetPropriete(FAMILLEPROP_QB, 42);
  EXPECT_TRUE(pcl42->vbCanWriteElement(0));
  EXPECT_FALSE(pcl42->vbCanReadElement(0));
  EXPECT_TRUE(pcl42->vbCanReadElement(1));
  // One column writes and the other reads, so the row as a whole is neither read-only nor
  // write-only.
  EXPECT_FALSE(pcl42->vbLectureSeulementTout());
  EXPECT_FALSE(pcl42->vbEcritureSeulementTout());
  EXPECT_EQ(CInfoComposante::s_eGetFamille(7), 1);
  EXPECT_EQ(CInfoComposante::s_eGetFamille(2), 0);
  EXPECT_EQ(CInfoComposante::s_nGetComposante(8), 6);
  // Families 0 and 12 lead to no component. The answer is -1 and not 0, because 0 is a possible
  // component number.
  EXPECT_EQ(CInfoComposante::s_nGetComposante(0), -1);
  EXPECT_EQ(CInfoComposante::s_nGetComposante(12), -1);
}

TEST(CGestComposanteLecteurs, PropertyNamesOnDemandOnlyForTheirComponents) {
  // Component 7 is named on demand: its names come with the first query.
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(7, &InfoQB, false));
  // This check has to come before any question about a name: the next call loads the names and
  // would change the answer.
  EXPECT_FALSE(cl.pclGetInfoComposante(7)->bNomsProprieteCharges());
  EXPECT_STREQ(cl.pszGetNomProprieteFamille(FAMILLEPROP_QB, 40, 0), L"Somme");
  EXPECT_STREQ(cl.pszGetNomProprieteFamille(FAMILLEPROP_QB, 40, 1), L"somme");
  EXPECT_STREQ(cl.vpszGetNomPropriete(&gtabProprieteQB[0], static_cast<ELangueKL>(0)), L"Somme");
  // The same names for the other libraries, as texts the registry keeps.
  IInformationComposante& clInfo = cl;
  EXPECT_STREQ(clInfo.vpszGetNomPropriete(&gtabProprieteQB[0], static_cast<ELangueKL>(1)), L"somme");
  // The entry does hold the name "Rien", but the matrix grants it no right, so the property was
  // never registered and its name is not given.
  EXPECT_STREQ(clInfo.vpszGetNomPropriete(&gtabProprieteQB[1], static_cast<ELangueKL>(0)), L"");
  EXPECT_STREQ(clInfo.vpszGetNomPropriete(nullptr, ELANGUEKL_DEFAUT), L"");
  EXPECT_STREQ(cl.pszGetNomProprieteFamille(FAMILLEPROP_QB, 41, 0), L"");
  // Null and empty differ here: null says that the family has no reader, empty that the reader
  // does not have the property. A caller must test for null before reading the text.
  EXPECT_EQ(cl.pszGetNomProprieteFamille(FAMILLEPROP_ETAT, 40, 0), nullptr);  // no reader
  // Component 36 is not: without names at load its property has none.
  CGestComposante cl36;
  // The same tables serve another component number, so the difference in the results comes from
  // the number and not from the data.
  ASSERT_TRUE(cl36.bChargeComposante(36, &InfoQB, false));
  EXPECT_STREQ(cl36.pszGetNomProprieteDLL(36, 40, 0), L"");
  // Only the names are missing: the property itself is registered and can be found by its number.
  EXPECT_NE(cl36.pclGetPropriete(FAMILLEPROP_6, 40), nullptr);
  // An explicit request for the names does not help either: for this component the choice made at
  // load is final.
  cl36.ChargeNomPropriete();
  EXPECT_STREQ(cl36.pszGetNomProprieteDLL(36, 40, 0), L"");
  // With names at load it has them.
  CGestComposante cl36Noms;
  ASSERT_TRUE(cl36Noms.bChargeComposante(36, &InfoQB, true));
  EXPECT_STREQ(cl36Noms.pszGetNomProprieteDLL(36, 40, 0), L"Somme");
}

TEST_F(Registre, TheOtherLibrariesFaceNamesEachKindOfEntryInSlotOrder) {
  // Nothing is declared or sorted in this test: the names asked for below come from the readers,
  // by entry or by position, so loading the components is enough.
  ASSERT_TRUE(m_cl.bChargeComposante(7, &InfoQB, false));
  // The calls go through the base interface, as other libraries make them. Its methods are
  // resolved by their place in the virtual table, so changing their order would break those
  // callers.
  IInformationComposante* pi = &m_cl;
  ASSERT_EQ(m_cl.vpiGetIInformationComposante(), pi);
  // A function by its entry, and by component and position.
  EXPECT_STREQ(pi->vpszGetNomFonction(&gtabFonctionA[1], static_cast<ELangueKL>(0)), L"D\u00E9clare");
  EXPECT_STREQ(pi->vpszGetNomFonction(&gtabFonctionA[0], static_cast<ELangueKL>(2)), L"\u6C42\u548C");
  EXPECT_STREQ(pi->vpszGetNomFonction(&gtabFonctionB[1], static_cast<ELangueKL>(1)), L"Beta");
  // Component, position in that component's table, then language; the position does not follow the
  // sorted order.
  EXPECT_STREQ(pi->vpszGetNomFonctionNumero(5, 1, static_cast<ELangueKL>(1)), L"Declare");
  EXPECT_STREQ(pi->vpszGetNomFonctionNumero(6, 0, static_cast<ELangueKL>(0)), L"alpha");
  // Constants, variables and properties by their entries.
  EXPECT_STREQ(pi->vpszGetNomConstante(&gtabConstanteA[1], static_cast<ELangueKL>(0)), L"ctDeux");
  EXPECT_STREQ(pi->vpszGetNomConstante(&gtabConstanteA[0], static_cast<ELangueKL>(1)), L"ctOne");
  EXPECT_STREQ(pi->vpszGetNomVariable(&gtabVariableA[0], static_cast<ELangueKL>(0)), L"gVisible");
  EXPECT_STREQ(pi->vpszGetNomVariable(&gtabVariableA[1], static_cast<ELangueKL>(0)), L"gAbsente");
  EXPECT_STREQ(pi->vpszGetNomPropriete(&gtabProprieteQB[0], static_cast<ELangueKL>(0)), L"Somme");
  EXPECT_STREQ(pi->vpszGetNomPropriete(&gtabProprieteQB[0], static_cast<ELangueKL>(1)), L"somme");
  // The internal language chooses for -1: 12 French, 4 Chinese, else English.
  const int nAvant = CInformationDLL::ms_nLangueInterne;
  CInformationDLL::ms_nLangueInterne = 12;
  EXPECT_STREQ(pi->vpszGetNomFonctionNumero(5, 0, ELANGUEKL_DEFAUT), L"Groupe.Somme");
  EXPECT_STREQ(pi->vpszGetNomConstante(&gtabConstanteA[0], ELANGUEKL_DEFAUT), L"ctUn");
  EXPECT_STREQ(pi->vpszGetNomVariable(&gtabVariableA[1], ELANGUEKL_DEFAUT), L"gAbsente");
  EXPECT_STREQ(pi->vpszGetNomPropriete(&gtabProprieteQB[0], ELANGUEKL_DEFAUT), L"Somme");
  CInformationDLL::ms_nLangueInterne = 9;
  EXPECT_STREQ(pi->vpszGetNomFonction(&gtabFonctionA[1], ELANGUEKL_DEFAUT), L"Declare");
  EXPECT_STREQ(pi->vpszGetNomVariable(&gtabVariableA[1], ELANGUEKL_DEFAUT), L"gMissing");
  // Restores the shared static for the following tests. No ASSERT stands between the change and
  // this line, so it is always reached.
  CInformationDLL::ms_nLangueInterne = nAvant;

  // Anything missing gives an empty text, never null.
  const STKLFonction stFonctionSansLecteur{"X", "X", nullptr, 0, 0, 9, 0, nullptr};
  // These entries have names, but they belong to component 9, for which this registry has no
  // reader. The names in the entry are not used as a fallback: the answer is an empty text.
  const STKLConstante stConstanteSansLecteur{{"cX", "cX", nullptr}, 0, 1, 9};
  const STKLVariable stVariableSansLecteur{{"vX", "vX", nullptr}, 0, 0, 9, 0};
  const STKLPropriete stProprieteSansLecteur{{"pX", "pX", nullptr}, 0, 8, 40, 9, 0};
  EXPECT_STREQ(pi->vpszGetNomFonction(nullptr, ELANGUEKL_DEFAUT), L"");
  EXPECT_STREQ(pi->vpszGetNomFonction(&stFonctionSansLecteur, static_cast<ELangueKL>(0)), L"");
  EXPECT_STREQ(pi->vpszGetNomFonction(&gtabFonctionA[1], static_cast<ELangueKL>(2)), L"");  // no Chinese name
  EXPECT_STREQ(pi->vpszGetNomFonction(&gtabFonctionA[1], static_cast<ELangueKL>(3)), L"");  // no such language
  EXPECT_STREQ(pi->vpszGetNomFonctionNumero(5, 4, static_cast<ELangueKL>(0)), L"");
  EXPECT_STREQ(pi->vpszGetNomFonctionNumero(9, 0, static_cast<ELangueKL>(0)), L"");
  EXPECT_STREQ(pi->vpszGetNomFonctionNumero(300, 0, static_cast<ELangueKL>(0)), L"");
  EXPECT_STREQ(pi->vpszGetNomConstante(nullptr, ELANGUEKL_DEFAUT), L"");
  EXPECT_STREQ(pi->vpszGetNomConstante(&stConstanteSansLecteur, static_cast<ELangueKL>(0)), L"");
  EXPECT_STREQ(pi->vpszGetNomConstante(&gtabConstanteA[0], static_cast<ELangueKL>(2)), L"");
  EXPECT_STREQ(pi->vpszGetNomVariable(nullptr, ELANGUEKL_DEFAUT), L"");
  EXPECT_STREQ(pi->vpszGetNomVariable(&stVariableSansLecteur, static_cast<ELangueKL>(0)), L"");
  EXPECT_STREQ(pi->vpszGetNomVariable(&gtabVariableA[0], static_cast<ELangueKL>(3)), L"");
  EXPECT_STREQ(pi->vpszGetNomPropriete(nullptr, ELANGUEKL_DEFAUT), L"");
  EXPECT_STREQ(pi->vpszGetNomPropriete(&stProprieteSansLecteur, static_cast<ELangueKL>(0)), L"");
  // Left out by the access matrix, so its name is not given although the entry and the reader
  // exist.
  EXPECT_STREQ(pi->vpszGetNomPropriete(&gtabProprieteQB[1], static_cast<ELangueKL>(0)), L"");
  // A native object's properties and accessors have no names.
  EXPECT_STREQ(pi->vpszGetNomProprieteObjet(5, 0, 0, static_cast<ELangueKL>(0)), L"");
  EXPECT_STREQ(pi->vpszGetNomProprieteObjet(7, 1, 40, ELANGUEKL_DEFAUT), L"");
  EXPECT_STREQ(pi->vpszGetNomAccesseurObjet(5, 0, 0, static_cast<ELangueKL>(0)), L"");
  EXPECT_STREQ(pi->vpszGetNomAccesseurObjet(7, 1, 40, ELANGUEKL_DEFAUT), L"");
  // The texts live as long as the registry: the same text again.
  const wchar_t* pszPremier = pi->vpszGetNomConstante(&gtabConstanteA[1], static_cast<ELangueKL>(0));
  ASSERT_NE(pszPremier, nullptr);
  EXPECT_STREQ(pszPremier, L"ctDeux");
  // Compares addresses and not texts: the second request must return the stored text. Other
  // libraries may hold the pointer while the registry lives, so the text may be neither freed nor
  // rebuilt on a later call.
  EXPECT_EQ(pi->vpszGetNomConstante(&gtabConstanteA[1], static_cast<ELangueKL>(0)), pszPremier);
}


// ---- the faces that other components call by slot

TEST_F(Registre, TheCompilersFaceGivesVersionsAndTheOtherFaces) {
  IKLComposante* pi = &m_cl;
  EXPECT_EQ(pi->nGetVersion(), 12);
  EXPECT_EQ(pi->nGetCompatSince(), 9);
  EXPECT_EQ(pi->nGetDllNum(), 0);
  EXPECT_EQ(pi->veGetProduitVersionSpeciale(), 15);
  // The registry is a member of the fixture. If Release destroyed it, the calls that follow and
  // the end of the test would use a dead object.
  pi->Release();  // the machine owns the registry: nothing happens
  // The expected pointer is cast to the interface because a base of a class with several bases can
  // have an address of its own. Comparing with the plain address of the registry as another type
  // would not test the right thing.
  EXPECT_EQ(pi->piGetLangageCommun(), static_cast<ILangageCommun*>(&m_cl));
  EXPECT_EQ(pi->vpiGetIInformationComposante(), static_cast<IInformationComposante*>(&m_cl));
  EXPECT_EQ(pi->vpiGetInfoComposante(5), m_cl.pclGetInfoComposante(5));
  EXPECT_EQ(pi->vpiGetInfoComposante(9), nullptr);
  EXPECT_EQ(pi->vpiGetInfoComposante(300), nullptr);
  // Two readers are already loaded, yet the count is 0: it belongs to the table of components that
  // is set up separately, not to the readers.
  EXPECT_EQ(pi->vnGetNbComposante(), 0);  // before the compiler's tables are set up
}

TEST_F(Registre, TheCompilersFaceLooksUpEachKindByNameIndexAndTarget) {
  m_cl._AjouteComposante(5, 0, false, 0, 0);
  m_cl.Tri();
  IKLComposante* pi = &m_cl;
  // Sizes by kind and language.
  struct STTaille {
    int nLangue, nFonction, nConstante, nVariable;
  };
  // Language 2 is valid but its tables are empty, while language 3 does not exist. Both must give
  // 0, so a caller can loop on the count without testing the language first.
  for (const STTaille& st : {STTaille{0, 4, 2, 2}, STTaille{1, 3, 2, 2}, STTaille{2, 0, 0, 0}, STTaille{3, 0, 0, 0}}) {
    EXPECT_EQ(pi->nGetNbFonction(st.nLangue), st.nFonction) << st.nLangue;
    EXPECT_EQ(pi->nGetNbConstante(st.nLangue), st.nConstante) << st.nLangue;
    EXPECT_EQ(pi->nGetNbVariable(st.nLangue), st.nVariable) << st.nLangue;
  }
  // By index: the target-0 entry of the sorted tables (French: Alpha,
  // Declare, Groupe.Somme, SeulFr; gAbsente, gVisible).
  EXPECT_EQ(pi->pstGetFonctionEx(0, 0), &gtabFonctionA[2]);
  EXPECT_EQ(pi->pstGetFonctionEx(3, 0), &gtabFonctionA[3]);
  // One past the last of the four French functions; the next line uses a language out of range.
  // Both are answered with null.
  EXPECT_EQ(pi->pstGetFonctionEx(4, 0), nullptr);
  EXPECT_EQ(pi->pstGetFonctionEx(0, 7), nullptr);
  EXPECT_EQ(pi->pstGetConstanteEx(1, 1), &gtabConstanteA[1]);
  // Index 0 is a real place in the table, held by gAbsente, so null does not mark the end. A loop
  // has to run up to nGetNbVariable and skip the null entries.
  EXPECT_EQ(pi->pstGetVariableEx(0, 0), nullptr);  // gAbsente is not available
  EXPECT_EQ(pi->pstGetVariableEx(1, 0), &gtabVariableA[0]);
  EXPECT_EQ(pi->pstGetDescFonction(1, 0)->tabNom[0], L"D\u00E9clare");
  EXPECT_EQ(pi->pstGetDescConstante(0, 0)->tabNom[0], L"ctDeux");  // "ctDeux" < "ctUn"
  EXPECT_EQ(pi->pstGetDescVariable(1, 1)->tabNom[1], L"gVisible");
  // Index, language, then target. This is Groupe.Somme, whose bit 9 is clear, so target 3 holds
  // the entry itself.
  EXPECT_EQ(pi->pstGetDescFonctionCible(2, 0, 3), &gtabFonctionA[0]);
  EXPECT_EQ(pi->pstGetDescConstanteCible(1, 1, 6), &gtabConstanteA[1]);
  // Targets go from 0 to 7; 8 here and -1 below fall outside on each side and give null.
  EXPECT_EQ(pi->pstGetDescVariableCible(0, 0, 8), nullptr);  // no target 8
  // By name, French then English then Chinese.
  EXPECT_EQ(pi->pstChercheDescFonction(L"GROUP.SUM"), pi->pstGetDescFonction(2, 0));
  // The name is English and the index French, and the pointers are equal: the tables of the
  // languages share one description. ctOne is the English name of ctUn, which comes second in
  // French.
  EXPECT_EQ(pi->pstChercheDescConstante(L"ctone"), pi->pstGetDescConstante(1, 0));
  EXPECT_EQ(pi->pstChercheDescVariable(L"Inconnue"), nullptr);
  EXPECT_EQ(pi->pstChercheDescFonctionCible(L"alpha", 5), &gtabFonctionA[2]);
  EXPECT_EQ(pi->pstChercheDescConstanteCible(L"ctUn", 0), &gtabConstanteA[0]);
  EXPECT_EQ(pi->pstChercheDescVariableCible(L"gVisible", -1), nullptr);
  const STKLFonction* pstFonction = nullptr;
  int nIdentifiant = -1;
  ASSERT_TRUE(pi->bChercheFonction(L"declare", pstFonction, nIdentifiant));
  EXPECT_EQ(pstFonction, &gtabFonctionA[1]);
  EXPECT_EQ(nIdentifiant, 1);
  const STKLConstante* pstConstante = nullptr;
  ASSERT_TRUE(pi->bChercheConstante(L"CTDEUX", pstConstante));
  EXPECT_EQ(pstConstante, &gtabConstanteA[1]);
  // Starts on a valid entry, so that the null found afterwards can only come from the search.
  const STKLVariable* pstVariable = &gtabVariableA[0];
  EXPECT_TRUE(pi->bChercheVariable(L"gMissing", pstVariable));
  EXPECT_EQ(pstVariable, nullptr);
  // The identifier and the name must lead to the same description object, not just to equal
  // contents.
  EXPECT_EQ(pi->vpstGetConstante(gtabConstanteA[0].nIdentifiant()), pi->pstChercheDescConstante(L"ctUn"));
  EXPECT_EQ(pi->vpstGetConstante(77), nullptr);
}

TEST_F(Registre, TheCompilersFaceGivesRangesGroupsElementsNamesAndHelp) {
  m_cl._AjouteComposante(5, 0, false, 0, 0);
  m_cl.Tri();
  IKLComposante* pi = &m_cl;
  // One prefix search: the kind chooses the method (0 functions, 1 constants, 2 variables), and
  // the two bounds are the inclusive indexes expected.
  struct STFourchette {
    int nGenre;
    const wchar_t* pszPrefixe;
    int nLangue;
    bool bTrouve;
    int nPremier, nDernier;
  };
  // The empty prefix covers the whole table, so the three English functions give 0 to 2. "ctt"
  // leaves only ctTwo, at index 1, and "g" takes in gAbsente although it is unavailable. The rows
  // with -1 expect no range.
  const STFourchette tab[] = {
      {0, L"d\u00E9", 0, true, 1, 1}, {0, L"", 1, true, 0, 2},     {0, L"Zz", 0, false, -1, -1},
      {1, L"CT", 1, true, 0, 1},     {1, L"ctt", 1, true, 1, 1}, {2, L"g", 0, true, 0, 1},
      {2, L"g", 2, false, -1, -1},
  };
  for (const STFourchette& st : tab) {
    int nPremier = -1;
    int nDernier = -1;
    bool b = false;
    switch (st.nGenre) {
      case 0: b = pi->bFourchetteFoncEx(st.pszPrefixe, nPremier, nDernier, st.nLangue); break;
      case 1: b = pi->bFourchetteConstEx(st.pszPrefixe, nPremier, nDernier, st.nLangue); break;
      default: b = pi->bFourchetteVarEx(st.pszPrefixe, nPremier, nDernier, st.nLangue); break;
    }
    EXPECT_EQ(b, st.bTrouve) << st.pszPrefixe;
    // The bounds are compared only after a success, so the test requires nothing of their values
    // when no name matches.
    if (b) {
      EXPECT_EQ(nPremier, st.nPremier) << st.pszPrefixe;
      EXPECT_EQ(nDernier, st.nDernier) << st.pszPrefixe;
    }
  }
  // The group is found by its English name without giving a language: the names of all languages
  // stand together for a kind.
  EXPECT_TRUE(pi->bGroupeFonctionExiste(L"group"));
  EXPECT_FALSE(pi->bGroupeConstanteExiste(L"Groupe"));
  EXPECT_FALSE(pi->bGroupeVariableExiste(L"Groupe"));
  const STElementKL* pclElement = pi->pclGetElementKL(L"D\u00C9CLARE");
  ASSERT_NE(pclElement, nullptr);
  // The search by text and the one by standard name must reach the same element, whatever the case
  // and the accent.
  EXPECT_EQ(pi->vpclGetElementKL(CNomStandardPile(L"declare")), pclElement);
  EXPECT_EQ(pi->vpclGetElementKL(CNomStandardPile(L"")), nullptr);
  EXPECT_STREQ(pi->pszGetFichierAide(L"alpha"), L"aide-a.chm");
  EXPECT_STREQ(pi->pszGetFichierAideEx(L"Declare", L"Ensemble"), L"aide-a.chm");
  EXPECT_STREQ(pi->pszGetFichierAideEx(L"Inconnue", nullptr), L"");
  // Registering the component again for another target keeps the text
  // handed out.
  const wchar_t* pszAide = pi->pszGetFichierAide(L"alpha");
  // Callers keep the pointer they were given, so the second registration must not replace the
  // stored text, even by an equal one. Hence the comparison of addresses on the next line.
  m_cl._AjouteComposante(5, 2, true, 0, 0);
  EXPECT_EQ(pi->pszGetFichierAide(L"alpha"), pszAide);
  // Names and descriptions by component and position.
  EXPECT_STREQ(pi->vpszGetNomFonction(5, 0, 1), L"Group.Sum");
  // Read directly from the entry: the English name is given here although kFLAG_FRANCAIS keeps it
  // out of the English table and of the searches by name.
  EXPECT_STREQ(pi->vpszGetNomFonction(5, 3, 1), L"OnlyFr");
  EXPECT_STREQ(pi->vpszGetNomFonction(7, 0, 0), L"");  // no reader
  EXPECT_EQ(pi->vpstGetFonction(5, 1), pi->pstChercheDescFonction(L"Declare"));
  // The four functions hold positions 0 to 3, so 4 is the first one missing; the next line checks
  // a component number below 0.
  EXPECT_EQ(pi->vpstGetFonction(5, 4), nullptr);
  EXPECT_EQ(pi->vpstGetFonction(-1, 0), nullptr);
  // Native classes: component 5 declares none.
  EXPECT_STREQ(pi->vpszGetNomDINO(5, 0, 0), L"");
  EXPECT_STREQ(pi->vpszGetNomProprieteDINO(5, 0, 0, 0), L"");
}

TEST_F(Registre, TheCompilersFaceVisitsByFilterAndFamily) {
  m_cl._AjouteComposante(5, 0, false, 0, 0);
  m_cl.Tri();
  IKLComposante* pi = &m_cl;
  // Counts the visits of the three declared kinds and always goes on. The comma raises the counter
  // first, then gives kCONTINUE as the returned value.
  struct CCompte final : IVisiteurElementKL {
    int veVisiteFonction(const STDescElement&) override { return ++tab[0], kCONTINUE; }
    int veVisiteConstante(const STDescElement&) override { return ++tab[1], kCONTINUE; }
    int veVisiteVariable(const STDescElement&) override { return ++tab[2], kCONTINUE; }
    int veVisitePropriete(CGenericProperty&) override { return kCONTINUE; }
    int veVisiteClasse(CClasseDINOExec&) override { return kCONTINUE; }
    int veVisiteProprieteDINO(const STElementDINO&) override { return kCONTINUE; }
    int veVisiteAccesseurDINO(const STElementDINO&) override { return kCONTINUE; }
    int tab[3] = {};
  } cl;
  EXPECT_EQ(pi->veVisiteElementFiltre(cl, 0, 0x1 | 0x4), 0);
  EXPECT_EQ(cl.tab[0], 4);
  EXPECT_EQ(cl.tab[1], 0);
  // Both variables are counted: a visit also shows the one that is unavailable, so a visitor must
  // check the entry before using it.
  EXPECT_EQ(cl.tab[2], 2);
  EXPECT_EQ(pi->veVisiteElementKL(cl, 1), 0);
  // The counters are not reset between the visits: 4 French functions and 3 English ones make 7.
  // The constants go from 0 to 2, because the first filter left them out.
  EXPECT_EQ(cl.tab[0], 7);
  EXPECT_EQ(cl.tab[1], 2);
  // Language 3 does not exist, so the visit is refused with 2 even when every kind is asked for.
  // The same value reports a stop by the visitor.
  EXPECT_EQ(pi->veVisiteElementFiltre(cl, 3, ~0u), 2);
  // The machine's own properties, family 2, by number.
  struct CProprietes final : CVisiteurProprieteKL {
    // Counts one property and returns 0, which lets the walk go on to the next.
    int veVisitePropriete(ILangagePropriete*) override { return ++n, 0; }
    int n = 0;
  } clProprietes;
  EXPECT_EQ(pi->veVisiteProprieteFamille(FAMILLEPROP_VM, &clProprietes), 0);
  EXPECT_EQ(clProprietes.n, CComposanteVM::kNB_PROPRIETES);
  EXPECT_EQ(pi->veVisiteProprieteFamille(FAMILLEPROP_ETAT, &clProprietes), 0);
  // The count has not moved: a family without properties calls the visitor for nothing and still
  // ends with 0, so it is not an error.
  EXPECT_EQ(clProprietes.n, CComposanteVM::kNB_PROPRIETES);
}

TEST(CGestComposanteLecteurs, TheCommonLanguageFaceGivesGenericPropertiesAndTheirNames) {
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(7, &InfoQB, true));
  ILangageCommun* pi = &cl;
  ILangageProprieteGenerique* piSomme = pi->piGetGenericProperty(L"SOMME");
  ASSERT_NE(piSomme, nullptr);
  // Both faces must give the same object, so that a property obtained from one can be compared by
  // address with that of the other.
  EXPECT_EQ(piSomme, cl.pclGetGenericProperty(CNomStandardPile(L"Somme")));
  EXPECT_EQ(pi->piGetGenericProperty(L"Inconnue"), nullptr);
  EXPECT_EQ(pi->piGetGenericProperty(L""), nullptr);
  // The walk over family 1 gives "Somme" once, then ends.
  EXPECT_EQ(pi->piGetFirstPropertyFamille(FAMILLEPROP_QB), piSomme);
  // The registry keeps the place of the walk between calls. Properties 41 and 42 were left out at
  // load, so nothing follows "Somme". Asking for the first one again starts over.
  EXPECT_EQ(pi->piGetNextPropertyFamille(FAMILLEPROP_QB), nullptr);
  EXPECT_EQ(pi->piGetFirstPropertyFamille(FAMILLEPROP_QB), piSomme);  // restarted
  EXPECT_EQ(pi->piGetFirstPropertyFamille(FAMILLEPROP_ETAT), nullptr);
  // Names by family or component: null without reader, empty without
  // property.
  EXPECT_STREQ(pi->pszGetNomProprieteFamille(FAMILLEPROP_QB, 40, 1), L"somme");
  EXPECT_STREQ(pi->pszGetNomProprieteDLL(7, 40, 0), L"Somme");
  EXPECT_STREQ(pi->pszGetNomProprieteDLL(7, 41, 0), L"");
  // No reader for component 21 gives null. So does a language out of range on the next line,
  // although the reader and the property exist; only a missing property gives an empty text.
  EXPECT_EQ(pi->pszGetNomProprieteDLL(21, 40, 0), nullptr);
  EXPECT_EQ(pi->pszGetNomProprieteDLL(7, 40, 5), nullptr);
  EXPECT_EQ(pi->pszGetNomProprieteFamille(FAMILLEPROP_ETAT, 40, 0), nullptr);
  // The two older walk methods remain callable and find nothing, even with a component loaded, so
  // a caller that still uses them sees an empty list.
  EXPECT_EQ(pi->piGetFirstPropertyDLL_OBSOLETE(), nullptr);
  EXPECT_EQ(pi->piGetNextPropertyDLL_OBSOLETE(), nullptr);
}

}  // namespace
}  // namespace vj
