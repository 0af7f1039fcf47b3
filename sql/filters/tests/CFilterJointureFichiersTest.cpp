// The filter of a join's inner table on real files: its condition on the
// outer record's value reads the inner table through its key from the
// first outer record on, counted by the engine's records read.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "include/CompteurLecturesQB.h"
#include "tests/support/SelectSurFichiers.h"

namespace vj {
namespace {

class CFilterJointureFichiersTest : public test::CTestSelectSurFichiers {
 protected:
  static u64 s_nLus() {
    void* h = dlopen(VJ_QB_PATH, RTLD_NOW | RTLD_NOLOAD);
    auto pfn = h != nullptr ? reinterpret_cast<PFN_nGetNbEnregistrementsLus>(dlsym(h, kEXPORT_NB_ENREGISTREMENTS_LUS))
                            : nullptr;
    return pfn != nullptr ? pfn() : 0;
  }
};

TEST_F(CFilterJointureFichiersTest, TheInnerTableIsReadThroughItsKeyFromTheFirstOuterRecord) {
  // One client (id 3, one record by its key), then its three orders by the
  // key client, then the three rows read back from the snapshot: seven
  // records, where a scan of the six orders makes ten.
  const struct {
    const wchar_t* pszTexte;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT C.id, K.num FROM K JOIN C ON K.client = C.id WHERE C.id = 3", "3,103;3,104;3,105"},
      {L"SELECT C.id, K.num FROM K, C WHERE K.client = C.id AND C.id = 3", "3,103;3,104;3,105"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.pszTexte);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    const u64 n0 = s_nLus();
    ASSERT_EQ(sPrepare(st.pszTexte), "");
    EXPECT_EQ(sLignesTriees({L"id", L"num"}), st.pszAttendu);
    EXPECT_EQ(s_nLus() - n0, 7u);
  }
}

}  // namespace
}  // namespace vj
