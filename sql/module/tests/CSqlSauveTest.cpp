// The saved SQL code object: the known bytes of the three versions (their
// decoded content written out here, coded with the built-in password),
// the round trip, the damaged buffers and their errors, the marks, the
// values put in as values (never as SQL), and the password setting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sql/module/CSqlSauve.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresPrefixes.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/FakeAnalyse.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {
namespace {

using Octets = std::vector<u8>;

// Code and Decode both work with this constant, and the reads in LitSauve rely on the library's
// own default being the same. If the two differed, the hand-built buffers would fail their
// checksum with reference 3.4.
constexpr const wchar_t* kMOT_DE_PASSE = L"_QrvTollBendMarshKites@32";

// Writes the low byte first whatever the host's byte order: 0x00030003 becomes 03 00 03 00.
void U32(Octets* p, u32 v) {
  for (int i = 0; i < 4; ++i) p->push_back(static_cast<u8>(v >> (8 * i)));
}
// The bytes are copied as given, with no conversion and no length in front, so the caller's
// literal must already be in the version's encoding: "caf\xE9" gives five bytes, the closing zero
// included.
void Texte(Octets* p, const char* psz) {
  p->insert(p->end(), psz, psz + std::strlen(psz));
  p->push_back(0);
}
// The content with its checksum at 4, coded as the library codes it.
Octets Code(Octets tab, const wchar_t* pszMotDePasse = kMOT_DE_PASSE) {
  // The sum covers what follows the first eight bytes, so neither the version word nor the
  // checksum itself counts. The content must hold at least eight bytes, or the unsigned
  // subtraction wraps round.
  const u32 n = CSqlSauve::nSomme(tab.data() + 8, tab.size() - 8);
  std::memcpy(tab.data() + 4, &n, 4);
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 100, pszMotDePasse);
  // Coding starts after the version word, which stays readable without a password, while the
  // checksum at 4 is coded with the rest. Decode must use the same settings.
  cl.DefineFirstCodedByte(4);
  cl.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
  cl.__CodeBuffer();
  return Octets(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}
// The inverse of Code, for the default password alone: a buffer written while the password
// variable is set cannot be checked through it.
Octets Decode(const CSimpleBuffer& cl) {
  CVJBuffer clCode(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 100, kMOT_DE_PASSE);
  clCode.DefineFirstCodedByte(4);
  // The bytes go in as already coded, and GetAll then hands the decoded content to a second buffer
  // that has no coding settings of its own.
  clCode.SetCodedData(cl.pGetData(), static_cast<unsigned long>(cl.nGetSize()));
  CVJBuffer clPlain;
  clCode.GetAll(&clPlain);
  return Octets(clPlain.pGetBuffer(), clPlain.pGetBuffer() + clPlain.dwGetSize());
}
// A version 3 content: the sections as given (extra bytes appended to each).
Octets Version3(const char* pszTexte, const std::vector<std::pair<const char*, u32>>& tabParams, Octets abyOptions,
                std::size_t nSurplus = 0) {
  Octets tab;
  U32(&tab, CSqlSauve::kVERSION_3);
  // Holds the place of the checksum. Code fills it in; a test that compares decoded bytes directly
  // must do so itself.
  U32(&tab, 0);
  // The outer section is built apart because its size comes before its content and is known only
  // at the end.
  Octets clExterne;
  U32(&clExterne, 1);
  Texte(&clExterne, pszTexte);
  U32(&clExterne, static_cast<u32>(tabParams.size()));
  for (const auto& [psz, v] : tabParams) {
    Octets clParam;
    Texte(&clParam, psz);
    U32(&clParam, v);
    clParam.insert(clParam.end(), nSurplus, 0xEE);
    // A section's size counts its own four bytes. For {"a", 1} the name takes 2 bytes and the
    // value 4, so the size written is 10.
    U32(&clExterne, static_cast<u32>(clParam.size() + 4));
    clExterne.insert(clExterne.end(), clParam.begin(), clParam.end());
  }
  // The surplus goes in before the size is computed, so the section declares it: three options
  // with a surplus of 5 give a size of 12. A reader has to move on by the declared size, not by
  // the fields it knows.
  abyOptions.insert(abyOptions.end(), nSurplus, 0xEE);
  U32(&clExterne, static_cast<u32>(abyOptions.size() + 4));
  clExterne.insert(clExterne.end(), abyOptions.begin(), abyOptions.end());
  clExterne.insert(clExterne.end(), nSurplus, 0xEE);
  U32(&tab, static_cast<u32>(clExterne.size() + 4));
  tab.insert(tab.end(), clExterne.begin(), clExterne.end());
  return tab;
}

// The outcome of one read. An error of 0 means that no CXError was thrown; sReference holds the
// whole debug message, which is why the tests compare only its beginning.
struct STLu {
  unsigned nErreur = 0;
  std::wstring sReference;
};
// Turns the exception of a read into a value the tests can compare, and checks on the way that the
// user message names the query. The object belongs to the caller, who can look at its state after
// a failure.
STLu LitSauve(CSqlSauve& cl, const Octets& tab) {
  CSimpleBuffer clEntree(tab.data(), static_cast<unsigned long>(tab.size()));
  STLu r;
  try {
    cl.xDeserialiseBuffer(L"REQ_Clients", &clEntree);
  } catch (const CXError& e) {
    r.nErreur = e.nGetUserErrorCode();
    r.sReference = e.pszGetDebugMessage();
    const std::wstring sMessage = e.pszGetUserMessage();
    EXPECT_NE(sMessage.find(L"REQ_Clients"), std::wstring::npos) << sMessage;
  }
  return r;
}
// The line end is part of the prefix: without it, reference 3.1 would also match a message that
// begins with 3.10.
std::wstring Reference(unsigned nFamille, unsigned nNumero) {
  return L"IEVJ210SQL=" + std::to_wstring(nFamille) + L"." + std::to_wstring(nNumero) + L"\r\n";
}
// The state expected after a refused read. The source text must be empty too, unlike after a plain
// Reset, which keeps it.
void ExpectReset(CSqlSauve& cl) {
  EXPECT_STREQ(cl.pszGetRequeteSQL(), L"");
  EXPECT_STREQ(cl.pszGetSource(), L"");
  EXPECT_EQ(cl.nGetNbParam(), 0);
  EXPECT_FALSE(cl.bParcoursDynamique());
  EXPECT_FALSE(cl.bSansCorrectionQB());
  EXPECT_FALSE(cl.vbIsUnicodeLiteral());
}

class CSqlSauveTest : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    // The critical section is global to the process and outlives a test, so it is created only
    // when no earlier test has done so. Arbre needs it to parse.
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  // The condition tree of the text in prefix form.
  static std::wstring Arbre(const wchar_t* pszTexte) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    // The filter is looked at only after a successful parse. The fixed text returned otherwise
    // matches no expected tree, so a text that does not parse fails the comparison instead of
    // passing a null tree to Prefixe.
    if (!SectionCritique_bParse(&clParser) || clParser.pclGetFiltre() == nullptr) return L"no condition";
    return test::Prefixe(clParser.pclGetFiltre());
  }
};

