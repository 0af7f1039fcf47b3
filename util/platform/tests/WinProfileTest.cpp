/*
 * Checks the reading and writing of ini files by writing exact bytes into a private folder,
 * calling the profile functions and comparing the returned text or the resulting file. Two case
 * tables, one for reads and one for writes, are run over 8-bit files and again over UTF-16 copies,
 * so both encodings answer to one set of rules. Further tests cover replacement of the file,
 * leftovers of a killed writer, concurrent processes and the resolution of file names. Those that
 * need a home directory redirect it for the life of an object, because that setting is shared by
 * the whole process. The stream helpers are driven directly on temporary files.
 */
#include "util/platform/WinProfile.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vj {
namespace {

// A private folder for one test, removed with what it holds.
class CDossier {
 public:
  CDossier() {
    // mkdtemp overwrites the six X in place, so this has to be a writable array and not a pointer
    // to a literal.
    char szModele[] = "/tmp/vjprofilXXXXXX";
    m_s = ::mkdtemp(szModele);
  }
  ~CDossier() {
    const std::string sCommande = "rm -rf '" + m_s + "'";
    // EXPECT and not ASSERT: the fatal macros return from the function, which a destructor does
    // not allow.
    EXPECT_EQ(std::system(sCommande.c_str()), 0);
  }
  // An empty name gives the folder itself with a final '/', which some callers rely on.
  std::string sChemin(const char* pszNom) const { return m_s + "/" + pszNom; }
  // Widens byte by byte, which is right only while the path is ASCII.
  std::wstring swChemin(const char* pszNom) const {
    const std::string s = sChemin(pszNom);
    return std::wstring(s.begin(), s.end());
  }

