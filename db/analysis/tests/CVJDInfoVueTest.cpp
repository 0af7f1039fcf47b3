// View and enumeration records in marked sections: round trips, extra bytes
// of a later writer skipped, older record versions, sections shorter than
// their version promises, and the look-ups of members and options.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/analysis/CVJDInfoVue.h"
#include "tests/support/DossierTemporaire.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

// Views, members, enumerations and options are written as sections that open with a u32 length,
// counting itself, and a version byte; the tests then alter those bytes and read them again. Vue,
// Membre, Option and Enum build the records, Octets turns the written buffer into a string, and
// Charge loads it for Read. After a change of size, FixeLongueur must correct the length of the
// section and of those around it, or Read would fail for another reason than the one tested. The
// look-ups are checked on the objects that hold such records.
std::string Octets(CVJBuffer& cl) { return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize()); }

void Charge(const std::string& s, CVJBufferMutex* pcl) { pcl->SetAll(s.data(), static_cast<unsigned long>(s.size())); }

// o need not be aligned, hence the copy instead of a cast pointer. The caller makes sure that o +
// 4 does not pass the end.
u32 LongueurEn(const std::string& s, std::size_t o) {
  u32 n;
  std::memcpy(&n, s.data() + o, 4);
  return n;
}
void FixeLongueur(std::string* ps, std::size_t o, u32 n) { std::memcpy(ps->data() + o, &n, 4); }

stVJDInfoRubriqueVue Membre(const wchar_t* psz, u16 eType, bool bComposite) {
  stVJDInfoRubriqueVue st;
  st.sNom = psz;
  st.eTypeCle = 2;
  st.eType = eType;
  st.nTaille = 10;
  st.byEntiers = 5;
  st.byDecimales = 2;
  st.n2 = -3;
  if (bComposite) {
    st.bComposite = 1;
    st.stComposante.tabIndices = {1, 0};
    st.stComposante.tabFlags = {0, 1};
  }
  return st;
}

// Two members share a name but differ in type, 2 and 3, so that a look-up by name shows which of
// them it took.
stVJDInfoVue Vue() {
  stVJDInfoVue st;
  st.hJeton = 9;
  st.qwFeatures = 0x40;
  st.sNom = L"VueClients";
  st.dwFlags = 5;
  std::wcscpy(st.szGUID, L"0123456789ABCDEF0123456789ABCDEF");
  std::wcscpy(st.szGUID2, L"G2");
  st.sSQL = L"SELECT * FROM CLIENT";
  st.nGeneration = 4;
  st.tabRubriques = {Membre(L"Pr\u00E9nom", 2, false), Membre(L"Cle", 9, true), Membre(L"Pr\u00E9nom", 3, false)};
  st.hConnexion = 12;
  st.dw12 = 77;
  return st;
}

// Content version 1547 is below 2560, yet the accented names come back right only if the record
// reads UTF-8 regardless. The check on the bytes left holds for each caller, so s must be one
// whole section with nothing after it.
stVJDInfoVue Relit(const std::string& s) {
  CVJBufferMutex cl;
  Charge(s, &cl);
  stVJDInfoVue st;
  st.Read(&cl, 1547);
  EXPECT_EQ(cl.dwGetReste(), 0u);
  return st;
}

TEST(AnalyseVue, RoundTripWithUtf8StringsWhateverTheFormat) {
  CVJBuffer cl;
  Vue().Write(&cl);
  const std::string s = Octets(cl);
  EXPECT_EQ(LongueurEn(s, 0), s.size());
  EXPECT_EQ(static_cast<u8>(s[4]), 3);
  const stVJDInfoVue lu = Relit(s);
  EXPECT_EQ(lu.hJeton, 9);
  EXPECT_EQ(lu.qwFeatures, 0x40u);
  EXPECT_STREQ(lu.sNom.pszGet(), L"VueClients");
  EXPECT_TRUE(lu.bMaterialisee());
  EXPECT_STREQ(lu.szGUID, L"0123456789ABCDEF0123456789ABCDEF");
  EXPECT_STREQ(lu.szGUID2, L"G2");
  EXPECT_STREQ(lu.sSQL.pszGet(), L"SELECT * FROM CLIENT");
  EXPECT_EQ(lu.nGeneration, 4u);
  EXPECT_EQ(lu.hConnexion, 12);
  EXPECT_EQ(lu.dw12, 77u);
  ASSERT_EQ(lu.tabRubriques.size(), 3u);
  EXPECT_STREQ(lu.tabRubriques[0].sNom.pszGet(), L"Pr\u00E9nom");
  EXPECT_EQ(lu.tabRubriques[1].eType, 9u);
  EXPECT_EQ(lu.tabRubriques[1].n2, -3);
  EXPECT_EQ(lu.tabRubriques[1].stComposante.tabIndices, (std::vector<u16>{1, 0}));
  EXPECT_EQ(lu.tabRubriques[1].stComposante.tabFlags, (std::vector<u8>{0, 1}));
  EXPECT_TRUE(lu.tabRubriques[0].stComposante.tabIndices.empty());
}

