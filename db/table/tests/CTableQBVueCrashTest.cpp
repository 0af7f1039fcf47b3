// The crash test of a table emptied for a view: a child process empties a
// protected table again and again, reporting each time it finished, and is
// killed with SIGKILL at varied points. The table must then open with its
// own password and be empty, or be refused with an error; never open under
// the view's name.
#include <gtest/gtest.h>

#include <unistd.h>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CTableQB.h"
#include "tests/support/ProcessusTest.h"

namespace vj::test {

namespace {

CTableDesc* pclDescVueCrash() {
  CTableDesc* pcl = pclDescriptionTest();
  pcl->dwAddRef();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  return pcl;
}

class VueTableLocaleCrash : public FichiersQB {};

}  // namespace

TEST_F(VueTableLocaleCrash, ACutEmptyingNeverOpensUnderTheViewsName) {
  size_t nTotal = 0;
  size_t nOuverts = 0;
  for (int nTour = 0; nTour < 5; ++nTour) {
    const std::wstring sNom = W((L"vue" + std::to_wstring(nTour)).c_str());
    CProcessusEnfant clEnfant([&] {
      CContext clContexte(1);
      CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
      CTableDesc* pclDesc = pclDescVueCrash();
      CTableQB cl(sNom.c_str(), 1031, 1);
      cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      CCreateParameters st;
      st.pszPassword = L"secret";
      cl.xHCreation(&clAcces, st, nullptr);
      // The first round pauses long after each emptying and is killed as
      // soon as it reports one, so that one kill surely falls between two
      // emptyings however slow the machine; the others are killed anywhere.
      const useconds_t nPause = nTour == 0 ? 2000000 : 2000;
      for (int n = 0;; ++n) {
        cl.xHEffaceVue(&clAcces, L"MAVUE");
        CProcessusEnfant::Rapporte(n);
        ::usleep(nPause);
      }
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    if (nTour == 0) {
      clEnfant.TueDans(60000, 1);
    } else {
      clEnfant.TueDans(5 + nTour * 15);
    }
    nTotal += clEnfant.tabRapports().size();
    CContext clContexte(1);
    CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
    for (const wchar_t* psz : {L"MAVUE", L"secret"}) {
      CTableDesc* pclDesc = pclDescVueCrash();
      CTableQB cl(sNom.c_str(), 1031, 1);
      cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      bool bOuvert = true;
      try {
        cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, psz, CTableQB::kOPT_VERIF_MOT_DE_PASSE);
      } catch (const CXError& e) {
        bOuvert = false;
        // The view's name is never the key; the own password is refused
        // only for a file the kill left damaged.
        if (std::wstring(psz) == L"secret") EXPECT_NE(e.nGetUserErrorCode(), 70407u) << nTour;
      }
      if (bOuvert) {
        EXPECT_NE(std::wstring(psz), L"MAVUE") << nTour;
        EXPECT_TRUE(cl.pclGetFic()->bPasswordProtected()) << nTour;
        EXPECT_EQ(cl._xllGetLastRecNum(), 0) << nTour;
        ++nOuverts;
      }
      pclDesc->dwRelease();
    }
  }
  EXPECT_GT(nTotal, 0u);
  // A kill between two emptyings leaves a table that opens.
  EXPECT_GT(nOuverts, 0u);
}

}  // namespace vj::test
