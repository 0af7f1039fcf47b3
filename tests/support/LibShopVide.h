// A library shop that serves nothing, for the tests' stand-ins to derive
// from: each slot gives its empty answer (no object, no library, false),
// the shop's version block (12, compatible since 3, library 0), and the
// second and fourth forms of a request go to the first, which a stand-in
// overrides to serve what its test needs.
#pragma once

#include "include/ILibShop.h"

namespace vj::test {

class CLibShopVide : public ILibShop {
 public:
  int nGetVersion() override { return 12; }
  int nGetCompatSince() override { return 3; }
  int nGetDllNum() override { return 0; }
  void Release_DEPRECATED() override {}
  void* pGetInterface1(int, int, const wchar_t*, CXError*) override { return nullptr; }
  void* pGetInterface2(int nObjet, int nLibrairie, int, bool, const wchar_t* pszNom, CXError* e) override {
    return pGetInterface1(nObjet, nLibrairie, pszNom, e);
  }
  void* pGetInterface3(void* p, int, int, bool, const wchar_t*, CXError*) override { return p; }
  bool bAddDllListFromReg_1_OBSOLETE() override { return false; }
  HINSTANCE__* hGetDllInstance(int, CXError*) override { return nullptr; }
  bool bGetNomDLL(int, wchar_t*, CXError*) override { return false; }
  void* pGetInterface4(int nObjet, int nLibrairie, int, bool, const wchar_t* pszNom, int, CXError* e) override {
    return pGetInterface1(nObjet, nLibrairie, pszNom, e);
  }
  IKLLibrary* piGetLib(int, bool, int, CXError*) override { return nullptr; }
  bool bDLLDisponible(int, unsigned int) override { return false; }
  bool bAddDllListFromReg_2_OBSOLETE() override { return false; }
  HINSTANCE__* hGetDllInstanceSansChargement(int) override { return nullptr; }
  bool bGetEmplacementDLL(int, wchar_t*, CXError*) override { return false; }
  int veGetProduitVersionSpeciale() override { return 0; }
};

}  // namespace vj::test
