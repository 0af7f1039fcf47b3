// The class record read in each layout era, its damaged forms, and the
// lookups over filled descriptions.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ClassesExecution.h"
#include "tests/support/ClassesAssemblees.h"
#include "tests/support/EnvironnementVM.h"
#include "vm/context/CElementExecution.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/EnregistrementClasse.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

using asm_::STClasse;
using asm_::STMembreClasse;

// The type manager of a library file (platform 6).
using CGest = CElementExecution;

// The one offset is written for every platform, so a test that needs a platform to differ changes
// its entry afterwards. A section of -1 means none, and the section attribute is set only from 0
// up.
STMembreClasse Membre(const wchar_t* psz, u8 nAcces, u32 nOffset, i32 nSection = -1) {
  STMembreClasse m;
  m.sNom = psz;
  m.nAcces = nAcces;
  m.wType = 8;
  for (u32& o : m.anOffset) o = nOffset;
  m.nSection = nSection;
  m.bAttributSection = nSection >= 0;
  return m;
}

// A class of two 4-byte members (A at 0, B at 4), one method, one constant
// and one property; sizes 8 on every platform but 1, where they are 24.
STClasse Exemple() {
  // Tests take this valid record and change a few fields, so its values are the baseline for their
  // checks. The property reads as name, code 55, type 8, read access 2, write access 4 and
  // procedure flags 2.
  STClasse st;
  st.sNom = L"Vehicule";
  st.nIdCode = 0x1122334455667788ull;
  for (u32& s : st.anTaille) s = 8;
  st.anTaille[1] = 24;
  st.tabMembre = {Membre(L"A", 2, 0), Membre(L"B", 8, 4)};
  // Platform 1 has B at 16 in an instance of 24 bytes, while the others have it at 4 in 8 bytes.
  // The different numbers reveal which platform's column the reader used.
  st.tabMembre[1].anOffset[1] = 16;
  st.tabMethode.push_back({L"Roule", 77, 0x10000, 2, {}});
  st.tabConstante.push_back({L"MAX", 2, test::AnyEntier(8, 9)});
  st.tabPropriete.push_back({L"Vitesse", 55, 8, 2, 4, 2});
  return st;
}

// Writes the record in the layout of nVersion and reads it back into cl. Writing leaves the
// position at the end of the buffer, so it has to go back to the start before the read. The answer
// is that of the read alone.
bool bLit(CKLCommunClass& cl, const STClasse& st, u16 nVersion, IGestType* piGest) {
  CVJBufferMark b;
  asm_::EcritClasse(b, st, nVersion);
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return cl.bDeserialise(b, 0, piGest);
}

// One row gives the version to write and what must be read back from it. nSectionA is also an
// input: it is put in member A before writing.
struct STEre {
  u16 nVersion;
  i32 nTailleAttendue;
  i32 nOffsetB;
  bool bPropriete;
  i32 nSectionA;
};

class CEreTest : public ::testing::TestWithParam<STEre> {};

