// The analysis file container and its index tables, over files made by the
// fixture writer: gates, checksum, bounded reads, keys, probes, passwords.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/analysis/CVJDANALYSE.h"
#include "db/context/tests/CompteurTas.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/errors/CXError.h"
#include "tests/support/ErreurDe.h"

namespace vj {
namespace {

using test::bAMessage;

// Packed fields are read by value.
i64 OffsetDe(const _stVJDOFFSET& st) { return st.oOffset; }

// A text that does not assemble is recorded as a failure with its line and message, but the string
// is still returned, so the calling test runs on and may fail again further down.
std::string Decode(const std::string& sTexte) {
  std::string s;
  test::SErreurAnalyse err;
  EXPECT_TRUE(test::bAssembleAnalyse(sTexte, &s, &err)) << err.nLigne << ": " << err.sMessage;
  return s;
}

// Opens the decoded content (coded first) from memory.
void Ouvre(CVJDANALYSE* p, const std::string& sDecode) {
  // Tests edit the decoded bytes and the coding is applied only here, as the last step before
  // opening. Both locals are gone when this returns, while callers go on reading through p, so the
  // opened object has to hold its own content.
  const std::string s = test::CodeAnalyse(sDecode);
  CSimpleBuffer cl(s.data(), static_cast<unsigned long>(s.size()));
  p->xOuvreVJD(&cl, L"mem.vjd");
}

// The message of the error opening gives, 0 when it opens.
struct SEchec {
  unsigned nMessage = 0;
  std::wstring sUser, sDebug;
  unsigned nSysteme = 0;
};
// Opens in an object of its own and turns the outcome into values, so that one test can compare
// many damaged contents without a try block for each.
SEchec Echec(const std::string& sDecode) {
  CVJDANALYSE cl;
  SEchec st;
  try {
    Ouvre(&cl, sDecode);
  } catch (const CXError& e) {
    // The error is only asked about the numbers listed here. Another number leaves nMessage at 0,
    // the same as a successful open, though sUser and sDebug are filled; a test expecting a new
    // number needs it added to this list.
    for (unsigned n : {28015u, 28018u, 28019u, 28023u, 28142u, 28143u})
      if (bAMessage(e, n)) st.nMessage = n;
    st.sUser = e.pszGetUserMessage();
    st.sDebug = e.pszGetDebugMessage();
    st.nSysteme = e.dwGetSystemErrorCode();
    // An open that throws has to leave the object reporting itself as closed.
    EXPECT_FALSE(cl.bIsOpen());
  }
  return st;
}

// The two table identifiers share their low 32 bits (1) and differ only in the high half, so an
// index that cut its keys to 32 bits would confuse Client with Facture.
const char* const kDEUX_TABLES =
    "version 2816\n"
    "analyse Compta guid=0123456789ABCDEF0123456789ABCDEF generation=7 langue=9\n"
    "table Client id=0x100000001 guid=G1 abr=CLI\n"
    "table Facture id=0x200000001 guid=G2 abr=FAC\n"
    "liaison Client_Facture id=77 guid=L1\n"
    "connexion 7\n"
    "groupe Compta\n";

TEST(AnalyseConteneur, OpensAndFindsRecordsByEveryKey) {
  CVJDANALYSE cl;
  Ouvre(&cl, Decode(kDEUX_TABLES));
  ASSERT_TRUE(cl.bIsOpen());
  EXPECT_EQ(cl.wGetVersion(), 2816);
  EXPECT_STREQ(cl.pszGetNomAnalyse(), L"Compta");
  EXPECT_EQ(cl.dwGetNumGenerationAnalyse(), 7u);
  EXPECT_EQ(cl.wGetNbFichier(), 2);
  EXPECT_EQ(cl.wGetNbLiaison(), 1);
  ASSERT_EQ(cl.pclGetListeLangue().size(), 1u);
  EXPECT_EQ(cl.clFichiers().nNbElement(), 2);
  u32 oNom, oGUID, oJeton, oIndice, oAbr;
  // Five ways to the same record, Facture: name and GUID in another case, 64-bit identifier,
  // position (counted from 0, so 1 is the second table) and abbreviation. All must give one offset
  // in the content.
  ASSERT_TRUE(cl.clFichiers().bGetOffsetNom(L"FACTURE", &oNom));
  ASSERT_TRUE(cl.clFichiers().bGetOffsetGUID(L"g2", &oGUID));
  ASSERT_TRUE(cl.clFichiers().bGetOffsetJeton(0x200000001, &oJeton));
  ASSERT_TRUE(cl.clFichiers().bGetOffsetIndice(1, &oIndice));
  ASSERT_TRUE(cl.clAbreviations().bGetOffset(L"fac", &oAbr));
  EXPECT_EQ(oNom, oGUID);
  EXPECT_EQ(oNom, oJeton);
  EXPECT_EQ(oNom, oIndice);
  EXPECT_EQ(oNom, oAbr);
  // From here oNom is only a place for the output; the comparisons that needed its value are done.
  EXPECT_FALSE(cl.clFichiers().bGetOffsetNom(L"", &oNom));
  EXPECT_FALSE(cl.clFichiers().bGetOffsetJeton(0x200000002, &oNom));
  // Two identifiers that differ only in their high half are two keys.
  EXPECT_FALSE(cl.clFichiers().bGetOffsetJeton(0x300000001, &oNom));
  i64 ll = 0;
  // Here the first argument is a position, not an identifier: 0 is Client, and its identifier
  // comes back whole, high half included.
  ASSERT_TRUE(cl.clFichiers().xbGetInfoJeton(0, &ll, cl.wGetVersion()));
  EXPECT_EQ(ll, 0x100000001);
  EXPECT_TRUE(cl.clLiaisons().bGetOffsetNom(L"client_facture", &oNom));
  EXPECT_TRUE(cl.clConnexions().bGetOffset(7, &oNom));
  EXPECT_TRUE(cl.clGroupes().bGetOffset(L"COMPTA", &oNom));
}

TEST(AnalyseConteneur, VersionAndHeaderGates) {
  // The rows stand in pairs around each limit. Versions 1547 to 3071 open, and 1546 and 3072 do
  // not. Version 1547 takes a header size of 60 but not 120, and 1548 refuses 84. The marker 0x7FF
  // passes in 1563 and is refused from 1564, where 0x8FF passes.
  struct {
    const char* sTexte;
    unsigned nMessage;
    const wchar_t* sArgument;
  } const tab[] = {
      {"version 1546\n", 28019, L"1546"},
      {"version 3072\n", 28019, L"3072"},
      {"version 0x8000\n", 28019, L""},
      {"version 1547\n", 0, L""},
      {"version 1547\ntaille-entete 60\n", 0, L""},
      {"version 1547\ntaille-entete 120\n", 28018, L"120"},
      {"version 3071\n", 0, L""},
      {"version 1548\ntaille-entete 84\n", 28018, L"84"},
      {"version 1563\nmarqueur 0x7FF\n", 0, L""},
      {"version 1564\nmarqueur 0x7FF\n", 28018, L"2047"},
      {"version 1564\nmarqueur 0x8FF\n", 0, L""},
      {"version 1556\n", 0, L""},
  };
  for (const auto& c : tab) {
    const SEchec st = Echec(Decode(c.sTexte));
    EXPECT_EQ(st.nMessage, c.nMessage) << c.sTexte;
    EXPECT_EQ(st.nSysteme, 0u) << c.sTexte;
    // The refused value must appear in the user message in decimal, so 0x7FF is looked for as
    // 2047. An empty sArgument is found in whatever text there is, so the 0x8000 row checks the
    // message number alone.
    if (c.nMessage != 0) EXPECT_NE(st.sUser.find(c.sArgument), std::wstring::npos) << c.sTexte;
  }
}

TEST(AnalyseConteneur, ExtensionSizeIsCut) {
  CVJDANALYSE cl;
  Ouvre(&cl, Decode("version 2816\ntaille-extension 200\ngroupe G\n"));
  // An entry takes 12 bytes, so the size is cut to 144, which is 12 entries; the 56 bytes beyond
  // that are not counted.
  EXPECT_EQ(cl.wGetTailleExtension(), 144);
  EXPECT_NE(OffsetDe(cl.stGetExtension(1)), -1);
  CVJDANALYSE cl24;
  Ouvre(&cl24, Decode("version 2816\ntaille-extension 24\ngroupe G\n"));
  EXPECT_EQ(cl24.wGetTailleExtension(), 24);
  EXPECT_NE(OffsetDe(cl24.stGetExtension(1)), -1);
  // 24 bytes hold entries 0 and 1 only. Entries 2 to 11 are absent from the content and must read
  // as offset -1, not as leftover or neighbouring bytes.
  for (int i = 2; i < 12; ++i) EXPECT_EQ(OffsetDe(cl24.stGetExtension(i)), -1) << i;
}

TEST(AnalyseConteneur, ChecksumAndShortContent) {
  // The first 8 bytes do not count in the sum, which is why a header alone gives 0 although its
  // version bytes are not zero.
  const std::string s8("\x60\x00\x0B\x06\x00\x00\x00\x00", 8);
  EXPECT_EQ(vjd::dwChecksum(reinterpret_cast<const u8*>(s8.data()), 8), 0u);
  // After the 8 header bytes come two little-endian 32-bit words and one odd byte: 1 + 2 + 5 = 8.
  // The tail that does not fill a word is added too, not dropped.
  const u8 ab[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 5};
  EXPECT_EQ(vjd::dwChecksum(ab, sizeof(ab)), 8u);
  std::string s = Decode(kDEUX_TABLES);
  // One bit is flipped in the first byte after the header, in the middle and in the last byte, so
  // both ends of the summed range are covered.
  for (std::size_t o : {std::size_t{8}, s.size() / 2, s.size() - 1}) {
    std::string t = s;
    t[o] = static_cast<char>(t[o] ^ 0x10);
    EXPECT_EQ(Echec(t).nMessage, 28143u) << o;
  }
  // Under 8 bytes: damaged, never a read out of bounds.
  EXPECT_EQ(Echec(s.substr(0, 6)).nMessage, 28143u);
  // Exactly the 8 bytes: checksum 0 holds, then the header block is short.
  std::string t = s.substr(0, 8);
  // The checksum has to be made right again after an edit; otherwise error 28143 would come first
  // and the check under test would not be reached.
  test::CorrigeChecksum(&t);
  EXPECT_EQ(Echec(t).nMessage, 28023u);
}

TEST(AnalyseConteneur, ReadsStayInsideTheContent) {
  CVJDANALYSE cl;
  Ouvre(&cl, Decode(kDEUX_TABLES));
  const u32 n = static_cast<u32>(cl.pclGetBuffer()->dwGetSize());
  // The position just past the last byte is a valid place to seek to; only the read there fails.
  // One byte further, the seek itself is refused with 28015.
  cl.xSeek(n);
  try {
    u8 b;
    cl.xRead(&b, 1);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bAMessage(e, 28023));
    EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"##(IXStream)-A lire=<1>, lu=<0>##"), std::wstring::npos);
    // The content is in memory, so a short read carries no system error code.
    EXPECT_EQ(e.dwGetSystemErrorCode(), 0u);
  }
  try {
    cl.xSeek(n + 1);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bAMessage(e, 28015));
  }
}

