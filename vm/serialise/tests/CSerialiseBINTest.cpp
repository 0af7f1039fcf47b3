// The binary format: the container and its checks, the golden bytes of
// instances and values, the class descriptions, and the round trips through
// the walker (shared instances, cycles, members bound by name, conversions,
// older streams, instance records found by number).
#include "vm/serialise/CSerialiseBIN.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tests/support/ClassesSerialisation.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/SerialisationClassesTest.h"
#include "tests/support/Octets.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Exercises the binary serialiser by building small classes at run time, writing instances to a
// byte container, comparing chosen bytes with literals and reading the container back. An instance
// sits behind a slot, a reference held in raw bytes, and a temporary variable over that slot is
// what the serialiser takes as root. The usual order is create, put in a slot, drop the creation
// reference, serialise, read into a second instance, then empty the slots. The fixture's helpers
// share one error object. A few tests drive the serialiser directly, for arrays and rejected
// containers.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

namespace fb = formatbin;
using test::CClasseMembres;

// Copies the bytes out, so the result no longer depends on the buffer, which is often a local of
// the caller.
std::vector<unsigned char> tabOctets(const CVJBuffer& cl) {
  const auto* p = static_cast<const unsigned char*>(cl.pGetBuffer());
  return std::vector<unsigned char>(p, p + cl.dwGetSize());
}

// There is no bounds check: nDebut + n must stay within the vector, so callers assert the size or
// that the vector is not empty first where that is in doubt.
std::string Hex(const std::vector<unsigned char>& tab, std::size_t nDebut, std::size_t n) {
  return test::Hex(tab.data() + nDebut, n);
}

// Goes through memcpy because the pointer is a plain byte address inside a member block or array
// storage; a cast to i32* would depend on alignment and aliasing rules.
i32 nEntier(const unsigned char* p) {
  i32 n;
  std::memcpy(&n, p, 4);
  return n;
}
void SetEntier(unsigned char* p, i32 n) { std::memcpy(p, &n, 4); }
CInstanceClasse* pclInstance(const unsigned char* pSlot) {
  return static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pSlot));
}

// Gathers the steps that every instance test repeats. The error object comes from the base fixture
// and keeps its code between calls, so a test that checks a code must reset it first.
class CSerialiseBINTest : public test::CSerialisationClassesTest {
 protected:
  CSerialiseBINTest() : CSerialisationClassesTest({}) {}
  // The caller receives one reference and has to give it back with s_bLibereInstance. The check is
  // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value, so
  // a null result still reaches the caller.
  CInstanceClasse* pclNouvelle(CClasseMembres* pclClasse) {
    CInstanceClasse* pcl = pclClasse->pclInitInstance(1, L"", nullptr, &m_clErreur);
    EXPECT_NE(pcl, nullptr);
    return pcl;
  }
  // A class reference slot (the language's variable memory of type 37).
  struct STSlot {
    // The zero bytes make a fresh slot a null reference. The struct has no destructor, so a slot
    // that designates an instance must go through Vide before it leaves scope, or its reference is
    // never given back.
    alignas(8) unsigned char aby[32] = {};
  };
  // The slot takes its own reference on the instance, which is why tests can release the creation
  // reference straight afterwards and go on using the pointer.
  void Designe(STSlot& st, CInstanceClasse* pcl) { CSerialiseInstance::s_ReferenceDirecte(st.aby, pcl, nullptr, nullptr); }
  void Vide(STSlot& st) { CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr); }

  // Serialises the instance a slot designates; the container.
  std::vector<unsigned char> tabSerialise(CClasseMembres* pclClasse, STSlot& st, bool bCompatible16 = false) {
    CTypeCommun clType(37);
    clType.SetTypeStructure(pclClasse);
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, st.aby, nullptr, nullptr, 0);
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    cl.SetCompatible16(bCompatible16);
    std::vector<unsigned char> tab;
    if (cl.bSerialise(pclVariable)) {
      CVJBuffer clSortie;
      cl.__Recupere(clSortie);
      tab = tabOctets(clSortie);
    }
    EXPECT_TRUE(cl.bTermine());
    pclVariable->vRelease();
    return tab;
  }
  // Reads a container into the instance a slot designates.
  bool bDeserialise(CClasseMembres* pclClasse, STSlot& st, const std::vector<unsigned char>& tab) {
    CTypeCommun clType(37);
    clType.SetTypeStructure(pclClasse);
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, st.aby, nullptr, nullptr, 0);
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    const bool b = cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &m_clErreur) &&
                   cl.bDeserialise(pclVariable);
    pclVariable->vRelease();
    return b;
  }
  // Skips the fixed header and the class block, whose length is read from the header, and keeps
  // the rest. The container must hold a complete header, since the length is read without checking
  // the size.
  static std::vector<unsigned char> tabDonnees(const std::vector<unsigned char>& tab) {
    u32 nClasses = 0;
    std::memcpy(&nClasses, tab.data() + fb::kOFFSET_TAILLE_CLASSES, 4);
    return std::vector<unsigned char>(tab.begin() + fb::kTAILLE_ENTETE + nClasses, tab.end());
  }

};