TEST(AnalyseVue, ExtraTrailingBytesOfALaterWriterAreSkipped) {
  // A view with one plain member: view section, member section inside.
  stVJDInfoVue st = Vue();
  st.tabRubriques = {Membre(L"A", 2, false)};
  CVJBuffer cl;
  st.Write(&cl);
  std::string s = Octets(cl);
  // Layout from the end: ... member section, nested end, i64, u32, end.
  const std::size_t nFinMembres = s.size() - 12;
  // Grow the member section and the members' section by 3 bytes, and the
  // view section by 3 + 5 more after row 12.
  std::size_t oMembre = 0;
  // Looks for the member section by its shape: a length that reaches exactly nFinMembres, version
  // 2, then the name A. Zero can mean not found, because offset 0 holds the view's own length.
  for (std::size_t o = 0; o + 9 <= nFinMembres; ++o)
    if (LongueurEn(s, o) == nFinMembres - o && s[o + 4] == 2 && s[o + 5] == 'A') oMembre = o;
  ASSERT_NE(oMembre, 0u);
  // The enclosing section starts 8 bytes earlier: its own length and four more bytes come before
  // the first member. With a single member both sections end at the same place, so the 3 bytes
  // inserted there lengthen both.
  const std::size_t oNiche = oMembre - 8;
  ASSERT_EQ(LongueurEn(s, oNiche), nFinMembres - oNiche);
  s.insert(nFinMembres, "\x01\x02\x03", 3);
  FixeLongueur(&s, oMembre, LongueurEn(s, oMembre) + 3);
  FixeLongueur(&s, oNiche, LongueurEn(s, oNiche) + 3);
  s.append("\xAA\xBB\xCC\xDD\xEE", 5);
  // The view's length is taken before the last 4 bytes are added, so that they stay outside the
  // section and are what remains after Read.
  FixeLongueur(&s, 0, static_cast<u32>(s.size()));
  s.append("next", 4);  // the following record is not touched

  CVJBufferMutex clLu;
  Charge(s, &clLu);
  stVJDInfoVue lu;
  lu.Read(&clLu, 2560);
  EXPECT_EQ(clLu.dwGetReste(), 4u);
  ASSERT_EQ(lu.tabRubriques.size(), 1u);
  EXPECT_STREQ(lu.tabRubriques[0].sNom.pszGet(), L"A");
  EXPECT_EQ(lu.tabRubriques[0].byDecimales, 2);
  EXPECT_EQ(lu.hConnexion, 12);
  EXPECT_EQ(lu.dw12, 77u);
}

TEST(AnalyseVue, OlderRecordVersions) {
  CVJBuffer cl;
  Vue().Write(&cl);
  const std::string s = Octets(cl);
  // Version 1: no connection nor row 12 (12 bytes fewer); version 2: no row 12.
  for (u8 byVersion : {u8{1}, u8{2}}) {
    // Row 12 takes 4 bytes and the connection 8, at the very end of the section, so cutting 12 or
    // 4 bytes leaves just what the older version stored.
    std::string t = s.substr(0, s.size() - (byVersion == 1 ? 12 : 4));
    t[4] = static_cast<char>(byVersion);
    FixeLongueur(&t, 0, static_cast<u32>(t.size()));
    const stVJDInfoVue lu = Relit(t);
    EXPECT_EQ(lu.hConnexion, byVersion == 1 ? 0 : 12);
    EXPECT_EQ(lu.dw12, 0u);
    EXPECT_EQ(lu.tabRubriques.size(), 3u);
  }
  // A member of version 1 is empty, whatever its section holds.
  CVJBuffer clM;
  Membre(L"X", 4, true).Write(&clM);
  std::string m = Octets(clM);
  m[4] = 1;
  CVJBufferMutex clLu;
  Charge(m, &clLu);
  // Filled beforehand, so that the empty fields below prove that Read clears the record even when
  // it takes nothing from the section.
  stVJDInfoRubriqueVue lu = Membre(L"Y", 5, true);
  lu.Read(&clLu);
  EXPECT_TRUE(lu.sNom.bEstVide());
  EXPECT_EQ(lu.eType, 0u);
  EXPECT_EQ(lu.bComposite, 0);
  EXPECT_TRUE(lu.stComposante.tabIndices.empty());
  EXPECT_EQ(clLu.dwGetReste(), 0u);
}

