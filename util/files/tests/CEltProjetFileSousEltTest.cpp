// The element file as the machine reads it: versions chosen by number,
// version headers of every format, languages chosen with the preferred-
// language fallback, sub-elements of both entry forms (read, opened as
// element files of their own, written) and the damaged inputs, all through
// the forms without exceptions. The files are laid out here byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/tests/FichiersTest.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

using test::bAMessage;

constexpr u32 kTYPE = 0x10001;

// The bytes are copied in the host's own order, so the fixtures and the expected layouts match the
// file format where the host stores integers as the format does.
std::string U16(u16 v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string U32(u32 v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U64(u64 v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
// Built by count because a literal would end at its first zero byte; it serves for padding and
// terminators.
std::string Z(std::size_t n) { return std::string(n, '\0'); }

// The typed header is exactly 20 bytes, the value its second field carries: 4 + 4 + 4 + 2 + 1 + 1
// + 2 + 2. The tag's fourth byte is the literal's terminating zero. With the 4-byte counter that
// Fichier adds, the first version header lands at offset 24, which the tests use as a constant.
std::string EnteteType(u32 nType) {
  return std::string("TLM", 4) + U32(20) + U32(nType) + U16(0) + std::string(1, 21) + Z(1) + U16(0) + U16(0);
}

// One version of a fixture file.
struct Version {
  u32 nFormat = 0x100000;
  // Lowest reader version the file asks for: the tests expect 0x00100000 to be accepted and
  // 0x00100001 refused. Octets writes it in the formats that carry the extra fields and drops it
  // otherwise.
  u32 nLecteur = 0xF8000;
  // Must stay 11 bytes long, since Octets counts a fixed 57-byte header and does not measure the
  // text; another length would shift everything after it.
  std::string sTexte = std::string("abc", 3) + Z(8);
  std::vector<std::pair<u8, std::string>> parties;      // flags, data
  // Each character of the name stands for one code below 256; Octets widens it to 32 bits in the
  // larger entry form.
  std::vector<std::pair<std::string, std::string>> sousElts;  // name (8-bit), data
  bool bTableSousElt = false;                            // a table even without entries
  u32 nTailleEntreeEcrite = 999;                         // the u32 a reader ignores
  u64 nDistanceTable = 0;                                // 0: where it lies
};

// The bytes of one version at H (its link filled by the caller).
std::string Octets(const Version& v, u64 nLien) {
  const u32 nMaj = v.nFormat >> 16;
  // The extra fields are missing for a major of 2 or less with a zero minor: 0x00020000 has a
  // 32-byte header, 0x00020001 has 4 + 10 + 11 bytes more, so 57.
  const bool bChamps = !(nMaj <= 2 && (v.nFormat & 0xFFFF) == 0);
  const u32 nTable = nMaj == 1 ? 32 : (bChamps ? 57 : 32);
  const u32 n = static_cast<u32>(v.parties.size());
  // A count, then 5 bytes a part (flags and size), then 8 bytes a part for the coding records. Two
  // parts in format 0x00100000 give 4 + 10 + 16 = 30.
  const u32 nTables = 4 + 5 * n + (nMaj >= 10 ? 8 * n : 0);
  // The stored size leaves out the 8-byte link in front of it: two parts in the default format
  // give 57 + 30 - 8 = 79, and the data of the parts begins 87 bytes after the header's start.
  const u32 S = nTable + nTables - 8;
  std::string sParties;
  for (const auto& p : v.parties) sParties += p.second;
  // The flag lets a test write a table whose count is zero, which differs from a header distance
  // of 0, meaning no table.
  const bool bSous = v.bTableSousElt || !v.sousElts.empty();
  const u64 T = nTable + nTables + sParties.size();
  std::string s = U64(nLien) + U32(S) + U32(v.nFormat) + U64(v.nDistanceTable != 0 ? v.nDistanceTable : nTable) +
                  U64(bSous ? T : 0);
  if (bChamps) {
    s += U32(v.nLecteur);
    for (u16 w : {21, 0, 330, 0, 0}) s += U16(w);
    s += v.sTexte;
  }
  s += U32(n);
  for (const auto& p : v.parties) s += std::string(1, static_cast<char>(p.first)) + U32(static_cast<u32>(p.second.size()));
  if (nMaj >= 10) {
    // The first value varies with the rank, so that a reader taking the wrong record is noticed:
    // part 1 must give 0x22.
    for (u32 i = 0; i < n; ++i) s += U32(0x21 + i) + U32(4);
  }
  s += sParties;
  if (bSous) {
    // The entry size comes from the class under test, so a wrong size there would shape the
    // fixture too; SubElementEntriesFollowTheFormat checks it against literal values.
    const u32 E = CEltProjetFile::s_dwTailleSousElt(v.nFormat);
    const u32 k = static_cast<u32>(v.sousElts.size());
    std::string sEntrees;
    std::string sDonnees;
    // The data follows all the entries: with two entries of 1060 bytes the first data lies at 8 +
    // 2120 = 2128 from the start of the table, and each next one right after the data before it.
    u64 o = 8 + static_cast<u64>(k) * E;
    for (const auto& e : v.sousElts) {
      std::string sEntree = U64(o) + U32(static_cast<u32>(e.second.size())) + U32(0);
      // 16 bytes of distance, size and zero, then a name field of 261 characters: 16 + 4 * 261 =
      // 1060 in the wide form, 16 + 261 = 277 in the other. A name of 261 characters or more fills
      // the field and leaves no terminator.
      if (E == 1060) {
        // The cast to u8 keeps a character such as 0xEA from being sign-extended when it is
        // widened.
        for (std::size_t i = 0; i < 261; ++i) sEntree += U32(i < e.first.size() ? static_cast<u8>(e.first[i]) : 0);
      } else {
        sEntree += e.first.substr(0, 261) + Z(261 - std::min<std::size_t>(261, e.first.size()));
      }
      sEntrees += sEntree;
      sDonnees += e.second;
      o += e.second.size();
    }
    s += U32(v.nTailleEntreeEcrite) + U32(k) + sEntrees + sDonnees;
  }
  return s;
}

// Chains the versions: each link is the distance from its own header to the next, and the last
// link is 0, which ends the chain.
std::string Fichier(const std::vector<Version>& versions, u32 nType = kTYPE) {
  std::string s = EnteteType(nType) + U32(7);
  std::vector<std::string> blocs;
  // A first pass with null links measures the blocks; the second writes them again with the real
  // distances, the link having the same 8 bytes in both.
  for (const Version& v : versions) blocs.push_back(Octets(v, 0));
  for (std::size_t i = 0; i < blocs.size(); ++i) {
    s += Octets(versions[i], i + 1 < blocs.size() ? blocs[i].size() : 0);
  }
  return s;
}

// Two parts, so that reading part 1 also proves that the size of part 0 was followed. In the
// default format the version takes 87 + 6 bytes plus the length of sPartie.
Version VersionSimple(const std::string& sPartie) {
  Version v;
  v.parties = {{0, sPartie}, {0x03, "second"}};
  return v;
}

class EltProjetMachine : public test::CFichiersTest {
 protected:
  // Writes the content to disk, then opens it for reading without sharing. The result is returned
  // unchecked, so a test can expect a refusal and then look at the error in cl. The name is
  // narrowed character by character and must stay ASCII.
  bool bOuvre(CEltProjetFile& cl, const std::string& sContenu, const std::wstring& sNom = L"e") {
    Ecrit(A(std::string(sNom.begin(), sNom.end())), sContenu);
    return cl.bOpen(W(sNom).c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                    IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  }
  // Turns a failed read into the text "<error>", so that one comparison covers both outcomes; no
  // fixture part may hold that text. The string is built from the size, since a part may contain
  // zero bytes.
  static std::string Partie(CEltProjetFile& cl, int nPartie, int nLangue = 0, int* pnTrouvee = nullptr,
                            CEltProjetFile::ELangePreferee e = CEltProjetFile::LANGUE_PREFEREE_AUCUNE) {
    CSimpleBuffer clBuffer;
    if (!cl.bGetPartie(nPartie, &clBuffer, nLangue, pnTrouvee, e)) return "<error>";
    return std::string(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize());
  }
  static std::string SousElt(CEltProjetFile& cl, u32 i) {
    CVJBuffer clBuffer;
    if (!cl.bGetSousElt(i, &clBuffer)) return "<error>";
    return std::string(reinterpret_cast<const char*>(clBuffer.pGetBuffer()), clBuffer.dwGetSize());
  }
};

TEST_F(EltProjetMachine, VersionsByNumber) {
  const std::string s = Fichier({VersionSimple("one"), VersionSimple("two"), VersionSimple("three")});
  struct Cas {
    int nDemandee;
    const char* pszAttendu;
  };
  // Number 0 asks for the latest version and the others count from 1, the oldest.
  const Cas cas[] = {{0, "three"}, {3, "three"}, {2, "two"}, {1, "one"}};
  for (const Cas& c : cas) {
    CEltProjetFile cl(kTYPE, c.nDemandee);
    ASSERT_TRUE(bOuvre(cl, s)) << c.nDemandee;
    EXPECT_EQ(Partie(cl, 0), c.pszAttendu);
    EXPECT_EQ(cl.nNbVersion(), 3);
    EXPECT_EQ(cl.dwGetCptEnreg(), 7u);
    if (c.nDemandee == 1) {
      EXPECT_EQ(cl.oGetVersionCourante(), 24);  // right after the counter
    }
  }
  // A number past the end fails the open instead of falling back to the latest version, and the
  // debug text gives both numbers.
  CEltProjetFile cl(kTYPE, 4);
  EXPECT_FALSE(bOuvre(cl, s));
  const CXError& e = *cl.pclGetXError();
  EXPECT_TRUE(bAMessage(e, CEltProjetFile::kMSG_VERSION));
  EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"##(CEltProjetFile)-Version demandee=<4>, version max=<3>##"),
            std::wstring::npos);

  CEltProjetFile clDerniere(kTYPE);
  ASSERT_TRUE(bOuvre(clDerniere, s));
  std::vector<i64> tab;
  // Walks the links from the first header. The blocks take 96, 96 and 98 bytes, so the headers lie
  // at 24, 120 and 216.
  ASSERT_TRUE(clDerniere.bLectureOffsetVersion(24, &tab));
  ASSERT_EQ(tab.size(), 3u);
  // Numbers follow the same rule as at opening: 0 is the latest and 1 the oldest, while a number
  // past the last version gives offset 0.
  EXPECT_EQ(clDerniere.oGetOffsetVersion(0), tab[2]);
  EXPECT_EQ(clDerniere.oGetOffsetVersion(1), 24);
  EXPECT_EQ(clDerniere.oGetOffsetVersion(4), 0);
}

TEST_F(EltProjetMachine, VersionHeadersOfEveryFormat) {
  struct Cas {
    u32 nFormat;
    u32 nLecteur;
    bool bAccepte;
    bool bChamps;     // writer version and text read
    bool bEncodage;   // coding records read
  };
  // The rows sit on both sides of each boundary: major 0 is refused, minor 1 of major 2 brings the
  // extra fields, major 10 brings the coding records, and a reader version equal to 0x00100000
  // passes where one more does not.
  const Cas cas[] = {
      {0x00010000, 0, true, false, false},        {0x0000FFFF, 0, false, false, false},
      {0x00020000, 0, true, false, false},        {0x00020001, 0xF8000, true, true, false},
      {0x00090005, 0xF8000, true, true, false},   {0x000A0000, 0xF8000, true, true, true},
      {0x00100000, 0x00100000, true, true, true}, {0x00100000, 0x00100001, false, true, true},
  };
  for (const Cas& c : cas) {
    Version v = VersionSimple("data");
    v.nFormat = c.nFormat;
    v.nLecteur = c.nLecteur;
    if (c.nFormat == 0x00010000) v.nDistanceTable = 57;  // major 1 takes H + 32 whatever this says
    CEltProjetFile cl(kTYPE);
    ASSERT_EQ(bOuvre(cl, Fichier({v})), c.bAccepte) << std::hex << c.nFormat << " " << c.nLecteur;
    if (!c.bAccepte) {
      EXPECT_TRUE(bAMessage(*cl.pclGetXError(), CEltProjetFile::kMSG_ENTETE_VERSION));
      EXPECT_NE(std::wstring(cl.pclGetXError()->pszGetDebugMessage()).find(L"Version entete majeure"),
                std::wstring::npos);
      continue;
    }
    EXPECT_EQ(Partie(cl, 0), "data") << std::hex << c.nFormat;
    EXPECT_EQ(Partie(cl, 1), "second");
    // Index 2 is the third of the five words Octets writes, the one set to 330; a header without
    // the fields must leave it at 0.
    EXPECT_EQ(cl.pwGetVersionEcrivain()[2], c.bChamps ? 330 : 0);
    EXPECT_STREQ(cl.pszGetVersionTexte(), c.bChamps ? L"abc" : L"");
    EXPECT_EQ(cl.nGetInfoEncodagePartie(1), c.bEncodage ? 0x22u : 0u);
  }
}

TEST_F(EltProjetMachine, VersionTexts) {
  struct Cas {
    std::string sOctets;
    const wchar_t* pszTexte;
  };
  // The field has 11 bytes, and a text without a terminator in them reads as empty rather than
  // cut: "ABCDEFGHIJK" gives nothing, while ten digits and a zero are kept whole.
  const Cas cas[] = {{std::string("ABCDEFGHIJK"), L""},
                     {std::string("xyz") + Z(8), L"xyz"},
                     {Z(11), L""},
                     {std::string("0123456789") + Z(1), L"0123456789"}};
  for (const Cas& c : cas) {
    Version v = VersionSimple("d");
    v.sTexte = c.sOctets;
    CEltProjetFile cl(kTYPE);
    ASSERT_TRUE(bOuvre(cl, Fichier({v})));
    EXPECT_STREQ(cl.pszGetVersionTexte(), c.pszTexte);
  }
}

TEST_F(EltProjetMachine, LanguagesOfAPart) {
  // A multilingual part with entries {4}, {1}, {8}.
  const std::string sMulti = U32(0) + U16(3) + U16(4) + U32(2) + U16(1) + U32(2) + U16(8) + U32(2) + "usfres";
  Version v;
  // Flag 0x10 makes the reader treat the data as a language directory; without it the part is
  // returned whole for any language asked here.
  v.parties = {{0x10, sMulti}, {0x00, "plain"}};
  CEltProjetFile cl(kTYPE);
  ASSERT_TRUE(bOuvre(cl, Fichier({v})));
  constexpr auto AUCUNE = CEltProjetFile::LANGUE_PREFEREE_AUCUNE;
  constexpr auto TABLE = CEltProjetFile::LANGUE_PREFEREE_TABLE;
  struct Cas {
    int nLangue;
    CEltProjetFile::ELangePreferee e;
    const char* pszAttendu;
    int nTrouvee;
  };
  // An exact entry wins, then the preferred-language row if TABLE is given, then the first entry.
  // Negative numbers select by position: -2 is the first entry, -3 the second, and -10, past the
  // three entries, gives the last; -1 also gives the first.
  const Cas cas[] = {
      {1, AUCUNE, "fr", 1},  {6, TABLE, "fr", 1},    // row 6 starts with 1
      {6, AUCUNE, "us", 4},  {7, TABLE, "us", 4},    // row 7: 2, 4
      {57, TABLE, "es", 8},  {35, TABLE, "us", 4},   // row 57: 8 first; row 35: 34, 2, 4
      {99, TABLE, "us", 4},  {8, TABLE, "es", 8},    // no row above 65: exact only
      {-1, AUCUNE, "us", 4}, {-2, AUCUNE, "us", 4}, {-3, AUCUNE, "fr", 1}, {-10, AUCUNE, "es", 8},
  };
  for (const Cas& c : cas) {
    // Starts at a value no row expects, so a call that left it unset would fail the check.
    int nTrouvee = -5;
    EXPECT_EQ(Partie(cl, 0, c.nLangue, &nTrouvee, c.e), c.pszAttendu) << c.nLangue << " " << c.e;
    EXPECT_EQ(nTrouvee, c.nTrouvee) << c.nLangue;
  }
  EXPECT_EQ(Partie(cl, 0, 0), sMulti);  // language 0: the whole part
  EXPECT_EQ(Partie(cl, 1, 6, nullptr, TABLE), "plain");
  i64 o = 0;
  u32 n = 0;
  int nTrouvee = 0;
  ASSERT_TRUE(cl._bGetOffsetTailleMulti(0, 8, &o, &n, &nTrouvee, AUCUNE));
  // The directory takes 6 bytes and three entries of 6 bytes, so the texts start at 24; "us" and
  // "fr" come first, which puts "es" at 28.
  EXPECT_EQ(o, cl.oGetOffsetPartie(0) + 6 + 18 + 4);
  EXPECT_EQ(n, 2u);
  ASSERT_TRUE(cl._bGetOffsetTailleMulti(0, 0, &o, &n, nullptr, AUCUNE));  // no entry of language 0: the first
  EXPECT_EQ(o, cl.oGetOffsetPartie(0) + 24);
  EXPECT_EQ(cl.nNbLanguePartie(0), 3);
  EXPECT_EQ(cl.nNbLanguePartie(1), 1);
  u16 aw[3] = {};
  ASSERT_TRUE(cl.bGetLanguePartie(0, aw));
  EXPECT_EQ(aw[2], 8);
  EXPECT_FALSE(cl.bGetLanguePartie(1, aw));

  // A directory of another version is unreadable, without a message.
  Version vAutre;
  vAutre.parties = {{0x10, U32(1) + U16(1) + U16(4) + U32(2) + "us"}};
  CEltProjetFile clAutre(kTYPE);
  // Uses a second file name because cl still holds the first one open without sharing.
  ASSERT_TRUE(bOuvre(clAutre, Fichier({vAutre}), L"autre"));
  EXPECT_EQ(clAutre.nNbLanguePartie(0), -1);
  EXPECT_EQ(Partie(clAutre, 0, 4), "<error>");
  EXPECT_TRUE(bAMessage(*clAutre.pclGetXError(), CEltProjetFile::kMSG_PARTIE));
}

TEST_F(EltProjetMachine, SubElementEntriesFollowTheFormat) {
  struct Cas {
    u32 nFormat;
    u32 nEntree;
  };
  // The wide entries start at minor 1 of major 12: 0x000C0000 still has 277 bytes an entry,
  // 0x000C0001 has 1060.
  const Cas cas[] = {{0x000B0005, 277}, {0x000C0000, 277}, {0x000C0001, 1060}, {0x00100000, 1060}};
  for (const Cas& c : cas) {
    Version v = VersionSimple("p");
    v.nFormat = c.nFormat;
    v.sousElts = {{"Fen\xEAtre", "first data"}, {"PROC", "2nd"}};
    CEltProjetFile cl(kTYPE);
    ASSERT_TRUE(bOuvre(cl, Fichier({v}))) << std::hex << c.nFormat;
    EXPECT_EQ(cl.__dwGetSizeSousEltSerialise(), c.nEntree);
    ASSERT_EQ(cl.dwGetNbSousElt(), 2u);
    CTString s;
    ASSERT_TRUE(cl.bGetNomSousElt(0, &s));
    EXPECT_STREQ(s.pszGet(), L"Fen\u00EAtre");
    EXPECT_FALSE(cl.bGetNomSousElt(2, &s));
    EXPECT_EQ(SousElt(cl, 0), "first data");
    EXPECT_EQ(SousElt(cl, 1), "2nd");
    EXPECT_EQ(cl._dwGetIndiceSousElt(L"fenetre"), 0u);  // case and accents ignored
    EXPECT_EQ(cl._dwGetIndiceSousElt(L"absent"), CEltProjetFile::kINDICE_ABSENT);
    CVJBuffer clBuffer;
    EXPECT_TRUE(cl.bGetSousElt(L"proc", &clBuffer));
    EXPECT_FALSE(cl.bGetSousElt(L"absent", &clBuffer));
    // An unknown name returns false without raising an error, so a caller has to look at the error
    // number to tell it from a failed read.
    EXPECT_EQ(cl.pclGetXError()->nNumErrorId(), 0u);  // absent: no message
  }
  // A table without entries: no records, no error.
  Version v = VersionSimple("p");
  v.bTableSousElt = true;
  CEltProjetFile cl(kTYPE);
  ASSERT_TRUE(bOuvre(cl, Fichier({v})));
  EXPECT_EQ(cl.dwGetNbSousElt(), 0u);
  // The table's place stays known although it has no entries, unlike a version without a table.
  EXPECT_NE(cl.oGetTableSousElt(), 0);
}

TEST_F(EltProjetMachine, SubElementNamesEndWithTheirField) {
  for (u32 nFormat : {0x000B0000u, 0x00100000u}) {
    Version v = VersionSimple("p");
    v.nFormat = nFormat;
    // The reader keeps 260 of the 261 characters, the last place being given up for the
    // terminator; both entry forms must agree on this.
    v.sousElts = {{std::string(300, 'N'), "x"}};  // 261 characters and no terminator
    CEltProjetFile cl(kTYPE);
    ASSERT_TRUE(bOuvre(cl, Fichier({v})));
    CTString s;
    ASSERT_TRUE(cl.bGetNomSousElt(0, &s));
    EXPECT_EQ(std::wstring(s.pszGet()), std::wstring(260, L'N')) << std::hex << nFormat;
  }
}

TEST_F(EltProjetMachine, DamagedSubElementTables) {
  // One intact file is built here and each case patches a copy of it, so the damages do not add
  // up.
  const std::string s = Fichier({[] {
    Version v = VersionSimple("p");
    v.sousElts = {{"A", "aaaa"}, {"B", "bb"}};
    return v;
  }()});
  // The table lies after the header, the tables of parts and their data.
  const std::size_t T = 24 + 57 + 4 + 10 + 16 + 1 + 6;
  // Checks the computed offset against the bytes before any patch; if the fixture layout changes,
  // the test stops here instead of damaging some other field.
  ASSERT_EQ(s.substr(T, 8), U32(999) + U32(2));
  struct Cas {
    std::size_t nOffset;
    std::string sOctets;
    bool bOuvre;
    const char* pszPourquoi;
  };
  // Damage to the count or to the table's place makes the open fail, whereas damage inside one
  // entry lets the file open and affects that entry alone. Offset 24 + 24 is the table distance in
  // the first version header.
  const Cas cas[] = {
      {T + 4, U32(0x7FFFFFFF), false, "more entries than the file holds"},
      {24 + 24, U64(0xFFFFFFFFFFFFFF00ull), false, "a table beyond the file"},
      {T + 8 + 1060, U64(0x7FFFFFFFFFFFFFF0ull), true, "a data distance beyond the file"},
      {T + 8 + 1060 + 8, U32(4000), true, "a size beyond the file"},
  };
  for (const Cas& c : cas) {
    std::string sDamage = s;
    sDamage.replace(c.nOffset, c.sOctets.size(), c.sOctets);
    CEltProjetFile cl(kTYPE);
    ASSERT_EQ(bOuvre(cl, sDamage), c.bOuvre) << c.pszPourquoi;
    if (!c.bOuvre) {
      EXPECT_TRUE(bAMessage(*cl.pclGetXError(), CEltProjetFile::kMSG_ENTETE_VERSION)) << c.pszPourquoi;
      continue;
    }
    EXPECT_EQ(SousElt(cl, 0), "aaaa");
    EXPECT_EQ(SousElt(cl, 1), "<error>") << c.pszPourquoi;
    EXPECT_TRUE(bAMessage(*cl.pclGetXError(), CEltProjetFile::kMSG_PARTIE));
    // Starts non-null so that the release below depends on the call: a failure has to set the
    // pointer to null, or dwRelease would run on address 1.
    IXStream* pi = reinterpret_cast<IXStream*>(1);
    // The stream form accepts a size beyond the file, because its window reaches to the end of the
    // file whatever the entry says; a distance beyond the file leaves it nowhere to start.
    EXPECT_EQ(cl.bGetSousElt(L"B", &pi), std::string(c.pszPourquoi) != "a data distance beyond the file");
    if (pi != nullptr) pi->dwRelease();
  }
}

TEST_F(EltProjetMachine, AVersionLinkLeadingBackIsRefused) {
  std::string s = Fichier({VersionSimple("one"), VersionSimple("two")});
  // A distance that wraps around to the first header.
  const std::size_t oSeconde = 24 + Octets(VersionSimple("one"), 0).size();
  // The second header lies at 24 + 96 = 120, and its link becomes 2^64 - 96, so that the unsigned
  // sum comes back to 24. Followed without a check, the chain would go round between the two
  // headers for ever.
  s.replace(oSeconde, 8, U64(0ull - (oSeconde - 24)));
  CEltProjetFile cl(kTYPE);
  EXPECT_FALSE(bOuvre(cl, s));
  EXPECT_TRUE(bAMessage(*cl.pclGetXError(), CEltProjetFile::kMSG_CHAINE_VERSIONS));
}

TEST_F(EltProjetMachine, SubElementsOpenedAsElementFiles) {
  const std::string sInterne = Fichier({VersionSimple("inner part")}, 0x10002);
  Version v = VersionSimple("outer");
  // Three cases in one file: data with no element header, an element of a type that opens, and one
  // of type 0x10008, which is well formed but must not open.
  v.sousElts = {{"Plain", "not an element"}, {"Inner", sInterne}, {"Other", Fichier({VersionSimple("x")}, 0x10008)}};
  CEltProjetFile cl(kTYPE);
  ASSERT_TRUE(bOuvre(cl, Fichier({v})));
  CEltProjetFile* pcl = nullptr;
  ASSERT_TRUE(cl.bGetSousEltProjetFile(L"inner", &pcl));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetType(), 0x10002u);
  EXPECT_EQ(Partie(*pcl, 0), "inner part");
  EXPECT_EQ(Partie(*pcl, 1), "second");
  // The caller owns the element returned and deletes it.
  delete pcl;
  for (const wchar_t* psz : {L"Plain", L"Other", L"Absent"}) {
    pcl = reinterpret_cast<CEltProjetFile*>(1);
    // Having nothing to open is not a failure: the call returns true and sets the pointer to null,
    // so callers must test the pointer as well as the result.
    EXPECT_TRUE(cl.bGetSousEltProjetFile(psz, &pcl));
    EXPECT_EQ(pcl, nullptr);
  }
  ASSERT_TRUE(cl.bGetSousEltProjetFile(1u, &pcl));
  ASSERT_NE(pcl, nullptr);
  delete pcl;
  // A window reaches to the end of the file.
  IXStream* pi = nullptr;
  ASSERT_TRUE(cl.bGetSousElt(L"plain", &pi));
  ASSERT_NE(pi, nullptr);
  char ab[14];
  // Reads exactly the 14 bytes of the text, since the window would go on into the sub-elements
  // stored after it.
  ASSERT_TRUE(pi->bRead(0, ab, 14, nullptr));
  EXPECT_EQ(std::string(ab, 14), "not an element");
  pi->dwRelease();
}

class EltProjetEcriture : public EltProjetMachine {
 protected:
  // An element of two parts, as the writer makes it.
  void Cree(CEltProjetFile& cl, const std::wstring& sNom) {
    // The number of parts is set before the file is created, and the parts are then added in rank
    // order.
    cl.SetNbPartie(2);
    ASSERT_TRUE(cl.bOpen(W(sNom).c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
                         IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN));
    for (int i = 0; i < 2; ++i) {
      CVJBuffer clBuffer;
      const std::string s = i == 0 ? "part zero" : "part one";
      clBuffer.SetAll(s.data(), static_cast<unsigned long>(s.size()));
      ASSERT_TRUE(cl.bAddPartie(i, &clBuffer, 0));
    }
  }
  static void Ajoute(CEltProjetFile& cl, u32 i, const std::string& s, const wchar_t* pszNom) {
    CVJBuffer clBuffer;
    clBuffer.SetAll(s.data(), static_cast<unsigned long>(s.size()));
    ASSERT_TRUE(cl.bAddSousElt(i, &clBuffer, pszNom));
  }
};

TEST_F(EltProjetEcriture, WrittenSubElementsReadBack) {
  {
    CEltProjetFile cl(kTYPE);
    Cree(cl, L"w");
    cl.SetNbSousElt(3);
    Ajoute(cl, 0, "zero", L"Zero");
    Ajoute(cl, 1, "one!", L"One");
    // The third sub-element is written through a stream, and bTermAddSousElt closes the entry once
    // its bytes are in. The stream is not released here, unlike those bGetSousElt hands out.
    IXStream* pi = cl.piAddSousElt(2, L"Streamed");
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bWrite("streamed bytes", 14, nullptr));
    ASSERT_TRUE(cl.bTermAddSousElt(2, pi));
    cl.Close();
  }
  const std::string s = Lit(A("w"));
  // Typed header, counter, version header of 2 parts (87 bytes), the parts,
  // then the table: entry size 1060, count 3, three entries, the data.
  const std::size_t T = 24 + 87 + 17;
  EXPECT_EQ(s.substr(24 + 24, 8), U64(87 + 17));
  // The writer stores the true entry size, whereas the fixtures store 999 to show that the reader
  // does not use it.
  EXPECT_EQ(s.substr(T, 8), U32(1060) + U32(3));
  const std::string sEntree1 = s.substr(T + 8 + 1060, 1060);
  // "One" starts after the 8-byte table head, the three entries and the 4 bytes of "zero", so at
  // 3192 from the start of the table.
  EXPECT_EQ(sEntree1.substr(0, 16), U64(8 + 3 * 1060 + 4) + U32(4) + U32(0));
  EXPECT_EQ(sEntree1.substr(16, 16), U32('O') + U32('n') + U32('e') + U32(0));
  EXPECT_EQ(s.substr(T + 8 + 3 * 1060), "zeroone!streamed bytes");

  CEltProjetFile cl(kTYPE);
  ASSERT_TRUE(cl.bOpen(W(L"w").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
                       IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN));
  ASSERT_EQ(cl.dwGetNbSousElt(), 3u);
  EXPECT_EQ(SousElt(cl, 0), "zero");
  EXPECT_EQ(SousElt(cl, 1), "one!");
  EXPECT_EQ(SousElt(cl, 2), "streamed bytes");
  EXPECT_EQ(Partie(cl, 1), "part one");

  // Renaming and removing touch the records only.
  EXPECT_FALSE(cl.bRenommeSousElt(L"One", L"ZERO"));  // taken, whatever the case
  EXPECT_FALSE(cl.bRenommeSousElt(L"Absent", L"New"));
  EXPECT_TRUE(cl.bRenommeSousElt(L"one", L"Renamed"));
  EXPECT_EQ(cl._dwGetIndiceSousElt(L"renamed"), 1u);
  EXPECT_FALSE(cl.bDelSousElt(L"Absent"));
  EXPECT_TRUE(cl.bDelSousElt(L"Zero"));
  ASSERT_EQ(cl.dwGetNbSousElt(), 2u);
  CTString sNom;
  cl.bGetNomSousElt(0, &sNom);
  EXPECT_STREQ(sNom.pszGet(), L"Renamed");
  EXPECT_TRUE(cl.bDelSousElt(L"Renamed"));
  EXPECT_TRUE(cl.bDelSousElt(L"Streamed"));  // the last one clears the table's place
  EXPECT_EQ(cl.oGetTableSousElt(), 0);
  // The file is still byte for byte what it was: the renaming and the removals have changed the
  // records in memory and not the disk.
  EXPECT_EQ(Lit(A("w")), s);

  // A new table is placed after the parts again.
  cl.SetNbSousElt(1);
  Ajoute(cl, 0, "alone", L"Alone");
  cl.Close();
  // The offset is the same T as before, so the new table replaces the old one in place instead of
  // being added after it.
  EXPECT_EQ(Lit(A("w")).substr(T, 8), U32(1060) + U32(1));
}