// Entries whose counts or offsets run past the content are refused.
TEST(AnalyseConteneur, DamagedEntriesAreRefused) {
  const std::string s = Decode(kDEUX_TABLES);
  // Overwrites entry k of the header's table and returns the message that opening then gives.
  // Entries start at byte 8 and take 12 bytes each, a 64-bit offset and then a 32-bit count: for k
  // = 4 the offset is at 56 and the count at 64.
  auto Entree = [&](int k, i64 o, u32 nCount) {
    std::string t = s;
    std::memcpy(t.data() + 8 + 12 * k, &o, 8);
    std::memcpy(t.data() + 16 + 12 * k, &nCount, 4);
    test::CorrigeChecksum(&t);
    return Echec(t).nMessage;
  };
  EXPECT_EQ(Entree(4, 100, 70000), 28023u);  // over 65,535 entries
  // This count is within the 65,535 limit, but that many entries starting at byte 100 run past the
  // end of the content, so it is the read that fails.
  EXPECT_EQ(Entree(4, 100, 60000), 28023u);
  // An offset past the end fails at the seek (28015). In the next case the offset is 3 bytes
  // before the end: the seek succeeds and the read comes up short (28023).
  EXPECT_EQ(Entree(6, static_cast<i64>(s.size()) + 5, 1), 28015u);
  EXPECT_EQ(Entree(0, static_cast<i64>(s.size()) - 3, 0), 28023u);
}

