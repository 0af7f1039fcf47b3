#include "util/files/CVJFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "util/files/CDiskFile.h"
#include "util/files/CMemoryStream.h"
#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

using test::bAMessage;

class VJFile : public test::CFichiersTest {
 protected:
  // A header as the bytes of a file.
  static std::string Entete(u32 nTaille, u32 nType, u8 byProduit = 0, u16 wFormat = 0) {
    std::string s("TLM", 4);
    s.append(reinterpret_cast<const char*>(&nTaille), 4);
    s.append(reinterpret_cast<const char*>(&nType), 4);
    s.append("\0\0", 2);
    s.push_back(21);
    s.push_back(static_cast<char>(byProduit));
    s.append(reinterpret_cast<const char*>(&wFormat), 2);
    s.append("\0\0", 2);
    return s;
  }

  // The message numbers of the failure of f (0 when it does not fail).
  template <typename F>
  static CXError clErreur(F&& f) {
    try {
      f();
    } catch (const CXError& e) {
      return e;
    }
    return CXError(static_cast<const _stMyModuleInfo*>(nullptr));
  }
};

TEST_F(VJFile, WrittenHeaderBytes) {
  CVJFile::s_SetCodeProduitCourant(6);
  CVJFile cl(CVJFile::kTYPE_DONNEES);
  cl.xOpen(W(L"d.fic").c_str(), static_cast<CVJFile::eFORMAT>(3), IXStream::ACCESS_LECTURE_ECRITURE,
           IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  cl.Close();
  CVJFile::s_SetCodeProduitCourant(0);
  EXPECT_EQ(Lit(A("d.fic")), Entete(20, 0x70001, 6, 3));
  EXPECT_EQ(cl.byGetCodeProduit(), 6);
  EXPECT_EQ(cl.wGetVersionMajeure(), 21);
  EXPECT_EQ(CVJFile::byGetCodeProduit(W(L"d.fic").c_str()), 6);
  EXPECT_EQ(CVJFile::byGetCodeProduit(W(L"absent").c_str()), 0);

  // Read back: the fields go to the object.
  CVJFile clLu(CVJFile::kTYPE_DONNEES);
  clLu.xOpen(W(L"d.fic").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  EXPECT_EQ(clLu.wGetFormat(), 3);
  EXPECT_EQ(clLu.byGetCodeProduit(), 6);
  EXPECT_EQ(clLu.nGetTailleEntete(), 20u);
}

TEST_F(VJFile, TypeChecks) {
  Ecrit(A("memo.fic"), Entete(20, 0x70003) + "data");
  CVJFile cl(CVJFile::kTYPE_DONNEES);
  const CXError e = clErreur([&] {
    cl.xOpen(W(L"memo.fic").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  });
  EXPECT_TRUE(bAMessage(e, CVJFile::kMSG_TYPE));
  EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"##(CVJFile)-Type demande=<458753>, type lu=<458755>##"),
            std::wstring::npos);
  EXPECT_EQ(e.dwGetSystemErrorCode(), 0u);
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_FALSE(cl.bIsOpen());
  EXPECT_EQ(cl.nGetType(), CVJFile::kTYPE_DONNEES);

  CVJFile clTous;
  clTous.xOpen(W(L"memo.fic").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
               IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  EXPECT_EQ(clTous.nGetType(), 0x70003u);
  EXPECT_EQ(clTous.oGetOffset(), 20);

  // Window files of any product.
  Ecrit(A("f259"), Entete(20, 259));
  Ecrit(A("f3"), Entete(20, 3));
  CVJFile clFenetre(CVJFile::kTYPE_FENETRE_TOUT_PRODUIT);
  clFenetre.xOpen(W(L"f259").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                  IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  EXPECT_EQ(clFenetre.nGetType(), 259u);
  CVJFile clFenetre3(CVJFile::kTYPE_FENETRE_TOUT_PRODUIT);
  EXPECT_TRUE(bAMessage(clErreur([&] {
                          clFenetre3.xOpen(W(L"f3").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
                                           IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
                        }),
                        CVJFile::kMSG_TYPE));
  // The pseudo-type is written as 2.
  CVJFile clEcrit(CVJFile::kTYPE_FENETRE_TOUT_PRODUIT);
  clEcrit.xOpen(W(L"w").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  EXPECT_EQ(clEcrit.nGetType(), 2u);
  EXPECT_EQ(Lit(A("w")), Entete(20, 2));
}

TEST_F(VJFile, DamagedHeaders) {
  struct Cas {
    const char* pszNom;
    std::string contenu;
    unsigned int nMessage;
    const wchar_t* pszDebug;
  };
  const Cas cas[] = {
      {"size 12", Entete(12, 0x70001), CVJFile::kMSG_TAILLE_ENTETE,
       L"##(CVJFile)-Taille entete attendue=<20>, Taille entete lue=<12>##"},
      {"foreign signature", "TLX" + Entete(20, 0x70001).substr(3), CVJFile::kMSG_SIGNATURE,
       L"##(CVJFile)-Signature geree=<5065812>, signature lue=<5786708>##"},
      {"empty file", "", CVJFile::kMSG_SIGNATURE, L"##(CVJFile)-Signature geree=<5065812>, signature lue=<0>##"},
      {"cut after the signature", Entete(20, 0x70001).substr(0, 12), CVJFile::kMSG_TAILLE_ENTETE,
       L"##(CVJFile)-Taille entete attendue=<20>, Taille entete lue=<12>##"},
      {"one byte short", Entete(20, 0x70001).substr(0, 19), CVJFile::kMSG_TAILLE_ENTETE,
       L"##(CVJFile)-Taille entete attendue=<20>, Taille entete lue=<19>##"},
  };
  for (const Cas& c : cas) {
    Ecrit(A("x"), c.contenu);
    CVJFile cl(CVJFile::kTYPE_DONNEES);
    const CXError e = clErreur([&] {
      cl.xOpen(W(L"x").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
               IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
    });
    EXPECT_TRUE(bAMessage(e, c.nMessage)) << c.pszNom;
    EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(c.pszDebug), std::wstring::npos)
        << c.pszNom << ": " << e.pszGetDebugMessage();
    const void* pNom = nullptr;
    ASSERT_TRUE(e.bGetInfo(CXError::EIT_SRCFILE, &pNom)) << c.pszNom;
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(pNom)), W(L"x"));
    EXPECT_FALSE(cl.bIsOpen()) << c.pszNom;
  }
  // A longer header written by a later version is skipped.
  Ecrit(A("long"), Entete(32, 0x70001) + std::string(12, 'z') + "after");
  CVJFile cl(CVJFile::kTYPE_DONNEES);
  cl.xOpen(W(L"long").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  i64 nOffset = 0;
  cl.xReadHeader(&nOffset);
  EXPECT_EQ(nOffset, 32);
}

TEST_F(VJFile, CreateIfMissingNeverRewritesAnExistingFile) {
  CVJFile cl(CVJFile::kTYPE_DONNEES);
  cl.xOpen(W(L"n.fic").c_str(), static_cast<CVJFile::eFORMAT>(2), IXStream::ACCESS_LECTURE_ECRITURE,
           IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN);
  cl.xWrite(20, "data", 4, nullptr);
  cl.Close();
  EXPECT_EQ(Lit(A("n.fic")), Entete(20, 0x70001, 0, 2) + "data");

  // Whatever the error indicator says, an existing file's header is read.
  errno = 0;
  cl.xOpen(W(L"n.fic").c_str(), static_cast<CVJFile::eFORMAT>(9), IXStream::ACCESS_LECTURE_ECRITURE,
           IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN);
  EXPECT_EQ(cl.wGetFormat(), 2);
  cl.Close();
  EXPECT_EQ(Lit(A("n.fic")), Entete(20, 0x70001, 0, 2) + "data");

  // An existing data file without a header is refused, not overwritten.
  Ecrit(A("plain.fic"), "some existing bytes");
  const CXError e = clErreur([&] {
    cl.xOpen(W(L"plain.fic").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
             IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN);
  });
  EXPECT_TRUE(bAMessage(e, CVJFile::kMSG_SIGNATURE));
  EXPECT_EQ(Lit(A("plain.fic")), "some existing bytes");

  // Reopening follows the same rule.
  cl.xOpen(W(L"n.fic").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  cl.Close();
  errno = 0;
  cl.xReopen(CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN);
  cl.Close();
  EXPECT_EQ(Lit(A("n.fic")), Entete(20, 0x70001, 0, 2) + "data");

  // Forcing writes a new header.
  cl.xOpenEx(W(L"n.fic").c_str(), static_cast<CVJFile::eFORMAT>(5), IXStream::ACCESS_LECTURE_ECRITURE,
             IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, 1);
  cl.Close();
  EXPECT_EQ(Lit(A("n.fic")), Entete(20, 0x70001, 0, 5) + "data");
}

TEST_F(VJFile, HeaderInAMemoryStream) {
  CMemoryStream* p = new CMemoryStream();
  CVJFile cl(p, CVJFile::kTYPE_INDEX);
  cl.xOpen(L"mem", CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  EXPECT_EQ(cl.xoGetSize(), 20);
  i64 nOffset = 0;
  cl.xReadHeader(&nOffset);
  EXPECT_EQ(nOffset, 20);
  CVJFile::_stENTETE_FICHIER_VORNIX st{};
  nOffset = 20;
  cl.xWriteHeaderEx(&nOffset, &st);
  EXPECT_EQ(nOffset, 40);
  EXPECT_EQ(st.nType, CVJFile::kTYPE_INDEX);
  EXPECT_EQ(st.byVersionMajeure, 21);
  EXPECT_EQ(st.nTailleEntete, 20u);
}

TEST_F(VJFile, TypeOfAFileOfUnknownKind) {
  Ecrit(A("vide"), "");
  Ecrit(A("texte.txt"), "This is a text file, long enough for a header.");
  Ecrit(A("x.FTX"), Entete(20, 0x70002));
  Ecrit(A("x.ndx"), Entete(20, 0x70002));
  Ecrit(A("court"), "TLM");
  EXPECT_EQ(CVJFile::xdwIdFichierInconnu(W(L"vide").c_str()), 0u);
  EXPECT_EQ(CVJFile::xdwIdFichierInconnu(W(L"texte.txt").c_str()), 0u);
  EXPECT_EQ(CVJFile::xdwIdFichierInconnu(W(L"court").c_str()), 0u);
  EXPECT_EQ(CVJFile::xdwIdFichierInconnu(W(L"x.FTX").c_str()), 0x70006u);
  EXPECT_EQ(CVJFile::xdwIdFichierInconnu(W(L"x.ndx").c_str()), 0x70002u);
  // A file that cannot be opened is the stream's failure.
  EXPECT_THROW(CVJFile::xdwIdFichierInconnu(W(L"absent").c_str()), CXError);
}

TEST(VJFileTables, ProductsAndTypes) {
  EXPECT_STREQ(CVJFile::s_pszVerNomProduit(7), L"Vornix");
  EXPECT_STREQ(CVJFile::s_pszVerNomProduit(6), L"Vornix Mobile");
  EXPECT_STREQ(CVJFile::s_pszVerNomProduit(15), L"RZ Cloud");
  EXPECT_STREQ(CVJFile::s_pszVerNomProduit(20), L"VJEtat Utilisateur");
  EXPECT_STREQ(CVJFile::s_pszVerNomProduit(30), L"Sylvek");

  for (u32 n : {1u, 65543u, 0x60001u, 0x70001u, 0x70006u, 0x80002u, 0xA0001u, 0xB0005u, 0xC0001u, 0xD0006u,
                0xE0003u, 0xF0002u, 0x100001u, 0x110005u, 0x120001u, 0x130001u, 0x160001u}) {
    EXPECT_TRUE(CVJFile::bIdReconnu(n)) << n;
  }
  for (u32 n : {0u, 65544u, 0x70000u, 0x70007u, 0xB0006u, 0xE0004u, 0x110006u, 0x140001u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(CVJFile::bIdReconnu(n)) << n;
  }
  for (u32 n : {1u, 257u, 4097u, 65537u}) EXPECT_TRUE(CVJFile::s_bIsProjet(n));
  EXPECT_FALSE(CVJFile::s_bIsProjet(2));
  for (u32 n : {2u, 8u, 18u, 20u, 258u, 259u, 260u, 261u}) EXPECT_TRUE(CVJFile::s_bTypeFenetreToutProduit(n, nullptr));
  EXPECT_FALSE(CVJFile::s_bTypeFenetreToutProduit(3, nullptr));
  EXPECT_TRUE(CVJFile::s_bTypeCompatible(259, 8, nullptr));
  EXPECT_TRUE(CVJFile::s_bTypeCompatible(5, 5, nullptr));
  EXPECT_FALSE(CVJFile::s_bTypeCompatible(8, 259, nullptr));
  EXPECT_FALSE(CVJFile::s_bTypeCompatible(258, 8, nullptr));
  EXPECT_EQ(CVJFile::s_dwMigreTypeFenetreMobile(261), 20u);
  EXPECT_EQ(CVJFile::s_dwMigreTypeFenetreMobile(262), 262u);
}

}  // namespace
}  // namespace vj
