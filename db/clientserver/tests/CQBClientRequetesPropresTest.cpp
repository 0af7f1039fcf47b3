// The requests of the engine's own server layer: the bytes each one sends,
// and the description a reply carries.
#include <gtest/gtest.h>

#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// A reply body whose part 0 holds those bytes.
std::vector<u8> QBCRPT_Corps(const std::vector<u8>& tabPartie) {
  // The order matters: serialisation is opened, the part's buffer is borrowed from the body and
  // filled, the part is closed, then the body is ended. Only after that are the bytes read.
  CCorpsClientServeur cl;
  cl.InitSerialisation();
  CVJBuffer* p = cl.pclGetBufferPourAjoutPartie();
  // With no bytes the part is still opened and closed, which gives a body holding an empty part
  // and not a body without parts.
  if (!tabPartie.empty()) p->Set(tabPartie.data(), static_cast<unsigned long>(tabPartie.size()));
  EXPECT_TRUE(cl.bFinBufferPourAjoutPartie());
  EXPECT_TRUE(cl.bTermineSerialisation());
  // The bytes are copied out, because the body and its buffers go when the function returns.
  return {cl.clGetCorps().pGetBuffer(), cl.clGetCorps().pGetBuffer() + cl.clGetCorps().dwGetSize()};
}

// Gives the serialised bytes of a table description that has only a logical name, written for the
// features that pi reports.
std::vector<u8> QBCRPT_Description(const IFoncSupported* pi, const wchar_t* pszNom) {
  auto* pcl = new CTableDesc();
  // This reference is the one that dwRelease gives back once the bytes are written.
  pcl->dwAddRef();
  pcl->xSetLogicalName(pszNom);
  CVJBuffer cl;
  EXPECT_TRUE(pcl->bSerializeCS(&cl, pi, 0));
  pcl->dwRelease();
  return {cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()};
}

}  // namespace

TEST(RequetesPropresServeur, EachRequestSendsItsNumberAndFields) {
  test::CCanalServeurScripte cl;
  // One reply for each of the five calls below; the calls stand in the same order as the rows of
  // tabAttendus, which are matched to them by index.
  for (int i = 0; i < 5; ++i) cl.AjouteReponse(test::STReponseScriptee{});
  _CXErrorModule7 e;
  CVJBuffer clReponse;
  EXPECT_EQ(cl.dwHAnnuleAlias(nullptr, 7, L"Al", &e), CQBClient::kSTATUT_SUCCES);
  EXPECT_EQ(cl.dwCancelAllAlias(7, &e), CQBClient::kSTATUT_SUCCES);
  // The null text must still take its place in the body: it goes as a single 0, where L"N" before
  // it goes as 1, 'N', 0. Without that byte the reader would take L"C" for the missing text.
  EXPECT_EQ(cl.dwHDeclareExterne(nullptr, 7, L"S", L"N", nullptr, L"C", &clReponse, &e), CQBClient::kSTATUT_SUCCES);
  // No context id starts the two description requests. Here the body opens with the first text,
  // and the number 3 ends it on four bytes.
  EXPECT_EQ(cl.dwGetExternalTableDescEx(nullptr, L"T", L"P", 3, &clReponse, &e), CQBClient::kSTATUT_SUCCES);
  EXPECT_EQ(cl.dwGetExternalTableDescNoSession(L"B", nullptr, &clReponse, &e), CQBClient::kSTATUT_SUCCES);
  struct STAttendu {
    u32 nCode;
    std::vector<u8> tab;
  };
  const STAttendu tabAttendus[] = {
      {CQBClient::kREQUETE_ANNULE_ALIAS, {7, 0, 0, 0, 1, 'A', 'l', 0}},
      {CQBClient::kREQUETE_ANNULE_TOUS_ALIAS, {7, 0, 0, 0}},
      {CQBClient::kREQUETE_DECLARE_EXTERNE, {7, 0, 0, 0, 1, 'S', 0, 1, 'N', 0, 0, 1, 'C', 0}},
      {CQBClient::kREQUETE_DESCRIPTION_EXTERNE, {1, 'T', 0, 1, 'P', 0, 3, 0, 0, 0}},
      {CQBClient::kREQUETE_DESCRIPTION_EXTERNE_SANS_SESSION, {1, 'B', 0, 0}},
  };
  // Stops the test on a wrong count, since the loop below indexes five requests without another
  // check.
  ASSERT_EQ(cl.m_tabRequetes.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(cl.m_tabRequetes[i].nCode, tabAttendus[i].nCode) << i;
    EXPECT_EQ(cl.m_tabRequetes[i].tabParties[0], tabAttendus[i].tab) << i;
  }
  // Our own numbers meet none of the fixed protocol's (all below 2000).
  for (const STAttendu& st : tabAttendus) EXPECT_GT(st.nCode, 2000u);
}

