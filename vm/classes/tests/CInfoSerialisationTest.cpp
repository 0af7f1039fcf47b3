// Serialisation names: a member's serialisation-name attribute (a text)
// replaces its declared name; the standard form and both XML encodings are
// made once and kept, the same cache for threads that ask together; a class
// names itself in XML by its own name.
#include "vm/classes/CInfoSerialisation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "vm/classes/CClassElem.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/classes/CKLClass.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

// Kind under which these tests store the serialisation name. It must be the kind that
// pszGetNomSerialisation looks up, otherwise "qty" and "order" would never replace the declared
// names.
constexpr auto kNOM_SERIALISATION = IAttributExtension::ETypeAttribut{26};

class CInfoSerialisationTest : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  // Declared after the allocator whose address it takes: members are built in order and destroyed
  // in reverse, so the installer is gone before the allocator is.
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
};

TEST_F(CInfoSerialisationTest, AMembersTextAttributeNamesItForSerialisation) {
  CNomStandardPile clNom(L"Quantité");
  CInfoMembre clSans(nullptr, clNom, accespoo::kPUBLIC, CTypeCommun(), 0);
  EXPECT_STREQ(clSans.pszGetNomSerialisation(), L"Quantité");
  EXPECT_STREQ(CInfoSerialisation::s_pszGetNomUtilisateur(clSans), L"Quantité");
  // Windows-1252 keeps é as one byte, UTF-8 as two.
  EXPECT_STREQ(CInfoSerialisation::s_pszGetNomXML(clSans, CInfoSerialisation::ENCODAGE_1252), "Quantit\xE9");
  // Asked of the same member just after the 1252 form, so one encoding's kept text must not be
  // returned for the other.
  EXPECT_STREQ(CInfoSerialisation::s_pszGetNomXML(clSans, CInfoSerialisation::ENCODAGE_UTF8), "Quantit\xC3\xA9");

  // A fresh member, given its attributes before any name is asked of it, since the forms are kept
  // once made.
  CInfoMembre clAvec(nullptr, clNom, accespoo::kPUBLIC, CTypeCommun(), 0);
  // An attribute of another kind comes first, so the search has to match on the kind and not take
  // the first attribute it meets.
  clAvec.clAttributs.AjouteAttributBooleen(IAttributExtension::ETypeAttribut{19});
  clAvec.clAttributs.AjouteAttributChaine(kNOM_SERIALISATION, L"qty");
  EXPECT_STREQ(CInfoSerialisation::s_pszGetNomUtilisateur(clAvec), L"qty");
  EXPECT_STREQ(CInfoSerialisation::s_pszGetNomXML(clAvec, CInfoSerialisation::ENCODAGE_UTF8), "qty");
  // The expected text comes from SetStandard itself, so the check holds whatever the mapping does
  // to "qty".
  CTString strStandard;
  strStandard.SetStandard(L"qty");
  EXPECT_STREQ(CInfoSerialisation::s_pszGetNomStandard(clAvec), strStandard.pszGet());

  // A boolean attribute of that kind names nothing.
  CInfoMembre clBooleen(nullptr, clNom, accespoo::kPUBLIC, CTypeCommun(), 0);
  clBooleen.clAttributs.AjouteAttributBooleen(kNOM_SERIALISATION);
  EXPECT_STREQ(clBooleen.pszGetNomSerialisation(), L"Quantité");
}

TEST_F(CInfoSerialisationTest, ThreadsThatAskTogetherShareOneCache) {
  CNomStandardPile clNom(L"Membre");
  CInfoMembre clMembre(nullptr, clNom, accespoo::kPUBLIC, CTypeCommun(), 0);
  // Sized before the threads start: each one writes only its own element and the vector never
  // reallocates, so no lock is needed.
  std::vector<const char*> tab(8, nullptr);
  std::vector<std::thread> tabThreads;
  for (std::size_t i = 0; i < tab.size(); ++i) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    tabThreads.emplace_back(
        [&, i] { tab[i] = CInfoSerialisation::s_pszGetNomXML(clMembre, CInfoSerialisation::ENCODAGE_UTF8); });
  }
  // All are joined before tab is read, and before the locals they hold by reference go away.
  for (auto& t : tabThreads) t.join();
  // EXPECT_EQ on char pointers compares addresses: two buffers with the same text would fail here.
  for (const char* psz : tab) EXPECT_EQ(psz, tab[0]);
  EXPECT_STREQ(tab[0], "Membre");
}

TEST_F(CInfoSerialisationTest, AClassIsNamedInXmlByItsOwnName) {
  test::CClasseDeuxMembres clClasse(L"");
  EXPECT_STREQ(CInfoSerialisation::s_pszGetNomXML(clClasse, CInfoSerialisation::ENCODAGE_UTF8), "");
  test::CClasseDeuxMembres clNommee(L"Commande");
  clNommee.clGetAttributsClasse().AjouteAttributChaine(kNOM_SERIALISATION, L"order");
  // Shows that the attribute was found, so "Commande" below means that the XML name passes over
  // it.
  EXPECT_STREQ(clNommee.pszGetNomSerialisation(), L"order");
  EXPECT_STREQ(CInfoSerialisation::s_pszGetNomXML(clNommee, CInfoSerialisation::ENCODAGE_1252), "Commande");
  EXPECT_STREQ(CInfoSerialisation::s_pszGetNomXML(clNommee, CInfoSerialisation::ENCODAGE_UTF8), "Commande");
}

}  // namespace
}  // namespace vj
