// Declaration attributes: the four value kinds, the binary form of a list
// (its known bytes, the round trip, the damaged inputs), searching, copying
// and the components' view.
#include "vm/types/CAttributCommun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/MachineCalculTest.h"
#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {
namespace {

using ETA = IAttributExtension::ETypeAttribut;

// Lets the tests name attribute kinds by bare number; the list code under test is expected to
// carry any of them unchanged.
ETA Genre(unsigned n) { return static_cast<ETA>(n); }

// Takes the whole buffer wherever its cursor is. The explicit size matters, as the serialised form
// is full of zero bytes.
std::string Octets(const CVJBufferMark& cl) {
  return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize());
}

// Values are used here without a calculation machine; the one test that needs conversions creates
// its own.
class AttributCommun : public test::CAnySansMachine {};

TEST_F(AttributCommun, ValueKinds) {
  CAttributCommunBooleen clBool(Genre(34));
  EXPECT_EQ(clBool.vnGetVersionIAttributExtension(), 1);
  EXPECT_EQ(clBool.veGetTypeAttribut(), 34u);
  EXPECT_EQ(clBool.veGetTypeValeur(), IAttributExtension::TYPE_VALEUR_BOOLEEN);
  // A boolean attribute is built from its kind alone: being present is its value, so it reads as
  // 1, with an empty text and no dynamic value.
  EXPECT_EQ(clBool.vnGetValeur(), 1);
  EXPECT_STREQ(clBool.vpszGetValeur(), L"");
  EXPECT_EQ(clBool.vpclGetValeur(), nullptr);
  EXPECT_EQ(clBool.vnGetTypeValeur(), 1);
  CAny a;
  clBool.vRemplitValeur(a);
  EXPECT_EQ(a.nGetType(), 1);
  EXPECT_EQ(test::Lit<i32>(a), 1);

  CAttributCommunEntier clEntier(Genre(7), -42);
  EXPECT_EQ(clEntier.vnGetValeur(), -42);
  EXPECT_EQ(clEntier.vnGetTypeValeur(), 8);
  // The same CAny is filled again for each kind, so this also checks that a filling replaces both
  // the type and the value left by the previous one.
  clEntier.vRemplitValeur(a);
  EXPECT_EQ(a.nGetType(), 8);
  EXPECT_EQ(test::Lit<i32>(a), -42);

  CAttributCommunChaine clChaine(Genre(9), L"mapping");
  EXPECT_EQ(clChaine.vnGetValeur(), 0);
  EXPECT_STREQ(clChaine.vpszGetValeur(), L"mapping");
  EXPECT_EQ(clChaine.vnGetTypeValeur(), 16);
  clChaine.vRemplitValeur(a);
  EXPECT_EQ(a.nGetType(), 16);
  EXPECT_STREQ(test::ChaineW(a).pszGet(), L"mapping");

  CAttributCommunAny clAny(Genre(11), test::AnyEntier(8, 77));
  EXPECT_EQ(clAny.vnGetValeur(), 77);
  EXPECT_EQ(clAny.vnGetTypeValeur(), 8);
  ASSERT_NE(clAny.vpclGetValeur(), nullptr);
  CAttributCommunAny clTexte(Genre(11), test::AnyTexte(CXYString<wchar_t>(L"txt")));
  EXPECT_STREQ(clTexte.vpszGetValeur(), L"txt");
  EXPECT_EQ(clTexte.vnGetValeur(), 0);  // no conversion without the machine

  // The factory knows the value kinds 1 to 4. The numbers just outside that range, and one far
  // from it, must give null, which is how a reader can recognise a damaged record.
  for (unsigned n : {0u, 5u, 99u}) {
    EXPECT_EQ(CAttributCommun::s_pclCreeAttribut(static_cast<IAttributExtension::ETypeValeur>(n)), nullptr) << n;
  }
  for (unsigned n = 1; n <= 4; ++n) {
    std::unique_ptr<CAttributCommun> p(
        CAttributCommun::s_pclCreeAttribut(static_cast<IAttributExtension::ETypeValeur>(n)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->veGetTypeValeur(), n);
    // A created attribute starts with attribute kind 0 and an empty text, to be filled in
    // afterwards. The caller owns it, hence the unique_ptr.
    EXPECT_EQ(p->veGetTypeAttribut(), 0u);
    EXPECT_STREQ(p->pszGetTexte(), L"");
  }
}

TEST_F(AttributCommun, AnEmptyListIsItsMarkVersionReservedSectionAndCount) {
  CListeAttributCommun cl;
  CVJBufferMark clBuffer;
  cl.Serialise(clBuffer);
  // The mark counts its own four bytes: 0x10 is the 16 bytes of mark, version 2, reserved section
  // and count. The reserved section holds nothing, so its length is the 4 of its own length field.
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize()),
            "10 00 00 00 02 00 00 00 04 00 00 00 00 00 00 00");
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CListeAttributCommun clLu;
  // The target list is given an attribute first, so that the checks below prove that reading
  // replaces the old content instead of adding to it.
  clLu.AjouteAttributBooleen(Genre(1));
  ASSERT_TRUE(clLu.bDeserialise(clBuffer));
  EXPECT_EQ(clLu.pclGetTableau(), nullptr);  // count 0: no list
  EXPECT_EQ(clLu.pclCherche(Genre(1)), nullptr);
  EXPECT_EQ(clBuffer.dwGetOffset(), 16u);
}