TEST_F(CSerialiseBINTest, AClassWithABaseWritesItsRecordAndTheContainerAddsUp) {
  CClasseMembres* pclBase = pclClasse(L"Base");
  pclBase->AjouteMembre(L"b", CTypeCommun(8));
  CClasseMembres* pclDerivee = pclClasse(L"Derivee");
  pclDerivee->AjouteBase(pclBase);
  pclDerivee->AjouteMembre(L"d", CTypeCommun(8));
  CInstanceClasse* pcl = pclNouvelle(pclDerivee);
  // The base's members come first in the block, so its b is at the very start. The index given to
  // pbyMembre counts the derived class's own members, so 0 is d and not b.
  SetEntier(pcl->pbyGetMembres(), 1);
  SetEntier(pclDerivee->pbyMembre(pcl->pbyGetMembres(), 0), 7);
  STSlot st;
  Designe(st, pcl);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);

  const std::vector<unsigned char> tab = tabSerialise(pclDerivee, st);
  ASSERT_GE(tab.size(), 24u);
  // Four bytes of signature, then three 32-bit little-endian words: version 6, second version 5
  // and zero. The two block lengths follow at offsets 16 and 20, which ends the header at 24.
  EXPECT_EQ(Hex(tab, 0, 16), "54 4C 4D 00 06 00 00 00 05 00 00 00 00 00 00 00");
  u32 nC = 0, nD = 0;
  std::memcpy(&nC, tab.data() + 16, 4);
  // The two lengths cover their blocks only, not the header. Here the data block is 32 bytes:
  // eight 4-byte items, from CLA1 to CLA2. The 4 after CLB1 counts just the bytes of b, without
  // the tags around it.
  std::memcpy(&nD, tab.data() + 20, 4);
  EXPECT_EQ(tab.size(), 24u + nC + nD);
  // "CLA1", class 0, "CLB1", 4, b, "CLB2", d, "CLA2".
  EXPECT_EQ(test::Hex(tabDonnees(tab).data(), nD),
            "43 4C 41 31 00 00 00 00 43 4C 42 31 04 00 00 00 01 00 00 00 43 4C 42 32 07 00 00 00 43 4C 41 32");
  // Two descriptions: Derivee (0) then Base (1); Derivee's member d as its
  // standard name and type 8, then its base by name.
  EXPECT_EQ(Hex(tab, 24, 8).substr(0, 11), "02 00 00 00");
  // The leading 10 hex is 16, the number of bytes that follow it in this member's description. The
  // last two are the type, 8, as a 16-bit value.
  const std::string sMembre = "10 00 00 00 FF CE 88 F1 0E 00 00 00 44 00 FE ED 98 E1 08 00";
  EXPECT_NE(test::Hex(tab.data() + 24, nC).find(sMembre), std::string::npos);

  // Back into another instance: both levels read.
  CInstanceClasse* pclLue = pclNouvelle(pclDerivee);
  STSlot stLue;
  Designe(stLue, pclLue);
  // From here the slot alone keeps pclLue alive; the pointer stays usable until Vide(stLue).
  CKLClass::s_bLibereInstance(pclLue, 0, nullptr);
  ASSERT_TRUE(bDeserialise(pclDerivee, stLue, tab));
  EXPECT_EQ(pclInstance(stLue.aby), pclLue);  // filled in place
  EXPECT_EQ(nEntier(pclLue->pbyGetMembres()), 1);
  EXPECT_EQ(nEntier(pclDerivee->pbyMembre(pclLue->pbyGetMembres(), 0)), 7);
  Vide(st);
  Vide(stLue);
}

// Starts from one valid container and damages a copy for each case, so every refusal comes from a
// single change. Only the last case gets past the container's length checks and has to be stopped
// while the record is read.
TEST_F(CSerialiseBINTest, ADamagedContainerGives2605) {
  CClasseMembres* pclPoint = pclClasse(L"Point");
  pclPoint->AjouteMembre(L"x", CTypeCommun(8));
  STSlot st;
  CInstanceClasse* pcl = pclNouvelle(pclPoint);
  Designe(st, pcl);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  const std::vector<unsigned char> tab = tabSerialise(pclPoint, st);
  ASSERT_FALSE(tab.empty());

  struct Cas {
    const char* psz;
    std::size_t nOctet;  // the byte changed (xor 0xFF)
  };
  const Cas tabCas[] = {{"signature", 1}, {"zero byte of the signature", 3}, {"data length", 20},
                        {"class block length", 16}, {"second version", 8}};
  for (const Cas& c : tabCas) {
    std::vector<unsigned char> tabAbime = tab;
    // Inverting all eight bits guarantees a different byte. For the second version, 05 becomes FA,
    // so 5 turns into 250.
    tabAbime[c.nOctet] ^= 0xFF;
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    // Cleared before each attempt; otherwise the 2605 left by the previous case would satisfy the
    // check even if this one set no code.
    m_clErreur.SetUserErrorCode(0);
    EXPECT_FALSE(cl.bRenseigne(tabAbime.data(), static_cast<unsigned long>(tabAbime.size()), &m_clErreur)) << c.psz;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2605u) << c.psz;
  }
  // A zero version, a short container, a missing byte, one byte too many.
  std::vector<unsigned char> tabZero = tab;
  std::memset(tabZero.data() + 4, 0, 4);
  // 23 bytes is one short of the header. The next two have a whole header, but their size is one
  // below or one above 24 plus the two lengths, and the size must match exactly.
  for (const std::vector<unsigned char>& t :
       {tabZero, std::vector<unsigned char>(tab.begin(), tab.begin() + 23),
        std::vector<unsigned char>(tab.begin(), tab.end() - 1), [&] {
          auto v = tab;
          v.push_back(0);
          return v;
        }()}) {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    m_clErreur.SetUserErrorCode(0);
    EXPECT_FALSE(cl.bRenseigne(t.data(), static_cast<unsigned long>(t.size()), &m_clErreur));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2605u);
  }
  // A data block cut inside its record (the lengths made consistent): the
  // read fails without reading past the block.
  std::vector<unsigned char> tabCoupe(tab.begin(), tab.end() - 6);
  u32 nD = 0;
  std::memcpy(&nD, tabCoupe.data() + 20, 4);
  // Lowering the stored length from 16 to 10 keeps the header's sum equal to the real size, so the
  // cut can only be noticed when x is read.
  nD -= 6;
  std::memcpy(tabCoupe.data() + 20, &nD, 4);
  EXPECT_FALSE(bDeserialise(pclPoint, st, tabCoupe));
  Vide(st);
}