// The same class is written in each era and must give the same names, codes and accesses. Only the
// size, B's offset, the properties and the section index depend on the version. For example,
// version 85 gives size 24 and B at 16, and version 86 gives 8 and 4.
TEST_P(CEreTest, LitLeRecordDeSonEre) {
  const STEre& e = GetParam();
  CGest gest;
  STClasse st = Exemple();
  // The row for version 81 expects B at 4, so the offset that Exemple sets apart for platform 1 is
  // brought back in line with the others.
  if (e.nVersion < 85) st.tabMembre[1].anOffset[1] = 4;
  st.tabMembre[0].nSection = e.nSectionA;
  st.tabMembre[0].bAttributSection = e.nVersion >= 90;
  test::CClasseTest cl;
  ASSERT_TRUE(bLit(cl, st, e.nVersion, &gest));
  EXPECT_EQ(std::wstring(cl.clGetNom().pszGet()), L"Vehicule");
  EXPECT_EQ(cl.nGetIdCodeClasse(), 0x1122334455667788ull);
  EXPECT_EQ(cl.nGetTailleInstance(), e.nTailleAttendue);
  ASSERT_EQ(cl.nGetNbMembre(), 2);
  EXPECT_EQ(cl.pclGetMembreIndice(1)->nOffset, e.nOffsetB);
  EXPECT_EQ(cl.pclGetMembreIndice(1)->nAcces, 8);
  // Before 96 the reader must report -1, that is, no section. Only the version 96 row writes an
  // index, 0, and expects it back.
  EXPECT_EQ(cl.pclGetMembreIndice(0)->nIndiceSection, e.nVersion >= 96 ? e.nSectionA : -1);
  ASSERT_EQ(cl.nGetNbMethode(), 1);
  EXPECT_EQ(cl.pclGetMethodeIndice(0)->nIdCode, 77u);
  ASSERT_EQ(cl.nGetNbConstante(), 1);
  i32 n = 0;
  // A return of 0 means the conversion succeeded; the value itself comes back through n.
  EXPECT_EQ(cl.pclGetConstanteIndice(0)->clValeur.nGetINT(&n), 0);
  EXPECT_EQ(n, 9);
  ASSERT_EQ(cl.nGetNbPropriete(), e.bPropriete ? 1 : 0);
  if (e.bPropriete) {
    auto* p = static_cast<CInfoPropriete*>(cl.pclGetProprieteIndice(0));
    EXPECT_EQ(p->nIdCode, 55u);
    EXPECT_EQ(p->nAccesLecture, 2);
    EXPECT_EQ(p->nAccesEcriture, 4);
    EXPECT_EQ(p->nAcces, 2);  // the smaller visibility
    EXPECT_EQ(p->nFlagsProcedure, 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Eres, CEreTest,
                         ::testing::Values(
                             // 81: no marks, sizes summed from the members.
                             STEre{81, 8, 4, false, -1},
                             // 85: platform 6 takes S[1] and O[1].
                             STEre{85, 24, 16, false, -1},
                             STEre{86, 8, 4, false, -1},
                             STEre{87, 8, 4, true, -1},
                             // 88: properties inside the header.
                             STEre{88, 8, 4, true, -1},
                             STEre{91, 8, 4, true, -1}, STEre{93, 8, 4, true, -1}, STEre{95, 8, 4, true, -1},
                             // 96: the critical-section index in the third word.
                             STEre{96, 8, 4, true, 0}));

// Each case spoils one aspect of a record that is otherwise valid, so a refusal can be put down to
// it. The version 80 case changes nothing and fails on its version alone.
TEST(CKLCommunClassLecture, LesRecordsAbimesEchouent) {
  struct STCas {
    const char* pszCas;
    u16 nVersion;
    void (*pfnAbime)(STClasse&);
  };
  // In the "membre hors instance" case, B takes 4 bytes from offset 6 and would end at 10 in an
  // instance of 8. Entry 6 is the one changed because the type manager used here is that of
  // platform 6.
  const STCas tab[] = {
      {"compatibilite 97", 96, [](STClasse& st) { st.nCompat = 97; }},
      {"magie d'en-tete", 96, [](STClasse& st) { st.wMagicEntete = 0xA2C2; }},
      {"magie du record", 96, [](STClasse& st) { st.wMagicRecord = 0xA1C2; }},
      {"mot de fin", 96, [](STClasse& st) { st.wFin = 0x1C1B; }},
      {"mot de fin 81", 81, [](STClasse& st) { st.wFin = 0; }},
      {"base inconnue", 96, [](STClasse& st) { st.tabBase.push_back({L"Inconnue", 2}); }},
      {"version 80", 80, [](STClasse&) {}},
      // Offsets and sections from the file that leave the instance.
      {"membre hors instance", 96, [](STClasse& st) { st.tabMembre[1].anOffset[6] = 6; }},
      {"section hors classe", 96, [](STClasse& st) { st.tabMembre[1].nSection = 3; }},
      // A fixed text whose length makes a size past the largest integer
      // (4n + 4 would wrap round to 4, and B would take 4 bytes for 2^30
      // characters).
      {"texte fixe sans taille", 96, [](STClasse& st) {
         st.tabMembre[1].wType = 16;
         st.tabMembre[1].nExtra = 0x40000000;
       }},
      {"chaine fixe sans taille", 96, [](STClasse& st) {  // n + 1 would be 0
         st.tabMembre[1].wType = 19;
         st.tabMembre[1].nExtra = 0xFFFFFFFF;
       }},
  };
  for (const STCas& c : tab) {
    CGest gest;
    STClasse st = Exemple();
    c.pfnAbime(st);
    // A new class for each case, so nothing left by a read that stopped halfway reaches the next
    // one.
    test::CClasseTest cl;
    EXPECT_FALSE(bLit(cl, st, c.nVersion, &gest)) << c.pszCas;
  }
}

// Every proper prefix of the record must be refused, from length 0 to n - 1. A reader that treated
// the end of the data as the end of a list would accept one of them.
TEST(CKLCommunClassLecture, UnRecordCoupeEchoueAChaqueLongueur) {
  CGest gest;
  CVJBufferMark b;
  asm_::EcritClasse(b, Exemple(), 96);
  const u64 n = b.dwGetSize();
  // The bytes are copied out once, so each pass builds its shortened buffer from the same complete
  // record.
  std::vector<u8> tab(b.pGetBuffer(), b.pGetBuffer() + n);
  for (u64 i = 0; i < n; ++i) {
    CVJBufferMark c;
    c.SetAll(tab.data(), static_cast<unsigned long>(i));
    test::CClasseTest cl;
    EXPECT_FALSE(cl.bDeserialise(c, 0, &gest)) << i;
  }
  // A buffer of another class that was never filled must be refused as well.
  CSimpleBuffer clVide;
  test::CClasseTest cl;
  EXPECT_FALSE(cl.bDeserialise(clVide, 0, &gest));
}

TEST(CKLCommunClassLecture, UnRecordPlusRecentAvecCompatibilite96SeLit) {
  CGest gest;
  STClasse st = Exemple();
  // The compatibility number decides, not the version: 120 with compatibility 96 is read, while
  // the damaged-record test has version 96 with compatibility 97 refused.
  st.nCompat = 96;
  test::CClasseTest cl;
  EXPECT_TRUE(bLit(cl, st, 120, &gest));
  EXPECT_EQ(cl.nGetNbPropriete(), 1);
}

// The three spellings are one method, since case and accents do not count. Code 1, kind 0x10000
// and access 2 come from the first record. The overloads come from the second, whose two entries
// replace {10, 1}; the third has an empty list and does not clear them.
TEST(CKLCommunClassLecture, UneMethodeRepeteeGardeSonPremierCodeEtLesDernieresSurcharges) {
  CGest gest;
  STClasse st = Exemple();
  st.tabMethode = {{L"Roule", 1, 0x10000, 2, {{10, 1}}},
                   {L"ROULE", 2, 0x20000, 8, {{20, 2}, {21, 3}}},
                   {L"roulé", 3, 0x30000, 4, {}}};
  test::CClasseTest cl;
  ASSERT_TRUE(bLit(cl, st, 96, &gest));
  ASSERT_EQ(cl.nGetNbMethode(), 1);
  const CInfoMethode* p = cl.pclGetMethodeIndice(0);
  EXPECT_EQ(p->nIdCode, 1u);
  EXPECT_EQ(p->nGenreCode, 0x10000u);
  EXPECT_EQ(p->nAcces, 2);
  ASSERT_NE(p->pclTabSyntaxe, nullptr);
  ASSERT_EQ(p->pclTabSyntaxe->nGetNbSyntaxe(), 2);
  EXPECT_EQ(p->pclTabSyntaxe->tabEntree[1].qwIdObjet, 21u);
  EXPECT_EQ(p->pclTabSyntaxe->tabEntree[1].dwIdCode, 3u);
}

// A repeated property is dropped in favour of the first, so the code stays 55 and not 66.
// Constants are not merged, even under the same name: both MAX are kept.
TEST(CKLCommunClassLecture, ProprieteRepeteeGardeLaPremiereConstantesToutes) {
  CGest gest;
  STClasse st = Exemple();
  st.tabPropriete.push_back({L"VITESSE", 66, 8, 8, 8, 0});
  st.tabConstante.push_back({L"MAX", 2, test::AnyEntier(8, 10)});
  test::CClasseTest cl;
  ASSERT_TRUE(bLit(cl, st, 96, &gest));
  ASSERT_EQ(cl.nGetNbPropriete(), 1);
  EXPECT_EQ(static_cast<CInfoPropriete*>(cl.pclGetProprieteIndice(0))->nIdCode, 55u);
  EXPECT_EQ(cl.nGetNbConstante(), 2);
}

TEST(CKLCommunClassLecture, UnMembreDuTypeDeSaClasseNeLaRetientPas) {
  // A member and a property typed as the structure being read (0x1124) link
  // the class without holding it: else the class would hold itself and
  // never be freed.
  CGest gest;
  STClasse st = Exemple();
  // The added member starts at offset 8, which is already outside an 8-byte instance, and the
  // reader refuses members that leave the instance. The sizes are enlarged to make room for it.
  for (u32& s : st.anTaille) s = 64;
  STMembreClasse m = Membre(L"Suivant", 2, 8);
  m.wType = 0x1124;
  st.tabMembre.push_back(m);
  st.tabPropriete.push_back({L"Suite", 56, 0x1124, 2, 2, 0});
  auto* pcl = test::CClasseTest::s_pclCree(L"Noeud");
  ASSERT_TRUE(bLit(*pcl, st, 96, &gest));
  ASSERT_EQ(pcl->nGetNbMembre(), 3);
  const CInfoMembre* p = pcl->pclGetMembreIndice(2);
  // The type is written as 0x1124 and comes back as 0x1024, with bit 0x100 cleared and the
  // structure given by the pointer checked next.
  EXPECT_EQ(p->clType.wGetType(), 0x1024);
  EXPECT_EQ(p->clType.pclGetTypeStructure(), pcl);
  ASSERT_EQ(pcl->nGetNbPropriete(), 2);
  EXPECT_EQ(static_cast<CInfoPropriete*>(pcl->pclGetProprieteIndice(1))->clType.pclGetTypeStructure(), pcl);
  // Only the reference from s_pclCree is counted. If the member and the property each held the
  // class, the count would be 3 and the Release below could not free it.
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  {
    // The copy may outlive the class's own member, so it counts a reference: 2 inside this block,
    // then 1 again once the copy is destroyed.
    const CTypeCommun clCopie(p->clType);  // a copy holds its own reference
    EXPECT_FALSE(clCopie.bSansReference());
    EXPECT_EQ(pcl->nGetCompteur(), 2);
  }
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  pcl->Release();  // the last reference: the class and its members go (the leak check sees the rest)
}

TEST(CKLCommunClassLecture, ConstructeurEtDestructeurParLeurGenre) {
  CGest gest;
  STClasse st = Exemple();
  // Kind 0x90001 gives the constructor and 0xA0000 the destructor, while the ordinary method of
  // the other records has 0x10000.
  st.tabMethode = {{L"Constructeur", 1, 0x90001, 2, {}}, {L"Destructeur", 2, 0xA0000, 2, {}}};
  test::CClasseTest cl;
  ASSERT_TRUE(bLit(cl, st, 96, &gest));
  ASSERT_NE(cl.pclGetConstructeur(), nullptr);
  EXPECT_EQ(cl.pclGetConstructeur()->nIdCode, 1u);
  ASSERT_NE(cl.pclGetDestructeur(), nullptr);
  // Removing the method must also clear the class's constructor pointer, which would otherwise
  // keep pointing at a removed entry. The destructor stays, hence the one method left.
  cl.SupprimeMethode(cl.pclGetConstructeur());
  EXPECT_EQ(cl.pclGetConstructeur(), nullptr);
  EXPECT_EQ(cl.nGetNbMethode(), 1);
}

// ---- Lookups ----------------------------------------------------------------------------

// Racine (members R public, P private, G public static) <- Milieu (through
// the inheritance given) <- Feuille (public), read by the machine's class
// loader from an assembled library text. Racine's part is 8 bytes, Milieu's
// 8 + 4 rounded up to 16.
class CHierarchie : public ::testing::Test {
 protected:
  // The access number goes into the text as the way Milieu inherits from Racine: the tests pass 4
  // for protected and 2 for public. Each test must call this first, because the three class
  // pointers are null until then.
  void Construit(u8 nHeritageMilieu) {
    const std::string sTexte = R"(
.bloc version=8
.classe Racine code=0x500
.membre R I4
.membre P I4 acces=8
.membre G I4 statique
.classe Milieu code=0x600
.base Racine acces=)" + std::to_string(nHeritageMilieu) +
                               R"(
.membre M I4
.classe Feuille code=0x700
.base Milieu
.membre F I4
)";
    ASSERT_TRUE(m_clClasses.bCharge(sTexte, nullptr)) << m_clClasses.sErreur();
    m_pclRacine = m_clClasses.pclClasse(L"Racine");
    m_pclMilieu = m_clClasses.pclClasse(L"Milieu");
    m_pclFeuille = m_clClasses.pclClasse(L"Feuille");
    ASSERT_TRUE(m_pclRacine != nullptr && m_pclMilieu != nullptr && m_pclFeuille != nullptr);
  }
  // The access argument works both ways: it goes in as the caller's view and comes out as the
  // access found. The copy n keeps nVue apart from that, and 0xFF stands for a member that was not
  // found.
  u8 nAccesMembre(CKLCommunClass& cl, const wchar_t* psz, u8 nVue) {
    CNomStandardPile clNom(psz);
    u8 n = nVue;
    return cl.vpclGetMembre(clNom, n, 0) != nullptr ? n : 0xFF;
  }

  test::CEnvironnementVM m_env;
  // Built from the context of m_env, so it has to be declared after it: members are constructed in
  // order of declaration and destroyed in reverse.
  test::CClassesAssemblees m_clClasses{m_env.m_clContexte};
  CKLCommunClass* m_pclRacine = nullptr;
  CKLCommunClass* m_pclMilieu = nullptr;
  CKLCommunClass* m_pclFeuille = nullptr;
};