// An abbreviation whose record the table list does not hold (the list's
// count set to 0, the abbreviations kept) is damage at the record's offset:
// no table is served beside the list, and the cache stays as the list is.
TEST(AnalyseConteneur, AnAbbreviationOutsideTheTableListIsRefused) {
  std::string t = Decode("version 2816\ntable Client id=1 abr=CL\ntable Facture id=3 abr=FA\n");
  const u32 nZero = 0;
  std::memcpy(t.data() + 16 + 12 * vjd::kENTETE_FICHIERS, &nZero, 4);
  test::CorrigeChecksum(&t);
  CVJDANALYSE cl;
  // Opening succeeds: the mismatch between the two tables shows only when a record is asked for by
  // its abbreviation.
  Ouvre(&cl, t);
  for (const wchar_t* psz : {L"CL", L"FA"}) {
    u32 o = 0;
    // The abbreviation itself must still be found, so that the error below comes from the missing
    // table and not from an unknown abbreviation. Its offset is also what the message has to
    // quote.
    ASSERT_TRUE(cl.clAbreviations().bGetOffset(psz, &o)) << psz;
    CVJDInfoFichier* p = nullptr;
    try {
      // Reached only if the lookup wrongly succeeds; the caller then holds a reference and has to
      // release it.
      if (cl.xbGetInfoFichier(psz, &p)) p->Release();
      ADD_FAILURE() << psz;
    } catch (const CXError& e) {
      EXPECT_TRUE(bAMessage(e, 28015)) << psz;
      EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(std::to_wstring(o)), std::wstring::npos) << psz;
      EXPECT_EQ(p, nullptr);
    }
  }
  EXPECT_EQ(cl.clCacheFichiers().nGetNbRecords(), 0);
}

