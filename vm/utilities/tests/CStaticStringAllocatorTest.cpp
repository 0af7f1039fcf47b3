// Copies of texts in an allocator's memory: none for an empty text, the
// text and its terminator otherwise; a constructed buffer of n + 1
// characters, recorded, none below one character or when memory is refused.
#include <gtest/gtest.h>

#include "vm/utilities/CBlocMemoire.h"
#include "vm/utilities/CStaticStringAllocator.h"

namespace vj {
namespace {

class CAllocateurRefuse final : public IAllocator {
 public:
  void* vAllocate(unsigned long) override { return nullptr; }
  void vRelease(void*) override {}
};

TEST(CStaticStringAllocator, AllocCopiesATextWithItsTerminatorAndNothingForAnEmptyOne) {
  CBlocMemoire clBloc;
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  CStaticStringAllocator::Alloc(&psz, L"Texte", &clBloc);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"Texte");
  for (const wchar_t* pszVide : {static_cast<const wchar_t*>(nullptr), L""}) {
    wchar_t* p = reinterpret_cast<wchar_t*>(1);
    CStaticStringAllocator::Alloc(&p, pszVide, &clBloc);
    EXPECT_EQ(p, nullptr);
  }
  CAllocateurRefuse clRefuse;
  CStaticStringAllocator::Alloc(&psz, L"Texte", &clRefuse);
  EXPECT_EQ(psz, nullptr);
}

TEST(CStaticStringAllocator, TheConstructedBufferHasRoomForItsTerminatorAndIsRecorded) {
  CBlocMemoire clBloc;
  CStaticStringAllocator cl(&clBloc);
  wchar_t* psz = cl.vpszConstruit(3);
  ASSERT_NE(psz, nullptr);
  EXPECT_EQ(cl.pszGetConstruit(), psz);
  EXPECT_STREQ(psz, L"");
  psz[0] = L'a', psz[1] = L'b', psz[2] = L'c';
  EXPECT_STREQ(psz, L"abc");  // the fourth character is still the terminator
  EXPECT_EQ(cl.vpszConstruit(0), nullptr);
  EXPECT_EQ(cl.pszGetConstruit(), nullptr);
  CAllocateurRefuse clRefuse;
  CStaticStringAllocator clSans(&clRefuse);
  EXPECT_EQ(clSans.vpszConstruit(5), nullptr);
}

}  // namespace
}  // namespace vj
