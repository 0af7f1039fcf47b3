// The registry of declared properties: families by component, lookups by
// number and by name, the machine's own family with its names from the
// messages, the generic properties and their options, the per-element
// capabilities and the walk of a family.
#include "vm/components/CGestComposante.h"

#include <gtest/gtest.h>

#include <vector>

#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

// One name per language, indexed 0 to 2. Two properties registered with this same table share one
// generic property, even when they come from different components, and the option-merging test
// relies on that.
const wchar_t* const kNomsLargeur[] = {L"Largeur", L"Width", L"Largo"};

TEST(CGestComposante, FamiliesOfTheComponents) {
  struct {
    int nComposante;
    // Pairs of component number and family. The numbers follow no order, so the mapping can't be
    // computed from them; -1 marks a component that has no family.
    int nFamille;
  } cas[] = {{0, 2}, {7, 1}, {1, 3}, {21, 4}, {31, 5}, {36, 6}, {43, 7}, {6, 8}, {2, -1}, {59, -1}};
  for (const auto& c : cas) EXPECT_EQ(CGestComposante::s_nFamilleComposante(c.nComposante), c.nFamille);
  CGestComposante cl;
  const wchar_t* tab[] = {L"X", nullptr, nullptr};
  // Component 59 has no family, so the registration is refused with null although the name and
  // type are usable. Callers must test the result before using it.
  EXPECT_EQ(cl.pclAjoutePropriete(59, 0, 1, CTypeCommun(8), nullptr, 0, tab), nullptr);
}

TEST(CGestComposante, TheMachinesOwnPropertiesByNumberAndByName) {
  // This is the process-wide registry, so the test only reads it. The tests that add properties
  // build a registry of their own and leave this one unchanged.
  CGestComposante& cl = CGestComposante::s_clGet();
  CCommonProperty* pcl = cl.pclGetPropriete(FAMILLEPROP_VM, 9);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vwGetFullType(), 121);
  EXPECT_EQ(pcl->vnGetNumeroDLL(), 0);
  EXPECT_EQ(pcl->vnGetOptionKL(), 0u);
  // The options are 64 bits wide. The shift binds tighter than the OR, so 0x80 lands in the high
  // word, and the u64 is needed because shifting a 32-bit value by 32 is undefined.
  EXPECT_EQ(cl.pclGetPropriete(FAMILLEPROP_VM, 12)->vnGetOptionKL(), 0x00200000u | u64{0x80} << 32);
  // Out-of-range requests give null: a number past the declared ones, a negative number, and a
  // family value beyond those the components map to.
  EXPECT_EQ(cl.pclGetPropriete(FAMILLEPROP_VM, 44), nullptr);
  EXPECT_EQ(cl.pclGetPropriete(FAMILLEPROP_VM, -1), nullptr);
  EXPECT_EQ(cl.pclGetPropriete(static_cast<eFAMILLEPROP>(9), 0), nullptr);

  // Names compare in their standard form (no case, no accents).
  const CNomStandardPile clAnnee(L"année");
  CCommonProperty* pclAnnee = cl.pclGetCommonPropertyFamille(FAMILLEPROP_VM, clAnnee);
  ASSERT_NE(pclAnnee, nullptr);
  // Zero is a valid property number here, so absence has to be read from the null pointer and not
  // from the number.
  EXPECT_EQ(pclAnnee->nGetPropriete(), 0);
  EXPECT_STREQ(pclAnnee->pszGetNom(ELANGUEKL_DEFAUT), L"Annee");
  EXPECT_EQ(cl.pclGetCommonPropertyFamille(FAMILLEPROP_VM, CNomStandardPile(L"Inconnue")), nullptr);
  EXPECT_EQ(cl.pclGetCommonPropertyFamille(FAMILLEPROP_VM, CNomStandardPile(L"")), nullptr);
  // Property 25 makes its generic property forced generic.
  CGenericProperty* pclDefaut = cl.pclGetGenericProperty(CNomStandardPile(L"Defaut"));
  ASSERT_NE(pclDefaut, nullptr);
  EXPECT_TRUE(pclDefaut->vbForceGenerique());
  EXPECT_FALSE(cl.pclGetGenericProperty(CNomStandardPile(L"X"))->vbForceGenerique());
}