TEST(AnalyseConteneur, NamesIgnoreCaseAndTheLaterWins) {
  CVJDANALYSE cl;
  // The two names differ in case and in accents, yet they are one key. The second table takes the
  // place of the first, so looking up "eleve" gives the record with identifier 2.
  Ouvre(&cl, Decode("version 2816\ntable Eleve id=1\ntable ÉLÈVE id=2\n"));
  u32 o1, o2;
  ASSERT_TRUE(cl.clFichiers().bGetOffsetNom(L"eleve", &o1));
  ASSERT_TRUE(cl.clFichiers().bGetOffsetJeton(2, &o2));
  EXPECT_EQ(o1, o2);
  EXPECT_EQ(CHashTableBounce::dwStringLogiqueHashVal(L""), 5381u);
}

TEST(AnalyseConteneur, StringModeFollowsTheVersion) {
  // The same name bytes C3 A9: two Windows-1252 characters in 2559, one in 2560.
  for (u16 w : {u16{2559}, u16{2560}}) {
    std::string s = Decode("version " + std::to_string(w) + "\ntable xx id=1\n");
    // The names table holds "xx": give it the bytes C3 A9 instead.
    const auto o = s.rfind(std::string("xx\0", 3));
    // The search ran from the end because the name may also stand earlier in the content, in the
    // table's record; the terminating zero is part of the pattern so that only a whole ending
    // matches.
    ASSERT_NE(o, std::string::npos);
    s[o] = '\xC3';
    s[o + 1] = '\xA9';
    test::CorrigeChecksum(&s);
    CVJDANALYSE cl;
    Ouvre(&cl, s);
    u32 n;
    // Exactly one of the two lookups succeeds for each version: the two-character name up to 2559,
    // the single "é", read as UTF-8, from 2560.
    EXPECT_EQ(cl.clFichiers().bGetOffsetNom(L"\u00C3\u00A9", &n), w == 2559) << w;
    EXPECT_EQ(cl.clFichiers().bGetOffsetNom(L"\u00E9", &n), w == 2560) << w;
  }
}

TEST(AnalyseConteneur, IdentifierAfterTheVersionByteFrom1550) {
  // The two versions lie on either side of a change in the record's layout. The eight bytes of the
  // identifier are all different, so a read that starts one byte off gives another value.
  for (u16 w : {u16{1549}, u16{1550}}) {
    CVJDANALYSE cl;
    Ouvre(&cl, Decode("version " + std::to_string(w) + "\ntable T id=0x1122334455667788\n"));
    i64 ll = 0;
    ASSERT_TRUE(cl.clFichiers().xbGetInfoJeton(0, &ll, w));
    EXPECT_EQ(ll, 0x1122334455667788) << w;
  }
}

TEST(AnalyseIndex, ReordonneIndice) {
  CVJDHashTable cl;
  for (u32 i = 0; i < 5; ++i) cl.Ajoute(i, 100 + i);
  cl.bSupprime(1);
  cl.bSupprime(3);
  // After the two removals the keys are 0, 2 and 4. Renumbering closes the gaps: key 2 becomes 1
  // and key 4 becomes 2, while each keeps its offset, so 0, 1, 2 lead to 100, 102, 104.
  cl.ReordonneIndice(2);
  EXPECT_EQ(cl.dwGetNumElement(), 3u);
  const u32 aAttendu[] = {100, 102, 104};
  for (u32 i = 0; i < 3; ++i) {
    u32 o = 0;
    ASSERT_TRUE(cl.bGetOffset(i, &o));
    EXPECT_EQ(o, aAttendu[i]);
  }
  CTabJeton tab;
  tab.xAjoute(5);
  // Adding an identifier that is already present changes nothing, and searching for an absent one
  // gives -1.
  tab.xAjoute(5);
  EXPECT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab.nFind(6), -1);
}

