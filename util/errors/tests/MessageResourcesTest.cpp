// Loading, formatting and the resource commands, over the tests' own block
// (component 99) and a fake load-string callback of the machine.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FichierVJM.h"
#include "util/errors/CTStringFormatMessage.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/tests/RessourcesTest.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

// Exercises message lookup, formatting and the numbered resource commands against several text
// sources: a message file, a registered callback, a plus module and the module's own block. The
// fakes serve texts from maps and record the capacities they are asked with, so a test can check
// both the result and the retries. The sources and the string allocator are process-wide state,
// which the base fixture resets around each test. A derived fixture adds a temporary message file,
// and the tests built on it cover the priority between sources and lookups made while the file
// changes.
const _stMyModuleInfo* const M = &gstMyModuleInfoTest;

// The machine's message files, as the callback sees them.
std::map<unsigned, std::wstring>& gTextesVJM() {
  // A function-local static is built on first use, so it is ready whatever the order in which
  // other globals are initialised.
  static std::map<unsigned, std::wstring> m;
  return m;
}
// One capacity per call, in call order; this is how the tests see whether a text was asked for
// again and with how much room.
std::vector<int>& gCapacitesVJM() {
  static std::vector<int> v;
  return v;
}

// Follows the callback's contract: 0 for an unknown number, otherwise the full length of the text,
// even if fewer characters were copied. A result above the capacity therefore means that the text
// was cut.
int LoadStringVJM(unsigned n, wchar_t* buffer, int capacity) {
  gCapacitesVJM().push_back(capacity);
  auto it = gTextesVJM().find(n);
  if (it == gTextesVJM().end()) return 0;
  const int nLongueur = static_cast<int>(it->second.size());
  const int nCopie = nLongueur < capacity ? nLongueur : capacity;
  std::wmemcpy(buffer, it->second.data(), static_cast<std::size_t>(nCopie));
  // When the text fills the capacity this writes at index capacity, one past the count given, so
  // the caller must keep one more character than it announces.
  buffer[nCopie] = L'\0';
  return nLongueur;
}

class MessageResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous allocator is kept for TearDown: ms_piStrMemAlloc is global, while m_alloc lives
    // only as long as this fixture.
    m_piAncien = CInformationModule::ms_piStrMemAlloc;
    CInformationModule::ms_piStrMemAlloc = &m_alloc;
    CModuleCourant::Declare(M, L"VJTE");
    gTextesVJM().clear();
    gCapacitesVJM().clear();
    // Removes the callback, the message file and the plus module, so that a lookup starts with the
    // block as its only source.
    CommandeComposante(kCOMMANDE_ENREGISTRE_VJM, 0);
    DLLRES_SetFichierVJM(nullptr);
    DLLRES_SetCommandePlus(nullptr);
  }
  void TearDown() override {
    CommandeComposante(kCOMMANDE_ENREGISTRE_VJM, 0);
    DLLRES_SetFichierVJM(nullptr);
    DLLRES_SetCommandePlus(nullptr);
    CModuleCourant::Declare(nullptr, nullptr);
    // Must be done before the fixture is destroyed, or the global pointer would refer to a dead
    // m_alloc.
    CInformationModule::ms_piStrMemAlloc = m_piAncien;
  }
  // Shared strings need the machine's string allocator.
  CStrMemAlloc m_alloc;
  IStrMemAlloc* m_piAncien = nullptr;
  static void Enregistre() {
    EXPECT_EQ(CommandeComposante(kCOMMANDE_ENREGISTRE_VJM, reinterpret_cast<long>(&LoadStringVJM)), 1);
  }
};

TEST_F(MessageResources, LoadsFromTheBlock) {
  struct Cas {
    unsigned n;
    bool bTrouve;
    const wchar_t* pszTexte;
  };
  // The block matches on the low 16 bits of the number: 65536 + 100 finds message 100. The last
  // three numbers have no text, which makes the load return false.
  const Cas cas[] = {
      {100, true, L"First message"},
      {65536 + 100, true, L"First message"},
      {104, true, L"Plain text with an accent: \u00E9, a sign: \u20AC, and a tab:\there"},
      {99, false, L""},
      {257, false, L""},
      {65535, false, L""},
  };
  for (const Cas& c : cas) {
    CTString s;
    EXPECT_EQ(DLLRES_bLoadString(M, c.n, &s), c.bTrouve) << c.n;
    EXPECT_STREQ(s.pszGet(), c.pszTexte) << c.n;
    CXYString<wchar_t> x;
    EXPECT_EQ(DLLRES_bLoadString(M, c.n, &x), c.bTrouve) << c.n;
    EXPECT_STREQ(x.pszGet(), c.pszTexte) << c.n;
  }
  CTString s;
  EXPECT_FALSE(DLLRES_bLoadString(nullptr, 100, &s));  // no module, no callback
}

