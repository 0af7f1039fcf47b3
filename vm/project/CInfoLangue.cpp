/*
 * Loads the formats of one language from a versioned binary record and turns its number and
 * currency formats into display masks. Charge reads the header, picks the code page from the
 * character set, then fills the format structures in stored order; values an older record does not
 * hold get fixed or derived replacements. The mask functions are static and work from a format
 * structure alone, so the getters just pass the loaded member and deliver the text to a CTString
 * or a bounded buffer. Reset puts one category or all of them back to defaults, but acts only
 * while m_bCharge is set.
 */
#include "vm/project/CInfoLangue.h"

#include <algorithm>
#include <cwctype>

#include "util/buffers/CVJBuffer.h"
#include "util/strings/CListeLangue.h"
#include "util/strings/CodePages.h"
#include "vm/project/SectionProjet.h"

namespace vj {

namespace {

constexpr unsigned int kCP_1252 = 1252;

// Decodes one stored string with the given code page. A failed read goes to xErreurLecture, so
// callers do not test the result.
std::wstring sLit(CVJBuffer& cl, unsigned int nCodePage) {
  CTString s;
  if (!cl.bReadString(s, CVJBuffer::MTS_LECTURE, nCodePage)) projet::xErreurLecture(L"language string");
  return s.pszGet();
}

// Walks the pattern once and copies the rest literally. A pattern without %c, such as (%s), simply
// drops c, which is how the parenthesised masks lose their sign.
std::wstring sPrintf(const wchar_t* pszFormat, const std::wstring& s, wchar_t c, bool bCarAvant) {
  // The patterns hold one %s and at most one %c, in either order.
  std::wstring r;
  for (const wchar_t* p = pszFormat; *p != 0; ++p) {
    if (p[0] == L'%' && p[1] == L's') {
      r += s;
      ++p;
    } else if (p[0] == L'%' && p[1] == L'c') {
      r += c;
      ++p;
    } else {
      r += *p;
    }
  }
  (void)bCarAvant;
  return r;
}

// Replaces each occurrence from left to right. The text searched for must not be empty, since an
// empty one would match at every step and the loop would not end.
void Remplace(std::wstring& s, const std::wstring& de, const std::wstring& vers) {
  std::size_t n = 0;
  while ((n = s.find(de, n)) != std::wstring::npos) {
    s.replace(n, de.size(), vers);
    // Resuming after the inserted text keeps a replacement that contains the searched text from
    // being replaced again.
    n += vers.size();
  }
}

std::wstring sSansCar(std::wstring s, const wchar_t* pszCars) {
  // wcschr also finds the terminating zero of pszCars, so without the c != 0 test a zero character
  // inside s would be removed too.
  s.erase(std::remove_if(s.begin(), s.end(), [&](wchar_t c) { return std::wcschr(pszCars, c) != nullptr && c != 0; }),
          s.end());
  return s;
}

bool bEgalSansCasse(const std::wstring& a, const std::wstring& b) {
  // Equal lengths are required before the loop, which indexes b with positions taken from a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
  }
  return true;
}

}  // namespace

const wchar_t* CInfoLangue::vpszGetLibelleMasqueDateHeure(int nMasque) const {
  // The binary search relies on the ascending order Charge gives m_tabLibelles. With duplicate
  // mask numbers it finds the first one stored. The pointer returned belongs to the table and dies
  // when Reset clears it.
  auto it = std::lower_bound(m_tabLibelles.begin(), m_tabLibelles.end(), nMasque,
                             [](const auto& e, int n) { return e.first < n; });
  if (it == m_tabLibelles.end() || it->first != nMasque) return nullptr;
  return it->second.c_str();
}

// The integer part has a fixed 17 digits in groups of three; the comma appears only with decimals,
// which are capped at 64. Two decimals give 99 999 999 999 999 999,99 and zero gives no comma.
std::wstring CInfoLangue::__s_GetMasqueMonetaireStandardSansSigne(u32 nDecimales) {
  std::wstring s = L"99 999 999 999 999 999";
  if (nDecimales != 0) s += L',';
  s.append(std::min<u32>(nDecimales, 64), L'9');
  return s;
}