TEST_F(CSerialiseBINTest, ValuesAreWrittenInTheirStoredForms) {
  CClasseMembres* pclValeurs = pclClasse(L"Valeurs");
  pclValeurs->AjouteMembre(L"s", CTypeCommun(16));           // empty dynamic Unicode string
  pclValeurs->AjouteMembre(L"dec", CTypeCommun(13, 0));      // decimal of precision 0
  pclValeurs->AjouteMembre(L"u", CTypeCommun(14));           // pointer-size integer
  pclValeurs->AjouteMembre(L"t", CTypeCommun(16));           // "é€"
  pclValeurs->AjouteMembre(L"b", CTypeCommun(1));            // boolean held as 2
  pclValeurs->AjouteMembre(L"f", CTypeCommun(16, 3));        // fixed Unicode string
  pclValeurs->AjouteMembre(L"nul", CTypeCommun(37));         // null class reference
  CInstanceClasse* pcl = pclNouvelle(pclValeurs);
  unsigned char* pby = pcl->pbyGetMembres();
  unsigned char* pbyDec = pclValeurs->pbyMembre(pby, 1);
  // Eighteen distinct bytes, 1 to 18, so that a lost, moved or swapped byte shows up both in the
  // written form and after the read.
  for (int i = 0; i < 18; ++i) pbyDec[i] = static_cast<unsigned char>(i + 1);
  const u64 nGrand = 0x1122334455667788ull;
  std::memcpy(pclValeurs->pbyMembre(pby, 2), &nGrand, 8);
  CXYString<wchar_t> clTexte(L"\u00E9\u20AC");
  void* pTexte = clTexte.pszGetBuffer();
  // The member and clTexte end up pointing to the same text block. s_EcritPointeur only stores an
  // address, so the block is shared explicitly before its pointer goes into the member.
  strblock::Partage(pTexte);
  CMemoireKL::s_EcritPointeur(pclValeurs->pbyMembre(pby, 3), pTexte);
  SetEntier(pclValeurs->pbyMembre(pby, 4), 2);
  // The fixed string of 3 takes four characters with its terminator. The z after the zero is there
  // to show that writing stops at the first zero: two characters go out, a and b.
  const wchar_t szFixe[4] = {L'a', L'b', 0, L'z'};
  std::memcpy(pclValeurs->pbyMembre(pby, 5), szFixe, sizeof szFixe);
  STSlot st;
  Designe(st, pcl);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);

  const std::vector<unsigned char> tab = tabDonnees(tabSerialise(pclValeurs, st));
  // n moves forward by the size of each value, so a wrong size in one member makes the later
  // checks fail as well. The sizes are 8, 20, 8, 12, 1, 12 and 4, and the closing tag brings the
  // block to 77 bytes.
  std::size_t n = 8;  // after "CLA1" and the class number
  // A string starts with the word 80000000 hex, then its length. The length counts characters, not
  // bytes: the two-character text below has length 2 and four bytes of UTF-16.
  EXPECT_EQ(Hex(tab, n, 8), "00 00 00 80 00 00 00 00");
  n += 8;
  EXPECT_EQ(Hex(tab, n, 20),
            "00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12");  // 2 + 18 bytes
  n += 20;
  EXPECT_EQ(Hex(tab, n, 8), "88 77 66 55 44 33 22 11");  // all 64 bits
  n += 8;
  EXPECT_EQ(Hex(tab, n, 12), "00 00 00 80 02 00 00 00 E9 00 AC 20");
  n += 12;
  // Any non-zero boolean is reduced to a single byte 1, so the 2 held in memory does not survive:
  // the read below gives 1.
  EXPECT_EQ(Hex(tab, n, 1), "01");
  n += 1;
  EXPECT_EQ(Hex(tab, n, 12), "00 00 00 80 02 00 00 00 61 00 62 00");  // up to the terminator
  n += 12;
  // A null reference is -1 in place of an instance number, and no record is written for it. The
  // CLA2 tag follows at once.
  EXPECT_EQ(Hex(tab, n, 8), "FF FF FF FF 43 4C 41 32");
  EXPECT_EQ(tab.size(), n + 8);

  // The same values read back into zeroed members.
  CInstanceClasse* pclLue = pclNouvelle(pclValeurs);
  STSlot stLue;
  Designe(stLue, pclLue);
  CKLClass::s_bLibereInstance(pclLue, 0, nullptr);
  // Serialised again because tab above holds only the data block, while reading needs the whole
  // container.
  std::vector<unsigned char> tabTout = tabSerialise(pclValeurs, st);
  ASSERT_TRUE(bDeserialise(pclValeurs, stLue, tabTout));
  unsigned char* pbyLu = pclLue->pbyGetMembres();
  EXPECT_EQ(std::memcmp(pclValeurs->pbyMembre(pbyLu, 1), pbyDec, 18), 0);
  EXPECT_EQ(std::memcmp(pclValeurs->pbyMembre(pbyLu, 2), &nGrand, 8), 0);
  EXPECT_STREQ(static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pclValeurs->pbyMembre(pbyLu, 3))),
               L"\u00E9\u20AC");
  EXPECT_EQ(nEntier(pclValeurs->pbyMembre(pbyLu, 4)), 1);
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(pclValeurs->pbyMembre(pbyLu, 5)), L"ab");
  Vide(st);
  Vide(stLue);
}