TEST_F(CSqlSauveTest, WritesVersionThreeWithItsSectionsAndReadsItBack) {
  CSqlSauve cl;
  ASSERT_TRUE(cl.bAddSQLString(L"DELETE FROM t WHERE a = {pA} AND b = '{pé}'"));
  ASSERT_TRUE(cl.bAddParameter(L"pA", 7));
  // Four different bytes, so that a wrong byte order would show. The accented name likewise shows
  // that texts are written in UTF-8, as C3 A9.
  ASSERT_TRUE(cl.bAddParameter(L"pé", 0x01020304));
  cl.AddParcoursDynamique(true);
  cl.AddUnicodeLiteral(true);
  CSimpleBuffer clSortie;
  ASSERT_TRUE(cl.bFillSvgBuffer(&clSortie));
  const auto* p = static_cast<const u8*>(clSortie.pGetData());
  ASSERT_GE(clSortie.nGetSize(), 8u);
  EXPECT_EQ(Octets(p, p + 4), (Octets{0x03, 0x00, 0x03, 0x00}));
  // The decoded content is exactly the layout, checksum included.
  Octets tabAttendu = Version3("DELETE FROM t WHERE a = {pA} AND b = '{p\xC3\xA9}'",
                               {{"pA", 7}, {"p\xC3\xA9", 0x01020304}}, Octets{1, 0, 1});
  // Decode returns the checksum as well, so the expected content needs its real value in place of
  // the zero left by Version3.
  const u32 nSomme = CSqlSauve::nSomme(tabAttendu.data() + 8, tabAttendu.size() - 8);
  std::memcpy(tabAttendu.data() + 4, &nSomme, 4);
  EXPECT_EQ(Decode(clSortie), tabAttendu);

  // A fresh object does the reading, so nothing left over from the writer can make the checks
  // pass.
  CSqlSauve clRelu;
  EXPECT_EQ(LitSauve(clRelu, Octets(p, p + clSortie.nGetSize())).nErreur, 0u);
  EXPECT_STREQ(clRelu.pszGetRequeteSQL(), L"DELETE FROM t WHERE a = {pA} AND b = '{pé}'");
  ASSERT_EQ(clRelu.nGetNbParam(), 2);
  EXPECT_STREQ(clRelu.pszGetParamName(1), L"pé");
  EXPECT_EQ(clRelu.nGetValeurParam(1), 0x01020304u);
  EXPECT_TRUE(clRelu.bParcoursDynamique());
  EXPECT_FALSE(clRelu.bSansCorrectionQB());
  EXPECT_TRUE(clRelu.vbIsUnicodeLiteral());
}