TEST_F(MessageResources, CallbackComesFirstAndIsAskedAgainForLongTexts) {
  gTextesVJM()[100] = L"From the machine";
  // Longer than the first request of 256 characters, to force a second call.
  gTextesVJM()[7] = std::wstring(300, L'z');
  Enregistre();
  CTString s;
  ASSERT_TRUE(DLLRES_bLoadString(M, 100, &s));
  EXPECT_STREQ(s.pszGet(), L"From the machine");
  ASSERT_TRUE(DLLRES_bLoadString(M, 101, &s));  // the callback has none: the block
  EXPECT_STREQ(s.pszGet(), L"File <%s> not found (%d tries)");

  gCapacitesVJM().clear();
  CXYString<wchar_t> x;
  // Without a module there is no block to fall back on, so the text can only come from the
  // callback.
  ASSERT_TRUE(DLLRES_bLoadString(nullptr, 7, &x));
  // The first call offers 256 and is told 300; the second offers exactly 300.
  EXPECT_EQ(gCapacitesVJM(), (std::vector<int>{256, 300}));
  EXPECT_EQ(x.nGetLongueur(), 300);
  EXPECT_EQ(std::wstring(x.pszGet()), std::wstring(300, L'z'));

  EXPECT_TRUE(VJM_bLoadString(7, &s));
  EXPECT_EQ(s.nTaille(), 300);
  EXPECT_FALSE(VJM_bLoadString(101, &s));
  // Nine characters for an announced capacity of 8: the callback receives the 8 unchanged and puts
  // its terminator at index 8. The result is still the full length, 300.
  wchar_t sz[9];
  EXPECT_EQ(VJM_nLoadString(7, sz, 8), 300);
  EXPECT_STREQ(sz, L"zzzzzzzz");
}

TEST_F(MessageResources, VJMFormsNeedACallback) {
  CTString s;
  // Message 100 exists in the block, but the VJM forms ask only the callback, and none is
  // registered.
  EXPECT_FALSE(VJM_bLoadString(100, &s));
  wchar_t sz[8] = L"x";
  EXPECT_EQ(VJM_nLoadString(100, sz, 8), 0);
}

TEST_F(MessageResources, LoadsIntoACallersBuffer) {
  struct Cas {
    unsigned n;
    int nCapacite;
    int nResultat;
    const wchar_t* pszTexte;
  };
  // The capacity counts the terminator: 14 is just enough for the 13 characters of "First
  // message", and 13 leaves room for 12. The result is the number of characters stored, not the
  // length of the whole text.
  const Cas cas[] = {
      {100, 64, 13, L"First message"},
      {100, 14, 13, L"First message"},
      {100, 13, 12, L"First messag"},  // cut: capacity - 1
      {100, 6, 5, L"First"},
      {99, 64, 0, L""},
      {257, 64, 0, L""},
  };
  for (const Cas& c : cas) {
    wchar_t sz[64] = L"";
    EXPECT_EQ(DLLRES_nLoadString(M, c.n, sz, c.nCapacite), c.nResultat) << c.n << " " << c.nCapacite;
    EXPECT_STREQ(sz, c.pszTexte) << c.n << " " << c.nCapacite;
  }
  // A null buffer or a capacity of 0 answers 0, with nothing written.
  EXPECT_EQ(DLLRES_nLoadString(M, 100, nullptr, 10), 0);
  wchar_t sz[4];
  EXPECT_EQ(DLLRES_nLoadString(M, 100, sz, 0), 0);
}