// The cancel of a declaration whose database goes is the server's request
// 1012: the context, then the name.
TEST(RequetesPropresServeur, TheCancelOfADeclarationSendsTheContextAndTheName) {
  test::CCanalServeurScripte cl;
  cl.AjouteReponse(test::STReponseScriptee{});
  _CXErrorModule7 e;
  // The number 1012 is written out below and not taken from a constant, so renumbering the request
  // in the client makes this test fail.
  EXPECT_EQ(cl.dwAnnuleDeclaration(7, L"Vue", &e), CQBClient::kSTATUT_SUCCES);
  ASSERT_EQ(cl.m_tabRequetes.size(), 1u);
  EXPECT_EQ(cl.m_tabRequetes[0].nCode, 1012u);
  EXPECT_EQ(cl.m_tabRequetes[0].tabParties[0], (std::vector<u8>{7, 0, 0, 0, 1, 'V', 'u', 'e', 0}));
}

// A good body is read first, then six bad ones made from the same bytes. The reader must give
// either a whole description or null with error 72326, with nothing in between.
TEST(RequetesPropresServeur, AReplyGivesItsDescriptionOrIsRefused) {
  const test::FakeFoncSupported clPeer;
  const std::vector<u8> tabDesc = QBCRPT_Description(&clPeer, L"EMP");
  std::vector<u8> tab = QBCRPT_Corps(tabDesc);
  _CXErrorModule7 e;
  // The description comes back with a reference that the caller has to release.
  CTableDesc* pcl = CQBClient::s_pclLitDescriptionReponse(&clPeer, tab.data(), tab.size(), 32, &e);
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetLogicalName(), L"EMP");
  pcl->dwRelease();
  // The object must use up its part exactly: one byte more is refused just as one byte less is.
  // Both parts are wrapped in well-formed bodies, so the refusal comes from the description and
  // not from the body around it.
  std::vector<u8> tabPlus = tabDesc;
  tabPlus.push_back(0);
  std::vector<u8> tabCoupe(tabDesc.begin(), tabDesc.end() - 1);
  const std::vector<std::vector<u8>> tabMauvais = {
      {},                          // no body
      QBCRPT_Corps({}),            // an empty part
      QBCRPT_Corps({0}),           // no object
      QBCRPT_Corps(tabPlus),       // bytes after it
      QBCRPT_Corps(tabCoupe),      // cut short
      {tab.begin(), tab.end() - 1} // the body cut short
  };
  for (std::size_t i = 0; i < tabMauvais.size(); ++i) {
    // A new error for each case, so that a code left by the case before cannot pass for this
    // one's.
    _CXErrorModule7 e2;
    // For the first case the size is 0 and data() may be null, so the reader has to refuse on the
    // size without touching the pointer.
    EXPECT_EQ(CQBClient::s_pclLitDescriptionReponse(&clPeer, tabMauvais[i].data(), tabMauvais[i].size(), 32, &e2),
              nullptr)
        << i;
    EXPECT_EQ(e2.nGetUserErrorCode(), 72326u) << i;
  }
}

}  // namespace vj