TEST_F(EltProjetEcriture, NewVersionsAndRemovals) {
  CEltProjetFile cl(kTYPE);
  Cree(cl, L"v");
  cl.SetNbSousElt(1);
  Ajoute(cl, 0, "sub", L"Sub");
  const i64 oPremiere = cl.oGetVersionCourante();
  // The length before the copy is where the new version starts, which gives the link expected in
  // the first header.
  const u64 nTaille1 = Lit(A("v")).size();
  ASSERT_TRUE(cl.bCreeVersion());
  EXPECT_EQ(cl.dwGetNbSousElt(), 0u);  // sub-elements are not copied
  EXPECT_EQ(Partie(cl, 0), "part zero");
  EXPECT_EQ(Partie(cl, 1), "part one");
  EXPECT_EQ(Lit(A("v")).substr(oPremiere, 8), U64(nTaille1 - oPremiere));
  const i64 oSeconde = cl.oGetVersionCourante();
  ASSERT_TRUE(cl.bCreeVersion());
  const i64 oTroisieme = cl.oGetVersionCourante();
  ASSERT_EQ(cl.nNbVersion(), 3);

  // Removing the middle one: the first link reaches the third header at its
  // new place.
  ASSERT_TRUE(cl.bSupprimeVersion(2));
  EXPECT_EQ(cl.nNbVersion(), 2);
  // The third version moves down by the length of the second, so this comes to oSeconde.
  const i64 oNouvelle = oTroisieme - (oTroisieme - oSeconde);
  EXPECT_EQ(cl.oGetVersionCourante(), oNouvelle);
  EXPECT_EQ(Lit(A("v")).substr(oPremiere, 8), U64(oNouvelle - oPremiere));
  EXPECT_EQ(Partie(cl, 1), "part one");
  // Number 0 means the latest version here too, which leaves the one created first.
  ASSERT_TRUE(cl.bSupprimeVersion(0));
  EXPECT_EQ(cl.nNbVersion(), 1);
  EXPECT_FALSE(cl.bSupprimeVersion(0));  // the only version stays
  EXPECT_FALSE(cl.bSupprimeVersion(5));
  cl.Close();
}

}  // namespace
}  // namespace vj
