// The XML writer: the document frame, the texts of simple values and their
// escaping, arrays, class instances in the normal form (instance section,
// id / href) and in the direct form (inline, attributes, cycles refused).
#include "vm/serialise/CSerialiseXML.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/support/ClassesSerialisation.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/SerialisationClassesTest.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "util/values/CDateTimeBase.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CClasseMembres;

// Opening of a normal-form document. The expected texts in these tests stop before a closing
// DOCUMENT tag, because sGetTexte does not hold one yet after bSerialise.
constexpr const char* kENTETE =
    "<?xml version=\"1.0\"?>\r\n<DOCUMENT xmlns:SOAP_ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n";

// Copies the four bytes rather than assigning through a cast pointer, so p needs no alignment,
// just four writable bytes.
void SetEntier(unsigned char* p, i32 n) { std::memcpy(p, &n, 4); }

// Each writer built here reports into the fixture's m_clErreur. That object outlives the writer,
// so a test can read the code and message after a refusal, and must reset the code before a case
// that expects one.
class CSerialiseXMLTest : public test::CSerialisationClassesTest {
 protected:
  CSerialiseXMLTest() : CSerialisationClassesTest({}) {}
  // One simple value written as an element by a normal-form writer at
  // depth 1; the text between the frame.
  std::string sValeur(const void* p, const CTypeCommun& clType, int nFlags = 0) {
    CSerialiseXML cl(0, nullptr, nullptr, &m_clErreur);
    cl.InitGeneration();
    // Length of the frame InitGeneration has just written. Cutting the text there leaves the
    // element alone, with its leading tab and its line end.
    const std::size_t n = cl.sGetTexte().size();
    // A failure gives the word ECHEC instead of the partial text. No element text can equal it,
    // since elements start with a tab here.
    if (!cl.__bSerialiseBalise("v", static_cast<const unsigned char*>(p), clType, 1, clType.nGetSize(), nFlags)) {
      return "ECHEC";
    }
    return cl.sGetTexte().substr(n);
  }
  // The document of a class instance (normal or direct form).
  std::string sInstance(CClasseMembres* pclClasse, CInstanceClasse* pclInstance, int nOptions,
                        const wchar_t* pszNom = nullptr, bool* pbResultat = nullptr) {
    // Holds the reference that the variable is built on, so it has to outlive pclVariable.
    alignas(8) unsigned char abySlot[32] = {};
    CSerialiseInstance::s_ReferenceDirecte(abySlot, pclInstance, nullptr, nullptr);
    // Type 37 alone does not say which class is meant; SetTypeStructure supplies it.
    CTypeCommun clType(37);
    clType.SetTypeStructure(pclClasse);
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, abySlot, nullptr, nullptr, 0);
    CSerialiseXML cl(nOptions, pszNom, nullptr, &m_clErreur);
    cl.InitGeneration();
    const bool b = cl.bSerialise(pclVariable);
    // The text is returned whether or not the writer succeeded. A caller that expects a refusal
    // has to pass pbResultat to see it.
    if (pbResultat != nullptr) *pbResultat = b;
    // EXPECT rather than ASSERT: ASSERT needs a function returning void, and the releases below
    // must still run.
    EXPECT_TRUE(cl.bTermine());
    pclVariable->vRelease();
    // Undoes s_ReferenceDirecte, after the variable using the slot is gone. The instance itself
    // stays with the caller, which frees it.
    CSerialiseInstance::s_VideReference(abySlot, 37, nullptr, nullptr);
    return cl.sGetTexte();
  }

};