TEST(CGestComposante, CapabilitiesKindsAndNamesOfAComponentsProperty) {
  CGestComposante cl;
  const u8 tabElements[] = {0x08, 0x00, 0x0C, 0x04};  // matrix cells: 8 readable, 4 writable
  // Component 1 belongs to family 3, the window family. The 4 is the length of the capability
  // table and the final 17 comes back unchanged as the assistance index.
  CCommonProperty* pcl = cl.pclAjoutePropriete(1, 0x1234, 254, CTypeCommun(61), tabElements, 4, kNomsLargeur, 17);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->veGetFamille(), FAMILLEPROP_FENETRE);
  EXPECT_EQ(pcl->veGetPropriete(), 5);  // the treatment of a window object
  EXPECT_EQ(pcl->vnGetIndiceAssistance(), 17);
  // The element number indexes the capability bytes. Element 2 holds 0x0C, which is 0x08 | 0x04,
  // so it is both readable and writable; element 1 holds 0 and counts as absent. Element 200 lies
  // past the 4 bytes and must answer false rather than read beyond them.
  struct {
    unsigned short nElement;
    bool bExiste, bLecture, bEcriture;
  } cas[] = {{0, true, true, false}, {1, false, false, false}, {2, true, true, true},
             {3, true, false, true}, {200, false, false, false}};
  for (const auto& c : cas) {
    EXPECT_EQ(pcl->vbExisteElement(c.nElement), c.bExiste) << c.nElement;
    EXPECT_EQ(pcl->vbCanReadElement(c.nElement), c.bLecture) << c.nElement;
    EXPECT_EQ(pcl->vbCanWriteElement(c.nElement), c.bEcriture) << c.nElement;
  }
  // Neither whole-property answer holds for a mixed table: elements 2 and 3 are writable, so it
  // isn't read-only, and elements 0 and 2 are readable, so it isn't write-only.
  EXPECT_FALSE(pcl->vbLectureSeulementTout());
  EXPECT_FALSE(pcl->vbEcritureSeulementTout());
  EXPECT_STREQ(pcl->vpszGetNom(static_cast<ELangueKL>(1)), L"Width");
  EXPECT_STREQ(pcl->vpszGetNom(ELANGUEKL_DEFAUT), L"Largeur");
  // Asked for its own family, a family property answers with itself; for another family it gives
  // null and does not look up a sibling.
  EXPECT_EQ(pcl->vpiGetPropertyFamille(FAMILLEPROP_FENETRE), pcl);
  EXPECT_EQ(pcl->vpiGetPropertyFamille(FAMILLEPROP_ETAT), nullptr);
  EXPECT_FALSE(pcl->vbExisteType_OBSOLETE());

  // The kinds of the families' special properties.
  EXPECT_EQ(CCommonProperty::s_eGenre(FAMILLEPROP_FENETRE, 305), 9);
  EXPECT_EQ(CCommonProperty::s_eGenre(FAMILLEPROP_FENETRE, 304), 8);
  EXPECT_EQ(CCommonProperty::s_eGenre(FAMILLEPROP_ETAT, 93), 5);
  EXPECT_EQ(CCommonProperty::s_eGenre(FAMILLEPROP_ETAT, 254), 0);
  // Read-only and write-only as a whole.
  const u8 tabLecture[] = {0x08};
  EXPECT_TRUE(cl.pclAjoutePropriete(21, 0, 3, CTypeCommun(8), tabLecture, 1, nullptr)->vbLectureSeulementTout());
  const u8 tabEcriture[] = {0x04};
  EXPECT_TRUE(cl.pclAjoutePropriete(21, 0, 4, CTypeCommun(8), tabEcriture, 1, nullptr)->vbEcritureSeulementTout());
  // A property without a name is found by number only.
  EXPECT_NE(cl.pclGetPropriete(FAMILLEPROP_ETAT, 3), nullptr);
  // Generic properties are keyed by name, so an unnamed property has none and this pointer must be
  // tested. Its own name still reads as an empty string, not null.
  EXPECT_EQ(cl.pclGetPropriete(FAMILLEPROP_ETAT, 3)->pclGetGenerique(), nullptr);
  EXPECT_STREQ(cl.pclGetPropriete(FAMILLEPROP_ETAT, 3)->pszGetNom(ELANGUEKL_DEFAUT), L"");
}