// The negative pattern decides where the sign goes, and a plus is written there. With two
// decimals, pattern 3 gives 99 999 999 999 999 999,99+, while pattern 1 and values above 4 keep
// the sign in front.
std::wstring CInfoLangue::s_FormatNumeriqueVersMasqueVJ(const STFormatNombre& st) {
  const std::wstring sBase = __s_GetMasqueMonetaireStandardSansSigne(st.nDecimales);
  const wchar_t* pszFormat = L"%c%s";
  switch (st.nNegatif) {
    case 0: pszFormat = L"(%s)"; break;
    case 2: pszFormat = L"%c %s"; break;
    case 3: pszFormat = L"%s%c"; break;
    case 4: pszFormat = L"%s %c"; break;
    default: break;
  }
  return sPrintf(pszFormat, sBase, L'+', true);
}

// Builds a positive and a negative mask, then returns one signed mask when they differ only by
// sign, parentheses and spaces, or both joined by a semicolon. A positive pattern above 3 is
// treated as 2, and a negative one above 15 gives an empty negative part.
std::wstring CInfoLangue::s_FormatMonetaireVersMasqueVJ(const STFormatMonetaire& st) {
  static const wchar_t* const kPositifs[] = {L"$%s", L"%s$", L"$ %s", L"%s $"};
  static const wchar_t* const kNegatifs[] = {L"($%s)", L"-$%s",  L"$-%s",  L"$%s-",  L"(%s$)",  L"-%s$",
                                             L"%s-$",  L"%s$-",  L"-%s $", L"-$ %s", L"%s $-",  L"$ %s-",
                                             L"$ -%s", L"%s- $", L"($ %s)", L"(%s $)"};
  const std::wstring sBase = __s_GetMasqueMonetaireStandardSansSigne(st.nDecimales);
  const wchar_t* pszPositif = st.nPositif == 0 ? kPositifs[0] : st.nPositif == 1 ? kPositifs[1]
                              : st.nPositif == 3 ? kPositifs[3] : kPositifs[2];
  const std::wstring sPositif = sPrintf(pszPositif, sBase, 0, false);
  const std::wstring sNegatif = st.nNegatif <= 15 ? sPrintf(kNegatifs[st.nNegatif], sBase, 0, false) : L"";
  // Positive 0 with negative 1 compares $99... with $99... once the minus is removed, so the
  // result is +$99...; positive 0 with negative 5 has the $ on opposite sides and gives
  // $99...;-99...$.
  if (bEgalSansCasse(sSansCar(sNegatif, L"-)( "), sSansCar(sPositif, L" "))) {
    std::wstring s = sNegatif;
    std::replace(s.begin(), s.end(), L'-', L'+');
    return s;
  }
  return sPositif + L";" + sNegatif;
}

void CInfoLangue::GetMasqueNumeriqueVJEx(CTString* ps) const {
  if (ps != nullptr) *ps = s_FormatNumeriqueVersMasqueVJ(m_stNombre).c_str();
}

void CInfoLangue::GetMasqueMonetaireVJEx(CTString* ps) const {
  if (ps != nullptr) *ps = s_FormatMonetaireVersMasqueVJ(m_stMonetaire).c_str();
}

void CInfoLangue::GetMasqueNumeriqueVJ(wchar_t* psz, int nTaille) const {
  if (psz == nullptr || nTaille <= 0) return;
  const std::wstring s = s_FormatNumeriqueVersMasqueVJ(m_stNombre);
  // nTaille counts the terminating zero: a size of 4 receives +99 and the zero when the sign comes
  // first.
  const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(nTaille) - 1);
  std::wmemcpy(psz, s.c_str(), n);
  psz[n] = 0;
}

void CInfoLangue::GetMasqueMonetaireVJ(wchar_t* psz, int nTaille) const {
  if (psz == nullptr || nTaille <= 0) return;
  const std::wstring s = s_FormatMonetaireVersMasqueVJ(m_stMonetaire);
  // The cut may fall anywhere, so a short buffer can lose the part after the semicolon.
  const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(nTaille) - 1);
  std::wmemcpy(psz, s.c_str(), n);
  psz[n] = 0;
}

// Replaces letter by letter: dd/MM/yyyy becomes JJ/MM/AAAA, and hh:mm:ss tt becomes HH:MM:SS AM.
// The month letter M of a date is already right and is left alone.
std::wstring CInfoLangue::__ConvertMasqueX2VJ(const std::wstring& sMasque, bool bDate) {
  std::wstring s = sMasque;
  if (bDate) {
    Remplace(s, L"d", L"J");
    Remplace(s, L"yyyy", L"AAAA");
    Remplace(s, L"yy", L"AA");
  } else {
    Remplace(s, L"m", L"M");
    Remplace(s, L"s", L"S");
    Remplace(s, L"tt", L"AM");
    Remplace(s, L"h", L"H");
  }
  return s;
}