TEST_F(MessageResources, Formats) {
  CTString s;
  ASSERT_TRUE(DLLRES_bFormatMessage(M, 101, &s, L"a.txt", 3));
  EXPECT_STREQ(s.pszGet(), L"File <a.txt> not found (3 tries)");
  CXYString<wchar_t> x;
  ASSERT_TRUE(DLLRES_bFormatMessage(M, 105, &x, L"x", L"y"));
  EXPECT_STREQ(x.pszGet(), L"Arguments x and y");

  // A failed format must leave the destination as it was, so the string starts with a recognisable
  // content.
  s.Set(L"kept");
  EXPECT_FALSE(DLLRES_bFormatMessage(M, 99, &s));    // missing
  EXPECT_FALSE(DLLRES_bFormatMessage(M, 106, &s));   // formats to nothing
  EXPECT_STREQ(s.pszGet(), L"kept");

  wchar_t* p = nullptr;
  EXPECT_EQ(DLLRES_nFormatMessage(M, 101, &p, L"b", 1), 28);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, L"File <b> not found (1 tries)");
  // The formatted text is allocated for the caller, who owns it and releases it with std::free.
  std::free(p);
  // On failure the pointer is reset to null. Here it still held the address just freed, so a
  // caller may test it or free it without harm.
  EXPECT_EQ(DLLRES_nFormatMessage(M, 99, &p), 0);
  EXPECT_EQ(p, nullptr);
}

// DLLRES_dwFormatMessage takes a va_list; this wrapper builds one from ordinary arguments and ends
// it once the text is formatted.
unsigned dwFormate(CTString* pcl, const wchar_t* pszPattern, ...) {
  va_list args;
  va_start(args, pszPattern);
  const unsigned n = DLLRES_dwFormatMessage(pszPattern, pcl, args);
  va_end(args);
  return n;
}

TEST_F(MessageResources, FormatsAGivenPattern) {
  CTString s;
  EXPECT_EQ(dwFormate(&s, L"<%s> %u", L"w", 12u), 6u);
  EXPECT_STREQ(s.pszGet(), L"<w> 12");
  EXPECT_EQ(dwFormate(&s, L""), 0u);
  EXPECT_STREQ(s.pszGet(), L"<w> 12");
}

// Takes the argument count separately from the arguments, so that a test can announce fewer than
// the pattern reads. The count is the last named parameter and so has to be the one given to
// va_start.
unsigned MRT_dwFormateCompte(wchar_t** pp, const wchar_t* pszPattern, int nArguments, ...) {
  va_list args;
  va_start(args, nArguments);
  const unsigned n = DLLRES_dwFormatMessageCompte(pszPattern, pp, nArguments, args);
  va_end(args);
  return n;
}

TEST(MessageResourcesArguments, CountsWhatAPatternReads) {
  const struct {
    const wchar_t* psz;
    int n;
  } ast[] = {
      {L"", 0},          {L"plain", 0},           {L"100%%", 0},        {L"%s", 1},
      {L"%s and %s", 2}, {L"%-10ls|%5.2f", 2},    {L"%*d", 2},          {L"%.*s %d", 3},
      {L"%I64d", 1},     {L"%2$s %1$s", 2},       {L"%3$*1$d", 3},      {L"trailing %", 0},
  };
  // A star takes an argument of its own: "%.*s %d" reads a precision, a text and a number, hence
  // 3. With numbered arguments the highest position counts: "%3$*1$d" uses only positions 1 and 3
  // but needs 3 arguments.
  for (const auto& st : ast) EXPECT_EQ(DLLRES_nArgumentsLus(st.psz), st.n) << st.psz;
  EXPECT_EQ(DLLRES_nArgumentsLus(nullptr), 0);
}

TEST(MessageResourcesArguments, APatternGivenTooFewArgumentsStandsAsItIs) {
  // Fewer arguments than conversions: nothing is read, the pattern is shown.
  for (int n : {0, 1}) {
    wchar_t* p = nullptr;
    // 14 is the length of the pattern itself, which is returned as the text because it reads two
    // arguments and at most one was announced.
    EXPECT_EQ(MRT_dwFormateCompte(&p, L"Table %s of %s", n, L"T"), 14u) << n;
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, L"Table %s of %s");
    std::free(p);
  }
  wchar_t* p = nullptr;
  EXPECT_EQ(MRT_dwFormateCompte(&p, L"Table %s of %s", 2, L"T", L"a.wdd"), 16u);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, L"Table T of a.wdd");
  std::free(p);
  // A count of -1 means that the number of arguments is unknown: the check is skipped and the
  // pattern is formatted.
  EXPECT_EQ(MRT_dwFormateCompte(&p, L"%s", -1, L"unknown count"), 13u);  // formatted as given
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, L"unknown count");
  std::free(p);
}