TEST(CGestComposante, GenericPropertiesMergeTheirOptions) {
  CGestComposante cl;
  // The first family property gives the options (minus its own bits).
  CCommonProperty* pcl1 = cl.pclAjoutePropriete(1, 0x00F00F0F | u64{0x5} << 32, 10, CTypeCommun(8), nullptr, 0,
                                                kNomsLargeur);
  CGenericProperty* pclGenerique = pcl1->pclGetGenerique();
  ASSERT_NE(pclGenerique, nullptr);
  EXPECT_EQ(pclGenerique->vnGetOptionKL(), 0x00300F0Du | u64{0x5} << 32);
  // A second one with fewer bits reduces them; families 5 to 7 drop 0x200 too.
  CCommonProperty* pcl2 = cl.pclAjoutePropriete(31, 0x0000030D | u64{0x4} << 32, 11, CTypeCommun(8), nullptr, 0,
                                                kNomsLargeur);
  EXPECT_EQ(pcl2->pclGetGenerique(), pclGenerique);
  EXPECT_EQ(pclGenerique->vnGetOptionKL(), 0x0000010Du | u64{0x4} << 32);
  EXPECT_EQ(pclGenerique->vnGetNbProperty_OBSOLETE(), 2);
  EXPECT_EQ(pclGenerique->vpiGetPropertyFamille(FAMILLEPROP_5), pcl2);
  // Family 0 is accepted although no property was registered under it, while the family of
  // component 21, equally without one, is refused.
  EXPECT_TRUE(pclGenerique->bVerifieTypeFamille(FAMILLEPROP_0));
  EXPECT_TRUE(pclGenerique->bVerifieTypeFamille(FAMILLEPROP_FENETRE));
  EXPECT_FALSE(pclGenerique->bVerifieTypeFamille(FAMILLEPROP_ETAT));
  EXPECT_FALSE(pclGenerique->vbVisibleGlobal());  // bit 0 of the options is set
  EXPECT_STREQ(pclGenerique->vpszGetNom(), L"Largeur");
  EXPECT_STREQ(pclGenerique->vpszGetTabNom()[2], L"Largo");
  EXPECT_EQ(pclGenerique->veGetLangue_OBSOLETE(), -1);

  // A native class's property: the options merge, the generic is native.
  pclGenerique->SetProprieteDINO(0x1);
  EXPECT_TRUE(pclGenerique->vbProprieteDINO());
  EXPECT_EQ(pclGenerique->vnGetOptionKL(), 0x1u);

  // A generic property without family properties reads and writes nothing.
  const wchar_t* tab[] = {nullptr, nullptr, nullptr};
  CGenericProperty clVide(tab);
  // With no family property to contradict them, both answers are true at once, so neither proves
  // that the property can be read or written.
  EXPECT_TRUE(clVide.vbLectureSeulementTout());
  EXPECT_TRUE(clVide.vbEcritureSeulementTout());
  EXPECT_STREQ(clVide.vpszGetNom(), L"");
  EXPECT_EQ(clVide.veGetPropriete(FAMILLEPROP_VM), 0);
}