TEST_F(CSerialiseXMLTest, SimpleValuesHaveTheirTexts) {
  struct Cas {
    const char* pszAttendu;
    u16 wType;
    std::vector<unsigned char> tab;
  };
  // Raw bytes of a value as they lie in memory. The C++ type given must have the size of the VM
  // type in the same row, e.g. i64 for a duration and float for type 11.
  const auto Octets = [](const auto& v) {
    std::vector<unsigned char> t(sizeof v);
    std::memcpy(t.data(), &v, sizeof v);
    return t;
  };
  // A fixed field of n wide characters, padded with zeros. The terminator is not copied, and n
  // must be at least the text's length or the copy overruns the vector: "1230" with 10 leaves six
  // zero characters.
  const auto Large = [](const wchar_t* psz, std::size_t n) {
    std::vector<unsigned char> t(n * sizeof(wchar_t), 0);
    std::memcpy(t.data(), psz, std::wcslen(psz) * sizeof(wchar_t));
    return t;
  };
  // Milliseconds: one day, hour, minute, second and millisecond make 90061001, expected as
  // P1DT1H1M1.001S.
  const i64 nDuree = 86400000 + 3600000 + 60000 + 1000 + 1;
  CDateTimeBase clDate;
  {
    // Day, month, then the year with its low byte first: 0x07E4 is 2020. The last four bytes are
    // filled below.
    const unsigned char aby[8] = {2, 1, 0xE4, 0x07, 0, 0, 0, 0};  // 2 January 2020
    std::memcpy(&clDate, aby, 8);
    // Time of day in milliseconds: 10:05:03 is 36303 s, so 36303250 with the fraction. The
    // expected text ends in .25, the trailing zero dropped.
    const u32 nMilli = ((10 * 60 + 5) * 60 + 3) * 1000 + 250;
    std::memcpy(reinterpret_cast<unsigned char*>(&clDate) + 4, &nMilli, 4);
  }
  // Edge cases among the rows: a type 1 value of 2 is written as 1, a zero duration is a bare PT,
  // a time without seconds gets :00, a date of seven digits instead of eight becomes 0000-00-00,
  // and 1e-6 is written without an exponent. Type 150 puts its two integers in attributes of an
  // empty element.
  const Cas tab[] = {
      {"\t<v>1</v>\r\n", 1, Octets(u32{2})},
      {"\t<v>-5</v>\r\n", 8, Octets(i32{-5})},
      {"\t<v>P1DT1H1M1.001S</v>\r\n", 27, Octets(nDuree)},
      {"\t<v>PT0.5S</v>\r\n", 27, Octets(i64{500})},
      {"\t<v>PT1H</v>\r\n", 27, Octets(i64{3600000})},
      {"\t<v>PT</v>\r\n", 27, Octets(i64{0})},
      {"\t<v>2020-01-02T10:05:03.25</v>\r\n", 26, Octets(clDate)},
      {"\t<v>12:30:00</v>\r\n", 25, Large(L"1230", 10)},
      {"\t<v>12:30:00.5</v>\r\n", 25, Large(L"123000500", 10)},
      {"\t<v>12:30:00</v>\r\n", 25, Large(L"123000000", 10)},
      {"\t<v>2020-01-02</v>\r\n", 24, Large(L"20200102", 9)},
      {"\t<v>0000-00-00</v>\r\n", 24, Large(L"2020010", 9)},
      {"\t<v>1.5</v>\r\n", 12, Octets(1.5)},
      {"\t<v>0.000001</v>\r\n", 12, Octets(1e-6)},
      {"\t<v>1250000</v>\r\n", 11, Octets(1.25e6f)},
      {"\t<v x=\"3\" y=\"-4\"/>\r\n", 150, Octets(std::array<i32, 2>{3, -4})},
  };
  for (const Cas& c : tab) EXPECT_EQ(sValeur(c.tab.data(), CTypeCommun(c.wType)), c.pszAttendu) << c.pszAttendu;
  // Typed: the type attribute of the value's own type.
  EXPECT_EQ(sValeur(Octets(i32{5}).data(), CTypeCommun(8), CSerialiseXML::kFLAG_TYPE),
            "\t<v type=\"int\">5</v>\r\n");
}

TEST_F(CSerialiseXMLTest, StringsAreEscapedAndControlCodesRefused) {
  // A type 16 value is a pointer to the characters, so the address of p is passed, not p. The
  // string cl owns the buffer and lives until the text has been returned.
  const auto sChaine = [&](const wchar_t* psz) {
    CXYString<wchar_t> cl(psz);
    const void* p = cl.pszGetBuffer();
    return sValeur(&p, CTypeCommun(16), CSerialiseXML::kFLAG_TYPE);
  };
  // CR is written as a character reference because an XML parser turns a raw CR LF into a single
  // LF; LF and TAB stay as they are.
  EXPECT_EQ(sChaine(L"a\r\nb\t\"&'<>"), "\t<v type=\"string\">a&#13;\nb\t&quot;&amp;&apos;&lt;&gt;</v>\r\n");
  EXPECT_EQ(sChaine(L"\u00E9"), "\t<v type=\"string\">\xC3\xA9</v>\r\n");
  // A null string pointer is accepted and gives an opening and a closing tag, unlike the empty
  // dynamic value below, which gives a single empty tag.
  const void* pNul = nullptr;
  EXPECT_EQ(sValeur(&pNul, CTypeCommun(16)), "\t<v></v>\r\n");
  struct Cas {
    wchar_t c;
    int nCode;
    const wchar_t* pszSuffixe;
  };
  for (const Cas& c : {Cas{L'\x04', 4, L" (EOT)"}, Cas{L'\x07', 7, L""}, Cas{L'\x08', 8, L""}}) {
    // Without the reset, the 2609 of the previous pass could satisfy the check of this one.
    m_clErreur.SetUserErrorCode(0);
    const wchar_t sz[] = {L'a', c.c, 0};
    EXPECT_EQ(sChaine(sz), "ECHEC");
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2609u);
    const std::wstring sMessage = m_clErreur.pszGetUserMessage();
    EXPECT_NE(sMessage.find(std::to_wstring(c.nCode) + c.pszSuffixe), std::wstring::npos) << c.nCode;
  }
  CAny clVide;
  EXPECT_EQ(sValeur(&clVide, CTypeCommun(31)), "\t<v/>\r\n");
  // A dynamic value gets its type attribute even without kFLAG_TYPE, as the flags argument is left
  // at 0 here.
  CAny clEntier;
  clEntier.__SetType(8);
  const i32 n = 5;
  clEntier.pclGetKind()->SetValue(&n);
  clEntier.SetFlags(0);
  EXPECT_EQ(sValeur(&clEntier, CTypeCommun(31)), "\t<v type=\"int\">5</v>\r\n");
}

