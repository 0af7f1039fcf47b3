/*
 * Reads records from a delimited text file, and supplies the base through which the XML and JSON
 * classes resolve items, look them up by name and drive the export gauge. A text import checks the
 * separators, resolves the items, then opens the file and detects its encoding. The separators are
 * encoded once in that encoding, so lines and columns are cut from raw bytes and a column is
 * decoded only after it is cut out. The line reader fills m_sLigne and advances m_oSuivante; the
 * column reader moves m_nPos along that line, and its result tells the item loop to set, reset,
 * skip or fail.
 */
#include "db/manager/CImportText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CItemNameExtractor.h"
#include "db/items/CRecord.h"
#include "db/manager/QBMiscOctets.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IGaugeControl.h"
#include "util/any/CAny.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/StringCompare.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCase.h"
#include "util/strings/StringConvert.h"

namespace vj {

namespace {

// Parts the sections of the string given to xSetSeparator; it is not itself searched for in the
// file.
constexpr wchar_t kIT_DIVISEUR = 127;
constexpr unsigned kIT_ERR_CHAMP_LIGNE = 70707;
constexpr unsigned kIT_ERR_GUILLEMET_CHAMP = 70708;
constexpr unsigned kIT_ERR_GUILLEMET_LIGNE = 70709;
constexpr unsigned kIT_ERR_APRES_GUILLEMET = 70701;
constexpr unsigned kIT_ERR_VIDE = 70702;
constexpr unsigned kIT_ERR_MANQUANTE_FIN = 70703;
constexpr unsigned kIT_ERR_AVANT_GUILLEMET = 70704;
constexpr unsigned kIT_ERR_TROP_ITEMS = 70705;
constexpr unsigned kIT_ERR_SANS_FERMETURE = 70706;
// Number of bytes read at opening to detect the encoding.
constexpr std::size_t kIT_ANALYSE = 65536;

// Gives the CAny a string value; the type comes first because the text is stored through the kind
// object fetched after it.
void ITPoseTexte(CAny* pcl, const std::wstring& s) {
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
}

}  // namespace

// For "*" the table stays empty and pclGetNamedItem compares with the item names instead. Fewer
// names than items are accepted: the items past the end of the list simply cannot be matched.
// nSource lets the calling class put its own number on the error.
void CImportBase::xMakeAttributeList(const std::wstring& sAttributs, std::vector<std::wstring>* ptab,
                                     unsigned nSource) const {
  ptab->clear();
  if (sAttributs == L"*") return;
  CItemNameExtractor cl;
  cl.xExtraction(sAttributs.c_str(), ptab, false);
  if (ptab->size() > m_tabItems.size()) xThrowError(nSource, 1, 72331);
}

// Matches by rank: with attributes "Name,City" over items CLINAME and CLICITY, "City" has rank 1
// and gives CLICITY. The first match wins.
CItemData* CImportBase::pclGetNamedItem(const std::wstring& sAttributs, const std::vector<std::wstring>& tabAttributs,
                                        const wchar_t* pszNom) const {
  const std::vector<std::wstring>& tabNoms = sAttributs == L"*" ? m_tabNoms : tabAttributs;
  CItemData* pcl = nullptr;
  for (std::size_t i = 0; i < tabNoms.size() && i < m_tabItems.size() && pcl == nullptr; ++i) {
    if (STR_nCompareW(tabNoms[i].c_str(), pszNom, 3) == 0) pcl = m_tabItems[i];
  }
  if (pcl == nullptr) return nullptr;
  const CItem* pclItem = pcl->pclGetItem();
  // Items whose value is not set directly are answered like unknown names, so callers need a
  // single null test.
  if (pclItem == nullptr || pclItem->bComposedKey() || pclItem->bIsComputed()) return nullptr;
  return pcl;
}

void CImportBase::xInitJaugeExport() {
  m_nJaugeTotal = 0;
  m_nJaugeFaits = 0;
  if (m_piJauge == nullptr) return;
  m_piJauge->Init(nullptr, 0, 30, 1.0);
  m_piJauge->Move(0);
  // Accesses that cannot count leave the gauge at 0 until the end.
  constexpr int kETAT_ACTIFS = 0x1, kETAT_TOUS = 0x8;
  try {
    // What is counted follows what an export writes: all rows for a query, active records
    // otherwise. A failed count becomes 0, which AvanceJaugeExport takes as unknown, and the
    // export itself goes on.
    m_nJaugeTotal = m_pclAcces->xllHNbEnr(0, m_pclAcces->vbQuery() ? kETAT_TOUS : kETAT_ACTIFS);
  } catch (CXError&) {
    m_nJaugeTotal = 0;
  }
  if (m_nJaugeTotal < 0) m_nJaugeTotal = 0;
}

// Scales to the 30 steps set at the start: record 50 of 200 gives 50 * 30 / 200 = 7. The minimum
// holds the gauge at 30 when more records come than were counted, and the test on the total
// prevents a division by zero.
void CImportBase::AvanceJaugeExport() {
  ++m_nJaugeFaits;
  if (m_piJauge == nullptr || m_nJaugeTotal <= 0) return;
  const i64 n = std::min<i64>(m_nJaugeFaits, m_nJaugeTotal);
  m_piJauge->Move(static_cast<u32>(n * 30 / m_nJaugeTotal));
}

void CImportBase::FinJaugeExport() {
  if (m_piJauge != nullptr) m_piJauge->Move(30);
}

// Builds two parallel tables: rank i in m_tabNoms is the name of the item at rank i in m_tabItems,
// and the lookups rely on that. Both are cleared first, so it can be called again. The data access
// must be set; it is used here without a test.
void CImportBase::__MakeItemDataList() {
  m_tabNoms.clear();
  m_tabItems.clear();
  CItemNameExtractor cl;
  cl.xExtraction(m_pclAcces, m_sListe.c_str(), &m_tabNoms, true, false, false, false);
  for (const std::wstring& s : m_tabNoms) m_tabItems.push_back(m_pclAcces->xpclGetItemData(s.c_str()));
}

CImportText::CImportText() = default;

CImportText::CImportText(const wchar_t* pszFichier, CDataAccess* pclAcces, const wchar_t* pszListe,
                         const wchar_t* pszSeparateurs) {
  xSetSeparator(pszSeparateurs);
  xSetItemList(pszListe);
  xSetTextFile(pszFichier);
  SetDataAccess(pclAcces);
}

CImportText::~CImportText() { xSetDefaultRecord(nullptr); }

// The new record is referenced before the old one is released, so setting the record already held
// does not destroy it. Null just lets go of the current one, which is how the destructor uses it.
void CImportText::xSetDefaultRecord(CRecord* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclDefaut != nullptr) m_pclDefaut->dwRelease();
  m_pclDefaut = pcl;
}

