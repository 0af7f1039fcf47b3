/*
 * Answers questions about languages from two sources and keeps an ordered list of chosen
 * languages. The fixed table, indexed by language number, gives numeric codes and needs no setup.
 * The catalogue is a set of rows declared at run time through s_DeclareCatalogue; until that is
 * done, lookups in it find nothing and adding a language by its number alone has no effect. A list
 * entry copies its label and indexes when it is added, so a catalogue declared later does not
 * change entries already there. Only language numbers are serialised, and reading them back
 * rebuilds the entries from the current catalogue.
 */
#include "util/strings/CListeLangue.h"

#include <atomic>
#include <cwchar>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

// One row per language, 1 to 65.
struct STLangue {
  // Not unique: 0x0400 serves many rows and 0x041A serves both 37 and 48, so a language cannot be
  // found back from this value alone.
  u32 nLCID;
  int nCharset;
  // Distinct and non-zero in each row, which is what lets s_eKLToLangue search the table
  // backwards.
  int nKL;
  int nCouple;
};

// The position is the key: language e is read at index e - 1, so rows must stay in numeric order.
// A row left out at the end would compile and read as zeros.
constexpr STLangue gstLangues[LANGUE_DERNIERE] = {
    {0x040C, 0, 5, 76},  // 1
    {0x0809, 0, 3, 34},  // 2
    {0x0407, 0, 1, 26},  // 3
    {0x0409, 0, 2, 42},  // 4
    {0x0C09, 0, 4, 30},  // 5
    {0x0C0C, 0, 9, 74},  // 6
    {0x0406, 0, 6, 22},  // 7
    {0x040A, 0, 7, 67},  // 8
    {0x040B, 0, 8, 71},  // 9
    {0x040F, 0, 10, 86},  // 10
    {0x0410, 0, 11, 88},  // 11
    {0x0413, 0, 12, 103},  // 12
    {0x0414, 0, 13, 101},  // 13
    {0x0816, 0, 14, 111},  // 14
    {0x0416, 0, 15, 110},  // 15
    {0x0419, 204, 16, 113},  // 16
    {0x041D, 0, 17, 120},  // 17
    {0x0405, 238, 18, 21},  // 18
    {0x0400, 1, 201, 76},  // 19
    {0x0400, 1, 202, 76},  // 20
    {0x0400, 1, 203, 76},  // 21
    {0x0400, 1, 204, 76},  // 22
    {0x0400, 1, 205, 76},  // 23
    {0x0400, 1, 206, 76},  // 24
    {0x0400, 1, 207, 76},  // 25
    {0x0400, 1, 208, 76},  // 26
    {0x0400, 1, 209, 76},  // 27
    {0x0400, 1, 210, 76},  // 28
    {0x0400, 1, 211, 76},  // 29
    {0x0400, 1, 212, 76},  // 30
    {0x0401, 178, 19, 0},  // 31
    {0x0400, 238, 20, 76},  // 32
    {0x0402, 204, 21, 19},  // 33
    {0x0404, 136, 22, 133},  // 34
    {0x0804, 134, 23, 133},  // 35
    {0x0412, 129, 24, 93},  // 36
    {0x041A, 238, 25, 83},  // 37
    {0x0425, 186, 26, 68},  // 38
    {0x0408, 161, 27, 29},  // 39
    {0x040D, 177, 28, 80},  // 40
    {0x040E, 238, 29, 84},  // 41
    {0x1809, 0, 30, 36},  // 42
    {0x0411, 128, 31, 89},  // 43
    {0x0426, 186, 32, 95},  // 44
    {0x0427, 186, 33, 94},  // 45
    {0x0415, 238, 34, 108},  // 46
    {0x0418, 238, 35, 112},  // 47
    {0x041A, 238, 36, 118},  // 48
    {0x041B, 238, 37, 115},  // 49
    {0x0424, 238, 38, 116},  // 50
    {0x041E, 222, 39, 123},  // 51
    {0x041F, 162, 40, 124},  // 52
    {0x042A, 163, 41, 126},  // 53
    {0x0436, 0, 42, 45},  // 54
    {0x0445, 1, 43, 34},  // 55
    {0x0423, 238, 44, 18},  // 56
    {0x0403, 0, 45, 20},  // 57
    {0x0421, 0, 46, 85},  // 58
    {0x042F, 238, 47, 96},  // 59
    {0x0446, 1, 48, 107},  // 60
    {0x0459, 1, 49, 34},  // 61
    {0x0400, 1, 213, 76},  // 62
    {0x0400, 1, 214, 76},  // 63
    {0x0400, 1, 215, 76},  // 64
    {0x0439, 1, 50, 81},  // 65
};

