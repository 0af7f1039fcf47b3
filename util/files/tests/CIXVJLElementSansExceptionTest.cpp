// The element stream as the machine uses it: the forms without exceptions
// answer false with the reason in the stream's error object; writing and
// opening for writing never reach the element.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/FakeVJLElement.h"
#include "util/files/CIXVJLElement.h"
#include "util/files/CMemoryStream.h"
#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

using test::bAMessage;

class ElementSansException : public test::CFichiersTest {
 protected:
  void SetUp() override {
    test::CFichiersTest::SetUp();
    m_p = new CIXVJLElement(&m_element);
    m_p->dwAddRef();
  }
  void TearDown() override {
    m_p->dwRelease();
    EXPECT_EQ(m_element.m_nReferences, 0);
    test::CFichiersTest::TearDown();
  }

  test::CFakeVJLElement m_element{L"DONNEES.FIC", "0123456789"};
  CIXVJLElement* m_p = nullptr;
};

TEST_F(ElementSansException, OpeningForWritingIsRefused) {
  for (IXStream::eACCESS e : {IXStream::ACCESS_ECRITURE, IXStream::ACCESS_LECTURE_ECRITURE}) {
    signed char bCree = 1;
    EXPECT_FALSE(m_p->bOpen(L"DONNEES.FIC", e, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN,
                            &bCree));
    EXPECT_EQ(bCree, 0);
    EXPECT_TRUE(bAMessage(*m_p->pclGetXError(), 28996));
    EXPECT_EQ(m_p->pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
    EXPECT_FALSE(m_p->bReopen(e, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN));
    EXPECT_TRUE(bAMessage(*m_p->pclGetXError(), 28996));
  }
  EXPECT_EQ(m_element.m_nOuvertures, 0);
}

TEST_F(ElementSansException, ReadingThroughTheElement) {
  errno = 0;
  ASSERT_TRUE(m_p->bOpen(L"DONNEES.FIC", IXStream::ACCESS_LECTURE, IXStream::SHARE_EXCLUSIF,
                         IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN, nullptr));
  EXPECT_EQ(errno, 17);  // the element exists
  EXPECT_EQ(m_element.m_eDernierShare, IXStream::SHARE_AUCUN);
  EXPECT_EQ(m_p->oGetSize(), 10);
  char ab[4] = {};
  u32 nLu = 0;
  ASSERT_TRUE(m_p->bRead(8, ab, 4, &nLu));  // cut at the element's end
  EXPECT_EQ(nLu, 2u);
  EXPECT_FALSE(m_p->bRead(8, ab, 4, nullptr));  // an exact read past the end
  EXPECT_TRUE(bAMessage(*m_p->pclGetXError(), 28003));
  ASSERT_TRUE(m_p->bSeek(3, IXStream::SEEK_DEBUT));
  ASSERT_TRUE(m_p->bRead(ab, 2, &nLu));
  EXPECT_EQ(ab[0], '3');
  EXPECT_EQ(m_p->pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(ElementSansException, WritingIsRefusedAndFlushingIsNot) {
  ASSERT_TRUE(m_p->bOpen(L"DONNEES.FIC", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                         IXStream::FLAG_AUCUN, nullptr));
  for (int n = 0; n < 6; ++n) {
    bool b = true;
    switch (n) {
      case 0: b = m_p->bWrite("", 0, nullptr); break;  // even nothing
      case 1: b = m_p->bWrite(0, "x", 1, nullptr); break;
      case 2: b = m_p->bSetSize(3, IXStream::GROW_TAILLE); break;
      case 3: b = m_p->bIncreaseSize(1); break;
      case 4: b = m_p->bWriteString(L"%d", 4); break;
      case 5: b = m_p->bWriteString("%d", 5); break;
    }
    EXPECT_FALSE(b) << n;
    EXPECT_TRUE(bAMessage(*m_p->pclGetXError(), 28881)) << n;
  }
  EXPECT_EQ(m_p->oGetSize(), 10);  // nothing reached the element

  // A copy into another stream is refused, with nothing reported.
  CMemoryStream* pCible = new CMemoryStream();
  pCible->dwAddRef();
  EXPECT_FALSE(m_p->bExtract(pCible, 4));
  EXPECT_EQ(m_p->pclGetXError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  pCible->dwRelease();

  m_p->Close();
  EXPECT_TRUE(m_p->bFlush());  // closed element, still true
  EXPECT_TRUE(m_p->bLockFile(0, 4));
  EXPECT_TRUE(m_p->bUnlockFile(0, 4));
}

}  // namespace
}  // namespace vj