TEST_F(MessageResources, StringFromAPattern) {
  CTStringFormatMessage s(L"%s=%d", L"n", 4);
  EXPECT_STREQ(s.pszGet(), L"n=4");
  CTStringFormatMessage vide(L"");
  EXPECT_STREQ(vide.pszGet(), L"");
}

TEST_F(MessageResources, SingularAndPlural) {
  struct Cas {
    unsigned n;
    int nForme;
    bool bOk;
    const wchar_t* pszTexte;
  };
  // Form 0 is the singular and form 1 the plural. Message 102 has two forms, so form 2 fails;
  // message 100 has a single text, so only form 0 exists. A negative form is refused.
  const Cas cas[] = {
      {102, 0, true, L"one"}, {102, 1, true, L"many"},  {102, 2, false, L""},
      {100, 0, true, L"First message"}, {100, 1, false, L""}, {102, -1, false, L""},
      {103, 0, true, L"1 record"}, {103, 1, true, L"2 records"}, {99, 0, false, L""},
  };
  for (const Cas& c : cas) {
    CTString s;
    const wchar_t* pszArg = c.nForme == 0 ? L"1" : L"2";
    EXPECT_EQ(DLLRES_bFormatMessageSingulierPluriel(M, c.nForme, c.n, &s, pszArg, pszArg), c.bOk)
        << c.n << " form " << c.nForme;
    EXPECT_STREQ(s.pszGet(), c.pszTexte) << c.n << " form " << c.nForme;
  }
  const wchar_t* p = nullptr;
  int n = 0;
  // A line holding only the section sign separates the forms. The second of these three is empty
  // and still counts as found, with length 0: the return value, not the length, says whether a
  // form exists.
  EXPECT_TRUE(DLLRES_bExtraitForme(L"a\n\u00A7\n\n\u00A7\nc", 1, &p, &n));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(DLLRES_bExtraitForme(L"a\n\u00A7\n\n\u00A7\nc", 2, &p, &n));
  // The extent of a form is given by its length, so the text is built from the pointer and the
  // count rather than up to a terminator.
  EXPECT_EQ(std::wstring(p, static_cast<std::size_t>(n)), L"c");
}

TEST_F(MessageResources, Commands) {
  EXPECT_EQ(CommandeComposante(5, 0), 0);
  EXPECT_EQ(CommandeComposante(1, 0), 1);  // no message file
  // Command 4 answers -1 for a number without a message and the usage value, here 0, for one that
  // exists.
  EXPECT_EQ(CommandeComposante(4, 99), -1);
  EXPECT_EQ(CommandeComposante(4, 100), 0);
  EXPECT_EQ(CommandeComposante(4, 257), -1);
  EXPECT_EQ(DLLRES_nGetUtilisation(M, 65534), 0);
  EXPECT_EQ(DLLRES_nGetUtilisation(nullptr, 100), -1);

  // Command 3: the machine's first request is all zero (number 0).
  STCommandeRessource st{};
  EXPECT_EQ(CommandeComposante(3, reinterpret_cast<long>(&st)), 0);
  EXPECT_EQ(st.nResultat, 0);
  wchar_t sz[32] = L"";
  // The result field starts at -5 so that the check below proves the command wrote it.
  st = {24, 100, sz, 32, -5};
  EXPECT_EQ(CommandeComposante(3, reinterpret_cast<long>(&st)), 13);
  EXPECT_EQ(st.nResultat, 13);
  EXPECT_STREQ(sz, L"First message");
  st = {24, 100, sz, 6, 0};
  EXPECT_EQ(CommandeComposante(3, reinterpret_cast<long>(&st)), 5);  // cut: capacity - 1
  EXPECT_STREQ(sz, L"First");
  // A null request is answered with 0 instead of being read.
  EXPECT_EQ(CommandeComposante(3, 0), 0);

  // Command 2 registers the callback; command 3 then asks it first.
  gTextesVJM()[100] = L"machine";
  Enregistre();
  st = {24, 100, sz, 32, 0};
  EXPECT_EQ(CommandeComposante(3, reinterpret_cast<long>(&st)), 7);
  EXPECT_STREQ(sz, L"machine");
  // The callback writes its terminator after the capacity it is given: it
  // is given one less, so that the caller's buffer is never overrun.
  gTextesVJM()[100] = L"machine text";
  gCapacitesVJM().clear();
  wchar_t szCourt[6];
  // The callback's answer is passed on as it is: 12, the length of "machine text", although 5
  // characters were stored. A text cut by the block answers the stored count instead.
  EXPECT_EQ(DLLRES_nLoadString(M, 100, szCourt, 6), 12);
  EXPECT_EQ(gCapacitesVJM(), std::vector<int>{5});
  EXPECT_STREQ(szCourt, L"machi");
}