// The coded bytes of a buffer written by this library are known: they are
// the fuzz target's seed of a whole buffer (byte 0 is the target's form 0),
// written again with VJ_ECRIT_GOLDEN set when the layout changes on purpose.
TEST_F(CSqlSauveTest, TheCodedBytesOfAWrittenBufferAreKnown) {
  CSqlSauve cl;
  ASSERT_TRUE(cl.bAddSQLString(L"UPDATE t SET a = {v} WHERE b = '{w}' -- {v}"));
  // The search gives two parameters: the second {v} adds none. Each value is the position of the
  // mark's opening brace, which puts {w} at 32.
  cl.xInitialiseParametresParRecherche();
  cl.AddHSansCorrectionQB(true);
  CSimpleBuffer clSortie;
  ASSERT_TRUE(cl.bFillSvgBuffer(&clSortie));
  const auto* p = static_cast<const u8*>(clSortie.pGetData());
  Octets tab{0};
  tab.insert(tab.end(), p, p + clSortie.nGetSize());
  std::string sChemin = __FILE__;
  sChemin = sChemin.substr(0, sChemin.rfind("/sql/module/tests/")) + "/fuzz/corpus/fuzz_sql_saved_code/v3_buffer";
  // With the variable set, the file is rewritten and then read back, so the comparison below
  // matches by construction. It tests the layout only when the variable is not set.
  if (std::getenv("VJ_ECRIT_GOLDEN") != nullptr) {
    std::FILE* f = std::fopen(sChemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(tab.data(), 1, tab.size(), f);
    std::fclose(f);
  }
  std::FILE* f = std::fopen(sChemin.c_str(), "rb");
  ASSERT_NE(f, nullptr) << sChemin;
  Octets tabGolden;
  // The character is kept in an int until it is compared, so a byte 0xFF is not mistaken for the
  // end of the file.
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) tabGolden.push_back(static_cast<u8>(c));
  std::fclose(f);
  EXPECT_EQ(tab, tabGolden);
  CSqlSauve clRelu;
  EXPECT_EQ(LitSauve(clRelu, Octets(tabGolden.begin() + 1, tabGolden.end())).nErreur, 0u);
  EXPECT_STREQ(clRelu.pszGetRequeteSQL(), L"UPDATE t SET a = {v} WHERE b = '{w}' -- {v}");
  ASSERT_EQ(clRelu.nGetNbParam(), 2);
  EXPECT_EQ(clRelu.nGetValeurParam(1), 32u);
  EXPECT_TRUE(clRelu.bSansCorrectionQB());
}