void CInfoLangue::__ConvertMasque2VJ(wchar_t* pszMasque, int nTaille, bool bDate) {
  if (pszMasque == nullptr || nTaille <= 0) return;
  // The conversion works on a copy, so writing back over pszMasque is possible. Each replacement
  // keeps the length, hence the result needs no more room than the source text did.
  const std::wstring s = __ConvertMasqueX2VJ(pszMasque, bDate);
  const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(nTaille) - 1);
  std::wmemcpy(pszMasque, s.c_str(), n);
  pszMasque[n] = 0;
}

wchar_t* CInfoLangue::__pszCreateStr(const wchar_t* psz, bool bBlanc) {
  const wchar_t* pszSource = (psz == nullptr || psz[0] == 0) ? (bBlanc ? L" " : L"") : psz;
  const std::size_t n = std::wcslen(pszSource);
  auto* p = new wchar_t[n + 1];
  std::wmemcpy(p, pszSource, n + 1);
  return p;
}

// Shared by all instances and overwritten by each callback, so a caller that needs the text later
// copies it first.
std::wstring CInfoLangue::ms_clInfoCalendar;

int CInfoLangue::__s_EnumCalendarInfoProc(const wchar_t* psz) {
  ms_clInfoCalendar = psz != nullptr ? psz : L"";
  return 0;
}

// Durations have no system flag, so DUREE resets its structure alone. Language, locale
// identifiers, variant and the stored 64-bit value are kept even with TOUT.
void CInfoLangue::__InitStruct(eCATEGORIE e) {
  if (e == TOUT || e == NOMBRE) {
    m_stNombre = {};
    m_tabWindows[0] = 0;
  }
  if (e == TOUT || e == MONETAIRE) {
    m_stMonetaire = {};
    m_tabWindows[1] = 0;
  }
  if (e == TOUT || e == HEURE) {
    m_stHeure = {};
    m_tabWindows[2] = 0;
  }
  if (e == TOUT || e == DATE) {
    m_stDate = {};
    m_tabWindows[3] = 0;
  }
  if (e == TOUT || e == DIVERS) {
    m_nAlphabet = 1;
    m_bDroiteAGauche = 1;
    m_bUnites = false;
    m_sUnites.clear();
    m_tabWindows[4] = 0;
  }
  if (e == TOUT || e == DUREE) m_stDuree = {};
}

// Whatever the category, the labels are dropped and the object counts as not loaded, so a second
// Reset does nothing until m_bCharge is set again.
void CInfoLangue::Reset(eCATEGORIE e) {
  if (!m_bCharge) return;
  __InitStruct(e);
  m_tabLibelles.clear();
  m_bCharge = false;
}