// The spy is passed as a plain function pointer and cannot carry state, so it leaves what it saw
// in these globals.
long gnCommande = 0;
STCommandeRessource gstVu{};
long CommandeEspion(long nCommande, long nParametre) {
  gnCommande = nCommande;
  // The request is copied whole, because the sender's structure need not outlive the call.
  gstVu = *reinterpret_cast<STCommandeRessource*>(nParametre);
  return 0;
}

TEST_F(MessageResources, ForceInitSendsAnEmptyCommand3) {
  EXPECT_FALSE(DLLRES_bForceInitRessource(nullptr));
  EXPECT_TRUE(DLLRES_bForceInitRessource(&CommandeEspion));
  EXPECT_EQ(gnCommande, 3);
  EXPECT_EQ(gstVu.dwTaille, 24u);
  EXPECT_EQ(gstVu.dwNumero, 0u);
  EXPECT_EQ(gstVu.pszBuffer, nullptr);
  EXPECT_EQ(gstVu.dwCapacite, 0u);
  EXPECT_EQ(gstVu.nResultat, 0);
}

TEST_F(MessageResources, NoSeparateResourceLibrary) {
  EXPECT_TRUE(DLLRES_bInit(nullptr, 0));
  DLLRES_Term();
  EXPECT_FALSE(DLLRES_bUtiliseDLLRes());
  EXPECT_EQ(ghGetRessourceHandle(), nullptr);
  DLLRES_SetFichierVJM(L"/nulle/part/x.vjm");  // a file that never opens: the block still answers
  CTString s;
  EXPECT_TRUE(DLLRES_bLoadString(M, 100, &s));
  EXPECT_STREQ(s.pszGet(), L"First message");
  unsigned n = 0;
  // With no separate resource library, both raw resource loads answer null.
  EXPECT_EQ(DLLRES_pLoadResourceModule(M, 1, L"x", &n), nullptr);
  EXPECT_EQ(DLLRES_pLoadResource(M, nullptr, 1, L"x", &n), nullptr);
}

// A record whose packed text cannot be decoded is a failure, not an empty text.
const u8 gbyBlocAbime[] = {
    0x24, 0x00, 0x01, 0x01, 0x00, 0x1D, 0x00, 'V', 'O', 'R', 'N', 'I', 'X', ' ', 'R', 'E', 'S', ' ', 'B', 'L', 'O', 'C',
    ' ', 'U', 'T', 'F', '1', '6', ' ', 'S', 'T', 'A', 'R', 'T', ' ', 0x01,
    0x09, 0x00, 0x64, 0x00, 0x00, 0x02, 0x00, 0x00, 0x05,  // message 100: a zero byte in its text
    0x00, 0x00,
};
CResAnsi::STLangue gstAbime(gbyBlocAbime, sizeof(gbyBlocAbime));
// The module structure holds a plain function for its resources, so each block needs its own small
// function to bind it.
bool bGetResAbime(STRessourceModule& st) { return CResAnsi::_bGetRes(st, gstAbime); }
// A module with no error table, under component number 98 so that it stays distinct from the
// tests' usual 99.
const _stMyModuleInfo gstModuleAbime = {nullptr, 0, 98, L"x", L"1", &bGetResAbime, nullptr, nullptr, 0,
                                        nullptr, nullptr, nullptr, nullptr, {nullptr, nullptr, nullptr}};

