// The typed header through the file forms without exceptions, and the file
// facade's forms: false where the x twins throw, the reason in the stream's
// error object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/Octets.h"
#include "util/files/CDiskFile.h"
#include "util/files/CMemoryStream.h"
#include "util/files/CVJFile.h"
#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

using test::bAMessage;

class VJFileSansException : public test::CFichiersTest {
 protected:
  // The 20 bytes of a header with the given size and type.
  static std::string Entete(u32 nTaille, u32 nType) {
    CVJFile::_stENTETE_FICHIER_VORNIX st{};
    std::memcpy(st.abySignature, CVJFile::kSIGNATURE, 4);
    st.nTailleEntete = nTaille;
    st.nType = nType;
    st.byVersionMajeure = CVJFile::kVERSION_MAJEURE;
    u8 aby[20];
    st.EncodeTo(aby);
    return std::string(reinterpret_cast<const char*>(aby), 20);
  }
};

TEST_F(VJFileSansException, HeaderWrittenAndReadBack) {
  CVJFile::s_SetCodeProduitCourant(6);
  CVJFile cl(CVJFile::kTYPE_FENETRE_TOUT_PRODUIT);  // written as 2
  ASSERT_TRUE(cl.bOpen(W(L"f.vjw").c_str(), static_cast<CVJFile::eFORMAT>(0x0102), IXStream::ACCESS_LECTURE_ECRITURE,
                       IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN));
  cl.Close();
  CVJFile::s_SetCodeProduitCourant(0);
  const std::string s = Lit(A("f.vjw"));
  EXPECT_EQ(test::Hex(s.data(), s.size()), "54 4C 4D 00 14 00 00 00 02 00 00 00 00 00 15 06 02 01 00 00");

  CVJFile clLu(CVJFile::kTYPE_FENETRE_TOUT_PRODUIT);
  ASSERT_TRUE(clLu.bOpen(W(L"f.vjw").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                         IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN));
  EXPECT_EQ(clLu.nGetType(), 2u);
  EXPECT_EQ(clLu.wGetFormat(), 0x0102);
  EXPECT_EQ(clLu.byGetCodeProduit(), 6);
}

