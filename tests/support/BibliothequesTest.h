// Helpers for the tests that load libraries: the small test libraries of
// bibliotheques/ (their paths, a journal of what they were called with) and
// the exported names of a built shared library.
//
// CBibliothequeTest opens one test library for a test's life; it registers
// the journal and empties the library's answer table. The journal outlives
// the library, so that a test can read what it said while being unloaded.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "util/errors/ModuleInfo.h"

namespace vj::test {

struct STEvenement {
  std::string sQuoi;
  std::intptr_t n1;
  std::intptr_t n2;
  bool operator==(const STEvenement&) const = default;
};

class CJournalBibliotheque {
 public:
  static std::vector<STEvenement>& tab();
  static void Vide() { tab().clear(); }
  // The journal function given to the libraries.
  static void Note(const char* pszQuoi, std::intptr_t n1, std::intptr_t n2);
  // The names alone, in order.
  static std::vector<std::string> tabQuoi();
  // Installs the journal in a library opened by the test (its TEST_FixeJournal).
  static void Installe(void* hLibrary);
};

// The path of test library "vjtest<forme>.dylib" (vm, refus, nu).
std::string sCheminBibliotheque(const char* pszForme);

class CBibliothequeTest {
 public:
  explicit CBibliothequeTest(const char* pszForme);
  ~CBibliothequeTest();
  CBibliothequeTest(const CBibliothequeTest&) = delete;
  CBibliothequeTest& operator=(const CBibliothequeTest&) = delete;

  void* h() const { return m_h; }
  HINSTANCE__* hInstance() const { return static_cast<HINSTANCE__*>(m_h); }
  // Sets the answer of the machine's sub-code n (vjtestvm only).
  void FixeReponse3053(int n, std::intptr_t nReponse) const;
  template <typename T>
  void FixeReponse3053(int n, T* p) const {
    FixeReponse3053(n, reinterpret_cast<std::intptr_t>(p));
  }

 private:
  void* m_h;
};

// The defined, exported symbols of an ELF shared library; empty when it
// cannot be read.
std::set<std::string> ensSymbolesExportes(const std::string& sChemin);
// Those that are ours: C names (the linker's own left out) and anything of
// namespace vj; what the C++ library's templates leave behind is not.
std::set<std::string> ensSymbolesNotres(const std::set<std::string>& ens);

}  // namespace vj::test