void CImportText::SetOptions(u32 dw) {
  m_clBase.m_dwOptions = dw;
  m_bOEM = (dw & kOPT_OEM) != 0;
  // The one inverted bit: setting it turns quotes off.
  m_bGuillemets = (dw & kOPT_SANS_GUILLEMETS) == 0;
  m_bIgnoreLignes = (dw & kOPT_IGNORE_LIGNES) != 0;
  m_bEcriture = (dw & kOPT_ECRITURE) != 0;
  m_bManquantes = (dw & kOPT_MANQUANTES) != 0;
  m_bSautePremiere = (dw & kOPT_SAUTE_PREMIERE) != 0;
}

// Expects field separator, quote, line separator and decimal mark, parted by character 127. The
// defaults are set first, so a string that ends early keeps them for the rest: ";" alone changes
// only the field separator. With 127 between the parts, ";", "'", "\n" and "," give field ";",
// quote "'", line feed as line end and a decimal comma.
void CImportText::xSetSeparator(const wchar_t* psz) {
  m_sSepChamp = L",";
  m_sSepLigne = L"\r\n";
  m_cGuillemet = L'"';
  m_cDecimal = L'.';
  if (psz == nullptr) return;
  const wchar_t* p = psz;
  while (*p == kIT_DIVISEUR) ++p;
  if (*p == 0) return;
  const wchar_t* q = p;
  while (*q != 0 && *q != kIT_DIVISEUR) ++q;
  if (q > p) m_sSepChamp.assign(p, q);
  if (*q == 0) return;
  ++q;  // the 127 after the field separator
  if (*q == 0) return;
  // A quote of 0 turns quoting off: the separator check passes over it, and __xOuvre leaves
  // m_sGuillemet empty, so columns are read as plain ones.
  m_cGuillemet = *q == kIT_DIVISEUR ? 0 : *q;
  ++q;
  while (*q != 0 && *q != kIT_DIVISEUR) ++q;  // the rest of that part
  while (*q == kIT_DIVISEUR) ++q;
  if (*q == 0) return;
  const wchar_t* r = q;
  while (*r != 0 && *r != kIT_DIVISEUR) ++r;
  if (r > q) m_sSepLigne.assign(q, r);
  while (*r == kIT_DIVISEUR) ++r;
  if (*r != 0) m_cDecimal = *r;
}