TEST(AnalyseVue, ASectionShorterThanItsVersionPromisesStopsAtItsEnd) {
  CVJBuffer cl;
  Vue().Write(&cl);
  std::string s = Octets(cl);
  // The section claims version 3 but ends before row 12; the bytes after it
  // belong to the next record and must not be read.
  std::string t = s.substr(0, s.size() - 4);
  FixeLongueur(&t, 0, static_cast<u32>(t.size()));
  // Four bytes follow, enough for row 12: a reader heeding only the end of the buffer would take
  // them and report no error.
  t.append("\x01\x02\x03\x04", 4);
  CVJBufferMutex clLu;
  Charge(t, &clLu);
  stVJDInfoVue lu;
  try {
    lu.Read(&clLu, 2560);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(test::bAMessage(e, 28023));
  }
  EXPECT_EQ(clLu.dwGetLimite(), ~u64{0});  // the section's limit is gone
  // A section length beyond the content, or below its own field.
  for (u32 n : {u32{0}, u32{3}, static_cast<u32>(s.size() + 1)}) {
    // n is 0 or 3, less than the 4 bytes of the length itself, or one byte more than the content.
    std::string u = s;
    FixeLongueur(&u, 0, n);
    CVJBufferMutex clMal;
    Charge(u, &clMal);
    try {
      lu.Read(&clMal, 2560);
      ADD_FAILURE() << n;
    } catch (const CXError& e) {
      EXPECT_TRUE(test::bAMessage(e, 28023)) << n;
    }
  }
}

TEST(AnalyseVue, MemberLookups) {
  CVJDInfoVue cl;
  cl.stGet() = Vue();
  CVJDInfoRubriqueVue m;
  EXPECT_FALSE(cl.bGetInfoRubrique(-1L, &m));
  EXPECT_FALSE(cl.bGetInfoRubrique(3L, &m));
  EXPECT_FALSE(m.bRempli());
  ASSERT_TRUE(cl.bGetInfoRubrique(1L, &m));
  EXPECT_TRUE(m.bRempli());
  EXPECT_EQ(m.stGet().stComposante.tabIndices.size(), 2u);
  // Case and accents aside; of two equal names the later.
  ASSERT_TRUE(cl.bGetInfoRubrique(L"PRENOM", &m));
  EXPECT_EQ(m.stGet().eType, 3u);
  EXPECT_TRUE(cl.bGetInfoRubrique(L"cle", nullptr));
  EXPECT_FALSE(cl.bGetInfoRubrique(L"Absent", &m));
  // A failed look-up also empties m, which the look-up of PRENOM had filled.
  EXPECT_FALSE(m.bRempli());
}

stVJDInfoOptionEnumCombi Option(const wchar_t* psz, u64 qw, int nValeur) {
  stVJDInfoOptionEnumCombi st;
  st.sNom = psz;
  st.qwIdent = qw;
  st.sTexte = L"t";
  // The type comes first, then the four bytes of the int are copied straight into the value.
  // ValeurDe reads them back through nGetINT.
  st.clValeur.__SetType(8);
  std::memcpy(st.clValeur.pGetValeur(), &nValeur, 4);
  return st;
}

int ValeurDe(const stVJDInfoOptionEnumCombi& st) {
  int n = -1;
  EXPECT_EQ(st.clValeur.nGetINT(&n), 0);
  return n;
}