TEST_F(MessageResources, UndecodableRecordIsAFailure) {
  CTString s;
  s.Set(L"kept");
  // The string form keeps its earlier content on failure, while the buffer form below empties the
  // caller's buffer and answers 0.
  EXPECT_FALSE(DLLRES_bLoadString(&gstModuleAbime, 100, &s));
  EXPECT_STREQ(s.pszGet(), L"kept");
  wchar_t sz[16] = L"x";
  EXPECT_EQ(DLLRES_nLoadString(&gstModuleAbime, 100, sz, 16), 0);
  EXPECT_STREQ(sz, L"");
  EXPECT_EQ(DLLRES_nGetUtilisation(&gstModuleAbime, 100), 0);  // the record is there
}

// ---- The message file and the plus module ------------------------------------

// The plus module's texts and the capacities it was asked with.
std::map<unsigned, std::wstring>& gTextesPlus() {
  static std::map<unsigned, std::wstring> m;
  return m;
}
// Capacities here include the terminator, unlike those recorded for the callback.
std::vector<u32>& gCapacitesPlus() {
  static std::vector<u32> v;
  return v;
}

// Another library's CommandeComposante: command 3 writes at most capacity - 1
// characters and answers how many it wrote; command 4 answers 2 or -1.
long CommandePlus(long nCommande, long nParametre) {
  if (nCommande == kCOMMANDE_UTILISATION) return gTextesPlus().count(static_cast<unsigned>(nParametre)) ? 2 : -1;
  if (nCommande != kCOMMANDE_CHARGE_TEXTE) return 0;
  auto* pst = reinterpret_cast<STCommandeRessource*>(nParametre);
  gCapacitesPlus().push_back(pst->dwCapacite);
  auto it = gTextesPlus().find(pst->dwNumero);
  // The assignment sets the request's result field and the return value together, as the command
  // reports through both.
  if (it == gTextesPlus().end() || pst->dwCapacite < 1) return pst->nResultat = 0;
  // The capacity is unsigned; the test above for a capacity below 1 keeps this subtraction from
  // wrapping round to a huge count.
  const std::size_t n = std::min<std::size_t>(it->second.size(), pst->dwCapacite - 1);
  std::wmemcpy(pst->pszBuffer, it->second.data(), n);
  pst->pszBuffer[n] = L'\0';
  // Gives the number written, not the full length. A caller cannot tell a cut text from one that
  // just fits, so it has to ask again whenever the answer is capacity - 1.
  return pst->nResultat = static_cast<i32>(n);
}

// Adds a message file in a temporary folder to the base fixture. The file is written but not
// selected: each test chooses when to name it. The inherited TearDown deselects the file and the
// plus module.
class MessagesFichierEtPlus : public MessageResources {
 protected:
  void SetUp() override {
    MessageResources::SetUp();
    gTextesPlus().clear();
    gCapacitesPlus().clear();
    // A fatal failure here ends SetUp and the test body is not run, so no test works with a
    // missing file.
    ASSERT_TRUE(m_clDossier.bCree());
    ASSERT_TRUE(test::EcritFichier(
        m_clDossier.A("fr.vjm"),
        test::OctetsFichierVJM(2, {{100, "Premier message"}, {120, "Vingt caract\xC3\xA8res!!!!!"}, {300, "Fichier"}})));
    m_sFichier = m_clDossier.W(L"fr.vjm");
  }
  test::CDossierTemporaire m_clDossier;
  std::wstring m_sFichier;
};

TEST_F(MessagesFichierEtPlus, TheMessageFileComesBeforeTheOwnTable) {
  EXPECT_EQ(CommandeComposante(kCOMMANDE_FICHIER_VJM, reinterpret_cast<long>(m_sFichier.c_str())), 1);
  EXPECT_EQ(DLLRES_sGetFichierVJM(), m_sFichier);
  CTString s;
  ASSERT_TRUE(DLLRES_bLoadString(M, 100, &s));
  EXPECT_STREQ(s.pszGet(), L"Premier message");
  ASSERT_TRUE(DLLRES_bLoadString(M, 101, &s));  // not in the file: the table
  EXPECT_STREQ(s.pszGet(), L"File <%s> not found (%d tries)");
  // A null path removes the file again.
  EXPECT_EQ(CommandeComposante(kCOMMANDE_FICHIER_VJM, 0), 1);
  EXPECT_EQ(DLLRES_sGetFichierVJM(), L"");
  ASSERT_TRUE(DLLRES_bLoadString(M, 100, &s));
  EXPECT_STREQ(s.pszGet(), L"First message");
}