// Equal separators could not be told apart while cutting, so they are refused before the file is
// opened. The quote is compared only when quotes are in use.
void CImportText::__xCheckSeparator() const {
  if (m_sSepChamp == m_sSepLigne) xThrowError(11, 1, kIT_ERR_CHAMP_LIGNE);
  if (m_bGuillemets && m_cGuillemet != 0) {
    const std::wstring sGuillemet(1, m_cGuillemet);
    if (sGuillemet == m_sSepLigne) xThrowError(11, 2, kIT_ERR_GUILLEMET_LIGNE);
    if (sGuillemet == m_sSepChamp) xThrowError(11, 3, kIT_ERR_GUILLEMET_CHAMP);
  }
}

// Detects the encoding from the first bytes and gives the number of mark bytes to skip. The 32-bit
// marks are tested first because FF FE 00 00 begins with the 16-bit mark FF FE; FF FE 41 00 is
// therefore 16-bit with 2 bytes to skip. Text without a mark is 8-bit when the UTF-8 test refuses
// it.
int CImportText::s_nAnalyseTypeFichier(const u8* p, std::size_t n, int* pnSaut) {
  *pnSaut = 0;
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) {
    *pnSaut = 4;
    return ENC_32;
  }
  if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF) {
    *pnSaut = 4;
    return ENC_32;
  }
  if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
    // Followed by two bytes not both zero (or by fewer than two bytes).
    if (n < 4 || p[2] != 0 || p[3] != 0) {
      *pnSaut = 2;
      return ENC_16;
    }
  }
  const std::size_t nAnalyse = std::min(n, kIT_ANALYSE);
  // A sequence cut at the end is refused only when the whole text was read.
  const signed char bStrict = n <= kIT_ANALYSE ? 1 : 0;
  if (bIsTextUTF8(reinterpret_cast<const char*>(p), static_cast<int>(nAnalyse), bStrict)) {
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) *pnSaut = 3;
    return ENC_UTF8;
  }
  return ENC_8BITS;
}