std::string Enum(i64 hJeton, std::initializer_list<stVJDInfoOptionEnumCombi> l) {
  stVJDInfoEnumCombi st;
  st.hJeton = hJeton;
  st.sNom = L"Couleur";
  std::wcscpy(st.szGUID, L"GUIDE");
  st.dw3 = 8;
  st.dw6 = 2;
  st.tabOptions = l;
  CVJBuffer cl;
  st.Write(&cl);
  return Octets(cl);
}

TEST(AnalyseEnumCombi, RoundTripAndOptionLookups) {
  const std::string s = Enum(4, {Option(L"Rouge", 10, 1), Option(L"Vert", 11, 2), Option(L"ROUGE", 12, 3)});
  CVJBufferMutex clLu;
  Charge(s, &clLu);
  CVJDInfoEnumCombi cl;
  cl.stGet().Read(&clLu, 1547);
  EXPECT_EQ(clLu.dwGetReste(), 0u);
  EXPECT_EQ(cl.stGet().hJeton, 4);
  EXPECT_STREQ(cl.stGet().szGUID, L"GUIDE");
  EXPECT_EQ(cl.stGet().dw3, 8u);
  EXPECT_EQ(cl.stGet().dw6, 2u);
  ASSERT_EQ(cl.stGet().tabOptions.size(), 3u);
  CVJDInfoOptionEnumCombi o;
  ASSERT_TRUE(cl.bGetInfoOption(1, &o));
  EXPECT_STREQ(o.stGet().sNom.pszGet(), L"Vert");
  EXPECT_EQ(ValeurDe(o.stGet()), 2);
  EXPECT_FALSE(cl.bGetInfoOption(3, &o));
  // Rouge and ROUGE are equal but for case; the later one, identifier 12, answers.
  ASSERT_TRUE(cl.bGetInfoOption(L"rouge", &o));
  EXPECT_EQ(o.stGet().qwIdent, 12u);
  ASSERT_TRUE(cl.bGetInfoOptionParIdentifiant(10, &o));
  EXPECT_EQ(ValeurDe(o.stGet()), 1);
  EXPECT_FALSE(cl.bGetInfoOptionParIdentifiant(99, &o));
  EXPECT_FALSE(o.bRempli());
  // Copying an option onto itself changes nothing.
  o.stGet() = Option(L"X", 1, 5);
  // Source and target are the same object: an Init that cleared its target before copying would
  // lose the value 5.
  o.stGet().Init(o.stGet());
  EXPECT_EQ(ValeurDe(o.stGet()), 5);

  // A second enumeration into the same object: the tables follow it.
  const std::string s2 = Enum(5, {Option(L"Bleu", 20, 7)});
  CVJBufferMutex clLu2;
  Charge(s2, &clLu2);
  cl.stGet().Read(&clLu2, 1547);
  // The look-ups above have already worked on the first options. The tables are emptied after
  // Read, and identifier 10 must then be unknown.
  cl.VideTables();
  EXPECT_FALSE(cl.bGetInfoOptionParIdentifiant(10, nullptr));
  ASSERT_TRUE(cl.bGetInfoOptionParIdentifiant(20, &o));
  EXPECT_STREQ(o.stGet().sNom.pszGet(), L"Bleu");
}

TEST(AnalyseEnumCombi, OptionSectionWithExtraBytesAndADamagedValue) {
  CVJBuffer cl;
  Option(L"A", 3, 42).Write(&cl);
  std::string s = Octets(cl);
  s.append("\x09\x08", 2);
  FixeLongueur(&s, 0, static_cast<u32>(s.size()));
  CVJBufferMutex clLu;
  Charge(s, &clLu);
  stVJDInfoOptionEnumCombi lu;
  lu.Read(&clLu);
  EXPECT_EQ(clLu.dwGetReste(), 0u);
  EXPECT_EQ(ValeurDe(lu), 42);
  EXPECT_EQ(lu.qwIdent, 3u);

  // The value cut by the section's end.
  std::string t = Octets(cl);
  // The last two bytes of 42, stored as 2A 00 00 00, are cut and then put back behind the
  // section's end. Without the section's limit, Read would find a whole value and report no error.
  t.resize(t.size() - 2);
  FixeLongueur(&t, 0, static_cast<u32>(t.size()));
  t.append("\x00\x00", 2);
  CVJBufferMutex clMal;
  Charge(t, &clMal);
  try {
    lu.Read(&clMal);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(test::bAMessage(e, 28023));
  }
}

}  // namespace
}  // namespace vj