// Capacity 10 and a text of 20 characters: the table answers 9, the message
// file 10; the buffer holds 9 characters in both cases.
TEST_F(MessagesFichierEtPlus, ATextLongerThanTheBufferFromEachSource) {
  wchar_t sz[10];
  EXPECT_EQ(DLLRES_nLoadString(M, 120, sz, 10), 9);
  EXPECT_STREQ(sz, L"Twenty ch");
  DLLRES_SetFichierVJM(m_sFichier.c_str());
  EXPECT_EQ(DLLRES_nLoadString(M, 120, sz, 10), 10);
  EXPECT_STREQ(sz, L"Vingt car");
}

TEST_F(MessagesFichierEtPlus, TheOrderOfTheSources) {
  gTextesVJM()[300] = L"Rappel";
  gTextesVJM()[301] = L"Rappel";
  gTextesPlus()[300] = L"Plus";
  gTextesPlus()[301] = L"Plus";
  gTextesPlus()[302] = L"Plus";
  gTextesPlus()[100] = L"Plus";
  // The numbers are spread to reveal the order: 300 is in the file, the callback and the plus
  // module; 301 in the last two; 302 in the plus module alone; 105 only in the block. The file
  // therefore wins, then the callback, then the plus module, then the block.
  DLLRES_SetFichierVJM(m_sFichier.c_str());
  Enregistre();
  DLLRES_SetCommandePlus(&CommandePlus);
  struct Cas {
    unsigned n;
    const wchar_t* psz;
  } cas[] = {{300, L"Fichier"}, {301, L"Rappel"}, {302, L"Plus"}, {100, L"Premier message"}, {105, L"Arguments %s and %s"}};
  for (const Cas& c : cas) {
    CTString s;
    ASSERT_TRUE(DLLRES_bLoadString(M, c.n, &s)) << c.n;
    EXPECT_STREQ(s.pszGet(), c.psz) << c.n;
    wchar_t sz[64];
    // Both forms of the load must follow the same order, so the buffer form is checked on the same
    // numbers.
    EXPECT_EQ(DLLRES_nLoadString(M, c.n, sz, 64), static_cast<int>(std::wcslen(c.psz))) << c.n;
    EXPECT_STREQ(sz, c.psz) << c.n;
  }
}

// A plus-module text that fills the first 256-character buffer (255
// characters) is asked again with 512; a longer one with more.
TEST_F(MessagesFichierEtPlus, ThePlusModuleIsAskedAgainWhileItFillsTheBuffer) {
  DLLRES_SetCommandePlus(&CommandePlus);
  gTextesPlus()[1] = std::wstring(255, L'a');
  // One character short of filling the first buffer, so the answer 254 is known to be complete and
  // a single request is enough.
  gTextesPlus()[2] = std::wstring(254, L'b');
  gTextesPlus()[3] = std::wstring(600, L'c');
  CTString s;
  ASSERT_TRUE(DLLRES_bLoadStringPlus(1, &s));
  EXPECT_EQ(std::wstring(s.pszGet()), std::wstring(255, L'a'));
  EXPECT_EQ(gCapacitesPlus(), (std::vector<u32>{256, 512}));
  gCapacitesPlus().clear();
  ASSERT_TRUE(DLLRES_bLoadStringPlus(2, &s));
  EXPECT_EQ(gCapacitesPlus(), (std::vector<u32>{256}));
  gCapacitesPlus().clear();
  ASSERT_TRUE(DLLRES_bLoadStringPlus(3, &s));
  EXPECT_EQ(std::wstring(s.pszGet()), std::wstring(600, L'c'));
  // The capacity grows by 256 each time: 255 and 511 characters fill the first two buffers, and
  // 600 fit in the third.
  EXPECT_EQ(gCapacitesPlus(), (std::vector<u32>{256, 512, 768}));
  EXPECT_FALSE(DLLRES_bLoadStringPlus(4, &s));
  wchar_t sz[8];
  EXPECT_EQ(DLLRES_nLoadStringPlus(3, sz, 8), 7);
  EXPECT_STREQ(sz, L"ccccccc");
  DLLRES_SetCommandePlus(nullptr);
  EXPECT_FALSE(DLLRES_bLoadStringPlus(1, &s));
  EXPECT_EQ(DLLRES_nLoadStringPlus(1, sz, 8), 0);
}

