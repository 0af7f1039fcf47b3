// The crash test of a local table's creation: a child process creates
// keyed, protected tables one after another, reporting each creation it
// finished, and is killed with SIGKILL at varied points. Every reported
// table must then open with its password; the one the kill cut either opens
// or is refused with an error, never read as a table it is not.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CTableQB.h"
#include "tests/support/ProcessusTest.h"

namespace vj::test {

namespace {

CTableDesc* pclDescCreationCrash() {
  CTableDesc* pcl = pclDescriptionTest();
  pcl->dwAddRef();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  return pcl;
}

class CreationTableLocaleCrash : public FichiersQB {
 protected:
  std::wstring sNom(int nTour, int n) const {
    return W((L"t" + std::to_wstring(nTour) + L"_" + std::to_wstring(n)).c_str());
  }
};

}  // namespace

TEST_F(CreationTableLocaleCrash, ACutCreationLeavesNoTableTakenForAnother) {
  size_t nTotal = 0;
  for (int nTour = 0; nTour < 6; ++nTour) {
    CProcessusEnfant clEnfant([&] {
      CContext clContexte(1);
      CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
      for (int n = 0;; ++n) {
        CTableDesc* pclDesc = pclDescCreationCrash();
        {
          CTableQB cl(sNom(nTour, n).c_str(), 1031, 1);
          cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
          CCreateParameters st;
          st.pszPassword = L"secret";
          cl.xHCreation(&clAcces, st, nullptr);
        }
        pclDesc->dwRelease();
        CProcessusEnfant::Rapporte(n);
      }
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    // The first round waits for one finished step, however slow the machine.
    if (nTour == 0) clEnfant.bAttendRapports(1, 60000);
    clEnfant.TueDans(5 + nTour * 15);
    const size_t nFaits = clEnfant.tabRapports().size();
    nTotal += nFaits;
    CContext clContexte(1);
    CDataAccess clAcces(L"CLIENT", nullptr, &clContexte);
    for (size_t n = 0; n <= nFaits; ++n) {
      CTableDesc* pclDesc = pclDescCreationCrash();
      CTableQB cl(sNom(nTour, static_cast<int>(n)).c_str(), 1031, 1);
      cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      unsigned int nErreur = 0;
      bool bLeve = false;
      bool bCoupe = false;
      std::string sNumeros;
      try {
        cl.xHOuvre(&clAcces, IXStream::ACCESS_LECTURE_ECRITURE, L"secret", CTableQB::kOPT_VERIF_MOT_DE_PASSE);
      } catch (const CXError& e) {
        bLeve = true;
        nErreur = e.nGetUserErrorCode();
        bCoupe = bErreurFichierCoupe(e);
        sNumeros = sNumerosErreur(e);
      }
      if (n < nFaits) {
        EXPECT_FALSE(bLeve) << nTour << " " << n << " " << nErreur;
        EXPECT_TRUE(cl.pclGetFic()->bPasswordProtected()) << nTour << " " << n;
        EXPECT_EQ(cl.tabGetBTrees().size(), 1u);
      } else if (!bLeve) {
        // The creation the kill cut: opened, it is the protected table
        // with its key, whole; refused, it is named by its error.
        EXPECT_TRUE(cl.bIsOpen(&clAcces));
        EXPECT_TRUE(cl.pclGetFic()->bPasswordProtected()) << nTour;
        EXPECT_EQ(cl.tabGetBTrees().size(), 1u);
      } else {
        EXPECT_FALSE(cl.bIsOpen(&clAcces));
        EXPECT_TRUE(bCoupe) << nTour << " " << sNumeros;
      }
      pclDesc->dwRelease();
    }
  }
  EXPECT_GT(nTotal, 0u);
}

}  // namespace vj::test
