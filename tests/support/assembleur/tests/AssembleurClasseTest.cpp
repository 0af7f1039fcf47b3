// The class statements of the fixture assembler: the record a text writes
// equals the one the record writer makes from the same class laid out by
// hand (bases' parts, members on their boundaries, static members in the
// static block, sections numbered per part), and bad class text gives its
// line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/EnregistrementClasse.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj::assembleur {
namespace {

// Runs the record writer on the class and returns the bytes as a string, so that EXPECT_EQ
// compares length and content, zero bytes included. nVersion has to match the version= of the
// class text: B below is compared at 92, A, which gives none, at the default 96.
std::string sRecord(const asm_::STClasse& st, u16 nVersion = 96) {
  CVJBufferMark b;
  asm_::EcritClasse(b, st, nVersion);
  return std::string(reinterpret_cast<const char*>(b.pGetBuffer()), b.dwGetSize());
}

// Puts one number in every cell of each array. Nothing is computed here: the caller gives the
// sizes that the assembler is expected to reach, nTaille with the bases' parts included.
void Taille(asm_::STClasse& st, u32 nTaille, u32 nBase) {
  for (u32& n : st.anTaille) n = nTaille;
  for (u32& n : st.anBase) n = nBase;
}

// wType is the number of the type (7 for I2, 8 for I4, 9 for I8, 16 for DSTRW). The default access
// 2 is what a member line without access gives; static members are passed 0x42, the same 2 with
// bit 0x40.
asm_::STMembreClasse Membre(const wchar_t* psz, u16 wType, u32 nOffset, u8 nAcces = 2) {
  asm_::STMembreClasse m;
  m.sNom = psz;
  m.wType = wType;
  m.nAcces = nAcces;
  for (u32& n : m.anOffset) n = nOffset;
  return m;
}

TEST(AssembleurClasse, TheRecordsAreTheWritersForTheClassesLaidOut) {
  std::vector<u8> vBloc;
  std::vector<STClasseAssemblee> vClasses;
  STErreurAsm err;
  ASSERT_TRUE(bAssembleClasses(".classe A code=0x500\n"
                               ".membre N I2\n"
                               ".membre P DSTRW section\n"   // a pointer: on 8
                               ".membre S I4 statique\n"
                               ".membre T I8 statique section\n"  // after S, unaligned
                               ".methode m code=0x10 virtuelle\n"
                               ".constructeur\n"
                               ".propriete Q I4 objet=0x510 ecriture=8\n"
                               ".classe B code=0x600 version=92\n"
                               ".base A\n"
                               ".membre Lien 37 classe=A attribut=32\n"
                               ".destructeur objet=0x601\n"
                               ".traitement Init objet=0x500 code=0x20000\n"
                               "    Leave\n",
                               vBloc, vClasses, &err))
      << err.nLigne << ": " << err.sMessage;
  // Fatal, because vClasses[0] and vClasses[1] are read below.
  ASSERT_EQ(vClasses.size(), 2u);
  // The code of Init goes to this block; B's expected record lists the destructor as its one
  // method.
  EXPECT_FALSE(vBloc.empty());

  asm_::STClasse a;
  a.sNom = L"A";
  a.nIdCode = 0x500;
  // N takes bytes 0 and 1, P is moved up to 8 and ends at 16. S and T are static and add nothing
  // to this size.
  Taille(a, 16, 0);
  a.tabMembre.push_back(Membre(L"N", 7, 0));  // I2
  a.tabMembre.push_back(Membre(L"P", 16, 8));
  a.tabMembre.back().bAttributSection = true;
  a.tabMembre.back().nSection = 0;
  a.tabMembre.push_back(Membre(L"S", 8, 0, 0x42));
  a.tabMembre.push_back(Membre(L"T", 9, 4, 0x42));
  a.tabMembre.back().bAttributSection = true;
  // Static members number their sections apart from the instance members, so T is 0 like P, not 1.
  a.tabMembre.back().nSection = 0;
  // 0x82 is access 2 with bit 0x80 for virtuelle. The line has no objet=, so the identifier is the
  // 0x500 of the class.
  a.tabMethode.push_back({L"m", 0x500, 0x10, 0x82, {}});
  a.tabMethode.push_back({L"Constructeur", 0x500, 0x90000, 2, {}});
  a.tabPropriete.push_back({L"Q", 0x510, 8, 2, 8, 0});
  EXPECT_EQ(vClasses[0].sNom, L"A");
  EXPECT_EQ(vClasses[0].sRecord, sRecord(a));

  asm_::STClasse b;
  b.sNom = L"B";
  b.nIdCode = 0x600;
  // A's 16 bytes come first, then 24 for B's own part. Lien is at 0, not 16, because its offset
  // counts from the start of that part.
  Taille(b, 16 + 24, 16);
  b.tabBase.emplace_back(L"A", 2);
  b.tabMembre.push_back(Membre(L"Lien", 37, 0));
  b.tabMembre.back().sClasse = L"A";
  b.tabMembre.back().tabAttributs = {32};
  // Here objet= replaces the 0x600 of the class, and without code= a destructor gets 0xA0000.
  b.tabMethode.push_back({L"Destructeur", 0x601, 0xA0000, 2, {}});
  EXPECT_EQ(vClasses[1].sRecord, sRecord(b, 92));
}

TEST(AssembleurClasse, BadClassTextGivesItsLine) {
  // Each text has its fault on its last line. In the four-line case Z is declared first, so that
  // only the place of .base is wrong. The second case shows that class names are compared without
  // regard to case.
  struct {
    const char* pszTexte;
    int nLigne;
    const char* pszMessage;  // a part of the message
  } const tabCas[] = {
      {".membre N I4\n", 1, "begin one with .classe"},
      {".classe A\n.classe a\n", 2, "declared twice"},
      {".classe A version=97\n", 1, "out of range"},
      {".classe A\n.base Z\n", 2, "is not declared before"},
      {".classe Z\n.classe A\n.membre N I4\n.base Z\n", 4, "come before its instance members"},
      {".classe A\n.membre N\n", 2, "needs a name and a type"},
      {".classe A\n.membre N I4 classe=B\n", 2, "class-typed member"},
      {".classe A\n.membre N DSTRW/20\n", 2, "without an extra word"},
      {".classe A\n.membre N 36\n", 2, "has no size of its own"},
      {".classe A\n.methode m\n", 2, "needs code="},
      {".classe A\n.methode m code=1\n", 2, "needs objet="},
      {".classe A code=5\n.constructeur code=0xA0000\n", 2, "high word is 9"},
      {".classe A\n.propriete P I4\n", 2, "needs objet="},
      {".classe A code=5\n.propriete P I4 couleur=2\n", 2, "unknown key \"couleur\""},
  };
  for (const auto& cas : tabCas) {
    std::vector<u8> v;
    std::vector<STClasseAssemblee> vClasses;
    STErreurAsm err;
    EXPECT_FALSE(bAssembleClasses(cas.pszTexte, v, vClasses, &err)) << cas.pszTexte;
    EXPECT_EQ(err.nLigne, cas.nLigne) << cas.pszTexte;
    EXPECT_NE(err.sMessage.find(cas.pszMessage), std::string::npos) << cas.pszTexte << " -> " << err.sMessage;
  }
}

}  // namespace
}  // namespace vj::assembleur