// Builds A with both references on B, and B with Suivant back on A. References are stored as
// numbers and each instance has one record, so the cycle costs nothing more than a number already
// given.
TEST_F(CSerialiseBINTest, ASharedInstanceIsWrittenOnceAndACycleCloses) {
  CClasseMembres* pclNoeud = pclClasse(L"Noeud");
  pclNoeud->AjouteMembreClasse(L"Suivant", 37, pclNoeud);
  pclNoeud->AjouteMembreClasse(L"Autre", 37, pclNoeud);
  pclNoeud->AjouteMembre(L"n", CTypeCommun(8));
  CInstanceClasse* pclA = pclNouvelle(pclNoeud);
  CInstanceClasse* pclB = pclNouvelle(pclNoeud);
  unsigned char* pbyA = pclA->pbyGetMembres();
  unsigned char* pbyB = pclB->pbyGetMembres();
  CSerialiseInstance::s_ReferenceDirecte(pclNoeud->pbyMembre(pbyA, 0), pclB, nullptr, nullptr);
  CSerialiseInstance::s_ReferenceDirecte(pclNoeud->pbyMembre(pbyA, 1), pclB, nullptr, nullptr);
  CSerialiseInstance::s_ReferenceDirecte(pclNoeud->pbyMembre(pbyB, 0), pclA, nullptr, nullptr);
  SetEntier(pclNoeud->pbyMembre(pbyA, 2), 10);
  SetEntier(pclNoeud->pbyMembre(pbyB, 2), 20);
  STSlot st;
  Designe(st, pclA);
  CKLClass::s_bLibereInstance(pclA, 0, nullptr);
  CKLClass::s_bLibereInstance(pclB, 0, nullptr);

  const std::vector<unsigned char> tab = tabSerialise(pclNoeud, st);
  ASSERT_FALSE(tab.empty());
  const std::vector<unsigned char> tabD = tabDonnees(tab);
  // Record 0 (A): B twice as number 1; record 1 (B): A as 0, a null.
  EXPECT_EQ(test::Hex(tabD.data(), tabD.size()),
            "43 4C 41 31 00 00 00 00 01 00 00 00 01 00 00 00 0A 00 00 00 43 4C 41 32 "
            "43 4C 41 31 00 00 00 00 00 00 00 00 FF FF FF FF 14 00 00 00 43 4C 41 32");

  // Read into a new instance: one new B held twice, whose Suivant is the root.
  CInstanceClasse* pclR = pclNouvelle(pclNoeud);
  STSlot stR;
  Designe(stR, pclR);
  CKLClass::s_bLibereInstance(pclR, 0, nullptr);
  ASSERT_TRUE(bDeserialise(pclNoeud, stR, tab));
  unsigned char* pbyR = pclR->pbyGetMembres();
  CInstanceClasse* pclY = pclInstance(pclNoeud->pbyMembre(pbyR, 0));
  ASSERT_NE(pclY, nullptr);
  // Y must be a new instance: if it were B, the reader would have reached the source objects and
  // not built its own.
  EXPECT_NE(pclY, pclB);
  EXPECT_EQ(pclInstance(pclNoeud->pbyMembre(pbyR, 1)), pclY);
  // Exactly two: a reference kept by the reader after it finished would make it three, and Y would
  // outlive the root.
  EXPECT_EQ(pclY->nGetCompteLangage(), 2);  // one per slot
  EXPECT_EQ(nEntier(pclNoeud->pbyMembre(pbyR, 2)), 10);
  EXPECT_EQ(pclInstance(pclNoeud->pbyMembre(pclY->pbyGetMembres(), 0)), pclR);
  EXPECT_EQ(nEntier(pclNoeud->pbyMembre(pclY->pbyGetMembres(), 2)), 20);

  // Break both cycles before the ends.
  CSerialiseInstance::s_VideReference(pclNoeud->pbyMembre(pbyB, 0), 37, nullptr, nullptr);
  CSerialiseInstance::s_VideReference(pclNoeud->pbyMembre(pclY->pbyGetMembres(), 0), 37, nullptr, nullptr);
  Vide(st);
  Vide(stR);
}