TEST_F(CSqlSauveTest, ReadsTheThreeVersionsFromTheirKnownBytes) {
  // Version 1: Windows-1252 texts, options u32.
  Octets v1;
  U32(&v1, CSqlSauve::kVERSION_1);
  U32(&v1, 0);
  Texte(&v1, "SELECT * FROM t WHERE n = '{caf\xE9}'");
  U32(&v1, 1);
  Texte(&v1, "caf\xE9");
  U32(&v1, 27);
  U32(&v1, 0);
  U32(&v1, 1);
  // Version 2: UTF-8, options u8.
  Octets v2;
  U32(&v2, CSqlSauve::kVERSION_2);
  U32(&v2, 0);
  Texte(&v2, "SELECT * FROM t WHERE n = '{caf\xC3\xA9}'");
  U32(&v2, 1);
  Texte(&v2, "caf\xC3\xA9");
  U32(&v2, 27);
  v2.push_back(1);
  v2.push_back(0);
  // Version 3 written by a later writer: every section longer.
  const Octets v3 = Version3("SELECT * FROM t WHERE n = '{caf\xC3\xA9}'", {{"caf\xC3\xA9", 27}}, Octets{0, 1, 1, 9}, 5);
  struct Cas {
    Octets tab;
    bool abOptions[3];
  };
  // The options are in the order dynamic browsing, no correction, Unicode literal. Versions 1 and
  // 2 have no third option and must read it as false. In version 3 the fourth option byte, 9, and
  // the surplus bytes must be skipped without an error.
  const Cas tabCas[] = {{v1, {false, true, false}}, {v2, {true, false, false}}, {v3, {false, true, true}}};
  for (const Cas& c : tabCas) {
    CSqlSauve cl;
    ASSERT_EQ(LitSauve(cl, Code(c.tab)).nErreur, 0u) << std::hex << c.tab[0];
    EXPECT_STREQ(cl.pszGetRequeteSQL(), L"SELECT * FROM t WHERE n = '{café}'");
    ASSERT_EQ(cl.nGetNbParam(), 1);
    EXPECT_STREQ(cl.pszGetParamName(0), L"café");
    EXPECT_EQ(cl.nGetValeurParam(0), 27u);
    EXPECT_EQ(cl.bParcoursDynamique(), c.abOptions[0]);
    EXPECT_EQ(cl.bSansCorrectionQB(), c.abOptions[1]);
    EXPECT_EQ(cl.vbIsUnicodeLiteral(), c.abOptions[2]);
  }
  // Versions 1 and 2 that end right after their parameters: no option; an
  // empty text is one zero byte.
  for (u32 nVersion : {CSqlSauve::kVERSION_1, CSqlSauve::kVERSION_2}) {
    Octets tab;
    U32(&tab, nVersion);
    U32(&tab, 0);
    Texte(&tab, "");
    U32(&tab, 0);
    CSqlSauve cl;
    // Set beforehand so that the false expected below proves that reading clears an option the
    // buffer does not carry.
    cl.AddParcoursDynamique(true);
    ASSERT_EQ(LitSauve(cl, Code(tab)).nErreur, 0u);
    EXPECT_STREQ(cl.pszGetRequeteSQL(), L"");
    EXPECT_FALSE(cl.bParcoursDynamique());
    EXPECT_FALSE(cl.bSansCorrectionQB());
  }
  // Version word: the older form has 8-bit texts.
  const Octets c1 = Code(v1), c2 = Code(v2), c3 = Code(v3);
  // The buffers are passed still coded, which works because the version word is in clear. The last
  // one has three bytes, too few for that word, and must give false rather than be read past its
  // end.
  CSimpleBuffer b1(c1.data(), c1.size()), b2(c2.data(), c2.size()), b3(c3.data(), c3.size()), b0(c1.data(), 3);
  EXPECT_FALSE(CSqlSauve::bIsVersionVJR17(&b1));
  EXPECT_TRUE(CSqlSauve::bIsVersionVJR17(&b2));
  EXPECT_TRUE(CSqlSauve::bIsVersionVJR17(&b3));
  EXPECT_FALSE(CSqlSauve::bIsVersionVJR17(&b0));
}