 private:
  std::string m_s;
};

// The stream is closed on return, so the bytes are in the file before the code under test opens
// it.
void Ecrit(const std::string& sChemin, const std::string& sOctets) {
  std::ofstream f(sChemin, std::ios::binary | std::ios::trunc);
  f << sOctets;
}

// Returns the raw bytes, zero bytes included, so UTF-16 files can be compared too. A file that
// cannot be opened gives an empty string, just as an empty file does.
std::string Lit(const std::string& sChemin) {
  std::ifstream f(sChemin, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The UTF-16 little-endian form of an 8-bit ASCII or Latin-1 text, marker first.
std::string Utf16(const std::string& s) {
  std::string r = "\xFF\xFE";
  // Each byte becomes the low half of a unit with a zero high half: 'a' gives 61 00. The unit
  // therefore has the number of the byte, which is not the right character for Windows-1252 codes
  // such as 0x80.
  for (unsigned char c : s) {
    r.push_back(static_cast<char>(c));
    r.push_back('\0');
  }
  return r;
}

// For ASCII only: where char is signed, a byte from 0x80 up would widen to a negative value.
std::wstring Large(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Each odd line serves at least one row of kLectures. The two comment-like lines differ: ":cache"
// is neither found nor listed, while ";point" appears in the list of keys. A change here also
// changes the expected lists and their lengths.
const char kFichier[] =
    "[a]\n"
    "Cle=Valeur\n"
    "vide=\n"
    "long = 0123456789\n"
    "espaces =   x y  \"q\"  \r\n"
    "k word = 1\n"
    "seul mot\n"
    "seul=2\n"
    "\n"
    ":cache=3\n"
    ";point=4\n"
    "apres=5\n"
    "  [b]\n"
    "x=6\n"
    "[c]x\n"
    "y=7\n";

// nTaille counts the terminator, nAttendu does not. A null pszAttendu means that the buffer must
// stay untouched.
struct STLecture {
  const wchar_t* pszSection;
  const wchar_t* pszCle;
  const wchar_t* pszDefaut;
  unsigned nTaille;
  const wchar_t* pszAttendu;
  unsigned nAttendu;
};

// A null or empty key asks for the list of keys, a null or empty section without a key for the
// list of sections. In a list each name takes its length plus two for CR LF: a, b and c give 3 * 3
// = 9. With a size of 6 only 5 characters fit, so the cut may fall between CR and LF.
const STLecture kLectures[] = {
    {L"a", L"Cle", L"d", 64, L"Valeur", 6},
    {L"A", L"cle", L"d", 64, L"Valeur", 6},        // names without regard to case
    {L"a", L"vide", L"d", 64, L"", 0},             // found and empty: no default
    {L"a", L"long", L"d", 5, L"0123", 4},          // cut to size - 1
    {L"a", L"long", L"d", 0, nullptr, 0},
    {L"a", L"espaces", L"d", 64, L"x y  \"q\"  ", 10},  // blanks after '=' skipped, the rest kept, CR cut
    {L"a", L"k", L"d", 64, L"1", 1},               // the value follows the first '=' after the name
    {L"a", L"seul", L"d", 64, L"2", 1},            // "seul mot" holds no '='
    {L"a", L"cache", L"d", 64, L"d", 1},           // a comment line
    {L"a", L"apres", L"d", 64, L"5", 1},           // past the blank line
    {L"a", L"x", L"d", 64, L"d", 1},               // the next section's key
    {L"b", L"x", nullptr, 64, L"6", 1},            // a header after blanks
    {L"c", L"y", L"d", 64, L"7", 1},               // "[c]x" begins with the header of c
    {L"a", L"absente", L"defaut", 64, L"defaut", 6},
    {L"a", L"absente", L"defaut", 4, L"def", 3},
    {L"a", L"absente", nullptr, 64, L"", 0},
    {L"z", L"Cle", L"d", 64, L"d", 1},
    {nullptr, nullptr, nullptr, 64, L"a\r\nb\r\nc\r\n", 9},
    {L"", nullptr, nullptr, 6, L"a\r\nb\r", 5},      // lists are cut too
    {L"a", nullptr, nullptr, 128, L"Cle\r\nvide\r\nlong\r\nespaces\r\nk word\r\nseul\r\n;point\r\napres\r\n", 55},
    {L"a", L"", nullptr, 12, L"Cle\r\nvide\r\n", 11},  // stops when full
    {L"b", nullptr, nullptr, 64, L"x\r\n", 3},
};

void VerifieLectures(const std::wstring& swFichier) {
  for (const auto& c : kLectures) {
    wchar_t sz[128];
    // The filler shows whether anything was written: with a size of 0 the first character must
    // still be '#'. The 128 characters match the largest size in the table.
    std::wmemset(sz, L'#', 128);
    const unsigned n = GetPrivateProfileStringW(c.pszSection, c.pszCle, c.pszDefaut, sz, c.nTaille, swFichier.c_str());
    const std::wstring swCas = std::wstring(c.pszSection ? c.pszSection : L"(null)") + L"/" +
                               (c.pszCle ? c.pszCle : L"(null)") + L"/" + std::to_wstring(c.nTaille);
    EXPECT_EQ(n, c.nAttendu) << swCas;
    if (c.pszAttendu != nullptr) {
      EXPECT_EQ(std::wstring(sz), c.pszAttendu) << swCas;
    } else {
      EXPECT_EQ(sz[0], L'#') << swCas;
    }
  }
}

TEST(WinProfile, ReadsValuesAndLists) {
  CDossier d;
  Ecrit(d.sChemin("f.ini"), kFichier);
  VerifieLectures(d.swChemin("f.ini"));
}

TEST(WinProfile, ReadsAUtf16FileLikeAnEightBitOne) {
  CDossier d;
  // The same table must hold unchanged, so sizes and returned lengths count characters and not
  // bytes of the file.
  Ecrit(d.sChemin("u.ini"), Utf16(kFichier));
  VerifieLectures(d.swChemin("u.ini"));
}

TEST(WinProfile, EightBitFormsOverBothKindsOfFile) {
  CDossier d;
  // 0xE9 and 0xE0 are accented small letters in Latin-1 and Windows-1252, and have the same
  // numbers in Unicode, so Utf16 converts them correctly.
  const std::string sTexte = "[s\xE9]\ncl\xE9=\xE0 la\n";
  Ecrit(d.sChemin("f.ini"), sTexte);
  Ecrit(d.sChemin("u.ini"), Utf16(sTexte));
  for (const char* pszNom : {"f.ini", "u.ini"}) {
    const std::string sFichier = d.sChemin(pszNom);
    char sz[32];
    // 0xC9 is the capital of 0xE9: names match without regard to case for accented letters too.
    // The value keeps its inner blank, which makes 4 characters.
    EXPECT_EQ(GetPrivateProfileStringA("S\xC9", "CL\xC9", "d", sz, 32, sFichier.c_str()), 4u) << pszNom;
    EXPECT_STREQ(sz, "\xE0 la");
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, nullptr, sz, 32, sFichier.c_str()), 4u);
    EXPECT_STREQ(sz, "s\xE9\r\n");
    EXPECT_EQ(GetPrivateProfileStringA("x", "y", "defaut", sz, 4, sFichier.c_str()), 3u);
    EXPECT_STREQ(sz, "def");
    wchar_t szLarge[32];
    // The wide form must find the same entry in both files, so the 8-bit file is converted on
    // reading.
    EXPECT_EQ(GetPrivateProfileStringW(L"s\u00E9", L"cl\u00E9", L"d", szLarge, 32, Large(sFichier).c_str()), 4u);
    EXPECT_STREQ(szLarge, L"\u00E0 la");
  }
}

TEST(WinProfile, ListsEndEachNameWithCrLf) {
  CDossier d;
  // The blanks around '=' in "y = 2" belong to neither the name nor the value, so the key is
  // listed as "y".
  Ecrit(d.sChemin("l.ini"), "[a]\nx=1\ny = 2\n[b]\n");
  wchar_t sz[32];
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, L"d", sz, 32, d.swChemin("l.ini").c_str()), 6u);
  EXPECT_STREQ(sz, L"a\r\nb\r\n");
  // The empty section without a key lists them too.
  EXPECT_EQ(GetPrivateProfileStringW(L"", nullptr, L"d", sz, 32, d.swChemin("l.ini").c_str()), 6u);
  EXPECT_STREQ(sz, L"a\r\nb\r\n");
  // With no key an empty section means "list the sections"; with a key it names the section "[]",
  // as the write table shows.
  EXPECT_EQ(GetPrivateProfileStringW(L"", L"", L"d", sz, 32, d.swChemin("l.ini").c_str()), 6u);
  EXPECT_STREQ(sz, L"a\r\nb\r\n");
  EXPECT_EQ(GetPrivateProfileStringW(L"a", nullptr, L"d", sz, 32, d.swChemin("l.ini").c_str()), 6u);
  EXPECT_STREQ(sz, L"x\r\ny\r\n");
  EXPECT_EQ(GetPrivateProfileStringW(L"b", nullptr, L"d", sz, 32, d.swChemin("l.ini").c_str()), 1u);
  EXPECT_STREQ(sz, L"d");  // an empty list gives the default
}

