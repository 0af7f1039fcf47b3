// Container type descriptions: the three kinds, the extended form through
// the type element (known bytes, round trip, damaged inputs), identity and
// copies with another kind.
#include "vm/types/CConteneurCommun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/context/CElementExecution.h"

namespace vj {
namespace {

using ETA = IAttributExtension::ETypeAttribut;

// Gives a container its type word, 113, by setting it as the structure of a type description.
// Callers delete nothing afterwards, and a raw pointer kept aside may be used only while a
// description holding the container lives.
CTypeCommun Conteneur(CConteneurCommun* pcl) {
  CTypeCommun cl(113);
  cl.SetTypeStructure(pcl);
  return cl;
}

// Makes a container and sets its element type. The factory's answer is used unchecked, so nType
// must be 1, 2 or 3: 0 and 4 give null, as the first test shows. The caller must put the result
// under a description or in a unique_ptr.
CConteneurCommun* Nouveau(int nType, const CTypeCommun& clElement) {
  CConteneurCommun* pcl = CConteneurCommun::s_pclCreeConteneur(nType);
  pcl->SetTypeElement(clElement);
  return pcl;
}

class Conteneurs : public test::CAnySansMachine {
 protected:
  CElementExecution m_gest;  // the machine's type manager of a library file
};

TEST_F(Conteneurs, Kinds) {
  EXPECT_EQ(CConteneurCommun::s_pclCreeConteneur(4), nullptr);
  EXPECT_EQ(CConteneurCommun::s_pclCreeConteneur(0), nullptr);
  // Indexed by kind, so slot 0 is only filler: kind 1 answers 14, kind 2 answers 12, kind 3
  // answers 13.
  const int anPropriete[] = {0, 14, 12, 13};
  for (int n = 1; n <= 3; ++n) {
    std::unique_ptr<CConteneurCommun> p(CConteneurCommun::s_pclCreeConteneur(n));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->eGetTypeConteneur(), n);
    EXPECT_EQ(p->vnGetGenreConteneur(), n);
    EXPECT_EQ(p->vnGetTypeProprieteVM(), anPropriete[n]);
    EXPECT_TRUE(p->vbTypeEtendu(113, 0));
    EXPECT_EQ(p->vnGetSize(), 0);
    CVJBufferMark clBuffer;
    EXPECT_FALSE(p->vbLoad(clBuffer, 0, &m_gest));
    std::unique_ptr<CConteneurCommun> pCopie(p->vpclDuplique());
    EXPECT_EQ(pCopie->eGetTypeConteneur(), n);
  }
  // The temporary unique_ptr lives to the end of the full expression, so the cast pointer is still
  // good when compared, and the container is freed just after.
  EXPECT_NE(dynamic_cast<CKLFilePileCommun*>(std::unique_ptr<CConteneurCommun>(Nouveau(2, CTypeCommun::TypeI4)).get()),
            nullptr);
}

TEST_F(Conteneurs, ExtendedFormRoundTrip) {
  CConteneurCommun* pcl = Nouveau(CConteneurCommun::CONTENEUR_FILE, CTypeCommun::TypeI4);
  pcl->SetValeur(0x55);
  pcl->clGetAttributs().AjouteAttributChaine(static_cast<ETA>(34), L"map");
  const CTypeCommun clType = Conteneur(pcl);
  CVJBufferMark clBuffer;
  clType.SerialiseTypeElement(clBuffer, 0, &m_gest, nullptr);
  // Word 87, its section, word 113, then the container's section: kind 3,
  // version 2, element type 8, the stored value.
  const u32 nTotal = static_cast<u32>(clBuffer.dwGetSize());
  // Each length counts from its own first byte to the section's end: the outer one sits at 2,
  // giving nTotal - 2, the container's at 8, giving nTotal - 8. The casts make temporaries that
  // last through the comparison, so their addresses may be taken. The last four bytes come from
  // the buffer itself, so this pins bytes 0 to 25.
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), 30),
            "57 00 " + test::Hex(&(const u32&)(nTotal - 2), 4) + " 71 00 " +
                test::Hex(&(const u32&)(nTotal - 8), 4) + " 03 00 00 00 02 00 00 00 08 00 55 00 00 00 " +
                test::Hex(clBuffer.pGetBuffer() + 26, 4));
  // Written after nTotal was taken: the reader must stop where the type ends and leave these four
  // bytes alone, which the offset check below proves.
  clBuffer << static_cast<u32>(0xBEEF);
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTypeCommun clLu;
  ASSERT_TRUE(clLu.bDeserialiseTypeElement(clBuffer, 0, &m_gest, nullptr));
  EXPECT_EQ(clBuffer.dwGetOffset(), nTotal);
  const auto* pclLu = dynamic_cast<const CKLFileCommun*>(clLu.pclGetTypeStructure());
  ASSERT_NE(pclLu, nullptr);
  EXPECT_EQ(pclLu->nGetValeur(), 0x55u);
  EXPECT_EQ(pclLu->clGetTypeElement().wGetType(), 8);
  ASSERT_EQ(pclLu->clGetAttributs().nGetNbAttribut(), 1);
  EXPECT_STREQ(pclLu->clGetAttributs().pclGetAttribut(0)->vpszGetValeur(), L"map");
  EXPECT_TRUE(CTypeCommun::s_bIdentique(clType, clLu));
}