TEST_F(VJFileSansException, HeaderChecks) {
  const struct {
    std::string sOctets;
    u32 nAttendu;
    bool bAccepte;
    unsigned nMessage;
    u32 nTypeFinal;
    i64 nOffsetFinal;
  } cas[] = {
      {Entete(20, 18), CVJFile::kTYPE_FENETRE_TOUT_PRODUIT, true, 0, 18, 20},  // any window kind
      {Entete(20, 3), CVJFile::kTYPE_FENETRE_TOUT_PRODUIT, false, 28259, 0, 0},
      {Entete(20, 0x70003), CVJFile::kTYPE_TOUS, true, 0, 0x70003, 20},
      {Entete(20, 0x70003), CVJFile::kTYPE_DONNEES, false, 28259, 0, 0},
      {Entete(19, 0x70001), CVJFile::kTYPE_DONNEES, false, 28011, 0, 0},
      {Entete(28, 0x70001) + std::string(8, 'x'), CVJFile::kTYPE_DONNEES, true, 0, 0x70001, 28},  // skipped
      {"XLM" + Entete(20, 1).substr(3), CVJFile::kTYPE_TOUS, false, 28555, 0, 0},
      {Entete(20, 1).substr(0, 12), CVJFile::kTYPE_TOUS, false, 28011, 0, 0},  // cut inside the header
  };
  for (const auto& c : cas) {
    Ecrit(A("h.dat"), c.sOctets);
    CVJFile cl(c.nAttendu);
    ASSERT_TRUE(cl.CXFile::bOpen(W(L"h.dat").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                                 IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
    i64 nOffset = 0;
    EXPECT_EQ(cl.bReadHeader(&nOffset), c.bAccepte) << c.nMessage;
    if (c.bAccepte) {
      EXPECT_EQ(cl.nGetType(), c.nTypeFinal);
      EXPECT_EQ(nOffset, c.nOffsetFinal);
    } else {
      EXPECT_TRUE(bAMessage(*cl.pclGetXError(), c.nMessage)) << c.nMessage;
      EXPECT_EQ(cl.pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
      const void* p = nullptr;
      ASSERT_TRUE(cl.pclGetXError()->bGetInfo(CXError::EIT_SRCFILE, &p));
      EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(p)), W(L"h.dat"));
    }
  }
  // A refused header on open closes the file.
  Ecrit(A("h.dat"), Entete(19, 0x70001));
  CVJFile cl(CVJFile::kTYPE_DONNEES);
  EXPECT_FALSE(cl.bOpen(W(L"h.dat").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                        IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN));
  EXPECT_TRUE(bAMessage(*cl.pclGetXError(), 28011));
  EXPECT_FALSE(cl.bIsOpen());
  // Without a stream there is nothing to read.
  CVJFile clSans(CVJFile::kTYPE_TOUS);
  i64 nOffset = 0;
  EXPECT_FALSE(clSans.bReadHeader(&nOffset));
  EXPECT_FALSE(clSans.bReopen(CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                              IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN));
}

TEST_F(VJFileSansException, TypeOfAFileOfUnknownKind) {
  Ecrit(A("texte.FTX"), Entete(20, 0x70002));
  Ecrit(A("cle.ndx"), Entete(20, 0x70002));
  Ecrit(A("court"), "TLM");
  Ecrit(A("autre"), std::string(20, 'a'));
  EXPECT_EQ(CVJFile::dwIdFichierInconnu(W(L"texte.FTX").c_str()), 0x70006u);
  EXPECT_EQ(CVJFile::dwIdFichierInconnu(W(L"cle.ndx").c_str()), 0x70002u);
  EXPECT_EQ(CVJFile::dwIdFichierInconnu(W(L"court").c_str()), 0u);
  EXPECT_EQ(CVJFile::dwIdFichierInconnu(W(L"autre").c_str()), 0u);
  EXPECT_EQ(CVJFile::dwIdFichierInconnu(W(L"absent").c_str()), 0xFFFFFFFFu);
  // An open stream, read where it stands.
  CMemoryStream* p = new CMemoryStream();
  p->dwAddRef();
  const std::string s = Entete(20, 4097);
  std::string sCopie = s;
  ASSERT_TRUE(p->bAssociate(reinterpret_cast<u8*>(sCopie.data()), 20));
  ASSERT_TRUE(p->bOpen(nullptr, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr));
  EXPECT_EQ(CVJFile::dwIdFichierInconnu(p, nullptr), 4097u);
  p->dwRelease();
}

TEST(VJFileExtensions, OfEachKindOfElement) {
  const struct {
    u32 nType;
    const wchar_t* psz;
  } cas[] = {{1, L".vjp"},       {4097, L".vjp"},    {2, L".vjw"},  {8, L".vjw"},    {3, L".vje"},    {4, L".vjc"},
             {5, L".vjr"},       {7, L".vjg"},       {17, L".vxt"}, {18, L".vjt"},   {21, L".vte"},   {22, L".vjsdl"},
             {23, L".vpa"},      {24, L".vjxsd"},    {26, L".vjqtx"}, {27, L".vgsdl"}, {257, L".vpp"}, {258, L".vpw"},
             {259, L".vpw"},     {260, L".vpt"},     {0x10001, L".vwp"}, {0x10002, L".vwh"}, {0x10006, L".vwh"},
             {0x10005, L".vwt"}, {6, L""},           {0, L""},      {0x70001, L""}};
  for (const auto& c : cas) EXPECT_STREQ(CVJFile::s_pszGetExtensionObjet(c.nType), c.psz) << c.nType;
}

TEST_F(VJFileSansException, FacadeForms) {
  CXFile clSans;  // no stream: nothing to do
  char sz[8];
  EXPECT_FALSE(clSans.bRead(sz, 1, nullptr));
  EXPECT_FALSE(clSans.bSeek(0, IXStream::SEEK_DEBUT));
  EXPECT_EQ(clSans.oGetSize(), -1);
  EXPECT_FALSE(clSans.bWriteLine("x"));

  CXFile cl;  // the disk file is made on the first open
  ASSERT_TRUE(cl.bOpen(W(L"l.txt").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr));
  ASSERT_TRUE(cl.bWriteLine("ab"));
  ASSERT_TRUE(cl.bWriteLine(L"c"));
  ASSERT_TRUE(cl.bWriteString("%d", 7));
  const std::string s = Lit(A("l.txt"));
  EXPECT_EQ(test::Hex(s.data(), s.size()), "61 62 0D 0A 63 00 00 00 0D 00 00 00 0A 00 00 00 37");
  EXPECT_EQ(cl.oGetSize(), 17);
  ASSERT_TRUE(cl.bSeek(0, IXStream::SEEK_DEBUT));
  ASSERT_TRUE(cl.bReadLine(sz, 8, nullptr, 0));
  EXPECT_STREQ(sz, "ab");
  EXPECT_FALSE(cl.bSetSize(3, static_cast<IXStream::eGROW>(5)));

  // A copy asked for more than remains copies what there is.
  CXFile clCible;
  ASSERT_TRUE(clCible.bOpen(W(L"c.txt").c_str(), IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN,
                            IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr));
  ASSERT_TRUE(cl.bSeek(13, IXStream::SEEK_DEBUT));
  EXPECT_TRUE(cl.bExtract(&clCible, 1000));
  EXPECT_EQ(Lit(A("c.txt")), std::string("\0\0\0" "7", 4));

  // Failures: a read-only file refuses writes, with its message.
  cl.Close();
  ASSERT_TRUE(cl.bOpen(W(L"l.txt").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr));
  EXPECT_FALSE(cl.bWriteLine("x"));
  EXPECT_TRUE(bAMessage(*cl.pclGetXError(), 28008));
  EXPECT_FALSE(cl.bOpen(W(L"absent/x").c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                        IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
  EXPECT_TRUE(bAMessage(*cl.pclGetXError(), 28139));
  EXPECT_TRUE(cl.bSetNameForError(L"NOM"));
}

}  // namespace
}  // namespace vj
