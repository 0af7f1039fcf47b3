#include "db/manager/CParametresRZ.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "db/module/CXErrorModule7.h"
#include "tests/support/ParametresEnMemoire.h"
#include "tests/support/ParametresRZEnMemoire.h"
#include "util/crypto/CCryptRC5.h"

namespace vj {
namespace {

using test::CContexteJournal;
using test::CParametresEnMemoire;

std::wstring sCode(const std::string& s, const std::wstring& sCle) { return test::sMotDePasseParametres(s, sCle); }

class ParametresRZ : public ::testing::Test {
 protected:
  test::CParametresEnMemoire m_p;
  CContexteJournal m_ctx;
  CCryptRC5 m_clChiffre{12};
  _CXErrorModule7 m_clErreur;
  int e(unsigned nFlags) { return CParametresRZ::eInitQB(&m_p, &m_clErreur, &m_ctx, nFlags, &m_clChiffre); }
};

TEST_F(ParametresRZ, NoFileOrNoContextAnswersOneAndKeysNothing) {
  m_p.m_bDisponible = false;
  EXPECT_EQ(e(0), 1);
  EXPECT_FALSE(m_clChiffre.bAUneTable());
  m_p.m_bDisponible = true;
  EXPECT_EQ(CParametresRZ::eInitQB(&m_p, &m_clErreur, nullptr, 0, &m_clChiffre), 1);
  EXPECT_FALSE(m_clChiffre.bAUneTable());
  EXPECT_EQ(CParametresRZ::eInitQB(nullptr, &m_clErreur, &m_ctx, 0, &m_clChiffre), 1);
}

TEST_F(ParametresRZ, ZeroConnectionsAndFilesAnswerOneWithoutEngineCall) {
  m_p.m_tab[L"CONNECT"] = {{L"NBCX", L"0"}, {L"NBFILE", L"0"}};
  EXPECT_EQ(e(0), 1);
  EXPECT_TRUE(m_ctx.m_tab.empty());
  EXPECT_TRUE(m_clChiffre.bAUneTable());
}

TEST_F(ParametresRZ, ConnectionsRunFromTheHighestDownWithTheirSources) {
  m_p.m_tab[L"RPL"] = {{L"CONNECT", L"MYCNX"}};
  m_p.m_tab[L"MYCNX"] = {
      {L"NBCX", L"4"},
      {L"NOM_1", L"C1"}, {L"BASE_1", L"vornixqb7"}, {L"ADRESSE_1", L"/data/local"}, {L"LOGIN_1", L"ignored"},
      {L"NOM_2", L"C2"}, {L"BASE_2", L"SQLSRV"}, {L"ADRESSE_2", L"host"}, {L"PORT_2", L"0"},
      {L"LOGIN_2", L"u2"}, {L"DATABASE_2", L"db2"}, {L"INFOEXT_2", L"x=1"}, {L"ACCES_2", L"1"},
      {L"NOM_3", L"C3"}, {L"BASE_3", L"QBCS"}, {L"ADRESSE_3", L"srv"}, {L"PORT_3", L"4900"},
      {L"LOGIN_3", L"u3"}, {L"PWD_3", sCode("s\xE9same", L"la cle")},
      {L"NOM_4", L"C4"}, {L"BASE_4", L"QBCS"}, {L"PORT_4", L"4900"}, {L"LOGIN_4", L"u4"},  // no address: skipped
  };
  EXPECT_EQ(e(0x10), 1);
  EXPECT_EQ(m_ctx.m_tab, (std::vector<std::wstring>{
                             L"decrit C3,u3,s\u00E9same,srv:4900,,QBCS,3,",
                             L"ouvre C3",
                             L"decrit C2,u2,,host,db2,SQLSRV,1,x=1",
                             L"ouvre C2",
                             L"decrit C1,,,/data/local,,vornixqb7,3,",
                             L"ouvre C1",
                         }));
}

TEST_F(ParametresRZ, WidePasswordsFromVersionTwo) {
  std::string s;
  for (char32_t c : std::u32string(U"p\u00E9")) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((c >> (8 * i)) & 0xFF));
  }
  m_p.m_tab[L"CONNECT"] = {{L"VERSION", L"2"}, {L"NBCX", L"1"}, {L"NOM_1", L"C"}, {L"BASE_1", L"QBCS"},
                           {L"ADRESSE_1", L"a"}, {L"LOGIN_1", L"u"}, {L"PWD_1", sCode(s, L"la cle")}};
  EXPECT_EQ(e(8), 1);
  EXPECT_EQ(m_ctx.m_tab, (std::vector<std::wstring>{L"decrit C,u,p\u00E9,a,,QBCS,3,"}));
}