TEST_F(MessagesFichierEtPlus, UsageValueOfAMissingMessage) {
  EXPECT_EQ(CommandeComposante(kCOMMANDE_UTILISATION, 99999), -1);
  EXPECT_EQ(DLLRES_nGetUtilisation(M, 99999), -1);
  DLLRES_SetCommandePlus(&CommandePlus);
  gTextesPlus()[99999] = L"x";
  EXPECT_EQ(DLLRES_nGetUtilisation(M, 99999), 2);
  EXPECT_EQ(DLLRES_nGetUtilisation(M, 100), -1);  // the plus module answers, not the table
}

TEST_F(MessagesFichierEtPlus, AMissingOrDamagedFileFallsThrough) {
  // The temporary path ends with this statement, yet the file is opened by later lookups: the
  // setter has to keep its own copy.
  DLLRES_SetFichierVJM(m_clDossier.W(L"absent.vjm").c_str());
  CTString s;
  ASSERT_TRUE(DLLRES_bLoadString(M, 100, &s));
  EXPECT_STREQ(s.pszGet(), L"First message");
  // Made afterwards, it opens at the next message.
  ASSERT_TRUE(test::EcritFichier(m_clDossier.A("absent.vjm"), test::OctetsFichierVJM(2, {{100, "Enfin"}})));
  ASSERT_TRUE(DLLRES_bLoadString(M, 100, &s));
  EXPECT_STREQ(s.pszGet(), L"Enfin");
  // Ending the resources also forgets the message file's path.
  DLLRES_Term();
  EXPECT_EQ(DLLRES_sGetFichierVJM(), L"");
}

TEST_F(MessagesFichierEtPlus, SingularAndPluralFromTheFile) {
  ASSERT_TRUE(test::EcritFichier(m_clDossier.A("sp.vjm"),
                                 test::OctetsFichierVJM(2, {{102, "un\n\xC2\xA7\nplusieurs %d"}, {103, "seul"}})));
  DLLRES_SetFichierVJM(m_clDossier.W(L"sp.vjm").c_str());
  CTString s;
  // The form is extracted from the file's text first and formatted afterwards: form 1 is
  // "plusieurs %d", which takes the 3.
  ASSERT_TRUE(DLLRES_bFormatMessageSingulierPluriel(M, 1, 102, &s, 3));
  EXPECT_STREQ(s.pszGet(), L"plusieurs 3");
  ASSERT_TRUE(DLLRES_bFormatMessageSingulierPluriel(M, 0, 103, &s));
  EXPECT_STREQ(s.pszGet(), L"seul");
  // No separator: no plural form.
  EXPECT_FALSE(DLLRES_bFormatMessageSingulierPluriel(M, 1, 103, &s));
}

// Any thread may look a message up while another changes the file.
TEST_F(MessagesFichierEtPlus, LookupsWhileTheFileChanges) {
  // Written by one thread and read by the other without a lock, so it has to be atomic.
  std::atomic<bool> bFin{false};
  std::thread t([&] {
    // Even turns select the file and odd turns remove it, so the last turn, 199, leaves no file
    // selected.
    for (int i = 0; i < 200; ++i) DLLRES_SetFichierVJM(i % 2 == 0 ? m_sFichier.c_str() : nullptr);
    bFin = true;
  });
  int nLus = 0;
  // At least one lookup, however soon the other thread ends.
  do {
    CTString s;
    ASSERT_TRUE(DLLRES_bLoadString(M, 100, &s));
    const std::wstring w = s.pszGet();
    // Either text is right, depending on the moment of the lookup; a failed lookup or a mixture of
    // the two is not.
    EXPECT_TRUE(w == L"First message" || w == L"Premier message") << w.size();
    ++nLus;
  } while (!bFin);
  // The thread uses bFin and the fixture's path by reference, so it must be finished before they
  // go away.
  t.join();
  EXPECT_GT(nLus, 0);
}

}  // namespace
}  // namespace vj