TEST(WinProfile, MissingFileGivesTheDefault) {
  CDossier d;
  wchar_t sz[16];
  // A reader does not report a missing file; the caller sees only the default. The same goes for a
  // null file name below.
  EXPECT_EQ(GetPrivateProfileStringW(L"a", L"b", L"def", sz, 16, d.swChemin("absent.ini").c_str()), 3u);
  EXPECT_STREQ(sz, L"def");
  EXPECT_EQ(GetPrivateProfileString(L"a", L"b", nullptr, sz, 16, d.swChemin("absent.ini").c_str()), 0u);
  EXPECT_STREQ(sz, L"");
  EXPECT_EQ(GetPrivateProfileStringW(L"a", L"b", L"def", sz, 16, nullptr), 3u);
}

TEST(WinProfile, IntegersAreReadInBaseTen) {
  CDossier d;
  Ecrit(d.sChemin("n.ini"),
        "[n]\nun=42\ndeux= -17\nhex=0x1A\nmixte=12abc\nvide=\nenorme=99999999999\nneg=-99999999999\nplus=+8\n");
  const std::wstring sw = d.swChemin("n.ini");
  // The default serves only for an absent key. One that is present without a usable number gives
  // 0: "vide" ignores its 9, and "0x1A" stops at the 'x'. Digits are read up to the first other
  // character, so "12abc" gives 12, and values outside the range of int are clamped to INT_MAX or
  // INT_MIN.
  const struct {
    const wchar_t* pszCle;
    int nDefaut;
    int nAttendu;
  } cas[] = {
      {L"un", 0, 42},          {L"deux", 0, -17},       {L"hex", 7, 0},           {L"mixte", 0, 12},
      {L"vide", 9, 0},         {L"absente", -5, -5},    {L"absente", INT_MIN, INT_MIN},
      {L"enorme", 0, INT_MAX}, {L"neg", 0, INT_MIN},    {L"plus", 0, 8},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(GetPrivateProfileInt(L"n", c.pszCle, c.nDefaut, sw.c_str()), c.nAttendu) << c.pszCle;
  }
}

// One write with the file before and after. A null pszValeur removes the key, a null pszCle the
// whole section; where bResultat is false the file must stay as it was.
struct STEcriture {
  const char* pszAvant;
  const wchar_t* pszSection;
  const wchar_t* pszCle;
  const wchar_t* pszValeur;
  bool bResultat;
  const char* pszApres;
};

