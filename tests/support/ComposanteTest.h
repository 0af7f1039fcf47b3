// The tests' side of the fake language component (bibliotheques/
// ComposanteTest.cpp): opens its two copies, collects the calls they receive
// as readable lines ("A 3985 32 3", "B TermLibrary") and sets their answers.
//
// The copies stay opened by this object, so their journal survives the
// shop's unloading; one object at a time (the journal is process-wide).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bibliotheques/TablesComposanteTest.h"

namespace vj::test {

class CComposanteTest {
 public:
  static constexpr const wchar_t* kFICHIER_A = L"vjtestcompoa.dylib";
  static constexpr const wchar_t* kFICHIER_B = L"vjtestcompob.dylib";

  CComposanteTest();
  ~CComposanteTest();
  CComposanteTest(const CComposanteTest&) = delete;
  CComposanteTest& operator=(const CComposanteTest&) = delete;

  // The folder of the copies (no trailing separator).
  static std::wstring sRepertoire();

  // Sets a copy's answer ('A' or 'B').
  void Regle(char cLettre, test_composante::eReglage eCle, std::intptr_t nValeur);
  // Gives the copy's component object an error object (the caller's, read
  // by the machine after each call) and the function that the stubs of
  // the call tests call after each call: (error, function, rank from 1).
  void FixeErreur(char cLettre, void* pErreur, void (*pfnErreur)(void*, int, int));
  // The text the copy's function kFONCTION_TEXTE last received.
  std::string sDernierTexte(char cLettre) const;
  // Gives the copy the machine's Execution, for REGLE_APPEL_3052.
  void FixeExecutionVM(char cLettre, std::intptr_t (*pfn)(int, void*));

  // Every call seen since the last Vide, one line each: the letter, what,
  // then the numbers the copy gave (two numbers, the second only when not 0
  // or when the first is not 0).
  const std::vector<std::string>& tabJournal() const;
  // The lines whose "what" is one of the given words, in order.
  std::vector<std::string> tabFiltre(const std::vector<std::string>& tabQuoi) const;
  void Vide();

 private:
  void* m_hA = nullptr;
  void* m_hB = nullptr;
};

}  // namespace vj::test