TEST_F(Conteneurs, Identity) {
  auto* pclListe = Nouveau(1, CTypeCommun::TypeI4);
  auto* pclAutreListe = Nouveau(1, CTypeCommun::TypeI4);
  pclAutreListe->clGetAttributs().AjouteAttributBooleen(static_cast<ETA>(1));
  auto* pclPile = Nouveau(2, CTypeCommun::TypeI4);
  auto* pclListeReels = Nouveau(1, CTypeCommun::TypeR8);
  const CTypeCommun a = Conteneur(pclListe), b = Conteneur(pclAutreListe), c = Conteneur(pclPile),
                    d = Conteneur(pclListeReels);
  EXPECT_TRUE(CTypeCommun::s_bIdentique(a, b));   // attributes aside
  EXPECT_FALSE(CTypeCommun::s_bIdentique(a, c));  // a list and a stack
  EXPECT_FALSE(CTypeCommun::s_bIdentique(a, d));
  EXPECT_TRUE(pclListe->vbIdentique(static_cast<const CConteneurCommun*>(pclPile)));  // element types only
  // The static form also weighs the kind, where the member form just above stops at the element
  // type. Code that must tell a list from a stack needs this one.
  EXPECT_FALSE(CConteneurCommun::s_bIdentique(pclListe, pclPile));
}

TEST_F(Conteneurs, CopyWithAnotherKind) {
  std::unique_ptr<CConteneurCommun> pclFile(Nouveau(3, CTypeCommun::TypeI8));
  pclFile->SetValeur(9);
  pclFile->clGetAttributs().AjouteAttributBooleen(static_cast<ETA>(7));
  // A stack built from a queue takes its element type (TypeI8, code 9) and its attributes, but has
  // its own kind and starts its value at 0, not at the queue's 9.
  CKLPileCommun clPile(*pclFile);
  EXPECT_EQ(clPile.eGetTypeConteneur(), CConteneurCommun::CONTENEUR_PILE);
  EXPECT_EQ(clPile.clGetTypeElement().wGetType(), 9);
  ASSERT_EQ(clPile.clGetAttributs().nGetNbAttribut(), 1);
  // Different addresses: the attribute was duplicated, not shared between the two containers.
  EXPECT_NE(clPile.clGetAttributs().pclGetAttribut(0), pclFile->clGetAttributs().pclGetAttribut(0));
  EXPECT_EQ(clPile.nGetValeur(), 0u);
}

TEST_F(Conteneurs, DamagedForms) {
  const CTypeCommun clType = Conteneur(Nouveau(1, CTypeCommun::TypeI4));
  CVJBufferMark clBuffer;
  clType.SerialiseTypeElement(clBuffer, 0, &m_gest, nullptr);
  const std::string s(reinterpret_cast<const char*>(clBuffer.pGetBuffer()), clBuffer.dwGetSize());
  // An unknown kind.
  std::string sGenre = s;
  // The kind follows word 87 (2 bytes), a length (4), word 113 (2) and a second length (4), hence
  // offset 12. The explicit count of 4 is needed because the literal holds zero bytes, at which a
  // plain conversion would stop.
  sGenre.replace(12, 4, std::string("\x04\x00\x00\x00", 4));
  struct Cas {
    std::string sOctets;
    const char* pszPourquoi;
  };
  std::vector<Cas> cas = {{sGenre, "kind 4"}};
  // Every proper prefix, from no bytes at all to one byte short. The whole form is left out, since
  // it would load.
  for (std::size_t n = 0; n < s.size(); ++n) cas.push_back({s.substr(0, n), "cut"});
  for (const Cas& c : cas) {
    CVJBufferMark cl;
    cl.SetAll(c.sOctets.data(), static_cast<unsigned long>(c.sOctets.size()));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CTypeCommun clLu;
    EXPECT_FALSE(clLu.bDeserialiseTypeElement(cl, 0, &m_gest, nullptr)) << c.pszPourquoi << " " << c.sOctets.size();
    EXPECT_LE(cl.dwGetOffset(), c.sOctets.size());
  }
}