// A changed line is rewritten as "key = value" with the caller's spelling and a plain LF, even if
// it ended in CR LF, while the other lines keep their bytes. A new key goes after the last line of
// its section that is not blank: in "[s] a=1, blank, b=2, blank, [t]" it lands right after b=2,
// and the blank line still separates the sections.
const STEcriture kEcritures[] = {
    {"", L"s", L"k", L"v", true, "[s]\nk = v\n"},
    {"[s]\nk=1\n", L"s", L"k", L"2", true, "[s]\nk = 2\n"},
    {"[s]\nKey=1\n", L"s", L"key", L"2", true, "[s]\nkey = 2\n"},           // one rule: without regard to case
    {"  [S]\nk=1\n", L"s", L"k", L"2", true, "  [S]\nk = 2\n"},            // a header after blanks is seen
    {"[s]\na=1\n\nk=1\n[t]\n", L"s", L"k", L"2", true, "[s]\na=1\n\nk = 2\n[t]\n"},  // past a blank line
    {"[s]\na=1\n\nb=2\n\n[t]\n", L"s", L"k", L"3", true, "[s]\na=1\n\nb=2\nk = 3\n\n[t]\n"},
    {"[s]\n[t]\nk=1\n", L"s", L"k", L"2", true, "[s]\nk = 2\n[t]\nk=1\n"},
    {"[s]\nk word = 1\n", L"s", L"k", L"2", true, "[s]\nk = 2\n"},
    {"[s]\nk\nk=1\n", L"s", L"k", L"2", true, "[s]\nk\nk = 2\n"},          // a line without '=' is no key line
    {"[s]\n:k=1\n", L"s", L"k", L"2", true, "[s]\n:k=1\nk = 2\n"},        // nor is a comment
    {"[s]\na=1\nk=1\nb=2\n", L"s", L"k", nullptr, true, "[s]\na=1\nb=2\n"},
    {"[s]\na=1\n", L"s", L"k", nullptr, true, "[s]\na=1\n"},
    {"[s]\na=1\n", L"t", L"k", nullptr, true, "[s]\na=1\n[t]\n"},          // the empty header stays
    {"[s]\na=1\n\n[t]\nb=2\n[u]\nc=3\n", L"T", nullptr, nullptr, true, "[s]\na=1\n\n[u]\nc=3\n"},
    {"[s]\na=1\n\n  [t]\nb=2\n", L"t", nullptr, nullptr, true, "[s]\na=1\n\n"},
    {"[s]\na=1\n", L"t", nullptr, nullptr, true, "[s]\na=1\n"},
    {"[s]\na=1", L"t", L"k", L"v", true, "[s]\na=1\n[t]\nk = v\n"},      // a line end before what is appended
    {"[s]\na=1", L"s", L"k", L"v", true, "[s]\na=1\nk = v\n"},
    {"[s]", L"s", L"k", L"v", true, "[s]\nk = v\n"},
    {"[s]\na=1\r\n", L"s", L"a", L"2", true, "[s]\na = 2\n"},
    {"[s]\na=1\n", L"s", L"", L"v", false, "[s]\na=1\n"},                // an empty key is refused
    {"[s]\na=1\n", nullptr, L"a", L"v", false, "[s]\na=1\n"},
    {"[s]\na=1\n", L"s", L"b", L"\u20AC\u4E2D", true, "[s]\na=1\nb = \x80?\n"},  // Windows-1252, '?' outside
    // The section of the empty name: its header "[]", read back by its key.
    {"", L"", L"k", L"v", true, "[]\nk = v\n"},
    {"[s]\nk=1\n[]\nk=2\n", L"", L"k", L"3", true, "[s]\nk=1\n[]\nk = 3\n"},
};

TEST(WinProfile, WritesWithTheReadersRule) {
  for (const auto& c : kEcritures) {
    // A new folder for each row, so no row sees the file of another.
    CDossier d;
    Ecrit(d.sChemin("w.ini"), c.pszAvant);
    const std::wstring sw = d.swChemin("w.ini");
    EXPECT_EQ(WritePrivateProfileStringW(c.pszSection, c.pszCle, c.pszValeur, sw.c_str()), c.bResultat) << c.pszAvant;
    EXPECT_EQ(Lit(d.sChemin("w.ini")), c.pszApres) << c.pszAvant;
    // A null key would ask for the list of keys, so there is no single value to read back.
    if (c.bResultat && c.pszCle != nullptr) {
      // What was written is what is read.
      wchar_t sz[32];
      const unsigned n = GetPrivateProfileStringW(c.pszSection, c.pszCle, L"<absente>", sz, 32, sw.c_str());
      // U+4E2D has no Windows-1252 code and was stored as '?', so that row cannot return what was
      // written. The euro sign alone would.
      if (c.pszValeur != nullptr && std::wstring(c.pszValeur).find(L'\u4E2D') == std::wstring::npos) {
        EXPECT_EQ(std::wstring(sz), c.pszValeur) << c.pszAvant;
        EXPECT_EQ(n, std::wcslen(c.pszValeur));
      } else if (c.pszValeur == nullptr) {
        // The default is a text that no row writes, so getting it back proves that the key is
        // gone.
        EXPECT_STREQ(sz, L"<absente>") << c.pszAvant;
      }
    }
  }
}

TEST(WinProfile, WritesAUtf16FileInUnits) {
  for (const auto& c : kEcritures) {
    // Refused rows are left out because the check below expects success.
    if (!c.bResultat || std::string(c.pszAvant).empty()) continue;
    CDossier d;
    Ecrit(d.sChemin("w.ini"), Utf16(c.pszAvant));
    const std::wstring sw = d.swChemin("w.ini");
    EXPECT_TRUE(WritePrivateProfileString(c.pszSection, c.pszCle, c.pszValeur, sw.c_str())) << c.pszAvant;
    std::string sAttendu = c.pszApres;
    // Utf16 would turn the byte 0x80 into U+0080, and '?' would stay a question mark. The expected
    // bytes are spelled out instead: U+20AC is AC 20 and U+4E2D is 2D 4E, low byte first. Here
    // both characters survive.
    if (c.pszValeur != nullptr && std::wstring(c.pszValeur) == L"\u20AC\u4E2D") {
      sAttendu = Utf16("[s]\na=1\nb = ") + "\xAC\x20\x2D\x4E" + std::string("\n\0", 2);
      EXPECT_EQ(Lit(d.sChemin("w.ini")), sAttendu);
      continue;
    }
    EXPECT_EQ(Lit(d.sChemin("w.ini")), Utf16(sAttendu)) << c.pszAvant;
  }
}

