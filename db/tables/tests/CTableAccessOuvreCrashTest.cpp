// The crash test of automatic creation: a child process opens missing,
// protected tables through an access of a context that creates missing
// files, reporting each open it finished, and is killed with SIGKILL at
// varied points. Every reported table must then open with its password and
// be empty; the one the kill cut either opens or is refused with an error.
#include <gtest/gtest.h>

#include <string>

#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ProcessusTest.h"

namespace vj::test {

namespace {

class CreationAutomatiqueCrash : public FichiersQB {
 protected:
  std::wstring sNom(int nTour, int n) const {
    return W((L"a" + std::to_wstring(nTour) + L"_" + std::to_wstring(n)).c_str());
  }
  // Opens that table through an access of the context; false when refused
  // (with the error's numbers when they name no half-made file, and
  // whether the data file is protected when it opened).
  static bool bOuvre(const std::wstring& sChemin, CContext* pclContexte, bool* pbVide, std::string* psErreur = nullptr,
                     bool* pbProtege = nullptr) {
    CTableDesc* pclDesc = pclDescriptionTest();
    pclDesc->dwAddRef();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    auto* pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, nullptr, pclContexte, 1, 0);
    bool bOuvert = true;
    try {
      pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, L"secret");
      if (pbVide != nullptr) *pbVide = !pclAcces->vxbHLit(1, 1, 0, false);
      if (pbProtege != nullptr) *pbProtege = pclTable->pclGetFic()->bPasswordProtected();
    } catch (const CXError& e) {
      bOuvert = false;
      if (psErreur != nullptr) *psErreur = bErreurFichierCoupe(e) ? "" : sNumerosErreur(e);
    }
    pclTable->xDeleteAllLocks(pclAcces, 11);
    delete pclAcces;
    pclTable->dwReleaseQBManager(0);
    pclDesc->dwRelease();
    return bOuvert;
  }
};

}  // namespace

TEST_F(CreationAutomatiqueCrash, ACutAutomaticCreationLeavesNoFalseTable) {
  size_t nTotal = 0;
  for (int nTour = 0; nTour < 6; ++nTour) {
    CProcessusEnfant clEnfant([&] {
      CContext clContexte(1);
      clContexte.FixeAutoCreateMode(true);
      for (int n = 0;; ++n) {
        if (!bOuvre(sNom(nTour, n), &clContexte, nullptr)) return 1;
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
    // Read back without automatic creation, so that nothing is made here.
    CContext clContexte(1);
    for (size_t n = 0; n <= nFaits; ++n) {
      bool bVide = false;
      std::string sErreur;
      bool bProtege = false;
      const bool bOuvert = bOuvre(sNom(nTour, static_cast<int>(n)), &clContexte, &bVide, &sErreur, &bProtege);
      if (n < nFaits) {
        EXPECT_TRUE(bOuvert) << nTour << " " << n;
        EXPECT_TRUE(bVide) << nTour << " " << n;
        EXPECT_TRUE(bProtege) << nTour << " " << n;
      } else if (bOuvert) {
        // The creation the kill cut: whole and protected, or refused by
        // its number.
        EXPECT_TRUE(bProtege) << nTour;
      } else {
        EXPECT_EQ(sErreur, "") << nTour;
      }
    }
  }
  EXPECT_GT(nTotal, 0u);
}

}  // namespace vj::test
