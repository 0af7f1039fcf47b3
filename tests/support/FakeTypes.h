// A stand-in, for the type element tests only, of a type manager that the
// machine's never is: one that hands the words it does not know to the
// test, recording them and accepting them when told, and that makes no
// description (the machine's always makes one). Every other answer is
// none. Header-only.
#pragma once

#include <vector>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/types/CBaseTypeStructure.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/IGestType.h"

namespace vj::test {

class CFakeGestType : public IGestType {
 public:
  CBaseTypeStructure* vpclCreeTableau(signed char) override { return nullptr; }
  CKLCommunClass* vpclGetKLClass(const wchar_t*) override { return nullptr; }
  CKLCommunClass* vpclCreeStructure() override { return nullptr; }
  CKLCommunClass* vpclChercheClasseCompilationDynamique(const wchar_t*) override { return nullptr; }
  CBaseTypeStructure* vpclGetNETClass(const wchar_t*) override { return nullptr; }
  // The words the reader does not know, in order; accepted when
  // m_bAccepteInconnu.
  bool vbTypeInconnu(u16 wType, const wchar_t*) override {
    m_tabInconnus.push_back(wType);
    return m_bAccepteInconnu;
  }
  CBaseTypeStructure* vpclGetKLStructure(u16, CVJBufferMark&, unsigned int, unsigned int) override { return nullptr; }
  CBaseTypeStructure* vpclGetTypeDebogage(u16, CVJBufferMark&, unsigned int) override { return nullptr; }
  CKLCommunClass* vpclNewKLStruct() override { return nullptr; }
  CBaseTypeStructure* vpclCreeAssociatif() override { return nullptr; }
  CKLCommunClass* vpclGetClasseDeserialisationComplet(const wchar_t*) override { return nullptr; }
  const CTypeCommun* vpclGetTypeParIDComplet(const wchar_t*) override { return nullptr; }
  bool vbRemplitTypeComposanteRef(CTypeCommun&) override { return false; }
  const wchar_t* vpszGetNomComplet(const CBaseTypeStructure*) override { return L""; }
  int veForcePlateforme() override { return 0; }
  int vnGetNumeroType(const CEnumerationCombinaisonExec*) override { return -1; }
  int vnAdapteNumeroType(int n) override { return n; }
  CEnumerationCombinaisonExec* vpclGetType(int) override { return nullptr; }
  void vSauveTypeDump(const CEnumerationCombinaisonExec*, CVJBufferMark& buffer) override { buffer << i32{-1}; }
  CEnumerationCombinaisonExec* vpclGetTypeDump(u16, CVJBufferMark&) override { return nullptr; }
  const wchar_t* vpszGetNomCompletNET(const CBaseTypeStructure*) override { return L""; }
  CXError* vpclGetErreur() override { return nullptr; }

  virtual ~CFakeGestType() = default;

  std::vector<u16> m_tabInconnus;
  bool m_bAccepteInconnu = false;
};

}  // namespace vj::test