TEST_F(AttributCommun, BytesOfAnIntegerAttribute) {
  CListeAttributCommun cl;
  // The new attribute is handed over to the list; the test keeps no pointer and does not delete
  // it.
  cl.bAjoute(new CAttributCommunEntier(Genre(34), 5));
  CVJBufferMark clBuffer;
  cl.Serialise(clBuffer);
  // list mark, version, reserved, count 1, record mark, kind 2, common mark,
  // attribute kind 34, empty text (one zero byte), value 5.
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize()),
            "25 00 00 00 02 00 00 00 04 00 00 00 01 00 00 00 15 00 00 00 02 00 00 00 09 00 00 00 22 00 00 00 "
            "00 05 00 00 00");
}

TEST_F(AttributCommun, RoundTripSearchAndCopy) {
  CListeAttributCommun cl;
  cl.AjouteAttributBooleen(Genre(34));
  cl.bAjoute(new CAttributCommunEntier(Genre(2), 123456));
  cl.AjouteAttributChaine(Genre(3), L"Cha\u00EEne");
  auto* pAny = new CAttributCommunAny(Genre(4), test::AnyEntier(8, 9));
  // The text is separate from the value and belongs to the common section, so it must survive the
  // round trip beside the dynamic value.
  pAny->SetTexte(L"comment");
  cl.bAjoute(pAny);
  CVJBufferMark clBuffer;
  cl.Serialise(clBuffer);
  // Reading this number back right after the list shows that the reader stops exactly at the
  // list's end, neither short of it nor beyond.
  clBuffer << static_cast<u32>(0xFEED);  // what follows the list
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CListeAttributCommun clLu;
  ASSERT_TRUE(clLu.bDeserialise(clBuffer));
  u32 nSuite = 0;
  clBuffer >> nSuite;
  EXPECT_EQ(nSuite, 0xFEEDu);
  ASSERT_EQ(clLu.nGetNbAttribut(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(clLu.pclGetAttribut(i)->veGetTypeValeur(), cl.pclGetAttribut(i)->veGetTypeValeur());
    EXPECT_EQ(clLu.pclGetAttribut(i)->veGetTypeAttribut(), cl.pclGetAttribut(i)->veGetTypeAttribut());
    EXPECT_EQ(clLu.pclGetAttribut(i)->vnGetValeur(), cl.pclGetAttribut(i)->vnGetValeur());
  }
  EXPECT_STREQ(clLu.pclGetAttribut(2)->vpszGetValeur(), L"Cha\u00EEne");
  EXPECT_STREQ(clLu.pclGetAttribut(3)->pszGetTexte(), L"comment");

  EXPECT_EQ(clLu.pclCherche(Genre(3)), clLu.pclGetAttribut(2));
  EXPECT_EQ(clLu.pclCherche(Genre(99)), nullptr);
  CChercheAttributCommun clCherche(Genre(4));
  // False is not a failure here: the walk was stopped by the searcher when it found its attribute,
  // whose index it keeps.
  EXPECT_FALSE(clLu.bParcours(clCherche));
  EXPECT_EQ(clCherche.m_nIndice, 3);

  CListeAttributCommun clCopie;
  ASSERT_TRUE(clCopie.bCopie(clLu));
  ASSERT_EQ(clCopie.nGetNbAttribut(), 4);
  // The copy holds attributes of its own, so the pointers must differ while the values agree.
  EXPECT_NE(clCopie.pclGetAttribut(0), clLu.pclGetAttribut(0));
  EXPECT_EQ(clCopie.pclGetAttribut(1)->vnGetValeur(), 123456);

  CIListeAttribut clVue(&clCopie);
  EXPECT_EQ(clVue.vpiGetAttributType(Genre(34)), clCopie.pclGetAttribut(0));
  EXPECT_EQ(clVue.vpiGetAttributType(Genre(35)), nullptr);
  // A view may be built over no list at all; every search in it then answers null.
  CIListeAttribut clSansListe(nullptr);
  EXPECT_EQ(clSansListe.vpiGetAttributType(Genre(34)), nullptr);
}

TEST_F(AttributCommun, DamagedLists) {
  CListeAttributCommun cl;
  cl.AjouteAttributBooleen(Genre(1));
  cl.bAjoute(new CAttributCommunEntier(Genre(2), 3));
  CVJBufferMark clBuffer;
  cl.Serialise(clBuffer);
  const std::string s = Octets(clBuffer);

  // An unknown value kind in the second record: the first stays.
  std::string sInconnu = s;
  // This comes to 33: the head is 16 bytes and the boolean's record 17, as it has no value bytes
  // after its common section. The two assertions below confirm the offset before the bytes are
  // changed.
  const std::size_t oSecond = 16 + 4 + 4 + 9;  // the list's head, the first record (mark, kind, common section)
  ASSERT_EQ(s.substr(oSecond, 4), std::string("\x15\x00\x00\x00", 4));
  ASSERT_EQ(sInconnu.substr(oSecond + 4, 4), std::string("\x02\x00\x00\x00", 4));
  sInconnu.replace(oSecond + 4, 4, std::string("\x05\x00\x00\x00", 4));
  CVJBufferMark clInconnu;
  clInconnu.SetAll(sInconnu.data(), static_cast<unsigned long>(sInconnu.size()));
  clInconnu.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CListeAttributCommun clLu;
  EXPECT_FALSE(clLu.bDeserialise(clInconnu));
  ASSERT_EQ(clLu.nGetNbAttribut(), 1);
  EXPECT_EQ(clLu.pclGetAttribut(0)->veGetTypeValeur(), IAttributExtension::TYPE_VALEUR_BOOLEEN);

  // Cut anywhere: never a crash, never an attribute from beyond the bytes.
  for (std::size_t n = 0; n < s.size(); ++n) {
    CVJBufferMark clCourt;
    clCourt.SetAll(s.data(), static_cast<unsigned long>(n));
    clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CListeAttributCommun clRien;
    const bool b = clRien.bDeserialise(clCourt);
    // Only an upper bound is checked, because attributes read before the cut may stay in the list,
    // as the case above shows.
    EXPECT_LE(clRien.nGetNbAttribut(), 2) << n;
    if (b) {
      EXPECT_LE(clCourt.dwGetOffset(), n);
    }
  }

  // A huge count with nothing after it.
  const std::string sCompte =
      std::string("\x10\x00\x00\x00\x02\x00\x00\x00\x04\x00\x00\x00\xFF\xFF\xFF\x7F", 16);
  CVJBufferMark clCompte;
  clCompte.SetAll(sCompte.data(), 16);
  clCompte.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // The list still holds the attribute kept from the earlier damaged read, so the 0 expected next
  // also shows that a failed read drops the old content. The count is 0x7FFFFFFF while the mark
  // ends the list right after it.
  EXPECT_FALSE(clLu.bDeserialise(clCompte));
  EXPECT_EQ(clLu.nGetNbAttribut(), 0);
}

TEST_F(AttributCommun, TheTextOfADynamicValueAskedFromThreadsAtOnce) {
  // A class's attributes are shared by every thread that serialises or maps
  // its objects: each asks the text of the same attribute, and every answer
  // must stay the text while it is read.
  struct Cas {
    const char* pszCas;
    CAny clValeur;
    const wchar_t* pszTexte;
  };
  const Cas cas[] = {
      {"a text", test::AnyTexte(L"NomDeSerialisation"), L"NomDeSerialisation"},
      {"an 8-bit text", test::AnyTexte(CXYString<char>("octets")), L"octets"},
      {"an integer", test::AnyEntier(8, 1234), L"1234"},
  };
  // It must live through the whole loop, since the threads' requests rely on it for their
  // conversions.
  test::CMachineCalculTest calcul;  // the conversions of the 8-bit text and the integer
  for (const Cas& c : cas) {
    // Each case gets a fresh attribute, so the threads' first requests meet on a value whose text
    // has not been asked for yet.
    const CAttributCommunAny cl(Genre(26), c.clValeur);
    std::atomic<int> nPrets{0};
    std::atomic<int> nFaux{0};
    std::vector<std::thread> tab;
    for (int t = 0; t < 4; ++t) {
      tab.emplace_back([&] {
        // The threads wait until all four are ready, so that their first calls overlap as closely
        // as possible.
        nPrets.fetch_add(1);
        while (nPrets.load() < 4) std::this_thread::yield();
        for (int i = 0; i < 20000; ++i) {
          const wchar_t* psz = cl.vpszGetValeur();
          // Mismatches are counted here and asserted once after the join, which keeps the loop
          // tight and gives one message per case.
          if (psz == nullptr || std::wcscmp(psz, c.pszTexte) != 0) nFaux.fetch_add(1);
        }
      });
    }
    for (std::thread& t : tab) t.join();
    EXPECT_EQ(nFaux.load(), 0) << c.pszCas;
    EXPECT_STREQ(cl.vpszGetValeur(), c.pszTexte) << c.pszCas;
    CAny clCopie;
    cl.vRemplitValeur(clCopie);
    // Asking for the text must not convert the stored value itself: the integer is still of type 8
    // after 80,000 requests.
    EXPECT_EQ(clCopie.nGetType(), c.clValeur.nGetType()) << c.pszCas;
  }
}

TEST_F(AttributCommun, SectionsThatMisstateTheirLengthAreRefused) {
  // Two lists: a boolean then an integer, and a boolean alone (its record
  // ends with the buffer, and a boolean has no value bytes after its
  // common section).
  CListeAttributCommun clDeux;
  clDeux.AjouteAttributBooleen(Genre(1));
  clDeux.bAjoute(new CAttributCommunEntier(Genre(2), 3));
  CVJBufferMark clBufferDeux;
  clDeux.Serialise(clBufferDeux);
  const std::string sDeux = Octets(clBufferDeux);
  CListeAttributCommun clUn;
  clUn.AjouteAttributBooleen(Genre(1));
  CVJBufferMark clBufferUn;
  clUn.Serialise(clBufferUn);
  const std::string sUn = Octets(clBufferUn);
  // The known offsets: the reserved section's length at 8, the first
  // record's common section's at 24.
  ASSERT_EQ(sDeux.size(), 54u);
  // The 33 bytes (0x21) are a 16-byte head and a 17-byte record; the common section starts at 16 +
  // 4 + 4 = 24 and runs to the end. In the longer list a 21-byte record follows, which makes 54.
  ASSERT_EQ(test::Hex(sUn.data(), sUn.size()),
            "21 00 00 00 02 00 00 00 04 00 00 00 01 00 00 00 11 00 00 00 01 00 00 00 09 00 00 00 01 00 00 00 00");

  struct Cas {
    const char* pszCas;
    const std::string* ps;
    std::size_t nOffset;
    u32 nLongueur;
  };
  // At offset 24 of the short list 9 bytes remain, so 10 passes the end by 1 and 1009 by 1,000. A
  // length of 2^32 - 1 added to 24 in 32 bits would wrap to 23 and look valid. Lengths 0 and 2 are
  // below the size of the length field itself, and 4 leaves no room for the kind and the text. A
  // length of 13 ends at 37, inside the 54-byte buffer but past the first record's end at 33, so
  // the record must bound its section too.
  const Cas cas[] = {
      {"reserved section of length 0, two attributes", &sDeux, 8, 0},
      {"reserved section of length 0, one attribute", &sUn, 8, 0},
      {"reserved section of length 2", &sDeux, 8, 2},
      {"reserved section past the list", &sDeux, 8, 0x100},
      {"reserved section past the buffer", &sUn, 8, 0xFFFFFFFFu},
      {"common section past the buffer by 1", &sUn, 24, 10},
      {"common section past the buffer by 1,000", &sUn, 24, 1009},
      {"common section of 2^32 - 1", &sUn, 24, 0xFFFFFFFFu},
      {"common section shorter than its fields", &sUn, 24, 4},
      {"common section past its record", &sDeux, 24, 13},
  };
  for (const Cas& c : cas) {
    std::string s = *c.ps;
    // Overwrites just the four length bytes, in the machine's own byte order, which has to be
    // little-endian to match the stored form.
    s.replace(c.nOffset, 4, std::string(reinterpret_cast<const char*>(&c.nLongueur), 4));
    CVJBufferMark clBuffer;
    clBuffer.SetAll(s.data(), static_cast<unsigned long>(s.size()));
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CListeAttributCommun clLu;
    EXPECT_FALSE(clLu.bDeserialise(clBuffer)) << c.pszCas;
    // Even after a refusal the cursor must not lie beyond the buffer, whatever length was claimed.
    EXPECT_LE(clBuffer.dwGetOffset(), s.size()) << c.pszCas;
  }
  // Untouched, both read whole.
  for (const std::string* ps : {&sDeux, &sUn}) {
    CVJBufferMark clBuffer;
    clBuffer.SetAll(ps->data(), static_cast<unsigned long>(ps->size()));
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CListeAttributCommun clLu;
    // This is the control: with the same loading steps and no changed length both lists are
    // accepted, so the refusals above come from the altered field alone.
    ASSERT_TRUE(clLu.bDeserialise(clBuffer));
    EXPECT_EQ(clLu.nGetNbAttribut(), ps == &sDeux ? 2 : 1);
    EXPECT_EQ(clBuffer.dwGetOffset(), ps->size());
  }
}

}  // namespace
}  // namespace vj