// Gives a separator the byte form it has in the file, low byte first for the 16 and 32-bit
// encodings. "\r\n" is 0D 0A in 8-bit text and 0D 00 0A 00 in 16-bit text.
std::string CImportText::__sEncode(const std::wstring& sTexte) const {
  // A character no UTF-8 or 16-bit text can hold (a lone surrogate, a value
  // past U+10FFFF) is searched as U+FFFD: a separator never becomes empty
  // (an empty line separator would give empty lines without end) nor cut.
  std::wstring s = sTexte;
  if (m_nEncodage == ENC_UTF8 || m_nEncodage == ENC_16) {
    for (wchar_t& c : s) {
      const u32 u = static_cast<u32>(c);
      if (u > 0x10FFFF || (m_nEncodage == ENC_UTF8 && u >= 0xD800 && u <= 0xDFFF)) c = static_cast<wchar_t>(0xFFFD);
    }
  }
  std::string r;
  switch (m_nEncodage) {
    case ENC_UTF8:
      plateforme::bWideVersUTF8(s.c_str(), r);
      break;
    case ENC_16:
      for (wchar_t c : s) {
        u32 u = static_cast<u32>(c);
        if (u >= 0x10000) {
          // Splits a character past U+FFFF into two halves. U+1F600 leaves 0xF600, giving D83D and
          // DE00, written as 3D D8 00 DE.
          u -= 0x10000;
          const u32 h = 0xD800 + (u >> 10), l = 0xDC00 + (u & 0x3FF);
          r.push_back(static_cast<char>(h & 0xFF));
          r.push_back(static_cast<char>(h >> 8));
          r.push_back(static_cast<char>(l & 0xFF));
          r.push_back(static_cast<char>(l >> 8));
        } else {
          r.push_back(static_cast<char>(u & 0xFF));
          r.push_back(static_cast<char>(u >> 8));
        }
      }
      break;
    case ENC_32:
      for (wchar_t c : s) {
        const u32 u = static_cast<u32>(c);
        for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
      }
      break;
    default:
      for (wchar_t c : s) {
        // A character that Windows-1252 lacks comes back as 0 and is searched as "?", so the
        // separator keeps its length and cannot become empty.
        const char a = STR_WCharToAChar(c, 1252, 0);
        r.push_back(a != 0 ? a : '?');
      }
      break;
  }
  return r;
}

// Turns the bytes of one column into text, ending at the first zero character in each encoding. In
// 16 and 32-bit text, bytes left over at the end that do not fill a unit are dropped.
std::wstring CImportText::__sDecode(const std::string& s) const {
  std::wstring r;
  switch (m_nEncodage) {
    case ENC_UTF8:
      r = plateforme::swUTF8VersWide(s.c_str());
      break;
    case ENC_16:
      for (std::size_t i = 0; i + 2 <= s.size(); i += 2) {
        u32 u = static_cast<u8>(s[i]) | static_cast<u32>(static_cast<u8>(s[i + 1])) << 8;
        if (u >= 0xD800 && u < 0xDC00 && i + 4 <= s.size()) {
          const u32 l = static_cast<u8>(s[i + 2]) | static_cast<u32>(static_cast<u8>(s[i + 3])) << 8;
          // Two halves are joined only when the second is a low one: D83D and DE00 give U+1F600. A
          // high half without its partner is kept as it stands.
          if (l >= 0xDC00 && l < 0xE000) {
            u = 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00);
            i += 2;
          }
        }
        if (u == 0) break;
        r.push_back(static_cast<wchar_t>(u));
      }
      break;
    case ENC_32:
      for (std::size_t i = 0; i + 4 <= s.size(); i += 4) {
        const u32 u = static_cast<u8>(s[i]) | static_cast<u32>(static_cast<u8>(s[i + 1])) << 8 |
                      static_cast<u32>(static_cast<u8>(s[i + 2])) << 16 |
                      static_cast<u32>(static_cast<u8>(s[i + 3])) << 24;
        if (u == 0) break;
        r.push_back(static_cast<wchar_t>(u > 0x10FFFF ? 0xFFFD : u));
      }
      break;
    default: {
      const std::size_t n = std::strlen(s.c_str());
      if (n > 0) {
        wchar_t* pw = nullptr;
        int nLong = 0;
        if (STR_CharToWChar_AnyCodepage(s.c_str(), static_cast<int>(n), 0, &pw, &nLong, 1252) && pw != nullptr) {
          r.assign(pw, static_cast<std::size_t>(nLong));
        }
        // The conversion's buffer belongs to the caller and is freed whether or not the conversion
        // succeeded; free accepts null.
        std::free(pw);
      }
      break;
    }
  }
  return r;
}

