// CValeurExterne: one value handed to a host program that embeds the
// machine: the plain record the host reads (STValeurExterne,
// include/STVJExtern.h) and the machine-side owners that keep the
// characters and bytes it points to alive (an ANSI string, a Unicode string,
// a byte block). The pointers of the record stay valid until the value is
// cleared or set again.
//
// CMultiValeurExterne: a first value and further ones (a multiple return
// value).
//
// A value belongs to one external-caller context and is used by the thread
// that holds it.
#pragma once

#include <memory>
#include <vector>

#include "include/STVJExtern.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {

class CSLevel;

class CValeurExterne {
 public:
  CValeurExterne() { RAZ(); }
  CValeurExterne(const CValeurExterne&) = delete;
  CValeurExterne& operator=(const CValeurExterne&) = delete;

  // The owners released and the public fields cleared (kind 0); the host's
  // 20 bytes are kept.
  void RAZ();
  // The value of a stack slot (the type word without its null flag, bit 8,
  // chooses the kind). False, with the value cleared, for a type that
  // cannot cross to the host.
  bool bSet(const CSLevel& clNiveau);
  // The ANSI text of a string value: the ANSI pointer when set, else the
  // Unicode text converted once with the current code page (empty when
  // there is nothing).
  const char* GetValeur_ASTR();
  // The wide text of a string value, the ANSI text converted the same way.
  const wchar_t* GetValeur_WSTR();

  const STValeurExterne& stGet() const { return m_st; }
  // Clears a host record as the machine clears its own (bytes 0 to 47).
  static void s_Efface(STValeurExterne* pst);

 private:
  void __SetChaineW(const CXYString<wchar_t>& cl);
  void __SetChaineA(const CXYString<char>& cl);

  STValeurExterne m_st;
  CXYString<char> m_strAnsi;
  CXYString<wchar_t> m_strUnicode;
  CKLBIN m_clBinaire;
};

class CMultiValeurExterne : public CValeurExterne {
 public:
  // The first value and every further value cleared, the array emptied.
  void RAZ();
  // A multiple value (type 139) sets the first value from its first slot
  // and one further value from each following slot; type 146 gives false;
  // any other type is a single value. False at the first slot that cannot
  // cross.
  bool bSet(const CSLevel& clNiveau);

  int nGetNbSuivant() const { return static_cast<int>(m_tabSuivant.size()); }
  CValeurExterne& clGetSuivant(int i) { return *m_tabSuivant[static_cast<std::size_t>(i)]; }
  // A further value, empty, appended.
  CValeurExterne& clAjouteSuivant() { return *m_tabSuivant.emplace_back(std::make_unique<CValeurExterne>()); }

 private:
  std::vector<std::unique_ptr<CValeurExterne>> m_tabSuivant;
};

}  // namespace vj