TEST_F(CSerialiseBINTest, MembersBindByStandardNameWhateverTheirOrderAndConvert) {
  CClasseMembres* pclAvant = pclClasse(L"Fiche");
  pclAvant->AjouteMembre(L"Age", CTypeCommun(8));
  pclAvant->AjouteMembre(L"Perdu", CTypeCommun(16));
  pclAvant->AjouteMembre(L"Nom", CTypeCommun(16));
  CInstanceClasse* pcl = pclNouvelle(pclAvant);
  // Perdu is left empty, but it still takes its place in the stream between Age and Nom. The
  // reader has to step over its bytes to find Nom, although the new class has no such member.
  SetEntier(pclAvant->pbyMembre(pcl->pbyGetMembres(), 0), 42);
  CXYString<wchar_t> clNom(L"Ann");
  void* p = clNom.pszGetBuffer();
  strblock::Partage(p);
  CMemoireKL::s_EcritPointeur(pclAvant->pbyMembre(pcl->pbyGetMembres(), 2), p);
  STSlot st;
  Designe(st, pcl);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  const std::vector<unsigned char> tab = tabSerialise(pclAvant, st);

  // The program's class now: another case, members renamed in case and
  // accents, reordered, the age a real, one member the stream lacks.
  CClasseMembres* pclApres = pclClasse(L"FICHE");
  pclApres->AjouteMembre(L"nôm", CTypeCommun(16));
  pclApres->AjouteMembre(L"Nouveau", CTypeCommun(8));
  pclApres->AjouteMembre(L"âge", CTypeCommun(12));
  CInstanceClasse* pclLue = pclNouvelle(pclApres);
  // A marker for the member that the stream lacks. Finding 99 afterwards shows that the reader
  // neither zeroed nor overwrote it.
  SetEntier(pclApres->pbyMembre(pclLue->pbyGetMembres(), 1), 99);
  STSlot stLue;
  Designe(stLue, pclLue);
  CKLClass::s_bLibereInstance(pclLue, 0, nullptr);
  ASSERT_TRUE(bDeserialise(pclApres, stLue, tab));
  unsigned char* pby = pclLue->pbyGetMembres();
  EXPECT_STREQ(static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pclApres->pbyMembre(pby, 0))), L"Ann");
  EXPECT_EQ(nEntier(pclApres->pbyMembre(pby, 1)), 99);  // kept
  // The stream holds the 32-bit integer 42, and the member is now an 8-byte real, so the value is
  // converted and not copied as bytes.
  double d = 0;
  std::memcpy(&d, pclApres->pbyMembre(pby, 2), 8);
  EXPECT_EQ(d, 42.0);
  Vide(st);
  Vide(stLue);
}

TEST_F(CSerialiseBINTest, AMemberExcludedByItsAttributeIsNeitherWrittenNorRead) {
  CClasseMembres* pclClasseA = pclClasse(L"A");
  pclClasseA->AjouteMembre(L"garde", CTypeCommun(8));
  CInfoMembre* pclExclu = pclClasseA->AjouteMembre(L"exclu", CTypeCommun(8));
  // The attribute's value is a boolean false: type 1, holding 0. The kind is set before the value,
  // since SetValue acts on the object that pclGetKind returns for it.
  CAny clFaux;
  clFaux.__SetType(1);
  const u32 nFaux = 0;
  clFaux.pclGetKind()->SetValue(&nFaux);
  clFaux.SetFlags(0);
  auto* pclAttribut = new CAttributCommunAny(static_cast<IAttributExtension::ETypeAttribut>(26), clFaux);
  ASSERT_TRUE(pclExclu->clAttributs.bAjoute(pclAttribut));
  CInstanceClasse* pcl = pclNouvelle(pclClasseA);
  SetEntier(pclClasseA->pbyMembre(pcl->pbyGetMembres(), 0), 5);
  SetEntier(pclClasseA->pbyMembre(pcl->pbyGetMembres(), 1), 6);
  STSlot st;
  Designe(st, pcl);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  const std::vector<unsigned char> tab = tabSerialise(pclClasseA, st);
  // The 16 bytes are tag, class number, garde and closing tag. If exclu were written, 06 00 00 00
  // would stand where the closing tag is expected.
  EXPECT_EQ(test::Hex(tabDonnees(tab).data(), 16), "43 4C 41 31 00 00 00 00 05 00 00 00 43 4C 41 32");
  // Changed after the write, so that a read touching this member would replace 77 and be seen.
  SetEntier(pclClasseA->pbyMembre(pcl->pbyGetMembres(), 1), 77);
  ASSERT_TRUE(bDeserialise(pclClasseA, st, tab));
  EXPECT_EQ(nEntier(pclClasseA->pbyMembre(pcl->pbyGetMembres(), 1)), 77);
  Vide(st);
}