TEST_F(ParametresRZ, FailuresAnswerZeroOrTwoAndStopThere) {
  m_p.m_tab[L"CONNECT"] = {{L"NBCX", L"2"}, {L"NOM_1", L"C1"}, {L"BASE_1", L"VornixQB7"},
                           {L"NOM_2", L"C2"}, {L"BASE_2", L"VornixQB7"}, {L"NBFILE", L"1"}, {L"FILE_1_NAME", L"F"}};
  m_ctx.m_sEchec = L"ouvre C2";
  EXPECT_EQ(e(0x10), 2);
  EXPECT_EQ(m_ctx.m_tab.size(), 2u);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 70701u);
  m_ctx.m_tab.clear();
  m_ctx.m_sEchec = L"decrit C2";
  EXPECT_EQ(e(0), 0);
  EXPECT_EQ(m_ctx.m_tab.size(), 1u);
}

TEST_F(ParametresRZ, FilesAreRedirectedDeclaredOrCreated) {
  m_p.m_tab[L"CONNECT_MASTER_RPL"] = {
      {L"NBFILE", L"3"},
      {L"FILE_1_NAME", L"CLIENT"}, {L"FILE_1_PATH", L"/d1"}, {L"FILE_1_FIC", L"/ignored/cli.dat"},
      {L"FILE_1_PWD", sCode("mdp", L"la cle")},
      {L"FILE_2_NAME", L"COMMANDE"}, {L"FILE_2_CNX", L"C1"}, {L"FILE_2_PATH", L"/d2/"},
      {L"FILE_3_PATH", L"/d3"},  // no name: skipped
  };
  EXPECT_EQ(e(4 | 1), 1);
  EXPECT_EQ(m_ctx.m_tab, (std::vector<std::wstring>{
                             L"cnx COMMANDE,C1", L"rep COMMANDE,/d2/", L"annule COMMANDE",
                             L"declare /d2/COMMANDE.fic,COMMANDE,C1", L"rep CLIENT,/d1/", L"nom CLIENT,cli",
                             L"passe CLIENT,mdp", L"annule CLIENT", L"declare /d1/cli.dat,CLIENT,(null)"}));
  // A file served by a provider other than 1 and 12 gets no extension.
  m_ctx.m_tab.clear();
  m_ctx.m_nFournisseur = 5;
  m_p.m_tab[L"CONNECT"] = {{L"NBFILE", L"1"}, {L"FILE_1_NAME", L"T"}, {L"FILE_1_FIC", L"t.fic"}};
  EXPECT_EQ(e(8 | 1), 1);
  EXPECT_EQ(m_ctx.m_tab.back(), L"declare t,T,(null)");
  // Creation, and a failing call: 0 with the context's error and message 7089.
  m_ctx.m_tab.clear();
  m_ctx.m_sEchec = L"cree";
  EXPECT_EQ(e(8 | 2), 0);
  EXPECT_EQ(m_ctx.m_tab, (std::vector<std::wstring>{L"nom T,t", L"cree T"}));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 70701u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage() != nullptr ? m_clErreur.pszGetUserMessage() : L"")
                .find(L"execution parameter file"),
            std::wstring::npos);
}

// A declared path keeps to the directory of the section: the directory part
// of the name that stands for the physical file is dropped, whichever name
// that is.
TEST_F(ParametresRZ, DeclaredPathsStayInTheSectionsDirectory) {
  struct STCas {
    const wchar_t* pszNom;
    const wchar_t* pszFic;  // null: no FILE_1_FIC
    int nFournisseur;
    const wchar_t* pszDeclare;
  };
  const STCas tabCas[] = {
      {L"../../etc/passwd", nullptr, 1, L"declare /d/passwd.fic,../../etc/passwd,(null)"},
      {L"..\\..\\win\\ini", nullptr, 1, L"declare /d/ini.fic,..\\..\\win\\ini,(null)"},
      {L"/abs/CLIENT", nullptr, 5, L"declare /d/CLIENT,/abs/CLIENT,(null)"},
      {L"CLIENT", nullptr, 1, L"declare /d/CLIENT.fic,CLIENT,(null)"},
      {L"../CLIENT", L"../../up/cli.dat", 1, L"declare /d/cli.dat,../CLIENT,(null)"},
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(testing::Message() << std::string(c.pszNom, c.pszNom + std::wcslen(c.pszNom)));
    m_ctx.m_tab.clear();
    m_ctx.m_nFournisseur = c.nFournisseur;
    m_p.m_tab[L"CONNECT"] = {{L"NBFILE", L"1"}, {L"FILE_1_NAME", c.pszNom}, {L"FILE_1_PATH", L"/d"}};
    if (c.pszFic != nullptr) m_p.m_tab[L"CONNECT"][L"FILE_1_FIC"] = c.pszFic;
    EXPECT_EQ(e(8 | 1), 1);
    ASSERT_FALSE(m_ctx.m_tab.empty());
    EXPECT_EQ(m_ctx.m_tab.back(), c.pszDeclare);
  }
}

}  // namespace
}  // namespace vj
