// The crash test of a project element's saves: a child saves the element
// again and again, each save writing its number into every part, reporting
// each save that returned; it is killed with SIGKILL at varied points, or
// runs on a disk whose power is cut (tests/support/DisqueCoupable.h) after
// each of its syncs in turn and before writes drawn at random (their last
// sectors torn). The element then opens and every part holds one save's
// number: the last one acknowledged, or the one after it that the kill or
// the cut reached the end of; never a part of another save, never a torn
// part, never an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/DisqueCoupable.h"
#include "tests/support/ProcessusTest.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/tests/FichiersTest.h"

namespace vj {
namespace {

constexpr u32 kELTC_TYPE = 0x10001;
constexpr int kELTC_PARTIES = 3;
// Parts big enough for a save to take several writes.
constexpr std::size_t kELTC_TAILLE = 40000;

// Part i of save k: its number and the part's rank, repeated.
std::string sEltCPartie(std::int64_t k, int i) {
  const std::string s = "<" + std::to_string(k) + "." + std::to_string(i) + ">";
  std::string sPartie;
  while (sPartie.size() + s.size() <= kELTC_TAILLE) sPartie += s;
  return sPartie;
}

class EltProjetCrash : public test::CFichiersTest {
 protected:
  void SetUp() override {
    CFichiersTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Sauve(0, IXStream::CREATE_CREE));
  }
  // Save k of every part.
  void Sauve(std::int64_t k, IXStream::eCREATE eCreation = IXStream::CREATE_OUVRE) {
    CEltProjetFile cl(kELTC_TYPE);
    cl.SetNbPartie(kELTC_PARTIES);
    cl.xOpen(W(L"e").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             eCreation, IXStream::FLAG_AUCUN);
    for (int i = 0; i < kELTC_PARTIES; ++i) {
      const std::string s = sEltCPartie(k, i);
      CVJBuffer clBuffer;
      clBuffer.SetAll(s.data(), static_cast<unsigned long>(s.size()));
      cl.xAddPartie(i, &clBuffer, 0);
    }
    cl.Close();
  }
  // The save the element holds whole, -1 when a part belongs to another
  // save or reads torn, -2 when the element does not open or read.
  std::int64_t nLu() {
    try {
      CEltProjetFile cl(kELTC_TYPE);
      cl.xOpen(W(L"e").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
               IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
      std::int64_t k = -1;
      for (int i = 0; i < kELTC_PARTIES; ++i) {
        CSimpleBuffer clBuffer;
        cl.xGetPartie(i, &clBuffer, 0, nullptr, CEltProjetFile::LANGUE_PREFEREE_AUCUNE);
        const std::string s(static_cast<const char*>(clBuffer.pGetData()), clBuffer.nGetSize());
        if (s.size() < 2 || s[0] != '<') return -1;
        const std::int64_t kPartie = std::stoll(s.substr(1));
        if (s != sEltCPartie(kPartie, i) || (i > 0 && kPartie != k)) return -1;
        k = kPartie;
      }
      cl.Close();
      return k;
    } catch (const CXError&) {
      return -2;
    } catch (const std::exception&) {
      return -1;
    }
  }
  // The child's saves from the one the element holds on, each reported.
  int nSauveSansFin(std::int64_t nMax) {
    const std::int64_t k0 = nLu();
    if (k0 < 0) return 1;
    for (std::int64_t k = k0 + 1; k <= k0 + nMax; ++k) {
      Sauve(k);
      test::CProcessusEnfant::Rapporte(k);
    }
    return 0;
  }
};

}  // namespace

TEST_F(EltProjetCrash, AKilledSaveLeavesTheLastAcknowledgedSaveOrTheNextOneWhole) {
  std::int64_t nAcquis = 0;
  int nApres = 0;  // rounds whose element held the save the kill cut
  test::CTestCrash clCrash(43);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(20), 1, 25,
      [&](int /*nTour*/) {
        if (HasFatalFailure()) return 0;
        return nSauveSansFin(1000000);
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        if (HasFatalFailure()) return;
        if (!tabRapports.empty()) nAcquis = std::max(nAcquis, tabRapports.back());
        const std::int64_t k = nLu();
        ASSERT_GE(k, nAcquis) << nTour;
        ASSERT_LE(k, nAcquis + 1) << nTour;
        if (k > nAcquis) ++nApres;
        nAcquis = k;
      },
      1, 1);
  EXPECT_GT(nAcquis, 0);
}

// Cuts after each sync of the first saves in turn, and before writes drawn
// at random, torn or not; then once the saves are done.
TEST_F(EltProjetCrash, APowerCutLeavesTheLastAcknowledgedSaveOrTheNextOneWhole) {
  constexpr std::int64_t kSAUVES = 3;
  std::int64_t nAcquis = 0;
  unsigned int nGraine = 7;
  for (int nCas = 0; nCas < 16; ++nCas) {
    SCOPED_TRACE(nCas);
    nGraine = nGraine * 1103515245u + 12345u;
    std::vector<std::int64_t> tabRapports;
    {
      test::CProcessusEnfant cl([&] {
        test::CDisqueCoupable clDisque;
        clDisque.Suit({A("e")});
        if (nCas < 8)
          clDisque.ArmeSync(static_cast<std::uint64_t>(nCas + 1), false, 0);
        else if (nCas < 15)
          clDisque.ArmeEcriture(1 + (nGraine >> 8) % 40, (nCas & 1) != 0, nGraine);
        const int n = nSauveSansFin(kSAUVES);
        clDisque.Coupe(false, 0);
        return n;
      });
      ASSERT_TRUE(cl.bLance());
      const int n = cl.nAttend();
      EXPECT_EQ(n, 0);
      tabRapports = cl.tabRapports();
    }
    if (!tabRapports.empty()) nAcquis = tabRapports.back();
    const std::int64_t k = nLu();
    ASSERT_GE(k, nAcquis);
    ASSERT_LE(k, nAcquis + 1);
    nAcquis = k;
  }
}

}  // namespace vj
