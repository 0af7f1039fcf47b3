// The C structure declarations of an analysis's tables, byte for byte: the
// identifiers with and without the case option, names outside
// Windows-1252, sized and composite-key members, the size member of binary
// items, types without a C type, and languages other than C.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "db/analysis/CAnalysis.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/files/CMemoryStream.h"

namespace vj {
namespace {

constexpr const char* kAECT_ANALYSE =
    "analyse A generation=1\n"
    "table ClientÔrder id=1 guid=0000000000000000000000000000000A\n"
    "rubrique ClientÔrder Café id=11 type=2 taille=30 libelle=Nom_du_café guid=0000000000000000000000000000000B\n"
    "rubrique ClientÔrder Code id=12 type=24 taille=8 elements=3\n"
    "rubrique ClientÔrder Photo id=13 type=28 taille=10\n"
    "rubrique ClientÔrder Étrange id=14 type=99 taille=1\n"
    "rubrique ClientÔrder Cle id=15 type=2 taille=38 composantes=0,256\n";

// The text an export writes.
class ExportC : public test::CTestAllocateurCompte {
 protected:
  std::string sExporte(const std::string& sAnalyse, int eLangage, bool bCasse) {
    CSimpleBuffer cl;
    test::SErreurAnalyse err;
    EXPECT_TRUE(test::bAssembleAnalyseCodee(sAnalyse, &cl, &err)) << err.nLigne << ": " << err.sMessage;
    auto* pclAnalyse = new CAnalysis();
    pclAnalyse->dwAddRef();
    pclAnalyse->xOpen(L"mem.vjd", nullptr, &cl, L"Memoire");
    CMemoryStream clFlux;
    clFlux.xOpen(L"", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
    pclAnalyse->xExLang_CreateStructures(&clFlux, eLangage, bCasse ? 1 : 0);
    std::string s(reinterpret_cast<const char*>(clFlux.pGetAddress()), static_cast<std::size_t>(clFlux.xoGetSize()));
    clFlux.Close();
    pclAnalyse->dwRelease();
    return s;
  }
};

}  // namespace

TEST_F(ExportC, EveryMemberAndTheCompositeKeyByteForByte) {
  const std::string s = sExporte(kAECT_ANALYSE, CAnalysis::kEXLANG_C, false);
  EXPECT_EQ(s,
            "/* ClientOrder */\r\n#pragma pack(1)\r\ntypedef struct _stClientOrder\r\n{\r\n"
            "\tchar\tCafe[30+1];\t/*Nom_du_cafe*/\r\n"
            "\t__int64\tCode[3];\r\n"
            "\tunsigned short\tDATASIZE_IN_Photo;\t/*Data size in Photo*/\r\n\tchar\tPhoto[10];\r\n"
            "Etrange;\r\n"
            "} stClientOrder, *pstClientOrder;\r\n#pragma pack()\r\n\r\n"
            "/* ClientOrder.Cle */\r\n#pragma pack(1)\r\ntypedef struct _st_ClientOrder_Cle\r\n{\r\n"
            "\tchar\tCafe[30];\t/*Nom_du_cafe*/\r\n"
            "\t__int64\tCode[3];\r\n"
            "} st_ClientOrder_Cle, *pst_ClientOrder_Cle;\r\n#pragma pack()\r\n\r\n");
}

TEST_F(ExportC, TheCaseOptionAndNamesOutsideWindows1252) {
  const std::string s = sExporte(kAECT_ANALYSE, CAnalysis::kEXLANG_C, true);
  // White space goes from identifiers, accents from identifiers and comments.
  EXPECT_EQ(CAnalysis::__xcsExLangC_FormatIdentifierTable(L"Client Order", L"G", true), "CLIENTORDER");
  EXPECT_EQ(CAnalysis::__xcsExLangC_FormatIdentifierTable(L"Client Order", L"G", false), "ClientOrder");
  EXPECT_EQ(CAnalysis::__xcsExLangC_FormatComment(L"Client Ordér"), "Client Order");
  EXPECT_EQ(CAnalysis::__xcsExLangC_FormatIdentifierItem(L"Ωmega", L"G1", false), "Item_G1");
  EXPECT_EQ(CAnalysis::__xcsExLangC_FormatComposedKeyIdentifier(L"Ω", L"G2", L"Clé", L"G3", false), "_TableG2_Cle");
  EXPECT_NE(s.find("typedef struct _stCLIENTORDER\r\n"), std::string::npos);
  EXPECT_NE(s.find("} stCLIENTORDER, *pstCLIENTORDER;"), std::string::npos);
  EXPECT_NE(s.find("\tchar\tcafe[30+1];"), std::string::npos);
  EXPECT_NE(s.find("_st_CLIENTORDER_CLE"), std::string::npos);
  const std::string sAutre = sExporte(
      "analyse A generation=1\ntable T id=1\nrubrique T Ωmega id=11 type=3 taille=2 guid=0123456789ABCDEF0123456789ABCDEF\n",
      CAnalysis::kEXLANG_C, false);
  EXPECT_NE(sAutre.find("\tshort\tItem_0123456789ABCDEF0123456789ABCDEF;\r\n"), std::string::npos) << sAutre;
}

// A caption or a name that holds the end of a comment stays inside its
// comment: the text after it is never read by the compiler as code.
TEST_F(ExportC, AnEndOfCommentInACaptionStaysInsideTheComment) {
  struct SCas {
    const wchar_t* psz;
    const char* pszAttendu;
  };
  for (const SCas& c : {SCas{L"a*/b", "a* /b"}, SCas{L"*/", "* /"}, SCas{L"x*/*/y", "x* /* /y"},
                        SCas{L"**/", "** /"}, SCas{L"a* /b", "a* /b"}, SCas{L"/* ok *", "/* ok *"},
                        SCas{L"d\u00E9but */ fin", "debut * / fin"}})
    EXPECT_EQ(CAnalysis::__xcsExLangC_FormatComment(c.psz), c.pszAttendu) << c.pszAttendu;
  const std::string s = sExporte(
      "analyse A generation=1\ntable T id=1\nrubrique T R id=11 type=3 taille=2 libelle=fin*/int_x;/*\n",
      CAnalysis::kEXLANG_C, false);
  EXPECT_NE(s.find("\tshort\tR;\t/*fin* /int_x;/**/\r\n"), std::string::npos) << s;
}

// A table of many items is exported by reading each item once: the export
// of 4,000 items and a composite key of all of them ends well within its
// alarm (the child that reads the whole table again per item does not).
TEST_F(ExportC, ATableOfManyItemsIsExportedInOnePass) {
  constexpr int kN = 4000;
  std::string sAnalyse = "analyse A generation=1\ntable T id=1\n";
  std::string sComposantes;
  for (int i = 0; i < kN; ++i) {
    sAnalyse += "rubrique T R" + std::to_string(i) + " id=" + std::to_string(100 + i) + " type=3 taille=2\n";
    sComposantes += (i == 0 ? "" : ",") + std::to_string(i * 256);
  }
  sAnalyse += "rubrique T Cle id=99 type=2 taille=8 composantes=" + sComposantes + "\n";
  EXPECT_EXIT(
      {
        alarm(10);
        const std::string s = sExporte(sAnalyse, CAnalysis::kEXLANG_C, false);
        std::size_t nMembres = 0;
        for (std::size_t n = s.find("\tshort\t"); n != std::string::npos; n = s.find("\tshort\t", n + 1)) ++nMembres;
        const bool b = nMembres == 2 * kN && s.find("\tshort\tR3999;\r\n} st_T_Cle,") != std::string::npos;
        std::_Exit(b ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A name that would not read as a C identifier is written as its GUID form,
// as a name outside Windows-1252 is: it never adds or changes declarations.
TEST_F(ExportC, NamesThatAreNoIdentifiersFallBackToTheirGUID) {
  struct SCas {
    int eForme;  // 0 table, 1 item, 2 composite key
    const wchar_t* psz;
    const wchar_t* pszGUID;
    const char* pszAttendu;
  };
  for (const SCas& c : {SCas{1, L"Prix-TTC", L"G1", "Item_G1"}, SCas{1, L"a;intb", L"G1", "Item_G1"},
                        SCas{1, L"x[9]", L"G1", "Item_G1"}, SCas{1, L"2\u00E8me", L"G1", "Item_G1"},
                        SCas{1, L"a*/b", L"G;1*/", "Item_G1"}, SCas{1, L"Stra\u00DFe", L"G1", "Stra\xDF" "e"},
                        SCas{1, L"Num_2", L"G1", "Num_2"}, SCas{0, L"Client-Order", L"G2", "Table_G2"},
                        SCas{0, L"2023Ventes", L"G2", "2023Ventes"}, SCas{2, L"Cl\u00E9-2", L"G3", "_T_ItemG3"}}) {
    std::string s;
    if (c.eForme == 0) s = CAnalysis::__xcsExLangC_FormatIdentifierTable(c.psz, c.pszGUID, false);
    if (c.eForme == 1) s = CAnalysis::__xcsExLangC_FormatIdentifierItem(c.psz, c.pszGUID, false);
    if (c.eForme == 2) s = CAnalysis::__xcsExLangC_FormatComposedKeyIdentifier(L"T", L"G0", c.psz, c.pszGUID, false);
    EXPECT_EQ(s, c.pszAttendu) << c.pszAttendu;
  }
  const std::string s = sExporte(
      "analyse A generation=1\ntable T id=1\nrubrique T a;charz[99] id=11 type=3 taille=2 guid=ABC\n",
      CAnalysis::kEXLANG_C, false);
  EXPECT_NE(s.find("{\r\n\tshort\tItem_ABC;\r\n}"), std::string::npos) << s;
}

TEST_F(ExportC, ALanguageOtherThanCWritesNothing) {
  EXPECT_EQ(sExporte(kAECT_ANALYSE, 1051, false), "");
}

}  // namespace vj
