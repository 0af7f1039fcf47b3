// CElementExecution: one loaded element of a library file while its code
// runs. It is the type manager (IGestType) through which the readers of its
// compiled code resolve the types they meet: classes and structures by name
// in the context's class manager, enumerations and combinations by link
// number through its dynamic linker; a new structure is made on the
// context's class manager and this element. Descriptions it cannot make
// here (.NET classes, debugger forms) answer none. What the enumerations and combinations it declares need of it: the
// type that link number n of its dynamic linker gives (an extended type, the
// type of an alias, the type of an included option). The element's own home
// builds the rest (its type management, resources, identity) on this class.
//
// What the code block store keeps in it: its names (set by the execution
// context that loads it), its code kind (the element kind that treatments
// answer), the number of its code block (-1 until loaded), the element word
// of that block, its execution context and its string compatibility setting.
#pragma once

#include "util/buffers/CVJBufferMark.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/IGestType.h"

namespace vj {

class CDumpBuffer;

class CContexteExecution;
class CFichierVJLContexte;

class CCombinaisonExec;
class CDynamicLinker;
class CEnumerationExec;
class CGestRessourceML;

class CElementExecution : public IGestType {
 public:
  explicit CElementExecution(CDynamicLinker* pclLinker = nullptr) : m_pclLinker(pclLinker) {}
  // An element of a context: the library file's link table and string
  // setting when it comes from one, else the given link table and the
  // Unicode setting.
  CElementExecution(CContexteExecution* pclContexte, CDynamicLinker* pclLinker, CFichierVJLContexte* pclFichier);
  CElementExecution(const CElementExecution&) = delete;
  CElementExecution& operator=(const CElementExecution&) = delete;
  virtual ~CElementExecution() = default;

  // The element's GUID as text: that of its library's physical file, else
  // that of its execution context.
  void GetGUID(CTString& sSortie) const;
  // ---- The type manager, in its slot order.
  CBaseTypeStructure* vpclCreeTableau(signed char bDynamique) override;
  // The class of that name through the context's class loader, loaded when
  // it is not yet (a description names its bases and its members' classes
  // before they are loaded).
  CKLCommunClass* vpclGetKLClass(const wchar_t* pszNom) override;
  // A new structure (count 0) on the context's class manager and this
  // element, its description still to read (vbLoad).
  CKLCommunClass* vpclCreeStructure() override;
  CKLCommunClass* vpclChercheClasseCompilationDynamique(const wchar_t* pszNom) override;
  CBaseTypeStructure* vpclGetNETClass(const wchar_t*) override { return nullptr; }
  // False, the report of code compiled by a more recent version in the
  // manager's error.
  bool vbTypeInconnu(u16 wType, const wchar_t* pszNom) override;
  // Skips a u32, reads the structure's name (Windows-1252) and loads it.
  CBaseTypeStructure* vpclGetKLStructure(u16 wType, CVJBufferMark& buffer, unsigned int nOptions,
                                         unsigned int nLongueur) override;
  CBaseTypeStructure* vpclGetTypeDebogage(u16, CVJBufferMark&, unsigned int) override { return nullptr; }
  CKLCommunClass* vpclNewKLStruct() override { return nullptr; }
  // A new associative array description.
  CBaseTypeStructure* vpclCreeAssociatif() override;
  CKLCommunClass* vpclGetClasseDeserialisationComplet(const wchar_t*) override { return nullptr; }
  const CTypeCommun* vpclGetTypeParIDComplet(const wchar_t* pszIdentifiant) override;
  bool vbRemplitTypeComposanteRef(CTypeCommun&) override { return false; }
  // A component type reference (component, packed type) filled by the
  // component registry of execution; false when it cannot.
  bool vbRemplitTypeComposanteRef(CTypeCommun& clType, int nComposante, int nType);
  const wchar_t* vpszGetNomComplet(const CBaseTypeStructure* pclClasse) override;
  int veForcePlateforme() override { return 6; }
  int vnGetNumeroType(const CEnumerationCombinaisonExec*) override { return -1; }
  int vnAdapteNumeroType(int nNumero) override { return nNumero; }
  // The type of link n of the dynamic linker; none when absent or not
  // resolved.
  CEnumerationCombinaisonExec* vpclGetType(int nNumero) override;
  // A marked section with the type's two names (its name, its component's:
  // empty here).
  void vSauveTypeDump(const CEnumerationCombinaisonExec* pclType, CVJBufferMark& buffer) override;
  CEnumerationCombinaisonExec* vpclGetTypeDump(u16, CVJBufferMark&) override { return nullptr; }
  const wchar_t* vpszGetNomCompletNET(const CBaseTypeStructure* pclClasse) override {
    return vpszGetNomComplet(pclClasse);
  }
  CXError* vpclGetErreur() override { return &m_clErreur; }

  // The element's frame in a debug dump: a marked section holding a marked
  // section with the use of its execution context. 0.
  int eSauveDumpDebogageTrame(CDumpBuffer& clDump);

  // The multilingual resource manager of the element (its context's for
  // this identifier and library file), found once and kept; none without
  // a context.
  CGestRessourceML* pclGetGestRessourceML(u64 nIdRessource);

  // The enumeration or combination of link n, resolved; null when the link
  // is absent, of the other kind, or does not resolve.
  CEnumerationExec* pclGetEnumeration(int n) const;
  CCombinaisonExec* pclGetCombinaison(int n) const;
  CDynamicLinker* pclGetDynamicLinker() const noexcept { return m_pclLinker; }

  CTString m_clNomLogique;          // logical name
  CTString m_clNomLogiqueStandard;  // the same in standard form
  CTString m_clNomPhysique;         // physical name
  u32 m_dwTypeCode = 0;             // the element kind (0, 4, 7 ...)
  int m_nBlocCode = -1;             // its code block number, -1 until loaded
  CContexteExecution* m_pclContexte = nullptr;  // not owned
  CFichierVJLContexte* m_pclFichierVJL = nullptr;  // its library file, or none; not owned
  u32 m_dwMotElement = 0;           // the element word of its block
  u32 m_nNumeroLocalisation = 0;    // its location number (code locations)
  CCompatAnsiUnicode m_clCompat = CCompatAnsiUnicode::Unicode;  // its string setting
  u32 m_nNumero = 0;                // the number its code information gives
  CListeAttributCommun m_clAttributs;  // its common attributes (code information)

 private:
  CDynamicLinker* m_pclLinker;  // not owned
  CGestRessourceML* m_pclGestRessourceML = nullptr;  // the context's; not owned
  _CXErrorModule0 m_clErreur;  // the type manager's errors
};

}  // namespace vj