TEST(CGestComposante, TheWalkOfAFamilyStopsWhenTheVisitorAsks) {
  CGestComposante cl;
  // Registered as 7, 2, 5 but visited as 2, 5, 7: the walk follows the property numbers, not the
  // order of registration.
  for (u16 n : {7, 2, 5}) cl.pclAjoutePropriete(43, 0, n, CTypeCommun(8), nullptr, 0, nullptr);
  struct CVisiteur : CVisiteurProprieteKL {
    int veVisitePropriete(ILangagePropriete* pi) override {
      // The number is recorded before the stop test, so the property that ends the walk is itself
      // in the list. Returning 0 continues; the 1 stops the walk and becomes its result.
      tab.push_back(pi->vwGetNumProp());
      return pi->vwGetNumProp() == nArret ? 1 : 0;
    }
    std::vector<int> tab;
    // No property is numbered -1, so by default the walk runs to its end.
    int nArret = -1;
  } clVisiteur;
  EXPECT_EQ(clVisiteur.vnGetVersionCVisiteurPropriete(), 1);
  EXPECT_EQ(cl.veVisiteProprieteFamille(FAMILLEPROP_7, &clVisiteur), 0);
  EXPECT_EQ(clVisiteur.tab, (std::vector<int>{2, 5, 7}));
  clVisiteur.tab.clear();
  clVisiteur.nArret = 5;
  EXPECT_EQ(cl.veVisiteProprieteFamille(FAMILLEPROP_7, &clVisiteur), 1);
  EXPECT_EQ(clVisiteur.tab, (std::vector<int>{2, 5}));
  // A family with no property returns 0, the same result as a completed walk.
  EXPECT_EQ(cl.veVisiteProprieteFamille(FAMILLEPROP_8, &clVisiteur), 0);
}

TEST(CGestComposante, TheWalkOfGenericPropertiesOfAFamilyAndTheirTypes) {
  CGestComposante cl;
  const wchar_t* tabA[] = {L"Alpha", nullptr, nullptr};
  const wchar_t* tabB[] = {L"Beta", nullptr, nullptr};
  const wchar_t* tabC[] = {L"Gamma", nullptr, nullptr};
  // Number 1 is Beta and number 2 is Alpha, so number order and name order differ. The walk below
  // yields Alpha first, and Gamma stays out because component 31 belongs to family 5.
  cl.pclAjoutePropriete(21, 0, 1, CTypeCommun(0x108), nullptr, 0, tabB);
  cl.pclAjoutePropriete(21, 0, 2, CTypeCommun(8), nullptr, 0, tabA);
  cl.pclAjoutePropriete(31, 0, 3, CTypeCommun(8), nullptr, 0, tabC);
  std::vector<std::wstring> tab;
  // The Next call receives no position, so the progress of the walk is kept between calls and must
  // be started by the First call.
  for (CGenericProperty* pcl = cl.pclGetFirstPropertyFamille(FAMILLEPROP_ETAT); pcl != nullptr;
       pcl = cl.pclGetNextPropertyFamille(FAMILLEPROP_ETAT)) {
    tab.emplace_back(pcl->vpszGetNom());
  }
  EXPECT_EQ(tab, (std::vector<std::wstring>{L"Alpha", L"Beta"}));
  EXPECT_EQ(cl.pclGetNextPropertyFamille(FAMILLEPROP_ETAT), nullptr);  // ended
  EXPECT_NE(cl.pclGetFirstPropertyFamille(FAMILLEPROP_5), nullptr);
  EXPECT_EQ(cl.wGetTypePropriete(FAMILLEPROP_ETAT, 1), 8);  // bit 8 aside
  // An unregistered number gives type 0, with no error raised.
  EXPECT_EQ(cl.wGetTypePropriete(FAMILLEPROP_ETAT, 9), 0);
}

}  // namespace
}  // namespace vj
