// The stream adapter over an element of a library file (CIXVJLElement over
// CXVJLElement), as a project element file uses it: read only, the forms
// with exceptions and the forms that answer false, reads cut or refused at
// the element's end, an element that is not there.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/errors/CXError.h"
#include "util/files/CIXVJLElement.h"
#include "util/files/CMemoryStream.h"
#include "util/platform/WinUtf8.h"
#include "vm/library/CVJLFile.h"
#include "vm/library/CXVJLElement.h"

namespace vj {
namespace {

using test::bAMessage;

// A library LIB.VJL in a folder of the test's own with two elements side by
// side: DONNEES ("0123456789") and TEXTE ("ligne 1\r\nligne 2"), and a
// stream adapter over the element asked.
class ElementVJL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    m_sDossier = m_clDossier.sChemin();
    test::CFichierBibliotheque f;
    f.nFormat = 320;
    f.Ajoute({.sNomLogique = L"DONNEES", .nType = 2, .tabLangues = {{1, "0123456789"}}});
    f.Ajoute({.sNomLogique = L"TEXTE", .nType = 2, .tabLangues = {{1, "ligne 1\r\nligne 2"}}});
    f.Ajoute({.sNomLogique = L"APRES", .nType = 2, .tabLangues = {{1, "APRES"}}});
    ASSERT_TRUE(f.bEcrit(m_sDossier + "/LIB.VJL"));
    ASSERT_TRUE(m_clVJL.bOpen(plateforme::swUTF8VersWide((m_sDossier + "/LIB.VJL").c_str()).c_str(), 0));
  }
  void TearDown() override {
    if (m_p != nullptr) m_p->dwRelease();
    m_clVJL.Close();
  }
  CIXVJLElement* pclAdaptateur(const wchar_t* pszNom) {
    CXVJLElement* pcl = m_clVJL.pclGetElementVJL(m_clVJL.pclGetIndex(pszNom, nullptr, nullptr), nullptr);
    m_p = new CIXVJLElement(pcl);
    m_p->dwAddRef();
    return m_p;
  }

  test::CDossierTemporaire m_clDossier;
  std::string m_sDossier;
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  CVJLFile m_clVJL;
  CIXVJLElement* m_p = nullptr;
};