TEST_F(CHierarchie, AccesAuTraversDUnHeritageProtege) {
  Construit(4);
  // Public member R, seen through protected inheritance, comes out as 4 with bit 0x20 added.
  // Static member G keeps access 2 through the same inheritance.
  EXPECT_EQ(nAccesMembre(*m_pclMilieu, L"r", 2), 0x24);
  EXPECT_EQ(nAccesMembre(*m_pclMilieu, L"G", 2), 2);
  EXPECT_EQ(nAccesMembre(*m_pclMilieu, L"Inconnu", 2), 0xFF);
}

// P is private, with access 8. Seen from a derived class (view 4) it stays 8, and from inside its
// own class (view 8) it becomes 2. Through Milieu it stays 8 even though the inheritance is
// public.
TEST_F(CHierarchie, PriveVuDUneClasseDeriveeOuDeLInterieur) {
  Construit(2);
  EXPECT_EQ(nAccesMembre(*m_pclRacine, L"P", 4), 8);
  EXPECT_EQ(nAccesMembre(*m_pclRacine, L"P", 8), 2);
  EXPECT_EQ(nAccesMembre(*m_pclMilieu, L"P", 2), 8);
}

// The answer is the distance plus one: 1 for the class itself, 2 for its direct base, 3 for the
// base above, and 0 when the argument is not an ancestor.
TEST_F(CHierarchie, EstAncetre) {
  Construit(2);
  EXPECT_EQ(m_pclFeuille->nEstAncetre(m_pclFeuille), 1);
  EXPECT_EQ(m_pclFeuille->nEstAncetre(m_pclMilieu), 2);
  EXPECT_EQ(m_pclFeuille->nEstAncetre(m_pclRacine), 3);
  EXPECT_EQ(m_pclRacine->nEstAncetre(m_pclFeuille), 0);
}

