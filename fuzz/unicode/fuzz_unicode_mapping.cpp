// The Unicode manager's sort and search forms, its UTF-8 path and the
// bidirectional renderer, over any input.
//
// Input: one byte of options (bit 0 ignore punctuation, bit 1 ignore
// accents, bits 2-3 the case, bits 4-7 the UTF-16 capacity's sixteenths of
// the text), then the text: as UTF-8 bytes for the UTF-8 path, as 16-bit
// units for the UTF-16 forms, as 32-bit values for the wide forms and the
// renderer.
//
// Invariants: no output goes beyond its capacity and every output ends with
// its 0; without accent removal a wide form has the length the manager
// announces (never more with it); the UTF-8 form is well-formed UTF-8 with no
// 0 byte, or the input itself when nothing is mapped; reordering keeps the
// characters, only their order changes.
#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "uni/bidi/CUnicodeRenderer.h"
#include "uni/manager/CUnicodeManager.h"
#include "uni/manager/TexteUTF16.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace {

constexpr unsigned short kGARDE16 = 0xBEEF;
constexpr wchar_t kGARDE32 = static_cast<wchar_t>(0x7EADBEEF);

bool bUTF8Valide(const unsigned char* p, int n) {
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0 || c == 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  using vj::fuzz::Verifie;
  vj::fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  const uint8_t byOptions = pData[0];
  const bool bPonct = (byOptions & 1) != 0;
  const bool bAccent = (byOptions & 2) != 0;
  // Case 3 is none of the manager's: it maps nothing.
  const auto eCasse = static_cast<vj::IUnicodeManager::eCASE>(((byOptions >> 2) & 3) % 3);
  const uint8_t* p = pData + 1;
  const size_t n = nTaille - 1;
  vj::CUnicodeManager clManager;

  // UTF-8.
  {
    vj::CKLBIN cl;
    clManager.MapStringUTF8Case(&cl, reinterpret_cast<const char*>(p), static_cast<unsigned int>(n), bAccent, eCasse);
    if (eCasse == vj::IUnicodeManager::CASE_AUCUNE && !bAccent) {
      Verifie(cl.nGetTaille() == static_cast<int>(n) && (n == 0 || std::memcmp(cl.pbyGet(), p, n) == 0));
    } else {
      Verifie(cl.bEstVide() || bUTF8Valide(cl.pbyGet(), cl.nGetTaille()));
    }
  }

  // UTF-16, into an output with guards after its capacity.
  {
    std::vector<unsigned short> tabSource(n / 2 + 1, 0);
    std::memcpy(tabSource.data(), p, n / 2 * 2);
    const unsigned int nCapacite = static_cast<unsigned int>((n / 2 + 1) * (byOptions >> 4) / 15);
    std::vector<unsigned short> tabSortie(nCapacite + 4, kGARDE16);
    clManager.MapString2(tabSortie.data(), nCapacite, tabSource.data(), static_cast<unsigned int>(n / 2), bPonct,
                         bAccent, eCasse);
    for (unsigned int i = nCapacite; i < nCapacite + 4; ++i) Verifie(tabSortie[i] == kGARDE16);
    if (nCapacite > 0) {
      Verifie(std::find(tabSortie.begin(), tabSortie.begin() + nCapacite, 0) != tabSortie.begin() + nCapacite);
    }
  }

  // Wide.
  std::vector<wchar_t> tabWide(n / 4 + 1, 0);
  std::memcpy(tabWide.data(), p, n / 4 * 4);
  const unsigned int nWide = static_cast<unsigned int>(n / 4);
  {
    const int nAnnonce = clManager.nMapStringSizeW(tabWide.data(), nWide, bPonct, bAccent, eCasse);
    std::vector<wchar_t> tabSortie(nWide + 1 + 4, kGARDE32);
    clManager.MapStringW(tabSortie.data(), nWide + 1, tabWide.data(), nWide, bPonct, bAccent, eCasse);
    for (unsigned int i = nWide + 1; i < nWide + 5; ++i) Verifie(tabSortie[i] == kGARDE32);
    const auto itFin = std::find(tabSortie.begin(), tabSortie.begin() + nWide + 1, 0);
    Verifie(itFin != tabSortie.begin() + nWide + 1);
    const int nEcrit = static_cast<int>(itFin - tabSortie.begin());
    Verifie(bAccent ? nEcrit <= nAnnonce : nEcrit == nAnnonce);
  }

  // Reordering.
  {
    vj::CUnicodeRenderer clRenderer;
    vj::CXYString<wchar_t> cl;
    const auto eDirection =
        (byOptions & 1) != 0 ? vj::IUnicodeRenderer::TD_DROITE_GAUCHE : vj::IUnicodeRenderer::TD_GAUCHE_DROITE;
    const bool bFaconne = (byOptions & 2) != 0;
    if (clRenderer.bReorderText(tabWide.data(), &cl, eDirection, bFaconne ? 1 : 0, nullptr) && !bFaconne) {
      std::vector<wchar_t> tabAvant;
      for (unsigned int i = 0; i < nWide && tabWide[i] != 0; ++i)
        tabAvant.push_back(static_cast<wchar_t>(vj::nPointCode(tabWide[i])));
      std::vector<wchar_t> tabApres(cl.pszGet(), cl.pszGet() + cl.nGetLongueur());
      std::sort(tabAvant.begin(), tabAvant.end());
      std::sort(tabApres.begin(), tabApres.end());
      Verifie(tabAvant == tabApres);
    }
  }
  return 0;
}