TEST(WinProfile, EightBitWriterOverBothKindsOfFile) {
  CDossier d;
  Ecrit(d.sChemin("f.ini"), "[s]\n");
  Ecrit(d.sChemin("u.ini"), Utf16("[s]\n"));
  EXPECT_TRUE(WritePrivateProfileStringA("s", "cl\xE9", "\xE0", d.sChemin("f.ini").c_str()));
  EXPECT_EQ(Lit(d.sChemin("f.ini")), "[s]\ncl\xE9 = \xE0\n");
  // The same 8-bit arguments as above, now widened to units: 0xE9 has to arrive as E9 00.
  EXPECT_TRUE(WritePrivateProfileStringA("s", "cl\xE9", "\xE0", d.sChemin("u.ini").c_str()));
  EXPECT_EQ(Lit(d.sChemin("u.ini")), Utf16("[s]\ncl\xE9 = \xE0\n"));
  EXPECT_FALSE(WritePrivateProfileStringA("s", "", "v", d.sChemin("f.ini").c_str()));
}

TEST(WinProfile, CharactersBeyondTheBasicPlaneSurviveAUtf16File) {
  CDossier d;
  Ecrit(d.sChemin("u.ini"), Utf16("[s]\n"));
  const std::wstring sw = d.swChemin("u.ini");
  // U+1F600 needs two UTF-16 units: less 0x10000 it is 0xF600, whose upper ten bits give D83D and
  // lower ten DE00, stored as 3D D8 00 DE.
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k\U0001F600", L"\U0001F601", sw.c_str()));
  EXPECT_EQ(Lit(d.sChemin("u.ini")),
            Utf16("[s]\nk") + std::string("\x3D\xD8\x00\xDE", 4) + std::string(" \0=\0 \0", 6) + std::string("\x3D\xD8\x01\xDE", 4) +
                std::string("\n\0", 2));
  wchar_t sz[8];
  // On Linux wchar_t has 32 bits, so the pair comes back as one character and the length is 1. The
  // capital K shows that folding case still works beside such a character.
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"K\U0001F600", nullptr, sz, 8, sw.c_str()), 1u);
  EXPECT_STREQ(sz, L"\U0001F601");
}

TEST(WinProfile, TheFileIsReplacedWholeAndKeepsItsPermissions) {
  CDossier d;
  const std::string s = d.sChemin("p.ini");
  Ecrit(s, "[s]\na=1\n");
  // chmod is not subject to the umask, so the mode is exactly 0640 before the write, whatever the
  // user's settings.
  ASSERT_EQ(::chmod(s.c_str(), 0640), 0);
  struct stat avant, apres;
  ASSERT_EQ(::stat(s.c_str(), &avant), 0);
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"b", L"2", Large(s).c_str()));
  ASSERT_EQ(::stat(s.c_str(), &apres), 0);
  EXPECT_NE(avant.st_ino, apres.st_ino);  // a new file took the name
  // The mask drops the file type and leaves the permission bits. A newly created file would not
  // have 0640 by itself, so the writer must carry the mode over.
  EXPECT_EQ(apres.st_mode & 07777, 0640u);
  EXPECT_EQ(Lit(s), "[s]\na=1\nb = 2\n");

  // A link keeps pointing at the file, which gets the change.
  const std::string sLien = d.sChemin("lien.ini");
  ASSERT_EQ(::symlink(s.c_str(), sLien.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"c", L"3", Large(sLien).c_str()));
  struct stat lien;
  // lstat looks at the link itself; stat would follow it and could not tell whether the link had
  // been replaced by a plain file.
  ASSERT_EQ(::lstat(sLien.c_str(), &lien), 0);
  EXPECT_TRUE(S_ISLNK(lien.st_mode));
  EXPECT_EQ(Lit(s), "[s]\na=1\nb = 2\nc = 3\n");

  // Nothing is left behind in the folder.
  const std::string sCommande = "test $(ls -A '" + d.sChemin("") + "' | wc -l) -eq 2";
  // ls -A also counts names that begin with a dot. The two expected entries are the file and the
  // link; a forgotten temporary would be a third.
  EXPECT_EQ(std::system(sCommande.c_str()), 0);
}

// A writer killed between its temporary and its rename leaves the
// temporary beside the file; the next write of that file takes it away
// (its own went through the same name), and one planted there as a link
// is removed, never followed.
TEST(WinProfile, TheNextWriteTakesAwayWhatAKilledWriterLeft) {
  CDossier d;
  const std::string s = d.sChemin("p.ini");
  Ecrit(s, "[s]\na=1\n");
  const std::string sReste = s + kSuffixeTemporaireProfil;
  // Cut in the middle of a header, as after a kill. Its "b = 2" must not show up in the result:
  // the next write starts from the real file.
  Ecrit(sReste, "[s]\na=1\nb = 2\n[t");
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"c", L"3", Large(s).c_str()));
  EXPECT_EQ(Lit(s), "[s]\na=1\nc = 3\n");
  struct stat st;
  EXPECT_NE(::lstat(sReste.c_str(), &st), 0);

  const std::string sVictime = d.sChemin("autre.txt");
  Ecrit(sVictime, "garde");
  // Writing through this link would overwrite the other file, hence the check that its text is
  // unchanged.
  ASSERT_EQ(::symlink(sVictime.c_str(), sReste.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"d", L"4", Large(s).c_str()));
  EXPECT_EQ(Lit(s), "[s]\na=1\nc = 3\nd = 4\n");
  EXPECT_EQ(Lit(sVictime), "garde");
  // With lstat even a link whose target is gone would still count as present.
  EXPECT_NE(::lstat(sReste.c_str(), &st), 0);
  // Two entries remain: the ini file and the file the link pointed to.
  const std::string sCommande = "test $(ls -A '" + d.sChemin("") + "' | wc -l) -eq 2";
  EXPECT_EQ(std::system(sCommande.c_str()), 0);
}

