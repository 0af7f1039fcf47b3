/*
 * Appends a text to the shared-string array, optionally refusing one that compares equal, case and
 * accents ignored, to a text already held.
 */
#include "util/strings/CWStringCollection.h"

#include "util/strings/StringCompare.h"

namespace vj {

namespace {
constexpr unsigned int kSansDoublon = 1;
constexpr unsigned int kSansCasseNiAccent = 3;   // comparison flags: case and accents ignored
}  // namespace

bool CWStringCollection::vbAjoute(const wchar_t* text, unsigned int nFlags) {
  if (text == nullptr) text = CXYString<wchar_t>::ChaineVide;
  if ((nFlags & kSansDoublon) != 0) {
    for (int i = m_nNb - 1; i >= 0; i--) {
      if (STR_nCompareW(m_pTableau[i].pszGet(), text, kSansCasseNiAccent) == 0) return false;
    }
  }
  CXYString<wchar_t> copie;
  // An empty text skips the copy and is stored as the empty string.
  if (text[0] != 0 && copie.nAffecteConversion(text, -1) != STRMEM_OK) return false;
  xAjoute(copie);
  return true;
}

}  // namespace vj
