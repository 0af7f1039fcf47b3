/*
 * Keeps reference-counted names in one linked list, searched from its head by name or by number.
 * AddAtom, FindAtom, GetAtomName and DeleteAtom reach that list through gclAtomList and hold its
 * mutex to the end of the call, because the search methods of CAtom take no lock themselves.
 * AddAtom counts up or appends, DeleteAtom counts down and unlinks.
 */
#include "util/platform/WinAtom.h"

#include <cwchar>
#include <cwctype>
#include <mutex>
#include <string>

namespace vj {

namespace {

struct STAtome {
  int nReferences;
  unsigned short nAtome;
  STAtome* pSuivant;
  std::wstring sNom;
};

class CAtom {
 public:
  ~CAtom() {
    while (m_pPremier != nullptr) {
      STAtome* p = m_pPremier;
      m_pPremier = p->pSuivant;
      delete p;
    }
  }

  std::mutex m_mutex;
  STAtome* m_pPremier = nullptr;
  unsigned gnId = 1;  // the next atom's value

  STAtome* pTrouveNom(const wchar_t* psz) const {
    for (STAtome* p = m_pPremier; p != nullptr; p = p->pSuivant) {
      if (__bMemeNom(p->sNom.c_str(), psz)) return p;
    }
    return nullptr;
  }

  STAtome* pTrouveAtome(unsigned short n) const {
    for (STAtome* p = m_pPremier; p != nullptr; p = p->pSuivant) {
      if (p->nAtome == n) return p;
    }
    return nullptr;
  }

 private:
  // The terminators are compared too, so a prefix does not match: "ab" against "abc" fails when
  // the end of the first meets 'c'.
  static bool __bMemeNom(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
      if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
      if (*a == L'\0') return true;
    }
  }
};

// Built on first use, destroyed with the library.
CAtom& gclAtomList() {
  static CAtom cl;
  return cl;
}

}  // namespace

unsigned short AddAtom(const wchar_t* name) {
  if (name == nullptr) return 0;
  CAtom& cl = gclAtomList();
  std::lock_guard<std::mutex> verrou(cl.m_mutex);
  if (STAtome* p = cl.pTrouveNom(name)) {
    ++p->nReferences;
    return p->nAtome;
  }
  // The counter is wider than an atom, so it can stop at 0x10000 after giving out 0xFFFF; the cast
  // below therefore never yields 0, the failure result. Names already present were served above
  // and still succeed.
  if (cl.gnId > 0xFFFF) return 0;
  STAtome* pNouveau = new STAtome{1, static_cast<unsigned short>(cl.gnId), nullptr, name};
  ++cl.gnId;
  STAtome** pp = &cl.m_pPremier;
  while (*pp != nullptr) pp = &(*pp)->pSuivant;
  *pp = pNouveau;
  return pNouveau->nAtome;
}

unsigned short FindAtom(const wchar_t* name) {
  if (name == nullptr) return 0;
  CAtom& cl = gclAtomList();
  std::lock_guard<std::mutex> verrou(cl.m_mutex);
  const STAtome* p = cl.pTrouveNom(name);
  return p != nullptr ? p->nAtome : 0;
}

unsigned GetAtomName(unsigned short atom, wchar_t* buffer, int size) {
  if (buffer == nullptr || size < 1) return 0;
  CAtom& cl = gclAtomList();
  std::lock_guard<std::mutex> verrou(cl.m_mutex);
  const STAtome* p = cl.pTrouveAtome(atom);
  if (p == nullptr) return 0;
  const std::size_t nLongueur = p->sNom.size();
  // For "abcd", size 4 copies "abc" and returns 4, while size 5 copies the whole name and also
  // returns 4.
  const std::size_t nCopie = nLongueur < static_cast<std::size_t>(size) ? nLongueur : static_cast<std::size_t>(size) - 1;
  std::wmemcpy(buffer, p->sNom.c_str(), nCopie);
  buffer[nCopie] = L'\0';
  return static_cast<unsigned>(nLongueur < static_cast<std::size_t>(size) ? nLongueur : static_cast<std::size_t>(size));
}

unsigned short DeleteAtom(unsigned short atom) {
  CAtom& cl = gclAtomList();
  std::lock_guard<std::mutex> verrou(cl.m_mutex);
  // Walking the links rather than the entries lets the head be unlinked like any other.
  for (STAtome** pp = &cl.m_pPremier; *pp != nullptr; pp = &(*pp)->pSuivant) {
    STAtome* p = *pp;
    if (p->nAtome != atom) continue;
    if (--p->nReferences <= 0) {
      *pp = p->pSuivant;
      delete p;
    }
    return 0;
  }
  return atom;
}

}  // namespace vj
