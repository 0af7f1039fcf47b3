// IGestType: the type manager through which the readers and writers of
// serialised type elements (TypeElement.h) resolve names and numbers into
// descriptions. The execution element of a library file context implements
// it; the debugger's dumps have their own.
//
// Lookups answer null when they fail; the manager reports its own errors
// (vpclGetErreur) and decides, through vbTypeInconnu, whether an element it
// cannot resolve is accepted. Descriptions it returns are not counted for the
// caller: the descriptor that links one takes its own reference. Slots are in
// the manager's order.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CBaseTypeStructure;
class CEnumerationCombinaisonExec;
class CKLCommunClass;
class CTypeCommun;
class CVJBufferMark;
class CXError;

class IGestType {
 public:
  // A new array description (dynamic when bDynamique is 1).
  virtual CBaseTypeStructure* vpclCreeTableau(signed char bDynamique) = 0;
  // The class description of a full class name.
  virtual CKLCommunClass* vpclGetKLClass(const wchar_t* pszNom) = 0;
  // A new, empty structure description.
  virtual CKLCommunClass* vpclCreeStructure() = 0;
  virtual CKLCommunClass* vpclChercheClasseCompilationDynamique(const wchar_t* pszNom) = 0;
  // The .NET or WinRT class description of a name.
  virtual CBaseTypeStructure* vpclGetNETClass(const wchar_t* pszNom) = 0;
  // Whether an element of type wType (name or null) that could not be
  // resolved is accepted.
  virtual bool vbTypeInconnu(u16 wType, const wchar_t* pszNom) = 0;
  // A structure in extended form; nLongueur is the section's length.
  virtual CBaseTypeStructure* vpclGetKLStructure(u16 wType, CVJBufferMark& buffer, unsigned int nOptions,
                                                 unsigned int nLongueur) = 0;
  // A structure or class in the debugger's form.
  virtual CBaseTypeStructure* vpclGetTypeDebogage(u16 wType, CVJBufferMark& buffer, unsigned int nOptions) = 0;
  virtual CKLCommunClass* vpclNewKLStruct() = 0;
  // A new associative array description.
  virtual CBaseTypeStructure* vpclCreeAssociatif() = 0;
  virtual CKLCommunClass* vpclGetClasseDeserialisationComplet(const wchar_t* pszNom) = 0;
  // The descriptor of a full type identifier.
  virtual const CTypeCommun* vpclGetTypeParIDComplet(const wchar_t* pszIdentifiant) = 0;
  virtual bool vbRemplitTypeComposanteRef(CTypeCommun& clType) = 0;
  // The full name written for a class description (may be null: none).
  virtual const wchar_t* vpszGetNomComplet(const CBaseTypeStructure* pclClasse) = 0;
  // The platform the code is forced to (1 and 3 widen 8-bit strings under
  // option 0x80).
  virtual int veForcePlateforme() = 0;
  // The number written for an enumeration or combination description.
  virtual int vnGetNumeroType(const CEnumerationCombinaisonExec* pclType) = 0;
  virtual int vnAdapteNumeroType(int nNumero) = 0;
  // The enumeration or combination description of a number.
  virtual CEnumerationCombinaisonExec* vpclGetType(int nNumero) = 0;
  // An enumeration or combination in the debugger's dump form.
  virtual void vSauveTypeDump(const CEnumerationCombinaisonExec* pclType, CVJBufferMark& buffer) = 0;
  virtual CEnumerationCombinaisonExec* vpclGetTypeDump(u16 wType, CVJBufferMark& buffer) = 0;
  // The full name written for a .NET or WinRT class description.
  virtual const wchar_t* vpszGetNomCompletNET(const CBaseTypeStructure* pclClasse) = 0;
  virtual CXError* vpclGetErreur() = 0;

 protected:
  ~IGestType() = default;
};

}  // namespace vj