// The range test protects the index: 1 reads row 0 and 65 reads row 64, while 0, 66 or the -1 of
// s_eKLToLangue give null.
const STLangue* pstLangue(eLANGUE e) {
  return e >= LANGUE_PREMIERE && e <= LANGUE_DERNIERE ? &gstLangues[e - 1] : nullptr;
}

// The catalogue declared by the deliverable, null when none.
std::atomic<const CListeLangue::STCatalogue*> gpstCatalogue{nullptr};

// The acquire pairs with the release in s_DeclareCatalogue: a thread that sees the pointer also
// sees the rows filled in before it was declared.
const CListeLangue::STCatalogue* pstCatalogue() { return gpstCatalogue.load(std::memory_order_acquire); }

// The first row of the catalogue that satisfies the test; null when none.
template <class F>
const CListeLangue::stIDLANGUE* pstRangee(F bConvient) {
  const CListeLangue::STCatalogue* pst = pstCatalogue();
  if (pst == nullptr || pst->pRangees == nullptr) return nullptr;
  for (int i = 0; i < pst->nRangees; ++i) {
    // The result points into the catalogue itself, not to a copy.
    if (bConvient(pst->pRangees[i])) return &pst->pRangees[i];
  }
  return nullptr;
}

const CListeLangue::stIDLANGUE* pstRangeeLangue(eLANGUE e) {
  return pstRangee([e](const CListeLangue::stIDLANGUE& st) { return st.eLangue == static_cast<u32>(e); });
}

}  // namespace

// Only the pointer is kept, so the catalogue and its rows must outlive their use here. Null
// withdraws the catalogue.
void CListeLangue::s_DeclareCatalogue(const STCatalogue* pst) { gpstCatalogue.store(pst, std::memory_order_release); }

CListeLangue::CListeLangue() : m_tabLangue(1, 30) {}

CListeLangue& CListeLangue::operator=(const CListeLangue& cl) {
  // Without this test, SupprimeTout would empty the source before it is read.
  if (&cl == this) return *this;
  SupprimeTout();
  // Only the language number is taken from the source; the rest is read again from the catalogue,
  // and a language with no row there is not added.
  for (int i = 0; i < cl.nGetNbLangue(); ++i) AjoutLangue(cl.eGetLangue(i));
  return *this;
}

// ---------------------------------------------------------------------------
// Fixed tables

u32 CListeLangue::s_LCIDLangue(eLANGUE e) {
  const STLangue* pst = pstLangue(e);
  return pst != nullptr ? pst->nLCID : kLCID_SANS_LOCALE;
}

// 0 is also the value of many valid rows, so it does not tell an unknown language apart.
int CListeLangue::s_nLangueToCharSet(eLANGUE e) {
  const STLangue* pst = pstLangue(e);
  return pst != nullptr ? pst->nCharset : 0;
}

int CListeLangue::s_nLangueToKL(eLANGUE e) {
  const STLangue* pst = pstLangue(e);
  return pst != nullptr ? pst->nKL : 0;
}

// Searches the table backwards: 20 is found at index 31 and gives language 32. 0 is refused at
// once, being what s_nLangueToKL returns for a language outside the table.
eLANGUE CListeLangue::s_eKLToLangue(int n) {
  if (n != 0) {
    for (int i = 0; i < LANGUE_DERNIERE; ++i) {
      if (gstLangues[i].nKL == n) return static_cast<eLANGUE>(i + 1);
    }
  }
  return static_cast<eLANGUE>(-1);
}

int CListeLangue::s_nGetIndiceTabInfoCoupleUnicode(eLANGUE e) {
  const STLangue* pst = pstLangue(e);
  return pst != nullptr ? pst->nCouple : kINDICE_COUPLE_DEFAUT;
}

// ---------------------------------------------------------------------------
// Catalogue queries