void CInfoLangue::Charge(CVJBuffer& cl, bool) {
  using namespace projet;
  const unsigned int nFin = xDebutSection(cl);
  const u32 nVersion = xLitU32(cl);
  m_eLangue = xLitU32(cl);
  m_nAlphabet = xLitU32(cl);
  m_bDroiteAGauche = xLitU32(cl);
  for (u32& n : m_tabWindows) n = xLitU32(cl);
  // Must be known before the first string is read, as most strings of the record depend on it. A
  // character set without a code page falls back to 1252.
  unsigned int nCP = dwGetCodePageFromCharset(static_cast<int>(m_nAlphabet));
  if (nCP == 0) nCP = kCP_1252;
  {
    const unsigned int n = xDebutSection(cl);
    m_stNombre.nMot2 = xLitU32(cl);
    m_stNombre.nMot3 = xLitU32(cl);
    m_stNombre.nNegatif = xLitU32(cl);
    m_stNombre.nDecimales = xLitU32(cl);
    m_stNombre.s2 = sLit(cl, nCP);
    m_stNombre.s3 = sLit(cl, nCP);
    m_stNombre.s1 = sLit(cl, nCP);
    FinSection(cl, n);
  }
  {
    const unsigned int n = xDebutSection(cl);
    m_stMonetaire.nDernierMot = xLitU32(cl);
    m_stMonetaire.nMot2 = xLitU32(cl);
    m_stMonetaire.nMot3 = xLitU32(cl);
    m_stMonetaire.nNegatif = xLitU32(cl);
    m_stMonetaire.nPositif = xLitU32(cl);
    m_stMonetaire.nDecimales = xLitU32(cl);
    m_stMonetaire.s1 = sLit(cl, nCP);
    m_stMonetaire.s2 = sLit(cl, nCP);
    m_stMonetaire.s3 = sLit(cl, nCP);
    FinSection(cl, n);
  }
  {
    const unsigned int n = xDebutSection(cl);
    const u32 nb = xLitU32(cl);
    for (u32 i = 0; i < nb; ++i) m_stHeure.tab.push_back(sLit(cl, kCP_1252));
    m_stHeure.sDerniere = sLit(cl, nCP);
    m_stHeure.s1 = sLit(cl, nCP);
    m_stHeure.s2 = sLit(cl, nCP);
    FinSection(cl, n);
  }
  {
    const unsigned int n = xDebutSection(cl);
    const u32 nb = xLitU32(cl);
    for (u32 i = 0; i < nb; ++i) m_stDate.tab1.push_back(sLit(cl, nCP));
    const u32 mb = xLitU32(cl);
    for (u32 i = 0; i < mb; ++i) m_stDate.tab2.push_back(sLit(cl, nCP));
    m_stDate.sMasque = sLit(cl, nCP);
    m_stDate.s4 = sLit(cl, nCP);
    FinSection(cl, n);
  }
  if (nVersion >= 2) {
    m_stDate.nMotDate = xLitU32(cl);
    m_stDate.sJours = sLit(cl, nCP);
    m_stDate.sMois = sLit(cl, nCP);
  } else {
    m_stDate.nMotDate = 1;
  }
  if (nVersion >= 3) {
    m_sUnites = sLit(cl, nCP);
    m_bUnites = true;
  } else {
    // Going through the setter also sets m_bUnites, without which pszGetUniteTailleFic would
    // return null.
    SetUniteTailleFic((m_eLangue == 1 || m_eLangue == 6) ? L"o;Ko;Mo;Go;To" : L"B;KB;MB;GB;TB");
  }
  if (nVersion >= 4) {
    const unsigned int n = xDebutSection(cl);
    const u32 nb = xLitU32(cl);
    // These strings are read and dropped just to bring the cursor to the one kept below.
    for (u32 i = 0; i < nb; ++i) sLit(cl, nCP);
    m_stDuree.s = sLit(cl, nCP);
    FinSection(cl, n);
  }
  if (nVersion >= 5) m_qwValeur = xLitU64(cl);
  if (nVersion >= 8) {
    m_dwLCID = xLitU32(cl);
    CTString s;
    xLitChaine(cl, s);
    m_sVariante = s.pszGet();
  } else {
    m_dwLCID = CListeLangue::s_LCIDLangue(static_cast<eLANGUE>(m_eLangue));
  }
  if (nVersion >= 9) m_dwLCIDExec = xLitU32(cl);
  if (nVersion >= 10) {
    const u32 nb = xLitU32(cl);
    for (u32 i = 0; i < nb; ++i) {
      const unsigned int n = xDebutSection(cl);
      const int nMasque = static_cast<int>(xLitU32(cl));
      std::wstring s = sLit(cl, kCP_1252);
      m_tabLibelles.emplace_back(nMasque, std::move(s));
      FinSection(cl, n);
    }
    // Required by the lookup's binary search; the stable sort keeps equal mask numbers in stored
    // order.
    std::stable_sort(m_tabLibelles.begin(), m_tabLibelles.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  FinSection(cl, nFin);
  // Runs after the sections because it overrides what they gave: before version 7, language 1 with
  // system dates gets these fixed names and this mask, and the flag is cleared so that the dates
  // no longer count as following the system.
  if (nVersion < 7 && m_eLangue == 1 && m_tabWindows[3] != 0) {
    m_stDate.sJours = L"Lundi;Mardi;Mercredi;Jeudi;Vendredi;Samedi;Dimanche";
    m_stDate.sMois =
        L"Janvier;F\u00e9vrier;Mars;Avril;Mai;Juin;Juillet;Ao\u00fbt;Septembre;Octobre;Novembre;D\u00e9cembre";
    m_stDate.sMasque = L"JJ/MM/AAAA";
    m_tabWindows[3] = 0;
  }
  // Set last, so a record that fails part-way does not mark the object as loaded.
  m_bCharge = true;
}

}  // namespace vj