TEST_F(CSerialiseBINTest, InstanceRecordsAreFoundByNumberWhenTheReaderMeetsThemInAnotherOrder) {
  CClasseMembres* pclFeuille = pclClasse(L"Feuille");
  pclFeuille->AjouteMembre(L"n", CTypeCommun(8));
  CClasseMembres* pclAvant = pclClasse(L"Paire");
  pclAvant->AjouteMembreClasse(L"A", 37, pclFeuille);
  pclAvant->AjouteMembreClasse(L"B", 37, pclFeuille);
  CInstanceClasse* pclRacine = pclNouvelle(pclAvant);
  for (int i = 0; i < 2; ++i) {
    CInstanceClasse* pcl = pclNouvelle(pclFeuille);
    // The leaves get 10 and 20, so each instance can be recognised by its value. A becomes number
    // 1 and B number 2.
    SetEntier(pcl->pbyGetMembres(), 10 * (i + 1));
    CSerialiseInstance::s_ReferenceDirecte(pclAvant->pbyMembre(pclRacine->pbyGetMembres(), i), pcl, nullptr, nullptr);
    CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  }
  STSlot st;
  Designe(st, pclRacine);
  CKLClass::s_bLibereInstance(pclRacine, 0, nullptr);
  const std::vector<unsigned char> tab = tabSerialise(pclAvant, st);

  // B is now declared first: the reader meets number 2 before number 1.
  CClasseMembres* pclApres = pclClasse(L"Paire");
  pclApres->AjouteMembreClasse(L"B", 37, pclFeuille);
  pclApres->AjouteMembreClasse(L"A", 37, pclFeuille);
  CInstanceClasse* pclLue = pclNouvelle(pclApres);
  STSlot stLue;
  Designe(stLue, pclLue);
  CKLClass::s_bLibereInstance(pclLue, 0, nullptr);
  // Taking the records in stream order would give B, met first, the record holding 10. The
  // expected 20 for B and 10 for A need a lookup by instance number.
  ASSERT_TRUE(bDeserialise(pclApres, stLue, tab));
  unsigned char* pby = pclLue->pbyGetMembres();
  EXPECT_EQ(nEntier(pclInstance(pclApres->pbyMembre(pby, 0))->pbyGetMembres()), 20);
  EXPECT_EQ(nEntier(pclInstance(pclApres->pbyMembre(pby, 1))->pbyGetMembres()), 10);
  Vide(st);
  Vide(stLue);
}

TEST_F(CSerialiseBINTest, AVersion1StreamReadsItsMembersByName) {
  // The class declares y before x while the stream lists X before Y. Binding by position would
  // exchange the two values and pass neither check below.
  CClasseMembres* pclPoint = pclClasse(L"Point");
  pclPoint->AjouteMembre(L"y", CTypeCommun(8));
  pclPoint->AjouteMembre(L"x", CTypeCommun(8));
  // Version 1: descriptions hold the number, the name and the members only
  // (names in the old 8-bit form).
  CVJBuffer clClasses;
  clClasses << static_cast<u32>(1);
  // Reserves room for a length and returns its position; SetTaillePartie fills it in once the part
  // is complete. The member parts are nested in the class part, so each is closed before the class
  // is.
  const unsigned int nSection = clClasses.nReserveTaillePartie();
  clClasses << static_cast<u32>(0);
  clClasses.SaveStringOldAnsi(L"Point", 1252);
  clClasses << static_cast<u32>(2);
  for (const wchar_t* psz : {L"X", L"Y"}) {
    const unsigned int nMembre = clClasses.nReserveTaillePartie();
    clClasses.SaveStringOldAnsi(psz, 1252);
    clClasses << static_cast<u16>(8);
    clClasses.SetTaillePartie(nMembre);
  }
  clClasses.SetTaillePartie(nSection);
  CVJBuffer clDonnees;
  // One record with the values in stream order, X = 3 and then Y = 4. After the read, y at index 0
  // holds 4 and x at index 1 holds 3.
  clDonnees << fb::kCLA1 << static_cast<u32>(0) << static_cast<i32>(3) << static_cast<i32>(4) << fb::kCLA2;
  CVJBuffer clTout;
  clTout.Set(fb::kSIGNATURE, 4);
  // Version 1, with zero for both the second version and the word after it. The two lengths come
  // last and are taken from the finished buffers, so the blocks must be built before the header.
  clTout << static_cast<u32>(1) << static_cast<u32>(0) << static_cast<u32>(0)
         << static_cast<u32>(clClasses.dwGetSize()) << static_cast<u32>(clDonnees.dwGetSize());
  clTout.Set(clClasses.pGetBuffer(), static_cast<unsigned long>(clClasses.dwGetSize()));
  clTout.Set(clDonnees.pGetBuffer(), static_cast<unsigned long>(clDonnees.dwGetSize()));

  CInstanceClasse* pcl = pclNouvelle(pclPoint);
  STSlot st;
  Designe(st, pcl);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  ASSERT_TRUE(bDeserialise(pclPoint, st, tabOctets(clTout)));
  EXPECT_EQ(nEntier(pclPoint->pbyMembre(pcl->pbyGetMembres(), 0)), 4);
  EXPECT_EQ(nEntier(pclPoint->pbyMembre(pcl->pbyGetMembres(), 1)), 3);
  Vide(st);
}

