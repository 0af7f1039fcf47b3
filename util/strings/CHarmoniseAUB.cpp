/*
 * Brings parameters to one kind in two passes. The first folds the kinds through bNote, which
 * yields the common kind and tells whether anything must be converted; the second, run only if
 * needed, converts each value of another kind into a temporary held by the object. The result
 * slots then point either at the caller's characters or at those temporaries. Equal kinds other
 * than buffers skip both passes.
 */
#include "util/strings/CHarmoniseAUB.h"

#include "util/strings/CodePages.h"
#include "util/strings/StrBlock.h"

namespace vj {

namespace {

constexpr int kAucun = 0;
constexpr int kPasMultipleDe4 = 5;
constexpr int kConversionInconnue = 104;

// Folds one kind into the common kind; true when it calls for a conversion.
bool bNote(int nType, int& commun) {
  // The answer depends on what was folded before. ANSI then Unicode gives false, then true, with
  // Unicode as the result; Unicode then ANSI gives the same pair. A buffer always asks for a
  // conversion, even alone, because it is never the common kind.
  switch (nType) {
    case STManipAUB::kUnicode: {
      const bool b = commun == STManipAUB::kAnsi;
      commun = STManipAUB::kUnicode;
      return b;
    }
    case STManipAUB::kAnsi:
      if (commun == kAucun) commun = STManipAUB::kAnsi;
      return commun == STManipAUB::kUnicode;
    case STManipAUB::kBinaire:
      if (commun == kAucun) commun = STManipAUB::kAnsi;
      return true;
    default:
      return false;
  }
}

// The length is in bytes and comes from the block header, so pValeur must be the start of a string
// block and not a pointer into its middle.
u32 Octets(const STManipAUB& v) { return v.pValeur != nullptr ? strblock::Header(v.pValeur)->nLength : 0; }

}  // namespace

const void* CHarmoniseAUB::STTemporaire::pGet() const noexcept {
  // A conversion fills only one of the two strings, so the order of the tests does not matter.
  // Both are empty after a failure or for an empty source, which gives null.
  if (!sLarge.bEstVide()) return sLarge.pszGet();
  if (!sAnsi.bEstVide()) return sAnsi.pszGet();
  return nullptr;
}

const char* CHarmoniseAUB::pszGetA(int i) const noexcept {
  // The slot does not record its kind: the caller picks this reader or pszGetW from the kind
  // returned by the harmonisation.
  return m_tabParametres[i] != nullptr ? static_cast<const char*>(m_tabParametres[i]) : CXYString<char>::ChaineVide;
}

const wchar_t* CHarmoniseAUB::pszGetW(int i) const noexcept {
  return m_tabParametres[i] != nullptr ? static_cast<const wchar_t*>(m_tabParametres[i]) : CXYString<wchar_t>::ChaineVide;
}

int CHarmoniseAUB::nHarmoniseParametre(const STManipAUB* a, const STManipAUB* b) {
  if (a == nullptr) return kAucun;
  if (b == nullptr) {
    m_tabParametres[0] = a->pValeur;
    return a->nType;
  }
  // Two buffers have equal kinds too, but they still have to become ANSI, so they take the full
  // path.
  if (a->nType != STManipAUB::kBinaire && a->nType == b->nType) {
    m_tabParametres[0] = a->pValeur;
    m_tabParametres[1] = b->pValeur;
    return a->nType;
  }
  const STManipAUB* parametres[2] = {a, b};
  const int slots[2] = {0, 1};
  return __nHarmonise(parametres, slots, 2, nullptr);
}

int CHarmoniseAUB::nHarmoniseParametre(const STManipAUB* a, const STManipAUB* b, const STManipAUB* c) {
  if (c == nullptr) return nHarmoniseParametre(a, b);
  if (a == nullptr || b == nullptr) return kAucun;
  if (a->nType != STManipAUB::kBinaire && a->nType == b->nType && a->nType == c->nType) {
    m_tabParametres[0] = a->pValeur;
    m_tabParametres[1] = b->pValeur;
    m_tabParametres[2] = c->pValeur;
    return a->nType;
  }
  const STManipAUB* parametres[3] = {a, b, c};
  const int slots[3] = {0, 1, 2};
  return __nHarmonise(parametres, slots, 3, nullptr);
}

int CHarmoniseAUB::nHarmoniseParametreTableau(const STManipAUB* a, STManipAUB* tableau, const STManipAUB* c) {
  if (a == nullptr) return kAucun;
  const STManipAUB* parametres[2] = {a, c};
  // The third parameter keeps its slot 2, and slot 1 is not written. When c is null the count of 1
  // below keeps its entry from being read.
  const int slots[2] = {0, 2};
  return __nHarmonise(parametres, slots, c != nullptr ? 2 : 1, tableau);
}

int CHarmoniseAUB::__nHarmonise(const STManipAUB* const* parametres, const int* slots, int nb, STManipAUB* tableau) {
  m_pTableau = tableau;
  m_nNbTemporaires = 0;
  m_nCompteRendu = 0;
  int commun = kAucun;
  bool bConversion = false;
  // The |= operator does not short-circuit, so bNote sees every kind. All kinds, array included,
  // must be folded before the first conversion, since the last element can still change the common
  // kind to Unicode.
  for (int i = 0; i < nb; i++) bConversion |= bNote(parametres[i]->nType, commun);
  if (tableau != nullptr) {
    for (const STManipAUB* e = tableau; e->nType != kAucun; e++) bConversion |= bNote(e->nType, commun);
  }
  if (!bConversion) {
    for (int i = 0; i < nb; i++) m_tabParametres[slots[i]] = parametres[i]->pValeur;
    return commun;
  }
  const unsigned int cp = nGetCodePageCourant();
  for (int i = 0; i < nb; i++) {
    const STManipAUB& p = *parametres[i];
    m_tabParametres[slots[i]] =
        p.nType == commun ? p.pValeur : __pConvertit(p, commun, cp, m_tabTemporaires[m_nNbTemporaires++]);
  }
  if (tableau != nullptr) {
    // The vector may move its strings as it grows: their blocks stay put.
    for (STManipAUB* e = tableau; e->nType != kAucun; e++) {
      if (e->nType == commun) continue;
      m_tabElements.emplace_back();
      // The element's old kind tells the conversion how to read its value, so nType is replaced
      // only afterwards.
      e->pValeur = __pConvertit(*e, commun, cp, m_tabElements.back());
      e->nType = static_cast<u16>(commun);
    }
  }
  return commun;
}

const void* CHarmoniseAUB::__pConvertit(const STManipAUB& src, int cible, unsigned int cp, STTemporaire& tmp) {
  const int r = __nConvertit(src, cible, cp, tmp);
  if (r != 0) {
    m_nCompteRendu = r;
    // The temporaries are reused by the next harmonisation. Resetting this one keeps a failed
    // conversion from returning an earlier or partial text.
    tmp = STTemporaire();
  }
  return tmp.pGet();
}

int CHarmoniseAUB::__nConvertit(const STManipAUB& src, int cible, unsigned int cp, STTemporaire& tmp) {
  const u32 n = Octets(src);
  if (cible == STManipAUB::kUnicode && src.nType == STManipAUB::kBinaire) {
    // With 4-byte wide characters, 8 bytes become two characters, while 6 bytes leave a remainder
    // and are refused.
    if (n % sizeof(wchar_t) != 0) return kPasMultipleDe4;
    // Block bytes start on the allocator's alignment.
    return tmp.sLarge.nAffecteConversion(static_cast<const wchar_t*>(src.pValeur), static_cast<int>(n / sizeof(wchar_t)));
  }
  if (cible == STManipAUB::kUnicode && src.nType == STManipAUB::kAnsi) {
    return tmp.sLarge.__nConversion(static_cast<const char*>(src.pValeur), static_cast<int>(n), 0, static_cast<int>(cp), 0,
                                    nullptr);
  }
  if (cible == STManipAUB::kAnsi && src.nType == STManipAUB::kBinaire) {
    return tmp.sAnsi.nAffecteConversion(static_cast<const char*>(src.pValeur), static_cast<int>(n));
  }
  // The common kind is never a buffer, and an ANSI common kind means no
  // Unicode parameter: nothing else is ever asked.
  return kConversionInconnue;
}

}  // namespace vj