TEST(WinProfile, CreatesTheFileAndFailsWhereItCannot) {
  CDossier d;
  // Removing a section from a file that does not exist yet has nothing to change and counts as
  // success.
  EXPECT_TRUE(WritePrivateProfileStringW(L"s", nullptr, nullptr, d.swChemin("nouveau.ini").c_str()));
  EXPECT_EQ(Lit(d.sChemin("nouveau.ini")), "");
  // The folder "absent" does not exist, and the writer does not create it.
  EXPECT_FALSE(WritePrivateProfileStringW(L"s", L"k", L"v", d.swChemin("absent/x.ini").c_str()));
  // Unlike a reader, which falls back on the default, a writer must report that it has no file.
  EXPECT_FALSE(WritePrivateProfileStringW(L"s", L"k", L"v", nullptr));
}

// Each write reads the whole file, changes it and replaces it, so two unprotected writers could
// each drop the other's key. Four processes write 25 keys each into two sections; all 200 must be
// there at the end.
TEST(WinProfile, ConcurrentWritersLoseNothing) {
  CDossier d;
  const std::string s = d.sChemin("c.ini");
  Ecrit(s, "[commun]\n");
  constexpr int kProcessus = 4;
  constexpr int kCles = 25;
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcessus; p++) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The child leaves through _exit, which runs no destructors: a normal exit path could delete
      // the shared folder while the other processes still write, and would go on with the rest of
      // the tests.
      bool bOk = true;
      for (int i = 0; i < kCles; i++) {
        const std::wstring swCle = L"p" + std::to_wstring(p) + L"_" + std::to_wstring(i);
        // The call stands before "&& bOk", so it is made even after an earlier failure, and that
        // failure is still remembered.
        bOk = WritePrivateProfileStringW(L"commun", swCle.c_str(), std::to_wstring(i).c_str(), Large(s).c_str()) && bOk;
        // A second section, created by whoever comes first.
        bOk = WritePrivateProfileStringW(L"autre", swCle.c_str(), L"x", Large(s).c_str()) && bOk;
      }
      ::_exit(bOk ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int nStatut = 0;
    // All the children must have ended before the file is examined.
    ASSERT_EQ(::waitpid(pid, &nStatut, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatut) && WEXITSTATUS(nStatut) == 0);
  }
  for (int p = 0; p < kProcessus; p++) {
    for (int i = 0; i < kCles; i++) {
      const std::wstring swCle = L"p" + std::to_wstring(p) + L"_" + std::to_wstring(i);
      // The default is -1 because 0 is the proper value of the first key of each process.
      EXPECT_EQ(GetPrivateProfileInt(L"commun", swCle.c_str(), -1, Large(s).c_str()), i) << swCle;
      wchar_t sz[4];
      EXPECT_EQ(GetPrivateProfileStringW(L"autre", swCle.c_str(), L"", sz, 4, Large(s).c_str()), 1u) << swCle;
    }
  }
  wchar_t szSections[64];
  // 15 is 6 + 2 for "commun" and 5 + 2 for "autre". A section created twice in the race would make
  // the list longer.
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, nullptr, szSections, 64, Large(s).c_str()), 15u);
  EXPECT_STREQ(szSections, L"commun\r\nautre\r\n");
}

// A private folder that stands for the user's home while it lives: the
// per-user settings file and bare names go there, never into the real home.
class CMaisonTemporaire : public CDossier {
 public:
  // The base class is built first, so the folder already exists when its path is set as the home.
  CMaisonTemporaire() { SetProfileHomeDirectory(Repertoire().c_str()); }
  // Runs before the base destructor removes the folder, so the setting never points at a deleted
  // directory. Since the setting is global, two such objects must not overlap.
  ~CMaisonTemporaire() { SetProfileHomeDirectory(nullptr); }
  std::string Repertoire() const {
    const std::string s = sChemin("");
    return s.substr(0, s.size() - 1);  // without the final '/'
  }
};

