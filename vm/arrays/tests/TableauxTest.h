// What the tests of the array operations, sorts and searches share: arrays
// of 32-bit integers and of wide strings made and read back, and stack
// slots holding an integer or a text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/types/CMemoireKL.h"

namespace vj::test {

// An allocated array of the sizes given, its elements of type wType and
// initialised; one reference, released at the end.
class CTableauTest {
 public:
  explicit CTableauTest(std::vector<int> tabDim, u16 wType = 8,
                        CObjetTableau::eARRAYTYPE eGenre = CObjetTableau::ARRAY_AUTOMATIQUE)
      : p(new CObjetTableau()) {
    p->AddRef();
    p->vSetType(wType);
    ok = p->bAllocDynamique(static_cast<int>(tabDim.size()), tabDim.data(), eGenre, nullptr, 1, nullptr, nullptr);
  }
  ~CTableauTest() { p->LibereReference(nullptr); }
  CTableauTest(const CTableauTest&) = delete;
  CTableauTest& operator=(const CTableauTest&) = delete;

  // A one-dimension array of integers holding the values.
  static std::vector<int> Taille(const std::vector<i32>& tab) { return {static_cast<int>(tab.size())}; }
  void Remplit(const std::vector<i32>& tab) {
    for (std::size_t i = 0; i < tab.size(); ++i) std::memcpy(p->pbyGetAdresseStructure(static_cast<int>(i)), &tab[i], 4);
  }
  std::vector<i32> Entiers() const {
    std::vector<i32> tab(static_cast<std::size_t>(p->nGetNbElement()));
    for (std::size_t i = 0; i < tab.size(); ++i) std::memcpy(&tab[i], p->pbyGetAdresseStructure(static_cast<int>(i)), 4);
    return tab;
  }
  // Wide strings written over the initialised (empty) elements.
  void RemplitTextes(const std::vector<std::wstring>& tab) {
    for (std::size_t i = 0; i < tab.size(); ++i) {
      CXYString<wchar_t> cl(tab[i].c_str());
      CMemoireKL::bCopieMemoire(p->pbyGetAdresseStructure(static_cast<int>(i)),
                                reinterpret_cast<unsigned char*>(&cl), p->clGetTypeElement(), nullptr, L"", nullptr,
                                nullptr);
    }
  }
  std::vector<std::wstring> Textes() const {
    std::vector<std::wstring> tab;
    for (int i = 0; i < p->nGetNbElement(); ++i) {
      const wchar_t* psz;
      std::memcpy(&psz, p->pbyGetAdresseStructure(i), sizeof psz);
      tab.emplace_back(psz != nullptr ? std::wstring(psz, strblock::Header(psz)->nLength / sizeof(wchar_t))
                                      : std::wstring());
    }
    return tab;
  }

  CObjetTableau* p;
  bool ok = false;
};

// A slot holding a 32-bit integer.
class CNiveauEntier {
 public:
  explicit CNiveauEntier(i32 n) {
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(n);
  }
  CSLevel* operator&() { return &cl; }
  CSLevel cl;
};

// A slot holding a wide string (the slot owns its reference).
class CNiveauTexte {
 public:
  explicit CNiveauTexte(const wchar_t* psz) {
    CXYString<wchar_t> s(psz);
    cl.SetTypeSimple(16, true);
    std::memcpy(cl.pbyGetValeur(), &s, sizeof s);
    std::memset(static_cast<void*>(&s), 0, sizeof s);  // the reference passes to the slot
  }
  ~CNiveauTexte() {
    if (cl.bProprietaire()) cl.Purge(nullptr);
  }
  CSLevel cl;
};

}  // namespace vj::test