TEST(AnalyseIndex, ReadingACountOfZeroEmpties) {
  CVJBufferMutex cl;
  // Four zero bytes are a stored count of 0. The read must still drop the entry added beforehand,
  // because it replaces the table rather than adding to it.
  cl.SetAll("\0\0\0\0", 4);
  CVJDHashTableStr clNoms;
  clNoms.Ajoute(L"avant", 1);
  clNoms.xRead(&cl, {0, 0}, 2816);
  EXPECT_EQ(clNoms.dwGetNumElement(), 0u);
}

TEST(AnalyseConteneur, SecondOpenEmptiesTheTables) {
  CVJDANALYSE cl;
  Ouvre(&cl, Decode(kDEUX_TABLES));
  // The same object is opened again without being closed. The new content has no tables, so a key
  // that is still found would point into content that has been replaced.
  Ouvre(&cl, Decode("version 2816\n"));
  u32 o;
  EXPECT_FALSE(cl.clFichiers().bGetOffsetNom(L"Client", &o));
  EXPECT_FALSE(cl.clConnexions().bGetOffset(7, &o));
  EXPECT_FALSE(cl.clGroupes().bGetOffset(L"Compta", &o));
}

// A password outside Windows-1252 is upper-cased in a heap copy: no block
// this thread frees while its stored form is made still holds it, and the
// stored form stays the same.
TEST(AnalyseMotDePasse, NoFreedBlockHoldsThePasswordOnceItsStoredFormIsMade) {
  if (!test::CCompteurTas::bCompte()) GTEST_SKIP() << "the heap is not the counter's here";
  // The first letter is outside Windows-1252, which selects the wide-character path. The length
  // keeps a string copy out of the small buffer inside std::wstring, so that it lies on the heap
  // where the watcher can see it.
  const std::wstring sMotDePasse = L"\u0416mot-de-passe-assez-long-0123456789";
  std::wstring sMajuscules = L"\u0416MOT-DE-PASSE-ASSEZ-LONG-0123456789";
  // The watcher sees such a block when one is freed with the bytes in it.
  {
    test::CGuetteurTas g(sMajuscules.data(), sMajuscules.size() * sizeof(wchar_t));
    { const std::wstring sCopie = sMajuscules + sMajuscules; }
    // Without this check a watcher that sees nothing would make the count of 0 below pass for the
    // wrong reason.
    EXPECT_GE(g.nBlocs(), 1);
  }
  u8 a[256], b[256];
  {
    // The watcher looks for the upper-case form, since that is what the working copy holds.
    test::CGuetteurTas g(sMajuscules.data(), sMajuscules.size() * sizeof(wchar_t));
    CVJDANALYSE::CryptPassword(sMotDePasse.c_str(), a);
    EXPECT_EQ(g.nBlocs(), 0);
  }
  CVJDANALYSE::CryptPassword(sMajuscules.c_str(), b);
  EXPECT_EQ(std::memcmp(a, b, 256), 0);
}

// The journal and legacy analysis passwords are cleared in their own
// buffers before the record frees them (the C allocator frees those, out of
// the heap watcher's sight, so the buffers are read while still held).
TEST(AnalyseMotDePasse, TheRecordClearsItsTwoPasswordsInPlaceAndNothingElse) {
  stVJDINFOANALYSE st;
  st.sMdpHistoOperation = L"journal-secret";
  st.sPasswordVJD5 = L"ancienne-analyse";
  st.sRepHistoOperation = L"histo";
  // The pointers are taken before the clearing and read after it. That works only while
  // EffaceMotsDePasse overwrites the buffers in place and does not free them.
  const wchar_t* tabBuffer[] = {st.sMdpHistoOperation.pszGet(), st.sPasswordVJD5.pszGet()};
  // The lengths in characters of the two passwords above, without the terminating zero; they must
  // follow any change to those texts.
  const std::size_t tabTaille[] = {14, 16};
  st.EffaceMotsDePasse();
  for (int i = 0; i < 2; ++i)
    for (std::size_t j = 0; j < tabTaille[i]; ++j) EXPECT_EQ(tabBuffer[i][j], 0) << i << ' ' << j;
  EXPECT_STREQ(st.sRepHistoOperation.pszGet(), L"histo");
}