eLANGUE CListeLangue::s_eGetLangueKL(int n) {
  const stIDLANGUE* pst = pstRangee([n](const stIDLANGUE& st) { return st.nNumLangue == n; });
  return pst != nullptr ? static_cast<eLANGUE>(pst->eLangue) : LANGUE_AUCUNE;
}

eLANGUE CListeLangue::eGetLangueKL(int n) const { return s_eGetLangueKL(n); }

// Gives 0 when the catalogue has no row, whereas the list's own nNumLangue gives -1 for an absent
// language.
int CListeLangue::s_nGetLangue(eLANGUE e) {
  const stIDLANGUE* pst = pstRangeeLangue(e);
  return pst != nullptr ? pst->nNumLangue : 0;
}

const wchar_t* CListeLangue::s_pszAbrevLangue(eLANGUE e) {
  const stIDLANGUE* pst = pstRangeeLangue(e);
  return pst != nullptr ? pst->szAbrev : nullptr;
}

const wchar_t* CListeLangue::pszAbrevLangue(eLANGUE e) const { return s_pszAbrevLangue(e); }

const wchar_t* CListeLangue::s_pszSystemLocal(eLANGUE e) {
  const stIDLANGUE* pst = pstRangeeLangue(e);
  return pst != nullptr ? pst->szSystemLocal : nullptr;
}

int CListeLangue::s_nIndiceImage(eLANGUE e) {
  const stIDLANGUE* pst = pstRangeeLangue(e);
  return pst != nullptr ? pst->nIndiceImage : 0;
}

int CListeLangue::s_nGetNbLangueConnue() {
  const STCatalogue* pst = pstCatalogue();
  return pst != nullptr ? pst->nRangees : 0;
}

// Valid positions run from 0 to s_nGetNbLangueConnue() - 1, which allows a walk through the whole
// catalogue.
eLANGUE CListeLangue::s_eGetIndice2Langue(int n) {
  const STCatalogue* pst = pstCatalogue();
  if (pst == nullptr || n < 0 || n >= pst->nRangees) return LANGUE_AUCUNE;
  return static_cast<eLANGUE>(pst->pRangees[n].eLangue);
}

bool CListeLangue::s_bSystemLocal2Langue(const wchar_t* pszLocale, eLANGUE* pe) {
  // The user languages have no locale name: an empty name names none.
  if (pszLocale == nullptr || *pszLocale == 0) return false;
  // The comparison is exact, case included. On failure *pe keeps its previous value.
  const stIDLANGUE* pst =
      pstRangee([pszLocale](const stIDLANGUE& st) { return std::wcscmp(st.szSystemLocal, pszLocale) == 0; });
  if (pst == nullptr) return false;
  if (pe != nullptr) *pe = static_cast<eLANGUE>(pst->eLangue);
  return true;
}

// A language already listed or without a catalogue row is ignored silently, so the list holds a
// language at most once.
void CListeLangue::AjoutLangue(eLANGUE e) {
  if (_nIndiceLangue(e) >= 0) return;
  const stIDLANGUE* pst = pstRangeeLangue(e);
  if (pst == nullptr) return;
  stINFOLANGUE st{};
  st.eLangue = pst->eLangue;
  // A label that cannot be loaded does not stop the addition: the entry goes in with an empty
  // label.
  if (DLLRES_nLoadString(pstCatalogue()->pstModule, pst->nMessage, st.szLibelle, kTAILLE_LIBELLE) <= 0) {
    st.szLibelle[0] = 0;
  }
  st.szLibelle[kTAILLE_LIBELLE - 1] = 0;
  st.nIndiceImage = pst->nIndiceImage;
  st.nNumLangue = pst->nNumLangue;
  m_tabLangue.xAjoute(st);
}

void CListeLangue::RemplitLibelleLangue(CTString* pcl, eLANGUE e) {
  if (pcl == nullptr) return;
  // Emptied first, so the caller gets an empty string, not an old label, when the row or the
  // message is not found.
  pcl->Vide();
  const stIDLANGUE* pst = pstRangeeLangue(e);
  if (pst == nullptr) return;
  wchar_t sz[kTAILLE_LIBELLE];
  if (DLLRES_nLoadString(pstCatalogue()->pstModule, pst->nMessage, sz, kTAILLE_LIBELLE) > 0) {
    sz[kTAILLE_LIBELLE - 1] = 0;
    pcl->Set(sz);
  }
}

