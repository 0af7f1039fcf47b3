// The engine's own data access on a memory table, for the SQL library's
// tests of the nodes that read items: made by the library of the engine's
// utility object (tests/support/bibliotheques/AccesMemoireMoteur.cpp),
// which holds a copy of the engine's core. Bind the utility object first
// (CTestArbresSQL does).
//
//   CAccesMemoire clAcces(L"CLIENT", {{L"NOM", CAccesMemoire::kTEXTE, 20}});
//   CAny clNom = AnyTexte(CXYString<char>("Durand"));
//   clAcces.Ajoute({&clNom});
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <vector>

#include "include/IDataAccess.h"
#include "util/any/CAny.h"

// One item: name, storage type and size, dimension, engine type (0: none),
// key (unique when bUnique, else with duplicates), and for a composite key
// its components: the names of items before it, separated by commas, each
// followed by "-" when descending and "~" when it ignores case and
// accents ("A,B-").
// The same record as the library's.
struct STRubriqueMemoire {
  const wchar_t* pszNom;
  unsigned short nType;
  unsigned short nTaille;
  unsigned char nDimension = 1;
  unsigned short eTypeQB = 0;
  bool bCle = false;
  bool bUnique = false;
  const wchar_t* pszComposantes = nullptr;
};

namespace vj::test {

class CAccesMemoire {
 public:
  // Storage types.
  static constexpr unsigned short kTEXTE = 1, kENTIER_4 = 4, kENTIER_8 = 5, kREEL_8 = 7, kMEMO_BINAIRE = 13;

  CAccesMemoire(const wchar_t* pszNom, std::initializer_list<STRubriqueMemoire> lst) {
    void* h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (h == nullptr) return;
    m_pfnAcces = reinterpret_cast<IDataAccess* (*)(void*)>(dlsym(h, "piVJAccesMemoire"));
    m_pfnAjoute = reinterpret_cast<bool (*)(void*, const CAny* const*)>(dlsym(h, "bVJAccesMemoireAjoute"));
    m_pfnEnDehors = reinterpret_cast<void (*)(void*, bool)>(dlsym(h, "VJAccesMemoireEnDehors"));
    m_pfnLibere = reinterpret_cast<void (*)(void*)>(dlsym(h, "VJAccesMemoireLibere"));
    auto pfn = reinterpret_cast<void* (*)(const wchar_t*, const STRubriqueMemoire*, int)>(dlsym(h, "pVJAccesMemoire"));
    const std::vector<STRubriqueMemoire> tab(lst);
    if (pfn != nullptr && m_pfnAcces != nullptr && m_pfnAjoute != nullptr && m_pfnEnDehors != nullptr &&
        m_pfnLibere != nullptr) {
      m_p = pfn(pszNom, tab.data(), static_cast<int>(tab.size()));
    }
    dlclose(h);  // the fixture keeps the library loaded
  }
  ~CAccesMemoire() {
    if (m_p != nullptr) m_pfnLibere(m_p);
  }
  CAccesMemoire(const CAccesMemoire&) = delete;
  CAccesMemoire& operator=(const CAccesMemoire&) = delete;

  bool bPret() const { return m_p != nullptr; }
  IDataAccess* pi() const { return m_p != nullptr ? m_pfnAcces(m_p) : nullptr; }
  // A record with those values (each item's dimension of them, in order;
  // null: none), on which the access stays.
  bool Ajoute(std::initializer_list<const CAny*> lst) {
    const std::vector<const CAny*> tab(lst);
    return m_p != nullptr && m_pfnAjoute(m_p, tab.data());
  }
  void EnDehors(bool b) { m_pfnEnDehors(m_p, b); }

 private:
  void* m_p = nullptr;
  IDataAccess* (*m_pfnAcces)(void*) = nullptr;
  bool (*m_pfnAjoute)(void*, const CAny* const*) = nullptr;
  void (*m_pfnEnDehors)(void*, bool) = nullptr;
  void (*m_pfnLibere)(void*) = nullptr;
};

}  // namespace vj::test
