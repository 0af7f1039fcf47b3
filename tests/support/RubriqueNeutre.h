// CRubriqueNeutre: an item of the engine as the machine receives it, for the
// machine's tests that need one the real engine cannot give (a type no file
// holds, a read that fails): it holds nothing, refuses every read, write and
// property, is one element of nTaille bytes of the language type given, no
// key, and counts its references from 1. Tests derive and answer what they
// check.
#pragma once

#include "include/IQBItemData.h"
#include "util/any/CAny.h"

namespace vj::test {

class CRubriqueNeutre : public IQBItemData {
 public:
  CRubriqueNeutre(const wchar_t* pszNom, int nKLType, int nTaille = 4, int eTypeAnalyse = 0)
      : m_pszNom(pszNom), m_nKLType(nKLType), m_nTaille(nTaille), m_eTypeAnalyse(eTypeAnalyse) {}
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPAT; }
  int nGetDllNum() override { return 7; }
  bool bGetValue(void*, unsigned*, int, CXError*) override { return false; }
  bool bGetValue(CAny*, int, CXError*) override { return false; }
  bool bSetValue(const void*, int, int, CXError*) override { return false; }
  bool bSetValue(const CAny*, int, CXError*) override { return false; }
  int nKLType() override { return m_nKLType; }
  int nGetSizeOfElement() override { return m_nTaille; }
  int nGetDimension() override { return 1; }
  bool bStillAvailable() override { return true; }
  int nExternalRelease() override { return --m_nReferences; }
  void ExternalAddRef() override { ++m_nReferences; }
  bool bIsKey() override { return false; }
  bool bIsComposedKey() override { return false; }
  bool bSetProperty(int, int, const CAny*, CXError*) override { return false; }
  bool bGetProperty(int, int, CAny*, CXError*) override { return false; }
  bool bKL_GetValue(INiveauPile*, int, CXError*) override { return false; }
  bool bKL_SetValue(INiveauPile*, int, CXError*) override { return false; }
  IItem* piGetItemDescription() override { return nullptr; }
  int nGetLogicalSize(int, CXError*) override { return m_nTaille; }
  int eGetAnalysisType() override { return m_eTypeAnalyse; }
  const wchar_t* pszGetName() override { return m_pszNom; }
  bool vbCompareKey(CAny*, CAny*, int*, CXError*) override { return false; }
  bool bGetValueOBJ(CAny*, int, CXError*) override { return false; }
  bool bSetValueEx(const CAny*, int, ESETVALUEMODE, CXError*) override { return false; }
  unsigned int dwGetCharset() override { return 0; }
  int veGetSpace() override { return 0; }

  const wchar_t* m_pszNom;
  int m_nKLType;
  int m_nTaille;
  int m_eTypeAnalyse;
  int m_nReferences = 1;
};

}  // namespace vj::test