void CListeLangue::TRACELANGUE(int, CListeLangue&) {}

// ---------------------------------------------------------------------------
// The list

void CListeLangue::AjoutLangue(const _stMyModuleInfo* pstModule, eLANGUE e, unsigned int n) {
  if (_nIndiceLangue(e) >= 0) return;
  stINFOLANGUE st{};
  st.eLangue = static_cast<u32>(e);
  // No catalogue row is consulted here, so both indexes take -1, the same value the accessors
  // return for an absent language.
  st.nIndiceImage = -1;
  st.nNumLangue = -1;
  if (DLLRES_nLoadString(pstModule, n, st.szLibelle, kTAILLE_LIBELLE) <= 0) st.szLibelle[0] = 0;
  st.szLibelle[kTAILLE_LIBELLE - 1] = 0;
  m_tabLangue.xAjoute(st);
}

// Linear search on which the additions rely to refuse duplicates; the position is valid only until
// the list changes.
int CListeLangue::_nIndiceLangue(eLANGUE e) const {
  for (int i = 0; i < m_tabLangue.nGetNbElement(); ++i) {
    if (m_tabLangue[i].eLangue == static_cast<u32>(e)) return i;
  }
  return -1;
}

void CListeLangue::SupprimeLangue(eLANGUE e) {
  const int i = _nIndiceLangue(e);
  if (i >= 0) m_tabLangue.Supprime(i, 1);
}

void CListeLangue::SupprimeTout() { m_tabLangue.SupprimeToutEtLibere(); }

void CListeLangue::SetIndiceLangue(eLANGUE e, int n) {
  const int i = _nIndiceLangue(e);
  // n is a position in the present list: with 3 languages, 0 to 2 are accepted and 3 changes
  // nothing.
  if (i < 0 || n < 0 || n >= m_tabLangue.nGetNbElement()) return;
  if (i != n) m_tabLangue.Deplace(i, n);
}

int CListeLangue::nIndiceImage(eLANGUE e) const {
  const int i = _nIndiceLangue(e);
  return i >= 0 ? m_tabLangue[i].nIndiceImage : -1;
}

int CListeLangue::nNumLangue(eLANGUE e) const {
  const int i = _nIndiceLangue(e);
  return i >= 0 ? m_tabLangue[i].nNumLangue : -1;
}

// Points to the label stored in the list entry, so it should not be kept across a change to the
// list. An absent language gives an empty string, not null.
const wchar_t* CListeLangue::pszLibelleLangue(eLANGUE e) const {
  const int i = _nIndiceLangue(e);
  return i >= 0 ? m_tabLangue[i].szLibelle : L"";
}

CListeLangue& CListeLangue::operator+=(const CListeLangue& cl) {
  for (int i = 0; i < cl.nGetNbLangue(); ++i) {
    // Languages already present keep their entry and place, so adding a list to itself changes
    // nothing.
    if (_nIndiceLangue(cl.eGetLangue(i)) < 0) AjoutLangue(cl.eGetLangue(i));
  }
  return *this;
}

// Writes the count, then one 32-bit number per language in list order: 2 languages take 12 bytes.
// Labels and indexes are not written.
void CListeLangue::Serialise(CVJBuffer& cl) const {
  cl << static_cast<u32>(nGetNbLangue());
  for (int i = 0; i < nGetNbLangue(); ++i) cl << m_tabLangue[i].eLangue;
}

void CListeLangue::Deserialise(CVJBuffer& cl) {
  SupprimeTout();
  i32 n = 0;
  // The list has already been emptied, so an unreadable count leaves it empty. A negative count
  // does too, as the loop does not run.
  if (!cl.Get(&n, sizeof(n))) return;
  // Each language read costs four bytes: a count larger than what remains
  // ends with the buffer.
  for (i32 i = 0; i < n; ++i) {
    u32 e = 0;
    if (!cl.Get(&e, sizeof(e))) return;
    // Duplicates and languages unknown to the current catalogue are dropped here, so the list may
    // end up shorter than n.
    AjoutLangue(static_cast<eLANGUE>(e));
  }
}

}  // namespace vj