TEST_F(CSerialiseBINTest, CompatibilityModeWritesTheOlderVersionAndNames) {
  CClasseMembres* pclDate = pclClasse(L"Jour");
  pclDate->AjouteMembre(L"d", CTypeCommun(128));
  CInstanceClasse* pcl = pclNouvelle(pclDate);
  // Nine bytes: eight 8-bit digits and the terminating zero.
  std::memcpy(pcl->pbyGetMembres(), "20200102", 9);
  STSlot st;
  Designe(st, pcl);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  const std::vector<unsigned char> tab = tabSerialise(pclDate, st, true);
  EXPECT_EQ(Hex(tab, 4, 8), "04 00 00 00 01 00 00 00");
  u32 nC = 0;
  std::memcpy(&nC, tab.data() + 16, 4);
  // The name in Windows-1252 and a zero byte; the date as type 24.
  const std::string sClasses = test::Hex(tab.data() + 24, nC);
  EXPECT_NE(sClasses.find("4A 6F 75 72 00"), std::string::npos);
  // 44 00 is the member's name, D in upper case with its zero byte, and 18 hex is 24, written in
  // place of the type 128 that the class declares.
  EXPECT_NE(sClasses.find("44 00 18 00"), std::string::npos);
  // Read back: type 24 in a description stands for the 8-bit date.
  std::memset(pcl->pbyGetMembres(), 0, 9);
  ASSERT_TRUE(bDeserialise(pclDate, st, tab));
  EXPECT_STREQ(reinterpret_cast<const char*>(pcl->pbyGetMembres()), "20200102");
  Vide(st);
}

TEST_F(CSerialiseBINTest, ArraysAndAssociativeArraysRoundTripAsRoots) {
  // A 2 x 3 array of integers.
  auto* pclTableau = new CObjetTableau();
  // The array is created without a reference, so the test takes one and gives it back at the end.
  // The slot below merely stores the address.
  pclTableau->AddRef();
  pclTableau->SetTypeElement(CTypeCommun(8));
  const int anDim[2] = {2, 3};
  ASSERT_TRUE(pclTableau->bAllocDynamique(2, anDim, pclTableau->eGetGenre(), nullptr, 1, nullptr, &m_clErreur));
  // The six integers are contiguous, 4 bytes apart, so the value 6 is at byte offset 20, where the
  // read array is checked as well.
  for (int i = 0; i < 6; ++i) SetEntier(pclTableau->pbyGetStockage() + 4 * i, i + 1);
  alignas(8) unsigned char abySlot[8];
  CMemoireKL::s_EcritPointeur(abySlot, pclTableau);
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), abySlot, nullptr,
                                                       nullptr, 0);
  std::vector<unsigned char> tab;
  {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    ASSERT_TRUE(cl.bSerialise(pclVariable));
    CVJBuffer clSortie;
    cl.__Recupere(clSortie);
    tab = tabOctets(clSortie);
    EXPECT_TRUE(cl.bTermine());
  }
  // After TAB1 the length 26 hex is 38: 4 for the number of dimensions, 8 for the sizes 2 and 3, 2
  // for the element type and 24 for the six integers. The closing TAB2 is not counted.
  EXPECT_EQ(test::Hex(tabDonnees(tab).data(), 22), "54 41 42 31 26 00 00 00 02 00 00 00 02 00 00 00 03 00 00 00 08 00");
  EXPECT_EQ(test::Hex(tab.data() + tab.size() - 4, 4), "54 41 42 32");
  // Into an array without element type: it takes the stream's.
  auto* pclLu = new CObjetTableau();
  pclLu->AddRef();
  alignas(8) unsigned char abyLu[8];
  CMemoireKL::s_EcritPointeur(abyLu, pclLu);
  CVariable* pclVariableLue = CVariable::s_pclCreeVarTemp(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), abyLu, nullptr,
                                                          nullptr, 0);
  {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    ASSERT_TRUE(cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &m_clErreur));
    ASSERT_TRUE(cl.bDeserialise(pclVariableLue));
  }
  ASSERT_EQ(pclLu->nGetNbDim(), 2);
  EXPECT_EQ(pclLu->nGetDim(1), 3);
  EXPECT_EQ(nEntier(pclLu->pbyGetStockage() + 20), 6);
  // The variables go before the arrays, while the objects that their slots point to still exist.
  pclVariable->vRelease();
  pclVariableLue->vRelease();
  pclTableau->vRelease();
  pclLu->vRelease();

  // An associative array of integers by integer key.
  CAssociatifCommun clDescription;
  clDescription.SetTypeElement(CTypeCommun(8));
  clDescription.SetTypeCle(8);
  // Unlike the plain arrays above, this object gets no AddRef but is released once at the end: the
  // allocation already gives the caller a reference.
  CObjetAssociatif* pclAssociatif = CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &m_clErreur);
  ASSERT_NE(pclAssociatif, nullptr);
  for (i32 i = 1; i <= 2; ++i) {
    CAny clCle;
    clCle.__SetType(8);
    clCle.pclGetKind()->SetValue(&i);
    clCle.SetFlags(0);
    // Returns the place of the new element's value for that key, which the test then fills: key 1
    // gets 10 and key 2 gets 20.
    unsigned char* pby = pclAssociatif->pbyInsereElement(clCle, nullptr, &m_clErreur);
    ASSERT_NE(pby, nullptr);
    SetEntier(pby, 10 * i);
  }
  CMemoireKL::s_EcritPointeur(abySlot, pclAssociatif);
  pclVariable = CVariable::s_pclCreeVarTemp(CTypeCommun(62), abySlot, nullptr, nullptr, 0);
  {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    ASSERT_TRUE(cl.bSerialise(pclVariable));
    CVJBuffer clSortie;
    cl.__Recupere(clSortie);
    tab = tabOctets(clSortie);
    EXPECT_TRUE(cl.bTermine());
  }
  EXPECT_EQ(test::Hex(tabDonnees(tab).data(), 4), "41 53 53 31");
  CObjetAssociatif* pclAssociatifLu = CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &m_clErreur);
  CMemoireKL::s_EcritPointeur(abyLu, pclAssociatifLu);
  pclVariableLue = CVariable::s_pclCreeVarTemp(CTypeCommun(62), abyLu, nullptr, nullptr, 0);
  {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    ASSERT_TRUE(cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &m_clErreur));
    ASSERT_TRUE(cl.bDeserialise(pclVariableLue));
  }
  EXPECT_EQ(pclAssociatifLu->nGetNbElement(), 2);
  int nCurseur = 0, nCourant = -1;
  unsigned char* pby = nullptr;
  std::vector<i32> tabValeurs;
  // The start flag is given on the first pass only; later passes go on from the cursor. The end is
  // a successful call that leaves pby null, so the return value alone does not stop the loop. The
  // increasing order makes the comparison with 10, 20 exact.
  for (int nMode = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
       nMode = CObjetAssociatif::kPARCOURS_CROISSANT) {
    ASSERT_TRUE(pclAssociatifLu->bParcoursElement(nMode, nCurseur, nullptr, nCourant, pby, nullptr, nullptr, nullptr));
    if (pby == nullptr) break;
    tabValeurs.push_back(nEntier(pby));
  }
  EXPECT_EQ(tabValeurs, (std::vector<i32>{10, 20}));
  pclVariable->vRelease();
  pclVariableLue->vRelease();
  pclAssociatif->vRelease();
  pclAssociatifLu->vRelease();
}