TEST(WinProfile, NamesAreResolved) {
  const CMaisonTemporaire clMaison;
  const std::string sRepertoire = clMaison.Repertoire();
  ASSERT_FALSE(sRepertoire.empty());
  // Only a name without any separator is moved to the home directory. Backslashes become slashes,
  // and a drive letter is kept as an ordinary part of the path.
  const struct {
    const char* pszNom;
    std::string sAttendu;
  } cas[] = {
      {"/etc/x.ini", "/etc/x.ini"},
      {"rel/x.ini", "rel/x.ini"},
      {"C:\\dir\\x.ini", "C:/dir/x.ini"},  // a relative name with a drive letter
      {"x.ini", sRepertoire + "/x.ini"},
  };
  for (const auto& c : cas) {
    wchar_t szTravail[kTailleNomProfil];
    const std::wstring sw = Large(c.pszNom);
    // The pointer is both input and output: on success it is moved to the work buffer, which must
    // therefore outlive its use.
    const wchar_t* psz = sw.c_str();
    ASSERT_TRUE(__PrivateProfilePatchName(&psz, szTravail)) << c.pszNom;
    EXPECT_EQ(psz, szTravail);
    EXPECT_EQ(std::wstring(psz), Large(c.sAttendu)) << c.pszNom;
    char sz[kTailleNomProfil];
    const char* psz8 = c.pszNom;
    ASSERT_TRUE(__PrivateProfilePatchName(&psz8, sz));
    EXPECT_EQ(std::string(psz8), c.sAttendu);
  }
  // Too long: refused, never cut into the name of another file.
  const std::wstring swLong = L"/" + std::wstring(260, L'n');
  // '/' and 260 letters make 261 characters, one more than is accepted; the name of 260 below
  // passes. On refusal the pointer stays on the caller's text.
  const wchar_t* psz = swLong.c_str();
  wchar_t szTravail[kTailleNomProfil];
  EXPECT_FALSE(__PrivateProfilePatchName(&psz, szTravail));
  EXPECT_EQ(psz, swLong.c_str());
  const std::wstring sw260 = L"/" + std::wstring(259, L'n');
  psz = sw260.c_str();
  EXPECT_TRUE(__PrivateProfilePatchName(&psz, szTravail));
  wchar_t szLong[8];
  // The refusal reaches the callers in their usual way: the reader gives the default, the writer
  // fails.
  EXPECT_EQ(GetPrivateProfileStringW(L"a", L"b", L"d", szLong, 8, swLong.c_str()), 1u);
  EXPECT_FALSE(WritePrivateProfileStringW(L"a", L"b", L"c", swLong.c_str()));

  wchar_t szConf[kTailleNomProfil];
  ASSERT_TRUE(bGetTLMCONFPath(szConf));
  EXPECT_EQ(std::wstring(szConf), Large(sRepertoire + "/.TLM.conf"));
}

TEST(WinProfile, TheSettingsFileIsInTheHomeOfTheUserDatabase) {
  // No CMaisonTemporaire is alive here, so the path must come from the user database. It also
  // shows that the earlier tests have put the setting back.
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_TRUE(pw != nullptr && pw->pw_dir != nullptr);
  wchar_t szConf[kTailleNomProfil];
  ASSERT_TRUE(bGetTLMCONFPath(szConf));
  EXPECT_EQ(std::wstring(szConf), Large(std::string(pw->pw_dir) + "/.TLM.conf"));
}

TEST(WinProfile, PerUserSettingsFile) {
  const CMaisonTemporaire clMaison;
  const std::string sConf = clMaison.sChemin(".TLM.conf");
  ASSERT_TRUE(WriteProfileString(L"essai", L"n", L"31"));
  EXPECT_EQ(Lit(sConf), "[essai]\nn = 31\n");
  EXPECT_EQ(GetProfileInt(L"essai", L"n", 0), 31);
  wchar_t sz[8];
  EXPECT_EQ(GetProfileString(L"essai", L"n", L"", sz, 8), 2u);
  EXPECT_STREQ(sz, L"31");
  // A null key removes the whole section, so the next read falls back on its default of -2.
  EXPECT_TRUE(WriteProfileString(L"essai", nullptr, nullptr));
  EXPECT_EQ(GetProfileInt(L"essai", L"n", -2), -2);
  // A bare name lands in the same directory.
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", L"v", L"nu.ini"));
  EXPECT_EQ(Lit(clMaison.sChemin("nu.ini")), "[s]\nk = v\n");
}

TEST(WinProfile, UnicodeMarkerAndStreamPosition) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // Four bytes: the marker FF FE, then '[' as one unit, 5B 00. The length is given because the
  // last byte is zero.
  std::fwrite("\xFF\xFE[\0", 1, 4, f);
  std::fseek(f, 0, SEEK_SET);
  EXPECT_TRUE(bFichierUnicode(f));
  EXPECT_EQ(std::ftell(f), 2);  // from the start: left after the marker
  std::fseek(f, 3, SEEK_SET);
  EXPECT_TRUE(bFichierUnicode(f));
  EXPECT_EQ(std::ftell(f), 3);  // elsewhere: put back
  // From position 3 only the final 00 is left. Half a unit counts as the end of the file, not as a
  // character.
  EXPECT_EQ((STRG_nGetChar<wchar_t, unsigned short>(f)), -1);  // one byte left: no unit
  std::fseek(f, 2, SEEK_SET);
  EXPECT_EQ((STRG_nGetChar<wchar_t, unsigned short>(f)), '[');
  std::fclose(f);

  f = std::tmpfile();
  // Only the first byte of the marker fits, so the file is an 8-bit one and the position returns
  // to 0 for that byte to be read as text.
  std::fwrite("\xFF[", 1, 2, f);
  std::fseek(f, 0, SEEK_SET);
  EXPECT_FALSE(bFichierUnicode(f));
  EXPECT_EQ(std::ftell(f), 0);
  // The byte comes back as 255 and not as -1, which would look like the end of the file.
  EXPECT_EQ((STRG_nGetChar<char, char>(f)), 0xFF);
  std::fclose(f);
}