TEST_F(CSerialiseXMLTest, ARootArrayHasItsArrayTypeAndItems) {
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->SetTypeElement(CTypeCommun(8));
  const int anDim[1] = {3};
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, anDim, pclTableau->eGetGenre(), nullptr, 1, nullptr, &m_clErreur));
  // The elements are contiguous four-byte integers: 1, 2 and 3 at offsets 0, 4 and 8.
  for (int i = 0; i < 3; ++i) SetEntier(pclTableau->pbyGetStockage() + 4 * i, i + 1);
  alignas(8) unsigned char abySlot[8];
  CMemoireKL::s_EcritPointeur(abySlot, pclTableau);
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), abySlot, nullptr,
                                                       nullptr, 0);
  CSerialiseXML cl(0, nullptr, nullptr, &m_clErreur);
  cl.InitGeneration();
  // The name serves twice: as the element's tag and, for an untyped array, inside arrayType as
  // tab[3].
  cl.vSetNomVariable(L"tab");
  ASSERT_TRUE(cl.bSerialise(pclVariable));
  EXPECT_EQ(cl.sGetTexte(), std::string(kENTETE) +
                                "\t<tab SOAP_ENC:arrayType=\"tab[3]\">\r\n"
                                "\t\t<item>1</item>\r\n\t\t<item>2</item>\r\n\t\t<item>3</item>\r\n"
                                "\t</tab>\r\n");
  // The same array typed (as in a dynamic value): the element type's name.
  CSerialiseXML clType(0, nullptr, nullptr, &m_clErreur);
  // InitGeneration is not called on this writer, so the text has no frame and starts with the
  // element itself, without a tab although the depth is 1.
  ASSERT_TRUE(clType.__bSerialiseBalise("tab", abySlot, CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), 1, 8,
                                        CSerialiseXML::kFLAG_TYPE));
  // The opening tag is exactly 50 characters long; the items after it are not compared.
  EXPECT_EQ(clType.sGetTexte().substr(0, 50), "<tab type=\"tlm:array\" SOAP_ENC:arrayType=\"int[3]\">");
  EXPECT_TRUE(cl.bTermine());
  pclVariable->vRelease();
  pclTableau->vRelease();
}