TEST(AnalyseMotDePasse, OneStoredFormPerPassword) {
  u8 a[256], b[256], c[256], d[256], e[256];
  CVJDANALYSE::CryptPassword(L"abc", a);
  CVJDANALYSE::CryptPassword(L"ABC", b);
  CVJDANALYSE::CryptPassword(L"abc   ", c);
  // Case and trailing spaces do not count, and a password of spaces only has the same stored form
  // as a null one.
  EXPECT_EQ(std::memcmp(a, b, 255), 0);
  EXPECT_EQ(std::memcmp(a, c, 255), 0);
  CVJDANALYSE::CryptPassword(L"   ", d);
  CVJDANALYSE::CryptPassword(nullptr, e);
  EXPECT_EQ(std::memcmp(d, e, 255), 0);
  EXPECT_NE(std::memcmp(a, e, 255), 0);
  // Outside Windows-1252: the UTF-16 area and its 510-byte key.
  u8 f[256], g[256];
  CVJDANALYSE::CryptPassword(L"\u0416", f);
  CVJDANALYSE::CryptPassword(L"\u0417", g);
  EXPECT_NE(std::memcmp(f, g, 255), 0);
  EXPECT_EQ(f[255], 0);
  // A Windows-1252 password is upper-cased by the 8-bit mapping, accented
  // letters included.
  u8 h[256], k[256];
  CVJDANALYSE::CryptPassword(L"\u00e9t\u00e9", h);
  CVJDANALYSE::CryptPassword(L"\u00c9T\u00c9", k);
  EXPECT_EQ(std::memcmp(h, k, 255), 0);

  CVJDANALYSE cl;
  Ouvre(&cl, Decode("version 2816\nanalyse A motdepasse=Secret\n"));
  // The password is compared through its stored form, so "SECRET" opens what was written as
  // "Secret".
  EXPECT_TRUE(cl.bGetMotDePasseOK(L"SECRET"));
  EXPECT_FALSE(cl.bGetMotDePasseOK(L"autre"));
}

