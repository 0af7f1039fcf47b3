// The stored descriptions of enumerations and combinations: their bytes,
// round trips, the damaged inputs, and the editing of the member table.
#include "vm/types/CEnumerationCombinaisonCommun.h"

#include <gtest/gtest.h>

#include <string>

#include "include/CNomStandard.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {
namespace {

using test::Hex;
using test::Option;
using test::STRef;
using test::Valeur;

// The name E is not part of the stored description: the bytes expected below do not contain it.
struct CDescriptionEnumeration : CEnumerationCommun {
  CDescriptionEnumeration() : CEnumerationCommun(L"E") {}
};
struct CDescriptionCombinaison : CCombinaisonCommun {
  CDescriptionCombinaison() : CCombinaisonCommun(L"C") {}
};

class CNomTest final : public CNomStandard {
 public:
  explicit CNomTest(const wchar_t* psz) : CNomStandard(psz, nullptr) {}

 protected:
  void __vConstruitNomStandard() const override {}
};

std::string Octets(const CVJBuffer& b) { return Hex(b.pGetBuffer(), b.dwGetSize()); }

// Turns text as Hex writes it back into bytes. The step of 3 takes two digits and one space, so
// bytes must be parted by exactly one space and joined literals must end with one. The final Seek
// lets the reader start at the first byte.
CVJBufferMark Buffer(const std::string& sHex) {
  CVJBufferMark b;
  for (std::size_t i = 0; i + 1 < sHex.size(); i += 3) {
    const auto by = static_cast<unsigned char>(std::stoul(sHex.substr(i, 2), nullptr, 16));
    b.Set(&by, 1);
  }
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return b;
}

class DescriptionTest : public test::CTestAllocateurCompte {};

// The marked UTF-8 string of one letter; an empty dynamic value.
const std::string kA = "FF CE 88 F1 0E 00 00 00 41 00 FE ED 98 E1";
const std::string kX = "FF CE 88 F1 0E 00 00 00 58 00 FE ED 98 E1";
const std::string kVIDE = "01 80 04 00 00 00 04 00 00 00";

TEST_F(DescriptionTest, EnumerationBytesAndRoundTrip) {
  CDescriptionEnumeration cl;
  cl.SetNullAutorise(true);
  cl.DeclareMembre(Valeur(L"A", STRef{1, 0}));
  cl.AjouteExtension(2);
  CVJBufferMark b;
  cl.SerialiseDescription(b);
  // Lengths include their own four bytes. The total, 0x54 = 84, is 4 + 8 (the null flag's section)
  // + 72 (the members). Those 72 are 4 + 4 for the count, 4 for kind 1, 26 for name and reference,
  // 22 for the value and eight FF bytes, 4 for kind 2 and 8 for the extension. A field added
  // anywhere changes every length around it.
  const std::string sAttendu = "54 00 00 00 08 00 00 00 01 00 00 00 48 00 00 00 02 00 00 00 01 00 00 00 1A 00 00 00 " +
                               kA + " 01 00 00 00 00 00 00 00 16 00 00 00 " + kVIDE +
                               " FF FF FF FF FF FF FF FF 02 00 00 00 08 00 00 00 02 00 00 00";
  EXPECT_EQ(Octets(b), sAttendu);

  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDescriptionEnumeration lu;
  ASSERT_TRUE(lu.bDeserialiseDescription(b));
  EXPECT_EQ(b.dwGetOffset(), b.dwGetSize());
  EXPECT_TRUE(lu.bNullAutorise());
  ASSERT_EQ(lu.nGetNbMembre(), 2);
  const auto* pclA = dynamic_cast<CValeurEnumerationUnique*>(lu.pclGetMembre(0));
  ASSERT_NE(pclA, nullptr);
  EXPECT_STREQ(pclA->clGetNom().pszGet(), L"A");
  EXPECT_EQ(pclA->stGetRef(), (STRef{1, 0}));
  EXPECT_FALSE(pclA->bAlias());
  EXPECT_EQ(lu.pclGetMembre(1)->vnGetNumeroTypeExtension(), 2);
  // Writing the loaded object again and comparing all the bytes also catches fields that the
  // checks above do not ask for.
  CVJBufferMark b2;
  lu.SerialiseDescription(b2);
  EXPECT_EQ(Octets(b2), sAttendu);
}

TEST_F(DescriptionTest, CombinationBytesAndRoundTrip) {
  CDescriptionCombinaison cl;
  cl.DeclareMembre(Option(L"X", STRef{1, 0}, CAny(), {STRef{1, 1}}));
  cl.AjouteExclusion(STRef{1, 0}, STRef{1, 1});
  CVJBufferMark b;
  cl.SerialiseDescription(b);
  // The total, 0x68 = 104, is 4 + 4 + 68 + 28. The first section is empty and holds only its
  // length, where an enumeration has its null flag. The member's second section, 30 bytes, is 4 +
  // 4 for the count of included options, 12 for the one reference and 10 for the empty value. The
  // exclusions come last: 4 + 4 for the count + 20 for one pair.
  const std::string sAttendu = "68 00 00 00 04 00 00 00 44 00 00 00 01 00 00 00 01 00 00 00 1A 00 00 00 " + kX +
                               " 01 00 00 00 00 00 00 00 1E 00 00 00 01 00 00 00 0C 00 00 00 01 00 00 00 01 00 00 00 " +
                               kVIDE +
                               " 1C 00 00 00 01 00 00 00 14 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 01 00 00 00";
  EXPECT_EQ(Octets(b), sAttendu);

  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDescriptionCombinaison lu;
  ASSERT_TRUE(lu.bDeserialiseDescription(b));
  ASSERT_EQ(lu.nGetNbMembre(), 1);
  const auto* pclX = dynamic_cast<COptionCombinaisonUnique*>(lu.pclGetMembre(0));
  ASSERT_NE(pclX, nullptr);
  ASSERT_EQ(pclX->nGetNbInclus(), 1);
  EXPECT_EQ(pclX->stGetInclus(0), (STRef{1, 1}));
  // Asked in the reverse of the stored order. The pair names {1, 1}, which no member declares:
  // exclusions are kept by reference, apart from the member table.
  EXPECT_TRUE(lu.bExclusif(STRef{1, 1}, STRef{1, 0}));
  CVJBufferMark b2;
  lu.SerialiseDescription(b2);
  EXPECT_EQ(Octets(b2), sAttendu);
}

TEST_F(DescriptionTest, NewerFieldsInsideSectionsAreSkipped) {
  // The null flag's section carries 4 more bytes, the extension's too.
  CVJBufferMark b = Buffer(
      "34 00 00 00 0C 00 00 00 01 00 00 00 AA BB CC DD 24 00 00 00 02 00 00 00 02 00 00 00 0C 00 00 00 03 00 00 00 "
      "EE EE EE EE 02 00 00 00 08 00 00 00 04 00 00 00 ");
  // The reader has to jump to each section's end and not go on from the last field it knows.
  // Otherwise AA BB CC DD would be taken for the length of the members' section.
  CDescriptionEnumeration lu;
  ASSERT_TRUE(lu.bDeserialiseDescription(b));
  EXPECT_EQ(b.dwGetOffset(), b.dwGetSize());
  ASSERT_EQ(lu.nGetNbMembre(), 2);
  EXPECT_EQ(lu.pclGetMembre(0)->vnGetNumeroTypeExtension(), 3);
  EXPECT_EQ(lu.pclGetMembre(1)->vnGetNumeroTypeExtension(), 4);
}

TEST_F(DescriptionTest, DamagedDescriptions) {
  const struct {
    const char* pszCas;
    std::string sHex;
    int nMembres;  // members kept
  } cas[] = {
      // A kind 3 after one extension: refused, the extension kept.
      {"kind", "24 00 00 00 08 00 00 00 00 00 00 00 18 00 00 00 02 00 00 00 02 00 00 00 08 00 00 00 01 00 00 00 "
               "03 00 00 00 ",
       1},
      // Four billion members announced in a section of 12 bytes.
      {"count", "18 00 00 00 08 00 00 00 00 00 00 00 0C 00 00 00 FF FF FF FF 00 00 00 00 ", 0},
      // A member section longer than the buffer.
      {"long", "1C 00 00 00 08 00 00 00 00 00 00 00 10 00 00 00 01 00 00 00 02 00 00 00 FF 00 00 00 ", 0},
      // A section shorter than its own length field.
      {"short", "10 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 ", 0},
      // Cut inside the null flag.
      {"cut", "0C 00 00 00 08 00 00 00 01 00 ", 0},
  };
  for (const auto& c : cas) {
    CVJBufferMark b = Buffer(c.sHex);
    CDescriptionEnumeration lu;
    // A refusal does not empty the object: members read before the damage stay, as the "kind" row
    // shows with 1. A caller must go by the result, not by the member count.
    EXPECT_FALSE(lu.bDeserialiseDescription(b)) << c.pszCas;
    EXPECT_LE(b.dwGetOffset(), b.dwGetSize()) << c.pszCas;
    EXPECT_EQ(lu.nGetNbMembre(), c.nMembres) << c.pszCas;
  }
  // A combination whose member kind is unknown leaves its exclusions unread.
  CDescriptionCombinaison cl;
  cl.DeclareMembre(Option(L"X", STRef{1, 0}));
  cl.AjouteExclusion(STRef{1, 0}, STRef{1, 0});
  CVJBufferMark b;
  cl.SerialiseDescription(b);
  // Offset 16 comes after the total (4), the empty first section (4), the members' length (4) and
  // their count (4).
  b.pGetBuffer()[16] = 7;  // the first member's kind
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDescriptionCombinaison lu;
  EXPECT_FALSE(lu.bDeserialiseDescription(b));
  EXPECT_EQ(lu.nGetNbMembre(), 0);
  EXPECT_EQ(lu.clGetExclusions().nGetNbElement(), 0);
}

TEST_F(DescriptionTest, EditingTheMembers) {
  CDescriptionCombinaison cl;
  cl.DeclareMembre(Option(L"Élan", STRef{1, 0}));
  cl.AjouteExtension(3);
  auto* pclB = Option(L"B", STRef{1, 1});
  EXPECT_FALSE(cl.bRedeclareMembre(pclB, STRef{1, 1}));
  // The result tells whether the member's reference was changed, not whether it was added: B
  // already had {1, 1} and gives false, C goes from {1, 2} to {1, 5} and gives true. Both join the
  // table, hence four members with the first option and the extension.
  EXPECT_TRUE(cl.bRedeclareMembre(Option(L"C", STRef{1, 2}), STRef{1, 5}));
  ASSERT_EQ(cl.nGetNbMembre(), 4);
  // The static_cast is right only because index 3 is C, an option; the extension sits at index 1.
  EXPECT_EQ(static_cast<COptionCombinaisonUnique*>(cl.pclGetMembre(3))->stGetRef(), (STRef{1, 5}));
  // Case and accents are ignored.
  EXPECT_EQ(cl.pclGetMembre(CNomTest(L"elan")), cl.pclGetMembre(0));
  // The old name is searched with the same loose comparison, so ELAN finds Élan, and the member
  // keeps its place at index 0.
  cl.RenommeMembre(CNomTest(L"ELAN"), CNomTest(L"D"));
  EXPECT_TRUE(cl.pclGetMembre(0)->vbMembre(L"d"));
  cl.SupprimeMembre(CNomTest(L"b"));
  EXPECT_EQ(cl.nGetNbMembre(), 3);
  EXPECT_EQ(cl.pclGetMembre(CNomTest(L"B")), nullptr);
  cl.SupprimeMembre(CNomTest(L"nothing"));
  EXPECT_EQ(cl.nGetNbMembre(), 3);

  // Exclusions: either order matches; removal only in the stored order.
  cl.AjouteExclusion(STRef{1, 0}, STRef{1, 2});
  EXPECT_TRUE(cl.bExclusif(STRef{1, 2}, STRef{1, 0}));
  // bExclusif takes the pair either way round, bSupprime does not. Code that removes an exclusion
  // must give the references in the order in which they were added, or it stays.
  EXPECT_FALSE(cl.clGetExclusions().bSupprime(STRef{1, 2}, STRef{1, 0}));
  EXPECT_TRUE(cl.clGetExclusions().bSupprime(STRef{1, 0}, STRef{1, 2}));
  EXPECT_FALSE(cl.bExclusif(STRef{1, 0}, STRef{1, 2}));

  // Two value members of the same name stand for one item member; an
  // extension never does.
  CValeurEnumerationUnique a(L"Nom", STRef{}), b(L"NOM", STRef{}), c(L"Autre", STRef{});
  CExtensionEnumerationCombinaison x(1), y(1);
  EXPECT_TRUE(a.vbIdentiqueQB(static_cast<CMembreEnumerationCombinaisonBase&>(b)));
  EXPECT_FALSE(a.vbIdentiqueQB(static_cast<CMembreEnumerationCombinaisonBase&>(c)));
  EXPECT_FALSE(a.vbIdentiqueQB(static_cast<CMembreEnumerationCombinaisonBase&>(x)));
  EXPECT_FALSE(x.vbIdentiqueQB(static_cast<CMembreEnumerationCombinaisonBase&>(y)));
}

TEST_F(DescriptionTest, LinkMemberRecord) {
  CVJBufferMark b;
  EXPECT_TRUE(CValeurEnumerationUnique(L"A", STRef{}).vbSerialiseLinkMembre(b));
  EXPECT_FALSE(CExtensionEnumerationCombinaison(1).vbSerialiseLinkMembre(b));
  // Both calls wrote to the same buffer, yet one record is there: the extension answers false and
  // adds nothing. The record's length, 0x12 = 18, is 4 for itself and 14 for the name; neither
  // reference nor value is stored.
  EXPECT_EQ(Octets(b), "12 00 00 00 " + kA);
}

}  // namespace
}  // namespace vj
