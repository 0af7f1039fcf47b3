// A name held in place up to its room and in a block past it: every text
// whole and terminated through copies, moves, swaps and assignments between
// the two storages, a moved name left empty.
#include "util/strings/CNomCourt.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>

namespace vj {
namespace {

std::wstring Texte(const CNomCourt& cl) {
  EXPECT_EQ(std::wcslen(cl.c_str()), cl.size());
  EXPECT_EQ(cl.sv().data(), cl.c_str());
  return std::wstring(cl.sv());
}

const std::wstring kTEXTES[] = {L"",
                                L"A",
                                L"ville",
                                std::wstring(CNomCourt::kEN_PLACE, L'K'),
                                std::wstring(CNomCourt::kEN_PLACE + 1, L'L'),
                                std::wstring(300, L'M')};

TEST(NomCourt, ANameIsHeldInPlaceUpToItsRoomAndInABlockPastIt) {
  for (const std::wstring& s : kTEXTES) {
    const CNomCourt cl(s);
    EXPECT_EQ(Texte(cl), s);
    EXPECT_EQ(cl.bLong(), s.size() > CNomCourt::kEN_PLACE) << s.size();
    EXPECT_EQ(cl.empty(), s.empty());
    EXPECT_TRUE(cl == std::wstring_view(s));
    // From a C string, the same.
    EXPECT_EQ(Texte(CNomCourt(s.c_str())), s);
    CNomCourt clCopie(cl);
    EXPECT_EQ(Texte(clCopie), s);
    if (cl.bLong()) EXPECT_NE(clCopie.c_str(), cl.c_str());
    const wchar_t* pBloc = clCopie.c_str();
    CNomCourt clDeplace(std::move(clCopie));
    EXPECT_EQ(Texte(clDeplace), s);
    // A block changes holder; a text in place is copied.
    EXPECT_EQ(clDeplace.c_str() == pBloc, cl.bLong());
    EXPECT_EQ(Texte(clCopie), L"");  // NOLINT: read after the move on purpose
    EXPECT_FALSE(clCopie.bLong());
  }
  EXPECT_EQ(Texte(CNomCourt(static_cast<const wchar_t*>(nullptr))), L"");
  EXPECT_EQ(Texte(CNomCourt()), L"");
}

TEST(NomCourt, AssignmentsAndSwapsBetweenBothStoragesKeepEachText) {
  for (const std::wstring& s : kTEXTES) {
    for (const std::wstring& sAutre : kTEXTES) {
      CNomCourt clA(s);
      CNomCourt clB(sAutre);
      clA.swap(clB);
      EXPECT_EQ(Texte(clA), sAutre);
      EXPECT_EQ(Texte(clB), s);
      clA = clB;
      EXPECT_EQ(Texte(clA), s);
      EXPECT_EQ(Texte(clB), s);
      CNomCourt clC(sAutre);
      clA = std::move(clC);
      EXPECT_EQ(Texte(clA), sAutre);
      EXPECT_EQ(Texte(clC), L"");  // NOLINT: read after the move on purpose
      clA = sAutre.c_str();
      EXPECT_EQ(Texte(clA), sAutre);
      EXPECT_EQ(clA.bLong(), sAutre.size() > CNomCourt::kEN_PLACE) << s.size() << " then " << sAutre.size();
      clB = static_cast<const wchar_t*>(nullptr);
      EXPECT_EQ(Texte(clB), L"");
      clA.clear();
      EXPECT_EQ(Texte(clA), L"");
      EXPECT_FALSE(clA.bLong());
    }
    // Given its own text, and itself.
    CNomCourt cl(s);
    cl = cl.c_str();
    EXPECT_EQ(Texte(cl), s);
    cl = cl;
    EXPECT_EQ(Texte(cl), s);
    // The tail of its own text.
    if (s.size() > 1) {
      cl = cl.c_str() + 1;
      EXPECT_EQ(Texte(cl), s.substr(1));
    }
  }
}

TEST(NomCourt, ANameHeldInPlaceIsCopiedAndMovedWithItsTextAloneWhateverItsRoomHeldBefore) {
  // Each text written in place over each longer one (the room keeps the
  // older characters past the terminator): a copy, a copy assigned, a
  // move and a move assigned give the text alone; then the room's limit,
  // a text of its size and one past it over a name in a block.
  for (const std::wstring& sAvant : kTEXTES) {
    for (const std::wstring& s : kTEXTES) {
      if (s.size() >= sAvant.size() || sAvant.size() > CNomCourt::kEN_PLACE) continue;
      CNomCourt cl(sAvant);
      cl = s.c_str();
      ASSERT_FALSE(cl.bLong());
      EXPECT_EQ(Texte(cl), s);
      const CNomCourt clCopie(cl);
      EXPECT_EQ(Texte(clCopie), s);
      CNomCourt clAssigne(L"autre");
      clAssigne = cl;
      EXPECT_EQ(Texte(clAssigne), s);
      CNomCourt clDeplace(std::move(cl));
      EXPECT_EQ(Texte(clDeplace), s);
      CNomCourt clDeplaceAssigne(std::wstring(40, L'B'));
      clDeplaceAssigne = std::move(clDeplace);
      EXPECT_EQ(Texte(clDeplaceAssigne), s);
      EXPECT_FALSE(clDeplaceAssigne.bLong());
    }
  }
  for (const std::size_t n : {CNomCourt::kEN_PLACE, CNomCourt::kEN_PLACE + 1}) {
    CNomCourt cl(std::wstring(300, L'M'));
    const std::wstring s(n, L'N');
    cl = s.c_str();
    EXPECT_EQ(Texte(cl), s);
    EXPECT_EQ(cl.bLong(), n > CNomCourt::kEN_PLACE) << n;
  }
}

}  // namespace
}  // namespace vj