TEST(AnalyseLiens, LinksConnectionsAndGroupsReadBack) {
  CVJDANALYSE cl;
  Ouvre(&cl, Decode("version 2816\n"
                    "liaison L1 id=77 source=Client relie=Facture rubsource=IDC rubrelie=IDCF jsource=1 jrelie=2 "
                    "jrubsource=3 jrubrelie=4 card=1,-1,0,1 contrainte=5\n"
                    "liaison L2 id=78 card=0,-1,0,-1\n"
                    "connexion 7 nom=Serveur utilisateur=u motdepasse=p base=b fournisseur=f info=i tcnx=30 tcmd=60 "
                    "type=16 dll=2\n"
                    "connexion 8 octets=01 08 00 00 00 00 00 00 00 41 00 00 00 00 00\n"
                    "connexion 0x1FFFFFFFF octets=01 FF FF FF FF 01 00 00 00 00 00 00 00 00\n"
                    "groupe A id=1 tables=10,11 fils=2 autres=12 valeur=5\n"
                    "groupe B id=3 tables=20\n"
                    "groupe V1 octets=01 09 00 00 00 00 00 00 00 56 00 01 00 00 00 2A 00 00 00 00 00 00 00\n"));
  // One object serves all the link lookups, so each of them must also replace what the one before
  // it left.
  CVJDInfoLiaison clLien(&cl);
  ASSERT_TRUE(cl.xbGetInfoLiaison(L"l1", &clLien));
  EXPECT_TRUE(clLien.bRempli());
  EXPECT_EQ(clLien.hGetJeton(), 77);
  EXPECT_STREQ(clLien.pszGetFicSource(), L"Client");
  EXPECT_STREQ(clLien.pszGetRubRelie(), L"IDCF");
  EXPECT_EQ(clLien.hGetJetonRubRelie(), 4);
  EXPECT_EQ(clLien.nGetContrainte(), 5u);
  // The four values of card are two pairs, source first: (1,-1) gives 3 and (0,1) gives 0. The
  // codes depend on the side: in L2 the same pair (0,-1) gives 2 for the source and 4 for the
  // linked table.
  EXPECT_EQ(clLien.eGetCardSource(), 3);
  EXPECT_EQ(clLien.eGetCardRelie(), 0);
  // The type of the argument chooses the key: i64 searches by identifier, u32 by position, and a
  // wide string by name. A plain 0 or 78 would not say which is meant.
  ASSERT_TRUE(cl.xbGetInfoLiaison(i64{78}, &clLien));
  EXPECT_EQ(clLien.eGetCardSource(), 2);
  EXPECT_EQ(clLien.eGetCardRelie(), 4);
  ASSERT_TRUE(cl.xbGetInfoLiaison(u32{0}, &clLien));
  EXPECT_EQ(clLien.hGetJeton(), 77);
  EXPECT_FALSE(cl.xbGetInfoLiaison(L"absent", &clLien));
  // A failed lookup also empties the object, so the link read before it cannot be taken for the
  // answer.
  EXPECT_FALSE(clLien.bRempli());
  EXPECT_EQ(CVJDInfoLiaison::s_eCardSource(1, -1), 3);
  EXPECT_EQ(CVJDInfoLiaison::s_eCardRelie(0, -1), 4);

  CVJDInfoConnexion clCnx(&cl);
  ASSERT_TRUE(cl.xbGetInfoConnexion(7, &clCnx));
  EXPECT_STREQ(clCnx.pszGetNom(), L"Serveur");
  EXPECT_STREQ(clCnx.pszGetPassword(), L"p");
  EXPECT_STREQ(clCnx.pszGetExtendedInfo(), L"i");
  EXPECT_EQ(clCnx.nGetConnectionTimeout(), 30u);
  EXPECT_EQ(clCnx.nGetCommandTimeout(), 60u);
  EXPECT_EQ(clCnx.eGetType(), 16u);
  EXPECT_EQ(clCnx.nGetNumDLL(), 2u);
  // Record version 1: defaults and the name of the identifier.
  ASSERT_TRUE(cl.xbGetInfoConnexion(8, &clCnx));
  EXPECT_STREQ(clCnx.pszGetNom(), L"Cnx8");
  EXPECT_STREQ(clCnx.pszGetDescription(), L"A");
  // This record ends after its texts and stores no timeouts, type or DLL number: 0xFFFFFFFF stands
  // for the missing ones, and the type falls back to 1.
  EXPECT_EQ(clCnx.nGetConnectionTimeout(), 0xFFFFFFFFu);
  EXPECT_EQ(clCnx.nGetCommandTimeout(), 0xFFFFFFFFu);
  EXPECT_EQ(clCnx.eGetType(), 1u);
  EXPECT_EQ(clCnx.nGetNumDLL(), 0xFFFFFFFFu);
  ASSERT_TRUE(cl.xbGetInfoConnexion(0x1FFFFFFFF, &clCnx));
  // The made-up name uses the low 32 bits of the identifier as a signed number: 0x1FFFFFFFF gives
  // 0xFFFFFFFF, which is -1.
  EXPECT_STREQ(clCnx.pszGetNom(), L"Cnx-1");

  CVJDInfoGroupe clGroupe(&cl);
  ASSERT_TRUE(cl.xbGetInfoGroupe(L"a", &clGroupe));
  EXPECT_EQ(clGroupe.stGet().tabFichiers, (std::vector<i64>{10, 11}));
  // fils=2 is a list with one identifier, 2, and not a count of two children.
  EXPECT_EQ(clGroupe.nGetNbGroupeFils(), 1);
  EXPECT_EQ(clGroupe.stGet().llValeur, 5);
  EXPECT_EQ(clGroupe.stGet().tabAutres, (std::vector<i64>{12}));
  // Group B read into the object that held A keeps only B's lists.
  ASSERT_TRUE(cl.xbGetInfoGroupe(L"B", &clGroupe));
  EXPECT_EQ(clGroupe.stGet().tabFichiers, (std::vector<i64>{20}));
  EXPECT_EQ(clGroupe.nGetNbGroupeFils(), 0);
  EXPECT_TRUE(clGroupe.stGet().tabAutres.empty());
  // The group is found by the name in the index, "V1", while its record holds "V". The record has
  // one table, 0x2A = 42, and no value, so the value becomes 2147483647.
  ASSERT_TRUE(cl.xbGetInfoGroupe(L"V1", &clGroupe));
  EXPECT_EQ(clGroupe.stGet().hJeton, 9);
  EXPECT_EQ(clGroupe.stGet().tabFichiers, (std::vector<i64>{42}));
  EXPECT_EQ(clGroupe.stGet().llValeur, 2147483647);
  EXPECT_EQ(clGroupe.nGetNbGroupeFils(), 0);
}

// A group whose count runs past the content is a short read, not an allocation.
TEST(AnalyseLiens, CountsPastTheContentAreShortReads) {
  CVJDANALYSE cl;
  // After the version byte, the identifier 1 and the name "G", the table count is 0x7FFFFFFF with
  // no identifiers behind it.
  Ouvre(&cl, Decode("version 2816\ngroupe G octets=02 01 00 00 00 00 00 00 00 47 00 FF FF FF 7F\n"));
  CVJDInfoGroupe clGroupe(&cl);
  try {
    cl.xbGetInfoGroupe(L"G", &clGroupe);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(bAMessage(e, 28023));
  }
  EXPECT_FALSE(clGroupe.bRempli());
}

// The body is a function of its own so that its ASSERT lines can return early while the test
// catches an error thrown from it and prints the messages, which an uncaught exception would not
// show.
void OuvreDepuisLeDisque();

