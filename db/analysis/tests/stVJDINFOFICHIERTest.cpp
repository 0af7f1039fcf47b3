// The table record of an analysis and its nested full-text indexes: known
// bytes, round trip at the latest version, and what older versions give.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/analysis/CVJDANALYSE.h"
#include "db/analysis/stVJDINFOFICHIER.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"

namespace vj {
namespace {

std::string Octets(CVJBuffer& cl) { return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize()); }

void Charge(CVJBufferMutex* pcl, const std::string& s) {
  pcl->SetAll(s.data(), static_cast<unsigned long>(s.size()));
}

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
  Charge(&clLu, Octets(cl).substr(1));
  stVJDINFOFICHIER lu;
  lu.Read(&clLu, 1549);
  EXPECT_EQ(lu.hJeton, st.hJeton);
  EXPECT_STREQ(lu.sVJD5Initial.pszGet(), L"old.wdd");  // a copy of the legacy path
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
  EXPECT_FALSE(cl.xbGetInfoRubrique(st, 2, &clRub));
  EXPECT_FALSE(clRub.bRempli());
  ASSERT_TRUE(cl.xbGetInfoFichier(L"Facture", &st));
  EXPECT_FALSE(cl.xbGetInfoRubrique(st, 0, &clRub));
}

}  // namespace
}  // namespace vj