TEST_F(CHierarchie, OffsetsDesMembresParLesBases) {
  Construit(2);
  u32 nOffset = 0;
  i32 nSection = 0;
  // Starts as a real class so that the null expected below proves the call wrote it: a member held
  // in the instance reports no owner.
  CKLCommunClass* pclProprietaire = m_pclRacine;
  // P: offset 4 in Racine, Racine at 0 in Milieu, Milieu at 0 in Feuille.
  ASSERT_TRUE(m_pclFeuille->_bGetInfoMembre(L"P", &nOffset, &nSection, nullptr, &pclProprietaire, nullptr));
  EXPECT_EQ(nOffset, 4u);
  EXPECT_EQ(nSection, -1);
  EXPECT_EQ(pclProprietaire, nullptr);
  // F: Feuille's own part starts after its bases (16).
  ASSERT_TRUE(m_pclFeuille->_bGetInfoMembre(L"F", &nOffset, &nSection, nullptr, &pclProprietaire, nullptr));
  // Racine takes 8 bytes, Milieu brings that to 12, rounded up to 16, and F comes first in
  // Feuille's own part.
  EXPECT_EQ(nOffset, 16u);
  // A static member keeps its offset and names its owner.
  ASSERT_TRUE(m_pclFeuille->_bGetInfoMembre(L"G", &nOffset, &nSection, nullptr, &pclProprietaire, nullptr));
  EXPECT_EQ(nOffset, 0u);
  EXPECT_EQ(pclProprietaire, m_pclRacine);
  EXPECT_EQ(m_pclFeuille->nGetTailleBase(), 16);
  EXPECT_EQ(m_pclFeuille->pclGetBaseClass(m_pclMilieu)->nOffset, 0u);
}