TEST_F(CSqlSauveTest, RefusesDamagedBuffersWithTheirErrorAndKeepsNothingOfThem) {
  CSimpleBuffer clBon;
  {
    CSqlSauve cl;
    ASSERT_TRUE(cl.bAddSQLString(L"SELECT {a} FROM t"));
    ASSERT_TRUE(cl.bAddParameter(L"a", 1));
    ASSERT_TRUE(cl.bFillSvgBuffer(&clBon));
  }
  const auto* p = static_cast<const u8*>(clBon.pGetData());
  const Octets tabBon(p, p + clBon.nGetSize());
  Octets tabFlippe = tabBon;
  // The index is past byte 4 and so falls in the coded part. The version is still accepted, and it
  // is the checksum that fails, with 3.4.
  tabFlippe[tabFlippe.size() / 2 + 2] ^= 0x10;
  Octets tabVersion = tabBon;
  tabVersion[0] = 0x04;
  // A body whose checksum holds but which ends inside a section.
  Octets tabCourt = Version3("SELECT 1", {{"a", 1}}, Octets{0, 0, 0});
  // The outer section still declares 38 bytes while 36 remain: of the three option bytes, one is
  // left.
  tabCourt.resize(tabCourt.size() - 2);
  // A parameter count past what the body holds.
  Octets tabCompte;
  U32(&tabCompte, CSqlSauve::kVERSION_2);
  U32(&tabCompte, 0);
  Texte(&tabCompte, "x");
  // No parameter follows the count, so the reader must stop at the end of the body instead of
  // relying on the number it has read.
  U32(&tabCompte, 0x7FFFFFFF);
  // A section that claims more than its enclosing one.
  Octets tabSection = Version3("SELECT 1", {{"a", 1}}, Octets{0, 0, 0});
  // Changes the low byte of the outer size, from 38 to 255, in a content of 46 bytes.
  tabSection[8] = 0xFF;
  struct Cas {
    const char* pszCas;
    Octets tab;
    unsigned nErreur;
    std::wstring sReference;
  };
  // The contents that go through Code get a correct checksum for their damaged body, so 3.2 comes
  // from the section checks. Under another password the checksum itself does not hold, hence 3.4.
  const Cas tabCas[] = {
      {"flipped coded byte", tabFlippe, 28000001, Reference(3, 4)},
      {"version 0x00030004", tabVersion, 28000004, Reference(3, 1)},
      {"no version word", Octets{3, 0}, 28000004, Reference(3, 1)},
      {"ends inside a section", Code(tabCourt), 28000001, Reference(3, 2)},
      {"count past the body", Code(tabCompte), 28000001, Reference(3, 2)},
      {"section past its end", Code(tabSection), 28000001, Reference(3, 2)},
      {"other password", Code(Version3("x", {}, Octets{0, 0, 0}), L"another"), 28000001, Reference(3, 4)},
  };
  for (const Cas& c : tabCas) {
    CSqlSauve cl;
    // A good buffer is read first so that the object has a text and a parameter to lose. On an
    // empty object ExpectReset would prove nothing.
    ASSERT_EQ(LitSauve(cl, tabBon).nErreur, 0u);
    const STLu r = LitSauve(cl, c.tab);
    EXPECT_EQ(r.nErreur, c.nErreur) << c.pszCas;
    EXPECT_EQ(r.sReference.rfind(c.sReference, 0), 0u) << c.pszCas << " " << std::string(r.sReference.begin(), r.sReference.end());
    ExpectReset(cl);
  }
}

TEST_F(CSqlSauveTest, TheBooleanOperationsAndTheParameterList) {
  CSqlSauve cl;
  EXPECT_FALSE(cl.bAddParameter(nullptr, 1));
  EXPECT_FALSE(cl.bAddParameter(L"", 1));
  EXPECT_EQ(cl.nGetNbParam(), 0);
  EXPECT_TRUE(cl.bAddSQLString(nullptr));
  EXPECT_STREQ(cl.pszGetRequeteSQL(), L"");
  EXPECT_FALSE(cl.bFillSvgBuffer(nullptr));
  EXPECT_EQ(cl.pclGetXError()->nGetUserErrorCode(), 28000002u);
  // Past the list: an empty name, the list grown to the index.
  EXPECT_STREQ(cl.pszGetParamName(2), L"");
  // Asking for a name can change the list: index 2 on an empty list leaves three entries. An index
  // below zero or as large as 1 << 30 gives an empty name without growing it.
  EXPECT_EQ(cl.nGetNbParam(), 3);
  EXPECT_STREQ(cl.pszGetParamName(-1), L"");
  EXPECT_STREQ(cl.pszGetParamName(1 << 30), L"");
  EXPECT_EQ(cl.nGetNbParam(), 3);
  // Reset keeps the source text.
  ASSERT_TRUE(cl.bAddSQLString(L"DROP TABLE t"));
  cl.AddHSansCorrectionQB(true);
  cl.Reset();
  EXPECT_STREQ(cl.pszGetRequeteSQL(), L"");
  EXPECT_STREQ(cl.pszGetSource(), L"DROP TABLE t");
  EXPECT_EQ(cl.nGetNbParam(), 0);
  EXPECT_FALSE(cl.bSansCorrectionQB());
}

