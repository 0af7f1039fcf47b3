#include "vm/startup/CSylvekRepertoireLangue.h"

#include <cwctype>

namespace vj {

const wchar_t* const CSylvekRepertoireLangue::ms_tabRepertoires[kNB_LANGUE] = {
    L"",     L"FR",   L"UK",   L"DE",   L"US",   L"AU",   L"CAFR", L"DK",   L"ES",   L"FI",   L"IS",
    L"IT",   L"NL",   L"NO",   L"PT",   L"BRPT", L"RU",   L"SE",   L"CZ",   L"L201", L"L202", L"L203",
    L"L204", L"L205", L"L206", L"L207", L"L208", L"L209", L"L210", L"L211", L"L212", L"L19",  L"L20",
    L"L21",  L"L22",  L"L23",  L"L24",  L"L25",  L"L26",  L"L27",  L"L28",  L"L29",  L"L30",  L"L31",
    L"L32",  L"L33",  L"L34",  L"L35",  L"L36",  L"L37",  L"L38",  L"L39",  L"L40",  L"L41",  L"L42",
    L"L43",  L"L44",  L"L45",  L"L46",  L"L47",  L"L48",  L"L49",  L"L213", L"L214", L"L215", L"L50",
};

namespace {

bool bEgalSansCasse(const wchar_t* a, const wchar_t* b) {
  for (; *a != L'\0' && *b != L'\0'; ++a, ++b) {
    if (std::towupper(*a) != std::towupper(*b)) return false;
  }
  return *a == *b;
}

}  // namespace

eLANGUE CSylvekRepertoireLangue::s_eGetLangueDepuisRepertoireLangue(const wchar_t* pszRepertoire) {
  if (pszRepertoire == nullptr) return LANGUE_AUCUNE;
  for (int i = 1; i < kNB_LANGUE; ++i) {
    if (bEgalSansCasse(pszRepertoire, ms_tabRepertoires[i])) return static_cast<eLANGUE>(i);
  }
  return LANGUE_AUCUNE;
}

const wchar_t* CSylvekRepertoireLangue::__s_rstGetLangue(eLANGUE eLangue, eLANGUE eDefaut) {
  if (eLangue >= 1 && eLangue < kNB_LANGUE) return ms_tabRepertoires[eLangue];
  if (eDefaut >= 1 && eDefaut < kNB_LANGUE) return ms_tabRepertoires[eDefaut];
  return ms_tabRepertoires[0];
}

}  // namespace vj