TEST_F(ElementVJL, OpeningForWritingIsRefused) {
  CIXVJLElement* p = pclAdaptateur(L"DONNEES");
  for (IXStream::eACCESS e : {IXStream::ACCESS_ECRITURE, IXStream::ACCESS_LECTURE_ECRITURE}) {
    signed char bCree = 1;
    EXPECT_FALSE(p->bOpen(L"DONNEES", e, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, &bCree));
    EXPECT_EQ(bCree, 0);
    EXPECT_TRUE(bAMessage(*p->pclGetXError(), 28996));
    EXPECT_EQ(p->pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
    EXPECT_FALSE(p->bReopen(e, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN));
    EXPECT_TRUE(bAMessage(*p->pclGetXError(), 28996));
  }
  EXPECT_FALSE(p->bIsOpen());
}

TEST_F(ElementVJL, ReadingThroughTheElement) {
  CIXVJLElement* p = pclAdaptateur(L"DONNEES");
  errno = 0;
  ASSERT_TRUE(p->bOpen(L"DONNEES", IXStream::ACCESS_LECTURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_OUVRE_OU_CREE,
                       IXStream::FLAG_AUCUN, nullptr));
  EXPECT_EQ(errno, 17);  // the element exists
  EXPECT_EQ(p->oGetSize(), 10);
  char ab[4] = {};
  u32 nLu = 0;
  ASSERT_TRUE(p->bRead(8, ab, 4, &nLu));  // cut at the element's end, not read into the next one
  EXPECT_EQ(nLu, 2u);
  EXPECT_EQ(std::string(ab, 2), "89");
  EXPECT_FALSE(p->bRead(8, ab, 4, nullptr));  // an exact read past the end
  EXPECT_TRUE(bAMessage(*p->pclGetXError(), 28003));
  ASSERT_TRUE(p->bSeek(3, IXStream::SEEK_DEBUT));
  ASSERT_TRUE(p->bRead(ab, 2, &nLu));
  EXPECT_EQ(std::string(ab, 2), "34");
  EXPECT_FALSE(p->bSeek(10, IXStream::SEEK_DEBUT));  // a position at the end is refused
  EXPECT_TRUE(bAMessage(*p->pclGetXError(), 28005));
}

TEST_F(ElementVJL, WritingIsRefusedAndFlushingIsNot) {
  CIXVJLElement* p = pclAdaptateur(L"DONNEES");
  ASSERT_TRUE(p->bOpen(L"DONNEES", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr));
  for (int n = 0; n < 6; ++n) {
    bool b = true;
    switch (n) {
      case 0: b = p->bWrite("", 0, nullptr); break;  // even nothing
      case 1: b = p->bWrite(0, "x", 1, nullptr); break;
      case 2: b = p->bSetSize(3, IXStream::GROW_TAILLE); break;
      case 3: b = p->bIncreaseSize(1); break;
      case 4: b = p->bWriteString(L"%d", 4); break;
      case 5: b = p->bWriteString("%d", 5); break;
    }
    EXPECT_FALSE(b) << n;
    EXPECT_TRUE(bAMessage(*p->pclGetXError(), 28881)) << n;
  }
  EXPECT_EQ(p->oGetSize(), 10);  // nothing reached the element

  // A copy into another stream is refused, with nothing reported.
  CMemoryStream* pCible = new CMemoryStream();
  pCible->dwAddRef();
  p->pclGetXError()->RAZ();
  EXPECT_FALSE(p->bExtract(pCible, 4));
  EXPECT_EQ(p->pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  pCible->dwRelease();

  p->Close();
  EXPECT_TRUE(p->bFlush());  // closed element, still true
  EXPECT_TRUE(p->bLockFile(0, 4));
  EXPECT_TRUE(p->bUnlockFile(0, 4));
}

TEST_F(ElementVJL, LinesAndExceptionsStopAtTheElementsEnd) {
  CIXVJLElement* p = pclAdaptateur(L"TEXTE");
  try {
    p->xOpen(L"TEXTE", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN, nullptr);
    ADD_FAILURE() << "opened for writing";
  } catch (const CXError& cl) {
    EXPECT_TRUE(bAMessage(cl, 28996));
  }
  signed char bCree = 1;
  p->xOpen(L"TEXTE", IXStream::ACCESS_LECTURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN,
           &bCree);
  EXPECT_EQ(bCree, 0);
  EXPECT_EQ(p->xoGetSize(), 16);
  EXPECT_EQ(p->veGetAccess(), IXStream::ACCESS_LECTURE);
  char sz8[64];
  signed char bCoupe = 0;
  ASSERT_TRUE(p->xbReadLine(sz8, 64, &bCoupe, 0));
  EXPECT_STREQ(sz8, "ligne 1");
  ASSERT_TRUE(p->xbReadLine(sz8, 64, &bCoupe, 0));
  EXPECT_STREQ(sz8, "ligne 2");  // not "ligne 2APRES": the next element is not read
  EXPECT_FALSE(p->xbReadLine(sz8, 64, &bCoupe, 0));
  char ab[4];
  p->xSeek(14, IXStream::SEEK_DEBUT);
  EXPECT_THROW(p->xRead(ab, 4, nullptr), CXError);  // exact read past the end
  u32 nLu = 0;
  p->xRead(ab, 4, &nLu);
  EXPECT_EQ(nLu, 2u);
  for (int nEcriture = 0; nEcriture < 4; ++nEcriture) {
    try {
      switch (nEcriture) {
        case 0: p->xWrite("x", 1, nullptr); break;
        case 1: p->xSetSize(3, IXStream::GROW_TAILLE); break;
        case 2: p->xIncreaseSize(3); break;
        case 3: p->xWriteString(L"%d", 3); break;
      }
      ADD_FAILURE() << "written " << nEcriture;
    } catch (const CXError& cl) {
      EXPECT_TRUE(bAMessage(cl, 28881)) << nEcriture;
    }
  }
  p->Close();
  EXPECT_FALSE(p->bIsOpen());
}

TEST_F(ElementVJL, ElementThatIsNotThere) {
  // After the library closes, its element streams have no content: 1109.
  CIXVJLElement* p = pclAdaptateur(L"DONNEES");
  m_clVJL.Close();
  EXPECT_THROW(p->xOpen(L"DONNEES", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                        IXStream::FLAG_AUCUN, nullptr),
               CXError);
  EXPECT_EQ(p->pclGetXError()->nGetUserErrorCode(), 1109u);
  EXPECT_THROW(p->xoGetSize(), CXError);
}

}  // namespace
}  // namespace vj