// The order matters: the encoding must be known before the unit width is set and the separators
// are encoded. The position, line count and end flag are set again here, so the same object can
// import more than once.
void CImportText::__xOuvre() {
  m_clFichier.xOpen(m_clBase.m_sFichier.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                    IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
  std::vector<u8> tab(kIT_ANALYSE);
  u32 nLu = 0;
  m_clFichier.xRead(static_cast<i64>(0), tab.data(), static_cast<u32>(tab.size()), &nLu);
  m_nEncodage = s_nAnalyseTypeFichier(tab.data(), nLu, &m_nSaut);
  m_nLargeur = m_nEncodage == ENC_16 ? 2 : m_nEncodage == ENC_32 ? 4 : 1;
  m_sChamp = __sEncode(m_sSepChamp);
  m_sFinLigne = __sEncode(m_sSepLigne);
  m_sGuillemet = m_cGuillemet != 0 ? __sEncode(std::wstring(1, m_cGuillemet)) : std::string();
  // The first line starts after the encoding mark, which would otherwise become part of the first
  // column.
  m_oSuivante = m_nSaut;
  m_nLigne = 0;
  m_bFin = false;
}

// Accepts a match only at a multiple of the unit width, since bytes can also match across two
// characters. In 16-bit text "," is 2C 00, and the characters U+2C01 U+4100 are stored as 01 2C 00
// 41: the match at offset 1 is passed over. An empty pattern, such as an absent quote, is not
// found.
std::size_t CImportText::__nCherche(const std::string& sMotif, std::size_t nDepuis) const {
  if (sMotif.empty()) return std::string::npos;
  for (std::size_t i = m_sLigne.find(sMotif, nDepuis); i != std::string::npos; i = m_sLigne.find(sMotif, i + 1)) {
    if (i % m_nLargeur == 0) return i;
  }
  return std::string::npos;
}

// True for an empty range. The other bytes of a unit must be 0: in 16-bit text U+0120 is stored as
// 20 01 and is not a space.
bool CImportText::__bBlancs(std::size_t nDebut, std::size_t nFin) const {
  for (std::size_t i = nDebut; i + m_nLargeur <= nFin; i += m_nLargeur) {
    const char c = m_sLigne[i];
    if (c != ' ' && c != '\t') return false;
    for (unsigned k = 1; k < m_nLargeur; ++k) {
      if (m_sLigne[i + k] != 0) return false;
    }
  }
  return true;
}

// Puts the next line, without its separator, in m_sLigne and resets the column position. Each call
// reads again from m_oSuivante, which advances only past the line returned, so bytes read beyond
// it are not lost. Returns false when nothing is left.
bool CImportText::__xbExtractLine() {
  m_sLigne.clear();
  m_nPos = 0;
  m_bLigneFinie = false;
  if (m_bFin) return false;
  std::string sTampon;
  std::size_t nBloc = 1024;
  i64 o = m_oSuivante;
  for (;;) {
    const std::size_t nAvant = sTampon.size();
    sTampon.resize(nAvant + nBloc);
    u32 nLu = 0;
    m_clFichier.xRead(o, sTampon.data() + nAvant, static_cast<u32>(nBloc), &nLu);
    sTampon.resize(nAvant + nLu);
    o += nLu;
    // The separator may straddle the blocks: search from a little before.
    const std::size_t nDepuis = nAvant >= m_sFinLigne.size() ? nAvant - m_sFinLigne.size() + 1 : 0;
    std::size_t i = std::string::npos;
    // The start is also rounded down to a whole unit. With a 4-byte "\r\n" in 16-bit text and 1024
    // bytes already searched, it is 1024 - 4 + 1 = 1021, then 1020.
    for (std::size_t j = sTampon.find(m_sFinLigne, nDepuis - nDepuis % m_nLargeur); j != std::string::npos;
         j = sTampon.find(m_sFinLigne, j + 1)) {
      if (j % m_nLargeur == 0) {
        i = j;
        break;
      }
    }
    if (i != std::string::npos) {
      m_sLigne.assign(sTampon, 0, i);
      m_oSuivante += static_cast<i64>(i + m_sFinLigne.size());
      ++m_nLigne;
      return true;
    }
    if (nLu == 0) {
      // The end of the file: the rest is the last line.
      m_bFin = true;
      // A file that ends with a line separator gives no extra empty line.
      if (sTampon.empty()) return false;
      m_sLigne = sTampon;
      m_oSuivante += static_cast<i64>(sTampon.size());
      ++m_nLigne;
      return true;
    }
    // Blocks double from 1024 bytes up to 64 MB, so a very long line needs few reads while short
    // lines stay cheap.
    if (nBloc < (1u << 26)) nBloc *= 2;
  }
}

// Cuts the next column from m_sLigne and moves m_nPos past its separator. COL_OK comes with the
// text, COL_RAZ asks for the item to be reset, COL_SAUTE for the line to be dropped; another value
// is an error number. m_nPos is left alone on an error, so it still marks the start of the column
// at fault.
int CImportText::__nExtractNextColumn(bool bQuotes, std::string* psColonne, bool bToutApres) {
  psColonne->clear();
  if (m_bLigneFinie) {
    // The line has fewer columns than items. The missing-column option is tested first and so wins
    // over the option to ignore bad lines.
    if (m_bManquantes) return COL_RAZ;
    if (m_bIgnoreLignes) return COL_SAUTE;
    return static_cast<int>(kIT_ERR_TROP_ITEMS);
  }
  // The line ended right after a field separator, or is empty: this is one last, empty column.
  // "a," gives "a", then an empty column, and only the third call finds the line finished.
  if (m_nPos >= m_sLigne.size()) {
    m_bLigneFinie = true;
    return COL_OK;
  }
  if (!bQuotes || m_sGuillemet.empty()) {
    const std::size_t s = __nCherche(m_sChamp, m_nPos);
    if (s == std::string::npos) {
      psColonne->assign(m_sLigne, m_nPos, std::string::npos);
      m_nPos = m_sLigne.size();
      m_bLigneFinie = true;
    } else {
      psColonne->assign(m_sLigne, m_nPos, s - m_nPos);
      m_nPos = s + m_sChamp.size();
    }
    return COL_OK;
  }
  const std::size_t q = __nCherche(m_sGuillemet, m_nPos);
  const std::size_t s = __nCherche(m_sChamp, m_nPos);
  // Nothing but blanks before the next field separator, where a quoted text was expected, as
  // between the two commas of "a",,"b". With the missing-column option it is an empty column,
  // otherwise an error.
  if (s != std::string::npos && (q == std::string::npos || s < q) && __bBlancs(m_nPos, s)) {
    if (!m_bManquantes) return static_cast<int>(kIT_ERR_VIDE);
    m_nPos = s + m_sChamp.size();
    return COL_OK;
  }
  // No quote is left in the line: other text is an error, while blanks alone count as a missing
  // last column.
  if (q == std::string::npos) {
    if (!__bBlancs(m_nPos, m_sLigne.size())) return static_cast<int>(kIT_ERR_AVANT_GUILLEMET);
    if (!m_bManquantes) return static_cast<int>(kIT_ERR_MANQUANTE_FIN);
    m_nPos = m_sLigne.size();
    m_bLigneFinie = true;
    return COL_RAZ;
  }
  if (!__bBlancs(m_nPos, q)) return static_cast<int>(kIT_ERR_AVANT_GUILLEMET);
  const std::size_t nDebut = q + m_sGuillemet.size();
  // The next quote closes the text, so field separators between the two belong to it, and a
  // doubled quote is not read as an escaped one. For "Doe, J",5 the quotes are at 0 and 7, the
  // text is Doe, J and the next column starts at 9.
  const std::size_t f = __nCherche(m_sGuillemet, nDebut);
  if (f == std::string::npos) return static_cast<int>(kIT_ERR_SANS_FERMETURE);
  psColonne->assign(m_sLigne, nDebut, f - nDebut);
  const std::size_t nApres = f + m_sGuillemet.size();
  const std::size_t s2 = __nCherche(m_sChamp, nApres);
  if (!bToutApres && !__bBlancs(nApres, s2 == std::string::npos ? m_sLigne.size() : s2)) {
    return static_cast<int>(kIT_ERR_APRES_GUILLEMET);
  }
  if (s2 == std::string::npos) {
    m_nPos = m_sLigne.size();
    m_bLigneFinie = true;
  } else {
    m_nPos = s2 + m_sChamp.size();
  }
  return COL_OK;
}

// The column is reported in characters counted from 1, not in bytes: m_nPos 6 in 16-bit text is
// character 4.
void CImportText::__xErreurColonne(unsigned nSite, int nCode) const {
  const std::wstring sGuillemet(1, m_cGuillemet);
  xThrowError(11, nSite, static_cast<unsigned>(nCode), m_clBase.m_sFichier.c_str(), static_cast<int>(m_nLigne),
              static_cast<int>(m_nPos / m_nLargeur) + 1, sGuillemet.c_str());
}

// A binary memo takes up to three columns: the file to attach (empty: the
// memo is emptied and takes no more), its kind ("IMG", "WAV", "OLE", else
// 3) and an information text. False when the line is skipped.
bool CImportText::__xbSetMemoBinaire(CItemData* pclItemData) {
  std::wstring tab[3];
  for (int i = 0; i < 3; ++i) {
    // Stops before asking for a column the line does not have, because the extractor would answer
    // that with an error.
    if (i > 0 && (m_bLigneFinie || tab[0].empty())) break;
    std::string sColonne;
    // Read without quote handling: quotes written around a file name would become part of it.
    const int n = __nExtractNextColumn(false, &sColonne);
    if (n == COL_SAUTE) return false;
    if (n == COL_RAZ) break;
    if (n != COL_OK) {
      if (m_bIgnoreLignes) return false;
      __xErreurColonne(6, n);
    }
    tab[i] = __sDecode(sColonne);
  }
  if (tab[0].empty()) {
    pclItemData->vxHAttacheMemo(nullptr, 0, 0, nullptr, 0);
    return true;
  }
  std::wstring sGenre = tab[1];
  // Upper case first, so "img" is accepted as "IMG".
  STR_ToUpper(sGenre.data());
  const int eGenre = sGenre == L"IMG" ? 0 : sGenre == L"WAV" ? 1 : sGenre == L"OLE" ? 2 : 3;
  pclItemData->vxHAttacheMemo(tab[0].c_str(), eGenre, 0, tab[2].c_str(), 0);
  return true;
}

// Fills the items from the current line: false when the line is skipped.
bool CImportText::__xbSetItems() {
  for (CItemData* pclItemData : m_clBase.m_tabItems) {
    const CItem* pclItem = pclItemData->pclGetItem();
    // Such items take no column, so the columns of the file must follow the remaining items in
    // list order.
    if (pclItem->bComposedKey() || pclItem->bIsComputed()) continue;
    const u16 nType = pclItem->m_nType;
    if (nType == CItem::TYPE_MEMO_BINAIRE) {
      if (!__xbSetMemoBinaire(pclItemData)) return false;
      continue;
    }
    // Only text items are read as quoted columns. Other types run up to the next field separator,
    // and a quote would stay in their value.
    const bool bTexte = nType == CItem::TYPE_TEXTE || nType == CItem::TYPE_MEMO_TEXTE || nType == CItem::TYPE_UNICODE ||
                        nType == CItem::TYPE_MEMO_UNICODE;
    // OEM text: the 8-bit string items' columns are made Windows-1252 before
    // use, and what follows their closing quote is not checked.
    const bool bOEM = m_bOEM && s_bChaineOEM(nType);
    std::string sColonne;
    const int n = __nExtractNextColumn(bTexte && m_bGuillemets, &sColonne, bOEM);
    if (n == COL_SAUTE) return false;
    if (n == COL_RAZ) {
      pclItemData->xRAZ();
      continue;
    }
    if (n != COL_OK) {
      if (m_bIgnoreLignes) return false;
      __xErreurColonne(5, n);
    }
    if (bOEM && m_nEncodage == ENC_8BITS) QBMISC_ConvertOem2Ansi(sColonne.data(), static_cast<int>(sColonne.size()));
    std::wstring s = __sDecode(sColonne);
    const u16 wKL = pclItem->wGetKLType();
    // For these types the chosen decimal mark and the comma both become a point: "3,14" is set as
    // "3.14".
    if (wKL >= 10 && wKL <= 13) {
      for (wchar_t& c : s) {
        if (c == m_cDecimal || c == L',') c = L'.';
      }
    }
    CAny clValeur;
    ITPoseTexte(&clValeur, s);
    pclItemData->xSetValue(&clValeur, -1, 0);
  }
  return true;
}

// Runs the whole import. Separators, data access and item list are checked before the file is
// opened, so a wrong setup is reported without touching the file.
void CImportText::xImport() {
  __xCheckSeparator();
  if (m_clBase.m_pclAcces == nullptr) xThrowError(11, 12, 72302);
  m_clBase.__MakeItemDataList();
  __xOuvre();
  IGaugeControl* piJauge = m_clBase.m_piJauge;
  const i64 nTaille = m_clFichier.xoGetSize();
  if (piJauge != nullptr) {
    piJauge->Init(nullptr, 0, 30, 1.0);
    piJauge->Move(0);
  }
  try {
    bool bLigne = __xbExtractLine();
    if (bLigne && m_bSautePremiere && !m_sLigne.empty()) bLigne = __xbExtractLine();
    while (bLigne) {
      if (m_bFin && m_sLigne.empty()) break;
      CDataAccess* pclAcces = m_clBase.m_pclAcces;
      // Each line starts from a copy of the default record or from reset items, so nothing from
      // the line before remains in items the line does not fill.
      if (m_pclDefaut != nullptr) {
        pclAcces->xCopyRecord(pclAcces, m_pclDefaut, pclAcces->vpclGetCurrentRecord(), false);
      } else {
        pclAcces->vxHRAZ(L"*", 0, nullptr);
      }
      if (__xbSetItems()) {
        // The record goes to m_fnEcrit when one is set and is added otherwise, and the kind given
        // to the trigger call matches that choice. The result is dropped: the import moves on to
        // the next line unless an error is thrown.
        const u64 nOption = m_bEcriture ? kECRITURE_OPTION : 0;
        (void)m_clBase.xbEcritAvecDeclencheurs(m_fnEcrit ? CImportBase::kFONC_ECRIT : CImportBase::kFONC_AJOUTE,
                                               [this, pclAcces, nOption] {
                                                 if (m_fnEcrit)
                                                   m_fnEcrit(nOption);
                                                 else
                                                   pclAcces->vxHAjoute(nOption);
                                               });
      }
      if (piJauge != nullptr && nTaille > 0) {
        // Progress follows the position in the file, as the number of lines is not known ahead:
        // 500 bytes of 2000 give 7.5, shown as 7. Skipped lines move it too.
        piJauge->Move(static_cast<u32>(static_cast<double>(m_oSuivante) / static_cast<double>(nTaille) * 30.0));
      }
      bLigne = __xbExtractLine();
    }
  } catch (...) {
    // The file is closed on an error as well, then the error goes on to the caller. Records
    // already added are not undone here.
    __Ferme();
    throw;
  }
  __Ferme();
}

}  // namespace vj