TEST(WinProfile, KeyLineReplacementOnAStream) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fputs("[s]\nk=1\nz=9\n", f);
  // Bytes 4 to 8, the end excluded, are the line "k=1\n" after the four bytes of "[s]\n". The new
  // line has 7 bytes, so the tail moves up by 3 and the file grows from 12 to 15.
  EXPECT_TRUE(__bWriteKey(f, 4, 8, "k", "22"));
  std::fseek(f, 0, SEEK_SET);
  char sz[64] = {};
  EXPECT_EQ(std::fread(sz, 1, sizeof sz - 1, f), 15u);
  EXPECT_STREQ(sz, "[s]\nk = 22\nz=9\n");
  // The range now ends at 4 + 7 = 11. Removing it leaves 15 - 7 = 8 bytes, so the file has to be
  // shortened as well as rewritten.
  EXPECT_TRUE(__bWriteKey(f, 4, 11, "k", nullptr));  // removed; the file is cut after the tail
  std::fseek(f, 0, SEEK_SET);
  // The second text is shorter than the first; without this its end would still show the old one.
  std::memset(sz, 0, sizeof sz);
  EXPECT_EQ(std::fread(sz, 1, sizeof sz - 1, f), 8u);
  EXPECT_STREQ(sz, "[s]\nz=9\n");
  EXPECT_FALSE(__bWriteKey(f, 6, 4, "k", "v"));  // a range backwards
  EXPECT_TRUE(__bWriteKey(f, "k", nullptr));
  EXPECT_TRUE(__bWriteTextMemoire(f, L"ab", 2));
  std::fclose(f);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// Lines far longer than any block, and a last line without its line end:
// read whole, and a write beside them keeps them byte for byte.
TEST(WinProfile, LongLinesAndALastLineWithoutItsEnd) {
  CDossier d;
  const std::string sLong(70000, 'L');
  const std::string sTexte = "[a]\nlongue=" + sLong + "\n" + std::string(50000, ';') + "\n[b]\nfin=" + "derniere";
  Ecrit(d.sChemin("p.ini"), sTexte);
  const std::wstring swFichier = d.swChemin("p.ini");
  // On the heap, since 80000 wide characters are a lot for a stack, and with room for the 70000
  // characters and their terminator.
  std::vector<wchar_t> tab(80000);
  EXPECT_EQ(GetPrivateProfileStringW(L"a", L"longue", L"d", tab.data(), 80000, swFichier.c_str()), 70000u);
  EXPECT_EQ(std::wstring(tab.data()), Large(sLong));
  // The long line must be cut to the caller's size: 10 leaves 9 characters and the terminator.
  EXPECT_EQ(GetPrivateProfileStringW(L"a", L"longue", L"d", tab.data(), 10, swFichier.c_str()), 9u);
  EXPECT_EQ(GetPrivateProfileStringW(L"b", L"fin", L"d", tab.data(), 64, swFichier.c_str()), 8u);
  EXPECT_EQ(std::wstring(tab.data()), L"derniere");
  // A new key of the last section: after the last line, which gets its end.
  ASSERT_TRUE(WritePrivateProfileStringW(L"b", L"nouvelle", L"1", swFichier.c_str()));
  const std::string sApres = Lit(d.sChemin("p.ini"));
  // The old text must be an unchanged prefix: the missing line end and the new key may only come
  // after it.
  EXPECT_EQ(sApres.substr(0, sTexte.size()), sTexte);
  EXPECT_EQ(GetPrivateProfileStringW(L"b", L"fin", L"d", tab.data(), 64, swFichier.c_str()), 8u);
  EXPECT_EQ(GetPrivateProfileStringW(L"b", L"nouvelle", L"d", tab.data(), 64, swFichier.c_str()), 1u);
  // The long value replaced: the rest stays.
  ASSERT_TRUE(WritePrivateProfileStringW(L"a", L"longue", L"court", swFichier.c_str()));
  EXPECT_EQ(GetPrivateProfileStringW(L"a", L"longue", L"d", tab.data(), 64, swFichier.c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileStringW(L"b", L"fin", L"d", tab.data(), 64, swFichier.c_str()), 8u);
  // The run of semicolons, its line end and the following header must still be adjacent, which
  // shows that moving the tail lost nothing.
  EXPECT_NE(Lit(d.sChemin("p.ini")).find(std::string(50000, ';') + "\n[b]\n"), std::string::npos);
}

}  // namespace
}  // namespace vj