TEST_F(CSerialiseBINTest, VariantMembersCarryTheirKindAndValue) {
  CClasseMembres* pclClasseV = pclClasse(L"Variantes");
  pclClasseV->AjouteMembre(L"a", CTypeCommun(31));
  pclClasseV->AjouteMembre(L"b", CTypeCommun(31));
  pclClasseV->AjouteMembre(L"c", CTypeCommun(31));
  CInstanceClasse* pcl = pclNouvelle(pclClasseV);
  unsigned char* pby = pcl->pbyGetMembres();
  auto* pclA = reinterpret_cast<CAny*>(pclClasseV->pbyMembre(pby, 0));
  auto* pclB = reinterpret_cast<CAny*>(pclClasseV->pbyMembre(pby, 1));
  // The type is set first, then the value through the kind, then the flags. Member c is left alone
  // to cover a variant without a value, which must come back with type code 0.
  pclA->__SetType(8);
  const i32 n = 5;
  pclA->pclGetKind()->SetValue(&n);
  pclA->SetFlags(0);
  pclB->__SetType(16);
  // The size is in bytes and leaves out the terminator: two characters of sizeof(wchar_t) each.
  pclB->pclGetKind()->SetValue(L"xy", 2 * sizeof(wchar_t));
  pclB->SetFlags(0);
  STSlot st;
  Designe(st, pcl);
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  const std::vector<unsigned char> tab = tabSerialise(pclClasseV, st);
  const std::vector<unsigned char> tabD = tabDonnees(tab);
  // "VAR1", L, type 8, u32 4 and the value, "VAR2".
  EXPECT_EQ(test::Hex(tabD.data() + 8, 22), "56 41 52 31 0A 00 00 00 08 00 04 00 00 00 05 00 00 00 56 41 52 32");

  CInstanceClasse* pclLue = pclNouvelle(pclClasseV);
  unsigned char* pbyLu = pclLue->pbyGetMembres();
  STSlot stLue;
  Designe(stLue, pclLue);
  CKLClass::s_bLibereInstance(pclLue, 0, nullptr);
  ASSERT_TRUE(bDeserialise(pclClasseV, stLue, tab));
  int nLu = 0;
  EXPECT_EQ(reinterpret_cast<CAny*>(pclClasseV->pbyMembre(pbyLu, 0))->nGetINT(&nLu), 0);
  EXPECT_EQ(nLu, 5);
  const wchar_t* psz = nullptr;
  EXPECT_EQ(reinterpret_cast<CAny*>(pclClasseV->pbyMembre(pbyLu, 1))->pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"xy");
  EXPECT_EQ(reinterpret_cast<CAny*>(pclClasseV->pbyMembre(pbyLu, 2))->nGetTypeCode(), 0);
  Vide(st);
  Vide(stLue);
}

}  // namespace
}  // namespace vj
