// The table record of an analysis and its nested full-text indexes: known
// bytes, round trip at the latest version, and what older versions give.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/analysis/CVJDANALYSE.h"
#include "db/analysis/CVJDInfoRubrique.h"
#include "db/analysis/stVJDINFOFICHIER.h"
#include "db/analysis/VJDFormat.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"

namespace vj {
namespace {

// Table records are checked in three ways: written and read by the record class itself, assembled
// by the fixture writer and then compared with a stored file or opened, and laid down byte by byte
// with COctetsAnalyse. In the last way, EnregistrementTable and EnregistrementRubrique turn
// constant descriptions into bytes, AnalyseEcriteOctetParOctet works out the offsets and stores
// the checksum, and a CVJDANALYSE opens the encoded result. The values read are compared with the
// same constants, so a field added to a description belongs in both the writing and the check.
std::string Octets(CVJBuffer& cl) { return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize()); }

void Charge(CVJBufferMutex* pcl, const std::string& s) {
  pcl->SetAll(s.data(), static_cast<unsigned long>(s.size()));
}

// The bytes of hJeton all differ, so their order shows in the written record. Two indexes with
// different names and identifiers, 9 and 10, let the tests see that the second is not a copy of
// the first. The feature bits are left alone here.
stVJDINFOFICHIER Exemple() {
  stVJDINFOFICHIER st;
  st.hJeton = 0x0102030405060708;
  st.sNom = L"Client";
  st.sCheminVJD5 = L"old.wdd";
  st.sVJD5Initial = L"first.wdd";
  st.eType5 = 3;
  std::wcscpy(st.szGUID, L"G1");
  st.wNbRubrique = 4;
  st.tabListe37 = {5, 6};
  st.byLectureRepetable = 1;
  st.tabBlocTypes = {1, 2, 3};
  for (int i = 0; i < 2; ++i) {
    auto p = std::make_unique<stVJDIndexFullText>();
    p->dwVersion = 3;
    std::wcscpy(p->szNom, i == 0 ? L"FT1" : L"FT2");
    p->tabRubriques = {1, 2};
    p->dwIdentifiant = 9 + static_cast<u32>(i);
    p->_AlloueFiltres(1);
    p->tabFiltres[0]->eType = 4;
    p->tabFiltres[0]->sInfo = L"f";
    p->tabFiltres[0]->tabParametres = {0xAA, 0xBB};
    st.tabIndexFullText.push_back(std::move(p));
  }
  return st;
}

TEST(AnalyseFichierRecord, KnownBytesThenRoundTrip) {
  const stVJDINFOFICHIER st = Exemple();
  CVJBuffer cl;
  st.Write(&cl, CVJBuffer::MTS_UTF8);
  const std::string s = Octets(cl);
  // 0x15 is record version 21, then come the 8 bytes of hJeton, lowest first, and the name with
  // its zero: 1 + 8 + 7 = 16 bytes. The literal is split before Client because the C would
  // otherwise be read as one more hexadecimal digit of the escape, and the length is given so that
  // the final zero is kept.
  EXPECT_EQ(s.substr(0, 16), std::string("\x15\x08\x07\x06\x05\x04\x03\x02\x01" "Client\0", 16));
  CVJBufferMutex clLu;
  Charge(&clLu, s);
  stVJDINFOFICHIER lu;
  // A record that held five indexes keeps exactly the two read.
  for (int i = 0; i < 5; ++i) lu.tabIndexFullText.push_back(std::make_unique<stVJDIndexFullText>());
  lu.Read(&clLu, 2816);
  EXPECT_EQ(clLu.dwGetReste(), 0u);
  EXPECT_EQ(lu.hJeton, st.hJeton);
  EXPECT_STREQ(lu.sNom.pszGet(), L"Client");
  EXPECT_STREQ(lu.szGUID, L"G1");
  EXPECT_STREQ(lu.sVJD5Initial.pszGet(), L"first.wdd");
  EXPECT_EQ(lu.eType5, 3);
  EXPECT_EQ(lu.tabListe37, st.tabListe37);
  EXPECT_EQ(lu.byLectureRepetable, 1);
  EXPECT_EQ(lu.tabBlocTypes, st.tabBlocTypes);
  // Exemple sets no feature bit itself; bit 0x2, which announces the full-text count, must come
  // back set for the indexes below to be read.
  EXPECT_EQ(lu.qwFonctionnalite & 0x2, 0x2u);
  ASSERT_EQ(lu.tabIndexFullText.size(), 2u);
  EXPECT_STREQ(lu.tabIndexFullText[1]->szNom, L"FT2");
  EXPECT_EQ(lu.tabIndexFullText[1]->dwIdentifiant, 10u);
  ASSERT_EQ(lu.tabIndexFullText[1]->tabFiltres.size(), 1u);
  EXPECT_EQ(lu.tabIndexFullText[1]->tabFiltres[0]->tabParametres, (std::vector<u8>{0xAA, 0xBB}));
  // Written again, the same bytes.
  CVJBuffer cl2;
  lu.Write(&cl2, CVJBuffer::MTS_UTF8);
  EXPECT_EQ(Octets(cl2), s);
}

TEST(AnalyseFichierRecord, WithoutTheFullTextBitNoCountIsRead) {
  stVJDINFOFICHIER st = Exemple();
  // With no index the record holds no count at all, not a count of zero. A reader that took one
  // anyway would swallow the repeatable-read byte and the start of the block length, 01 03 00 00,
  // as 769 indexes.
  st.VideIndexFullText();
  CVJBuffer cl;
  st.Write(&cl, CVJBuffer::MTS_UTF8);
  CVJBufferMutex clLu;
  Charge(&clLu, Octets(cl));
  stVJDINFOFICHIER lu;
  lu.Read(&clLu, 2816);
  EXPECT_TRUE(lu.tabIndexFullText.empty());
  EXPECT_EQ(lu.byLectureRepetable, 1);
  EXPECT_EQ(lu.tabBlocTypes, st.tabBlocTypes);
  EXPECT_EQ(clLu.dwGetReste(), 0u);
}

TEST(AnalyseFichierRecord, BeforeVersionByteOnlyTheFirstRows) {
  const stVJDINFOFICHIER st = Exemple();
  CVJBuffer cl;
  st.Write(&cl, CVJBuffer::MTS_ANSI);
  CVJBufferMutex clLu;
  // Drops the version byte, so that the record starts with hJeton, as Read expects at version
  // 1549. The bytes of the later rows are still there, which is why nothing is checked on what
  // remains unread.
  Charge(&clLu, Octets(cl).substr(1));
  stVJDINFOFICHIER lu;
  lu.Read(&clLu, 1549);
  EXPECT_EQ(lu.hJeton, st.hJeton);
  EXPECT_STREQ(lu.sVJD5Initial.pszGet(), L"old.wdd");  // a copy of the legacy path
  // Exemple wrote 3 here, so 0xFFFF is the default for a row not read, and not a value found in
  // the bytes.
  EXPECT_EQ(lu.eType5, 0xFFFF);
  EXPECT_EQ(lu.nNumGenVJD5, 0u);
  const i64 oLogiques = lu.stRubriquesLogiques.oOffset;
  EXPECT_EQ(oLogiques, -1);
  EXPECT_TRUE(lu.tabListe37.empty());
  EXPECT_TRUE(lu.tabIndexFullText.empty());
}

TEST(AnalyseFichierRecord, CutRecordsAreShortReads) {
  const stVJDINFOFICHIER st = Exemple();
  CVJBuffer cl;
  st.Write(&cl, CVJBuffer::MTS_UTF8);
  const std::string s = Octets(cl);
  // A length of 0 lacks even the version byte, 5 ends inside hJeton (bytes 1 to 8), and the last
  // length lacks a single byte.
  for (std::size_t n : {std::size_t{0}, std::size_t{5}, s.size() / 2, s.size() - 1}) {
    CVJBufferMutex clLu;
    Charge(&clLu, s.substr(0, n));
    stVJDINFOFICHIER lu;
    try {
      lu.Read(&clLu, 2816);
      ADD_FAILURE() << n;
    } catch (const CXError& e) {
      EXPECT_TRUE(test::bAMessage(e, 28023)) << n;
    }
  }
}

// Facture names no physical file, item count or size, so the stored file also covers what the
// fixture writer puts for absent settings.
const char* const kDEUX_TABLES_TEXTE = "version 2816\n"
                                      "table Client id=1 guid=G1 abr=CLI physique=client rubriques=3 taille=40\n"
                                      "table Facture id=2 guid=G2 abr=FAC connexion=7\n";

// The decoded content of a two-table analysis, byte for byte as stored in
// the golden file (written with VJ_ECRIT_GOLDEN set when the layout changes
// on purpose).
TEST(AnalyseFichierRecord, TwoTableGoldenFile) {
  std::string s;
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bAssembleAnalyse(kDEUX_TABLES_TEXTE, &s, &err));
  const std::string sChemin = std::string(VJ_ANALYSE_DATA) + "/deux_tables.bin";
  // With the variable set, the file is written and then read back by the same run, so the
  // comparison shows nothing; a run without it checks against the stored content.
  if (std::getenv("VJ_ECRIT_GOLDEN") != nullptr) {
    std::FILE* f = std::fopen(sChemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
  }
  std::FILE* f = std::fopen(sChemin.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string sGolden;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) sGolden.append(buf, n);
  std::fclose(f);
  EXPECT_EQ(s, sGolden);
  // Header: size 96, version 2816, then the information at offset 252.
  EXPECT_EQ(sGolden.substr(0, 4), std::string("\x60\x00\x00\x0B", 4));
}

// ---- An analysis written byte by byte from the file's layouts, without the
// fixture writer, so that a layout error that writer and reader shared would
// show here: two tables, Client and Facture, reached through every key of
// the tables' index block and the abbreviations, and every field of the
// analysis record and of the table records read back.

// Little-endian fields, appended.
class COctetsAnalyse {
 public:
  COctetsAnalyse& U8(u8 n) {
    m_s += static_cast<char>(n);
    return *this;
  }
  COctetsAnalyse& U16(u16 n) { return __Entier(n, 2); }
  COctetsAnalyse& U32(u32 n) { return __Entier(n, 4); }
  COctetsAnalyse& U64(u64 n) { return __Entier(n, 8); }
  COctetsAnalyse& I32(i32 n) { return __Entier(static_cast<u32>(n), 4); }
  // A negative number goes through the unsigned type of the same width and keeps its two's
  // complement bytes: I64(-37) gives DB, then seven FF.
  COctetsAnalyse& I64(i64 n) { return __Entier(static_cast<u64>(n), 8); }
  // A string of a file of version 2560 or later: UTF-8, then a zero.
  COctetsAnalyse& Texte(const char* pszUTF8) {
    m_s += pszUTF8;
    m_s += '\0';
    return *this;
  }
  COctetsAnalyse& Octets(const std::string& s) {
    m_s += s;
    return *this;
  }
  // An offset entry: i64 position, u32 count.
  COctetsAnalyse& Entree(i64 o, u32 n) { return I64(o).U32(n); }
  // A reference to the bytes held here, good only while the object lives; for a temporary that
  // means to the end of the full expression.
  const std::string& s() const { return m_s; }
  std::size_t n() const { return m_s.size(); }