// The container's sections against the bytes there: the bytes of a list of
// integers with one attribute (87, its section at 2, 113, the container's
// at 8, kind, version, element 8, value, then the attribute list's section
// at 26: version, the reserved section, the count at 38, one record), then
// four bytes that belong to no one. Each damaged row is refused, the
// cursor within the buffer.
TEST_F(Conteneurs, SectionsPastTheirBytesAreRefused) {
  CConteneurCommun* pclListe = Nouveau(CConteneurCommun::CONTENEUR_LISTE, CTypeCommun::TypeI4);
  pclListe->clGetAttributs().AjouteAttributBooleen(static_cast<ETA>(3));
  const CTypeCommun clType = Conteneur(pclListe);
  CVJBufferMark clBuffer;
  clType.SerialiseTypeElement(clBuffer, 0, &m_gest, nullptr);
  const std::string s(reinterpret_cast<const char*>(clBuffer.pGetBuffer()), clBuffer.dwGetSize());
  const std::string sReste("\xAA\xBB\xCC\xDD", 4);
  // memcpy, because offsets such as 26 and 42 are not aligned for a u32.
  auto fU32 = [](const std::string& t, std::size_t i) {
    u32 n = 0;
    std::memcpy(&n, t.data() + i, 4);
    return n;
  };
  auto fAvec = [&](std::size_t i, u32 n) {
    std::string t = s + sReste;
    std::memcpy(t.data() + i, &n, 4);
    return t;
  };
  const u32 nExterne = fU32(s, 2), nConteneur = fU32(s, 8), nListe = fU32(s, 26);
  // If the layout moved, the patches below would strike other fields and a row could be refused
  // for the wrong reason. These asserts stop the test first.
  ASSERT_EQ(test::Hex(s.data(), 8), "57 00 " + test::Hex(s.data() + 2, 4) + " 71 00");
  ASSERT_EQ(nExterne, s.size() - 2);
  ASSERT_EQ(nConteneur, s.size() - 8);
  ASSERT_EQ(nListe, s.size() - 26);
  ASSERT_EQ(fU32(s, 34), 4u);  // the reserved section, empty
  ASSERT_EQ(fU32(s, 38), 1u);  // one attribute
  ASSERT_EQ(fU32(s, 42), s.size() - 42);  // its record, to the end
  struct Cas {
    const char* pszNom;
    std::string sOctets;
    bool bLu;
  };
  // The container's section starts at 8 and ends at s.size(). Four more bytes bring it to the very
  // end of the buffer, past its parent only; five take it one byte beyond the buffer. Both must be
  // refused, so comparing with the buffer's size alone is not enough.
  const Cas cas[] = {
      {"whole, four bytes after", s + sReste, true},
      {"the container's section past the buffer", fAvec(8, nConteneur + 1000), false},
      {"the container's section past the buffer by one", fAvec(8, nConteneur + 4 + 1), false},
      {"the container's section past its parent's end", fAvec(8, nConteneur + 4), false},
      {"the attribute list's section past the buffer", fAvec(26, nListe + 1000), false},
      {"the attribute list's section past its parent's end", fAvec(26, nListe + 4), false},
      {"the attribute count past the data", fAvec(38, 1000), false},
      {"the attribute count at 2^31 - 1", fAvec(38, 0x7FFFFFFF), false},
      {"the attribute record's section past the buffer", fAvec(42, 1000), false},
      {"the outer section past the buffer", fAvec(2, nExterne + 1000), false},
  };
  for (const Cas& c : cas) {
    CVJBufferMark cl;
    cl.SetAll(c.sOctets.data(), static_cast<unsigned long>(c.sOctets.size()));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CTypeCommun clLu;
    EXPECT_EQ(clLu.bDeserialiseTypeElement(cl, 0, &m_gest, nullptr), c.bLu) << c.pszNom;
    EXPECT_LE(cl.dwGetOffset(), c.sOctets.size()) << c.pszNom;
    if (c.bLu) EXPECT_EQ(cl.dwGetOffset(), s.size()) << c.pszNom;
  }
}

}  // namespace
}  // namespace vj
