/*
 * Runs the path routines of CDiskFileChemins on names just below, at and well past 260 characters,
 * and checks that what they leave fits 260 characters and a terminator. Calls whose result is not
 * compared are there for the writes they make into the buffers, not for their answer.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "util/files/CDiskFileChemins.h"

namespace vj {
namespace {

using C = CDiskFileChemins;

// Long inputs into the 261-character buffers: the results stay inside them.
TEST(CheminsLimites, LongTextsStayInTheirBuffers) {
  for (const std::size_t n : {259u, 260u, 261u, 300u, 600u}) {
    SCOPED_TRACE(n);
    const std::wstring sLong = L"/" + std::wstring(n - 1, L'a');
    const std::wstring sLongExt = L"/d/" + std::wstring(n, L'b') + L".ext";
    wchar_t sz[C::kTailleChemin];
    wchar_t sz2[C::kTailleChemin];
    wchar_t sz3[C::kTailleChemin];
    C::StandardizeFileName(sz, (sLong + L"   ").c_str());
    EXPECT_LE(std::wcslen(sz), 260u);
    C::MakePath(sz, sLong.c_str(), sLong.c_str(), sLong.c_str());
    EXPECT_LE(std::wcslen(sz), 260u);
    C::__SplitPath<wchar_t>(sLongExt.c_str(), sz, sz2, sz3);
    EXPECT_LE(std::wcslen(sz2), 260u);
    C::__SplitPath<wchar_t>((sLong + L"/x.y").c_str(), sz, sz2);
    EXPECT_LE(std::wcslen(sz), 260u);
    // The extra last character has to be noticed only while both names fit, at 259 against 260;
    // from 260 on either answer is accepted.
    EXPECT_FALSE(C::bSameFileName(sLong.c_str(), (sLong + L"x").c_str()) && n < 260);
    C::bSameDirectoryName(sLong.c_str(), sLong.c_str());
    C::bSameDirectoryNameEx(sLong.c_str(), 1, sLong.c_str(), 1);
    C::bRelativeToFullPath(sz, (L"../" + sLong.substr(1)).c_str(), sLong.c_str(), 0);
    C::bRelativeToFullPath(sz, (L"./" + sLong.substr(1)).c_str(), sLong.c_str(), 0);
    C::bPathRelativePathTo(sz, sLong.c_str(), L"/b", 0);
    C::bPathRelativePathTo(sz, sLong.c_str(), (sLong + L"/").c_str(), 0);
    unsigned nBesoin = 0;
    // A name over 260 characters must be refused; at 259 and 260 either answer passes.
    EXPECT_FALSE(C::bGetFullPath(sz, C::kTailleChemin, sLong.c_str(), &nBesoin, nullptr) && n > 260);
    C::bGetFullPath(sz, C::kTailleChemin, sLong.substr(1).c_str(), &nBesoin, nullptr);
    C::bGetFullPath(sz, C::kTailleChemin, (L"~/" + sLong).c_str(), &nBesoin, nullptr);
    // wcsncpy puts no terminator when the source fills the count, hence the zero set by hand. The
    // 259 characters leave room for one more, less than the extension needs.
    std::wcsncpy(sz, sLong.c_str(), 259);
    sz[259] = 0;
    C::ChangeExtension(sz, C::kTailleChemin, L".abcdef");
    EXPECT_LE(std::wcslen(sz), 260u);
    C::ChangeExtension(sz, C::kTailleChemin, L"abcdef");
    EXPECT_LE(std::wcslen(sz), 260u);
    std::wcsncpy(sz, (sLong + L"/../../x/./y").c_str(), 260);
    sz[260] = 0;
    C::SimplifyPath(sz);
    C::xGetFullPath(sz);
  }
}

}  // namespace
}  // namespace vj