 private:
  // Takes the number apart by shifts, lowest byte first, whatever the byte order of the machine:
  // 2816 is 0x0B00 and gives 00, then 0B. nOctets must not pass 8, the width of n.
  COctetsAnalyse& __Entier(u64 n, int nOctets) {
    for (int i = 0; i < nOctets; ++i) m_s += static_cast<char>((n >> (8 * i)) & 0xFF);
    return *this;
  }
  std::string m_s;
};

// The checksum of the decoded content: the u32 words from offset 8, then the
// bytes left over, summed modulo 2^32.
u32 nSommeAnalyse(const std::string& s) {
  u32 n = 0;
  // Starting at 8 leaves out the header size, the version and the checksum's own field at 4 to 7,
  // so storing the sum does not change it.
  std::size_t i = 8;
  for (; i + 4 <= s.size(); i += 4) {
    u32 w = 0;
    std::memcpy(&w, s.data() + i, 4);
    n += w;
  }
  // Up to three bytes can be left: a content of 14 bytes gives one word, at 8, and the bytes 12
  // and 13. The cast to u8 comes before the sum, since a plain char may be signed and 0xA5 would
  // then be added as a negative number.
  for (; i < s.size(); ++i) n += static_cast<u8>(s[i]);
  return n;
}

// A table record of record version 21, no full-text index (bit 0x2 of the
// features clear: no count), no trigger or link list; its items one after
// the other where row 28 says (no index table by logical index).
struct STTableEcrite {
  i64 hJeton;
  const char *pszNom, *pszPhysique, *pszRepertoire, *pszLibelle, *pszAbr, *pszExtension;
  u32 nNumGen;
  const char* pszRepJournal;
  u16 wIdentAuto, eTypeFichier;
  u8 byVisible;
  // The count stored in the record itself, apart from the number of items in row 28: Client has 3
  // here and 2 there, and the items are found by the second.
  u16 wNbRubrique;
  u32 dwTaille;
  u16 wIndexe;
  u32 dwFlag;
  u16 eTypeBase;
  i64 ll19, ll20, hConnexion;
  const char *pszGUID, *pszGUIDAnalyse;
  u16 wRelation;
  const char *pszBase, *pszVJD5, *pszMotDePasse5, *pszVJD5Initial;
  u32 nNumGenVJD5;
  u16 eType5;
  const char *pszInfoEtendue, *pszRepOperation, *pszLibUtilisateur;
  i64 aListe37[2];
  i32 aPosition[4];
  const char* pszNote;
  // Bit 0x2 must stay clear: EnregistrementTable writes no full-text count, and a reader seeing
  // the bit would take the bytes that follow for one.
  u64 qwFonctionnalite;
  const char *pszNomAnglais, *pszLibelleAnglais;
  u8 byLectureRepetable;
  // Written with its length but measured as a C string, so it cannot hold a zero byte.
  const char* pszBlocTypes;
};

// Lays the rows down in the order in which the reader takes them; nothing in the record names a
// field, so a row out of place shifts those that follow. The two parameters end up in row 28 as 12
// bytes whatever their values, which lets the caller measure a record before it knows where the
// items will be.
std::string EnregistrementTable(const STTableEcrite& t, i64 oRubriques, u32 nRubriques) {
  COctetsAnalyse o;
  o.U8(21).I64(t.hJeton);                                                     // rows 1, 2
  o.Texte(t.pszNom).Texte(t.pszPhysique).Texte(t.pszRepertoire);               // rows 3 to 5
  o.Texte(t.pszLibelle).Texte(t.pszAbr).Texte(t.pszExtension);                 // rows 6 to 8
  o.U32(t.nNumGen).Texte(t.pszRepJournal);                                     // rows 9, 10
  o.U16(t.wIdentAuto).U16(t.eTypeFichier).U8(t.byVisible).U16(t.wNbRubrique);  // rows 11 to 14
  o.U32(t.dwTaille).U16(t.wIndexe).U32(t.dwFlag).U16(t.eTypeBase);             // rows 15 to 18
  o.I64(t.ll19).I64(t.ll20).I64(t.hConnexion);                                 // rows 19 to 21
  o.Texte(t.pszGUID).Texte(t.pszGUIDAnalyse).U16(t.wRelation);                 // rows 22 to 24
  o.Texte(t.pszBase).Texte(t.pszVJD5).Texte(t.pszMotDePasse5);                 // rows 25 to 27
  o.Entree(oRubriques, nRubriques);                                            // row 28: the items
  o.I64(0).U32(0).U16(0);                                                      // row 29: no trigger
  o.I64(0).U32(0).U16(0);                                                      // row 30: no link
  o.Texte(t.pszVJD5Initial).U32(t.nNumGenVJD5).U16(t.eType5);                  // rows 31 to 33
  o.Texte(t.pszInfoEtendue).Texte(t.pszRepOperation).Texte(t.pszLibUtilisateur);  // rows 34 to 36
  o.U32(2).I64(t.aListe37[0]).I64(t.aListe37[1]);                              // row 37
  for (const i32 n : t.aPosition) o.I32(n);                                    // row 38
  // These two entries hold the offset -1, while rows 29 and 30 hold 0; VerifieTable expects each
  // just as it was stored.
  o.Entree(-1, 0).Entree(-1, 0);                                               // rows 39, 40
  o.Texte(t.pszNote).U64(t.qwFonctionnalite);                                  // rows 41, 42
  // Rows 43 and 44: current language, count, then language and text.
  o.U32(2).U32(1).U32(2).Texte(t.pszNomAnglais);
  o.U32(2).U32(1).U32(2).Texte(t.pszLibelleAnglais);
  o.U8(t.byLectureRepetable);                                                  // row 46
  const std::string sBloc = t.pszBlocTypes;
  o.U32(static_cast<u32>(sBloc.size())).Octets(sBloc);                         // row 48
  return o.s();
}

// An item record of record version 19.
struct STRubriqueEcrite {
  i64 hJeton, ll3;
  const char *pszNom, *pszLibelle, *pszGUID, *pszTexte7;
  u16 eType, w9, w11, wTaille;
  u32 dwSousType;
  u8 byCache;
  u32 dwFlags;
  u8 byEntiers, byDecimales;
  // wNbElements goes into row 22 and again into row 30, and sets the length of the three loops
  // over aDefauts, so it must not pass 2.
  u16 wIndiceLogique, wIndicePhysique, wTypeCle, wNbElements, wComposite, w24, w26;
  u8 byOptionsCle;
  const char *pszCheminIndex, *pszExpressionCle;
  // Per element: NULL by default, the default value, NOT NULL, formula bits.
  struct {
    u8 bNull;
    const char* pszDefaut;
    // Bit 0 of nFormule says that the default is a formula, bit 1 that it is a Unicode one: 3 sets
    // both, 1 just the first.
    u8 bNotNull, nFormule;
  } aDefauts[2];
  const char *pszInfoEtendue, *pszTexte33, *pszNote, *pszInfoSousType, *pszNomAnglais, *pszLibelleAnglais;
  u32 nIndexPartiel;
  u64 qw40;
  u32 nIndiceType;
  const char* pszExpression;
};

// An element's data are spread over three rows: the NULL flag and default value in row 30, NOT
// NULL in row 39, the formula bits in row 42. The rows written as a plain 0 have no field in
// STRubriqueEcrite and are not compared afterwards.
std::string EnregistrementRubrique(const STRubriqueEcrite& r) {
  COctetsAnalyse o;
  o.U8(19).I64(r.hJeton).I64(r.ll3);                                              // rows 1 to 3
  o.Texte(r.pszNom).Texte(r.pszLibelle).Texte(r.pszGUID).Texte(r.pszTexte7);      // rows 4 to 7
  o.U16(r.eType).U16(r.w9).U8(0).U16(r.w11).U16(r.wTaille).U32(r.dwSousType);     // rows 8 to 13
  o.U8(r.byCache).U32(r.dwFlags).U8(r.byEntiers).U8(r.byDecimales).U8(0).U8(0).U8(0);  // rows 14 to 18
  o.U16(r.wIndiceLogique).U16(r.wIndicePhysique).U16(r.wTypeCle).U16(r.wNbElements);  // rows 19 to 22
  o.U16(r.wComposite).U16(r.w24).U16(0).U16(r.w26).U8(r.byOptionsCle);           // rows 23 to 27
  o.Texte(r.pszCheminIndex).Texte(r.pszExpressionCle);                            // rows 28, 29
  o.U16(r.wNbElements);                                                           // row 30
  // A flag and its text alternate here; rows 39 and 42 hold one byte per element, with no count
  // before them.
  for (int i = 0; i < r.wNbElements; ++i) o.U8(r.aDefauts[i].bNull).Texte(r.aDefauts[i].pszDefaut);
  o.Entree(-1, 0);                                                                // row 31: no component
  o.Texte(r.pszInfoEtendue).Texte(r.pszTexte33).Texte(r.pszNote).Texte(r.pszInfoSousType);  // rows 32 to 35
  o.U32(2).U32(1).U32(2).Texte(r.pszNomAnglais);                                  // row 36
  o.U32(2).U32(1).U32(2).Texte(r.pszLibelleAnglais);                              // row 37
  o.U32(r.nIndexPartiel);                                                         // row 38
  for (int i = 0; i < r.wNbElements; ++i) o.U8(r.aDefauts[i].bNotNull);            // row 39
  o.U64(r.qw40).U32(r.nIndiceType);                                               // rows 40, 41
  for (int i = 0; i < r.wNbElements; ++i) o.U8(r.aDefauts[i].nFormule);            // row 42
  o.Texte(r.pszExpression);                                                       // row 43
  return o.s();
}

// Client's items; a primary key (kind 3) reads as a unique key.
const STRubriqueEcrite kRUBRIQUES_ECRITES[2] = {
    {1001, 5, "IDClient", "Identifiant", "GUIDRUB1", "t7", 24, 9, 11, 8, 0, 0, 0x00010002, 19, 0, 0, 0, 3, 1, 0, 24,
     26, 0x0F, "", "", {{0, "0", 1, 3}, {0, "", 0, 0}}, "ie", "t33", "note", "", "Id", "Identifier", 0, 0x40, 3,
     ""},
    {1002, 0, "Nom", "Le nom", "GUIDRUB2", "", 2, 0, 0, 30, 0, 1, 0x4, 0, 0, 1, 1, 2, 2, 0, 0, 0, 0x1, "nom.ndx",
     "UPPER(NOM)", {{1, "", 0, 0}, {0, "Dupont", 1, 1}}, "", "", "", "fr-FR", "Name", "", 12, 0, 0, "UPPER(Nom)"},
};

// Client fills its text fields, some with accents to exercise UTF-8; Facture takes the border
// cases: a negative hJeton, many empty texts, eType5 0xFFFF and no items. The order here is the
// index, 0 and 1, by which the tables are later looked up.
const STTableEcrite kTABLES_ECRITES[2] = {
    {0x0102030405060708, "Client", "client", "Données", "Les clients", "CLI", ".dat", 3, "jnl", 1, 1, 1, 3, 48,
     1, 0x08000040, 100, 19, 20, 0, "GUIDCLIENT", "GUIDANALYSE", 0, "CLIENT5", "ancienne.wdd", "mdp5",
     "initiale.wdd", 4, 2, "Server=x;", "opérations", "Clients (ML)", {37, -37}, {10, 20, 110, 220}, "note",
     0x100, "Customer", "Customers", 1, "\x01\x02\x03"},
    {-2, "Facture", "factures", "", "", "FAC", "", 1, "", 0, 2, 0, 0, 0, 0, 0x10000300, 13, 0, 0, 7, "GUIDFACTURE",
     "GUIDANALYSE", 1, "", "", "", "", 0, 0xFFFF, "", "", "", {0, 1}, {0, 0, 0, 0}, "", 0, "Invoice", "", 0, ""},
};

std::string AnalyseEcriteOctetParOctet() {
  // Analysis record at 252: behind the header (8 + 96) and the extension
  // (marker, size, 144 bytes).
  constexpr i64 oAnalyse = 8 + 96 + 4 + 144;
  COctetsAnalyse a;
  a.U8(5).Texte("Deux tables").Texte("/projets/deux").Texte("troisième").Texte("GUIDANALYSE");  // rows 1 to 5
  a.U32(42).Octets(std::string(256, '\xA5'));                                 // rows 6, 7
  a.U16(2).U16(0);                                                             // rows 8, 9
  a.Texte("histo").Texte("mdphisto").Texte("/données").Texte("/replica").Texte("v5.wdd").Texte("mdpv5");  // 10 to 15
  // Row 17 is a count of 2, then the languages 1 and 2.
  a.U16(0x1234).U32(2).U32(1).U32(2);                                          // rows 16, 17
  a.U64(0x1111).U64(0x2222);                                                   // rows 18, 19
  // The table records' sizes do not depend on the offsets they hold.
  const std::string sRubriques = EnregistrementRubrique(kRUBRIQUES_ECRITES[0]) +
                                 EnregistrementRubrique(kRUBRIQUES_ECRITES[1]);
  // Just the size of this record is used: the offset 0 is a filler until the place of the items is
  // known. Facture has no items, so its record is final at once.
  const std::string sClientTaille = EnregistrementTable(kTABLES_ECRITES[0], 0, 0);
  const std::string sFacture = EnregistrementTable(kTABLES_ECRITES[1], -1, 0);
  // The tables' index block: names, GUIDs, identifiers, then the short
  // index form, two entries each; then the abbreviations.
  const auto Bloc = [&](i64 oClient, i64 oFacture) {
    // An entry is a key followed by the 8-byte offset of a table record, so the four kinds of key
    // lead to the same two records. The offsets have a fixed width, and Bloc(0, 0) is therefore as
    // long as the final block: 31 + 39 + 32 + 20 = 122 bytes.
    COctetsAnalyse b;
    b.Texte("Client").U64(static_cast<u64>(oClient)).Texte("Facture").U64(static_cast<u64>(oFacture));
    b.Texte("GUIDCLIENT").U64(static_cast<u64>(oClient)).Texte("GUIDFACTURE").U64(static_cast<u64>(oFacture));
    b.I64(kTABLES_ECRITES[0].hJeton).U64(static_cast<u64>(oClient));
    b.I64(kTABLES_ECRITES[1].hJeton).U64(static_cast<u64>(oFacture));
    b.U16(0).U64(static_cast<u64>(oClient)).U16(1).U64(static_cast<u64>(oFacture));
    return b;
  };
  const auto Abreviations = [&](i64 oClient, i64 oFacture) {
    COctetsAnalyse b;
    b.Texte("CLI").U64(static_cast<u64>(oClient)).Texte("FAC").U64(static_cast<u64>(oFacture));
    return b;
  };
  // Each part starts where the one before it ends, in the order in which the parts are appended to
  // c below: analysis record, index block, abbreviations, Client, Facture, items. Moving or adding
  // a part means changing both places.
  const i64 oBloc = oAnalyse + static_cast<i64>(a.n());
  const i64 oAbr = oBloc + static_cast<i64>(Bloc(0, 0).n());
  const i64 oClient = oAbr + static_cast<i64>(Abreviations(0, 0).n());
  const i64 oFacture = oClient + static_cast<i64>(sClientTaille.size());
  const i64 oRubriques = oFacture + static_cast<i64>(sFacture.size());
  // Written again with the real place and number of the items; the size is that of sClientTaille,
  // so no offset worked out above moves.
  const std::string sClient = EnregistrementTable(kTABLES_ECRITES[0], oRubriques, 2);
  COctetsAnalyse c;
  // These 8 bytes and the eight entries of 12 bytes after them make up the 8 + 96 in oAnalyse.
  c.U16(96).U16(2816).U32(0);  // header size, version, checksum (below)
  c.Entree(oAnalyse, 0);       // 0 the analysis record
  for (int i = 1; i <= 3; ++i) c.Entree(-1, 0);
  c.Entree(oBloc, 2);          // 4 the tables
  c.Entree(-1, 0);             // 5 no link
  c.Entree(-1, 0);             // 6 no connection
  c.Entree(oAbr, 2);           // 7 the abbreviations
  // 144 is the size of the twelve entries of 12 bytes that follow, without these two fields.
  c.U16(0x800).U16(144);
  for (int i = 0; i < 12; ++i) c.Entree(-1, 0);
  // Checks the sum 8 + 96 + 4 + 144 against the bytes really written; an entry too many or too few
  // would make the offsets wrong.
  EXPECT_EQ(static_cast<i64>(c.n()), oAnalyse);
  c.Octets(a.s()).Octets(Bloc(oClient, oFacture).s()).Octets(Abreviations(oClient, oFacture).s());
  c.Octets(sClient).Octets(sFacture).Octets(sRubriques);
  std::string s = c.s();
  // Must come after the last byte is in place, since the sum covers everything from offset 8 on.
  // It goes to offset 4, where a 0 held its room.
  const u32 nSomme = nSommeAnalyse(s);
  std::memcpy(s.data() + 4, &nSomme, 4);
  return s;
}

// The wide text of a UTF-8 text of one to three bytes a character.
std::wstring sLarge(const char* pszUTF8) {
  std::wstring s;
  // The bytes are read as unsigned, otherwise those from 0x80 up could turn negative and pass for
  // ASCII. The text must be well formed, without four-byte characters. For example C3 A9 gives (3
  // << 6) | 0x29 = 0xE9.
  for (const auto* p = reinterpret_cast<const unsigned char*>(pszUTF8); *p != 0;) {
    if (*p < 0x80) {
      s += static_cast<wchar_t>(*p++);
    } else if (*p < 0xE0) {
      s += static_cast<wchar_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else {
      s += static_cast<wchar_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
      p += 3;
    }
  }
  return s;
}

// The checks do not stop at the first difference, so one run shows each field that went wrong. The
// expected texts go through sLarge and not through the library's own conversion, which is part of
// what is tested.
void VerifieTable(const stVJDINFOFICHIER& st, const STTableEcrite& t) {
  EXPECT_EQ(st.hJeton, t.hJeton);
  EXPECT_EQ(std::wstring(st.sNom.pszGet()), sLarge(t.pszNom));
  EXPECT_EQ(std::wstring(st.sNomPhysique.pszGet()), sLarge(t.pszPhysique));
  EXPECT_EQ(std::wstring(st.sRepertoire.pszGet()), sLarge(t.pszRepertoire));
  EXPECT_EQ(std::wstring(st.sLibelle.pszGet()), sLarge(t.pszLibelle));
  EXPECT_EQ(std::wstring(st.sAbr.pszGet()), sLarge(t.pszAbr));
  EXPECT_EQ(std::wstring(st.sExtension.pszGet()), sLarge(t.pszExtension));
  EXPECT_EQ(st.nNumGen, t.nNumGen);
  EXPECT_EQ(std::wstring(st.sRepJournal.pszGet()), sLarge(t.pszRepJournal));
  EXPECT_EQ(st.wIdentAuto, t.wIdentAuto);
  EXPECT_EQ(st.eTypeFichier, t.eTypeFichier);
  EXPECT_EQ(st.byVisible, t.byVisible);
  EXPECT_EQ(st.wNbRubrique, t.wNbRubrique);
  EXPECT_EQ(st.dwTailleEnreg, t.dwTaille);
  EXPECT_EQ(st.wIndexe, t.wIndexe);
  EXPECT_EQ(st.dwFlag, t.dwFlag);
  EXPECT_EQ(st.eTypeBase, t.eTypeBase);
  EXPECT_EQ(st.ll19, t.ll19);
  EXPECT_EQ(st.ll20, t.ll20);
  EXPECT_EQ(st.hJetonConnexion, t.hConnexion);
  EXPECT_EQ(std::wstring(st.szGUID), sLarge(t.pszGUID));
  EXPECT_EQ(std::wstring(st.szGUIDAnalyse), sLarge(t.pszGUIDAnalyse));
  EXPECT_EQ(st.wRelation, t.wRelation);
  EXPECT_EQ(std::wstring(st.sNomLogiqueDataBase.pszGet()), sLarge(t.pszBase));
  EXPECT_EQ(std::wstring(st.sCheminVJD5.pszGet()), sLarge(t.pszVJD5));
  EXPECT_EQ(std::wstring(st.sMotDePasse5.pszGet()), sLarge(t.pszMotDePasse5));
  EXPECT_EQ(static_cast<i64>(st.stTriggers.oOffset), 0);
  EXPECT_EQ(static_cast<u32>(st.stLiaisons.nLongueur), 0u);
  EXPECT_EQ(std::wstring(st.sVJD5Initial.pszGet()), sLarge(t.pszVJD5Initial));
  EXPECT_EQ(st.nNumGenVJD5, t.nNumGenVJD5);
  EXPECT_EQ(st.eType5, t.eType5);
  EXPECT_EQ(std::wstring(st.sExtendedInfo.pszGet()), sLarge(t.pszInfoEtendue));
  EXPECT_EQ(std::wstring(st.sRepOperation.pszGet()), sLarge(t.pszRepOperation));
  EXPECT_EQ(std::wstring(st.sLibUtilisateurML.pszGet()), sLarge(t.pszLibUtilisateur));
  EXPECT_EQ(st.tabListe37, (std::vector<i64>{t.aListe37[0], t.aListe37[1]}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(st.aPosition[i], t.aPosition[i]) << i;
  EXPECT_EQ(static_cast<i64>(st.stRubriquesLogiques.oOffset), -1);
  EXPECT_EQ(static_cast<i64>(st.stInfoRubEx.oOffset), -1);
  EXPECT_EQ(std::wstring(st.sNoteML.pszGet()), sLarge(t.pszNote));
  EXPECT_EQ(st.qwFonctionnalite, t.qwFonctionnalite);
  EXPECT_EQ(std::wstring(st.clNomsML.pszRecupLibelleDeLangue(LANGUE_ANGLAIS)), sLarge(t.pszNomAnglais));
  // Just a text of language 2 was written, so the French name must be empty rather than replaced
  // by the English one.
  EXPECT_EQ(std::wstring(st.clNomsML.pszRecupLibelleDeLangue(LANGUE_FRANCAIS)), L"");
  EXPECT_EQ(std::wstring(st.clLibellesML.pszRecupLibelleDeLangue(LANGUE_ANGLAIS)), sLarge(t.pszLibelleAnglais));
  EXPECT_TRUE(st.tabIndexFullText.empty());
  EXPECT_EQ(st.byLectureRepetable, t.byLectureRepetable);
  EXPECT_EQ(std::string(st.tabBlocTypes.begin(), st.tabBlocTypes.end()), std::string(t.pszBlocTypes));
}

TEST(AnalyseFichierRecord, ATwoTableAnalysisWrittenByteByByteReadsBackEveryField) {
  const std::string sDecode = AnalyseEcriteOctetParOctet();
  // CodeAnalyse turns the decoded content into the stored form that xOuvreVJD takes; the checksum
  // is already inside.
  const std::string c = test::CodeAnalyse(sDecode);
  CSimpleBuffer clContenu(c.data(), static_cast<unsigned long>(c.size()));
  CVJDANALYSE cl;
  cl.xOuvreVJD(&clContenu, L"octets.vjd");
  EXPECT_EQ(cl.wGetVersion(), 2816);
  EXPECT_EQ(cl.wGetTailleEntete(), 96);
  EXPECT_EQ(cl.wGetTailleExtension(), 144);
  // The analysis record, every row.
  EXPECT_EQ(std::wstring(cl.pszGetNomAnalyse()), L"Deux tables");
  EXPECT_EQ(std::wstring(cl.pszGetRepertoireAnalyse()), L"/projets/deux");
  EXPECT_EQ(std::wstring(cl.stGetInfo().sTexte3.pszGet()), sLarge("troisième"));
  EXPECT_EQ(std::wstring(cl.pszGetGUIDAnalyse()), L"GUIDANALYSE");
  EXPECT_EQ(cl.dwGetNumGenerationAnalyse(), 42u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cl.stGetInfo().abyMotDePasse), 256), std::string(256, '\xA5'));
  EXPECT_EQ(cl.wGetNbFichier(), 2);
  EXPECT_EQ(cl.wGetNbLiaison(), 0);
  EXPECT_EQ(std::wstring(cl.pszGetRepHistoOperation()), L"histo");
  EXPECT_EQ(std::wstring(cl.pszGetMdpHistoOperation()), L"mdphisto");
  EXPECT_EQ(std::wstring(cl.pszGetRepDefautFichier()), sLarge("/données"));
  EXPECT_EQ(std::wstring(cl.pszGetRepReplica()), L"/replica");
  EXPECT_EQ(std::wstring(cl.pszGetVJD5()), L"v5.wdd");
  EXPECT_EQ(std::wstring(cl.pszGetPasswordVJD5()), L"mdpv5");
  EXPECT_EQ(cl.stGetInfo().w16, 0x1234);
  EXPECT_EQ(cl.pclGetListeLangue(), (std::vector<u32>{1, 2}));
  EXPECT_EQ(cl.qwGetFonctionnaliteNecessaireLow(), 0x1111u);
  EXPECT_EQ(cl.qwGetFonctionnaliteNecessaireHigh(), 0x2222u);
  // Each table by its name (in another case), GUID, identifier, index and
  // abbreviation.
  for (int i = 0; i < 2; ++i) {
    const STTableEcrite& t = kTABLES_ECRITES[i];
    SCOPED_TRACE(t.pszNom);
    stVJDINFOFICHIER st;
    // Both spellings differ in case from the stored names, so the look-up must ignore case. The
    // record found this way is compared in full; those found by the other keys are compared by one
    // field.
    ASSERT_TRUE(cl.xbGetInfoFichier(i == 0 ? L"CLIENT" : L"facture", &st));
    VerifieTable(st, t);
    stVJDINFOFICHIER stGUID;
    ASSERT_TRUE(cl.xbGetInfoFichierGUID(sLarge(t.pszGUID).c_str(), &stGUID));
    EXPECT_EQ(stGUID.hJeton, t.hJeton);
    stVJDINFOFICHIER stJeton;
    // hJeton is an i64 and picks the look-up by identifier; a u32, as in the next look-up, picks
    // the one by index.
    ASSERT_TRUE(cl.xbGetInfoFichier(t.hJeton, &stJeton));
    EXPECT_EQ(std::wstring(stJeton.sNom.pszGet()), sLarge(t.pszNom));
    stVJDINFOFICHIER stIndice;
    ASSERT_TRUE(cl.xbGetInfoFichier(static_cast<u32>(i), &stIndice));
    EXPECT_EQ(stIndice.hJeton, t.hJeton);
    u32 oAbr = 0;
    // The abbreviations give an offset rather than a record; two spellings of one abbreviation
    // must lead to the same offset.
    ASSERT_TRUE(cl.clAbreviations().bGetOffset(sLarge(t.pszAbr).c_str(), &oAbr));
    u32 oNom = 0;
    ASSERT_TRUE(cl.clAbreviations().bGetOffset(i == 0 ? L"cli" : L"Fac", &oNom));
    EXPECT_EQ(oNom, oAbr);
  }
  // Client's items by their position, every field; Facture has none.
  stVJDINFOFICHIER st;
  ASSERT_TRUE(cl.xbGetInfoFichier(L"Client", &st));
  EXPECT_EQ(static_cast<u32>(st.stRubriques.nNombre), 2u);
  for (u32 i = 0; i < 2; ++i) {
    const STRubriqueEcrite& r = kRUBRIQUES_ECRITES[i];
    SCOPED_TRACE(r.pszNom);
    CVJDInfoRubrique clRub(&cl);
    ASSERT_TRUE(cl.xbGetInfoRubrique(st, i, &clRub));
    const stVJDTABRUB& t = clRub.stGet();
    EXPECT_EQ(t.byVersion, 19);
    EXPECT_EQ(t.hJeton, r.hJeton);
    EXPECT_EQ(t.ll3, r.ll3);
    EXPECT_EQ(std::wstring(t.sNom.pszGet()), sLarge(r.pszNom));
    EXPECT_EQ(std::wstring(t.sLibelle.pszGet()), sLarge(r.pszLibelle));
    EXPECT_EQ(std::wstring(t.szGUID), sLarge(r.pszGUID));
    EXPECT_EQ(std::wstring(t.sTexte7.pszGet()), sLarge(r.pszTexte7));
    EXPECT_EQ(t.eType, r.eType);
    EXPECT_EQ(t.w9, r.w9);
    EXPECT_EQ(t.w11, r.w11);
    EXPECT_EQ(t.wTaille, r.wTaille);
    EXPECT_EQ(t.dwSousType, r.dwSousType);
    EXPECT_EQ(t.byCache, r.byCache);
    EXPECT_EQ(t.dwFlags, r.dwFlags);
    EXPECT_EQ(t.byEntiers, r.byEntiers);
    EXPECT_EQ(t.byDecimales, r.byDecimales);
    EXPECT_EQ(t.wIndiceLogique, r.wIndiceLogique);
    EXPECT_EQ(t.wIndicePhysique, r.wIndicePhysique);
    EXPECT_EQ(t.wTypeCle, r.wTypeCle == 3 ? 1 : r.wTypeCle);
    EXPECT_EQ(t.wNbElements, r.wNbElements);
    EXPECT_EQ(t.wComposite, r.wComposite);
    EXPECT_EQ(t.w24, r.w24);
    EXPECT_EQ(t.w26, r.w26);
    EXPECT_EQ(t.byOptionsCle, r.byOptionsCle);
    EXPECT_EQ(std::wstring(t.sCheminIndex.pszGet()), sLarge(r.pszCheminIndex));
    EXPECT_EQ(std::wstring(t.sExpressionCle.pszGet()), sLarge(r.pszExpressionCle));
    // These two must stop the test if they fail: the loop below indexes both vectors up to
    // wNbElements.
    ASSERT_EQ(t.tabDefauts.size(), r.wNbElements);
    ASSERT_EQ(t.tabValDefauts.size(), r.wNbElements);
    for (std::size_t k = 0; k < r.wNbElements; ++k) {
      EXPECT_EQ(t.tabDefauts[k].bNullDefaut, r.aDefauts[k].bNull) << k;
      EXPECT_EQ(std::wstring(t.tabValDefauts[k].pszGet()), sLarge(r.aDefauts[k].pszDefaut)) << k;
      EXPECT_EQ(t.tabDefauts[k].bNotNull, r.aDefauts[k].bNotNull) << k;
      EXPECT_EQ(t.tabDefauts[k].bFormule, r.aDefauts[k].nFormule & 1) << k;
      EXPECT_EQ(t.tabDefauts[k].bFormuleUnicode, (r.aDefauts[k].nFormule >> 1) & 1) << k;
    }
    EXPECT_EQ(static_cast<i64>(t.stComposante.oOffset), -1);
    EXPECT_EQ(std::wstring(t.sExtendedInfo.pszGet()), sLarge(r.pszInfoEtendue));
    EXPECT_EQ(std::wstring(t.sTexte33.pszGet()), sLarge(r.pszTexte33));
    EXPECT_EQ(std::wstring(t.sNoteML.pszGet()), sLarge(r.pszNote));
    EXPECT_EQ(std::wstring(t.sInfoSousType.pszGet()), sLarge(r.pszInfoSousType));
    EXPECT_EQ(std::wstring(t.clNomsML.pszRecupLibelleDeLangue(LANGUE_ANGLAIS)), sLarge(r.pszNomAnglais));
    EXPECT_EQ(std::wstring(t.clLibellesML.pszRecupLibelleDeLangue(LANGUE_ANGLAIS)), sLarge(r.pszLibelleAnglais));
    EXPECT_EQ(t.nTailleIndexPartielMemo, r.nIndexPartiel);
    EXPECT_EQ(t.qw40, r.qw40);
    EXPECT_EQ(t.nIndiceType, r.nIndiceType);
    EXPECT_EQ(std::wstring(t.sExpression.pszGet()), sLarge(r.pszExpression));
  }
  {
    CVJDInfoRubrique clRub(&cl);
    // st still describes Client, whose entry holds two items: index 2 is the first beyond them,
    // though the record's own count is 3.
    EXPECT_FALSE(cl.xbGetInfoRubrique(st, 2, &clRub));
    ASSERT_TRUE(cl.xbGetInfoFichier(L"Facture", &st));
    EXPECT_FALSE(cl.xbGetInfoRubrique(st, 0, &clRub));
  }
  EXPECT_FALSE(cl.xbGetInfoFichier(L"Commande", &st));
  // The integer type chooses the key: 2 is one past the last index, while 99 is an identifier that
  // neither table has.
  EXPECT_FALSE(cl.xbGetInfoFichier(u32{2}, &st));
  EXPECT_FALSE(cl.xbGetInfoFichier(i64{99}, &st));
  // A byte changed behind the checksum: the content is refused.
  std::string sAbime = sDecode;
  // The last byte is the zero that closes the expression of Nom, and it becomes 0x40. The stored
  // sum is left as it was and no longer fits, whether that byte falls in a whole word or among the
  // leftover bytes.
  sAbime[sAbime.size() - 1] = static_cast<char>(sAbime[sAbime.size() - 1] ^ 0x40);
  const std::string cAbime = test::CodeAnalyse(sAbime);
  CSimpleBuffer clAbime(cAbime.data(), static_cast<unsigned long>(cAbime.size()));
  CVJDANALYSE clRefuse;
  const test::STErreurDe stRefus = test::stErreurDe([&] { clRefuse.xOuvreVJD(&clAbime, L"abime.vjd"); });
  EXPECT_TRUE(stRefus.bLevee);
  EXPECT_TRUE(stRefus.bAMessage(vjd::kMSG_CHECKSUM));
}

// A two-table analysis: its tables read back through every key.
TEST(AnalyseFichierRecord, TwoTableAnalysis) {
  std::string s;
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bAssembleAnalyse("version 2816\n"
                                     "table Client id=1 guid=G1 abr=CLI physique=client rubriques=3 taille=40\n"
                                     "table Facture id=2 guid=G2 abr=FAC connexion=7\n"
                                     "rubrique Client IDClient id=11 type=24 cle=3\n"
                                     "rubrique Client Nom id=12 type=2 taille=30\n",
                                     &s, &err));
  const std::string c = test::CodeAnalyse(s);
  CSimpleBuffer clContenu(c.data(), static_cast<unsigned long>(c.size()));
  CVJDANALYSE cl;
  cl.xOuvreVJD(&clContenu, L"deux.vjd");
  stVJDINFOFICHIER st;
  ASSERT_TRUE(cl.xbGetInfoFichier(L"CLIENT", &st));
  EXPECT_STREQ(st.sNomPhysique.pszGet(), L"client");
  EXPECT_EQ(st.wNbRubrique, 3);
  EXPECT_EQ(st.dwTailleEnreg, 40u);
  ASSERT_TRUE(cl.xbGetInfoFichierGUID(L"G2", &st));
  EXPECT_EQ(st.hJetonConnexion, 7);
  // As an i64 the 1 is an identifier and finds Client; as a u32, in the next look-up, it is an
  // index and finds Facture.
  ASSERT_TRUE(cl.xbGetInfoFichier(i64{1}, &st));
  EXPECT_STREQ(st.sAbr.pszGet(), L"CLI");
  ASSERT_TRUE(cl.xbGetInfoFichier(u32{1}, &st));
  EXPECT_STREQ(st.sNom.pszGet(), L"Facture");
  EXPECT_FALSE(cl.xbGetInfoFichier(u32{2}, &st));
  // The items of a table, by their index.
  ASSERT_TRUE(cl.xbGetInfoFichier(L"Client", &st));
  EXPECT_EQ(st.wNbRubrique, 3);
  CVJDInfoRubrique clRub(&cl);
  ASSERT_TRUE(cl.xbGetInfoRubrique(st, 1, &clRub));
  EXPECT_TRUE(clRub.bRempli());
  EXPECT_STREQ(clRub.stGet().sNom.pszGet(), L"Nom");
  EXPECT_EQ(clRub.stGet().wTaille, 30);
  ASSERT_TRUE(cl.xbGetInfoRubrique(st, 0, &clRub));
  EXPECT_EQ(clRub.stGet().wTypeCle, 1);
  // Index 2 fails because two items were written, whatever wNbRubrique says, and the failure
  // empties clRub, filled by the call before.
  EXPECT_FALSE(cl.xbGetInfoRubrique(st, 2, &clRub));
  EXPECT_FALSE(clRub.bRempli());
  ASSERT_TRUE(cl.xbGetInfoFichier(L"Facture", &st));
  EXPECT_FALSE(cl.xbGetInfoRubrique(st, 0, &clRub));
}

}  // namespace
}  // namespace vj