TEST_F(CSqlSauveTest, TheMarksOfTheTextBecomeTheParameters) {
  CSqlSauve cl;
  // Names are compared without their outer spaces, case or accents, and the first spelling is
  // kept: { nom } joins Nom, and {prenom} joins Prénom. The empty mark and the unclosed one give
  // no parameter.
  ASSERT_TRUE(cl.bAddSQLString(L"{ Nom }x = { nom } OR y = {Prénom} OR z = {prenom} {} {incomplete"));
  cl.xInitialiseParametresParRecherche();
  ASSERT_EQ(cl.nGetNbParam(), 2);
  EXPECT_STREQ(cl.pszGetParamName(0), L"Nom");
  EXPECT_EQ(cl.nGetValeurParam(0), 0u);
  EXPECT_STREQ(cl.pszGetParamName(1), L"Prénom");
  EXPECT_EQ(cl.nGetValeurParam(1), 26u);
}

TEST_F(CSqlSauveTest, DirectReplacementPutsValuesInAsValues) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  };
  // The place of the mark decides the form of the value. Outside quotes a text becomes a literal
  // of its own, L'x'; inside quotes only its characters go in. Without the parentheses, -{m} with
  // -3 would give --3 and turn the rest of the text into a comment.
  const Cas tabCas[] = {
      // Both occurrences, spaces in the mark, a mark without value kept.
      {L"a = { p } OR b = {p} OR c = {q}", L"a = L'x' OR b = L'x' OR c = {q}"},
      {L"a = '%{p}%'", L"a = '%x%'"},
      // A backslash escapes only a quote or a backslash: the mark after it
      // is one.
      {L"a = '\\{p}' OR b = '\\\\{p}'", L"a = '\\x' OR b = '\\\\x'"},
      {L"a = {n} AND b = '{n}'", L"a = 12 AND b = '12'"},
      {L"a = {z}", L"a = NULL"},
      // After a minus of the text a negative value starts no comment.
      {L"a -{m} FROM t WHERE b = 0", L"a -(-3) FROM t WHERE b = 0"},
  };
  for (const Cas& c : tabCas) {
    CSqlSauve cl;
    ASSERT_TRUE(cl.bAddSQLString(c.pszTexte));
    ASSERT_TRUE(cl.bAddParameter(L"p", 0));
    ASSERT_TRUE(cl.bAddParameter(L"n", 0));
    ASSERT_TRUE(cl.bAddParameter(L"z", 0));
    ASSERT_TRUE(cl.bAddParameter(L"m", 0));
    // Values go to parameters by position, in the order of these calls. Four values are passed for
    // five parameters, so q has none and its mark stays in the text.
    ASSERT_TRUE(cl.bAddParameter(L"q", 0));
    CAny tab[4];
    tab[0] = test::AnyTexte(L"x");
    tab[1] = test::AnyEntier32(12);
    tab[2].SetNull(true);
    tab[3] = test::AnyEntier32(-3);
    ASSERT_TRUE(cl.bRemplaceValParam(nullptr, 4, tab));
    EXPECT_STREQ(cl.pszGetRequeteSQL(), c.pszAttendu) << c.pszTexte;
    // The replacement changes the request text alone; the source keeps its marks.
    EXPECT_STREQ(cl.pszGetSource(), c.pszTexte);
  }
}


TEST_F(CSqlSauveTest, AValueThatLooksLikeSQLStaysOneValueWhereverItsMarkStands) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszValeur;
    const wchar_t* pszArbre;
  };
  // Each value holds the character that would end its surroundings: the quote is doubled, a
  // backslash in a literal is doubled, and a line break may not end the comment. In the first case
  // x' must become x'' for the OR to stay inside the literal.
  const Cas tabCas[] = {
      {L"a = '{p}'", L"x' OR '1'='1", L"(9 a 'x'' OR ''1''=''1')"},
      {L"a = {p}", L"x' OR '1'='1", L"(9 a L'x'' OR ''1''=''1')"},
      {L"a = L'{p}'", L"x\\' OR 1=1 --", L"(9 a L'x\\\\'' OR 1=1 --')"},
      {L"a = {p}", L"1 OR 1=1", L"(9 a L'1 OR 1=1')"},
      {L"\"{p}\" = 1", L"a\" = 1 OR \"b", L"(9 a\" = 1 OR \"b 1)"},
      {L"a = 1 -- {p}", L"x\nOR 1=1", L"(9 a 1)"},
  };
  for (const Cas& c : tabCas) {
    CSqlSauve cl;
    ASSERT_TRUE(cl.bAddSQLString(c.pszTexte));
    ASSERT_TRUE(cl.bAddParameter(L"p", 0));
    CAny clValeur = test::AnyTexte(c.pszValeur);
    ASSERT_TRUE(cl.bRemplaceValParam(nullptr, 1, &clValeur));
    // The result is parsed again and compared as a tree, which shows what the parser makes of the
    // value: one comparison and no added condition.
    EXPECT_EQ(Arbre(cl.pszGetRequeteSQL()), c.pszArbre) << c.pszTexte << " -> " << cl.pszGetRequeteSQL();
  }
}