// Instance B is reached through A's member d, yet it is written after A at the same depth, with d
// holding just a reference to id1. The base level repeats the id of the instance it belongs to,
// and B's null d becomes an empty element.
TEST_F(CSerialiseXMLTest, TheNormalFormWritesEachInstanceOnceWithItsLevels) {
  CClasseMembres* pclBase = pclClasse(L"Base");
  pclBase->AjouteMembre(L"b", CTypeCommun(8));
  CClasseMembres* pclDerivee = pclClasse(L"Derived");
  pclDerivee->AjouteBase(pclBase);
  pclDerivee->AjouteMembreClasse(L"d", 37, pclDerivee);
  CInstanceClasse* pclA = pclDerivee->pclInitInstance(1, L"", nullptr, &m_clErreur);
  CInstanceClasse* pclB = pclDerivee->pclInitInstance(1, L"", nullptr, &m_clErreur);
  // The base's member b lies at the start of the member area, so no offset is needed.
  SetEntier(pclA->pbyGetMembres(), 1);
  SetEntier(pclB->pbyGetMembres(), 2);
  // Index 0 counts the members of Derived itself, without those of Base: it is d, not b.
  CSerialiseInstance::s_ReferenceDirecte(pclDerivee->pbyMembre(pclA->pbyGetMembres(), 0), pclB, nullptr, nullptr);
  const std::string s = sInstance(pclDerivee, pclA, 0);
  EXPECT_EQ(s, std::string(kENTETE) +
                   "\t<Derived id=\"id0\">\r\n"
                   "\t\t<Base id=\"id0\">\r\n"
                   "\t\t\t<b>1</b>\r\n"
                   "\t\t</Base>\r\n"
                   "\t\t<d href=\"#id1\"/>\r\n"
                   "\t</Derived>\r\n"
                   "\t<Derived id=\"id1\">\r\n"
                   "\t\t<Base id=\"id1\">\r\n"
                   "\t\t\t<b>2</b>\r\n"
                   "\t\t</Base>\r\n"
                   "\t\t<d/>\r\n"
                   "\t</Derived>\r\n");
  // Drops A's reference to B before either instance is freed.
  CSerialiseInstance::s_VideReference(pclDerivee->pbyMembre(pclA->pbyGetMembres(), 0), 37, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pclA, 0, nullptr);
  CKLClass::s_bLibereInstance(pclB, 0, nullptr);
}

TEST_F(CSerialiseXMLTest, TheDirectFormWritesInlineWithAttributesAndRefusesACycle) {
  CClasseMembres* pclClient = pclClasse(L"Client");
  CInfoMembre* pclCode = pclClient->AjouteMembre(L"code", CTypeCommun(8));
  // Attribute 34 makes the direct form write the member as an XML attribute. Both code and note
  // land in the opening tag although name, an element, is declared between them.
  pclCode->clAttributs.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(34));
  pclClient->AjouteMembre(L"name", CTypeCommun(16));
  CInfoMembre* pclNote = pclClient->AjouteMembre(L"note", CTypeCommun(16));
  pclNote->clAttributs.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(34));
  CInstanceClasse* pcl = pclClient->pclInitInstance(1, L"", nullptr, &m_clErreur);
  unsigned char* pby = pcl->pbyGetMembres();
  SetEntier(pclClient->pbyMembre(pby, 0), 7);
  CXYString<wchar_t> clNom(L"Ann");
  CXYString<wchar_t> clNote(L"a\"b");
  for (auto [i, pcs] : {std::pair{1, &clNom}, std::pair{2, &clNote}}) {
    void* p = pcs->pszGetBuffer();
    // The block is shared before its pointer is stored, since the local string and the member both
    // hold it from then on.
    strblock::Partage(p);
    CMemoireKL::s_EcritPointeur(pclClient->pbyMembre(pby, i), p);
  }
  EXPECT_EQ(sInstance(pclClient, pcl, CSerialiseXML::kOPTION_DIRECT, L"client"),
            "<?xml version=\"1.0\"?>\r\n<client code=\"7\" note=\"a&quot;b\">\r\n\t<name>Ann</name>\r\n</client>\r\n");
  // Without a root name: the class's serialisation name.
  EXPECT_EQ(sInstance(pclClient, pcl, CSerialiseXML::kOPTION_DIRECT).substr(23, 8), "<Client ");
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);

  // An instance that holds itself: 2601 rather than no end.
  CClasseMembres* pclBoucle = pclClasse(L"Boucle");
  pclBoucle->AjouteMembreClasse(L"moi", 37, pclBoucle);
  CInstanceClasse* pclB = pclBoucle->pclInitInstance(1, L"", nullptr, &m_clErreur);
  // The sole member, at offset 0, now refers to its own instance, which is the shortest possible
  // cycle.
  CSerialiseInstance::s_ReferenceDirecte(pclB->pbyGetMembres(), pclB, nullptr, nullptr);
  bool b = true;
  m_clErreur.SetUserErrorCode(0);
  // The returned text is ignored; the outcome is read from b and the error code.
  sInstance(pclBoucle, pclB, CSerialiseXML::kOPTION_DIRECT, nullptr, &b);
  EXPECT_FALSE(b);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2601u);
  // The normal form ends: the second occurrence is a reference.
  const std::string s = sInstance(pclBoucle, pclB, 0, nullptr, &b);
  EXPECT_TRUE(b);
  EXPECT_NE(s.find("\t\t<moi href=\"#id0\"/>\r\n"), std::string::npos);
  // Breaks the cycle first, so that the instance no longer refers to itself when it is freed.
  CSerialiseInstance::s_VideReference(pclB->pbyGetMembres(), 37, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pclB, 0, nullptr);
}

}  // namespace
}  // namespace vj
