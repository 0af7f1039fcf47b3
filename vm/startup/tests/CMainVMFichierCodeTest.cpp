// Element code files and class description files, and the name of an
// element's code file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CVJFile.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

void U32(std::vector<u8>& v, u32 n) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(n >> (8 * i)));
}

// The 20-byte typed header of a file of that type.
std::vector<u8> Entete(u32 nType) {
  std::vector<u8> v = {'T', 'L', 'M', 0};
  U32(v, 20);
  U32(v, nType);
  v.push_back(0);
  v.push_back(0);  // minor version
  v.push_back(CVJFile::kVERSION_MAJEURE);
  v.push_back(0);  // product
  v.push_back(0);
  v.push_back(0);  // format
  v.push_back(0);
  v.push_back(0);  // reserved
  return v;
}

class FichierCode : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dossier.bCree()); }
  std::wstring Ecrit(const wchar_t* pszNom, const std::vector<u8>& v) {
    const std::wstring s = m_dossier.W(pszNom);
    std::ofstream f(std::string(s.begin(), s.end()), std::ios::binary);
    f.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
    return s;
  }
  test::CDossierTemporaire m_dossier;
};

TEST_F(FichierCode, ACodeBlockIsEverythingAfterTheHeader) {
  std::vector<u8> v = Entete(CMainVM::kTYPE_FICHIER_CODE);
  const std::wstring sVide = Ecrit(L"vide.vcw", v);
  for (u8 b : {1, 2, 3, 0xFF}) v.push_back(b);
  const std::wstring sPlein = Ecrit(L"plein.vcw", v);
  CSimpleBuffer cl;
  ASSERT_TRUE(CMainVM::s_bChargeBlocCodeFichier(sPlein.c_str(), &cl));
  ASSERT_EQ(4u, cl.nGetSize());
  EXPECT_EQ(0, std::memcmp(cl.pGetData(), "\x01\x02\x03\xFF", 4));
  // A 20-byte file: an empty block.
  ASSERT_TRUE(CMainVM::s_bChargeBlocCodeFichier(sVide.c_str(), &cl));
  EXPECT_EQ(0u, cl.nGetSize());
  // Shorter than its header, another type, missing: refused.
  EXPECT_FALSE(CMainVM::s_bChargeBlocCodeFichier(Ecrit(L"court.vcw", {'T', 'L', 'M', 0, 20}).c_str(), &cl));
  EXPECT_FALSE(CMainVM::s_bChargeBlocCodeFichier(Ecrit(L"autre.vcw", Entete(0xC0002)).c_str(), &cl));
  EXPECT_FALSE(CMainVM::s_bChargeBlocCodeFichier(m_dossier.W(L"absent.vcw").c_str(), &cl));
}

TEST_F(FichierCode, AClassDescriptionIsItsDecodedBuffer) {
  std::vector<u8> v = Entete(CMainVM::kTYPE_FICHIER_DESCRIPTION_CLASSE);
  U32(v, 0x11);
  U32(v, 3);                     // 3 + 4 bytes skipped
  for (int i = 0; i < 7; ++i) v.push_back(0xEE);
  U32(v, 5);
  for (u8 b : {'a', 'b', 'c', 'd', 'e'}) v.push_back(b);
  CSimpleBuffer cl;
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(CMainVM::s_bChargeDescriptionClasse(Ecrit(L"c.vcd", v).c_str(), &cl, &clErreur))
      << clErreur.pszGetDebugMessage();
  ASSERT_EQ(5u, cl.nGetSize());
  EXPECT_EQ(0, std::memcmp(cl.pGetData(), "abcde", 5));
  // A length past the end of the file is refused before it is read.
  std::vector<u8> vLong = v;
  vLong[20 + 8 + 7] = 6;
  EXPECT_FALSE(CMainVM::s_bChargeDescriptionClasse(Ecrit(L"long.vcd", vLong).c_str(), &cl, &clErreur));
  EXPECT_EQ(static_cast<unsigned>(ERR_VM_ELEMENT_ILLISIBLE), clErreur.nGetUserErrorCode());
  // A skip past the end too.
  std::vector<u8> vSaut = v;
  vSaut[24] = 0xF0;
  vSaut[27] = 0x7F;
  _CXErrorModule0 clErreur2;
  EXPECT_FALSE(CMainVM::s_bChargeDescriptionClasse(Ecrit(L"saut.vcd", vSaut).c_str(), &cl, &clErreur2));
  EXPECT_EQ(static_cast<unsigned>(ERR_VM_ELEMENT_ILLISIBLE), clErreur2.nGetUserErrorCode());
  // Truncated inside the two words.
  std::vector<u8> vCourt(v.begin(), v.begin() + 24);
  _CXErrorModule0 clErreur3;
  EXPECT_FALSE(CMainVM::s_bChargeDescriptionClasse(Ecrit(L"court.vcd", vCourt).c_str(), &cl, &clErreur3));
  EXPECT_EQ(clErreur3.nGetUserErrorCode(), 1024u);
}

TEST(NomFichierCode, TheCodeFileSitsNextToTheElement) {
  CTString str;
  ASSERT_TRUE(CMainVM::s_bNomFichierCode(L"/projet/fen/FEN_A.vjw", 2, str));
  EXPECT_EQ(0, std::wcsncmp(str.pszGet(), L"/projet/fen/FEN_A", 17)) << str.pszGet();
  const std::wstring s = str.pszGet();
  EXPECT_NE(std::wstring::npos, s.find(L".vcw")) << s;
  // Without directory the name stays relative to the element's own place.
  ASSERT_TRUE(CMainVM::s_bNomFichierCode(L"FEN_A.vjw", 2, str));
  EXPECT_EQ(L'F', str.pszGet()[0]);
  // A kind without code has no code file.
  EXPECT_FALSE(CMainVM::s_bNomFichierCode(L"/p/x.txt", 0x7777, str));
  EXPECT_STREQ(L"", str.pszGet());
}

}  // namespace
}  // namespace vj