TEST_F(CSqlSauveTest, WithAnAnalysisTheStatementIsBoundByTheEditorsBinder) {
  test::CFakeAnalyse clAnalyse;
  clAnalyse.Ajoute(L"CLIENT");
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  };
  // The trailing comment tells which path was taken: the regenerated text drops it, while
  // substitution keeps it with v in place of the mark.
  const Cas tabCas[] = {
      // Bound: the statement's own text.
      {L"DROP TABLE CLIENT -- {p}", L"DROP TABLE CLIENT"},
      // Not bound: the marks substituted.
      {L"DROP TABLE NOWHERE -- {p}", L"DROP TABLE NOWHERE -- v"},
  };
  for (const Cas& c : tabCas) {
    CSqlSauve cl;
    ASSERT_TRUE(cl.bAddSQLString(c.pszTexte));
    ASSERT_TRUE(cl.bAddParameter(L"p", 0));
    CAny clValeur = test::AnyTexte(L"v");
    ASSERT_TRUE(cl.bRemplaceValParamEx(static_cast<IGlobalAnalyse*>(&clAnalyse), 1, &clValeur));
    EXPECT_STREQ(cl.pszGetRequeteSQL(), c.pszAttendu) << c.pszTexte;
  }
  // References taken on the analysis must all be given back, after the statement that binds as
  // well as after the one that does not.
  EXPECT_EQ(clAnalyse.nReferencesTenues(), 0);
}

TEST_F(CSqlSauveTest, ThePasswordIsASettingWithTheOldDefault) {
  CSqlSauve cl;
  ASSERT_TRUE(cl.bAddSQLString(L"DROP TABLE t"));
  CSimpleBuffer clDefaut;
  ASSERT_TRUE(cl.bFillSvgBuffer(&clDefaut));
  // The same object writes again after the change, so the password has to be looked up at each
  // write and not kept from the first.
  ASSERT_EQ(::setenv(CSqlSauve::kVARIABLE_MOT_DE_PASSE, "Sesame-9f2", 1), 0);
  CSimpleBuffer clAutre;
  ASSERT_TRUE(cl.bFillSvgBuffer(&clAutre));
  CSqlSauve clRelu;
  const auto* pa = static_cast<const u8*>(clAutre.pGetData());
  EXPECT_EQ(LitSauve(clRelu, Octets(pa, pa + clAutre.nGetSize())).nErreur, 0u);
  EXPECT_STREQ(clRelu.pszGetRequeteSQL(), L"DROP TABLE t");
  // A buffer of the default reads as damaged, the setting in no message.
  const auto* pd = static_cast<const u8*>(clDefaut.pGetData());
  CSimpleBuffer clEntree(pd, static_cast<unsigned long>(clDefaut.nGetSize()));
  try {
    clRelu.xDeserialiseBuffer(L"q", &clEntree);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 28000001u);
    EXPECT_EQ(std::wstring(e.pszGetUserMessage()).find(L"Sesame"), std::wstring::npos);
    EXPECT_EQ(std::wstring(e.pszGetDebugMessage()).find(L"Sesame"), std::wstring::npos);
  }
  // The environment belongs to the whole process. The variable is removed before the last checks,
  // which need the default again, and so that later tests do not inherit it.
  ASSERT_EQ(::unsetenv(CSqlSauve::kVARIABLE_MOT_DE_PASSE), 0);
  EXPECT_EQ(LitSauve(clRelu, Octets(pd, pd + clDefaut.nGetSize())).nErreur, 0u);
  // Decode knows the default password alone, so it is applied to the first buffer. The sizes must
  // agree: 40 bytes for this text with no parameter and three options.
  EXPECT_EQ(Decode(clDefaut).size(), Version3("DROP TABLE t", {}, Octets{0, 0, 0}).size());
}

}  // namespace
}  // namespace vj