TEST(AnalyseFichier, OpensFromDiskAndProbes) {
  try {
    OuvreDepuisLeDisque();
  } catch (const CXError& e) {
    std::string sUser, sDebug;
    plateforme::bWideVersUTF8(e.pszGetUserMessage(), sUser);
    plateforme::bWideVersUTF8(e.pszGetDebugMessage(), sDebug);
    ADD_FAILURE() << sUser << " | " << sDebug << " | " << e.dwGetSystemErrorCode();
  }
}

void OuvreDepuisLeDisque() {
  test::CDossierTemporaire d;
  ASSERT_TRUE(d.bCree());
  const std::wstring sChemin = d.wChemin() + L"/a.vjd";
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bEcritFichierAnalyse(kDEUX_TABLES, sChemin, &err));
  {
    // The first version header (at 24) carries the format at +12 and the
    // lowest reader version at +32: both the highest the reader accepts.
    std::FILE* f = std::fopen((d.sChemin() + "/a.vjd").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 60 bytes end exactly with the last field that is read: 24 + 32 + 4.
    unsigned char a[60] = {};
    const std::size_t nLu = std::fread(a, 1, sizeof(a), f);
    std::fclose(f);
    ASSERT_EQ(nLu, sizeof(a));
    u32 nFormat = 0, nLecteur = 0;
    std::memcpy(&nFormat, a + 24 + 12, 4);
    std::memcpy(&nLecteur, a + 24 + 32, 4);
    EXPECT_EQ(nFormat, 0x2FFF0u);
    EXPECT_EQ(nLecteur, 0x2FFF0u);
  }
  CVJDANALYSE cl;
  cl.xOuvreVJD(sChemin.c_str());
  EXPECT_TRUE(cl.bIsOpen());
  EXPECT_STREQ(cl.pszGetOpenFileName(), sChemin.c_str());
  EXPECT_EQ(cl.clFichiers().nNbElement(), 2);
  u16 w = 0;
  EXPECT_TRUE(CVJDANALYSE::xbGetVersion(sChemin.c_str(), &w));
  EXPECT_EQ(w, 2816);
  EXPECT_FALSE(CVJDANALYSE::xbExisteMotDePasse(sChemin.c_str()));
  const std::wstring sProtege = d.wChemin() + L"/p.vjd";
  ASSERT_TRUE(test::bEcritFichierAnalyse("version 2816\nanalyse P motdepasse=x\n", sProtege, &err));
  EXPECT_TRUE(CVJDANALYSE::xbExisteMotDePasse(sProtege.c_str()));

  // Not an element file, but the header of an old analysis.
  const std::string sAncien = d.sChemin() + "/old.vjd";
  std::FILE* f = std::fopen(sAncien.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The version is the 16-bit little-endian number at byte 2: 01 05 gives 0x501. That is 1281,
  // below what opening accepts, and the probe still reports it.
  std::fwrite("\x60\x00\x01\x05\x00\x00\x00\x00zzzz", 1, 12, f);
  std::fclose(f);
  EXPECT_TRUE(CVJDANALYSE::xbGetVersion(plateforme::swUTF8VersWide(sAncien.c_str()).c_str(), &w));
  EXPECT_EQ(w, 0x501);
  // A missing file carries its system error and is thrown.
  {
    const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)CVJDANALYSE::xbGetVersion((d.wChemin() + L"/absent.vjd").c_str(), &w); });
    // System error 2 means file not found.
    EXPECT_EQ(stErreur.nSysteme, 2u);
    EXPECT_TRUE(stErreur.bAMessage(28139));
  }
  // From memory: a supported version that fails to open gives false.
  const std::string s650("\x60\x00\x50\x06\x00\x00\x00\x00", 8);
  CSimpleBuffer cl650(s650.data(), 8);
  EXPECT_FALSE(CVJDANALYSE::xbGetVersion(&cl650, L"m", &w)) << w;

  // A header of major version 3 is beyond what the reader accepts.
  {
    // Mode "r+b" changes bytes in place without emptying the file, so only the 4 bytes of the
    // format field differ from the file that opened above.
    std::FILE* g = std::fopen((d.sChemin() + "/a.vjd").c_str(), "r+b");
    ASSERT_NE(g, nullptr);
    const u32 nMajeure3 = 0x30000;
    std::fseek(g, 24 + 12, SEEK_SET);
    std::fwrite(&nMajeure3, 4, 1, g);
    std::fclose(g);
  }
  CVJDANALYSE cl3;
  {
    const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)cl3.xOuvreVJD(sChemin.c_str()); });
    EXPECT_TRUE(stErreur.bLevee);
    EXPECT_TRUE(stErreur.bAMessage(28238));
  }
}

}  // namespace
}  // namespace vj