TEST_F(CHierarchie, BasesParNom) {
  Construit(2);
  // Starts at 9 so that the 0 expected below must come from the call. The search ignores case and
  // goes past the direct base, since Racine is two levels up.
  u32 nOffset = 9;
  CKLCommunClass* pcl = nullptr;
  EXPECT_TRUE(m_pclFeuille->_bGetInfoClasseBase(L"racine", &pcl, &nOffset, nullptr));
  EXPECT_EQ(pcl, m_pclRacine);
  EXPECT_EQ(nOffset, 0u);
  EXPECT_TRUE(m_pclFeuille->bChercheClasseBase(m_pclRacine, nullptr, nullptr));
  EXPECT_FALSE(m_pclRacine->bChercheClasseBase(m_pclFeuille, nullptr, nullptr));
  // Removing a base that is not a direct base changes nothing.
  const i32 nTaille = m_pclFeuille->nGetTailleInstance();
  m_pclFeuille->_RemoveBaseClass(m_pclRacine);
  EXPECT_EQ(m_pclFeuille->nGetTailleInstance(), nTaille);
}

TEST(CKLCommunClassAcces, TablesDesVues) {
  struct STCas {
    u8 nVue, nElement, nAttendu;
  };
  // A public read-only member with views 3, 2 and 0x14.
  for (const STCas& c : {STCas{3, 3, 3}, STCas{2, 3, 2}, STCas{0x14, 3, 2}, STCas{4, 8, 8}, STCas{8, 8, 2}}) {
    // The view comes first and the member's access second. Read-only access 3 is kept for view 3
    // but becomes 2 for views 2 and 0x14. Private access 8 is kept for view 4 and opens to 2 for
    // view 8.
    EXPECT_EQ(CKLCommunClass::s_nAccesTrouve(c.nVue, c.nElement), c.nAttendu) << int(c.nVue) << " " << int(c.nElement);
  }
  u8 n = 4;
  // The access is changed in place. From 4, a last argument of 0 adds bit 0x10 and gives 0x14; a
  // last argument of 1 adds bit 1 and gives 5. That is why n is set back to 4 in between.
  CKLCommunClass::AccesLectureSeule(n, 1, 0);
  EXPECT_EQ(n, 0x14);
  n = 4;
  CKLCommunClass::AccesLectureSeule(n, 1, 1);
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(CKLCommunClass::_bVerifieAcces(2, 2));
  EXPECT_FALSE(CKLCommunClass::_bVerifieAcces(8, 2));
  // 0x42 differs from the accepted 2 only by bit 0x40, and that is enough for a refusal.
  EXPECT_FALSE(CKLCommunClass::_bVerifieAcces(0x42, 2));
}

// "Etat" and "ÉTAT" are equal as standard names but differ exactly, and both can be created in one
// class. A last argument of 1 asks for the exact spelling and finds the second, at offset 4; 0
// compares standard names and stops at the first, at offset 0.
TEST(CKLCommunClassNom, NomExactOuStandard) {
  test::CClasseTest cl;
  cl.SetNom(L"C");
  CNomStandardPile a(L"Etat"), b(L"ÉTAT");
  cl._pclCreeMembre(a, 2, 0, -1, CTypeCommun(static_cast<u16>(8)), 0);
  cl._pclCreeMembre(b, 2, 4, -1, CTypeCommun(static_cast<u16>(8)), 0);
  CNomStandardPile q(L"ÉTAT");
  u8 n = 2;
  EXPECT_EQ(cl.vpclGetMembre(q, n, 1)->nOffset, 4);
  // The lookup may have overwritten n with the access it found, so the view is set again before
  // the next one.
  n = 2;
  EXPECT_EQ(cl.vpclGetMembre(q, n, 0)->nOffset, 0);
  EXPECT_EQ(cl.nGetTailleInstance(), 8);
}

}  // namespace
}  // namespace vj
